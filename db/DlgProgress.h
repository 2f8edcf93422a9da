// A small modeless window with a text and a progress bar for long operations
// on records. The operation runs on; the window is repainted when asked.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

class CDlgProgress : public CDialog {
public:
    static constexpr UINT IDD = 487;
    static constexpr int IDC_TEXT = 1644;
    static constexpr int IDC_BAR = 1308;

    CDlgProgress(const CString& text, CWnd* pParent);

    // The modeless window of resource 487.
    BOOL Create();
    BOOL OnInitDialog() override;
    // The bar runs 0 to 100; positions are steps of `total`.
    void InitRange(int total);
    void SetTotalSteps(int total) { m_nTotal = total; }
    // The bar shows base + (100 - base) * step / total percent.
    void SetPos(int step, int base);
    void SetText(const CString& text);
    // The last step given was the last of the total.
    BOOL IsComplete() const { return m_nTotal == m_nStep + 1; }
    int GetBarPos() const { return m_bar.GetPos(); }

private:
    CProgressCtrl m_bar;
    int m_nTotal = -1;
    CWnd* m_pParent = nullptr;
    CString m_strText;
    int m_nStep = 0;
    int m_nShownPercent = -1; // what the bar was last given
};
