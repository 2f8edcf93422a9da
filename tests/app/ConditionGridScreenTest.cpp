// The condition grid as a person uses it in iOrvane on the bundled example:
// 查询... on 订单 from the navigator, the value picked from the field's list
// or the calendar, the comparison from its drop list, and the answer read
// from the form that opens on the SQLite file.
#include "analysis/DlgGeneralQuery.h"
#include "analysis/DlgQuery.h"
#include "analysis/GeneralQueryForm.h"
#include "trend/DlgTrendDef.h"
#include "units/SpinButton.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTabBar>

namespace {

class ConditionGridScreen : public ExampleProgramTest {
protected:
    static CGeneralQueryForm* GridOf(QDialog* dialog)
    {
        CWnd* owner = CWnd::FromWidget(dialog);
        return owner ? dynamic_cast<CGeneralQueryForm*>(owner->GetDlgItem(CGeneralQueryForm::kControlId)) : nullptr;
    }
    static QPoint Middle(const CRect& r) { return QPoint(r.CenterPoint().x, r.CenterPoint().y); }
    // A click in the middle of a cell of the grid.
    static void ClickCell(CGeneralQueryForm* grid, int row, int column)
    {
        Screen::Click(grid, Middle(grid->CellRect(row, column)));
    }
    // The drop button is pressed and the list's item whose choice is `label` clicked.
    static bool PickFromList(CGeneralQueryForm* grid, const char* label)
    {
        if (!grid->GetListButton().IsWindowVisible()) {
            ADD_FAILURE() << "no list button at row " << grid->GetCurrentRow() << " column " << grid->GetCurrentColumn();
            return false;
        }
        CRect button;
        grid->GetListButton().GetClientRect(&button);
        Screen::Click(&grid->GetListButton(), Middle(button));
        CChoiceListWnd& list = grid->GetChoiceList();
        if (!list.IsWindowVisible()) {
            ADD_FAILURE() << "the list did not open";
            return false;
        }
        for (int i = 0; i < list.GetDisplayItems().GetSize(); ++i)
            if (list.GetItemLabel(i) == CString::FromUtf8(label)) {
                const CRect area = list.ItemArea();
                const int y = area.top + (i - list.GetTopIndex()) * list.GetItemHeight() + list.GetItemHeight() / 2;
                Screen::Hover(&list, QPoint(area.left + 4, y));
                Screen::Click(&list, QPoint(area.left + 4, y));
                return true;
            }
        for (int i = 0; i < list.GetDisplayItems().GetSize(); ++i)
            ADD_FAILURE() << "item [" << list.GetDisplayItems()[i].ToUtf8() << "]";
        return false;
    }
    // The drop buttons the grid shows anywhere but at its current cell's right end.
    static QStringList StrayButtons(CGeneralQueryForm* grid)
    {
        const CRect cell = grid->CellRect(grid->GetCurrentRow(), grid->GetCurrentColumn());
        QStringList stray;
        for (QWidget* w : Screen::Surface(grid)->findChildren<QWidget*>()) {
            if (!w->isVisible() || !dynamic_cast<CSpinButton*>(CWnd::FromWidget(w)))
                continue;
            if (w->geometry().right() + 1 != cell.right || w->y() != cell.top)
                stray << QString("%1,%2").arg(w->x()).arg(w->y());
        }
        return stray;
    }
    static QString Condition(QDialog* dialog)
    {
        return ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->toPlainText();
    }
    // 查询... on 订单 from the navigator's menu; `answer` then acts in the dialog.
    void QueryOrders(const std::function<void(QDialog*, CGeneralQueryForm*)>& answer)
    {
        auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
        ASSERT_NE(nav, nullptr);
        QTreeWidgetItem* orders = Screen::TreeItem(nav, "订单");
        ASSERT_NE(orders, nullptr);
        ModalAnswers answers([&](QDialog* dialog) {
            CGeneralQueryForm* grid = GridOf(dialog);
            if (!grid) {
                ADD_FAILURE() << "the query dialog shows no condition grid";
                dialog->reject();
                return;
            }
            answer(dialog, grid);
        });
        Screen::Click(nav, orders);
        Screen::Settle();
        Screen::ChooseInNextPopup("查询...");
        Screen::RightClick(nav, orders);
        for (int i = 0; i < 100 && answers.seen == 0; ++i)
            Screen::WaitIdle();
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1) << "查询... opened no dialog";
    }
    // The order numbers of the form that opened.
    std::vector<long> ShownOrders()
    {
        std::vector<long> numbers;
        CRegularForm* form = view->GetBrowseForm();
        if (!form)
            return numbers;
        const int order = FieldColumn(form, "订单号");
        for (int row = 0; row < form->GetRowCount() - form->GetAppendRows(); ++row) {
            CString text;
            form->GetCellTextAtRow(text, row, order, nullptr, nullptr);
            numbers.push_back(std::atol(text.GetString()));
        }
        return numbers;
    }
    static void RunUnlocked(QDialog* dialog)
    {
        auto* readOnly = ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_READ_ONLY);
        if (readOnly->isChecked())
            readOnly->click();
        Screen::Press(dialog, "查询");
    }
};

} // namespace

TEST_F(ConditionGridScreen, ACustomerPickedFromTheFieldsListFindsItsOrder)
{
    QueryOrders([](QDialog* dialog, CGeneralQueryForm* grid) {
        std::vector<std::string> rows;
        for (int row = 0; row < grid->GetRowCount(); ++row)
            rows.push_back(U(grid->GetDisplayName(row)));
        EXPECT_EQ(rows, (std::vector<std::string>{"订单号", "客户", "日期", "日期<年>", "日期<月>", "日期<日>"}));
        ClickCell(grid, 1, 2);
        ASSERT_TRUE(PickFromList(grid, "南湖文具")) << "the 客户 value cell drops the field's list";
        EXPECT_EQ(Condition(dialog).toStdString(), "([客户]= \"南湖文具\")");
        auto* readOnly = ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_READ_ONLY);
        if (readOnly->isChecked())
            readOnly->click();
        // Enter in the grid is the dialog's 查询.
        ClickCell(grid, 1, 2);
        Screen::Key(grid, Qt::Key_Return);
    });
    EXPECT_EQ(ShownOrders(), (std::vector<long>{1002}));
}

TEST_F(ConditionGridScreen, AComparisonAndADayFromTheCalendarFindOrdersAfterIt)
{
    QueryOrders([](QDialog* dialog, CGeneralQueryForm* grid) {
        ClickCell(grid, 2, 1);
        ASSERT_TRUE(PickFromList(grid, "> ")) << "the comparison cell drops its list";
        ClickCell(grid, 2, 2);
        ASSERT_TRUE(grid->GetCalendarButton().IsWindowVisible()) << "a date's value cell offers the calendar";
        CRect button;
        grid->GetCalendarButton().GetClientRect(&button);
        Screen::Click(&grid->GetCalendarButton(), Middle(button));
        CDropCalendar& calendar = grid->GetCalendar();
        ASSERT_TRUE(calendar.IsWindowVisible());
        auto* widget = qobject_cast<QCalendarWidget*>(calendar.GetWidget());
        ASSERT_NE(widget, nullptr);
        widget->setSelectedDate(QDate(2026, 1, 6));
        emit widget->clicked(QDate(2026, 1, 6));
        EXPECT_FALSE(calendar.IsWindowVisible());
        EXPECT_EQ(Condition(dialog).toStdString(), "([日期]> #01/06/2026 00:00:00#)");
        RunUnlocked(dialog);
    });
    EXPECT_EQ(ShownOrders(), (std::vector<long>{1002}));
}

// A value typed into a cell clicked while another control of the dialog had
// the focus is the value of the condition: the cell does not take the text
// of the cell left before.
TEST_F(ConditionGridScreen, AValueTypedAfterAnotherControlWasClickedIsKept)
{
    QueryOrders([](QDialog* dialog, CGeneralQueryForm* grid) {
        ClickCell(grid, 0, 1);
        ASSERT_TRUE(Screen::Surface(grid)->hasFocus()) << "the comparison cell is current";
        auto* condition = ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION);
        QTest::mouseClick(condition->viewport(), Qt::LeftButton);
        Screen::Settle();
        ASSERT_FALSE(Screen::Surface(grid)->hasFocus()) << "the condition's box took the focus";
        ClickCell(grid, 0, 2);
        Screen::Type(Screen::Surface(grid), "1002");
        Screen::Settle();
        EXPECT_EQ(U(grid->GetCellPart(0, 0, CGeneralQueryForm::kValue)), "1002");
        EXPECT_EQ(U(grid->GetCellPart(0, 0, CGeneralQueryForm::kOperator)), "= ");
        const std::string built = Condition(dialog).toStdString();
        EXPECT_EQ(built, "([订单号]= 1002)");
        // An empty condition would keep the dialog open, asking for one.
        if (built.empty())
            dialog->reject();
        else
            RunUnlocked(dialog);
    });
    EXPECT_EQ(ShownOrders(), (std::vector<long>{1002}));
}

// A comparison picked from the drop list and left is drawn once, as one set
// without the list is: no text over the text the cell's editor drew.
TEST_F(ConditionGridScreen, APickedComparisonIsDrawnOnceAfterItsCellIsLeft)
{
    QueryOrders([](QDialog* dialog, CGeneralQueryForm* grid) {
        ClickCell(grid, 2, 1);
        ASSERT_TRUE(PickFromList(grid, "> "));
        ClickCell(grid, 0, 3);
        ASSERT_TRUE(PickFromList(grid, "且"));
        ClickCell(grid, 1, 2);
        ASSERT_TRUE(grid->SetCellPart(4, 0, CGeneralQueryForm::kOperator, CString("> ")));
        ASSERT_TRUE(grid->SetCellPart(3, 0, CGeneralQueryForm::kLink, CString::FromUtf8("且")));
        grid->NotifyChanged();
        Screen::Settle();
        const QImage shown = Screen::Surface(grid)->grab().toImage();
        const auto cell = [&](int row, int column) {
            const CRect r = grid->CellRect(row, column);
            return shown.copy(r.left, r.top, r.Width(), r.Height());
        };
        EXPECT_EQ(cell(2, 1), cell(4, 1)) << "the picked > is drawn as the set one";
        EXPECT_EQ(cell(0, 3), cell(3, 3)) << "the picked 且 is drawn as the set one";
        EXPECT_EQ(cell(5, 1), cell(3, 1)) << "untouched cells are drawn alike";
        dialog->reject();
    });
}

// 工具 > 创建走势图... on 订单: the condition grid waits on a page not yet
// shown; when its tab is clicked, and again after a pick and a round of
// the tabs, no drop button shows but the current cell's.
TEST_F(ConditionGridScreen, TheTrendDialogsGridShowsNoDropButtonInItsCorner)
{
    ASSERT_TRUE(OpenInNavigator("订单"));
    ModalAnswers answers([&](QDialog* d) {
        auto* table = ChildById<QComboBox>(d, CDlgTrendDef::IDC_TABLE);
        const int at = table->findText(QString::fromUtf8("订单"));
        ASSERT_GE(at, 0);
        table->setCurrentIndex(at);
        table->activated(at);
        Screen::Settle();
        CGeneralQueryForm* grid = GridOf(d);
        auto* tabs = d->findChild<QTabBar*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(tabs, nullptr);
        const auto clickTab = [tabs](int index) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
            Screen::Settle();
        };
        clickTab(1);
        ASSERT_TRUE(grid->IsWindowVisible());
        ASSERT_GT(grid->GetRowCount(), 1);
        EXPECT_EQ(StrayButtons(grid), QStringList()) << "the condition page first shown";
        ClickCell(grid, 1, 1);
        ASSERT_TRUE(PickFromList(grid, "> "));
        EXPECT_EQ(StrayButtons(grid), QStringList()) << "after a pick";
        clickTab(0);
        clickTab(1);
        EXPECT_EQ(StrayButtons(grid), QStringList()) << "after a round of the tabs";
        d->reject();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "创建走势图..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
}

// 数据 > 查询... over the 订单 form: its table picked in the dialog's tree,
// the first value typed into a number's cell is the value, as typed; the
// comparison stays in its own column.
TEST_F(ConditionGridScreen, ANumberTypedAsTheFirstValueFindsItsOrder)
{
    ASSERT_TRUE(OpenInNavigator("订单"));
    ModalAnswers answers([&](QDialog* dialog) {
        ASSERT_EQ(dialog->windowTitle(), Screen::Text("通用查询"));
        auto* tree = ChildById<QTreeWidget>(dialog, CDlgGeneralQuery::IDC_TREE);
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* orders = Screen::TreeItem(tree, "订单");
        ASSERT_NE(orders, nullptr);
        Screen::Click(tree, orders);
        CGeneralQueryForm* grid = GridOf(dialog);
        ASSERT_NE(grid, nullptr);
        ClickCell(grid, 0, 2);
        Screen::Type(Screen::Surface(grid), "1002");
        ClickCell(grid, 1, 0);
        EXPECT_EQ(U(grid->GetCellPart(0, 0, CGeneralQueryForm::kValue)), "1002");
        EXPECT_EQ(Condition(dialog).toStdString(), "([订单号]= 1002)");
        RunUnlocked(dialog);
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "查询..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(ShownOrders(), (std::vector<long>{1002}));
}
