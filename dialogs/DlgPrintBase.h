// What the print dialogs share: the current printer's name with the
// 打印机... button, the page-number button, the caption of a preview, and
// edits that select their text on focus.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgPrintBase : public CDialog {
public:
    CDlgPrintBase(UINT idd, const CString& printerName, BOOL preview, CWnd* pParent);

    CString m_strPrinterName;
    BOOL m_bPreview;
    UINT m_nStartPage = 1;
    int m_nPageNumberPos = 1;
    BOOL m_bStartPageOnly = FALSE;

    BOOL OnInitDialog() override;

protected:
    void OnPrinter();
    void OnPageNumber();
    // The edits of the dialog that select their text on focus.
    void SelectOnFocus(std::initializer_list<int> ids);
    void EnableItem(int id, BOOL enable);
};

// The form dialogs (328, 467): record range, line spacing in centimetres,
// overlay printing (套打) with its margin corrections.
class CDlgPrintRangeBase : public CDlgPrintBase {
public:
    CDlgPrintRangeBase(UINT idd, const CString& printerName, BOOL preview, BOOL records, BOOL startPageOnly,
                       CWnd* pParent);

    int m_nRange;
    UINT m_nCount = 1;
    CString m_strSpacing;
    float m_fSpacing = 0;
    int m_bOverlay = 0;
    int m_nCorrectionX = 0;
    int m_nCorrectionY = 0;
    BOOL m_bRecords;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    // Whether OK reads and checks the spacing text.
    virtual BOOL ChecksSpacing() const { return TRUE; }
    void OnRangeClicked(UINT id);
    void OnOverlayClicked();
    void OnCorrections();
    void ShowCorrectionsButton();
};
