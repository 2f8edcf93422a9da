#include "platform/ui/ComboBoxEx.h"

#include "platform/core/MessageBox.h"
#include "platform/core/String.h"
#include "platform/ui/ComboEditField_p.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

IMPLEMENT_DYNAMIC(CComboBoxEx, CWnd)

namespace {

// The owner that hears of the box: a bar passes its children's notices to its frame.
CWnd* OwnerOf(const CWnd* box)
{
    CWnd* target = box->GetParent();
    if (target && target->IsKindOf(RUNTIME_CLASS(CControlBar)))
        target = target->GetParentFrame();
    return target;
}

class EnterToFrame : public QObject {
public:
    EnterToFrame(CComboBoxEx* box, QObject* parent) : QObject(parent), m_box(box) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (CWnd* target = OwnerOf(m_box))
                    target->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDOK), WORD(BN_CLICKED)), 0);
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    CComboBoxEx* m_box;
};

} // namespace

QWidget* CComboBoxEx::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    // Made inside its parent, it starts with the parent's font: a font that
    // changes later makes the drop-down list at once, to give it the font.
    auto* box = new QComboBox(parent);
    GiveComboEditField(box);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->hide(); // until shown, or it would show with its parent
    QObject::connect(box, &QComboBox::activated, box, [this] {
        if (CWnd* target = OwnerOf(this))
            target->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(CBN_SELENDOK)),
                                reinterpret_cast<LPARAM>(m_hWnd));
    });
    // The box holds the focus and hands keys to its edit field directly, past
    // any filter there: Enter is heard on the box, and on the field for keys
    // sent to it.
    box->installEventFilter(new EnterToFrame(this, box));
    if (QLineEdit* edit = box->lineEdit())
        edit->installEventFilter(new EnterToFrame(this, edit));
    return box;
}

QComboBox* CComboBoxEx::Box() const { return qobject_cast<QComboBox*>(GetWidget()); }

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CComboBoxEx::SetEditText(const char* lpszText)
{
    if (QComboBox* box = Box())
        box->setEditText(CString(lpszText ? lpszText : "").ToQString());
}

CString CComboBoxEx::GetEditText() const
{
    const QComboBox* box = Box();
    return box ? CString::FromQString(box->currentText()) : CString();
}

int CComboBoxEx::GetEditHeight() const
{
    const QComboBox* box = Box();
    return box ? box->sizeHint().height() : 0;
}

int CComboBoxEx::GetCount() const
{
    const QComboBox* box = Box();
    return box ? box->count() : 0;
}

CString CComboBoxEx::GetItemText(int index) const
{
    const QComboBox* box = Box();
    return box && index >= 0 && index < box->count() ? CString::FromQString(box->itemText(index)) : CString();
}

int CComboBoxEx::AddString(const char* lpszString)
{
    QComboBox* box = Box();
    if (!box)
        return -1;
    box->addItem(CString(lpszString ? lpszString : "").ToQString());
    return box->count() - 1;
}

void CComboBoxEx::ResetContent()
{
    if (QComboBox* box = Box())
        box->clear();
}

int CComboBoxEx::InsertString(int index, const char* lpszString)
{
    QComboBox* box = Box();
    if (!box)
        return -1;
    const QSignalBlocker quiet(box);
    const int at = index < 0 || index > box->count() ? box->count() : index;
    box->insertItem(at, CString(lpszString ? lpszString : "").ToQString());
    return at;
}

int CComboBoxEx::DeleteString(int index)
{
    QComboBox* box = Box();
    if (!box || index < 0 || index >= box->count())
        return -1;
    const QSignalBlocker quiet(box);
    const QString edit = box->currentText();
    box->removeItem(index);
    box->setEditText(edit);
    return box->count();
}

int CComboBoxEx::GetCurSel() const
{
    const QComboBox* box = Box();
    return box ? box->currentIndex() : -1;
}

int CComboBoxEx::SetCurSel(int index)
{
    QComboBox* box = Box();
    if (!box || index < -1 || index >= box->count())
        return -1;
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
    return index;
}
