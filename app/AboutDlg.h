// The About dialog of both programs (dialog 100), and the memory and disk
// lines it shares with the designed system's About dialog.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = 100;
    explicit CAboutDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
};

// The physical memory line: bytes × 2^-20 + 0.6, truncated, as "%lu MB".
CString MemoryLineText(ULONGLONG physicalBytes);
// The free disk line of the current folder's file system; "Unavailable" when unknown.
CString DiskLineText(BOOL known, ULONGLONG freeBytes);
// Puts both lines into controls 1155 and 1156.
void ShowMemoryAndDiskLines(CDialog& dlg);
