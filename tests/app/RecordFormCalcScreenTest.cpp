// The designer on a frame file holding a record form: a person selects
// columns of one row with the mouse and chooses 求和 in the menu, types into
// a source cell, saves and reopens the file, removes every calculation
// with 取消计算 and takes that back with 撤消; columns are inserted and
// deleted from the form's own menu; every table line takes a new colour.
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "calc/CellCalc.h"
#include "project/ZarnDoc.h"
#include "forms/FormClasses.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScreenUser.h"
#include "tests/grid/FormTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kRows = 4, kColumns = 6;

// A frame file of one record form whose rows 0 and 1 hold numbers in
// columns 1 to 5: row r, column c holds 10r + c.
void WriteFrameFile(const CString& path)
{
    InstallFormClasses();
    FormWindow wnd{800, 600};
    CZarnDoc frame;
    wnd.doc = &frame;
    frame.GetFormList().SetView(&wnd);
    frame.BecomeStandAlone();
    CDC* dc = wnd.GetDC();
    auto* form = new CRegularForm(&wnd, dc, 1.0f);
    const POINT at = frame.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, kRows * 30, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    int rows = kRows, columns = kColumns;
    EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
    for (int r = 0; r < 2; ++r) {
        POSITION pos = nullptr;
        CUnitArray* block = form->SplitRowBlockAt(&pos, r);
        for (int c = 1; c < kColumns; ++c)
            block->GetCell(c)->SetText(CString(std::to_string(10 * r + c).c_str()));
    }
    wnd.ReleaseDC(dc);
    frame.GetFormList().SetFileRole(1);
    EXPECT_TRUE(frame.OnSaveDocument(path));
    frame.ResetCurrentItem();
}

class RecordFormCalcScreen : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        path = CString::FromQString(m_dir.filePath("账目.frm"));
        WriteFrameFile(path);
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        Open();
    }
    void Open()
    {
        doc = dynamic_cast<CZarnDoc*>(m_app->GetFirstDocTemplate()->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        CMDIChildWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CZarnView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        form = dynamic_cast<CRegularForm*>(doc->GetFormList().GetFormAt(0));
        ASSERT_NE(form, nullptr);
        Screen::Settle();
    }
    QPoint Cell(int row, int column)
    {
        CRect rect = form->GetCellRect(row, column);
        view->LogicalToClient(&rect);
        return QPoint(rect.CenterPoint().x, rect.CenterPoint().y);
    }
    // A right click on the cell and the path through the menu it brings.
    ::testing::AssertionResult ChooseInCellMenu(int row, int column, std::initializer_list<const char*> path)
    {
        QString missed;
        Screen::ChooseInNextPopup(path, &missed);
        Screen::RightClick(view, Cell(row, column));
        Screen::Settle();
        if (!missed.isEmpty())
            return ::testing::AssertionFailure() << missed.toStdString();
        return ::testing::AssertionSuccess();
    }
    std::string Shown(int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return text.ToUtf8();
    }

    QTemporaryDir m_dir;
    CString path;
    CMainFrame* frame = nullptr;
    CZarnDoc* doc = nullptr;
    CZarnView* view = nullptr;
    CRegularForm* form = nullptr;
};

} // namespace

TEST_F(RecordFormCalcScreen, ASumChosenInTheMenuFollowsTypingSurvivesSavingAndComesBackAfter取消计算)
{
    Screen::Drag(view, Cell(0, 3), Cell(0, 5));
    ASSERT_TRUE(form->HasSelection());
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "求和"}));
    Screen::Settle();
    EXPECT_EQ(Shown(0, 3), "9.00"); // 4 + 5
    EXPECT_EQ(Shown(1, 3), "29.00"); // 14 + 15

    // Typing into a source cell and leaving it changes the sum on screen.
    Screen::Click(view, Cell(1, 4));
    QTest::keyClick(Screen::Surface(view), Qt::Key_End);
    Screen::Type(Screen::Surface(view), "0");
    Screen::Click(view, Cell(1, 1));
    EXPECT_EQ(Shown(1, 4), "140");
    EXPECT_EQ(Shown(1, 3), "155.00");
    EXPECT_EQ(Shown(0, 3), "9.00");

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    Open();
    ASSERT_NE(form->FindCalcSetting(3), nullptr) << "the calculation was stored with the form";
    EXPECT_EQ(form->FindCalcSetting(3)->GetKind(), CALC_SUM);

    Screen::Click(view, Cell(0, 1));
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "取消计算"}));
    Screen::Settle();
    EXPECT_EQ(form->GetColumnCalcCount(), 0);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    ASSERT_EQ(form->GetColumnCalcCount(), 1);
    Screen::Click(view, Cell(0, 5));
    QTest::keyClick(Screen::Surface(view), Qt::Key_End);
    Screen::Type(Screen::Surface(view), "1");
    Screen::Click(view, Cell(0, 1));
    EXPECT_EQ(Shown(0, 3), "55.00") << "4 + 51: the restored sum follows edits";
}

// A right click on a cell brings the record form's design menu: 插入 >
// 插入列... puts an empty column left of the current one, 插入 > 删除当前列
// takes the current one away; both are taken back and made again from 编辑,
// and the columns are stored with the form.
TEST_F(RecordFormCalcScreen, ColumnsInsertedAndDeletedFromTheFormsMenuAreUndoneRedoneAndStored)
{
    Screen::Click(view, Cell(1, 2));
    // The dialog 插入列 is answered with its defaults once it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* ok = AppTest::DialogControl<QAbstractButton>(dialog, IDOK)) {
                answer.stop();
                ok->click();
            }
    });
    answer.start(20);
    ASSERT_TRUE(ChooseInCellMenu(1, 2, {"插入", "插入列..."}));
    ASSERT_EQ(form->GetColumnCount(), kColumns + 1);
    EXPECT_EQ(Shown(1, 2), "");
    EXPECT_EQ(Shown(1, 3), "12");

    Screen::Click(view, Cell(1, 4));
    ASSERT_TRUE(ChooseInCellMenu(1, 4, {"插入", "删除当前列"}));
    ASSERT_EQ(form->GetColumnCount(), kColumns);
    EXPECT_EQ(Shown(1, 4), "14");

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(form->GetColumnCount(), kColumns + 1);
    EXPECT_EQ(Shown(1, 4), "13");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(form->GetColumnCount(), kColumns);
    EXPECT_EQ(Shown(1, 2), "12");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    ASSERT_EQ(form->GetColumnCount(), kColumns + 1);

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    Open();
    ASSERT_EQ(form->GetColumnCount(), kColumns + 1) << "the inserted column was stored";
    EXPECT_EQ(Shown(1, 2), "");
    EXPECT_EQ(Shown(1, 3), "12");
}

// The design menu selects the current cell's row or column, keeps 删除页眉
// grey without a header, and deletes the form, which 撤消 brings back.
TEST_F(RecordFormCalcScreen, TheFormsMenuSelectsTheCurrentRowOrColumnAndDeletesTheForm)
{
    Screen::Click(view, Cell(1, 2));
    ASSERT_TRUE(ChooseInCellMenu(1, 2, {"选择当前列"}));
    int first = -1, last = -1;
    form->GetSelectedColumnRange(&first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    form->GetSelectedRowRange(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, form->GetRowLimit() - 1);

    Screen::Click(view, Cell(2, 3));
    ASSERT_TRUE(ChooseInCellMenu(2, 3, {"选择当前行"}));
    form->GetSelectedRowRange(&first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    form->GetSelectedColumnRange(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, kColumns - 1);

    // No page header to delete.
    const ::testing::AssertionResult noHeader = ChooseInCellMenu(1, 1, {"插入", "删除页眉"});
    EXPECT_FALSE(noHeader);
    EXPECT_NE(std::string(noHeader.message()).find("greyed"), std::string::npos) << noHeader.message();

    Screen::Click(view, Cell(1, 1));
    ASSERT_TRUE(ChooseInCellMenu(1, 1, {"插入", "删除当前表单"}));
    EXPECT_EQ(doc->GetFormList().GetCount(), 0);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    ASSERT_EQ(doc->GetFormList().GetCount(), 1);
    form = dynamic_cast<CRegularForm*>(doc->GetFormList().GetFormAt(0));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Shown(1, 3), "13");
}

// 格式 > 表线... on a record form: 全部表线 with a new line colour reaches
// the column lines and the border, and 撤消 gives the old colours back.
TEST_F(RecordFormCalcScreen, AllTableLinesTakeTheColourChosenInTheLineDialogUntil撤消)
{
    constexpr int kAllLines = 1163, kLineColour = 1172;
    auto colours = [this] {
        std::vector<COLORREF> c;
        for (int side = 0; side < 4; ++side)
            c.push_back(form->GetBorderStyle(side).lineColour);
        for (int i = 0; i < form->GetColumnCount(); ++i)
            c.push_back(form->GetColumnLineStyle(i)->lineColour);
        return c;
    };
    Screen::Click(view, Cell(1, 1));
    const std::vector<COLORREF> before = colours();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* all = dialog ? AppTest::DialogControl<QAbstractButton>(dialog, kAllLines) : nullptr;
        auto* colour = dialog ? AppTest::DialogControl<QComboBox>(dialog, kLineColour) : nullptr;
        if (!all || !colour)
            return;
        answer.stop();
        all->click();
        // The box opens without a choice; its first colour is the lines' black.
        colour->setFocus();
        QTest::keyClick(colour, Qt::Key_Down);
        QTest::keyClick(colour, Qt::Key_Down);
        if (auto* ok = AppTest::DialogControl<QAbstractButton>(dialog, IDOK))
            ok->click();
    });
    answer.start(20);
    ASSERT_TRUE(Screen::Choose(frame, {"格式", "表线..."}));
    Screen::Settle();
    const std::vector<COLORREF> after = colours();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NE(after[i], before[i]) << "line " << i;
        EXPECT_EQ(after[i], after[0]) << "line " << i;
    }
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(colours(), before);
}
