// The runtime program iOrvane: browse mode, the saved window placement and
// the designed system's appearance.
#pragma once

#include "app/ProgramVariant.h"
#include "app/TipDlg.h"

// Adds no fields of its own: its const methods act on the application or frame passed in, so
// CProgramVariant::Runtime() can hand out one shared static instance.
class CRuntimeVariant : public CProgramVariant {
public:
    ProgramStart Start() const override;
    BOOL IsDesigner() const override { return FALSE; }
    void RegisterMainMenu() const override;
    void ShowMainFrame(CZarnApp& app) const override;
    // Returns FALSE only when browse mode fails to start; a given path keeps the last project from
    // reopening.
    BOOL ProcessShellCommand(CZarnApp& app, const CString& argument) const override;
    void OnFileNew(CZarnApp& app) const override;
    void OnFileOpen(CZarnApp& app) const override;
    void OnUpdateFileOpen(CCmdUI* pCmdUI) const override;
    CDocument* OpenDocumentFile(CZarnApp& app, const char* path) const override;
    void OnAppAbout(const CZarnApp& app) const override;
    BOOL CreateFrameParts(CMainFrame& frame) const override;
    void Customize(CMainFrame& frame) const override;
    void SaveLayout(CMainFrame& frame) const override;
    int DockWndStartPos() const override;
    UINT BrowseMenuId() const override { return 0; }
    // Cuts after the last slash of either kind: "art/logo.bmp" gives "logo.bmp". Without a slash
    // both searches give -1, so the cut starts at 0 and keeps the whole name.
    CString SplashFileName(const CZarnApp& app) const override;
    const char* TipsFileName() const override { return "INFTips.txt"; }
    const char* TipsSection() const override { return CTipDlg::kSection; }
};
