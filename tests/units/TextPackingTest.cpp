// The run-format pools and the packed-text blocks of a unit's lines.
#include "tests/units/UnitTestSupport.h"

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "units/ArchiveRecordPool.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/TextRecords.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Checks how run formats are shared in pools and how a unit's lines are packed into one block of
// bytes. A pool gives every distinct format an index, and a packed block stores a head, then pairs
// of such an index and a character count, then the texts and the line records. The packing tests
// fill a unit, choose a selection or a range, pack it and compare the block with what the unit
// itself holds. The run-format pool is reached through static calls and outlives a single test, so
// tests that need an entry of their own use unusual colours.
const CRect kCell(0, 0, 400, 200);

// A unit whose selection a test may set, as the mouse would leave it.
class PackedUnit : public CUnit {
public:
    PackedUnit() : CUnit(kCell, nullptr, nullptr, kAlignLeft) {}
    // Both ends are taken as given and not put in order, so a selection made backwards can be set
    // up too. The positions are looked up in the unit's present lines, so the text has to be
    // filled in first.
    void Select(int anchorLine, int anchorOffset, int endLine, int endOffset)
    {
        m_bSelecting = m_bSelectionMade = 1;
        m_posSelAnchorLine = FindLine(anchorLine);
        m_posSelAnchorText = FindLineText(anchorLine);
        m_nAnchorOffset = anchorOffset;
        m_posSelEndLine = FindLine(endLine);
        m_posSelEndText = FindLineText(endLine);
        m_nEndOffset = endOffset;
    }
};

// Three lines: "first line" (one run), "第二行 two runs" (two runs), "third".
// With `wrapped` the first two lines form one paragraph.
void FillThreeLines(PackedUnit& u, bool wrapped)
{
    // Lengths count bytes, and in GBK each of the three Chinese characters takes two. The second
    // line is thus 6 + 9 = 15 long.
    const CString a = Gbk("first line"), b = Gbk("第二行 two runs"), c = Gbk("third");
    u.SetText(&a);
    SetLineRuns(u, 0, {{a.GetLength(), "宋体", 9}});
    // The counts of a line's runs have to add up to its length, so the second run takes what the
    // first 6 bytes leave over.
    AppendParagraph(u, b, {{6, "黑体", 12, 0x0000FF}, {b.GetLength() - 6, "宋体", 9}});
    AppendParagraph(u, c, {{c.GetLength(), "宋体", 9}});
    if (wrapped)
        LineNo(u, 0)->hardBreak = 0;
}

// Copies the four bytes, so the offset need not be aligned for an int.
int32_t Word(const BYTE* block, int offset)
{
    int32_t v;
    std::memcpy(&v, block + offset, 4);
    return v;
}

// Owns the array a pack call returns and frees it with delete[], which also accepts the null of a
// failed call. A copy would free the same array twice, so a Block must stay where it was made.
struct Block {
    BYTE* bytes = nullptr;
    int size = 0;
    ~Block() { delete[] bytes; }
};

TEST(RunFormatPool, RunsShareAnEntryWhenOnlyPixelSizesCountOrObjectDiffer)
{
    PackedUnit u;
    RunFormat base = *u.GetFirstRunFont();
    base.textColor = 0x00ABCDEF; // a format no other test interns
    const int index = InternRunFormat(&base);
    ASSERT_GE(index, 0);
    // The character count belongs to the run and not to its format, so the pooled entry holds 0.
    EXPECT_EQ(RunFormatPool::GetAt(index)->charCount, 0);

    // Two answers are checked for every change: whether the pool gives the same index, and whether
    // the unit calls the runs different. They part ways for an inline object, which makes a run
    // different but is not kept in the pool. The object pointer merely has to be non-null here.
    struct Case {
        const char* what;
        void (*change)(RunFormat&);
        bool shared;
        BOOL different;
    } cases[] = {
        {"pixel height, width and count",
         [](RunFormat& r) {
             r.font.lfHeight = -40;
             r.font.lfWidth = 7;
             r.charCount = 9;
         },
         true, FALSE},
        {"an inline object", [](RunFormat& r) { r.object = reinterpret_cast<CObjectInRect*>(&r); }, true, TRUE},
        {"colour", [](RunFormat& r) { r.textColor = 0x00ABCDEE; }, false, TRUE},
        {"point size", [](RunFormat& r) { r.pointSize = 10.5f; }, false, TRUE},
        {"text fill", [](RunFormat& r) { r.textFill.style = 3; }, false, TRUE},
    };
    for (const Case& c : cases) {
        // Every case starts from a new copy of the base, so the changes do not add up.
        RunFormat run = base;
        c.change(run);
        const int n = InternRunFormat(&run);
        EXPECT_EQ(n == index, c.shared) << c.what;
        EXPECT_EQ(CUnit::IsRunFormatDifferent(&base, &run), c.different) << c.what;
        EXPECT_EQ(RunFormatPool::GetAt(n)->object, nullptr) << c.what;
    }
    // A null format has no index and gives -1.
    EXPECT_EQ(InternRunFormat(nullptr), -1);
}

TEST(RunFormatPool, AppliedEntriesTakeTheUnitsZoom)
{
    // The temporary unit is gone at the end of this statement, so the run is copied and not kept
    // as a pointer.
    RunFormat run = *PackedUnit().GetFirstRunFont();
    run.pointSize = 12;
    run.textColor = 0x00123457;
    const int n = InternRunFormat(&run);

    ZoomView view(2.0f);
    CUnit zoomed(kCell, &view, nullptr, kAlignLeft);
    const RunFormat* applied = zoomed.ApplyPooledRunFormat(n);
    ASSERT_NE(applied, nullptr);
    // 12 points are 16 pixels at 96 dpi, doubled by the zoom to 32. The minus sign marks a
    // character height in a LOGFONT.
    EXPECT_EQ(applied->font.lfHeight, -32); // 12 points at 200 %
    // The two indexes tried here lie just outside the valid range of 0 to count - 1.
    EXPECT_EQ(zoomed.ApplyPooledRunFormat(-1), nullptr);
    EXPECT_EQ(zoomed.ApplyPooledRunFormat(RunFormatPool::GetCount()), nullptr);

    const CString t = Gbk("abc");
    zoomed.SetText(&t);
    ASSERT_TRUE(zoomed.ApplyPooledFormatToFirstRun(n));
    // The pooled entry counts no characters, so the run has to keep its own count of 3 when it
    // takes the format.
    EXPECT_EQ(zoomed.GetFirstRunFont()->charCount, 3);
    EXPECT_EQ(zoomed.GetFirstRunFont()->textColor, 0x00123457u);
    // The run finds its entry again although its pixel height now follows the zoom, because pixel
    // sizes do not take part in the comparison.
    EXPECT_EQ(zoomed.GetFirstRunFormatIndex(), n);
    EXPECT_FALSE(zoomed.ApplyPooledFormatToFirstRun(-1));
}

TEST(ArchiveRecordPool, KeepsEachRecordOnceAndStoresSizeCountAndRecords)
{
    CArchiveRecordPool pool;
    // The arrays are as long as the pool's default record, 208 bytes, and differ in their first
    // byte alone. Indexes follow the order of first arrival, so adding a again gives 0.
    BYTE a[208] = {1}, b[208] = {2}, c[208] = {3};
    EXPECT_EQ(pool.Add(a), 0);
    EXPECT_EQ(pool.Add(b), 1);
    EXPECT_EQ(pool.Add(a), 0);
    EXPECT_EQ(pool.Add(c), 2);
    EXPECT_EQ(pool.GetCount(), 3);
    EXPECT_EQ(pool.Find(b), 1);
    BYTE d[208] = {4};
    // Looking a record up does not add it: the count stays at 3, and index 3 is still outside the
    // pool.
    EXPECT_EQ(pool.Find(d), -1);
    EXPECT_EQ(pool.GetAt(3), nullptr);

    CMemFile file;
    {
        // The inner block ends the archive before the file's length is read, since a storing
        // archive may still hold bytes it has not written.
        CArchive ar(&file, CArchive::store);
        pool.Serialize(ar);
    }
    // The first 8 bytes are the record size and the count, and 3 records of 208 bytes make the
    // 624.
    EXPECT_EQ(file.GetLength(), 8u + 624u);

    file.SeekToBegin();
    // The pool starts with another record size to show that loading replaces it with the stored
    // one.
    CArchiveRecordPool other(16);
    CArchive ar(&file, CArchive::load);
    other.Serialize(ar);
    EXPECT_EQ(other.GetRecordSize(), 208);
    ASSERT_EQ(other.GetCount(), 3);
    EXPECT_EQ(std::memcmp(other.GetAt(2), c, 208), 0);
}

TEST(ArchiveRecordPool, UnitRunsThatDifferOnlyInTheirCountShareOneRecord)
{
    PackedUnit u;
    const CString t = Gbk("abcdef");
    u.SetText(&t);
    // The two runs split the six characters into 2 and 4 and are otherwise alike.
    SetLineRuns(u, 0, {{2, "宋体", 9}, {4, "宋体", 9}});
    CArchiveRecordPool pool;
    // The counts must not take part in the comparison, or the pool would hold two records. They
    // are set aside while the runs are added and are back in place afterwards.
    u.AddRunFormatsToPool(&pool);
    EXPECT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(RunNo(LineNo(u, 0), 1)->charCount, 4) << "the counts are given back";

    int count = 0;
    // With TRUE just the number of runs is wanted, so the null returned here is no failure.
    EXPECT_EQ(u.GetRunFormatIndexes(&count, TRUE), nullptr);
    EXPECT_EQ(count, 2);
    // The array belongs to the caller. It has one pair for each run, not for each distinct format,
    // so both pairs carry the same index.
    const std::unique_ptr<RunPair[]> pairs(u.GetRunFormatIndexes(&count, FALSE));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(pairs[0].poolIndex, pairs[1].poolIndex);
    EXPECT_EQ(pairs[0].count, 2);
    EXPECT_EQ(pairs[1].count, 4);
}

// A selection inside one line packs that whole line: its text, all its runs
// and its record, with the selection's offsets.
TEST(TextPacking, SelectionInsideOneLinePacksThatLine)
{
    PackedUnit u;
    u.SetWordWrap(0);
    FillThreeLines(u, false);
    u.Select(1, 10, 1, 3); // made right to left
    Block b;
    b.bytes = u.PackText(kPackWholeTextType, nullptr, &b.size);
    ASSERT_NE(b.bytes, nullptr);

    const CString text = u.GetTextList()->GetAt(u.FindLineText(1));
    // Two pairs of 8 bytes, 15 bytes of text with an ending zero and one line record follow the
    // head. The selection covers 7 characters, but its line is packed whole.
    const int expectedSize = kPackedHeadBytes + 2 * 8 + text.GetLength() + 1 + kLayoutLineBytes;
    ASSERT_EQ(b.size, expectedSize);
    PackedTextHead head;
    ASSERT_TRUE(ReadPackedTextHead(b.bytes, b.size, &head));
    EXPECT_EQ(head.type, 48);
    EXPECT_EQ(head.totalSize, expectedSize);
    EXPECT_EQ(head.firstLine, 1);
    EXPECT_EQ(head.lastLine, 1);
    // The selection was made from 10 back to 3, and the head gives the offsets in ascending order.
    EXPECT_EQ(head.startOffset, 3);
    EXPECT_EQ(head.endOffset, 10);
    EXPECT_EQ(head.pairCount, 2);
    EXPECT_EQ(head.lineCount, 1);

    const BYTE* pairs = b.bytes + kPackedHeadBytes;
    for (int k = 0; k < 2; ++k) {
        const RunFormat* run = RunNo(LineNo(u, 1), k);
        // Interning the unit's run again finds the entry made during packing, so it gives the
        // index to expect. Each pair is the index followed by the count.
        EXPECT_EQ(Word(pairs, 8 * k), InternRunFormat(run)) << k;
        EXPECT_EQ(Word(pairs, 8 * k + 4), run->charCount) << k;
    }
    // The texts begin behind the two pairs, 2 x 8 = 16 bytes on. The ending zero lets the line be
    // read as a plain string.
    const char* texts = reinterpret_cast<const char*>(pairs + 16);
    EXPECT_EQ(Utf8(CString(texts)), Utf8(text));
    EXPECT_EQ(texts[text.GetLength()], 0);
    BYTE record[kLayoutLineBytes];
    StoreLayoutLine(*LineNo(u, 1), record);
    // The line record comes last, so it is found by counting back from the block's end.
    EXPECT_EQ(std::memcmp(b.bytes + b.size - kLayoutLineBytes, record, kLayoutLineBytes), 0);
}

// A word-wrap range takes further lines only while its characters go on.
TEST(TextPacking, WordWrapRangeTakesLinesWhileItsCharactersLast)
{
    PackedUnit u;
    FillThreeLines(u, true); // "first line" + "第二行 two runs" form one paragraph
    // The first line is 10 characters long. From offset 2, a count of 8 ends exactly at 10 and
    // stays on one line, while a count of 9 needs the second.
    const int firstLength = u.GetTextList()->GetHead().GetLength();
    struct Case {
        int start;
        int count;
        int lines;
    } cases[] = {
        {2, firstLength - 2, 1}, // ends exactly at the end of the first line
        {2, firstLength - 1, 2},
        {0, 1, 1},
    };
    for (const Case& c : cases) {
        PackRange range;
        range.firstLine = 0;
        range.startOffset = c.start;
        // The range's last line is not set. For this type the count decides how far the packing
        // goes.
        range.count = c.count;
        Block b;
        b.bytes = u.PackText(64, &range, &b.size);
        ASSERT_NE(b.bytes, nullptr);
        PackedTextHead head;
        ASSERT_TRUE(ReadPackedTextHead(b.bytes, b.size, &head));
        EXPECT_EQ(head.lineCount, c.lines) << c.count;
        EXPECT_EQ(head.lastLine, c.lines - 1) << c.count;
        EXPECT_EQ(head.paragraph, 0) << c.count;
        EXPECT_EQ(head.paragraphStart, c.start) << c.count;
        EXPECT_EQ(head.paragraphEnd, c.start + c.count) << c.count;
    }

    // The second paragraph starts at line 2.
    PackRange third;
    third.firstLine = 2;
    third.startOffset = 1;
    third.count = 2;
    Block b;
    b.bytes = u.PackText(64, &third, &b.size);
    PackedTextHead head;
    ASSERT_TRUE(ReadPackedTextHead(b.bytes, b.size, &head));
    EXPECT_EQ(head.paragraph, 1);
    EXPECT_EQ(head.paragraphStart, 1);

    // A selection across the paragraph's lines counts the lines between whole.
    u.Select(0, 6, 1, 3);
    Block sel;
    sel.bytes = u.PackText(kPackWholeTextType, nullptr, &sel.size);
    ASSERT_TRUE(ReadPackedTextHead(sel.bytes, sel.size, &head));
    EXPECT_EQ(head.paragraphStart, 6);
    // The end lies 3 characters into the second line, behind the whole first line: 10 + 3 = 13.
    EXPECT_EQ(head.paragraphEnd, firstLength + 3);
}

TEST(TextPacking, NothingToPackGivesNull)
{
    PackedUnit u;
    u.SetWordWrap(0);
    // The size starts at -1 so that the 0 expected below shows that the call wrote it.
    int size = -1;
    EXPECT_EQ(u.PackText(16, nullptr, &size), nullptr) << "no range and no selection";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(u.PackWholeText(nullptr, &size, FALSE), nullptr) << "one empty line";
    const CString t = Gbk("one line");
    u.SetText(&t);
    // TRUE starts at the second line, and this unit has just one.
    EXPECT_EQ(u.PackWholeText(nullptr, &size, TRUE), nullptr) << "from the second of one line";
    EXPECT_EQ(size, 0);
    PackRange outside;
    outside.firstLine = 3;
    outside.lastLine = 4;
    EXPECT_EQ(u.PackText(16, &outside, &size), nullptr) << "lines the unit does not have";
}

TEST(TextPacking, WholeTextIsSelectedAndPackedFromTheFirstOrSecondLine)
{
    for (BOOL fromSecond : {FALSE, TRUE}) {
        // Packing the whole text leaves it selected, as the last check shows, so each round gets a
        // unit of its own.
        PackedUnit u;
        u.SetWordWrap(0);
        FillThreeLines(u, false);
        Block b;
        b.bytes = u.PackWholeText(nullptr, &b.size, fromSecond);
        ASSERT_NE(b.bytes, nullptr);
        PackedTextHead head;
        ASSERT_TRUE(ReadPackedTextHead(b.bytes, b.size, &head));
        EXPECT_EQ(head.type, 48);
        EXPECT_EQ(head.firstLine, fromSecond ? 1 : 0);
        EXPECT_EQ(head.lastLine, 2);
        EXPECT_EQ(head.startOffset, 0);
        // The end offset is the length of the last line, "third".
        EXPECT_EQ(head.endOffset, 5);
        EXPECT_EQ(head.lineCount, fromSecond ? 2 : 3);
        // The lines have 1, 2 and 1 runs: 4 pairs from the first line on, 3 from the second.
        EXPECT_EQ(head.pairCount, fromSecond ? 3 : 4);
        EXPECT_TRUE(u.IsSelecting());
    }
}

TEST(TextPacking, DamagedBlockHeadsAreRefused)
{
    PackedUnit u;
    u.SetWordWrap(0);
    FillThreeLines(u, false);
    Block b;
    b.bytes = u.PackWholeText(nullptr, &b.size, FALSE);
    ASSERT_NE(b.bytes, nullptr);
    PackedTextHead head;
    // The untouched block is accepted first, so the refusals below come from the change made in
    // each case.
    EXPECT_TRUE(ReadPackedTextHead(b.bytes, b.size, &head));
    // One byte less than a full head is refused, whatever the bytes say.
    EXPECT_FALSE(ReadPackedTextHead(b.bytes, kPackedHeadBytes - 1, &head));
    EXPECT_FALSE(ReadPackedTextHead(nullptr, b.size, &head));
    struct Case {
        int offset;
        int32_t value;
    } cases[] = {{4, 10}, {36, -1}, {40, -1}, {36, 0x10000000}, {40, 0x08000000}, {40, 1000}};
    for (const Case& c : cases) {
        // Each case damages a new copy in one four-byte value, so a refusal can be put down to
        // that value. Negative, very large and moderately large numbers are tried.
        std::vector<BYTE> bad(b.bytes, b.bytes + b.size);
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        EXPECT_FALSE(ReadPackedTextHead(bad.data(), int(bad.size()), &head)) << c.offset << " " << c.value;
    }
}

} // namespace
