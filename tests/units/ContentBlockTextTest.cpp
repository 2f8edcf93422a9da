// A content cell's text set again and again, as the rows of a form are
// loaded page after page into the same cells: the paragraphs, lines and runs
// always match the last text, and a renewed cell reads its own bytes.
#include "tests/units/UnitTestSupport.h"

#include "units/BinaryCell.h"
#include "units/ContentBlock.h"
#include "units/LayoutLine.h"
#include "units/RunFormat.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Each paragraph is a text entry and a line whose first run covers it.
void ExpectParagraphs(const CContentBlock& cell, const std::vector<CString>& paragraphs)
{
    ASSERT_EQ(cell.Texts().GetCount(), int(paragraphs.size()));
    ASSERT_EQ(cell.Lines().GetCount(), int(paragraphs.size()));
    POSITION text = cell.Texts().GetHeadPosition();
    POSITION line = cell.Lines().GetHeadPosition();
    for (const CString& paragraph : paragraphs) {
        EXPECT_EQ(cell.Texts().GetNext(text), paragraph);
        const auto* layout = static_cast<const LayoutLine*>(cell.Lines().GetNext(line));
        ASSERT_NE(layout->runs, nullptr);
        EXPECT_EQ(layout->runs->GetCount(), 1);
        EXPECT_EQ(static_cast<const RunFormat*>(layout->runs->GetHead())->charCount, paragraph.GetLength());
        EXPECT_EQ(layout->hardBreak, 1);
    }
}

} // namespace

TEST(ContentBlockText, EachTextReplacesTheParagraphsOfTheLast)
{
    struct Case {
        const char* text;
        std::vector<CString> paragraphs;
    };
    const Case cases[] = {
        {"one", {"one"}},
        {"two", {"two"}},
        {"a\nb\nc", {"a", "b", "c"}},
        {"single again", {"single again"}},
        {"", {""}},
        {"x\n", {"x", ""}},
        {"a text longer than a short string keeps all of it", {"a text longer than a short string keeps all of it"}},
    };
    // Text after text, and text after text each into a renewed cell.
    for (const bool renew : {false, true}) {
        CContentBlock cell;
        CString last;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << (renew ? " renewed" : ""));
            const int changed = cell.SetText(c.text);
            EXPECT_EQ(changed, last != c.text ? 1 : 0);
            EXPECT_EQ(cell.IsModified(), changed);
            EXPECT_EQ(cell.GetText(), CString(c.text));
            ExpectParagraphs(cell, c.paragraphs);
            last = c.text;
            if (!renew)
                continue;
            cell.Renew();
            last = CString();
            EXPECT_EQ(cell.GetText(), CString());
            ExpectParagraphs(cell, {""});
        }
    }
}

TEST(ContentBlockText, RenewedCellShowsItsNextBytesNotTheOldOnes)
{
    CContentBlock cell;
    const BYTE first[] = {1, 2, 3};
    cell.SetContents(first, 3);
    ASSERT_EQ(cell.GetBinaryCell()->GetByteCount(), 3);
    cell.GetBinaryCell()->SetText("old path");
    cell.GetBinaryCell()->m_nScrollX = 7;
    cell.Renew();
    EXPECT_EQ(cell.GetBinaryCell()->GetByteCount(), 0);
    EXPECT_EQ(cell.GetBinaryCell()->GetText(), CString());
    EXPECT_EQ(cell.GetBinaryCell()->m_nScrollX, 0);
    const BYTE next[] = {9, 8};
    cell.SetContents(next, 2);
    ASSERT_EQ(cell.GetBinaryCell()->GetByteCount(), 2);
    EXPECT_EQ(cell.GetBinaryCell()->GetBytes()[0], 9);
}

// Cleared after any one setter, and again after it is used once more, a
// binary cell is as a new one: nothing decoded, no text, bytes or scroll.
TEST(ContentBlockText, BinaryCellClearedAfterEachSetterTwice)
{
    const BYTE bytes[] = {1, 2, 3, 4};
    const std::vector<std::pair<const char*, std::function<void(CBinaryCell&)>>> setters = {
        {"bytes", [&](CBinaryCell& c) { c.SetBytes(bytes, 4); }},
        {"text", [](CBinaryCell& c) { c.SetText(CString("p.bmp")); }},
        {"placeholder", [](CBinaryCell& c) { c.SetPlaceholder(1); }},
        {"decoded copy", [](CBinaryCell& c) { c.SetDecodedCopy({5, 6}); }},
        {"decoded in the bytes", [&](CBinaryCell& c) {
             c.SetBytes(bytes, 4);
             c.SetDecodedInBytes(1);
         }},
        {"scroll x", [](CBinaryCell& c) { c.m_nScrollX = 3; }},
        {"scroll y", [](CBinaryCell& c) { c.m_nScrollY = 3; }},
    };
    for (const auto& [what, set] : setters) {
        SCOPED_TRACE(what);
        CBinaryCell cell;
        for (int round = 0; round < 2; ++round) {
            set(cell);
            cell.Clear();
            EXPECT_EQ(cell.GetByteCount(), 0);
            EXPECT_EQ(cell.GetDecodedPicture(), nullptr);
            EXPECT_EQ(cell.GetDecodedSize(), 0u);
            EXPECT_EQ(cell.GetText(), CString());
            EXPECT_EQ(cell.IsPlaceholder(), 0);
            EXPECT_EQ(cell.m_nScrollX, 0);
            EXPECT_EQ(cell.m_nScrollY, 0);
        }
    }
}

// Dropping the decoded picture keeps the bytes, whichever way it was decoded,
// also on a cell cleared before.
TEST(ContentBlockText, BinaryCellDropsOnlyItsDecodedPicture)
{
    const BYTE bytes[] = {1, 2, 3, 4};
    for (const bool inBytes : {false, true}) {
        SCOPED_TRACE(inBytes ? "in the bytes" : "a copy");
        CBinaryCell cell;
        cell.Clear();
        cell.SetBytes(bytes, 4);
        if (inBytes)
            cell.SetDecodedInBytes(2);
        else
            cell.SetDecodedCopy({9});
        ASSERT_NE(cell.GetDecodedPicture(), nullptr);
        cell.ClearDecoded();
        EXPECT_EQ(cell.GetDecodedPicture(), nullptr);
        EXPECT_EQ(cell.GetDecodedSize(), 0u);
        EXPECT_EQ(cell.GetByteCount(), 4);
    }
}
