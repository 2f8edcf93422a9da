// A unit's stored layout: round trips, the exact bytes of a small unit, and
// damaged archives that must be refused without touching the unit.
#include "tests/units/UnitTestSupport.h"

#include "calc/MsgBatch.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Dib.h"
#include "units/ArchiveRecordPool.h"
#include "units/LongBinary.h"
#include "units/ObjectInRectForPic.h"
#include "units/PictureFileType.h"
#include "units/PicturePathList.h"
#include "units/TextRecords.h"
#include "units/UnitField.h"
#include "units/UnitStorage.h"

#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using Bytes = std::vector<BYTE>;

// Narrow on purpose: at 90 pixels the long paragraphs of RichUnit have to wrap.
const CRect kCell(0, 0, 90, 200);

// A unit whose protected members a test may set.
class StoredUnit : public CUnit {
public:
    StoredUnit() : CUnit(kCell, nullptr, nullptr, kAlignLeft) {}
    void SetDiagonal(const DiagonalLineStyle& d) { m_diagonal = d; }
    void SetBackPicture(const CString& path, int mode)
    {
        m_strBackPicturePath = path;
        m_nBackPictureMode = mode;
    }
    void SetPrintThroughBitmap(int on) { m_bPrintThroughBitmap = on; }
};

// Runs `write` on an archive over a memory file and returns the bytes it produced.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // An archive buffers what it is given, so it must be closed before the bytes are taken
        // from the file.
        ar.Close();
    }
    return TakeBytes(file);
}

// Reads through an archive over the bytes; the archive exception's cause, or
// -1 when none was thrown.
int Load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    // An empty vector may give a null pointer. This byte stands in for it, with length 0, so that
    // the cut at length 0 can be read like the others.
    BYTE dummy = 0;
    CMemFile file(bytes.empty() ? &dummy : bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CArchiveException* e) {
        // MFC throws exceptions as pointers and the catcher has to free them, so the cause is
        // copied before Delete.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Stores without a pool, with the runs written out in full; `embed` decides whether picture files
// travel along.
Bytes StoreUnit(CUnit& u, int embed = 1)
{
    return Store([&](CArchive& ar) { u.Serialize(ar, embed, 0, nullptr); });
}

// The pool, then the unit with its runs as pool indexes, as a Tables file has them.
Bytes StorePooled(CUnit& u)
{
    CArchiveRecordPool pool;
    // Has to come before the unit is written, because the runs are then stored as indexes into
    // this pool.
    u.AddRunFormatsToPool(&pool);
    return Store([&](CArchive& ar) {
        pool.Serialize(ar);
        u.Serialize(ar, 1, 1, &pool);
    });
}

// Reads in the order StorePooled wrote: the pool first, as the unit's runs are looked up in it.
int LoadPooled(const Bytes& bytes, CUnit& u)
{
    CArchiveRecordPool pool;
    return Load(bytes, [&](CArchive& ar) {
        pool.Serialize(ar);
        u.Serialize(ar, 1, 1, &pool);
    });
}

// Overwrites four bytes in place in the machine's own byte order; the caller must leave at least
// four bytes from `at` on.
void PutInt(Bytes& b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// Formatted text in two fonts, wrapped, with a gradient background, a hatched
// and a gradient-filled run, diagonal lines and protections.
std::unique_ptr<StoredUnit> RichUnit()
{
    auto u = std::make_unique<StoredUnit>();
    const CString a = Gbk("Forms 表格 hold units 单元格 with text and 数字 values in two fonts");
    const CString b = Gbk("第二段文字 mixes 中文 and ASCII words across several lines");
    u->SetText(&a);
    // The counts must add up to the text's length and split it between characters: "Forms 表格 hold
    // " is 6 + 4 + 6 = 16 bytes. In the second paragraph the five characters before the first
    // space make 10.
    SetLineRuns(*u, 0, {{16, "宋体", 9, 0x0000FF}, {a.GetLength() - 16, "黑体", 12}});
    AppendParagraph(*u, b, {{10, "黑体", 12}, {b.GetLength() - 10, "宋体", 10.5f, 0x00FF00}});
    RunFormat* hatched = RunNo(LineNo(*u, 0), 1);
    hatched->backFill.style = 3;
    hatched->backFill.color = 0x123456;
    RunFormat* gradient = RunNo(LineNo(*u, 1), 0);
    gradient->textFill = FillBlock{7, 0xFF0000, 2, 0x00FF00, {1, 2, 3, 4, 5, 6}, 1};
    gradient->effect = kEffectShadow;
    gradient->effectXPoints = 2;
    LineNo(*u, 1)->alignment = kAlignRight;
    TestSurface s(300, 300);
    // Wrapping needs the fonts set above, as they decide how much text fits into a line.
    u->WrapLongLines(&s.dc);

    FillBlock fill{12, 0x102030, 4, 0x405060, {7, 8, 9, 10, 11, 12}, 1};
    u->SetFillBlockRaw(&fill);
    DiagonalLineStyle d;
    // The fields get different values where they can, so that two swapped in the archive would not
    // pass as equal.
    d.present = 1;
    d.count = 2;
    d.startCorner = 3;
    d.color = 0x0000FF;
    d.penPixels = 2;
    d.penPoints = 1.5f;
    d.firstEighths = 3;
    d.secondEighths = 5;
    u->SetDiagonal(d);
    u->Protection().content = 1;
    // The reserved word is set too: it has to come through a round trip although it carries no
    // named meaning.
    u->Protection().reserved5 = 1;
    u->SetBackColorRaw(0x00F0E0D0);
    u->SetVerticalAlignmentRaw(2);
    u->SetDecimals(4);
    u->SetPrintThroughBitmap(1);
    return u;
}

void ExpectSameText(CUnit& a, CUnit& b)
{
    // ASSERT leaves the function when the counts differ, since the loop reads the same index from
    // both units.
    ASSERT_EQ(a.GetLineList()->GetCount(), b.GetLineList()->GetCount());
    for (int i = 0; i < a.GetLineList()->GetCount(); ++i) {
        EXPECT_EQ(Utf8(a.GetTextList()->GetAt(a.FindLineText(i))), Utf8(b.GetTextList()->GetAt(b.FindLineText(i))));
        const LayoutLine* la = LineNo(a, i);
        const LayoutLine* lb = LineNo(b, i);
        EXPECT_EQ(la->totalHeight, lb->totalHeight) << i;
        EXPECT_EQ(la->textHeight, lb->textHeight) << i;
        EXPECT_EQ(la->spacingPoints, lb->spacingPoints) << i;
        EXPECT_EQ(la->alignment, lb->alignment) << i;
        EXPECT_EQ(la->hardBreak, lb->hardBreak) << i;
        ASSERT_EQ(la->runs->GetCount(), lb->runs->GetCount()) << i;
        for (int k = 0; k < la->runs->GetCount(); ++k) {
            BYTE ra[kRunFormatBytes], rb[kRunFormatBytes];
            // Compares runs in their stored form, which is what a file keeps of them, and not the
            // memory of the structures.
            StoreRunFormat(*RunNo(const_cast<LayoutLine*>(la), k), ra);
            StoreRunFormat(*RunNo(const_cast<LayoutLine*>(lb), k), rb);
            EXPECT_EQ(0, std::memcmp(ra, rb, kRunFormatBytes)) << i << "/" << k;
        }
    }
}

TEST(UnitStorage, RichUnitReadsBackTheSameAndStoresTheSameBytesAgain)
{
    auto original = RichUnit();
    // Without wrapping, the round trip would cover no soft line break.
    ASSERT_GT(original->GetLineList()->GetCount(), 2) << "the text must wrap";
    struct Mode {
        const char* name;
        std::function<Bytes(CUnit&)> store;
        std::function<int(const Bytes&, CUnit&)> load;
    } modes[] = {
        {"plain", [](CUnit& u) { return StoreUnit(u); },
         [](const Bytes& b, CUnit& u) { return Load(b, [&](CArchive& ar) { u.Serialize(ar, 1, 0, nullptr); }); }},
        {"pooled", StorePooled, LoadPooled},
    };
    for (const Mode& m : modes) {
        const Bytes first = m.store(*original);
        StoredUnit copy;
        ASSERT_EQ(m.load(first, copy), -1) << m.name;
        ExpectModelConsistent(copy);
        ExpectSameText(*original, copy);
        // Compares the whole block, so fields that the current fill kind does not use must survive
        // as well.
        EXPECT_EQ(0, std::memcmp(&copy.GetFill(), &original->GetFill(), sizeof(FillBlock))) << m.name;
        EXPECT_EQ(copy.GetDiagonalLines().penPoints, 1.5f) << m.name;
        EXPECT_EQ(copy.GetDiagonalLines().secondEighths, 5) << m.name;
        EXPECT_EQ(copy.Protection().content, 1) << m.name;
        EXPECT_EQ(copy.Protection().reserved5, 1) << m.name;
        EXPECT_EQ(copy.GetBackColor(), 0x00F0E0D0u) << m.name;
        EXPECT_EQ(copy.GetVerticalAlignment(), 2) << m.name;
        EXPECT_EQ(copy.GetDecimals(), 4) << m.name;
        EXPECT_EQ(copy.GetPrintThroughBitmap(), 1) << m.name;
        EXPECT_EQ(copy.GetCaretOffset(), 0) << m.name;
        EXPECT_EQ(copy.GetCurrentLinePos(), copy.GetFirstLinePos()) << m.name;
        // Storing the copy again must give the same bytes, which also covers stored fields that
        // have no check of their own above.
        EXPECT_EQ(m.store(copy), first) << m.name;
    }
    // Pooled runs take 8 bytes instead of 208.
    EXPECT_LT(StorePooled(*original).size(), StoreUnit(*original).size());
}

// Little-endian pieces of a hand-written expectation.
struct Expect {
    Bytes b;
    Expect& I(int32_t v)
    {
        // Shifts an unsigned value, so the low byte comes first on any machine: -12 becomes F4 FF
        // FF FF.
        for (int i = 0; i < 4; ++i)
            b.push_back(BYTE(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Expect& Z(int n)
    {
        b.insert(b.end(), size_t(n), 0);
        return *this;
    }
    Expect& By(std::initializer_list<int> bytes)
    {
        for (int v : bytes)
            b.push_back(BYTE(v));
        return *this;
    }
    // A fill block that is switched off: style -1 and 40 zero bytes, 44 in all.
    Expect& Fill() { return I(-1).Z(40); }
};

// Writes down the archive of a small unit byte by byte. A round trip would not notice a change
// made to both reading and writing; this test does.
TEST(UnitStorage, SmallUnitHasTheExactLayout)
{
    StoredUnit u;
    const CString t = Gbk("中a");
    u.SetText(&t);
    u.SetBackColorRaw(0x00FFFFFF);
    u.SetVerticalAlignmentRaw(1);
    u.Protection().font = 1;
    LineNo(u, 0)->alignment = kAlignCenter;

    Expect e;
    e.I(0);                                  // no binding
    e.Z(8).I(1).Z(16);                       // protection: the font word
    e.Z(24);                                 // no diagonal lines
    // Also 44 bytes, but not the same as Fill(): the unit's own fill carries kind 7 while it is
    // off.
    e.I(-1).I(0).I(7).Z(32);                 // fill: none, solid kind
    e.I(0).By({0}).I(0x00FFFFFF).I(1);       // print through bitmap, no picture path, colour, centred
    e.I(0).I(0).I(0);                        // no embedded picture, mode, metafile
    e.I(1).I(1).I(2);                        // one line, word wrap, 2 decimals
    // "格式文本版本(VERSION)是0001。" in GBK
    e.By({29, 0xB8, 0xF1, 0xCA, 0xBD, 0xCE, 0xC4, 0xB1, 0xBE, 0xB0, 0xE6, 0xB1, 0xBE, '(', 'V', 'E', 'R', 'S', 'I',
          'O', 'N', ')', 0xCA, 0xC7, '0', '0', '0', '1', 0xA1, 0xA3});
    // Strings start with one byte for the length, here 3 for the two bytes of "中" and the a; the
    // version text above starts with 29.
    e.By({3, 0xD6, 0xD0, 'a'});                                              // the line text "中a"
    // The heights come from the unit, the rest is fixed: spacing 2, one byte of alignment, hard
    // break 1 and a run count of 1.
    e.I(LineNo(u, 0)->totalHeight).I(LineNo(u, 0)->textHeight).I(2).By({1}).I(1).I(1); // line, one run
    // The run: LOGFONT (height -12 at 9 points, weight 400, GB2312, "宋体")
    e.I(-12).I(0).I(0).I(0).I(400).By({0, 0, 0, 134, 0, 0, 0, 0}).By({0xCB, 0xCE, 0xCC, 0xE5}).Z(28);
    // 9.0f has the bit pattern 0x41100000, here with its low byte first.
    e.By({0x00, 0x00, 0x10, 0x41}).I(0);     // 9.0 points, own width
    e.I(0).I(-1).I(0).I(0);                  // black, no background, no extra
    e.Z(4).Z(16).I(255);                     // plain, offsets, red effect colour
    e.Fill().Fill();                         // no hatch, no text fill
    // The byte count stands at offset 200 of the run and the object flag at 204, which closes the
    // record at 208 bytes.
    e.Z(4).I(3).I(0);                        // bottom placement, 3 bytes, no object
    e.I(0);                                  // no picture path
    EXPECT_EQ(StoreUnit(u), e.b);
}

TEST(UnitStorage, EmptyUnitStoresOneLineOfOneEmptyRunAndLineCountZeroReadsAsOne)
{
    StoredUnit u;
    Bytes bytes = StoreUnit(u);
    // The parts before the line count in their stored order, from the 4 bytes of the binding to
    // the 4 of the metafile size. They come to 125 when the picture path is empty.
    const size_t lineCountAt = 4 + 28 + 24 + 44 + 4 + 1 + 4 + 4 + 4 + 4 + 4;
    int32_t lines;
    std::memcpy(&lines, bytes.data() + lineCountAt, 4);
    EXPECT_EQ(lines, 1);
    // After the version text: one empty text, one line with one run of 0.
    const size_t afterVersion = lineCountAt + 12 + 1 + 29;
    EXPECT_EQ(bytes[afterVersion], 0);
    int32_t runs, count;
    // 1 for the empty text, 13 for heights, spacing and alignment and 4 for the hard break lead to
    // the run count. The run follows, with its byte count 200 bytes in.
    std::memcpy(&runs, bytes.data() + afterVersion + 1 + 13 + 4, 4);
    std::memcpy(&count, bytes.data() + afterVersion + 1 + 13 + 8 + 200, 4);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(count, 0);

    // A stored count of 0 must read as 1: the data of one line still follows and has to be
    // consumed.
    PutInt(bytes, lineCountAt, 0);
    StoredUnit back;
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { back.Serialize(ar, 1, 0, nullptr); }), -1);
    EXPECT_EQ(back.GetLineList()->GetCount(), 1);
}

// Every shorter archive fails with the archive exception and leaves the
// unit as it was, at every length; the pool's and the unit's parts alike.
TEST(UnitStorage, TruncatedArchivesAreRefusedAtEveryLength)
{
    auto original = RichUnit();
    struct Mode {
        const char* name;
        Bytes bytes;
        std::function<int(const Bytes&, CUnit&)> load;
    } modes[] = {
        {"plain", StoreUnit(*original),
         [](const Bytes& b, CUnit& u) { return Load(b, [&](CArchive& ar) { u.Serialize(ar, 1, 0, nullptr); }); }},
        {"pooled", StorePooled(*original), LoadPooled},
    };
    for (const Mode& m : modes) {
        // One target serves for all lengths of a mode, so even a small change made by a refused
        // load would remain and show in the comparison at the end.
        StoredUnit target;
        const CString keep = Gbk("保留 this");
        target.SetText(&keep);
        const Bytes before = StoreUnit(target);
        // Stops one byte short of the full archive, which would load.
        for (size_t n = 0; n < m.bytes.size(); ++n) {
            const Bytes cut(m.bytes.begin(), m.bytes.begin() + long(n));
            // ASSERT ends the test at the first wrong length instead of reporting the many behind
            // it.
            ASSERT_EQ(m.load(cut, target), CArchiveException::endOfFile) << m.name << " at " << n;
        }
        EXPECT_EQ(StoreUnit(target), before) << m.name;
        ExpectModelConsistent(target);
    }
}

// Differs from the causes of an archive exception and from -1, which Load returns when nothing was
// thrown. Rows with it ask only that the load fails.
constexpr int kAnyCause = -2;

// Counts, lengths and indexes that the data cannot hold.
TEST(UnitStorage, DamagedCountsAreRefusedWithoutTouchingTheUnit)
{
    StoredUnit small;
    const CString t = Gbk("中a");
    small.SetText(&t);
    const Bytes good = StoreUnit(small);
    // Offsets in the layout of this unit.
    const size_t metafile = 121, lineCount = 125;
    // The text follows three integers (125 + 12 = 137) and the version string of 1 + 29 bytes. Its
    // own length byte and 3 bytes of "中a" lead to the line record.
    const size_t text = 137 + 30, line = text + 4, runCount = line + 17, run = runCount + 4;
    const size_t runChars = run + 200, runObject = run + 204, hardBreak = line + 13;
    // A count that is impossible in itself gives badIndex, one that asks for more than the archive
    // holds gives endOfFile. For "中a" the only sound run count is 3: 4 is too long, 2 too short,
    // and 1 would also cut "中" in half.
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        int cause;
    } cases[] = {
        {"metafile of negative size", metafile, -1, CArchiveException::badIndex},
        {"metafile of huge size", metafile, 0x7FFFFFFF, CArchiveException::endOfFile},
        {"huge line count", lineCount, 0x7FFFFFFF, CArchiveException::endOfFile},
        {"more lines than stored", lineCount, 2, kAnyCause},
        {"no runs", runCount, 0, CArchiveException::badIndex},
        {"huge run count", runCount, 0x10000000, CArchiveException::endOfFile},
        {"negative run count", runCount, -5, CArchiveException::badIndex},
        {"runs longer than the text", runChars, 4, CArchiveException::badIndex},
        {"runs shorter than the text", runChars, 2, CArchiveException::badIndex},
        {"run ending inside a character", runChars, 1, CArchiveException::badIndex},
        {"last line without a break", hardBreak, 0, CArchiveException::badIndex},
        {"inline object the bytes do not hold", runObject, 1, kAnyCause},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        PutInt(bad, c.at, c.value);
        StoredUnit target;
        // Taken from the fresh target before the load, so the comparison afterwards shows whether
        // a refused archive left traces.
        const Bytes before = StoreUnit(target);
        const int cause = Load(bad, [&](CArchive& ar) { target.Serialize(ar, 1, 0, nullptr); });
        if (c.cause == kAnyCause)
            EXPECT_NE(cause, -1) << c.what;
        else
            EXPECT_EQ(cause, c.cause) << c.what;
        EXPECT_EQ(StoreUnit(target), before) << c.what;
    }
    // A text length byte that claims more than remains.
    Bytes bad = good;
    // One byte is changed, not four, to keep the text behind it intact. 250 is still a plain
    // one-byte length, as 255 is what announces a longer form.
    bad[text] = 250;
    StoredUnit target;
    EXPECT_EQ(Load(bad, [&](CArchive& ar) { target.Serialize(ar, 1, 0, nullptr); }), CArchiveException::endOfFile);
}

// Runs over several characters of one and two bytes: each run end must fall
// on a character boundary, and together they must cover the text exactly.
TEST(UnitStorage, RunEndsMustFallOnCharacterBoundaries)
{
    const CString text = Gbk("中a文b"); // boundaries 0, 2, 3, 5, 6
    // Sums alone do not decide: {2, 2, 2} adds up to 6, but its second run ends at 4, inside 文.
    // {5, -1, 2} also adds up to 6 and is refused for its negative count.
    struct Case {
        const char* what;
        std::vector<int> counts;
        bool sound;
    } cases[] = {
        {"one run", {6}, true},
        {"a run per character", {2, 1, 2, 1}, true},
        {"empty runs between", {0, 2, 0, 0, 4, 0}, true},
        {"second run ends inside a character", {2, 2, 2}, false},
        {"first run ends inside a character", {1, 5}, false},
        {"runs short of the text", {2, 1}, false},
        {"runs past the text", {3, 5}, false},
        {"a negative run", {5, -1, 2}, false},
    };
    for (const Case& c : cases) {
        // The line lives on the stack and borrows the list, so just the runs are filled in for the
        // check.
        LayoutLine line{};
        myCPtrList runs;
        line.runs = &runs;
        for (int count : c.counts) {
            RunFormat* run = NewBlock<RunFormat>();
            run->charCount = count;
            runs.AddTail(run);
        }
        int cause = -1;
        try {
            CheckRunsCoverText(&line, text);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, c.sound ? -1 : int(CArchiveException::badIndex)) << c.what;
        // Frees the blocks made for this row, whether or not the check threw.
        runs.DeleteAll();
    }
}

TEST(UnitStorage, PooledRunsWithBadIndexesOrAForeignPoolAreRefused)
{
    StoredUnit u;
    const CString t = Gbk("ab");
    u.SetText(&t);
    const Bytes good = StorePooled(u);
    // The pool: size 208, count 1, one record; the unit's run pair near the end.
    const size_t runIndex = good.size() - 4 - 4; // before the picture-path flag
    // The pool holds one record, so 0 is the one valid index and 1 is already past the end.
    // Offsets 0 and 4 are the pool's record size and its count.
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        int cause;
    } cases[] = {
        {"index past the pool", runIndex, 1, CArchiveException::badIndex},
        {"negative index", runIndex, -1, CArchiveException::badIndex},
        {"pool record size 0", 0, 0, CArchiveException::badIndex},
        {"huge pool", 4, 0x7FFFFFFF, CArchiveException::endOfFile},
        {"negative pool count", 4, -1, CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        PutInt(bad, c.at, c.value);
        StoredUnit target;
        EXPECT_EQ(LoadPooled(bad, target), c.cause) << c.what;
        ExpectModelConsistent(target);
    }
    StoredUnit back;
    // The undamaged bytes must load, otherwise the refusals above would prove nothing about the
    // damage.
    ASSERT_EQ(LoadPooled(good, back), -1);
    EXPECT_EQ(Utf8(back.GetText()), "ab");

    // A pool of records of another size serves no run.
    const Bytes foreign = Store([&](CArchive& ar) {
        // The archive gets the pool of 104-byte records, while the unit's index comes from a
        // proper pool. The index 0 is within range, so the refusal must come from the record size.
        CArchiveRecordPool other(104), pool;
        const BYTE record[104] = {};
        other.Add(record);
        other.Serialize(ar);
        u.AddRunFormatsToPool(&pool);
        u.Serialize(ar, 1, 1, &pool);
    });
    StoredUnit target;
    EXPECT_EQ(LoadPooled(foreign, target), CArchiveException::badIndex);
}

TEST(UnitStorage, TextOfAnotherVersionIsCollectedAsMessage596AndLeavesTheText)
{
    StoredUnit u;
    const CString t = Gbk("new text");
    u.SetText(&t);
    Bytes bytes = StoreUnit(u);
    // 137 is the start of the version string, 1 its length byte, and 26 the place of the last
    // digit, followed by the two bytes of the full stop.
    bytes[137 + 1 + 26] = '2'; // "…0002。"
    CMsgBatch batch;
    StoredUnit target;
    const CString keep = Gbk("kept");
    target.SetText(&keep);
    // No exception: another version is reported as a message, and the text the unit had stays.
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { target.Serialize(ar, 1, 0, nullptr); }), -1);
    EXPECT_EQ(Utf8(target.GetText()), "kept");
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]), "格式文本版本不对！");
    CMsgBatch::Clear();
}

// Returns the file's bytes, or an empty vector when it cannot be opened.
Bytes ReadFile(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CString WriteFile(const char* name, const Bytes& bytes)
{
    const CString path = CString(::testing::TempDir().c_str()) + name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(path.GetString(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             std::streamsize(bytes.size()));
    return path;
}

TEST(UnitStorage, EmbeddedBackgroundPictureTravelsInTheArchiveOnlyWhenAsked)
{
    // Not a real bitmap beyond its first two bytes; the test follows the bytes and does not need a
    // picture.
    const Bytes bmp = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8};
    const CString path = WriteFile("unit-back.bmp", bmp);
    StoredUnit u;
    u.SetBackPicture(path, 1);
    FillBlock pictureFill{1, 0, 5, 1, {}, CPicturePathList::FindOrAdd(path)};
    u.SetFillBlockRaw(&pictureFill);
    // The last integer of the 44-byte fill block: 40 bytes into it, behind binding, protection and
    // diagonal lines.
    const size_t fillWord10 = 4 + 28 + 24 + 40;
    int32_t stored;
    std::memcpy(&stored, StoreUnit(u).data() + fillWord10, 4);
    EXPECT_EQ(stored, 0) << "a path handle means nothing in a file";

    // Embedded: the reader gets the bytes in a "tbs" temporary file of its own.
    StoredUnit back;
    // Reader and writer must use the same embed value, as it decides what the picture part of the
    // archive holds.
    ASSERT_EQ(Load(StoreUnit(u, 1), [&](CArchive& ar) { back.Serialize(ar, 1, 0, nullptr); }), -1);
    const CString temp = back.GetBackPicturePath();
    EXPECT_NE(Utf8(temp), Utf8(path));
    EXPECT_NE(Utf8(temp).find("/tbs"), std::string::npos);
    EXPECT_EQ(ReadFile(temp), bmp);
    EXPECT_EQ(back.GetBackPictureMode(), 1);
    int pending = 0;
    ASSERT_NE(back.GetPendingPicture(&pending), nullptr);
    EXPECT_EQ(pending, int(bmp.size()));
    CString listed;
    // The fill gets a new handle, which leads to the reader's temporary file and not to the
    // writer's path.
    EXPECT_TRUE(CPicturePathList::GetAt(back.GetFill().word10, &listed));
    EXPECT_EQ(Utf8(listed), Utf8(temp));
    // Stored again, the pending bytes travel: the same archive.
    EXPECT_EQ(StoreUnit(back, 1).size(), StoreUnit(u, 1).size() + size_t(temp.GetLength() - path.GetLength()));

    // Not embedded: a zero length, and the reader keeps the chosen path.
    StoredUnit plain;
    const Bytes bytes = StoreUnit(u, 0);
    int32_t n;
    // 105 bytes reach past the length byte of the path; then come the path itself and 8 bytes of
    // colour and alignment, and the picture length follows.
    std::memcpy(&n, bytes.data() + 105 + path.GetLength() + 8, 4);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) { plain.Serialize(ar, 0, 0, nullptr); }), -1);
    EXPECT_EQ(Utf8(plain.GetBackPicturePath()), Utf8(path));
    std::remove(path.GetString());
}

TEST(UnitStorage, RunPictureFillIsEmbeddedAndAMissingFileSwitchesTheFillOff)
{
    const Bytes picture = {'B', 'M', 9, 8, 7};
    const CString path = WriteFile("run-fill.bmp", picture);
    StoredUnit u;
    const CString t = Gbk("图片");
    u.SetText(&t);
    RunFormat* run = u.GetFirstRunFont();
    // The last field is a handle from the picture path list, so the file has to be on disk when
    // the unit is stored.
    run->textFill = FillBlock{1, 0, 5, 1, {}, CPicturePathList::FindOrAdd(path)};

    StoredUnit back;
    ASSERT_EQ(Load(StoreUnit(u), [&](CArchive& ar) { back.Serialize(ar, 1, 0, nullptr); }), -1);
    CString loaded;
    ASSERT_TRUE(CPicturePathList::GetAt(back.GetFirstRunFont()->textFill.word10, &loaded));
    // The loaded run must point to a file of its own with the same bytes.
    EXPECT_NE(Utf8(loaded), Utf8(path));
    EXPECT_EQ(ReadFile(loaded), picture);

    // Without the file: the length 0 still follows the record, the fill goes off.
    std::remove(path.GetString());
    const Bytes bytes = StoreUnit(u);
    // Storing changes the unit itself: its run loses the fill, not just the copy in the archive.
    EXPECT_EQ(u.GetFirstRunFont()->textFill.style, -1);
    StoredUnit again;
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) { again.Serialize(ar, 1, 0, nullptr); }), -1);
    ExpectModelConsistent(again);
}

TEST(UnitStorage, BindingTravelsWithTheUnit)
{
    StoredUnit u;
    const CString t = Gbk("金额");
    u.SetText(&t);
    // Handed to the unit by SetBinding and not deleted here.
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = Gbk("单价");
    // This kind makes the field a currency field, which the reader's IsCurrencyField confirms
    // below.
    field->Definition().fieldKind = 8;
    field->Definition().strings.Add(Gbk("甲"));
    field->InputList().AddTail(Gbk("一"));
    u.SetBinding(field);
    const Bytes bytes = StoreUnit(u);

    StoredUnit again;
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) { again.Serialize(ar, 1, 0, nullptr); }), -1);
    ASSERT_NE(again.GetBinding(), nullptr);
    EXPECT_TRUE(again.GetBinding()->IsCurrencyField());
    EXPECT_EQ(Utf8(again.GetBinding()->GetFieldName()), "单价");
    EXPECT_EQ(Utf8(again.GetBinding()->InputList().GetHead()), "一");
    EXPECT_EQ(StoreUnit(again), bytes);

    // A unit stored without a binding drops the one it had.
    StoredUnit plain;
    // `again` still has the binding from the load before, so this checks that loading takes an old
    // one away.
    ASSERT_EQ(Load(StoreUnit(plain), [&](CArchive& ar) { again.Serialize(ar, 1, 0, nullptr); }), -1);
    EXPECT_EQ(again.GetBinding(), nullptr);
}

} // namespace

TEST(UnitStorage, APictureInTheTextComesBackWithItsRunAndSize)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    const QByteArray bmp = CDib::EncodeFile(image, 24);
    const LongBinaryBytes value =
        MakePictureValue(kPictureBmp, reinterpret_cast<const BYTE*>(bmp.constData()), size_t(bmp.size()));
    StoredUnit unit;
    const CString text("ab");
    unit.SetText(&text);
    // Places the picture between a and b, which splits the text's run in two around it.
    unit.SetCaretOffset(1);
    auto* object = new CObjectInRectForPic;
    ASSERT_EQ(object->SetData(value.data(), int(value.size())), 1);
    // Not the 6 by 4 pixels of the picture, so the check below shows that the object's own size is
    // stored.
    object->SetSize(3, 2);
    unit.InsertInlineObject(nullptr, object);

    const Bytes stored = StoreUnit(unit);
    StoredUnit read;
    ASSERT_EQ(Load(stored, [&](CArchive& ar) { read.Serialize(ar, 1, 0, nullptr); }), -1);
    // The picture takes up one byte in the text, read here as p, so that text and run counts still
    // match.
    EXPECT_EQ(read.GetText(), CString("apb"));
    ASSERT_EQ(read.GetInlineObjects()->GetSize(), 1);
    auto* copy = static_cast<CObjectInRectForPic*>(read.GetInlineObjects()->GetAt(0));
    // Run 0 is the a and run 1 the picture. The run must point to the very object in the new
    // unit's list and not to a second copy.
    EXPECT_EQ(RunNo(LineNo(read, 0), 1)->object, copy);
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_EQ(copy->GetHeight(), 2);
    EXPECT_EQ(StoreUnit(read), stored);
}
