// A message box that a click opens, in iOrvane offscreen on the example: the
// press that commits a row captured the mouse, and the box runs inside that
// press. The box answers the mouse, and the click after it reaches the form.
#include "platform/ui/MessageBoxDialog.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>
#include <QMessageBox>

namespace {

class ClickOpenedBoxScreenTest : public ExampleProgramTest {
protected:
    // A click as the window system hands it over: to the window under the
    // pointer, which gives it to whoever holds the mouse.
    static void ClickThroughWindow(QWidget* on, QPoint at)
    {
        QWidget* window = on->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, on->mapTo(window, at));
        Screen::Settle();
    }
    QPoint CellSpot(CRegularForm* form, int row, const char* field)
    {
        CRect cell = form->GetCellRect(row, FieldColumn(form, field));
        view->LogicalToClient(&cell);
        return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    }
};

// 库存 of 墨水 is 50: a line of 60 typed and left with a click on another
// row sets off the 库存不足 alarm. A click on its 确定 closes it; the next
// click puts the cursor where it lands.
TEST_F(ClickOpenedBoxScreenTest, TheStockAlarmOfAClickClosesOnAClickAndTheNextClickLands)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 1, 12.5)");
    ASSERT_TRUE(OpenInNavigator("订单明细"));
    auto* lines = dynamic_cast<CRegularForm*>(view->GetBrowseForm());
    ASSERT_NE(lines, nullptr);
    Screen::Click(view, CellSpot(lines, 1, "明细号"));
    TypeRow(view, {"2", "1001", "3", "60"});

    // Boxes are shown as the program shows them, and answered by the mouse.
    const MessageBoxHandler recorded = SetMessageBoxHandler(&MessageBoxDialog::Show);
    std::vector<std::string> told;
    bool clickedAway = false;
    bool iconShown = false;
    ModalAnswers person([&](QDialog* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box))
            iconShown = !message->iconPixmap().isNull();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                told.push_back(label->text().toStdString());
        if (QAbstractButton* ok = Screen::Button(box, "确定"))
            ClickThroughWindow(ok, ok->rect().center());
        else
            ADD_FAILURE() << "the box shows no 确定";
        Screen::Settle();
        if (box->isVisible()) {
            clickedAway = true;
            box->reject();
        }
    });
    ClickThroughWindow(Screen::Surface(view), CellSpot(lines, 0, "数量"));
    ASSERT_GE(person.seen, 1) << "the alarm is shown";
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& t) { return t.rfind("库存不足", 0) == 0; }))
        << ::testing::PrintToString(told);
    EXPECT_FALSE(clickedAway) << "the click on 确定 closed the box";
    EXPECT_TRUE(iconShown) << "the alarm carries an icon";

    // The next click lands on the cell it aims at.
    ClickThroughWindow(Screen::Surface(view), CellSpot(lines, 0, "商品号"));
    SetMessageBoxHandler(recorded);
    EXPECT_EQ(lines->GetCurrentColumnIndex(), FieldColumn(lines, "商品号"));
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "nothing holds the mouse after the click";
}

} // namespace
