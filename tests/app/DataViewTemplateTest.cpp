// The view 订单及明细 of the bundled example, as the designer stored it, over
// its records: the template's plain forms show an order in every row and the
// template's last form, the list of lines, the lines of that row's order.
#include "db/ProjectDatabase.h"
#include "forms/CombinedForm.h"
#include "forms/DataViewDesign.h"
#include "forms/DataViewDetails.h"
#include "forms/DataViewSql.h"
#include "forms/FieldColumnBinding.h"
#include "forms/ProjectTableFields.h"
#include "grid/FormList.h"
#include "platform/gdi/DC.h"
#include "tests/app/ExampleProgramTest.h"
#include "units/Unit.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Loads the stored view's template, hands it to a combined form and binds that form's columns and
// the inner list's columns to the fields of their tables. One master record set feeds the order
// rows, and each of the two rows gets a record set of its own for its lines, though a single inner
// form displays them all. The order of calls matters: columns are bound before the selects are
// built from them, and a row is bound to the inner form before its lines are read.
class DataViewTemplateTest : public ExampleProgramTest {
protected:
    // Empty cells are left out, so the blank new line at the end adds nothing, and an index in the
    // result need not be a row number.
    static std::vector<std::string> Column(CRegularForm* form, int column)
    {
        std::vector<std::string> shown;
        for (int row = 0; row < form->GetRowCount(); ++row) {
            CString text;
            if (form->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                shown.push_back(U(text));
        }
        return shown;
    }
    // Puts the table's name before each field, as in 订单明细.数量.
    static CStringArray Qualified(const CString& table, const std::vector<TableFieldRecord>& fields)
    {
        CStringArray names;
        for (const TableFieldRecord& f : fields)
            names.Add(table + "." + f.name);
        return names;
    }
};

TEST_F(DataViewTemplateTest, EveryOrderRowOfTheStoredViewListsItsOwnLines)
{
    CZarnDoc* doc = view->GetDocument();
    auto* database = static_cast<CProjectDatabase*>(doc->GetDatabase());
    // The lines of order 1001 go in around the one of 1002, so the expected {1, 3} and {2} come
    // out only if lines are picked by order number, not by position.
    database->GetDaoDatabase().Execute(G("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)"), dbFailOnError);
    database->GetDaoDatabase().Execute(G("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)"), dbFailOnError);
    database->GetDaoDatabase().Execute(G("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)"), dbFailOnError);
    std::unique_ptr<CFormList> design(CDataViewDesign::LoadTemplate(*doc, CViewRequest::SOURCE_VIEW, G("订单及明细")));
    ASSERT_TRUE(design);
    // The master's form carries the flag of a view with a sub-view, the
    // template's last form.
    ASSERT_NE(design->FindFlaggedForm(), nullptr);
    CTableForm* last = design->GetFormAt(design->GetCount() - 1);
    EXPECT_NE(design->FindFlaggedForm(), last);
    EXPECT_EQ(CDataViewDesign::SubViewForm(*design), last);

    CDC* dc = view->GetDC();
    {
        CCombinedForm form(view, dc, 1.0f);
        // The release gives up the list, so design is empty from here on and must not be used
        // again.
        ASSERT_TRUE(form.TakeTemplate(design.release(), nullptr, 0));
        ASSERT_EQ(form.SetVisibleRows(2, 0), 1);
        form.PrepareForDisplay(view, 1.0f, dc);
        const int listColumn = form.GetColumnCount() - 1;
        CRegularForm* lines = form.GetInnerFormOfColumn(listColumn);
        ASSERT_NE(lines, nullptr);

        const CString master = G("订单"), detail = G("订单明细");
        ASSERT_EQ(form.BindColumnFields(form.GetTemplateFormCount() - 1, master), 3);
        CStringArray masterFields;
        // Columns with no field of the master give an empty name and are skipped. The same list
        // later has to cover the master's keys.
        for (int c = 0; c < form.GetColumnCount(); ++c)
            if (!form.GetColumnFieldName(c, master).IsEmpty())
                masterFields.Add(form.GetColumnFieldName(c, master));
        form.SetProjectDatabase(database);
        const CString orders = BuildTableSelect(masterFields, master, CString());
        int failed = 0;
        CDaoRecordset* rs = form.OpenRecordsetBySql(orders, nullptr, orders, 0, &failed, 1, nullptr, 0);
        ASSERT_NE(rs, nullptr);

        const std::vector<TableFieldRecord> fields = ProjectFieldsOf(*doc, doc->GetTables().Find(detail));
        ASSERT_EQ(BindColumnsToFields(*lines, detail, fields), int(fields.size()));
        lines->SetProjectDatabase(database);
        CDataViewDetails details;
        CString message;
        ASSERT_TRUE(details.Resolve(*doc, database->GetDaoDatabase(), master,
                                    BuildTableSelect(Qualified(detail, fields), detail, CString()), CString(), &message))
            << U(message);
        ASSERT_TRUE(details.CoversMasterKeys(masterFields, &message)) << U(message);
        // The row and the master's record advance together: SelectFor works from the record rs
        // stands on, so MoveNext comes only after the row's lines are opened. The inner form is
        // the same for both rows; what differs is the cell its record set is opened for.
        for (int row = 0; row < 2; ++row) {
            CContentBlock* cell = nullptr;
            ASSERT_EQ(form.GetRowSubViewForm(form.LocateRow(row), row, &cell), lines);
            const CString sql = details.SelectFor(*rs);
            ASSERT_NE(lines->OpenRecordsetBySql(sql, cell, sql, 0, &failed, 1, nullptr, 0), nullptr) << row;
            rs->MoveNext();
        }
        const std::vector<std::string> expected[] = {{"1", "3"}, {"2"}};
        for (int row = 0; row < 2; ++row) {
            // Without this the shared inner form would not be switched to the row about to be
            // read.
            form.BindInnerForm(row, listColumn, 1);
            EXPECT_EQ(Column(lines, 0), expected[row]) << row;
        }

        // A new line of the second order shows that order's key, read-only.
        constexpr int kOrderColumn = 1;
        // The loop above has moved rs past both rows, so the callback supplies the key itself:
        // 1002, the order of the row bound last.
        details.TakeKeysIn(*lines, [](std::vector<COleVariant>& values) {
            values = {COleVariant(LONG(1002))};
            return true;
        });
        lines->SetInnerForm(1);
        // The row count includes the new line, which is the last row.
        const int appendRow = lines->GetRowCount() - 1;
        lines->MoveToCell(appendRow, 0, 0);
        ASSERT_TRUE(lines->IsOnAppendRow());
        CString key;
        lines->GetCellTextAtRow(appendRow, kOrderColumn, &key);
        EXPECT_EQ(U(key), "1002");
        EXPECT_TRUE(lines->GetColumnUnit(kOrderColumn)->IsReadOnly());
    }
    // The block above ends first, so the form built on dc is destroyed before dc is released.
    view->ReleaseDC(dc);
}

} // namespace
