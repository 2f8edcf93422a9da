// Byte snapshots of record-area cells: a rectangle of multi-paragraph cells
// written back after the cells changed, damaged snapshots refused whole,
// the selected columns and cells archived, and the row list copied.
#include "forms/RegularForm.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/forms/HugeFontCell.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace
{

// Exercises a form's cell snapshots by taking one, overwriting the same cells with one-paragraph
// text and checking what a restore brings back. The word offsets here locate fields in the
// snapshot's header, so the tests can inspect a good snapshot or bend a copy of it. SnapshotForm
// supplies the starting cells and ChangeAll the overwrite, which must come after the snapshot is
// taken. Further tests read back archived selections, bound the memory a restore may take to draw,
// and check that a copied row list is independent of the form.
constexpr int kRowsAt = 28, kOffsetsAt = 32, kTotalAt = 8, kLastColumnAt = 24;

std::string CellText(CRegularForm* form, int row, int column)
{
    return CellAt(form, row, column)->GetText().ToUtf8();
}

// Copies four bytes in the machine's own order, so the offset need not be aligned. There is no
// bounds check: at + 4 must not exceed the size.
int WordAt(const std::vector<BYTE>& bytes, size_t at)
{
    int v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Overwrites four bytes in place and never grows the vector, so the bytes must already exist.
void PutWord(std::vector<BYTE>& bytes, size_t at, int v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// Rows 0 and 2 of a 4 x 3 form: two-paragraph cells in columns 0 and 1,
// one-paragraph cells in column 2.
struct SnapshotForm {
    // The form is activated before its cells are filled; the huge font test relies on an active
    // unit at row 0, column 0.
    SnapshotForm()
    {
        form = AddRegularForm(d, 4, 3);
        d.list.ActivateForm(d.dc, form, 0);
        for (int row : {0, 2}) {
            for (int c : {0, 1})
                SetCellText(form, row, c, ("r" + std::to_string(row) + "\nc" + std::to_string(c)).c_str());
            SetCellText(form, row, 2, "one");
        }
    }
    // Overwrites the same six cells the constructor filled, so old text seen later can have come
    // only from a snapshot or a copy.
    void ChangeAll()
    {
        for (int row : {0, 2})
            for (int c : {0, 1, 2})
                SetCellText(form, row, c, "changed");
    }
    TestDocument d;
    CRegularForm* form = nullptr;
};

TEST(CellSnapshots, ARangeSnapshotBringsBackTheMultiParagraphCellsOnly)
{
    SnapshotForm f;
    // The corners are given last first, yet the header must report last column 2. The second
    // argument asks for contents; with 0 the result is the 84-byte header alone.
    const std::vector<BYTE> snap = f.form->MakeRangeSnapshot(CellRange{2, 2, 0, 0}, 1); // either order
    ASSERT_GE(snap.size(), 84u);
    EXPECT_EQ(WordAt(snap, kTotalAt), int(snap.size()));
    EXPECT_EQ(WordAt(snap, kLastColumnAt), 2);
    f.ChangeAll();
    ASSERT_EQ(f.form->RestoreRangeSnapshot(f.d.dc, snap.data(), snap.size()), 1);
    for (int row : {0, 2}) {
        EXPECT_EQ(CellText(f.form, row, 0), "r" + std::to_string(row) + "\nc0");
        EXPECT_EQ(CellText(f.form, row, 1), "r" + std::to_string(row) + "\nc1");
        EXPECT_EQ(CellText(f.form, row, 2), "changed"); // one paragraph: not stored
    }
    // Without contents only the header is kept.
    EXPECT_EQ(f.form->MakeRangeSnapshot(CellRange{0, 0, 3, 2}, 0).size(), 84u);
}

TEST(CellSnapshots, ADamagedSnapshotIsRefusedAndChangesNothing)
{
    SnapshotForm f;
    // Columns 0 and 1 hold two paragraphs in rows 0 and 2, so these cells are of the kind a
    // snapshot stores.
    const std::vector<BYTE> good = f.form->MakeRangeSnapshot(CellRange{0, 0, 2, 1}, 1);
    f.ChangeAll();
    // The damaged values sit just past a limit: 40 bytes is less than the 84-byte header, column 9
    // is beyond the form's 0 to 2, and a table at size - 2 leaves two bytes where one word needs
    // four.
    const struct {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
    } cases[] = {
        {"cut short", [](std::vector<BYTE>& b) { b.resize(b.size() - 1); }},
        {"shorter than the header", [](std::vector<BYTE>& b) { b.resize(40); }},
        {"total differs", [](std::vector<BYTE>& b) { PutWord(b, kTotalAt, int(b.size()) + 8); }},
        {"column past the form", [](std::vector<BYTE>& b) { PutWord(b, kLastColumnAt, 9); }},
        {"row table outside", [](std::vector<BYTE>& b) { PutWord(b, kRowsAt, int(b.size()) - 2); }},
        {"offsets table negative", [](std::vector<BYTE>& b) { PutWord(b, kOffsetsAt, -4); }},
        {"not filled", [](std::vector<BYTE>& b) { PutWord(b, 4, 0); }},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one damage from hiding behind the one before it.
        std::vector<BYTE> bad = good;
        c.damage(bad);
        EXPECT_EQ(f.form->RestoreRangeSnapshot(f.d.dc, bad.data(), bad.size()), 0) << c.what;
        EXPECT_EQ(CellText(f.form, 0, 0), "changed") << c.what;
    }
    // A cell whose offset points outside is skipped; the rest still come back.
    std::vector<BYTE> bent = good;
    // The header word at 32 gives the position of the offsets table, whose first entry belongs to
    // cell (0, 0). Pointing it at size - 1 leaves a single byte there, while the header itself
    // stays valid.
    PutWord(bent, size_t(WordAt(good, kOffsetsAt)), int(good.size()) - 1);
    EXPECT_EQ(f.form->RestoreRangeSnapshot(f.d.dc, bent.data(), bent.size()), 1);
    EXPECT_EQ(CellText(f.form, 0, 0), "changed");
    EXPECT_EQ(CellText(f.form, 0, 1), "r0\nc1");
}

// The value is a high-water mark, in kilobytes on Linux. It never falls, so a difference shows
// only growth beyond the earlier peak.
long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The current cell comes back from a snapshot with its text right-aligned
// in a huge font (as a fuzz run found it): its line is drawn through a band
// no larger than the unit, not one of the line's own size, which takes
// gigabytes.
TEST(CellSnapshots, AHugeFontInTheRestoredCurrentCellDrawsWithinTheUnitsSize)
{
    constexpr long kAllowedGrowthKb = 64 * 1024;
    SnapshotForm f;
    // The font is set before the snapshot is taken, so the snapshot carries it back into the cell.
    GiveHugeFont(*CellAt(f.form, 0, 0));
    const std::vector<BYTE> snap = f.form->MakeRangeSnapshot(CellRange{0, 0, 0, 0}, 1);
    f.ChangeAll();
    ASSERT_NE(f.form->GetActiveUnit(), nullptr);
    ASSERT_EQ(f.form->GetCurrentPosition().row, 0) << "the cell restored is the current one, drawn at once";
    ASSERT_EQ(f.form->GetCurrentColumnIndex(), 0);

    // Read right before the restore, so that memory used by the setup is already part of the peak
    // and is not counted as growth.
    const long before = PeakResidentKb();
    ASSERT_EQ(f.form->RestoreRangeSnapshot(f.d.dc, snap.data(), snap.size()), 1);
    const long grown = PeakResidentKb() - before;
    EXPECT_EQ(CellText(f.form, 0, 0), "r0\nc0");
    // Shows that the huge font really came back; with an ordinary font the memory limit would
    // prove nothing.
    EXPECT_GE(f.form->GetActiveUnit()->GetTextHeight(), kHugeFontPixels) << "the line is as tall as its font";
    EXPECT_LT(grown, kAllowedGrowthKb) << "drawing the line took " << grown / 1024 << " MB more";
}

TEST(CellSnapshots, SelectedColumnsAndCellsReadBackInRowAndColumnOrder)
{
    SnapshotForm f;
    std::vector<int> rows;
    EXPECT_TRUE(f.form->SaveSelectedColumns(&rows).empty()); // no selection
    // The selection spans columns 0 and 1 from row 0 to row 2, as the first and last texts read
    // back below confirm.
    f.form->SetSelectionRect(2, 0, 1, 0, 0);
    std::vector<BYTE> columns = f.form->SaveSelectedColumns(&rows);
    ASSERT_FALSE(columns.empty());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_NE(std::find(rows.begin(), rows.end(), 2), rows.end());
    CMemFile file;
    file.Write(columns.data(), UINT(columns.size()));
    // Writing leaves the position at the end, so loading without this would find no data.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // Blocks follow one another row by row, so two reads in sequence give columns 0 and 1 of row
    // 0.
    CContentBlock first(0, nullptr), second(0, nullptr);
    first.Serialize(ar, 0, nullptr);
    second.Serialize(ar, 0, nullptr);
    EXPECT_EQ(first.GetText().ToUtf8(), "r0\nc0");
    EXPECT_EQ(second.GetText().ToUtf8(), "r0\nc1");

    POSITION firstBlock = nullptr;
    const std::vector<BYTE> cells = f.form->GetSelectedCellsBuffer(&firstBlock);
    EXPECT_EQ(firstBlock, f.form->GetRows()->GetHeadPosition());
    std::vector<std::string> texts;
    // The buffer is a run of entries, a four-byte length followed by that many bytes of one cell.
    // A length of 10 at offset 0 puts the cell at 4 and the next entry at 14. The length is
    // checked before use, since a negative one would turn huge as size_t.
    for (size_t at = 0; at + 4 <= cells.size();) {
        const int length = WordAt(cells, at);
        ASSERT_GE(length, 0);
        ASSERT_LE(at + 4 + size_t(length), cells.size());
        CContentBlock cell(0, nullptr);
        ASSERT_TRUE(cell.LoadFromMemory(cells.data() + at + 4, length));
        texts.push_back(cell.GetText().ToUtf8());
        at += 4 + size_t(length);
    }
    std::vector<std::string> expected = {"r0\nc0", "r0\nc1"};
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2), expected);
    EXPECT_EQ(texts[texts.size() - 2], "r2\nc0");
    EXPECT_EQ(texts.back(), "r2\nc1");
}

TEST(CellSnapshots, TheRowListCopyHoldsItsOwnCellsAndKeepsTheFurtherRows)
{
    SnapshotForm f;
    CPtrList copy;
    const int count = f.form->CopyRowList(&copy);
    EXPECT_EQ(count, int(f.form->GetRows()->GetCount()));
    ASSERT_EQ(copy.GetCount(), f.form->GetRows()->GetCount());
    // Both lists are walked in step; the equal counts asserted above keep this position from
    // running out before the copy's.
    POSITION mine = f.form->GetRows()->GetHeadPosition();
    for (POSITION p = copy.GetHeadPosition(); p;) {
        auto* copied = static_cast<CUnitArray*>(copy.GetNext(p));
        auto* original = static_cast<CUnitArray*>(f.form->GetRows()->GetNext(mine));
        EXPECT_EQ(copied->GetFurtherRows(), original->GetFurtherRows());
        EXPECT_EQ(copied->GetHeight(), f.form->GetRecordRowHeight());
        ASSERT_EQ(copied->GetSize(), original->GetSize());
        for (int c = 0; c < copied->GetSize(); ++c)
            EXPECT_EQ(copied->GetCell(c)->GetText(), original->GetCell(c)->GetText());
    }
    f.ChangeAll();
    auto* head = static_cast<CUnitArray*>(copy.GetHead());
    EXPECT_EQ(head->GetCell(0)->GetText().ToUtf8(), "r0\nc0");
    // The list holds bare pointers and does not delete what they point to, so the copied rows are
    // freed here one by one.
    while (!copy.IsEmpty())
        delete static_cast<CUnitArray*>(copy.RemoveHead());
}

} // namespace
