// The tip of the day (dialog 323): one line of the tips file beside the
// program; 下一个 shows the next, wrapping to the first after the last. The
// program's own profile section (its variant's) keeps where the next dialog
// goes on and whether it shows at start-up; a new tips file starts again at
// its first line.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

#include <string>

class CTipDlg : public CDialog {
public:
    static constexpr UINT IDD = 323;
    // A tip line holds at most this many characters; a longer one comes in pieces.
    static constexpr int kMaxTipBytes = 999;
    // Only this much of a tips file is read.
    static constexpr long long kMaxFileBytes = 1 << 20;

    // The runtime's section; the designer keeps its own, since both programs
    // share one settings file and each has its own tips file.
    static constexpr const char* kSection = "Tip";

    // tipsPath: the tips file; empty when there is none.
    explicit CTipDlg(const CString& tipsPath, const char* section = kSection, CWnd* pParent = nullptr);
    ~CTipDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnNextTip();

    BOOL HasTipsFile() const { return m_bOpen; }
    BOOL ShowsAtStartup() const { return m_bStartup; }
    const CString& Tip() const { return m_strTip; }
    long long Position() const { return m_nPos; }
    void ReadNextTip();

private:
    BOOL m_bStartup = TRUE;
    CString m_strTip;
    BOOL m_bOpen = FALSE;
    std::string m_text;
    long long m_nPos = 0;
    CString m_strSection;
};
