/*
 * Presents a QPlainTextEdit as a CEdit. Each call finds the widget anew through Box, so without
 * one the setters do nothing and the getters return empty, zero or FALSE. Line ends are converted
 * as text passes in and out, and an event filter on the widget turns its loss of focus into
 * OnEditFocusLost.
 */
#include "platform/ui/Edit.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

// Keeps the handle, not a pointer to the control, and looks it up at each event; when no CEdit is
// found the event is ignored.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject* parent, HWND owner) : QObject(parent), m_owner(owner) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            if (auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(m_owner)))
                edit->OnEditFocusLost();
        // The event goes on to the edit box, which needs it for its own focus handling.
        return false;
    }

private:
    HWND m_owner;
};

} // namespace

QWidget* CEdit::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* box = new QPlainTextEdit(parent);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->hide();
    return box;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    OnControlAttached();
    return TRUE;
}

void CEdit::OnControlAttached()
{
    // The box is the filter's parent and deletes it. Installing a second filter would report each
    // loss of focus twice.
    if (QPlainTextEdit* box = Box())
        box->installEventFilter(new FocusWatch(box, m_hWnd));
}

QPlainTextEdit* CEdit::Box() const { return qobject_cast<QPlainTextEdit*>(GetWidget()); }

void CEdit::SetText(const CString& text)
{
    QPlainTextEdit* box = Box();
    if (!box)
        return;
    // setPlainText clears the document's modified flag, so it is read before and put back after.
    const bool modified = box->document()->isModified();
    CString plain = text;
    // "a\r\nb" goes in as "a\nb"; GetText turns it back into "a\r\nb".
    plain.Replace("\r\n", "\n");
    box->setPlainText(plain.ToQString());
    box->document()->setModified(modified);
}

void CEdit::ScrollToEnd()
{
    if (QPlainTextEdit* box = Box()) {
        // Moves the caret too, which drops a selection.
        box->moveCursor(QTextCursor::End);
        box->ensureCursorVisible();
    }
}

CString CEdit::GetText() const
{
    const QPlainTextEdit* box = Box();
    if (!box)
        return CString();
    CString text = CString::FromQString(box->toPlainText());
    text.Replace("\n", "\r\n");
    return text;
}

int CEdit::GetLineCount() const
{
    const QPlainTextEdit* box = Box();
    // A block is the text between line breaks, and wrapping is off, so blocks are the lines shown.
    // An empty text still counts as one line.
    return box ? box->document()->blockCount() : 0;
}

CString CEdit::GetLine(int nIndex) const
{
    const QPlainTextEdit* box = Box();
    // Indexes start at 0; one out of range gives an empty string, the same as an empty line.
    if (!box || nIndex < 0 || nIndex >= box->document()->blockCount())
        return CString();
    return CString::FromQString(box->document()->findBlockByNumber(nIndex).text());
}

BOOL CEdit::GetModify() const
{
    const QPlainTextEdit* box = Box();
    return box && box->document()->isModified();
}

void CEdit::SetModify(BOOL bModified)
{
    if (QPlainTextEdit* box = Box())
        box->document()->setModified(bModified != FALSE);
}

BOOL CEdit::HasSelection() const
{
    const QPlainTextEdit* box = Box();
    return box && box->textCursor().hasSelection();
}

void CEdit::Copy()
{
    if (QPlainTextEdit* box = Box())
        box->copy();
}

void CEdit::Cut()
{
    if (QPlainTextEdit* box = Box())
        box->cut();
}

void CEdit::Paste()
{
    if (QPlainTextEdit* box = Box())
        box->paste();
}
