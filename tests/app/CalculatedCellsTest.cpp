// Calculated cells in the running form view: a Tables file opened by the
// document and shown in a real window; typing into a source cell and leaving
// it redraws the sums that follow from it.
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "tests/grid/CalcSampleFile.h"
#include "units/Unit.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void SendKey(CWnd* view, int qtKey, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(view->GetClientWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(view->GetClientWidget(), &release);
}

// The pixels inside a cell of a form that differ between two pictures.
int ChangedPixels(const QImage& before, const QImage& after, CTableForm* form, int node)
{
    RECT rc;
    int corners[4];
    if (!form->GetCellRectFromTopLeft(node, &rc, corners))
        return -1;
    int changed = 0;
    for (int y = rc.top + 2; y < rc.bottom - 2; ++y)
        for (int x = rc.left + 2; x < rc.right - 2; ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

} // namespace

TEST(CalculatedCells, TypingIntoASourceCellRedrawsTheSumsThatFollow)
{
    CTableForm::s_nUpdateCounter = 0;
    const std::string path = TestFilePath("shown.tbl");
    WriteCalcSample(path);
    MessageLog log;
    CZarnDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));

    auto* frame = new CFrameWnd;
    CRect rc(0, 0, 400, 300);
    frame->Create(nullptr, "calculations", WS_OVERLAPPEDWINDOW, rc);
    frame->GetClientRect(&rc);
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    auto* view = new CZarnView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, frame, AFX_IDW_PANE_FIRST, &context);
    view->OnInitialUpdate();
    frame->SetActiveView(view, FALSE);
    frame->ShowWindow(SW_SHOW);
    CFormList& list = doc.GetFormList();
    CTableForm* a = list.GetFormAt(0);
    CTableForm* b = list.GetFormAt(1);
    CDC* dc = view->GetDC();
    list.ActivateForm(dc, a, 1);
    a->SetDC(nullptr);
    view->ReleaseDC(dc);
    view->Invalidate(FALSE);
    view->UpdateWindow();
    const QImage before = view->GetSurface()->copy();
    ASSERT_EQ(view->GetCurrentForm(), a);
    ASSERT_EQ(a->GetActiveNode(), 1);

    SendKey(view, Qt::Key_unknown, "2");
    SendKey(view, Qt::Key_Tab, "\t");
    EXPECT_EQ(a->GetActiveNode(), 2);
    EXPECT_EQ(CellText(a, 1), CString("2"));
    EXPECT_EQ(CellText(a, 2), CString("3.50"));
    EXPECT_EQ(CellText(b, 2), CString("17.00"));
    // Drawn as they changed, without waiting for a paint.
    const QImage after = view->GetSurface()->copy();
    EXPECT_GT(ChangedPixels(before, after, b, 2), 0);
    EXPECT_EQ(ChangedPixels(before, after, b, 1), 0);
    EXPECT_TRUE(log.requests.empty());

    list.RemoveAll();
    frame->DestroyWindow();
}
