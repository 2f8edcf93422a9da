// The byte forms that leave the designer and come back from outside: the
// definition lists' undo records (in the document's undo log) and the design
// item's clipboard block (from any program on the desktop).
#include "explorer/DesignItemBlock.h"
#include "explorer/ListUndoRecord.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {


// Takes ints so that a record can be written as a plain list of numbers; each keeps its low eight
// bits.
std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(BYTE(v));
    return out;
}

// The text as the records store it, in the program's own encoding and without the closing zero,
// which callers add themselves.
std::vector<BYTE> Gbk(const char* utf8)
{
    const CString text = G(utf8);
    return std::vector<BYTE>(text.GetString(), text.GetString() + text.GetLength());
}

CStringArray Cells(std::initializer_list<const char*> texts)
{
    CStringArray out;
    for (const char* t : texts)
        out.Add(G(t));
    return out;
}

// Builds the value from four bytes, lowest first, so it needs no alignment. The caller makes sure
// that four bytes exist at that place.
int32_t IntAt(const std::vector<BYTE>& r, size_t at)
{
    return int32_t(uint32_t(r[at]) | uint32_t(r[at + 1]) << 8 | uint32_t(r[at + 2]) << 16 | uint32_t(r[at + 3]) << 24);
}

} // namespace

TEST(ListUndoRecords, AnAddedRowIsTypeIndexNameAndOneZero)
{
    // Two ints, type 0 and row 2, each lowest byte first. With the two bytes of the name and the
    // zero the record is 8 + 2 + 1 = 11 bytes long.
    std::vector<BYTE> expected = Bytes({0, 0, 0, 0, 2, 0, 0, 0});
    const std::vector<BYTE> name = Gbk("甲");
    expected.insert(expected.end(), name.begin(), name.end());
    expected.push_back(0);
    EXPECT_EQ(ListUndoRecord::RowAdded(2, G("甲")), expected);
}

TEST(ListUndoRecords, AChangedRowKeepsItsOldCellsAtTwentyAndPointsBehindThem)
{
    const std::vector<BYTE> r =
        ListUndoRecord::RowChanged(1, 3, Cells({"甲", "a", ""}), Cells({"乙", "bb", "c", "dropped"}));
    // The head is five ints, 20 bytes: the type, the row, the number of cells, and the offsets of
    // the old and the new cells. The count of 3 holds for both lists, so the fourth new cell is
    // not written.
    EXPECT_EQ(IntAt(r, 0), 2);
    EXPECT_EQ(IntAt(r, 4), 1);
    EXPECT_EQ(IntAt(r, 8), 3);
    EXPECT_EQ(IntAt(r, 12), 20);
    // Old cells: 甲 (2 bytes), "a", "" with their zeros.
    const size_t newAt = 20 + 3 + 2 + 1;
    // The old cells take 3 + 2 + 1 = 6 bytes, which puts the new ones at 26. These take 3 + 3 + 2
    // = 8, so the record ends at 34.
    EXPECT_EQ(IntAt(r, 16), int32_t(newAt));
    EXPECT_EQ(r.size(), newAt + 3 + 3 + 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + newAt)), std::string(G("乙").GetString()));

    ListUndoRecord back;
    ASSERT_TRUE(back.Parse(r.data(), r.size()));
    EXPECT_EQ(back.type, ListUndoRecord::kRowChanged);
    ASSERT_EQ(back.cells.GetSize(), 3);
    ASSERT_EQ(back.newCells.GetSize(), 3);
    EXPECT_EQ(back.cells[0], G("甲"));
    EXPECT_EQ(back.newCells[1], "bb");
    EXPECT_EQ(back.newCells[2], "c");
}

TEST(ListUndoRecords, DeletedRowsAndImportsComeBackWhole)
{
    const CStringArray row = Cells({"订单的明细", "订单", "订单号", "订单明细", "订单号", "一对多", "是", "否"});
    ListUndoRecord deleted;
    const std::vector<BYTE> d = ListUndoRecord::RowDeleted(4, row);
    ASSERT_TRUE(deleted.Parse(d.data(), d.size()));
    EXPECT_EQ(deleted.row, 4);
    ASSERT_EQ(deleted.cells.GetSize(), 8);
    EXPECT_EQ(deleted.cells[7], G("否"));

    CStringArray cache;
    // Two rows of eight cells make 16. Cell 8 is the first cell of the second row, and its 3000
    // characters show that a cell's length is not limited to a small buffer.
    cache.Append(row);
    cache.Append(row);
    cache[8] = CString(std::string(3000, 'x').c_str());
    const std::vector<BYTE> i = ListUndoRecord::Imported(cache);
    EXPECT_EQ(IntAt(i, 0), 3);
    // The second int is the number of bytes after the first eight. An import has no old cells, so
    // its whole content comes back in newCells.
    EXPECT_EQ(size_t(IntAt(i, 4)), i.size() - 8);
    ListUndoRecord imported;
    ASSERT_TRUE(imported.Parse(i.data(), i.size()));
    ASSERT_EQ(imported.newCells.GetSize(), 16);
    EXPECT_EQ(imported.newCells[8].GetLength(), 3000);
}

// Whatever the bytes, a record is taken only when every text and offset lies inside it.
TEST(ListUndoRecords, RecordsThatDoNotHoldTogetherAreRefused)
{
    // Valid records to spoil. The added one is 8 + 3 + 1 = 12 bytes, the changed one 20 + 4 + 4 =
    // 28 with its new cells at 24.
    const std::vector<BYTE> added = ListUndoRecord::RowAdded(0, "abc");
    const std::vector<BYTE> changed = ListUndoRecord::RowChanged(0, 2, Cells({"a", "b"}), Cells({"c", "d"}));
    const std::vector<BYTE> deleted = ListUndoRecord::RowDeleted(0, Cells({"a", "b"}));
    const std::vector<BYTE> imported = ListUndoRecord::Imported(Cells({"a", "b"}));
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        size_t cut; // bytes taken off the end
        // The place of an int to overwrite, or -1 to leave the bytes as they are.
        int patchAt;
        int32_t patch;
    };
    // The cases shorten a record, or overwrite one count, offset or size. An old offset of 21
    // still lies inside the record, but the old cells have to start right behind the head at 20. A
    // deleted row with zero cells is refused too.
    const Case cases[] = {
        {"added, no zero", added, 1, -1, 0},
        {"added, head only", added, 4, -1, 0},
        {"deleted, last cell cut", deleted, 1, -1, 0},
        {"deleted, huge count", deleted, 0, 8, 0x7FFFFFFF},
        {"deleted, no cells", deleted, 0, 8, 0},
        {"changed, old offset moved", changed, 0, 12, 21},
        {"changed, new offset past the end", changed, 0, 16, 1000},
        {"changed, new offset negative", changed, 0, 16, -4},
        {"changed, new cells cut", changed, 1, -1, 0},
        {"imported, snapshot past the end", imported, 0, 4, 1000},
        {"imported, negative snapshot", imported, 0, 4, -1},
        {"imported, count past the snapshot", imported, 0, 8, 50},
        {"unknown type", added, 0, 0, 4},
    };
    for (const Case& c : cases) {
        // The bytes are cut first and patched afterwards, so a patch must lie within what is left.
        std::vector<BYTE> bytes(c.bytes.begin(), c.bytes.end() - std::ptrdiff_t(c.cut));
        if (c.patchAt >= 0)
            std::memcpy(bytes.data() + c.patchAt, &c.patch, 4);
        ListUndoRecord r;
        EXPECT_FALSE(r.Parse(bytes.data(), bytes.size())) << c.what;
    }
    ListUndoRecord r;
    EXPECT_FALSE(r.Parse(nullptr, 0));
    // Seven bytes are one too few for the two ints at the front.
    EXPECT_FALSE(r.Parse(added.data(), 7));
}

TEST(DesignItemBlocks, ABlockIsHeadNameZeroAndBlob)
{
    const BYTE form[] = {1, 2, 0, 3};
    const std::vector<BYTE> block = DesignItemBlock::Build(0x1100, G("商品"), form, sizeof form);
    // The head takes 12 bytes: kind, version 0x10000 and blob size. Then come 4 bytes of name, its
    // zero and 4 bytes of blob, 21 in all. The blob contains a zero itself, so its end comes from
    // the size in the head.
    ASSERT_EQ(block.size(), 13 + 4 + sizeof form);
    EXPECT_EQ(IntAt(block, 0), 0x1100);
    EXPECT_EQ(IntAt(block, 4), 0x10000);
    EXPECT_EQ(IntAt(block, 8), 4);
    DesignItemBlock back;
    ASSERT_TRUE(back.Parse(block.data(), block.size()));
    EXPECT_EQ(back.kind, 0x1100u);
    EXPECT_EQ(back.name, G("商品"));
    EXPECT_EQ(back.blob, std::vector<BYTE>(form, form + sizeof form));

    // An item without a stored form still travels, with an empty blob.
    const std::vector<BYTE> empty = DesignItemBlock::Build(0, G("空"), nullptr, 0);
    // The same object is used again, so this also shows that a new Parse replaces the blob and the
    // name left from the previous one.
    ASSERT_TRUE(back.Parse(empty.data(), empty.size()));
    EXPECT_TRUE(back.blob.empty());
    EXPECT_EQ(back.name, G("空"));
}

TEST(DesignItemBlocks, BlocksOfOtherVersionsOrRunningPastTheirEndPasteNothing)
{
    const BYTE form[] = {9, 9, 9};
    const std::vector<BYTE> good = DesignItemBlock::Build(0, "t", form, sizeof form);
    struct Case {
        const char* what;
        size_t keep;
        int patchAt;
        int32_t patch;
    };
    // The valid block has 12 + 2 + 3 = 17 bytes. A blob size of 4 would reach one byte past its
    // end. Keeping 13 bytes leaves the "t" without its zero, so the search for the end of the name
    // has to stop at the block's end.
    const Case cases[] = {
        {"version 0x10001", good.size(), 4, 0x10001},
        {"blob size one too many", good.size(), 8, 4},
        {"blob size negative", good.size(), 8, -1},
        {"blob cut short", good.size() - 1, -1, 0},
        {"head only", 12, -1, 0},
        {"name without its zero", 13, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes(good.begin(), good.begin() + std::ptrdiff_t(c.keep));
        if (c.patchAt >= 0)
            std::memcpy(bytes.data() + c.patchAt, &c.patch, 4);
        DesignItemBlock block;
        EXPECT_FALSE(block.Parse(bytes.data(), bytes.size())) << c.what;
        // A refused block leaves the name empty, so nothing half read can be pasted.
        EXPECT_TRUE(block.name.IsEmpty()) << c.what;
    }
}
