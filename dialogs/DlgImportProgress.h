// The import of the chosen files as records (304 导入进度): each file becomes
// one record through the form while the bar advances; the messages of the
// files left out are collected and end the window's report. The button
// reads 取消 during the run and 关闭 after; only 关闭 closes.
#pragma once

#include "forms/RegularForm.h"
#include "platform/ui/AnimateCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ProgressCtrl.h"

class CDlgImportProgress : public CDialog {
public:
    enum { IDD = 304 };

    CDlgImportProgress(const CStringArray& paths, CRegularForm* form, int kind, CWnd* pParent = nullptr);

    // The import's parameters, copied in by the opener.
    CRegularForm::FileImportSettings m_settings;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // Imports every path in order; the count of files imported.
    int RunImport();
    int GetImportedCount() const { return m_nImported; }
    CString GetReport() const;

private:
    // The report's lines after the run of `n` files.
    CString ReportText(int n, const CStringArray& reasons) const;
    void StartAnimation();
    void OnRunImport();

    const CStringArray& m_paths;
    CRegularForm* m_pForm;
    int m_nImported = 0;
    bool m_bStarted = false;
    CAnimateCtrl m_animation;
    CProgressCtrl m_progress;
    CEdit m_report;
};
