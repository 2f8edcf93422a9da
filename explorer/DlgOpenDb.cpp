/*
 * A file dialog whose constructor adds one check box and gives it the address of m_bShared.
 */
#include "explorer/DlgOpenDb.h"

CDlgOpenDb::CDlgOpenDb(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                       const char* lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
    AddCheckBox(CString::FromUtf8("以共享方式打开"), &m_bShared);
}
