// A small modeless window with a text and a progress bar for long operations
// on records. The operation runs on; the window is repainted when asked.
#pragma once

#include "db/ProgressHolder.h"
#include "platform/core/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

#include <memory>

class CDlgProgress : public CDialog, public IProgressWindow {
public:
    static constexpr UINT IDD = 487;
    static constexpr int IDC_TEXT = 1644;
    static constexpr int IDC_BAR = 1308;

    CDlgProgress(const CString& text, CWnd* pParent);
    ~CDlgProgress() override;

    // The modeless window of resource 487.
    BOOL Create();
    BOOL OnInitDialog() override;
    // The bar runs 0 to 100; positions are steps of `total`.
    void InitRange(int total);
    void SetTotalSteps(int total) override { m_nTotal = total; }
    void SetPos(int step, int base) override;
    void SetText(const CString& text) override;
    int GetBarPos() const { return m_bar.GetPos(); }

private:
    CProgressCtrl m_bar;
    int m_nTotal = -1;
    CWnd* m_pParent = nullptr;
    CString m_strText;
    int m_nShownPercent = -1; // what the bar was last given
};

// The window made, centred and shown for the holders of long operations;
// null when it cannot be made.
std::unique_ptr<IProgressWindow> MakeProgressWindow(const CString& text, int total, CWnd* parent);
