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
#include "platform/ui/DocTemplate.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/grid/FormTestSupport.h"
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
    // The spin button that shows at the cell's unit, clicked: the panel it
    // opens, or null (with the failure said) when either is not shown.
    static IInputPanel* OpenPanelAt(CZarnView* view, int column)
    {
        PointAtCell(view, column);
        CSpinButton* spin = view->GetFormList()->InputPanels().CurrentSpin();
        EXPECT_NE(spin, nullptr) << "the spin button stands at the active unit";
        if (!spin || !spin->IsWindowVisible())
            return nullptr;
        Screen::Click(spin, QPoint(spin->GetSize() / 2, spin->GetSize() / 2));
        Screen::Settle();
        IInputPanel* pane = view->GetFormList()->InputPanels().CurrentPanel();
        EXPECT_TRUE(pane && pane->IsPanelVisible());
        return pane && pane->IsPanelVisible() ? pane : nullptr;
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
    CZarnView* view = nullptr;
    ASSERT_TRUE(Screen::NewTableInNewProject(frame, &view));
    CFormList* list = view->GetFormList();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->InputPanels().GetMode(), 2) << "a table item's forms edit field definitions";

    IInputPanel* pane = OpenPanelAt(view, 0);
    ASSERT_NE(pane, nullptr);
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

// A table document opened from its file binds its units in place as a frame
// file does: the spin button at the unit opens the unit binding panel, a
// click into the form applies it, and the saved file keeps the name.
TEST_F(BindingPanesScreen, ATableDocumentsUnitsTakeTheirBindingFromThePanel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.tbs");
    {
        FormWindow wnd{800, 600};
        CZarnDoc made;
        wnd.doc = &made;
        made.GetFormList().SetView(&wnd);
        made.BecomeStandAlone();
        CDC* dc = wnd.GetDC();
        auto* form = new CTableForm(&wnd, dc, 1.0f);
        made.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, kPaneCellHeight, nullptr, -1, nullptr, 0);
        form->SetOrigin(kPaneFormLeft, kPaneFormTop);
        int rows = 1, columns = 2;
        ASSERT_EQ(form->BuildLattice(&rows, &columns, kPaneCellWidth, kPaneCellHeight), 1);
        wnd.ReleaseDC(dc);
        ASSERT_TRUE(made.OnSaveDocument(CString::FromQString(path)));
        made.ResetCurrentItem();
    }
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    auto open = [&] {
        m_app->GetFirstDocTemplate()->OpenDocumentFile(CString::FromQString(path));
        Screen::Settle();
        return Screen::ActiveFormView(frame);
    };
    CZarnView* view = open();
    ASSERT_NE(view, nullptr);
    CFormList* list = view->GetFormList();
    EXPECT_EQ(list->InputPanels().GetMode(), 1) << "a table document's forms bind their units";

    IInputPanel* pane = OpenPanelAt(view, 0);
    ASSERT_NE(pane, nullptr);
    QWidget* shown = pane->GetPanelWnd()->GetWidget();
    // Offscreen the panel's window never becomes active for keys: the name is put in.
    auto* name = qobject_cast<QLineEdit*>(Screen::Field(shown, "名称"));
    ASSERT_NE(name, nullptr);
    name->setText(Screen::Text("单价"));
    CTableForm* form = list->GetFormAt(0);
    const int node = form->GetActiveNode();
    Screen::Click(view, CellCentre(1));
    EXPECT_FALSE(pane->IsPanelVisible());
    const CUnitField* binding = form->GetGridNodes()[node].unit->GetBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(U(binding->GetHeaderName()), "单价");

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    view = open();
    ASSERT_NE(view, nullptr);
    binding = view->GetFormList()->GetFormAt(0)->GetGridNodes()[node].unit->GetBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(U(binding->GetHeaderName()), "单价") << "the file keeps the name";
}
