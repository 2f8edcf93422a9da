// The designer on a frame file holding a record form: a person selects
// columns of one row with the mouse and chooses 求和 in the menu, types into
// a source cell, saves and reopens the file, removes every calculation
// with 取消计算 and takes that back with 撤消.
#include "app/MainFrame.h"
#include "app/ZarnView.h"
#include "calc/CellCalc.h"
#include "doc/ZarnDoc.h"
#include "forms/FormClasses.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScreenUser.h"
#include "tests/grid/FormTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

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
    frame.m_formList.SetView(&wnd);
    frame.m_bNoProject = TRUE;
    CDC* dc = wnd.GetDC();
    auto* form = new CRegularForm(&wnd, dc, 1.0f);
    const POINT at = frame.m_formList.InsertForm(dc, form, FORM_INSERT_AFTER, kRows * 30, nullptr, -1, nullptr, 0);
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
    frame.m_formList.SetFileRole(1);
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
        form = dynamic_cast<CRegularForm*>(doc->m_formList.GetFormAt(0));
        ASSERT_NE(form, nullptr);
        Screen::Settle();
    }
    QPoint Cell(int row, int column)
    {
        CRect rect = form->GetCellRect(row, column);
        view->LogicalToClient(&rect);
        return QPoint(rect.CenterPoint().x, rect.CenterPoint().y);
    }
    // Pressed in the first cell, dragged over to the last, let go.
    void Drag(QPoint from, QPoint to)
    {
        QWidget* surface = Screen::Surface(view);
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent start(QEvent::MouseMove, from + QPoint(2, 0), surface->mapToGlobal(from + QPoint(2, 0)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &start);
        QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
        Screen::Settle();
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
    Drag(Cell(0, 3), Cell(0, 5));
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
