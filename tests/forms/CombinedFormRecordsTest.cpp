// A combined form over records of a real SQLite database: the template's
// bound units become the record fields, each record fills one row of the
// template's copies, and whole rows fit the record area.
#include "calc/MsgBatch.h"
#include "forms/AutoListForm.h"
#include "forms/FieldColumnBinding.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/NumberUnit.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <string>
#include <vector>

namespace {

// A plain form of a title row over a row of units bound to the fields,
// and, with `lines`, a list of those fields of 明细 below it.
Bytes OrdersTemplate(const std::vector<const char*>& fields, const std::vector<const char*>& lines = {})
{
    InstallFormClasses();
    TestDocument t;
    CTableForm* form = t.AddForm(2, int(fields.size()), 80, 30);
    int k = 0;
    form->ForEachNode([&](int, CGridNode& n) {
        if (!n.holdsUnit || !n.unit)
            return;
        const CString name = G(fields[size_t(k % int(fields.size()))]);
        if (k < int(fields.size())) {
            n.unit->SetText(&name);
        } else {
            auto* binding = new CUnitField(1, 1);
            binding->Definition().fieldName = name;
            binding->Definition().fieldKind = name == G("客户") ? kFieldText : kFieldLong;
            binding->Definition().length = 20;
            n.unit->SetBinding(binding);
        }
        ++k;
    });
    if (!lines.empty()) {
        auto* list = new CAutoListForm(&t.wnd, t.dc, 1.0f);
        int rows = 3, columns = int(lines.size());
        const POINT at = t.list.InsertForm(t.dc, list, FORM_INSERT_AFTER, rows * 24, nullptr, -1, nullptr, 0);
        list->SetOrigin(at.x, at.y);
        EXPECT_EQ(list->BuildLattice(&rows, &columns, 70, 24), 1);
        std::vector<TableFieldRecord> named;
        for (const char* line : lines) {
            named.emplace_back();
            named.back().name = G(line);
        }
        list->BindFieldColumns(G("明细"), named);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t.list.Serialize(ar, 0, 0, 1);
        ar.Close();
    }
    return TakeBytes(file);
}

class CombinedFormRecordsTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "订单", {{"订单号", dbLong}, {"客户", dbText}});
            Exec(db, "INSERT INTO 订单 VALUES (1001, '东方书店')");
            Exec(db, "INSERT INTO 订单 VALUES (1002, '南湖文具')");
            Exec(db, "INSERT INTO 订单 VALUES (1003, '西山书社')");
            MakeTable(db, "明细", {{"明细号", dbLong}, {"订单号", dbLong}, {"数量", dbLong}});
            Exec(db, "INSERT INTO 明细 VALUES (1, 1001, 2)");
            Exec(db, "INSERT INTO 明细 VALUES (2, 1002, 5)");
            Exec(db, "INSERT INTO 明细 VALUES (3, 1001, 1)");
            MakeTable(db, "旧订单", {{"订单号", dbText}, {"客户", dbText}});
            Exec(db, "INSERT INTO 旧订单 VALUES ('1001', '东方书店')");
        });
    }
    std::vector<std::string> Column(CRegularForm* form, int column)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < form->GetRowCount(); ++row) {
            CString text;
            if (form->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                shown.push_back(text.ToUtf8());
        }
        return shown;
    }
    int ColumnOf(CCombinedForm* form, const char* field)
    {
        for (int c = 0; c < form->GetColumnCount(); ++c)
            if (form->GetColumnFieldName(c, G("订单")) == G("订单.") + G(field))
                return c;
        return -1;
    }
    CDaoRecordset* OpenOrders(CCombinedForm* form)
    {
        form->SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
        int failed = 0;
        const CString sql = G("SELECT [订单号],[客户] FROM [订单] ORDER BY [订单号]");
        return form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0);
    }
    // The number of orders of that number and customer in the table.
    long StoredOrders(long order, const char* customer)
    {
        CDaoRecordset rs(&static_cast<CProjectDatabase*>(doc.GetDatabase())->GetDaoDatabase());
        CString sql;
        sql.Format("%s%ld%s%s'", G("SELECT COUNT(*) FROM [订单] WHERE [订单号]=").GetString(), order,
                   G(" AND [客户]='").GetString(), G(customer).GetString());
        rs.Open(dbOpenSnapshot, sql);
        COleVariant value = rs.GetFieldValue(0);
        rs.Close();
        value.ChangeType(VT_I4);
        return value.lVal;
    }
    // Text typed into the current row's cell of the field's column.
    void Type(CCombinedForm* form, const char* field, const char* text)
    {
        const int column = ColumnOf(form, field);
        ASSERT_TRUE(form->SetCurrentRowCellText(nullptr, column, G(text)));
        form->GetCellBlock(form->GetCurrentRow(), column)->SetModified(1);
    }
    TestDocument d;
};

TEST_F(CombinedFormRecordsTest, EachRecordFillsTheBoundCellsOfItsRow)
{
    auto* form = AddCombinedForm(d, OrdersTemplate({"订单号", "客户"}), 2);
    ASSERT_EQ(form->BindColumnFields(1, G("订单")), 2);
    const int number = ColumnOf(form, "订单号"), customer = ColumnOf(form, "客户");
    ASSERT_GE(number, 0);
    ASSERT_GE(customer, 0);
    form->SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    int failed = 0;
    const CString sql = G("SELECT [订单号],[客户] FROM [订单] ORDER BY [订单号]");
    ASSERT_NE(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr);
    EXPECT_EQ(failed, 0);
    // Two whole rows are visible: two records are loaded, not one.
    EXPECT_EQ(Column(form, number), (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(Column(form, customer), (std::vector<std::string>{"东方书店", "南湖文具"}));
    for (int c = 0; c < form->GetColumnCount(); ++c)
        if (c != number && c != customer) {
            EXPECT_EQ(form->GetColumnFieldName(c, G("订单")), CString()) << c;
        }
}

TEST_F(CombinedFormRecordsTest, ColumnsOfTheFormsLeftOutShowNoField)
{
    auto* form = AddCombinedForm(d, OrdersTemplate({"订单号", "客户"}), 2);
    EXPECT_EQ(form->BindColumnFields(0, G("订单")), 0);
    for (int c = 0; c < form->GetColumnCount(); ++c)
        EXPECT_EQ(form->GetColumnRecordsetField(c), -1) << c;
}

// The regular form's record code works over the template's columns: it
// counts them, lays its records out over them and finds their units.
TEST_F(CombinedFormRecordsTest, RegularRecordCodeSeesTheTemplatesColumns)
{
    auto* form = AddCombinedForm(d, OrdersTemplate({"订单号", "客户"}), 2);
    ASSERT_EQ(form->BindColumnFields(1, G("订单")), 2);
    CRegularForm& regular = *form;
    ASSERT_GT(form->GetColumnCount(), 2);
    EXPECT_EQ(regular.GetColumnCount(), form->GetColumnCount());
    EXPECT_EQ(int(regular.MakeRowLayout().cellFormats.size()), form->GetColumnCount());
    const int customer = ColumnOf(form, "客户");
    CUnit* unit = regular.GetColumnUnit(customer);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetBinding(), nullptr);
    EXPECT_EQ(unit->GetBinding()->Definition().fieldName, G("客户"));
    // A field's column edits through a unit of its field's kind, on the
    // template unit's place, look and binding; made again, it stays so.
    constexpr COLORREF kDesignBack = RGB(200, 220, 240);
    unit->SetBackColorRaw(kDesignBack);
    RECT designed;
    unit->GetRect(&designed);
    const int number = ColumnOf(form, "订单号");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        regular.CreateColumnUnits(nullptr);
        CUnit* text = regular.GetColumnUnit(customer);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text, unit);
        EXPECT_EQ(text->GetBinding(), unit->GetBinding());
        EXPECT_EQ(text->GetMaxLength(), 20) << "the field's length";
        EXPECT_EQ(text->GetBackColor(), kDesignBack);
        ASSERT_NE(form->GetTemplatePainter(customer), regular.GetColumnPainter(customer));
        EXPECT_EQ(regular.GetColumnPainter(customer)->GetBackColor(), form->GetTemplatePainter(customer)->GetBackColor());
        RECT placed;
        text->GetRect(&placed);
        EXPECT_EQ(CRect(placed), designed);
        auto* digits = dynamic_cast<CNumberUnit*>(regular.GetColumnUnit(number));
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(digits->GetNumberType(), kFieldLong);
        EXPECT_EQ(ColumnOf(form, "客户"), customer) << "found by its binding";
    }
    ASSERT_NE(OpenOrders(form), nullptr);
    EXPECT_EQ(regular.CheckFieldTypes(), 1);
}

// The template's units take any value; the number a unit is designed for
// still refuses an order number stored as text, names the field and locks
// every column.
TEST_F(CombinedFormRecordsTest, AFieldStoredAsAnotherKindFailsTheTypeCheck)
{
    auto* form = AddCombinedForm(d, OrdersTemplate({"订单号", "客户"}), 2);
    ASSERT_EQ(form->BindColumnFields(1, G("旧订单")), 2);
    CRegularForm& regular = *form;
    ASSERT_TRUE(regular.GetColumnUnit(ColumnOf(form, "订单号"))->IsFieldTypeSupported(dbText));
    form->SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    CMsgBatch batch;
    int failed = 0;
    const CString sql = G("SELECT [订单号],[客户] FROM [旧订单]");
    EXPECT_EQ(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr);
    EXPECT_EQ(regular.CheckFieldTypes(), 0);
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(U(CMsgBatch::GetTexts()[0]), "发现类型不匹配。");
    ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 1);
    EXPECT_NE(U(CMsgBatch::GetDetails()[0]).find("旧订单.订单号"), std::string::npos) << U(CMsgBatch::GetDetails()[0]);
    for (const char* field : {"订单号", "客户"})
        EXPECT_TRUE(regular.GetColumnUnit(ColumnOf(form, field))->IsReadOnly()) << field;
    CMsgBatch::Clear();
}

// A record move of the regular form and a cell move of the combined form
// stand on one current cell: each sees where the other went.
TEST_F(CombinedFormRecordsTest, RecordMovesAndCellMovesShareOneCurrentCell)
{
    auto* form = AddCombinedForm(d, OrdersTemplate({"订单号", "客户"}), 2);
    ASSERT_EQ(form->BindColumnFields(1, G("订单")), 2);
    ASSERT_NE(OpenOrders(form), nullptr);
    const int number = ColumnOf(form, "订单号"), customer = ColumnOf(form, "客户");
    CRegularForm& regular = *form;

    regular.MoveToCell(1, customer, 0);
    EXPECT_EQ(regular.GetCellRect(1, customer), form->GetCellRectOf(1, customer));
    EXPECT_FALSE(regular.GetCellRect(1, customer).IsRectEmpty());
    EXPECT_EQ(form->GetCurrentRow(), 1);
    EXPECT_EQ(form->GetCurrentColumn(), customer);
    ASSERT_EQ(form->GetActiveUnit(), regular.GetColumnUnit(customer));
    ASSERT_NE(form->GetActiveUnit()->GetContent(), nullptr);
    EXPECT_EQ(form->GetActiveUnit()->GetContent()->GetText(), G("南湖文具"));

    ASSERT_EQ(form->ActivateRecordCell(0, number, 0, 0, 0), 1);
    EXPECT_EQ(regular.GetCurrentPosition().row, 0);
    EXPECT_EQ(regular.GetCurrentColumnIndex(), number);
    ASSERT_NE(regular.GetCurrentContentBlock(), nullptr);
    EXPECT_EQ(regular.GetCurrentContentBlock()->GetText(), G("1001"));

    // The regular form's last-record move ends on the combined form's cell.
    regular.MoveLastRecord(1, 1);
    EXPECT_EQ(form->GetActiveUnit(), regular.GetColumnUnit(number));
    EXPECT_EQ(form->GetActiveUnit()->GetContent(), regular.GetCurrentContentBlock());
}

// The regular form's record commands write what is typed into a record
// row's template cells: a change of a record and a new record.
TEST_F(CombinedFormRecordsTest, TypedCellsOfARecordRowAreWrittenToTheTable)
{
    auto* form = AddCombinedForm(d, OrdersTemplate({"订单号", "客户"}), 2);
    ASSERT_EQ(form->BindColumnFields(1, G("订单")), 2);
    ASSERT_NE(OpenOrders(form), nullptr);
    form->MoveToCell(1, ColumnOf(form, "客户"), 0);
    Type(form, "客户", "北岭文具");
    EXPECT_EQ(form->SaveRecord(), 1);
    EXPECT_EQ(StoredOrders(1002, "北岭文具"), 1);
    EXPECT_EQ(StoredOrders(1001, "东方书店"), 1);

    ASSERT_EQ(form->GoToAppendRow(), 1);
    Type(form, "订单号", "1004");
    Type(form, "客户", "新华书店");
    EXPECT_EQ(form->SaveRecord(), 1);
    EXPECT_EQ(StoredOrders(1004, "新华书店"), 1);
}

// The list below the order is the template's last form: in every row it
// reads the lines of that row's order into the row's own cell, which keeps
// them while other rows read theirs.
TEST_F(CombinedFormRecordsTest, EveryRowsListKeepsTheLinesOfItsOwnRecord)
{
    auto* form = AddCombinedForm(d, OrdersTemplate({"订单号", "客户"}, {"明细号", "订单号", "数量"}), 2);
    const int listColumn = form->GetColumnCount() - 1;
    CRegularForm* lines = form->GetInnerFormOfColumn(listColumn);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(form->BindColumnFields(form->GetTemplateFormCount() - 1, G("订单")), 2);
    ASSERT_NE(OpenOrders(form), nullptr);
    TableFieldRecord number, order, quantity;
    number.name = G("明细号");
    order.name = G("订单号");
    quantity.name = G("数量");
    for (TableFieldRecord* f : {&number, &order, &quantity})
        f->fieldKind = kFieldLong;
    ASSERT_EQ(BindColumnsToFields(*lines, G("明细"), {number, order, quantity}), 3);
    // An inner form: its rows and records are the master rows' cells'.
    EXPECT_EQ(lines->HasMasterRecord(), 1);
    lines->SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    const char* orders[] = {"1001", "1002"};
    for (int row = 0; row < 2; ++row) {
        CContentBlock* cell = nullptr;
        ASSERT_EQ(form->GetRowSubViewForm(form->LocateRow(row), row, &cell), lines);
        ASSERT_NE(cell, nullptr);
        int failed = 0;
        const CString sql = G("SELECT [明细号],[订单号],[数量] FROM [明细] WHERE [订单号]=") + orders[row]
            + G(" ORDER BY [明细号]");
        ASSERT_NE(lines->OpenRecordsetBySql(sql, cell, sql, 0, &failed, 1, nullptr, 0), nullptr) << row;
    }
    const std::vector<std::string> expected[] = {{"1", "3"}, {"2"}};
    for (int row = 0; row < 2; ++row) {
        form->BindInnerForm(row, listColumn, 1);
        EXPECT_EQ(Column(lines, 0), expected[row]) << row;
        EXPECT_EQ(Column(lines, 2), row == 0 ? (std::vector<std::string>{"2", "1"}) : std::vector<std::string>{"5"});
    }
}

} // namespace
