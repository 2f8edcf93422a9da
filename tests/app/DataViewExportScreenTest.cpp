// iOrvane offscreen on the example's views of orders with their lines: the
// spreadsheet file of a view lists each order followed by the title row and
// the records of its lines, numbered on without gaps; the sub-view's import
// source of the design reaches the sub-view with the order's key.
#include "dialogs/DlgExcelRange.h"
#include "project/FormListBlob.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/DataViewDesign.h"
#include "grid/FormList.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/ModalAnswers.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class DataViewExportScreen : public ExampleProgramTest {
protected:
    // 保存为Excel文件... into a file of the test's folder; its sheet as lines.
    QStringList SaveThroughMenu()
    {
        const QString file = m_dir.filePath("orders.xlsx");
        QFile::remove(file);
        ModalAnswers answers([&](QDialog* d) {
            if (d->inherits("QFileDialog"))
                Screen::AnswerFileBox(d, file);
            else
                Screen::Press(d, "确定"); // the final message
        });
        if (!Screen::Choose(frame, {"工具", "保存为Excel文件..."}))
            return {};
        (void)QTest::qWaitFor([&] { return QFile::exists(file) && answers.seen >= 2; }, 10000);
        Screen::Settle();
        return XlsxSheetLines(file);
    }
    // The view's stored design with the sub-view's import source and
    // condition in its first column.
    void SetSubViewImport(const char* source, const char* condition)
    {
        CZarnDoc* doc = view->GetDocument();
        const int index = doc->GetViews().Find(G("订单及明细"));
        ASSERT_GE(index, 0);
        std::unique_ptr<CFormList> design(CDataViewDesign::LoadTemplate(*doc, CViewRequest::SOURCE_VIEW,
                                                                         G("订单及明细")));
        ASSERT_TRUE(design);
        auto* lines = dynamic_cast<CRegularForm*>(design->GetFormAt(design->GetCount() - 1));
        ASSERT_NE(lines, nullptr);
        CUnitField* binding = lines->GetColumnBinding(0);
        ASSERT_NE(binding, nullptr);
        binding->Definition().textD = G(source);
        binding->Definition().textF = G(condition);
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            ar.m_pDocument = doc;
            design->Serialize(ar, 0, 0, 0);
        }
        const DWORD size = DWORD(memory.GetLength());
        BYTE* bytes = memory.Detach();
        std::free(doc->GetViews().m_blobs[index]);
        doc->GetViews().m_blobs[index] = bytes;
        doc->GetViews().m_sizes[index] = size;
    }

    // 常购, the rows the sub-view's import reads: lines 11 to 13 of quantities 4, 1 and 2.
    void MakeRegularPurchases()
    {
        {
            CDaoTableDef table(&static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase())->GetDaoDatabase());
            table.Create(G("常购"));
            for (const char* name : {"明细号", "商品号", "数量"})
                table.CreateField(G(name), dbLong, 4, 0);
            table.CreateField(G("单价"), dbCurrency, 8, 0);
            table.Append();
        }
        Execute("INSERT INTO [常购] VALUES (11, 1, 4, 12.5)");
        Execute("INSERT INTO [常购] VALUES (12, 2, 1, 6)");
        Execute("INSERT INTO [常购] VALUES (13, 3, 2, 8.8)");
    }
    bool Enabled(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, FALSE);
        return ui.m_bEnabled;
    }
    // The middle of the lines' cell shown in the current order's row, in the view.
    QPoint LineCellPoint(CDataViewForm* orders, int row, int column)
    {
        CRect cell;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                               [&](CRegularForm* lines) { cell = lines->GetCellRect(row, column); });
        view->LogicalToClient(&cell);
        return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    }

    // Two lines of order 1001 and one of 1002, under the view of orders with
    // their detail forms; the view, or null when it has no detail forms.
    CDataViewForm* OpenOrdersWithLines()
    {
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
        Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
        OpenInNavigator("订单及其明细行");
        CDataViewForm* orders = view->GetDataView();
        return orders && orders->HasDetailForms() ? orders : nullptr;
    }

    RecordingDesktopOpener opener;
};

TEST_F(DataViewExportScreen, SavingTheViewWritesEachOrderFollowedByItsLines)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
    OpenInNavigator("订单及明细");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(orders->GetSubViewForm(), nullptr);
    // Each part numbers its own records under its titles; dates are days.
    const QStringList expected = {
        "序号|订单号|客户|日期",
        "1|1001|东方书店|46027",
        "序号|明细号|订单号|商品号|数量|单价",
        "1|1|1001|1|2|12.5",
        "2|3|1001|3|1|8.8",
        "2|1002|南湖文具|46031",
        "序号|明细号|订单号|商品号|数量|单价",
        "1|2|1002|2|5|6",
    };
    EXPECT_EQ(SaveThroughMenu(), expected);
    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(m_dir.filePath("orders.xlsx"));
    EXPECT_EQ(cells.at("D2"), (XlsxTypedCell{"number", "46027", "yyyy-mm-dd"})) << "the order's date is a date";
    EXPECT_EQ(cells.at("F4"), (XlsxTypedCell{"number", "12.5", "General"})) << "the line's price is a number";
    EXPECT_EQ(orders->GetCurrentRecord(), 0) << "back on the first order";
    EXPECT_TRUE(opener.Opened().isEmpty()) << "a file is not opened";
}

// A view whose orders show their lines in detail forms: each order is
// followed by the detail form's title row and its lines; the design's title
// texts over the order's cells are no records and stay out.
TEST_F(DataViewExportScreen, SavingAViewWithDetailFormsWritesEachOrderFollowedByItsLines)
{
    CDataViewForm* orders = OpenOrdersWithLines();
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(orders->HasDetailForms());
    const QStringList expected = {
        "序号|订单号|客户|日期",
        "1|1001|东方书店|46027",
        "序号|明细号|商品号|数量|单价",
        "1|1|1|2|12.5",
        "2|3|3|1|8.8",
        "2|1002|南湖文具|46031",
        "序号|明细号|商品号|数量|单价",
        "1|2|2|5|6",
    };
    EXPECT_EQ(SaveThroughMenu(), expected);
    EXPECT_EQ(orders->GetCurrentRecord(), 0) << "back on the first order";
}

// The design's 数据导入 source, a SELECT, and its 导入条件 reach the sub-view:
// 导入数据 on an order without lines copies the source's rows that meet the
// condition in as lines of that order.
TEST_F(DataViewExportScreen, TheSubViewImportsTheDesignsSourceUnderTheCurrentOrder)
{
    MakeRegularPurchases();
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    SetSubViewImport("<SQL>SELECT [明细号],[商品号],[数量],[单价] FROM [常购]</SQL>", "[数量]>1");
    OpenInNavigator("订单及明细");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(orders->GetSubViewForm(), nullptr);
    ClickSubViewCell(orders, 0, 0);
    ASSERT_TRUE(orders->IsInnerFormActive());
    // 导入数据 acts on the part the cursor stands in: the sub-view.
    ASSERT_FALSE(orders->GetSubViewForm()->CanImport()) << "order 1001 has its line";
    ClickCell(orders, 0, FieldColumn(orders, "客户"));
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    ClickSubViewCell(orders, 0, 0);
    ASSERT_TRUE(orders->IsInnerFormActive());
    ASSERT_TRUE(orders->GetSubViewForm()->CanImport()) << "order 1002 has none";
    Command(33130); // 导入数据
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [订单号] = 1002"), 2) << "the rows with 数量>1";
    EXPECT_EQ(Stored("SELECT SUM([明细号]) FROM [订单明细] WHERE [订单号] = 1002"), 11 + 13);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [订单号] IS NULL"), 0) << "no line without its order";
}

// 导入数据 is offered in the menu of an order's empty lines only, never on
// the orders' cells nor in lines that are there; chosen in the empty lines
// it copies the source's rows in as lines of that order.
TEST_F(DataViewExportScreen, ImportingIsOfferedInTheEmptyLinesOnly)
{
    constexpr UINT kCmdImportData = 33130;
    MakeRegularPurchases();
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    SetSubViewImport("<SQL>SELECT [明细号],[商品号],[数量],[单价] FROM [常购]</SQL>", "");
    OpenInNavigator("订单及明细");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(orders->GetSubViewForm(), nullptr);
    ClickCell(orders, 0, FieldColumn(orders, "客户"));
    EXPECT_FALSE(Enabled(kCmdImportData)) << "the orders take none";
    EXPECT_FALSE(orders->ImportFromSource());
    ClickSubViewCell(orders, 0, 0);
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_FALSE(Enabled(kCmdImportData)) << "order 1001 has its line";

    ClickCell(orders, 0, FieldColumn(orders, "客户"));
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    ClickSubViewCell(orders, 0, 0);
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_TRUE(Enabled(kCmdImportData)) << "order 1002 has none";
    EXPECT_EQ(Screen::ChooseInContextMenu(view, LineCellPoint(orders, 0, 0), {"导入数据"}).toStdString(), "");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [订单号] = 1002"), 3);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [订单号] = 1001"), 1);
    EXPECT_FALSE(Enabled(kCmdImportData)) << "the lines are there now";
}

// A table named as the source gives the sub-view the SELECT of the fields
// it shares with it; the keys that relate the source to the lines select
// the master's rows only; a name the project has no table of is dropped.
TEST_F(DataViewExportScreen, AProjectTableAsTheSourceIsMappedByItsFieldsAndKeys)
{
    const struct {
        const char* source;
        const char* condition;
        const char* kept;
        const char* select;
        const char* filter;
    } cases[] = {
        {"商品", "", "商品", "SELECT [商品号],[单价] FROM [商品]", ""},
        {"订单", "[数量]>1", "订单", "", " WHERE [订单号]=1002 AND [数量]>1"},
        {"无此表", "", "", "", ""},
    };
    for (const auto& c : cases) {
        view->CloseBrowseForm();
        SetSubViewImport(c.source, c.condition);
        OpenInNavigator("订单及明细");
        CDataViewForm* orders = view->GetDataView();
        ASSERT_NE(orders, nullptr) << c.source;
        ASSERT_NE(orders->GetSubViewForm(), nullptr) << c.source;
        EXPECT_EQ(U(orders->GetSubViewImportSource()), c.kept) << c.source;
        EXPECT_EQ(U(orders->GetSubViewForm()->GetImportSql()), c.select) << c.source;
        EXPECT_EQ(U(orders->BuildImportFilter({COleVariant(1002L)})), c.filter) << c.source;
    }
}

} // namespace

// 输出到Excel... with the cursor in an order's lines offers to write only
// that part, named by what the part is; ticked, the workbook holds the
// lines of that order alone. Outside the lines the box stays greyed.
TEST_F(DataViewExportScreen, OutputToExcelFromAnOrdersLinesWritesOnlyThoseLines)
{
    CDataViewForm* orders = OpenOrdersWithLines();
    ASSERT_NE(orders, nullptr);
    const int detailColumn = orders->GetColumnCount() - orders->GetDetailCount();

    struct Seen {
        QString text;
        bool enabled = false;
    };
    auto output = [&](bool tick) {
        Seen seen;
        ModalAnswers answers([&](QDialog* d) {
            if (d->windowTitle() != Screen::Text("输出数据到Microsoft Excel")) {
                Screen::Press(d, "确定"); // the final message
                return;
            }
            auto* part = AppTest::DialogControl<QAbstractButton>(d, CDlgExcelRange::IDC_CURRENT_PART);
            ASSERT_NE(part, nullptr);
            seen = {part->text(), part->isEnabled()};
            if (tick && part->isEnabled())
                part->click();
            Screen::Press(d, "确定");
        });
        EXPECT_TRUE(Screen::Choose(frame, {"工具", "输出到Excel..."}));
        (void)QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && opener.Opened().size() > 0; }, 10000);
        Screen::Settle();
        return seen;
    };

    Seen seen = output(false);
    EXPECT_EQ(seen.text, Screen::Text("只针对当前从属结构"));
    EXPECT_FALSE(seen.enabled) << "the cursor is on the order itself";

    CRect cell;
    orders->UseInnerFormAt(0, detailColumn, 1,
                           [&](CRegularForm* lines) { cell = lines->GetCellRect(0, FieldColumn(lines, "数量")); });
    ClickAt(cell);
    ASSERT_TRUE(orders->IsInnerFormActive());
    seen = output(true);
    EXPECT_EQ(seen.text, Screen::Text("只针对当前从属结构"));
    EXPECT_TRUE(seen.enabled);
    const QStringList opened = opener.Opened(2);
    ASSERT_EQ(opened.size(), 2);
    const QStringList lines = XlsxSheetLines(opened[1]);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.join('\n').contains("12.5")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join('\n').contains("8.8"));
    EXPECT_FALSE(lines.join('\n').contains("1002")) << "nothing of the other order";
    EXPECT_FALSE(lines.join('\n').contains("南湖文具"));
}
