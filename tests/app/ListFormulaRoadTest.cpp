// A column formula on the lines of a view, through what the screen shows: in
// dOrvane the example's 订单及明细 opened from the design tree, two columns
// inserted right of 单价 on its list of lines, 累积 dragged over 数量 and
// 单价 into the first (the line's amount) and 均值 over 数量, 单价 and the
// amount into the second, 保存; then iOrvane on the project, the view opened
// from the navigator: every line the list shows has both computed from its
// own stored values, for each order in turn.
#include "examples/ExampleProject.h"
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/AutoListForm.h"
#include "forms/DataViewForm.h"
#include "grid/FormList.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "units/UnitField.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The list's columns: the fields of 订单明细, then the two inserted ones.
enum LineColumn { kLineNumber, kOrder, kGoods, kQuantity, kPrice, kAmount, kAverage, kLineColumns };

// Lines of both orders, as another program stored them: 明细号, 订单号, 商品号, 数量, 单价.
const char* const kLines[] = {
    "INSERT INTO [订单明细] VALUES (1, 1001, 1, 3, 12.5)",
    "INSERT INTO [订单明细] VALUES (2, 1001, 3, 2, 8.8)",
    "INSERT INTO [订单明细] VALUES (3, 1001, 2, 10, 6)",
    "INSERT INTO [订单明细] VALUES (4, 1002, 2, 7, 5.95)",
};

} // namespace

class ListFormulaRoad : public AppTest::ProgramTest {
protected:
    struct Computed {
        double amount = 0;
        double average = 0;
    };

    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        CStringArray messages;
        const CString folder = CString::FromQString(m_dir.path());
        ASSERT_TRUE(MakeExampleProject(folder, messages)) << (messages.GetSize() ? messages[0].ToUtf8() : "");
        project = folder + "/" + ExampleProjectName();
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        for (const char* line : kLines)
            db.Execute(CString::FromUtf8(line));
        db.Close();
    }

    // dOrvane writes both formulas on the view's list of lines and saves.
    void DesignFormulas()
    {
        CMainFrame* frame = StartOn(CProgramVariant::Designer(), project);
        ASSERT_NE(frame, nullptr);
        Screen::Settle();
        design = Screen::OpenDesignItem(frame, "订单及明细");
        ASSERT_NE(design, nullptr);
        CZarnDoc* doc = design->GetDocument();
        list = dynamic_cast<CAutoListForm*>(doc->GetFormList().GetFormAt(doc->GetFormList().GetCount() - 1));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetColumnCount(), int(kAverage) - 1);
        ClickListCell(kPrice);
        {
            ModalAnswers answers([](QDialog* d) {
                Screen::Press(d, "当前列右侧");
                Screen::TypeInto(d, "插入列数", "2");
                Screen::Press(d, "确定");
            });
            ASSERT_EQ(Screen::ChooseInContextMenu(design, ListCellPoint(kPrice), {"插入", "插入列..."}), QString());
            ASSERT_EQ(answers.seen, 1);
        }
        ASSERT_EQ(list->GetColumnCount(), int(kLineColumns));
        // Each drag starts on the column that takes the formula.
        Screen::Drag(design, ListCellPoint(kAmount), ListCellPoint(kQuantity));
        ASSERT_TRUE(Screen::Choose(frame, {"高级", "累积"}));
        Screen::Settle();
        Screen::Drag(design, ListCellPoint(kAverage), ListCellPoint(kQuantity));
        ASSERT_TRUE(Screen::Choose(frame, {"高级", "均值"}));
        Screen::Settle();
        EXPECT_EQ(U(list->GetColumnBinding(kAmount)->Definition().formula), "[3]*[4]");
        EXPECT_EQ(U(list->GetColumnBinding(kAverage)->Definition().formula), "([3]+[4]+[5])/3");
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        ASSERT_FALSE(doc->IsModified());
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
    QPoint ListCellPoint(int column)
    {
        CRect cell = list->GetCellRect(0, column);
        design->LogicalToClient(&cell);
        return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    }
    void ClickListCell(int column)
    {
        Screen::Click(design, ListCellPoint(column));
        Screen::Settle();
    }

    // iOrvane on the project, the view opened from the navigator.
    CDataViewForm* OpenOrdersInRuntime()
    {
        runtime = StartOn(CProgramVariant::Runtime(), project);
        EXPECT_NE(runtime, nullptr);
        if (!runtime)
            return nullptr;
        Screen::Settle();
        auto* nav = qobject_cast<QTreeWidget*>(runtime->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, "订单及明细") : nullptr;
        EXPECT_NE(item, nullptr) << "the navigator lists no 订单及明细";
        if (!item)
            return nullptr;
        Screen::DoubleClick(nav, item);
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        shown = dynamic_cast<CZarnView*>(runtime->GetBrowseView());
        CDataViewForm* orders = shown ? shown->GetDataView() : nullptr;
        EXPECT_NE(orders, nullptr);
        return orders && orders->GetSubViewForm() ? orders : nullptr;
    }

    // What the lines of the current order show in the two computed columns, by 明细号.
    std::map<long, std::vector<std::string>> ShownLines(CDataViewForm* orders)
    {
        std::map<long, std::vector<std::string>> lines;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1, [&](CRegularForm* form) {
            for (int row = 0; row < form->GetRowCount(); ++row) {
                CString number, amount, average;
                form->GetCellTextAtRow(row, kLineNumber, &number);
                if (number.IsEmpty())
                    continue;
                form->GetCellTextAtRow(row, kAmount, &amount);
                form->GetCellTextAtRow(row, kAverage, &average);
                lines[std::stol(U(number))] = {U(amount), U(average)};
            }
        });
        return lines;
    }

    // Both values worked out from each stored line of the order.
    std::map<long, Computed> StoredLines(long order)
    {
        std::map<long, Computed> lines;
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, CString::FromUtf8("SELECT [明细号],[数量],[单价] FROM [订单明细] WHERE [订单号]=" +
                                                  std::to_string(order)));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            COleVariant number = rs.GetFieldValue(0), quantity = rs.GetFieldValue(1), price = rs.GetFieldValue(2);
            number.ChangeType(VT_I4);
            quantity.ChangeType(VT_R8);
            price.ChangeType(VT_R8);
            const double amount = quantity.dblVal * price.dblVal;
            lines[number.lVal] = {amount, (quantity.dblVal + price.dblVal + amount) / 3};
        }
        rs.Close();
        db.Close();
        return lines;
    }

    // A number as the inserted columns show it: their format is 02位小数.
    static std::string TwoDecimals(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }
    void ExpectComputedLines(CDataViewForm* orders, long order)
    {
        SCOPED_TRACE(order);
        const std::map<long, Computed> stored = StoredLines(order);
        const std::map<long, std::vector<std::string>> lines = ShownLines(orders);
        ASSERT_EQ(lines.size(), stored.size());
        for (const auto& [number, values] : stored) {
            SCOPED_TRACE(number);
            ASSERT_EQ(lines.count(number), 1u);
            const std::vector<std::string>& cells = lines.at(number);
            EXPECT_EQ(cells, (std::vector<std::string>{TwoDecimals(values.amount), TwoDecimals(values.average)}));
        }
    }

    QTemporaryDir m_dir;
    CString project;
    CZarnView* design = nullptr;
    CAutoListForm* list = nullptr;
    CMainFrame* runtime = nullptr;
    CZarnView* shown = nullptr;
    MessageRecorder recorder;
};

TEST_F(ListFormulaRoad, TheLinesOfEveryOrderShowTheirComputedColumns)
{
    ASSERT_NO_FATAL_FAILURE(DesignFormulas());
    CDataViewForm* orders = OpenOrdersInRuntime();
    ASSERT_NE(orders, nullptr);
    ExpectComputedLines(orders, 1001);
    ASSERT_TRUE(Screen::Choose(runtime, {"浏览", "下一个记录"}));
    Screen::Settle();
    ExpectComputedLines(orders, 1002);
    ASSERT_TRUE(Screen::Choose(runtime, {"浏览", "上一个记录"}));
    Screen::Settle();
    ExpectComputedLines(orders, 1001);
}
