// The table tool bar's line boxes, used as a person uses them: the cells
// selected with 高级 > 全部选择, a style picked in the box whose tip reads
// 表线风格, a width in the box whose tip reads 表线宽度; the selected cells'
// lines take it, and 撤消 gives them back as they were.
#include "app/MainFrame.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"
#include "units/LineStyle.h"
#include "view/ZarnView.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <set>

namespace line_boxes_screen {

constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;
// Where a new table's first cell begins in the view.
constexpr int kFormOrigin = 16;

QPoint CellMiddle(int row, int column)
{
    return QPoint(kFormOrigin + column * kCellWidth + kCellWidth / 2, kFormOrigin + row * kCellHeight + kCellHeight / 2);
}

// The tool bar's box whose tip reads `tip` (on a narrow screen it waits in
// the bar's overflow).
QComboBox* BoxByTip(CMainFrame* frame, const char* tip)
{
    for (QComboBox* box : frame->TableToolBar().GetWidget()->findChildren<QComboBox*>())
        if (box->toolTip() == Screen::Text(tip))
            return box;
    return nullptr;
}

// Item `index` chosen in the box's list.
void PickItem(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
    Screen::Settle();
}

// The style codes and widths (points) of every segment of the form's lines.
std::set<DWORD> Codes(CTableForm* form)
{
    std::set<DWORD> codes;
    form->ForEachNode([&](int, CGridNode& n) {
        if (n.right >= 0)
            codes.insert(n.rightStyle.styleCode);
        if (n.down >= 0)
            codes.insert(n.downStyle.styleCode);
    });
    return codes;
}
std::set<float> Widths(CTableForm* form)
{
    std::set<float> widths;
    form->ForEachNode([&](int, CGridNode& n) {
        if (n.right >= 0)
            widths.insert(n.rightStyle.width);
        if (n.down >= 0)
            widths.insert(n.downStyle.width);
    });
    return widths;
}

class LineBoxesScreen : public AppTest::ProgramTest {};


TEST_F(LineBoxesScreen, AStyleOrWidthChosenChangesTheSelectedLinesAndIsUndone)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(CRect(0, 0, 1600, 700));
    Screen::Settle();
    CZarnView* view = Screen::ActiveFormView(frame);
    ASSERT_NE(view, nullptr);
    {
        ModalAnswers answers(
            [](QDialog* d) { EXPECT_TRUE(Screen::AnswerNewTable(d, "货品", {2, 2, kCellHeight, kCellWidth})); });
        ASSERT_TRUE(Screen::ChooseNewTable(frame));
        ASSERT_EQ(answers.seen, 2);
    }
    CTableForm* form = view->GetCurrentForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(Codes(form), std::set<DWORD>({LINE_SOLID}));
    ASSERT_EQ(Widths(form), std::set<float>({0.5f}));

    QComboBox* styles = BoxByTip(frame, "表线风格");
    QComboBox* widths = BoxByTip(frame, "表线宽度");
    ASSERT_NE(styles, nullptr);
    ASSERT_NE(widths, nullptr);
    ASSERT_EQ(styles->count(), 13) << "the styles of the table-line dialog";
    const int width15 = widths->findText("1.5");
    ASSERT_GE(width15, 0) << "the widths offered";

    // Nothing selected and no line marked: the lines stay.
    Screen::Click(view, CellMiddle(0, 0));
    Screen::Settle();
    PickItem(styles, 1);
    EXPECT_EQ(Codes(form), std::set<DWORD>({LINE_SOLID}));

    ASSERT_TRUE(Screen::Choose(frame, {"高级", "全部选择"}));
    Screen::Settle();
    ASSERT_TRUE(form->HasUnitSelection());
    PickItem(styles, 1);
    EXPECT_EQ(Codes(form), std::set<DWORD>({LINE_DOUBLE})) << "the second style: double lines";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(Codes(form), std::set<DWORD>({LINE_SOLID}));

    ASSERT_TRUE(Screen::Choose(frame, {"高级", "全部选择"}));
    Screen::Settle();
    PickItem(widths, width15);
    EXPECT_EQ(Widths(form), std::set<float>({1.5f}));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(Widths(form), std::set<float>({0.5f}));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_EQ(Widths(form), std::set<float>({1.5f}));
}

} // namespace line_boxes_screen
