/*
 * Takes a typed alias for each x-axis field and returns the aliases in m_saNames. The constructor
 * copies both lists, OnInitDialog loads them into the grid, and only OnOK writes the grid's texts
 * back, so a cancelled dialog leaves the names as they were passed in.
 */
#include "analysis/DlgXAxisNames.h"

CDlgXAxisNames::CDlgXAxisNames(const CStringArray& fields, const CStringArray& names, CWnd* pParent)
    : CDialog(IDD, pParent)
{
    m_saFields.Copy(fields);
    m_saNames.Copy(names);
}

BOOL CDlgXAxisNames::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_grid.PlaceOver(this, IDC_GRID_PLACE)) {
        m_grid.SetTitles(CString::FromUtf8("横坐标"), CString::FromUtf8("对应别名"));
        m_grid.SetMaxLength(kNameChars);
        m_grid.SetItems(m_saFields);
        m_grid.SetNewTexts(m_saNames);
        m_grid.SetFocus();
    }
    return FALSE;
}

LRESULT CDlgXAxisNames::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages also arrive before OnInitDialog has placed the grid; those go to the dialog alone.
    if (m_grid.GetSafeHwnd())
        m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlgXAxisNames::OnOK()
{
    CStringArray names;
    m_grid.GetNewTexts(names);
    m_saNames.Copy(names);
    EndDialog(IDOK);
}
