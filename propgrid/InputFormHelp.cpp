// The help line: what the row under the pointer means, in the first pane of
// the main window's status bar.
#include "propgrid/InputForm.h"

#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

BOOL CInputForm::HelpTextOf(int row, CString* text) const
{
    if (!m_bActive || row < 0)
        return FALSE;
    const int table = RowTableOf(m_nObjectKind, m_nSubkind);
    // Page bands have no help line.
    if (table < 0 || table == kTablePageBandRows)
        return FALSE;
    int count = 0;
    const RowSetText* rows = RowSetTextsOf(table, &count);
    if (row >= count)
        return FALSE;
    const BOOL chart = m_nObjectKind == kObjectStatUnit && (m_nSubkind & 0x10);
    const char* help = chart && rows[row].chartHelp ? rows[row].chartHelp : rows[row].help;
    if (!help)
        return FALSE;
    *text = CString::FromUtf8(help);
    return TRUE;
}

void CInputForm::GetHelpText(int row)
{
    CString text;
    if (!HelpTextOf(row, &text))
        return;
    CWnd* main = AfxGetMainWnd();
    CWnd* bar = main ? main->GetDlgItem(int(AFX_IDW_STATUS_BAR)) : nullptr;
    if (auto* status = dynamic_cast<CStatusBar*>(bar))
        status->SetPaneText(0, text.GetString());
}
