// The rows of relations, queries and triggers in the real grid offscreen,
// choices taken from a real design model, and edits stored back into the
// project's definition rows.
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "project/DesignDefinitions.h"
#include "project/ZarnDoc.h"
#include "propgrid/DefinitionRowStore.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/propgrid/GridFixture.h"

#include <initializer_list>
#include <vector>

namespace {

using design_model::Bytes;

struct KeyedField {
    const char* name;
    int kind;
    int length;
    bool key;
};

// Adds a table from stored form data: one TableFieldRecord per field is serialized, FieldDefPart
// wraps the records with their count, and the result follows the five bytes "forms" in the table's
// blob.
void AddKeyedTable(CZarnDoc& doc, const char* name, std::initializer_list<KeyedField> fields)
{
    CMemFile file;
    {
        // The archive lives in its own block because its destructor flushes the buffer into file;
        // TakeBytes called any earlier could miss records.
        CArchive ar(&file, CArchive::store);
        for (const KeyedField& f : fields) {
            TableFieldRecord r;
            r.name = G(f.name);
            r.fieldKind = f.kind;
            r.length = f.length;
            r.primaryKey = f.key;
            r.Serialize(ar);
        }
    }
    Bytes blob{'f', 'o', 'r', 'm', 's'};
    const Bytes part = design_model::FieldDefPart(int(fields.size()), TakeBytes(file));
    blob.insert(blob.end(), part.begin(), part.end());
    doc.GetTables().Add(G(name), blob.data(), DWORD(blob.size()), 0x0000, CString(), CString(), 0);
}

// A shop: customers, orders referring to them, and a stock table of no
// relation; one relation row and one row of each trigger kind.
struct ShopFixture : GridFixture {
    CZarnDoc doc;
    // 编号 links the tables: it is the key of 客户 and of 客户汇总, and 订单 holds it as a plain field of
    // the same type and size. 订单 is the foreign table of both relations, 库存 of none.
    ShopFixture()
    {
        AddKeyedTable(doc, "客户", {{"编号", kFieldLong, 4, true}, {"名称", kFieldText, 20, false}});
        AddKeyedTable(doc, "订单",
                      {{"单号", kFieldLong, 4, true},
                       {"编号", kFieldLong, 4, false},
                       {"金额", kFieldCurrency, 8, false},
                       {"客户名", kFieldText, 20, false},
                       {"日期", kFieldDate, 8, false}});
        AddKeyedTable(doc, "库存", {{"货号", kFieldText, 10, true}, {"数量", kFieldLong, 4, false}});
        AddKeyedTable(doc, "客户汇总",
                      {{"编号", kFieldLong, 4, true},
                       {"合计", kFieldDouble, 8, false},
                       {"名称", kFieldText, 20, false},
                       {"最近", kFieldDate, 8, false}});
        // The flags left empty: they read as one-to-many and cascading.
        CStringArray cells;
        // Eight cells make one relation: name, main table, its key, foreign table, its key field,
        // then three flags. The cells run on with no break between rows, so each list has to fill
        // RelationRow::Width exactly.
        for (const char* t : {"客户订单", "客户", "编号", "订单", "编号", "", "", ""})
            cells.Add(G(t));
        for (const char* t : {"汇总", "客户汇总", "编号", "订单", "编号", "", "", ""})
            cells.Add(G(t));
        doc.SetDefinitionRows(CDesignDefinitions::RELATIONS, RelationRow::Width, cells);
        grid.SetDocumentSource([this] { return &doc; });
        // CommitEdit reaches the document through this committer, which carries the shown row back
        // into its definition rows.
        grid.SetListCommitter([this](CInputForm& g) { return CommitDefinitionRow(g, doc); });
    }
    // Builds what the Show...Item calls take: the row's number as text at index 0, then its cells.
    // The arrays that the Get...Item calls fill hold the cells without the number.
    CStringArray Row(int number, std::initializer_list<const char*> cells)
    {
        CStringArray row;
        row.Add(CString());
        row[0].Format("%d", number);
        for (const char* c : cells)
            row.Add(G(c));
        return row;
    }
    // A row without a list gives an empty result just as an empty list does, so the two cannot be
    // told apart here.
    std::vector<std::string> Choices(int row)
    {
        std::vector<std::string> out;
        const CStringList* list = grid.Cells()[row * 2 + 1].pChoices;
        for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
            out.push_back(Utf8(list->GetNext(p)));
        return out;
    }
};

using Texts = std::vector<std::string>;

} // namespace

TEST(ListItemRows, RelationRowsFillKeysFromTheTablesAndGoBackIntoTheDefinitionRow)
{
    ShopFixture f;
    ASSERT_TRUE(ShowDefinitionRow(f.grid, f.doc, CDesignDefinitions::RELATIONS, 1));
    EXPECT_EQ(f.grid.GetObjectKind(), kObjectRelation);
    EXPECT_EQ(f.Value(kRelNumber), "1");
    EXPECT_FALSE(f.grid.IsRowEnabled(kRelNumber));
    EXPECT_FALSE(f.grid.IsRowEnabled(kRelMainKeys));
    EXPECT_EQ(f.Value(kRelCorrespondence), "一对多");
    EXPECT_EQ(f.Value(kRelCascadeDelete), "是");
    EXPECT_EQ(f.Value(kRelCascadeUpdate), "是");

    // Picking the main table fills both key rows: the main keys from its primary key, the foreign
    // keys from a field of the foreign table that agrees in name, type and size.
    f.Pick(kRelMainTable, "客户");
    EXPECT_EQ(f.Choices(kRelMainTable), (Texts{"客户", "订单", "库存", "客户汇总"}));
    EXPECT_EQ(f.Value(kRelMainKeys), "编号");
    EXPECT_EQ(f.Value(kRelForeignKeys), "编号") << "订单 holds a field 编号 of the key's type and size";
    f.Pick(kRelForeignTable, "客户");
    EXPECT_EQ(f.Value(kRelForeignKeys), "") << "a table is no relation of its own";
    f.Pick(kRelForeignTable, "库存");
    EXPECT_EQ(f.Value(kRelForeignKeys), "") << "库存 has no field 编号";
    f.Pick(kRelForeignTable, "订单");
    EXPECT_EQ(f.Value(kRelForeignKeys), "编号");
    f.Click(kRelName);
    f.grid.SendMessage(WM_KEYDOWN, VK_END, 0);
    f.Type("x");

    EXPECT_TRUE(f.grid.CommitEdit());
    int columns = 0;
    CStringArray cells;
    ASSERT_TRUE(f.doc.ReadRelationRows(&columns, cells));
    ASSERT_EQ(columns, RelationRow::Width);
    // The shown row comes back with its three flags written out as text, while the second relation
    // keeps its empty ones.
    EXPECT_EQ(design_model::Utf8(cells),
              (Texts{"客户订单x", "客户", "编号", "订单", "编号", "一对多", "是", "是", "汇总", "客户汇总", "编号",
                     "订单", "编号", "", "", ""}))
        << "only the row shown changes";
    EXPECT_FALSE(f.grid.CommitEdit()) << "nothing changed since";
}

TEST(ListItemRows, ReadingBackNeedsAChangeAndTheRowShown)
{
    ShopFixture f;
    f.grid.ShowQueryItem(f.Row(3, {"大客户", "金额>100", "金额 DESC", "订单", "", "", "", ""}), FALSE);
    EXPECT_EQ(f.Value(1), "大客户");
    EXPECT_EQ(f.Value(2), "订单") << "the frame row shows the list's fourth cell";
    EXPECT_EQ(f.Value(3), "金额>100");
    CStringArray cells;
    // A marker to tell the two refusals apart: an unchanged row leaves the array as it was, while
    // a number other than the shown 3 empties it.
    cells.Add(G("untouched"));
    EXPECT_FALSE(f.grid.GetQueryItem(3, cells));
    EXPECT_EQ(cells.GetSize(), 1) << "unchanged: the array is left alone";
    f.Click(8);
    f.Type("t");
    EXPECT_FALSE(f.grid.GetQueryItem(4, cells));
    EXPECT_EQ(cells.GetSize(), 0) << "another row: emptied";
    // The refused call for row 4 does not use up the edit: the shown row can still be read.
    ASSERT_TRUE(f.grid.GetQueryItem(3, cells));
    EXPECT_EQ(design_model::Utf8(cells), (Texts{"大客户", "金额>100", "金额 DESC", "订单", "", "", "", "t"}));
    f.Hover(2);
    f.Click(2);
    f.Hover(2);
    EXPECT_EQ(f.Choices(2), (Texts{"客户[表]", "订单[表]", "库存[表]", "客户汇总[表]"}));
}

TEST(ListItemRows, FirstKindTriggerFollowsRelationsAndFieldKinds)
{
    ShopFixture f;
    f.grid.ShowTrigger1Item(f.Row(1, {"记账", "添加", "订单", "客户汇总", "数值类型字段", "金额", "合计", "加添加值",
                                      "", "", "", ""}),
                            FALSE);
    EXPECT_EQ(f.Value(kT1AutoAdd), "否");
    EXPECT_EQ(f.Value(kT1Protect), "是");
    EXPECT_EQ(f.Value(kT1PassiveField), "合计") << "订单 is the foreign table of 客户汇总";

    // The passive table has to be the main table of a relation whose foreign table is the active
    // one. 库存 has no such relation, so the passive table and the values that depend on it are
    // emptied.
    f.Pick(kT1ActiveTable, "库存");
    EXPECT_EQ(f.Value(kT1PassiveTable), "") << "库存 is the foreign table of no relation";
    EXPECT_EQ(f.Value(kT1PassiveField), "");
    EXPECT_EQ(f.Value(kT1ActiveValue), "");

    f.Pick(kT1ActiveTable, "订单");
    // 订单 belongs to two relations; the first in the list, 客户订单, supplies the default.
    EXPECT_EQ(f.Value(kT1PassiveTable), "客户");
    f.Hover(kT1PassiveTable);
    f.Pick(kT1PassiveTable, "客户汇总");
    f.Pick(kT1FieldKind, "文本类型字段");
    f.Click(kT1ActiveValue);
    f.Hover(kT1ActiveValue);
    EXPECT_EQ(f.Choices(kT1ActiveValue), (Texts{"客户名"}));
    f.Pick(kT1ActiveValue, "客户名");
    f.Click(kT1PassiveField);
    f.Hover(kT1PassiveField);
    EXPECT_EQ(f.Choices(kT1PassiveField), (Texts{"名称"})) << "text fields of the same length, keys left out";
    f.Pick(kT1Type, "删除");
    // The trigger type decides which results are on offer, and the first of them becomes the
    // value.
    EXPECT_EQ(f.Choices(kT1Result), (Texts{"等于删除值", "NULL或空"}));
    EXPECT_EQ(f.Value(kT1Result), "等于删除值");
    f.Pick(kT1FieldKind, "数值类型字段");
    // Numeric fields, currency included. The key 单号 may serve as the active value, while on the
    // passive side the key 编号 is left out, which leaves 合计.
    EXPECT_EQ(f.Choices(kT1ActiveValue), (Texts{"单号", "编号", "金额"}));
    EXPECT_EQ(f.Choices(kT1PassiveField), (Texts{"合计"}));

    BeepCounter beeps;
    f.Click(kT1ActiveValue);
    f.Type("*2");
    EXPECT_EQ(beeps.beeps, 0) << "a numeric trigger value may be an expression";
    EXPECT_EQ(f.Value(kT1ActiveValue), "*2");
}

TEST(ListItemRows, SecondKindTriggerDefaultsAndCheckTimes)
{
    ShopFixture f;
    // After the number follow 17 cells, the same count that GetTrigger2Item gives back.
    f.grid.ShowTrigger2Item(f.Row(2, {"检查", "添加", "订单", "", "", "", "", "", "[无]", "", "", "", "", "", "",
                                      "", ""}),
                            FALSE);
    EXPECT_EQ(f.Value(kT2PassiveTable), "");
    EXPECT_EQ(f.Value(kT2ActiveCheck), "后检测");
    EXPECT_EQ(f.Value(kT2PassiveCheck), "后检测");
    // For 添加 the check time is fixed at 后检测; picking 更改 below unlocks the row and lets 前检测 stand.
    EXPECT_FALSE(f.grid.IsRowEnabled(kT2ActiveCheck));
    EXPECT_EQ(f.Value(kT2Priority), "1");
    EXPECT_EQ(f.Value(kT2ActiveMust), "是");
    EXPECT_FALSE(f.grid.IsRowEnabled(kT2PassiveCondition)) << "no passive table";

    f.Pick(kT2Type, "更改");
    EXPECT_TRUE(f.grid.IsRowEnabled(kT2ActiveCheck));
    f.Pick(kT2ActiveCheck, "前检测");
    EXPECT_EQ(f.Value(kT2ActiveCheck), "前检测");
    f.Pick(kT2PassiveTable, "客户");
    EXPECT_TRUE(f.grid.IsRowEnabled(kT2PassiveCondition));
    // Takes the table back after one was chosen: [无] is a choice on screen, and the stored cell
    // must be empty rather than hold that text.
    f.Pick(kT2PassiveTable, "[无]");
    CStringArray cells;
    ASSERT_TRUE(f.grid.GetTrigger2Item(2, cells));
    ASSERT_EQ(cells.GetSize(), 17);
    EXPECT_EQ(U(cells[SecondTriggerRow::PassiveTable]), "") << "no passive table is stored empty";
    EXPECT_EQ(U(cells[SecondTriggerRow::Type]), "更改");
}
