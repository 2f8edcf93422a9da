// Tables files: a document saved and read back is the same document, older
// versions are read and newer ones refused, other screen resolutions are
// rescaled, and damaged files are refused without a crash.
//
// The damaged-file cases run under AddressSanitizer in the test tree
// (scripts/test); for leaks of forms dropped from a refused read:
//   ASAN_OPTIONS=detect_leaks=1 build-test/tests_grid --gtest_filter='TablesFile.*:FormList.*'
#include "platform/core/UIntArray.h"
#include "tests/LinkedTarget.h"
#include "tests/ShownMessages.h"
#include "tests/grid/TablesFileSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

CUnit* UnitAt(CTableForm* form, int node)
{
    return form->GetGridNodes()[node].unit;
}

// Two fonts in one line, a wrapped paragraph, a union, protection and margins.
void FillMixedForm(TestDocument& d, CTableForm* form, const char* label)
{
    CUnit* two = UnitAt(form, 0);
    const CString text = Gbk("表格ABC");
    two->SetText(&text);
    SetLineRuns(*two, 0, {{4, "宋体", 12.0f, RGB(0, 0, 0)}, {3, "黑体", 16.0f, RGB(200, 0, 0)}});
    AppendParagraph(*two, Gbk("第二段"), {{6, "黑体", 9.0f}});

    CUnit* wrapped = UnitAt(form, 1);
    const CString longText = Gbk("一段很长的文字会在这个窄小的单元里折成好几行 so it wraps");
    wrapped->SetText(&longText);
    wrapped->WrapLongLines(d.dc);
    EXPECT_GT(wrapped->GetLineList()->GetCount(), 1);

    RECT margins{3, 2, 4, 1};
    UnitAt(form, 2)->SetMargins(margins);
    StyleAllLines(form);
    auto* words = new CUIntArray;
    for (UINT w : {0u, 1u, 0xFF00u, 0u})
        words->Add(w);
    form->AddUnion(words);
    form->SetProtection(1, 0, 1);
    (void)label;
}

std::string SaveDocument(TestDocument& d, const char* name)
{
    const std::string path = TestFilePath(name);
    EXPECT_TRUE(SaveTablesFile(d.list, path.c_str(), 0));
    return path;
}

// A document of three forms with mixed units.
void BuildThreeForms(TestDocument& d)
{
    FillMixedForm(d, d.AddForm(3, 3), "A");
    FillMixedForm(d, d.AddForm(2, 4, 80, 40), "B");
    CTableForm* c = d.AddForm(4, 2);
    StyleAllLines(c);
}

// A small file: one form of two by two cells, one unit with two fonts.
Bytes SmallSample(const char* name)
{
    TestDocument d;
    CTableForm* f = d.AddForm(2, 2);
    const CString text = Gbk("表AB");
    UnitAt(f, 0)->SetText(&text);
    SetLineRuns(*UnitAt(f, 0), 0, {{2, "宋体", 12.0f}, {2, "黑体", 14.0f}});
    return ReadBytes(SaveDocument(d, name));
}

// The offset of the form count: right after file role 3 and zoom 1.0.
size_t FormCountOffset(const Bytes& b)
{
    float one = 1.0f;
    int32_t bits;
    std::memcpy(&bits, &one, 4);
    const size_t at = FindWords(b, {3, bits, 1});
    return at == std::string::npos ? at : at + 8;
}

TEST(TablesFile, ThreeFormsReadBackSaveToTheSameBytes)
{
    TestDocument first;
    BuildThreeForms(first);
    const Bytes saved = ReadBytes(SaveDocument(first, "first.tbl"));

    TestDocument second;
    MessageLog log;
    ASSERT_TRUE(second.Load(TestFilePath("first.tbl")));
    EXPECT_TRUE(log.requests.empty());
    ASSERT_EQ(second.list.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CTableForm* a = first.list.GetFormAt(i);
        CTableForm* b = second.list.GetFormAt(i);
        EXPECT_EQ(b->GetFormId(), a->GetFormId());
        EXPECT_EQ(b->GetNodeCount(), a->GetNodeCount());
        EXPECT_EQ(b->GetOrigin().y, a->GetOrigin().y);
        EXPECT_EQ(b->GetUnions().GetSize(), a->GetUnions().GetSize());
        EXPECT_EQ(b->IsLinesProtected(), a->IsLinesProtected());
        for (int node = 0; node < a->GetNodeCount(); ++node) {
            const CGridNode& na = a->GetGridNodes()[node];
            const CGridNode& nb = b->GetGridNodes()[node];
            EXPECT_TRUE(na.rightStyle.IsEqual(nb.rightStyle) && na.downStyle.IsEqual(nb.downStyle)) << node;
            if (na.holdsUnit) {
                EXPECT_EQ(Utf8(nb.unit->GetText()), Utf8(na.unit->GetText())) << node;
                EXPECT_EQ(nb.unit->GetLineList()->GetCount(), na.unit->GetLineList()->GetCount()) << node;
            }
        }
    }
    CUnit* two = UnitAt(second.list.GetFormAt(0), 0);
    EXPECT_EQ(Utf8(two->GetText()), "表格ABC第二段");
    EXPECT_EQ(Utf8(CString(RunNo(LineNo(*two, 0), 1)->font.lfFaceName)), "黑体");
    EXPECT_FLOAT_EQ(RunNo(LineNo(*two, 0), 1)->pointSize, 16.0f);
    EXPECT_EQ(UnitAt(second.list.GetFormAt(0), 2)->GetMargins()->left, 3);
    EXPECT_EQ(second.list.GetCurrentForm(), second.list.GetFormAt(0));
    EXPECT_EQ(second.doc.m_pActiveForm, second.list.GetFormAt(0));

    const Bytes again = ReadBytes(SaveDocument(second, "second.tbl"));
    EXPECT_TRUE(again == saved) << "sizes " << saved.size() << " and " << again.size();
}

TEST(TablesFile, StartsWithTheHeaderAndTheVersion)
{
    const Bytes b = SmallSample("header.tbl");
    ASSERT_GT(b.size(), 41u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 31), "----------Tables file----------");
    EXPECT_EQ(b[31], 9);
    EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 41), "0001.1000");
}

TEST(TablesFile, OlderVersionsAreReadNewerRefused)
{
    const Bytes sample = SmallSample("version.tbl");
    const struct {
        const char* version;
        bool read;
    } cases[] = {{"0001.1000", true}, {"0001.0999", true}, {"0000.1000", true}, {"0001.1001", false},
                 {"0002.0000", false}};
    const size_t blockAt = FormCountOffset(sample) + 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b = sample;
        std::memcpy(b.data() + 32, c.version, 9);
        // Forms of files older than this one have no version block (here
        // four empty texts and a flag: 7 bytes).
        if (c.read && std::strcmp(c.version, kTablesFileVersion) != 0)
            b.erase(b.begin() + std::ptrdiff_t(blockAt), b.begin() + std::ptrdiff_t(blockAt + 7));
        const std::string path = TestFilePath("patched.tbl");
        WriteBytes(path, b);
        TestDocument d;
        MessageLog log;
        EXPECT_EQ(d.Load(path), c.read ? TRUE : FALSE);
        EXPECT_EQ(ShowedString(log, 390), !c.read);
        EXPECT_EQ(d.list.GetCount(), c.read ? 1 : 0);
    }
}

TEST(TablesFile, VersionComparison)
{
    EXPECT_EQ(CFormList::CompareVersions("0001.1000", "0001.1000"), 0);
    EXPECT_EQ(CFormList::CompareVersions("0001.1000", "0001.0999"), 1);
    EXPECT_EQ(CFormList::CompareVersions("0001.1000", "0000.9999"), 1);
    EXPECT_EQ(CFormList::CompareVersions("0001.1000", "0001.1001"), -1);
    EXPECT_EQ(CFormList::CompareVersions("0001.1000", "0002.0000"), -1);
}

// Saves the document as a screen of `dpi` dots per inch would; the node
// positions written.
std::vector<POINT> SaveAtDpi(TestDocument& d, const std::string& path, int dpi)
{
    std::vector<POINT> written;
    CTableForm* f = d.list.GetFormAt(0);
    for (int i = 0; i < f->GetNodeCount(); ++i)
        written.push_back(POINT{f->GetGridNodes()[i].x, f->GetGridNodes()[i].y});
    CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = dpi;
    const BOOL saved = SaveTablesFile(d.list, path.c_str(), 0);
    CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 96;
    EXPECT_TRUE(saved);
    return written;
}

TEST(TablesFile, WrittenAt120DpiReadsScaledBy08)
{
    std::vector<POINT> written;
    const std::string path = TestFilePath("dpi120.tbl");
    {
        TestDocument d;
        CTableForm* f = d.AddForm(2, 3, 100, 50);
        const RECT margins{10, 5, 20, 15};
        UnitAt(f, 0)->SetMargins(margins);
        written = SaveAtDpi(d, path, 120);
    }
    TestDocument d;
    ASSERT_TRUE(d.Load(path));
    CTableForm* f = d.list.GetFormAt(0);
    ASSERT_EQ(f->GetNodeCount(), int(written.size()));
    for (size_t i = 0; i < written.size(); ++i) {
        const CGridNode& n = f->GetGridNodes()[i];
        EXPECT_EQ(n.x, int(float(written[i].x) * 0.8f)) << i;
        EXPECT_EQ(n.y, int(float(written[i].y) * 0.8f)) << i;
        EXPECT_EQ(n.zoomX, n.x) << i;
    }
    EXPECT_EQ(f->GetOrigin().x, 12); // 16 * 0.8
    const RECT* m = UnitAt(f, 0)->GetMargins();
    EXPECT_EQ(m->left, 8);
    EXPECT_EQ(m->top, 4);
    EXPECT_EQ(m->right, 16);
    EXPECT_EQ(m->bottom, 12);
    // The factors do not outlive the read.
    EXPECT_EQ(g_bLoadRescale, 0);
}

// At 49 dots per inch the factor is nearly 2: a damaged position that it
// takes past the int range is refused like any impossible position.
TEST(TablesFile, WrittenAt49DpiScalesAndRefusesPositionsScaledPastTheRange)
{
    const std::string path = TestFilePath("dpi49.tbl");
    std::vector<POINT> written;
    {
        TestDocument d;
        d.AddForm(2, 2);
        written = SaveAtDpi(d, path, 49);
    }
    {
        TestDocument d;
        ASSERT_TRUE(d.Load(path));
        const float factor = 96.0f / 49.0f;
        CTableForm* f = d.list.GetFormAt(0);
        ASSERT_EQ(f->GetNodeCount(), int(written.size()));
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(f->GetGridNodes()[i].x, int(std::trunc(float(written[i].x) * factor))) << i;
            EXPECT_EQ(f->GetGridNodes()[i].y, int(std::trunc(float(written[i].y) * factor))) << i;
        }
    }
    const Bytes sample = ReadBytes(path);
    const size_t nodeBlock = FindWords(sample, {9, 0, 8, 0, 9});
    ASSERT_NE(nodeBlock, std::string::npos);
    const size_t firstX = nodeBlock + 20;
    ASSERT_EQ(Get32(sample, firstX), written[0].x);
    const WordDamage cases[] = {
        {"x scaled past the range", firstX, 0x40000000},
        {"y scaled past the range", firstX + 4, 0x7FFFFFFF},
        {"x scaled below the range", firstX, -0x50000000},
    };
    ExpectEachRefused(sample, "dpi49-damaged.tbl", cases);
}

TEST(TablesFile, EveryTruncationIsRefusedAsAFormatError)
{
    ExpectEveryCutRefused(SmallSample("whole.tbl"));
}

TEST(TablesFile, DamagedCountsIdsAndKindsAreRefused)
{
    const Bytes sample = SmallSample("damage.tbl");
    const size_t count = FormCountOffset(sample);
    ASSERT_NE(count, std::string::npos);
    const size_t kind = count + 4;
    ASSERT_EQ(Get32(sample, kind), FORM_KIND_TABLE);
    // The form's id and then its empty calculation list end the file.
    const size_t id = sample.size() - 8;
    ASSERT_EQ(Get32(sample, id), 0);
    // The node nodeBlock stored: the nine nodes of two by two cells.
    const size_t nodeBlock = FindWords(sample, {9, 0, 8, 0, 9});
    ASSERT_NE(nodeBlock, std::string::npos);

    const WordDamage cases[] = {
        {"form count flipped", count, int32_t(0x80000001u)},
        {"form count huge", count, 0x7FFFFFFF},
        {"form count one more", count, 2},
        {"unknown kind", kind, 0x77},
        {"kind of a form not built yet", kind, 32},
        {"huge form id", id, 0x7FFFFFFF},
        {"negative form id", id, -1},
        {"node count above the nodeBlock", nodeBlock, 10},
        {"node nodeBlock huge", nodeBlock + 16, 0x7FFFFFFF},
        {"node nodeBlock negative", nodeBlock + 16, -5},
        {"top-left node outside", nodeBlock + 4, 40},
        {"active node outside", nodeBlock + 12, 1000},
        // The first unit's block starts after the nine node records with its
        // class word and the word that says it holds an OLE item.
        {"unit holding an OLE item", nodeBlock + 20 + 9 * 116 + 4, 1},
    };
    ExpectEachRefused(sample, "damaged.tbl", cases);
}

// Sizes no form can have are refused where they are read, before any layout
// works with them.
TEST(TablesFile, ImpossibleSizesAreRefused)
{
    const Bytes sample = SmallSample("sizes.tbl");
    // The nine nodes follow the five words of the node block; x, y, the
    // saved and the zoomed position lead each record.
    const size_t nodeBlock = FindWords(sample, {9, 0, 8, 0, 9});
    ASSERT_NE(nodeBlock, std::string::npos);
    const size_t firstZoomX = nodeBlock + 20 + 16;
    ASSERT_EQ(Get32(sample, firstZoomX), Get32(sample, nodeBlock + 20));
    // The run formats' pool comes first: record size, count, records.
    const size_t pool = FindWords(sample, {208});
    ASSERT_NE(pool, std::string::npos);
    const size_t firstRun = pool + 8;
    float size;
    std::memcpy(&size, sample.data() + firstRun + 60, 4);
    ASSERT_TRUE(size == 12.0f || size == 14.0f);
    // The first unit's text: its version text, its one line "表AB", then the
    // line's total height, text height and spacing.
    const CString version = LoadStringById(595);
    const auto* text = reinterpret_cast<const BYTE*>(version.GetString());
    const auto at = std::search(sample.begin(), sample.end(), text, text + version.GetLength());
    ASSERT_NE(at, sample.end());
    const size_t spacing = size_t(at - sample.begin()) + size_t(version.GetLength()) + 5 + 8;
    ASSERT_GT(Get32(sample, spacing - 8), Get32(sample, spacing - 4)); // spaced lines are taller

    int32_t infinity;
    const float inf = std::numeric_limits<float>::infinity();
    std::memcpy(&infinity, &inf, 4);
    const WordDamage cases[] = {
        {"zoomed x far outside", firstZoomX, 0x7FFFFFFF},
        {"zoomed y far outside", firstZoomX + 4, -0x7FFFFFFF},
        {"font height huge", firstRun, int32_t(0x80000000u)},
        {"point size infinite", firstRun + 60, infinity},
        {"character extra huge", firstRun + 80, 0x7FFFFFFF},
        {"effect offset huge", firstRun + 96, 0x7FFFFFFF},
        {"line spacing huge", spacing, 0x7FFFFFFF},
        {"line height negative huge", spacing - 8, -0x7FFFFFFF},
    };
    ExpectEachRefused(sample, "sized.tbl", cases);
}

TEST(TablesFile, NoWordOverwrittenAnywhereCrashesTheReader)
{
    const Bytes sample = SmallSample("sweep.tbl");
    const std::string path = TestFilePath("swept.tbl");
    int refused = 0;
    TestDocument d;
    for (size_t at = 0; at + 4 <= sample.size(); ++at) {
        for (int32_t value : {int32_t(0x7FFFFFFF), int32_t(-2)}) {
            Bytes b = sample;
            Put32(b, at, value);
            WriteBytes(path, b);
            MessageLog log;
            if (!d.Load(path)) {
                ++refused;
                EXPECT_FALSE(log.requests.empty()) << at;
                EXPECT_EQ(d.list.GetCount(), 0) << at;
            }
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(TablesFile, EmptyListWritesNoFormsAndReadsBackEmpty)
{
    std::string path;
    {
        TestDocument d;
        d.list.DocumentText(14) = Gbk("说明");
        d.list.ReservedInt(3) = 7;
        path = SaveDocument(d, "empty.tbl");
    }
    TestDocument d;
    ASSERT_TRUE(d.Load(path));
    EXPECT_EQ(d.list.GetCount(), 0);
    EXPECT_EQ(d.list.GetCurrentForm(), nullptr);
    EXPECT_EQ(Utf8(d.list.DocumentText(14)), "说明");
    EXPECT_EQ(d.list.ReservedInt(3), 7);
}

TEST(TablesFile, DocumentBlockCarriesTheTextsOfItsKind)
{
    const struct {
        int kindWord;
        int subKind;
        bool text17;
    } cases[] = {{0x2000, 0x2510, true}, {0x2000, 0x2400, false}, {0x1000, 0x1300, true}, {0x1000, 0x1200, false},
                 {0x3000, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindWord + c.subKind);
        const std::string path = TestFilePath("block.tbl");
        {
            TestDocument d;
            d.AddForm(1, 1);
            d.list.SetSubKind(c.subKind);
            d.list.DocumentText(17) = "D17";
            d.list.DocumentText(9) = "D9";
            ASSERT_TRUE(SaveTablesFile(d.list, path.c_str(), c.kindWord));
        }
        TestDocument d;
        ASSERT_TRUE(d.Load(path));
        EXPECT_EQ(d.list.GetSubKind(), c.subKind);
        EXPECT_EQ(std::string(d.list.DocumentText(17)), c.text17 ? "D17" : "");
        EXPECT_EQ(std::string(d.list.DocumentText(9)), c.kindWord == 0x3000 ? "D9" : "");
    }
}

TEST(TablesFile, DocumentBlockTravelsInABufferAndADamagedOneChangesNothing)
{
    CFormList from;
    from.SetSubKind(0x2510);
    from.DocumentText(17) = "D17";
    from.DocumentText(24) = "D24";
    from.ReservedInt(5) = 42;
    int length = 0;
    BYTE* block = from.SaveDocumentBlockToBuffer(0x2000, &length);
    ASSERT_NE(block, nullptr);

    CFormList to;
    to.DocumentText(1) = "kept";
    EXPECT_EQ(to.LoadDocumentInfoFromBuffer(block, length - 1), 0);
    EXPECT_EQ(to.GetSubKind(), -1);
    EXPECT_EQ(std::string(to.DocumentText(24)), "");
    EXPECT_EQ(to.LoadDocumentInfoFromBuffer(block, length), 1);
    EXPECT_EQ(to.GetSubKind(), 0x2510);
    EXPECT_EQ(std::string(to.DocumentText(17)), "D17");
    EXPECT_EQ(std::string(to.DocumentText(24)), "D24");
    EXPECT_EQ(to.ReservedInt(5), 42);
    std::free(block);
}

TEST(TablesFile, SavingReplacesTheTargetAndLeavesNoTemporaryFile)
{
    TestDocument d;
    d.AddForm(1, 2);
    const std::string path = TestFilePath("target.tbl");
    WriteBytes(path, Bytes(5, 'x'));
    ASSERT_TRUE(SaveTablesFile(d.list, path.c_str(), 0));
    EXPECT_GT(ReadBytes(path).size(), 100u);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// A file saved through a link is written where the link leads: the link, the
// file's mode and nothing else stay; a link that leads nowhere is refused
// with a message and stays as it was.
TEST(TablesFile, SavingThroughALinkWritesTheFileItLeadsTo)
{
    TestDocument d;
    d.AddForm(1, 2);
    const std::string folder = std::filesystem::path(TestFilePath("x")).parent_path().string();
    std::filesystem::remove_all(folder);
    LinkedTarget linked(folder + "/kept", "target.tbl", "old", 0640);
    ASSERT_TRUE(SaveTablesFile(d.list, linked.Link().c_str(), 0));
    EXPECT_TRUE(linked.LinkKept());
    EXPECT_GT(linked.TargetBytes().size(), 100u);
    EXPECT_EQ(linked.TargetMode(), mode_t(0640));
    EXPECT_EQ(linked.Leftovers(), std::vector<std::string>{});

    ShownMessages shown;
    LinkedTarget nowhere(folder + "/nowhere", "target.tbl", "", 0);
    EXPECT_FALSE(SaveTablesFile(d.list, nowhere.Link().c_str(), 0));
    EXPECT_EQ(shown.texts.size(), 1u);
    EXPECT_TRUE(nowhere.LinkKept());
    EXPECT_FALSE(nowhere.TargetExists());
    EXPECT_EQ(nowhere.Leftovers(), std::vector<std::string>{});
}

} // namespace
