// The open-database file box: a file dialog with the check box
// "以共享方式打开" under it, checked at start.
#pragma once

#include "platform/ui/FileDialog.h"

class CDlgOpenDb : public CFileDialog {
public:
    CDlgOpenDb(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
               const char* lpszFilter, CWnd* pParentWnd = nullptr);
    CDlgOpenDb(const CDlgOpenDb&) = delete;
    CDlgOpenDb& operator=(const CDlgOpenDb&) = delete;

    int m_bShared = 1;
};
