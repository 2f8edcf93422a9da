// The snapshot of a unit that form undo records keep.
#include "tests/grid/TablesFileSupport.h"
#include "units/TextPacking.h"
#include "units/UndoRecordWriter.h"
#include "units/Unit.h"

#include <cstring>

namespace {

// The offset counts from the start of the block, so a record that begins at byte 8 is read at 8
// plus its field offset.
int Word(const Bytes& b, size_t at) { return UndoEntry::ReadInt(b.data() + at); }

TEST(UnitSnapshot, AnEmptyPlainUnitAppendsNothingAndKeepsItsFirstFormat)
{
    TestDocument d;
    CTableForm* form = d.AddForm(2, 2);
    // The 0xEE fill tells written bytes from untouched ones: a word that reads 0 below must have
    // been stored by the call.
    Bytes block(8 + CTableForm::kUnitSnapshotBytes, 0xEE);
    form->AppendUnitSnapshot(0, 8, block);
    EXPECT_EQ(block.size(), 8 + CTableForm::kUnitSnapshotBytes) << "nothing appended";
    EXPECT_EQ(Word(block, 8 + 56), 0) << "no packed text";
    EXPECT_EQ(Word(block, 8 + 200), form->GetGridNodes()[0].unit->GetFirstRunFormatIndex());
    // Equality alone would also pass if both sides were -1, so the index is checked to be a real
    // one too.
    EXPECT_GE(Word(block, 8 + 200), 0);
    EXPECT_EQ(block[8], 0xEE) << "the caller's eight bytes are left alone";
    EXPECT_EQ(Word(block, 8 + 132), form->GetGridNodes()[0].unit->GetVerticalAlignment());
    EXPECT_EQ(Word(block, 8 + 212), 0) << "no option button";
}

TEST(UnitSnapshot, TextIsPackedWholeBehindTheRecordWithTheStylesInFront)
{
    TestDocument d;
    CTableForm* form = d.AddForm(2, 2);
    SetNthUnitText(form, 0, "编号 12");
    CGridNode& node = form->GetGridNodes()[0];
    node.rightStyle.lineColour = RGB(1, 2, 3);
    node.downStyle.drawnWidth = 5;
    Bytes block(CTableForm::kUnitSnapshotBytes, 0);
    form->AppendUnitSnapshot(0, 0, block);
    ASSERT_EQ(Word(block, 56), 1);
    const int at = Word(block, 64), length = Word(block, 68);
    EXPECT_EQ(at, int(CTableForm::kUnitSnapshotBytes)) << "the packed text comes first";
    // Record, text and one zero byte must account for the whole block.
    ASSERT_EQ(size_t(at + length + 1), block.size()) << "then the empty path's zero byte";
    PackedTextHead head;
    ASSERT_TRUE(ReadPackedTextHead(block.data() + at, length, &head));
    EXPECT_EQ(head.type, 48);
    EXPECT_EQ(Word(block, 120), at + length) << "the path's offset is written even when it is empty";
    EXPECT_EQ(block.back(), 0);
    // The right style sits at 8 and the down style at 32; a different member is set in each, so
    // swapped styles would show.
    EXPECT_EQ(RecordStyle(block.data(), 8).lineColour, RGB(1, 2, 3));
    EXPECT_EQ(RecordStyle(block.data(), 32).drawnWidth, 5);
    EXPECT_FALSE(node.unit->IsSelecting()) << "packing leaves no selection behind";
}

} // namespace
