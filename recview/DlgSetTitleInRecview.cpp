/*
 * Shows the current titles beside editable new ones, with m_arrTitles carrying the titles in
 * before DoModal and the new ones out.
 */
#include "recview/DlgSetTitleInRecview.h"

#include "platform/core/String.h"

CDlgSetTitleInRecview::CDlgSetTitleInRecview(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgSetTitleInRecview::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_grid.PlaceOver(this, IDC_GRID);
    m_grid.SetItems(m_arrTitles);
    // Each new title starts as the current one: a title not edited stays.
    m_grid.ResetNewTexts();
    m_grid.SetTitles(CString::FromUtf8("现标题"), CString::FromUtf8("新标题"));
    m_grid.SetFocus();
    return FALSE;
}

void CDlgSetTitleInRecview::OnOK()
{
    // Touched on OK alone, so after a cancel the array still holds the titles it was given.
    m_arrTitles.RemoveAll();
    m_grid.GetNewTexts(m_arrTitles);
    EndDialog(IDOK);
}

LRESULT CDlgSetTitleInRecview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
