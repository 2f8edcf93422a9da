// The form view: a document's forms drawn in a scroll view, keys, wheel and
// timer ticks handed to the current form, and the guards that keep the
// selection frame and the caret off the screen while an update runs.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "app/ZarnView.h"
#include "doc/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/UpdateGuard.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Caret.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "units/Unit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A plain form that counts the timer ticks it gets and whether it had a DC
// then, and keeps the characters that reach it.
class TickForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    void OnTimerTick() override
    {
        ++ticks;
        ticksWithDC += GetDC() != nullptr;
        CTableForm::OnTimerTick();
    }
    int OnChar(UINT ch) override
    {
        chars.push_back(ch);
        return CTableForm::OnChar(ch);
    }
    int OnKeyDown(UINT key) override
    {
        keys.push_back(key);
        return CTableForm::OnKeyDown(key);
    }
    int ticks = 0;
    int ticksWithDC = 0;
    std::vector<UINT> chars;
    std::vector<UINT> keys;
};

// One form of rows x 3 cells (60 x 30) put into the view's document, its
// first cell focused.
TickForm* AddFocusedForm(CZarnView* view, int rows)
{
    CFormList& list = *view->GetFormList();
    CDC* dc = view->GetDC();
    auto* form = new TickForm(view, dc, 1.0f);
    const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    int columns = 3;
    form->BuildLattice(&rows, &columns, 60, 30);
    list.PrepareAllForms(dc);
    list.ActivateForm(dc, form, 1);
    form->SetDC(nullptr);
    view->ReleaseDC(dc);
    return form;
}

void SendKey(CWnd* view, int qtKey, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(view->GetClientWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(view->GetClientWidget(), &release);
}

// A document shown in a form view in its own frame (or in the given one),
// with one focused form.
class ShownDocument {
public:
    ShownDocument(CWnd* parent, int rows = 3)
    {
        CTableForm::s_nUpdateCounter = 0;
        CRect rc(0, 0, 400, 300);
        if (!parent) {
            m_frame = new CFrameWnd;
            m_frame->Create(nullptr, "document", WS_OVERLAPPEDWINDOW, rc);
            m_frame->GetClientRect(&rc);
            parent = m_frame;
        }
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        view = new CZarnView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, parent, AFX_IDW_PANE_FIRST, &context);
        view->OnInitialUpdate();
        form = AddFocusedForm(view, rows);
        if (m_frame) {
            m_frame->SetActiveView(view, FALSE);
            m_frame->ShowWindow(SW_SHOW);
        }
        Repaint();
    }
    ~ShownDocument()
    {
        list.RemoveAll();
        if (m_frame)
            m_frame->DestroyWindow();
    }
    void Repaint()
    {
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
    QImage Snapshot() { return view->GetSurface()->copy(); }
    void Key(int qtKey, const QString& text = QString()) { SendKey(view, qtKey, text); }
    void Wheel(int delta)
    {
        const QPointF at(100, 100);
        QWheelEvent e(at, view->GetClientWidget()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->GetClientWidget(), &e);
    }

    CZarnDoc doc;
    CFormList& list = doc.m_formList;
    CZarnView* view = nullptr;
    TickForm* form = nullptr;

private:
    CFrameWnd* m_frame = nullptr;
};

bool IsWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }

TEST(ZarnView, ANewDocumentsFormShows)
{
    ShownDocument d(nullptr);
    // What shows now is what the view's paint draws.
    d.view->GetSurface()->fill(Qt::white);
    d.Repaint();
    const QImage shot = d.Snapshot();
    // The form stands at (16, 16), 180 x 90: its top line crosses x = 100.
    int inked = 0;
    for (int y = 12; y < 22; ++y)
        inked += !IsWhite(shot.pixel(130, y));
    EXPECT_GT(inked, 0) << "the form's top line is drawn";
    EXPECT_TRUE(IsWhite(shot.pixel(300, 250))) << "nothing is drawn beside the form";
    EXPECT_EQ(d.view->GetCurrentForm(), d.form);
}

TEST(ZarnView, TypingAndTabReachTheFormThroughTheView)
{
    ShownDocument d(nullptr);
    ASSERT_EQ(d.form->GetActiveNode(), 0);
    d.Key(Qt::Key_unknown, "a");
    d.Key(Qt::Key_unknown, "b");
    CUnit* first = d.form->GetActiveUnit();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), CString("ab"));

    d.Key(Qt::Key_Tab, "\t");
    EXPECT_EQ(d.form->GetActiveNode(), 1) << "Tab moves to the next cell";
    EXPECT_EQ(first->GetText(), CString("ab")) << "the Tab character is not typed";
    EXPECT_EQ(d.form->GetDC(), nullptr) << "no form keeps the handler's DC";
}

TEST(ZarnView, TheWheelScrollsTheViewOverAForm)
{
    ShownDocument d(nullptr, 40); // 1200 pixels high in a 300-pixel view
    ASSERT_EQ(d.view->GetScrollPosition().y, 0);
    ASSERT_GT(d.view->GetTotalSize().cy, 1200) << "the form's extent sets the scroll sizes";
    d.Wheel(-120); // towards the user: down
    const int down = d.view->GetScrollPosition().y;
    EXPECT_GT(down, 0);
    d.Wheel(120);
    EXPECT_EQ(d.view->GetScrollPosition().y, 0);

    // Without a current form the wheel is ignored.
    d.doc.m_pActiveForm = nullptr;
    d.Wheel(-120);
    EXPECT_EQ(d.view->GetScrollPosition().y, 0);
}

TEST(ZarnView, TheGuardsHideTheFrameAndTheCaretWhileAnUpdateRuns)
{
    ShownDocument d(nullptr);
    ASSERT_EQ(CTableForm::s_nUpdateCounter, 1) << "the focused form's frame is shown";
    CDC* dc = d.view->GetDC();
    d.view->OnPrepareDC(dc);
    d.form->SetDC(dc);
    Caret& caret = Caret::Instance();
    caret.Create(d.view, 2, 16, false);
    const int hidden = caret.HideCount();
    const QImage shown = d.Snapshot();
    {
        CCaretGuard outerCaret(d.view);
        CUpdateGuard outer(d.form);
        const QImage erased = d.Snapshot();
        EXPECT_NE(erased, shown) << "the frame is erased";
        {
            CCaretGuard innerCaret(d.view);
            CUpdateGuard inner(&d.list, dc);
            EXPECT_EQ(CTableForm::s_nUpdateCounter, -1);
            EXPECT_EQ(caret.HideCount(), hidden + 2);
        }
        EXPECT_EQ(d.Snapshot(), erased) << "the inner guard's end draws nothing";
        EXPECT_EQ(caret.HideCount(), hidden + 1) << "the caret stays hidden until the outer guard ends";
    }
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    EXPECT_EQ(d.Snapshot(), shown) << "one frame again, not zero or two";
    EXPECT_EQ(caret.HideCount(), hidden);
    caret.Forget(d.view);
    d.form->SetDC(nullptr);
    d.view->ReleaseDC(dc);
}

TEST(ZarnView, CommandsOfLaterWorkAreGreyedAndEscCancels)
{
    ShownDocument d(nullptr);
    const struct {
        UINT id;
        BOOL enabled;
    } cases[] = {
        {Cmd::kEscape, TRUE}, {32769, FALSE}, {57643, FALSE}, {Cmd::kNextRecord, FALSE}, {Cmd::kFind, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CTestCmdUI ui;
        ui.m_nID = c.id;
        ui.DoUpdate(d.view, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.enabled);
    }
    EXPECT_TRUE(d.view->OnCmdMsg(Cmd::kEscape, CN_COMMAND, nullptr, nullptr));
}

class ZarnViewInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTest::FreshSettings();
        m_app = std::make_unique<CZarnApp>();
    }
    void TearDown() override
    {
        if (m_app->m_pMainWnd)
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        m_app.reset();
        QFile::remove(AppTest::SettingsFile());
    }
    std::unique_ptr<CZarnApp> m_app;
};

TEST_F(ZarnViewInFrame, TheFramesTimerReachesTheFocusedForm)
{
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                              frame));
    {
        ShownDocument d(child);
        child->SetActiveView(d.view, FALSE);
        frame->MDIActivate(child);
        QElapsedTimer t;
        t.start();
        while (d.form->ticks < 2 && t.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_GE(d.form->ticks, 2);
        EXPECT_EQ(d.form->ticksWithDC, d.form->ticks) << "each tick comes with a DC of the view";
        EXPECT_EQ(d.form->GetDC(), nullptr);
        child->DestroyWindow();
    }
}

TEST_F(ZarnViewInFrame, WithoutACurrentFormTheViewPaintsNothingAndPointsToTheProjectWindow)
{
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                              frame));
    {
        ShownDocument d(child);
        d.doc.m_pActiveForm = nullptr;
        d.view->GetSurface()->fill(Qt::white);
        d.Repaint();
        for (int y = 12; y < 22; ++y)
            EXPECT_TRUE(IsWhite(d.Snapshot().pixel(130, y)));

        const QPoint at(200, 200);
        QMouseEvent move(QEvent::MouseMove, at, d.view->GetClientWidget()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(d.view->GetClientWidget(), &move);
        EXPECT_EQ(frame->StatusBar().GetPaneText(0), LoadStringById(721));
        child->DestroyWindow();
    }
}

} // namespace
