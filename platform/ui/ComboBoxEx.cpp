#include "platform/ui/ComboBoxEx.h"

#include "platform/core/String.h"

#include <QComboBox>
#include <QLineEdit>

IMPLEMENT_DYNAMIC(CComboBoxEx, CWnd)

QWidget* CComboBoxEx::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setParent(parent);
    box->hide(); // until shown, or it would show with its parent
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
