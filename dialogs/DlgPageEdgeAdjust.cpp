/*
 * Edits two signed margin corrections, moving them between the members and the edits and holding
 * both to the same limit either way.
 */
#include "dialogs/DlgPageEdgeAdjust.h"

namespace {

enum : int { IDC_LEFT = 1649, IDC_TOP = 1650 };
constexpr int kLimit = 5000;

const DWORD kHelpPopups[] = {IDC_LEFT, 1, IDC_TOP, 2, IDOK, 3, IDCANCEL, 4, IDHELP_BUTTON, 5, 0, 0};

} // namespace

CDlgPageEdgeAdjust::CDlgPageEdgeAdjust(int left, int top, CWnd* pParent)
    : CDialog(IDD, pParent), m_nLeft(left), m_nTop(top)
{
    SetHelpTopic("::/Web/dlg_pageedge_adjust.txt", kHelpPopups);
}

BOOL CDlgPageEdgeAdjust::OnInitDialog()
{
    CDialog::OnInitDialog();
    SelectTextOnFocus(IDC_LEFT);
    SelectTextOnFocus(IDC_TOP);
    GotoDlgCtrl(GetDlgItem(IDC_LEFT));
    // FALSE, because the focus was already placed on the left edit.
    return FALSE;
}

void CDlgPageEdgeAdjust::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_LEFT, m_nLeft);
    // Each check directly follows its own exchange, so a refusal concerns the edit just read.
    DDV_MinMaxInt(pDX, m_nLeft, -kLimit, kLimit);
    DDX_Text(pDX, IDC_TOP, m_nTop);
    DDV_MinMaxInt(pDX, m_nTop, -kLimit, kLimit);
}
