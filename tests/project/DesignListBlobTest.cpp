// Definition lists as the design model writes them and as the readers and
// extractors take them apart.
#include "db/DesignListBlob.h"
#include "tests/project/DesignModelSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace design_model;

namespace {

// Builds string-table blobs, reads them back and spoils them, checking that cells survive the trip
// and that damaged input changes nothing. Texts and Write make a blob from UTF-8 literals, SetInt
// overwrites its counts, and Blob owns the buffer, released with std::free. A blob starts with the
// row count at offset 0 and the column count at 4; the cells follow row by row from offset 8. The
// relation readers take apart the same layout with eight columns.
struct Blob {
    void* data = nullptr;
    DWORD size = 0;
    ~Blob() { std::free(data); }
    BYTE* Bytes() { return static_cast<BYTE*>(data); }
};

Blob Write(int columns, const CStringArray& cells)
{
    Blob b;
    b.data = WriteStringTableBlob(columns, cells, &b.size);
    return b;
}

CStringArray Texts(std::initializer_list<const char*> utf8)
{
    CStringArray a;
    for (const char* t : utf8)
        a.Add(G(t));
    return a;
}

void SetInt(Blob& b, size_t at, int value) { std::memcpy(b.Bytes() + at, &value, 4); }

} // namespace

// Cells of every length form of the archive: one-byte prefix, 0xFF and a
// 16-bit length, 0xFF 0xFFFF and a 32-bit length.
TEST(DesignListBlob, WrittenRowsReadBackWithEveryLengthForm)
{
    CStringArray cells = Texts({"关系一", "客户"});
    // 254 and 255 lie on either side of the step from the one-byte prefix to the 16-bit length,
    // 0xFFFD and 0xFFFE on either side of the step to the 32-bit length.
    cells.Add(CString(std::string(254, 'a').c_str()));
    cells.Add(CString(std::string(255, 'b').c_str()));
    cells.Add(CString(std::string(0xFFFD, 'c').c_str()));
    cells.Add(CString(std::string(0xFFFE, 'd').c_str()));
    Blob blob = Write(3, cells);
    ASSERT_NE(blob.data, nullptr);
    // 8 bytes of counts, 1 + 6 and 1 + 4 for the cells of two-byte characters and 1 + 254 for the
    // third give offset 275, where the fourth cell's prefix begins.
    EXPECT_EQ(blob.Bytes()[8 + 1 + 6 + 1 + 4 + 1 + 254], 0xFF); // the cell of 255 bytes takes the long prefix

    int columns = 0;
    CStringArray read;
    ASSERT_TRUE(ReadStringTableBlob(nullptr, blob.data, blob.size, &columns, read));
    EXPECT_EQ(columns, 3);
    ASSERT_EQ(read.GetSize(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(read[i] == cells[i]) << i;

    // With a column index as last argument the reader returns that column alone: from two rows of
    // three it keeps cells 0 and 3.
    CStringArray firstColumn;
    ASSERT_TRUE(ReadStringTableBlob(nullptr, blob.data, blob.size, &columns, firstColumn, 0));
    EXPECT_EQ(Utf8(firstColumn)[0], "关系一");
    EXPECT_EQ(firstColumn.GetSize(), 2);
}

TEST(DesignListBlob, NoRowsNoBlobAndAnEmptyTableReadsTrue)
{
    DWORD size = 7;
    EXPECT_EQ(WriteStringTableBlob(8, CStringArray(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    int columns = -1;
    CStringArray cells;
    EXPECT_FALSE(ReadStringTableBlob(nullptr, nullptr, 0, &columns, cells));
    // Zero rows of eight columns is a valid table, unlike a null blob, and still delivers its
    // column count.
    const int empty[2] = {0, 8};
    EXPECT_TRUE(ReadStringTableBlob(nullptr, empty, sizeof empty, &columns, cells));
    EXPECT_EQ(columns, 8);
    EXPECT_EQ(cells.GetSize(), 0);
}

// Counts that run past the end, negative counts and a cut cell: refused,
// the caller's lists and column count as they were.
TEST(DesignListBlob, DamagedBlobIsRefusedAndLeavesTheListsAlone)
{
    // Both readers get the same blob; the values set beforehand, 99 and one cell per list, show
    // whether anything was written before the damage was noticed.
    const auto refuse = [](Blob& blob, const char* what) {
        int columns = 99;
        CStringArray cells = Texts({"已有"});
        CStringArray tables = Texts({"已有"});
        EXPECT_FALSE(ReadStringTableBlob(nullptr, blob.data, blob.size, &columns, cells)) << what;
        EXPECT_FALSE(ReadRelationList(blob.data, blob.size, tables, nullptr, nullptr)) << what;
        EXPECT_EQ(columns, 99) << what;
        EXPECT_EQ(cells.GetSize(), 1) << what;
        EXPECT_EQ(tables.GetSize(), 1) << what;
    };
    CStringArray row = Texts({"R", "A", "k", "B", "k", "一对多", "是", "否"});
    {
        Blob blob = Write(8, row);
        SetInt(blob, 0, 1000000);
        refuse(blob, "rows past the end");
    }
    {
        Blob blob = Write(8, row);
        // The product of the counts is 2 to the power 60, which wraps to 0 in 32 bits; a check on
        // the wrapped value would take the blob for an empty table.
        SetInt(blob, 0, 0x40000000);
        SetInt(blob, 4, 0x40000000);
        refuse(blob, "a count too large to allocate");
    }
    {
        Blob blob = Write(8, row);
        SetInt(blob, 4, -8);
        refuse(blob, "negative columns");
    }
    {
        Blob blob = Write(8, row);
        // The buffer stays whole and only the stated size shrinks, so the last cell's prefix
        // promises one byte more than is left.
        blob.size -= 1;
        refuse(blob, "the last cell cut");
    }
}

TEST(DesignListBlob, ExtractorsTakeTheirCellsOfEveryRelation)
{
    CZarnDoc doc;
    SetRelations(doc, {{"订单明细", "订单", "编号", "明细", "订单号", true}, {"客户订单", "客户", "代码;分号", "订单", "客户;分部", false}});
    DWORD size = 0;
    const void* blob = doc.FindDefinitionBlob(CDesignDefinitions::RELATIONS, &size);
    ASSERT_NE(blob, nullptr);

    CStringArray tables, keys, mainKeys, foreignKeys;
    CWordArray flags;
    // Each reader has its own order: here name, main table, foreign table; the links reader leaves
    // the name out and the tables reader puts it last. A key cell with a semicolon stays one text.
    ASSERT_TRUE(ReadRelationList(blob, size, tables, &keys, &flags));
    EXPECT_EQ(Utf8(tables), (std::vector<std::string>{"订单明细", "订单", "明细", "客户订单", "客户", "订单"}));
    EXPECT_EQ(Utf8(keys), (std::vector<std::string>{"编号", "订单号", "代码;分号", "客户;分部"}));
    ASSERT_EQ(flags.GetSize(), 2);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);

    tables.RemoveAll();
    flags.RemoveAll();
    ASSERT_TRUE(ReadRelationLinks(blob, size, tables, &mainKeys, &flags, &foreignKeys));
    EXPECT_EQ(Utf8(tables), (std::vector<std::string>{"订单", "明细", "客户", "订单"}));
    EXPECT_EQ(Utf8(foreignKeys), (std::vector<std::string>{"订单号", "客户;分部"}));

    tables.RemoveAll();
    ASSERT_TRUE(ReadRelationTables(blob, size, tables, nullptr, nullptr));
    EXPECT_EQ(Utf8(tables), (std::vector<std::string>{"订单", "明细", "订单明细", "客户", "订单", "客户订单"}));

    // A list with fewer columns than a relation row is not read as relations.
    Blob narrow = Write(3, Texts({"a", "b", "c"}));
    tables.RemoveAll();
    EXPECT_FALSE(ReadRelationLinks(narrow.data, narrow.size, tables, nullptr, nullptr, nullptr));
    EXPECT_EQ(tables.GetSize(), 0);
    // No blob is no relation, and no failure.
    EXPECT_TRUE(ReadQueryList(nullptr, 0, tables));
}

TEST(DesignListBlob, CascadeFlagsNeedExactlyYes)
{
    const CStringArray yes = Texts({"R", "A", "k", "B", "k", "一对一", "是", "是"});
    // A trailing space and a Y stand in the two cascade cells, so either function meets a near
    // miss. The one-cell row below must give false, not a read past its end.
    const CStringArray other = Texts({"R", "A", "k", "B", "k", "一对一", "是 ", "Y"});
    EXPECT_TRUE(IsCascadeDelete(yes));
    EXPECT_TRUE(IsCascadeUpdate(yes));
    EXPECT_FALSE(IsCascadeDelete(other));
    EXPECT_FALSE(IsCascadeUpdate(other));
    EXPECT_FALSE(IsCascadeUpdate(Texts({"R"})));
}
