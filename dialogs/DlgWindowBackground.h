// The window background dialog (200) in its least form: the current picture
// path, a new path, and the choice of no picture (1 when the current path
// is empty). Browsing for the file is not offered.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgWindowBackground : public CDialog {
public:
    static constexpr UINT IDD = 200;
    static constexpr int IDC_NO_PICTURE = 1126;
    static constexpr int IDC_USE_PICTURE = 1133;
    static constexpr int IDC_CURRENT = 1136;
    static constexpr int IDC_PATH = 1137;

    explicit CDlgWindowBackground(const CString& current, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strCurrent;
    CString m_strPath;
    int m_bNoPicture;
};
