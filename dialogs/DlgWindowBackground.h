// The window background dialog (200 "窗口背景"): the current picture path,
// a new path typed or found with 浏览..., and the choice of no picture (1
// when the current path is empty).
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
    static constexpr int IDC_BROWSE = 1149;

    explicit CDlgWindowBackground(const CString& current, CWnd* pParent = nullptr);

    // The program's picture folder and filter choice 浏览... starts from and
    // keeps; without them the box starts in the working folder.
    void RememberPicturesIn(CString* folder, int* filterIndex);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strCurrent;
    CString m_strPath;
    int m_bNoPicture;

private:
    void OnChoice();
    void OnBrowse();
    void EnablePathControls(BOOL enable);

    CString* m_pPictureFolder = nullptr;
    int* m_pFilterIndex = nullptr;
};
