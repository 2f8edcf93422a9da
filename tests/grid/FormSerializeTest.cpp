// One form through a memory archive, as the form list copies forms: no
// shared pool, the version block always, the node slots up to the last in use.
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/TablesFileSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/ZarnButtonCtrl.h"

#include <cstdlib>

namespace {

// Owns its bytes and frees them with std::free, so they must come from malloc or from a CMemFile's
// Detach. A copy would free the same bytes twice, so blocks are passed by pointer or reference.
struct Block {
    BYTE* bytes = nullptr;
    int length = 0;
    ~Block() { std::free(bytes); }
};

// Returns void because a failed ASSERT_EQ leaves the function with a plain return; the block then
// keeps null bytes and length 0.
void Store(CTableForm* form, Block* out)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_EQ(form->Serialize(ar, 0, nullptr, nullptr), 1);
        // Closing flushes what the archive still buffers; without it the length read below could
        // be too short.
        ar.Close();
    }
    // The length is taken first, since Detach gives the buffer away.
    out->length = int(file.GetLength());
    out->bytes = file.Detach();
}

// A new form read from the block; null after an archive exception.
CTableForm* Load(const Block& in, int length = -1)
{
    // A negative length stands for the whole block. The Block still owns the bytes, so it must
    // outlive this call.
    CMemFile file(in.bytes, UINT(length < 0 ? in.length : length));
    CArchive ar(&file, CArchive::load);
    auto* form = new CTableForm;
    try {
        // The return value is not looked at: a refusal shows here as an archive exception, which
        // becomes null.
        form->Serialize(ar, 0, nullptr, nullptr);
    } catch (CArchiveException* e) {
        // The exception is caught by pointer and released with Delete; the half-read form goes
        // with it.
        e->Delete();
        delete form;
        return nullptr;
    }
    return form;
}

TEST(FormSerialize, AFormCopiedInMemoryKeepsItsFormatsLabelAndLattice)
{
    TestDocument d;
    CTableForm* form = d.AddForm(2, 3);
    form->SetGeneratorTexts(Gbk("生成一"), Gbk("生成二"));
    form->SetGeneratorFlag(1);
    CUnit* unit = form->GetGridNodes()[1].unit;
    const CString text = Gbk("金额AB");
    unit->SetText(&text);
    // The run lengths count GBK bytes: 4 for the two Chinese characters and 2 for "AB", together
    // the 6 bytes of the text.
    SetLineRuns(*unit, 0, {{4, "黑体", 18.0f, RGB(0, 0, 255)}, {2, "宋体", 9.0f}});
    auto* words = new CUIntArray;
    for (UINT w : {1u, 2u, 5u, 2u})
        words->Add(w);
    form->AddUnion(words);

    Block block;
    Store(form, &block);
    std::unique_ptr<CTableForm> copy(Load(block));
    ASSERT_TRUE(copy);
    // Two rows and three columns of cells have 3 x 4 line crossings, so 12 nodes.
    EXPECT_EQ(copy->GetNodeCount(), 12);
    // Only the slots up to the last one in use are stored.
    EXPECT_EQ(copy->GetNodeCapacity(), 12);
    EXPECT_EQ(copy->GetGeneratorFlag(), 1);
    EXPECT_EQ(Utf8(copy->GetFirstGeneratorText()), "生成一");
    EXPECT_EQ(CPoint(copy->GetOrigin()), CPoint(16, 16));
    EXPECT_TRUE(copy->IsLatticeReady());
    EXPECT_EQ(copy->GetActiveNode(), form->GetActiveNode());
    CUnit* read = copy->GetGridNodes()[1].unit;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Utf8(read->GetText()), "金额AB");
    EXPECT_EQ(Utf8(CString(RunNo(LineNo(*read, 0), 0)->font.lfFaceName)), "黑体");
    EXPECT_FLOAT_EQ(RunNo(LineNo(*read, 0), 0)->pointSize, 18.0f);
    ASSERT_EQ(copy->GetUnions().GetSize(), 1);
    EXPECT_EQ((*static_cast<CUIntArray*>(copy->GetUnions()[0]))[2], 5u);
    // The node records are the same, unit slots apart.
    for (int i = 0; i < 12; ++i) {
        const CGridNode& a = form->GetGridNodes()[i];
        const CGridNode& b = copy->GetGridNodes()[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.left == b.left && a.up == b.up && a.right == b.right
                    && a.down == b.down && a.holdsUnit == b.holdsUnit && a.rightStyle.IsEqual(b.rightStyle))
            << i;
    }
}

TEST(FormSerialize, DamagedLatticesAreRefusedBeforeAnyWalk)
{
    TestDocument d;
    CTableForm* form = d.AddForm(1, 2); // nodes 0 1 2 / 3 4 5
    Block good;
    Store(form, &good);
    // The record of node n starts after the version block (7 bytes), the
    // three protection words, the empty reserved text, five ints and the slot count.
    const size_t records = 7 + 12 + 1 + 4 + 4 + 4 * 5;
    // Records are 116 bytes each. The sum above is 48, so node 1's right link lies at 48 + 116 +
    // 32 = 196.
    auto field = [&](int node, int offset) { return records + size_t(node) * 116 + size_t(offset); };
    // Guards the offsets: if the layout changed, the cases below would damage other bytes than
    // their names say.
    ASSERT_EQ(Get32(Bytes(good.bytes, good.bytes + good.length), field(1, 32)), 2); // node 1's right link

    // Each case overwrites one 32-bit field. For example, node 1's right link set to 5 names a
    // real node, but node 5 does not link back to it; and node 3 moved to x 17 no longer lies
    // under node 0.
    const struct {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"a right link outside the form", field(0, 32), 77},
        {"a link that is not returned", field(1, 32), 5},
        {"a right neighbour to the left", field(2, 0), 10},
        {"a down neighbour in another column", field(3, 0), 17},
        {"a free slot linked to", field(4, 100), 0},
        {"an in-use flag of 2", field(5, 100), 2},
        {"a position far off the page", field(0, 4), 0x40000000},
        {"a negative line width", field(0, 40), -3},
        {"a unit whose cell cannot be found", field(2, 96), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b(good.bytes, good.bytes + good.length);
        Put32(b, c.at, c.value);
        Block damaged;
        // Allocated with malloc because Block frees it with std::free.
        damaged.bytes = static_cast<BYTE*>(std::malloc(b.size()));
        std::memcpy(damaged.bytes, b.data(), b.size());
        damaged.length = int(b.size());
        std::unique_ptr<CTableForm> read(Load(damaged));
        EXPECT_EQ(read, nullptr);
    }
    // The undamaged block must load, or the nulls above would prove nothing about the damage.
    std::unique_ptr<CTableForm> intact(Load(good));
    EXPECT_NE(intact, nullptr);
}

} // namespace

TEST(FormSerialize, ButtonsTravelWithTheirForm)
{
    TestDocument d;
    CTableForm* form = d.AddForm(2, 2);
    auto* button = new CZarnButtonCtrl;
    button->m_strFetchSql = Gbk("SELECT * FROM 客户");
    button->m_strHintSql = "SELECT 1";
    button->m_strCaption = Gbk("查找");
    button->m_strSearchField = "id";
    button->m_strWindowTitle = Gbk("客户");
    button->m_nHintColumn = 2;
    button->m_nCellKey = 5;
    // A rectangle that is not empty before storing, so that the empty one on the copy shows it was
    // left out.
    button->SetRect(CRect(1, 1, 20, 20));
    form->GetButtons()->Add(button);

    Block block;
    Store(form, &block);
    std::unique_ptr<CTableForm> copy(Load(block));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetButtons()->GetSize(), 1);
    const auto* read = static_cast<CZarnButtonCtrl*>(copy->GetButtons()->GetAt(0));
    EXPECT_EQ(Utf8(read->m_strFetchSql), "SELECT * FROM 客户");
    EXPECT_EQ(read->m_strHintSql, button->m_strHintSql);
    EXPECT_EQ(Utf8(read->m_strCaption), "查找");
    EXPECT_EQ(read->m_strSearchField, button->m_strSearchField);
    EXPECT_EQ(Utf8(read->m_strWindowTitle), "客户");
    EXPECT_EQ(read->m_nHintColumn, 2);
    EXPECT_EQ(read->m_nCellKey, 5);
    EXPECT_TRUE(read->GetRect().IsRectEmpty()) << "laid out by the form, not stored";
}
