#include "platform/ui/PropertyPage.h"

#include "platform/core/StringTable.h"
#include "platform/ui/PropertySheet.h"

#include <QVBoxLayout>
#include <QWidget>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    SetModified(FALSE);
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged;
    if (m_pSheet)
        m_pSheet->PageModified();
}

CString CPropertyPage::GetCaption() const
{
    if (m_nIDCaption)
        return LoadStringById(m_nIDCaption);
    // The layout's title, read from a copy of the layout.
    std::unique_ptr<QWidget> form(const_cast<CPropertyPage*>(this)->CreateContent());
    return form ? CString::FromQString(form->windowTitle()) : CString();
}

QWidget* CPropertyPage::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    // A plain child: Enter and Esc go on to the sheet's own buttons.
    return new QWidget(parent);
}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet, QWidget* area)
{
    m_pSheet = sheet;
    // A child of the sheet, laid into its tab.
    if (!CreateWindowOnly(sheet, WS_CHILD | WS_VISIBLE))
        return FALSE;
    if (QLayout* layout = area->layout())
        layout->addWidget(GetWidget());
    SendMessage(WM_INITDIALOG);
    return TRUE;
}
