// Content cells: paragraphs from text and back, what replacing the text keeps,
// nested rows stored and read back at their top, and the aggregates of
// nested cells.
#include "tests/forms/ColumnCellStart.h"
#include "units/ContentBlock.h"
#include "units/LayoutLine.h"
#include "units/UnitArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A nested cell of rows row blocks of two cells each; values by row, empty when null.
std::unique_ptr<CContentBlock> NestedCell(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    // Each pair becomes a block of its own, so at first the index of a nested row equals that of
    // its block: GetCellText(1, 1) reads the second text of the second pair. A null text leaves
    // the inner cell as it was constructed, without a call to SetText.
    auto cell = std::make_unique<CContentBlock>();
    for (const auto& [a, b] : rows) {
        auto* block = new CUnitArray(20);
        for (const char* text : {a, b}) {
            auto* inner = new CContentBlock;
            if (text)
                inner->SetText(CString(text));
            block->Add(inner);
        }
        cell->NestedRows().AddTail(block);
    }
    return cell;
}

TEST(ContentBlock, LinesBecomeParagraphsAndComeBackAsTheSameText)
{
    for (const char* text : {"first\nsecond", "a\r\nb", "", "one"}) {
        SCOPED_TRACE(text);
        CContentBlock cell;
        // SetText answers whether the text changed. A new cell already reads as empty, so setting
        // "" gives 0 and the other three texts give 1.
        EXPECT_EQ(cell.SetText(CString(text)), *text ? 1 : 0);
        EXPECT_EQ(cell.GetText(), CString(text));
    }
    CContentBlock cell;
    cell.SetText(CString("a\r\nb"));
    // The text is cut at the line feed alone. Joining "a\r" and "b" with a line feed gives back
    // "a\r\nb", which is how both kinds of line end survive the loop above.
    ASSERT_EQ(cell.Texts().GetCount(), 2);
    EXPECT_EQ(cell.Texts().GetHead(), CString("a\r")) << "the carriage return stays with the first paragraph";
    EXPECT_EQ(cell.Lines().GetCount(), 2);
    EXPECT_EQ(cell.GetFirstParagraph(), CString("a\r"));
}

TEST(ContentBlock, ANewDefaultFormatKeepsWhatTheRunCovers)
{
    CContentBlock cell;
    cell.SetText(CString("abc"));
    RunFormat format = DefaultContentRunFormat();
    format.pointSize = 20.0f;
    // The run in the cell covers three characters. Were this 0 copied along with the point size,
    // the run would cover none of "abc", so the cell must keep its own count, as the 3 below
    // shows.
    format.charCount = 0; // a pooled format counts nothing
    ASSERT_EQ(cell.SetDefaultFormat(&format), 1);
    RunFormat read{};
    ASSERT_TRUE(cell.GetDefaultFormat(&read));
    EXPECT_EQ(read.pointSize, 20.0f);
    EXPECT_EQ(read.charCount, 3);
    EXPECT_EQ(cell.GetText(), CString("abc"));
}

TEST(ContentBlock, TheSameTextKeepsTheContentsAndAnotherFreesThem)
{
    CContentBlock cell;
    cell.SetText(CString("x"));
    const BYTE bytes[] = {1, 2, 3};
    cell.SetContents(bytes, 3);
    // An unchanged text is answered with 0 and leaves the cell alone. Only a real change, as to
    // "y" below, drops the three bytes of contents.
    EXPECT_EQ(cell.SetText(CString("x")), 0);
    EXPECT_EQ(cell.GetContents().size(), 3u);
    EXPECT_EQ(cell.SetText(CString("y")), 1);
    EXPECT_TRUE(cell.GetContents().empty());
    EXPECT_TRUE(cell.IsModified());
}

// A page of records sets the text of one-line cells in place, from a string
// or from characters: the cell then stores and reads as one the general steps
// gave the same text (here a cell of two paragraphs).
TEST(ContentBlock, AOneLineCellTakesItsTextAsTheGeneralStepsWould)
{
    const char* texts[] = {"", "name 0000001", "2.5000000000000000e-01", "a\nb", "x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CContentBlock general;
        // Two paragraphs keep this cell off the short way for one-line cells. None of the texts in
        // the loop equals "x\ny", so its SetText is expected to answer 1 each time, while the
        // other two answer 0 when they are given the "x" they already hold.
        general.SetText(CString("x\ny"));
        CContentBlock fromString;
        fromString.SetText(CString("x"));
        CContentBlock fromChars;
        fromChars.SetTextChars("x");
        EXPECT_EQ(general.SetText(CString(text)), 1);
        // The string_view compares characters; comparing the pointers themselves would only
        // compare addresses.
        const int changed = std::string_view(text) != "x" ? 1 : 0;
        EXPECT_EQ(fromString.SetText(CString(text)), changed);
        EXPECT_EQ(fromChars.SetTextChars(text), changed);
        for (CContentBlock* cell : {&fromString, &fromChars}) {
            EXPECT_EQ(cell->SaveToMemory(), general.SaveToMemory());
            EXPECT_EQ(cell->GetText(), CString(text));
            EXPECT_EQ(cell->Lines().GetCount(), general.Lines().GetCount());
            // True even for the unchanged "x": the first text, set before the loop's one, has
            // already marked the cell.
            EXPECT_TRUE(cell->IsModified());
        }
    }
    // A cell holding contents besides its line takes the general steps.
    CContentBlock held;
    held.SetTextChars("x");
    const BYTE bytes[] = {1, 2, 3};
    held.SetContents(bytes, 3);
    // The same text answers 0 and must not touch the contents; the different one below has to free
    // them. The short way must not skip either rule just because the cell has a single line.
    EXPECT_EQ(held.SetTextChars("x"), 0);
    EXPECT_EQ(held.GetContents().size(), 3u);
    EXPECT_EQ(held.SetTextChars("y"), 1);
    EXPECT_TRUE(held.GetContents().empty());
}

// What a cell may hold before a form renews it, each put into a cell by a use.
std::vector<std::pair<const char*, std::function<void(CContentBlock&)>>> PriorUses()
{
    // Static, so the lambdas can use the bytes without a capture and still after this function has
    // returned.
    static const BYTE bytes[] = {1, 2, 3};
    return {
        {"one paragraph", [](CContentBlock& c) { c.SetText(CString("abc")); }},
        {"two paragraphs", [](CContentBlock& c) { c.SetText(CString("a\nb")); }},
        {"attributes", [](CContentBlock& c) {
             c.SetText(CString("x"));
             c.SetBackColour(RGB(1, 2, 3));
             c.SetVertAlignment(2);
             c.SetHorzAlignment(3);
             c.SetDescription(CString("d"));
         }},
        {"contents", [](CContentBlock& c) { c.SetContents(bytes, 3); }},
        {"data", [](CContentBlock& c) { c.SetDataBuffer(bytes, 3); }},
        {"another format", [](CContentBlock& c) {
             RunFormat big = DefaultContentRunFormat();
             big.pointSize = 30.0f;
             c.SetText(CString("y"));
             c.SetDefaultFormat(&big);
         }},
        {"a tall run dropped by a text", [](CContentBlock& c) {
             RunFormat tall = DefaultContentRunFormat();
             tall.pointSize = 40.0f;
             // 40 points at 96 pixels per inch are 53.3 pixels; the negative sign makes GDI take
             // the value as the height of the characters.
             tall.font.lfHeight = -53;
             c.SetText(CString("ab"));
             auto* line = static_cast<LayoutLine*>(c.Lines().GetHead());
             // The run is added to the line by hand, and the heights are set as if it had been
             // measured. The next SetText goes back to one run but leaves 200 standing, so a
             // renewal that trusted the run count would keep a line far too tall.
             line->runs->AddTail(CopyBlock(tall));
             line->textHeight = line->totalHeight = 200; // measured with the tall run
             c.SetText(CString("x")); // one run again, the height left as it was
         }},
        {"nested rows", [](CContentBlock& c) {
             auto* block = new CUnitArray(20);
             block->Add(new CContentBlock);
             c.NestedRows().AddTail(block);
             // The saved position refers to a node in the cell's own list of rows. Renewing has to
             // clear it together with the rows, or it would be left pointing at a node that is
             // gone.
             c.SavePosition(SavedRowPosition{c.NestedRows().GetHeadPosition(), 0, 0, nullptr, 0, 0, 0},
                            SavedRecordCounters{1, 1, 0});
         }},
        {"a saved position alone", [](CContentBlock& c) {
             // No nested rows here, only a position and counters, so a renewal cannot use an empty
             // row list as a sign that nothing was saved.
             c.SavePosition(SavedRowPosition{nullptr, 3, 1, nullptr, 2, 1, 4}, SavedRecordCounters{5, 6, 2});
         }},
        {"a picture shown, scrolled and waiting", [](CContentBlock& c) {
             c.SetContents(bytes, 3);
             CBinaryCell* binary = c.GetBinaryCell();
             binary->SetDecodedCopy({7, 7});
             binary->SetText(CString("c:/p.bmp"));
             binary->SetPlaceholder(1);
             binary->m_nScrollY = 4;
         }},
        {"scrolled alone", [](CContentBlock& c) { c.GetBinaryCell()->m_nScrollX = 5; }},
    };
}

// Forms renew the cells of the rows they load page after page: whatever the
// cell held, it then stores, reads and shows as a new cell of that format.
TEST(ContentBlock, ARenewedCellIsANewCell)
{
    RunFormat format = DefaultContentRunFormat();
    format.pointSize = 14.0f;
    const auto uses = PriorUses();
    // Renewed from a column's start, measured once, the cell also takes the
    // column's attributes as a new cell does.
    const CellStart start = ColumnCellStart();
    for (const bool fromStart : {false, true})
    for (const auto& [what, use] : uses) {
        SCOPED_TRACE(testing::Message() << what << (fromStart ? ", from the column's start" : ""));
        // The measure for the comparisons below: a cell built with the format and never used. For
        // the column's start it also takes the attributes, which a plain Renew with a format does
        // not set.
        CContentBlock fresh(0, &format);
        if (fromStart)
            fresh.SetTextAttributes(start.attributes, TRUE);
        const std::vector<BYTE> expected = fresh.SaveToMemory();
        CContentBlock cell;
        use(cell);
        if (fromStart)
            cell.Renew(start);
        else
            cell.Renew(&format);
        // The stored bytes are compared first. The checks after them look at the live state one by
        // one: line heights, the modified mark, the binary cell's picture and scroll offsets, and
        // the saved position.
        EXPECT_EQ(cell.SaveToMemory(), expected);
        const auto* line = static_cast<const LayoutLine*>(cell.Lines().GetHead());
        const auto* freshLine = static_cast<const LayoutLine*>(fresh.Lines().GetHead());
        EXPECT_EQ(line->textHeight, freshLine->textHeight);
        EXPECT_EQ(line->totalHeight, freshLine->totalHeight);
        EXPECT_EQ(line->runs->GetCount(), 1);
        EXPECT_EQ(cell.GetText(), CString());
        EXPECT_EQ(cell.Lines().GetCount(), 1);
        EXPECT_EQ(cell.Texts().GetCount(), 1);
        EXPECT_FALSE(cell.IsModified());
        EXPECT_TRUE(cell.GetContents().empty());
        EXPECT_TRUE(cell.GetDataBuffer().empty());
        const CBinaryCell& binary = *cell.GetBinaryCell();
        EXPECT_EQ(binary.GetByteCount(), 0);
        EXPECT_EQ(binary.GetDecodedPicture(), nullptr);
        EXPECT_EQ(binary.GetText(), CString());
        EXPECT_EQ(binary.IsPlaceholder(), 0);
        EXPECT_EQ(binary.m_nScrollX, 0);
        EXPECT_EQ(binary.m_nScrollY, 0);
        EXPECT_TRUE(cell.NestedRows().IsEmpty());
        EXPECT_TRUE(cell.GetSavedPosition() == SavedRowPosition());
        EXPECT_TRUE(cell.IsBlank());
        EXPECT_EQ(cell.GetBackColour(), fresh.GetBackColour());
        EXPECT_EQ(cell.GetVertAlignment(), fresh.GetVertAlignment());
        EXPECT_EQ(cell.GetHorzAlignment(), fresh.GetHorzAlignment());
        RunFormat read{};
        ASSERT_TRUE(cell.GetDefaultFormat(&read));
        EXPECT_EQ(read.pointSize, 14.0f);
        // The format of the column is kept while the text is empty, so its run counts no
        // characters.
        EXPECT_EQ(read.charCount, 0);
        // A renewed cell has to work as well as look new: the next text must be taken as a change
        // and read back.
        EXPECT_EQ(cell.SetText(CString("new")), 1);
        EXPECT_EQ(cell.GetText(), CString("new"));
    }
}

// A page of records renews each cell as it fills it: whatever the cell held,
// it ends as the renewed cell given the text would, in the column's font and
// height, with no old run, line or paragraph left.
TEST(ContentBlock, ACellRenewedWithItsTextIsTheRenewedCellGivenTheText)
{
    const CellStart start = ColumnCellStart();
    for (const auto& [what, use] : PriorUses())
    for (const char* text : {"", "7", "name 0000012, longer than a short string", "two\nparagraphs"}) {
        SCOPED_TRACE(testing::Message() << what << ", text \"" << text << '"');
        // Both cells go through the same earlier use. This one is then renewed and given the text
        // in two steps, the other in a single call, so a difference comes from that call alone.
        CContentBlock expected;
        use(expected);
        expected.Renew(start);
        expected.SetTextChars(text);
        CContentBlock cell;
        use(cell);
        cell.RenewWithText(start, text);
        EXPECT_EQ(cell.SaveToMemory(), expected.SaveToMemory());
        EXPECT_EQ(cell.GetText(), expected.GetText());
        EXPECT_EQ(cell.IsModified(), expected.IsModified());
        ASSERT_EQ(cell.Lines().GetCount(), expected.Lines().GetCount());
        // Walks both lists in step. The counts were asserted to be equal, so neither walk ends
        // before the other and no line goes unchecked.
        for (POSITION p = cell.Lines().GetHeadPosition(), q = expected.Lines().GetHeadPosition(); p && q;) {
            const auto* line = static_cast<const LayoutLine*>(cell.Lines().GetNext(p));
            const auto* want = static_cast<const LayoutLine*>(expected.Lines().GetNext(q));
            EXPECT_EQ(line->textHeight, want->textHeight);
            EXPECT_EQ(line->totalHeight, want->totalHeight);
            EXPECT_EQ(line->hardBreak, want->hardBreak);
            ASSERT_EQ(line->runs->GetCount(), 1);
            // The line keeps a position into its own list of runs. It has to be the head of the
            // present list; a position from before the renewal would refer to a run that is no
            // longer there.
            EXPECT_EQ(line->currentRun, line->runs->GetHeadPosition());
            const auto* run = static_cast<const RunFormat*>(line->runs->GetHead());
            EXPECT_EQ(run->charCount, static_cast<const RunFormat*>(want->runs->GetHead())->charCount);
            EXPECT_EQ(run->pointSize, 14.0f);
            EXPECT_EQ(run->object, nullptr);
        }
        // True here even for a cell that holds "7", so IsBlank must not be read as a test for an
        // empty text.
        EXPECT_TRUE(cell.IsBlank());
        EXPECT_TRUE(cell.GetContents().empty());
        EXPECT_TRUE(cell.GetDataBuffer().empty());
        EXPECT_EQ(cell.GetBinaryCell()->m_nScrollY, 0);
        // This colour and the alignment below are the ones ColumnCellStart gives; the uses before
        // set others, such as RGB(1, 2, 3) and 3.
        EXPECT_EQ(cell.GetBackColour(), RGB(9, 8, 7));
        EXPECT_EQ(cell.GetHorzAlignment(), 2);
    }
}

TEST(ContentBlock, ALeafAndANestedCellReadBackAsStored)
{
    CContentBlock leaf;
    leaf.SetText(CString("two\nlines"));
    leaf.SetBackColour(RGB(1, 2, 3));
    leaf.SetVertAlignment(2);
    leaf.SetDescription(CString("d"));
    const std::vector<BYTE> stored = leaf.SaveToMemory();
    CContentBlock read;
    ASSERT_TRUE(read.LoadFromMemory(stored.data(), int(stored.size())));
    EXPECT_EQ(read.GetText(), CString("two\nlines"));
    EXPECT_EQ(read.GetBackColour(), RGB(1, 2, 3));
    EXPECT_EQ(read.GetVertAlignment(), 2);
    EXPECT_EQ(read.GetDescription(), CString("d"));

    auto nested = NestedCell({{"1", "2"}, {nullptr, "4"}});
    const POSITION second = nested->NestedRows().FindIndex(1);
    // Both the top and the current block are set to the second row. A list position has no meaning
    // in another cell, so the cell read back has to start at the head of its own list, with both
    // rows at 0.
    nested->SavePosition(SavedRowPosition{second, 1, 0, second, 0, 1, 1}, SavedRecordCounters{2, 2, 1});
    const std::vector<BYTE> rows = nested->SaveToMemory();
    CContentBlock again;
    ASSERT_TRUE(again.LoadFromMemory(rows.data(), int(rows.size())));
    EXPECT_EQ(again.GetCellText(1, 1), CString("4"));
    const SavedRowPosition& at = again.GetSavedPosition();
    EXPECT_EQ(at.topBlock, again.NestedRows().GetHeadPosition());
    EXPECT_EQ(at.currentBlock, again.NestedRows().GetHeadPosition());
    EXPECT_EQ(at.topRow, 0);
    EXPECT_EQ(at.currentRow, 0);

    // Damaged bytes change nothing.
    std::vector<BYTE> cut(rows.begin(), rows.begin() + long(rows.size() / 2));
    EXPECT_FALSE(again.LoadFromMemory(cut.data(), int(cut.size())));
    EXPECT_EQ(again.GetCellText(1, 1), CString("4"));
}

TEST(ContentBlock, NestedCellsAggregateOverTheirTextSkippingEmptyOnes)
{
    auto cell = NestedCell({{"2", "5"}, {nullptr, "-1"}, {"4", nullptr}});
    // Columns 0 to 1 and rows 0 to 2, in the order left, top, right, bottom: the whole of the
    // three nested rows.
    const int all[4] = {0, 0, 1, 2};
    // The cells with text hold 2, 5, -1 and 4. Kinds 1 and 5 give their total of 10, kind 2 the
    // product -40, kinds 3 and 4 the largest and smallest value, and kind 6 the number of cells.
    // Were the two empty cells read as 0, the product would be 0 and the count 6. Kind 9 gives 0.
    const struct {
        int kind;
        double result;
    } cases[] = {{1, 10.0}, {2, -40.0}, {3, 5.0}, {4, -1.0}, {5, 10.0}, {6, 4.0}, {9, 0.0}};
    for (const auto& c : cases) {
        // Starts at 1 so that the 0 expected after the call must have been written by it.
        int empty = 1;
        EXPECT_DOUBLE_EQ(cell->AggregateCells(c.kind, all, &empty), c.result) << c.kind;
        EXPECT_EQ(empty, 0);
    }
    auto blank = NestedCell({{nullptr, nullptr}});
    int empty = 1;
    // A product over no values stays at the 1 it starts from. The result alone cannot tell that
    // from a real 1, which is why callers have the flag.
    EXPECT_DOUBLE_EQ(blank->AggregateCells(2, all, &empty), 1.0);
    EXPECT_EQ(empty, 1) << "no cell had text";
    CContentBlock leaf;
    // A cell without nested rows gives 0 and does not fail.
    EXPECT_DOUBLE_EQ(leaf.AggregateCells(5, all, &empty), 0.0);
}

TEST(ContentBlock, APositionNeverSavedStartsAtTheHead)
{
    auto cell = NestedCell({{"a", "b"}});
    SavedRowPosition at;
    SavedRecordCounters counters{5, 5, 5};
    // Not a recordset, just a value other than null. It is never followed; it and the counters of
    // 5 only make visible that the call overwrites them.
    CDaoRecordset* recordset = reinterpret_cast<CDaoRecordset*>(1);
    cell->RestorePosition(&at, &counters, &recordset);
    EXPECT_EQ(at.topBlock, cell->NestedRows().GetHeadPosition());
    EXPECT_EQ(at.currentRow, 0);
    EXPECT_EQ(at.currentColumn, 0);
    EXPECT_EQ(counters.rowCount, 0);
    EXPECT_EQ(recordset, nullptr);
}

TEST(ContentBlock, EmptyNestedRowsGoToTheBlockBefore)
{
    auto cell = NestedCell({{"a", nullptr}, {nullptr, nullptr}, {"c", nullptr}});
    EXPECT_EQ(cell->RemoveEmptyNestedRows(1), 1);
    ASSERT_EQ(cell->NestedRows().GetCount(), 2);
    // The empty second row is not lost: its block goes, and the first block counts it as a further
    // row. Row numbers therefore stay as they were, and "c" is still found in row 2, now in the
    // second block.
    EXPECT_EQ(static_cast<CUnitArray*>(cell->NestedRows().GetHead())->GetFurtherRows(), 1);
    EXPECT_EQ(cell->GetCellText(2, 0), CString("c"));

    auto empty = NestedCell({{nullptr, nullptr}});
    // Here no block stands before the empty one to take its row over, so the list ends up empty
    // and the saved top row becomes -1.
    EXPECT_EQ(empty->RemoveEmptyNestedRows(0), 1);
    EXPECT_TRUE(empty->NestedRows().IsEmpty());
    EXPECT_EQ(empty->GetSavedPosition().topRow, -1);
}

} // namespace
