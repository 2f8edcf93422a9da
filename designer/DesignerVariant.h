// The designer program dOrvane: maximised in design mode on documents of its
// own, with the two design tool bars and the font boxes, and none of the
// runtime's kept layout or customised appearance.
#pragma once

#include "app/ProgramVariant.h"

class CDesignerVariant : public CProgramVariant {
public:
    ProgramStart Start() const override;
    BOOL IsDesigner() const override { return TRUE; }
    void RegisterMainMenu() const override;
    void ShowMainFrame(CZarnApp& app) const override;
    BOOL ProcessShellCommand(CZarnApp& app, const CString& argument) const override;
    void OnFileNew(CZarnApp& app) const override;
    void OnFileOpen(CZarnApp& app) const override;
    void OnUpdateFileOpen(CCmdUI* pCmdUI) const override;
    CDocument* OpenDocumentFile(CZarnApp& app, const char* path) const override;
    void OnAppAbout(const CZarnApp& app) const override;
    BOOL CreateFrameParts(CMainFrame& frame) const override;
    void Customize(CMainFrame&) const override {}
    void SaveLayout(CMainFrame&) const override {}
    int DockWndStartPos() const override;
    UINT BrowseMenuId() const override;
    CString SplashFileName(const CZarnApp&) const override { return "Splash1.dll"; }
    const char* TipsFileName() const override { return "DSNTips.txt"; }
    const char* TipsSection() const override { return "DesignTip"; }
};
