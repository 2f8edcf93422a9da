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
