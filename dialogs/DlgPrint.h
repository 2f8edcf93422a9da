// The record print dialog (328) of forms with inner views or classified
// statistics: the range, only the current inner view, the title rows.
#pragma once

#include "dialogs/DlgPrintBase.h"

class CDlgPrint : public CDlgPrintRangeBase {
public:
    enum { IDD = 328 };

    // textVariant 1 "只打印当前从视图[&S]", 2 "只打印当前分类统计[&S]".
    CDlgPrint(const CString& printerName, BOOL innerView, int textVariant, BOOL preview, BOOL records,
              BOOL startPageOnly, CWnd* pParent = nullptr);

    int m_bCurrentSubViewOnly = 0;
    // 0 no titles, 1 at the page top, 2 on every row.
    int m_nTitles = 1;
    BOOL m_bInnerView;
    int m_nTextVariant;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    BOOL ChecksSpacing() const override { return !IsDlgButtonChecked(kSubViewOnly); }
    void OnSubViewOnly();

private:
    static constexpr int kSubViewOnly = 1358;
};
