// A project document shown in a form view offscreen, in its own frame or
// in a given one, with one focused form of rows x 3 cells of 60 x 30.
#pragma once

#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <initializer_list>

// One form of rows x 3 cells (60 x 30) put into the view's document, its
// first cell focused.
template <class Form>
Form* AddFocusedForm(CZarnView* view, int rows)
{
    CFormList& list = *view->GetFormList();
    CDC* dc = view->GetDC();
    auto* form = new Form(view, dc, 1.0f);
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

inline void SendKey(CWnd* view, int qtKey, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(view->GetClientWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(view->GetClientWidget(), &release);
}

// Types the text key by key, as a person would.
inline void TypeText(CWnd* view, const char* utf8)
{
    for (const QChar c : QString::fromUtf8(utf8))
        SendKey(view, Qt::Key_unknown, QString(c));
}

// Types the cells of a row, a Tab between them.
inline void TypeRow(CWnd* view, std::initializer_list<const char*> cells)
{
    bool first = true;
    for (const char* cell : cells) {
        if (!first)
            SendKey(view, Qt::Key_Tab, "\t");
        TypeText(view, cell);
        first = false;
    }
}

// A document shown in a form view in its own frame (or in the given one),
// with one focused form.
template <class Form>
class ShownDocumentOf {
public:
    ShownDocumentOf(CWnd* parent, int rows = 3)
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
        form = AddFocusedForm<Form>(view, rows);
        if (m_frame) {
            m_frame->SetActiveView(view, FALSE);
            m_frame->ShowWindow(SW_SHOW);
        }
        Repaint();
    }
    ~ShownDocumentOf()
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
    CFormList& list = doc.GetFormList();
    CZarnView* view = nullptr;
    Form* form = nullptr;

private:
    CFrameWnd* m_frame = nullptr;
};

