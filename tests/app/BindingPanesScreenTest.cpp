// The panes beside the active unit in the started designer: the spin
// button at the unit, the field definition pane it opens, a click into the
// form that applies and hides it, and the project saved and opened again.
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "units/SpinButton.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QDialog>
#include <QTemporaryDir>

namespace {

constexpr int kPaneFormLeft = 16;
constexpr int kPaneFormTop = 16;
constexpr int kPaneCellWidth = 60;
constexpr int kPaneCellHeight = 30;

class BindingPanesScreen : public AppTest::ProgramTest {
protected:
    static void Answer(QDialog* d, const QString& project)
    {
        if (Screen::AnswerNewTable(d, "客户", {1, 2, kPaneCellHeight, kPaneCellWidth}))
            return;
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, project);
        else
            Screen::Press(d, "确定");
    }
    static QPoint CellCentre(int column)
    {
        return QPoint(kPaneFormLeft + column * kPaneCellWidth + kPaneCellWidth / 2, kPaneFormTop + kPaneCellHeight / 2);
    }
    // A click on the cell, then the pointer resting on it brings the spin button.
    static void PointAtCell(CZarnView* view, int column)
    {
        Screen::Click(view, CellCentre(column));
        Screen::Hover(view, CellCentre(column));
    }
};

} // namespace

TEST_F(BindingPanesScreen, TheFieldPaneEditsTheUnitsDefinitionThatTheProjectKeeps)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("crm.ddp");
    MessageRecorder recorder;
    ModalAnswers answers([&project](QDialog* d) { Answer(d, project); });

    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    CZarnView* view = Screen::ActiveFormView(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    CFormList* list = view->GetFormList();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->InputPanels().GetMode(), 2) << "a table item's forms edit field definitions";

    PointAtCell(view, 0);
    CSpinButton* spin = list->InputPanels().CurrentSpin();
    ASSERT_NE(spin, nullptr) << "the spin button stands at the active unit";
    ASSERT_TRUE(spin->IsWindowVisible());
    Screen::Click(spin, QPoint(spin->GetSize() / 2, spin->GetSize() / 2));
    Screen::Settle();
    IInputPanel* pane = list->InputPanels().CurrentPanel();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsPanelVisible());
    QWidget* shown = pane->GetPanelWnd()->GetWidget();
    ASSERT_TRUE(Screen::TypeInto(shown, "域名/列名", "客户号"));
    auto* type = qobject_cast<QComboBox*>(Screen::Field(shown, "数据类型"));
    ASSERT_NE(type, nullptr);
    type->setCurrentIndex(8);
    emit type->activated(8);
    auto* length = qobject_cast<QLineEdit*>(Screen::Field(shown, "存储长度"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->text().toStdString(), "8");
    EXPECT_FALSE(length->isEnabled());

    // A click into the form applies the pane and hides it, and does nothing else.
    CTableForm* form = list->GetFormAt(0);
    const int editedNode = form->GetActiveNode();
    Screen::Click(view, CellCentre(1));
    EXPECT_FALSE(pane->IsPanelVisible());
    EXPECT_EQ(form->GetActiveNode(), editedNode);
    const CUnitField* binding = form->GetActiveUnit()->GetBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(U(binding->Definition().fieldName), "客户号");
    EXPECT_EQ(binding->Definition().fieldKind, 8);
    EXPECT_EQ(binding->Definition().length, 8);
    EXPECT_TRUE(view->GetDocument()->IsModified());

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(QFile::exists(project));

    // The designer again, on the saved project: the unit keeps its field.
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    frame = StartOn(CProgramVariant::Designer(), CString::FromQString(project));
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    view = Screen::OpenDesignItem(frame, "客户");
    ASSERT_NE(view, nullptr);
    list = view->GetFormList();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->InputPanels().GetMode(), 2);
    bool found = false;
    list->GetFormAt(0)->ForEachNode([&](int, CGridNode& n) {
        const CUnitField* b = n.holdsUnit && n.unit ? n.unit->GetBinding() : nullptr;
        if (b && U(b->Definition().fieldName) == "客户号") {
            found = true;
            EXPECT_EQ(b->Definition().fieldKind, 8);
            EXPECT_EQ(b->Definition().length, 8);
        }
    });
    EXPECT_TRUE(found) << "the saved project keeps the field typed into the pane";
}

TEST_F(BindingPanesScreen, TheRuntimeShowsNoPanes)
{
    ASSERT_NE(Start(CProgramVariant::Runtime()), nullptr);
    CFormList list;
    list.InputPanels().SetMode(2);
    EXPECT_FALSE(list.InputPanels().IsEnabled());
}
