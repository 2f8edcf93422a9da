// What tells the two programs apart. Both are built from one source tree;
// each program picks its variant at start-up, and every operation in which
// the designer differs from the runtime asks the variant, here and nowhere
// else.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/UiConstants.h"

class CCmdUI;
class CDocument;
class CMainFrame;
class CZarnApp;

// The program's names and its show command without a saved placement.
struct ProgramStart {
    const char* program = "iOrvane";     // per-user folder name
    const char* title = "Vantu信息系统"; // UTF-8 window title
    int nCmdShow = SW_SHOWNORMAL;
};

class CProgramVariant {
public:
    virtual ~CProgramVariant() = default;
    static const CProgramVariant& Runtime();
    static const CProgramVariant& Designer();

    virtual ProgramStart Start() const = 0;
    virtual BOOL IsDesigner() const = 0;
    // Menu 128 of this program.
    virtual void RegisterMainMenu() const = 0;

    // Start-up once the main frame is loaded: showing it, then the shell
    // command of the command line (the arguments after the program's name).
    virtual void ShowMainFrame(CZarnApp& app) const = 0;
    virtual BOOL ProcessShellCommand(CZarnApp& app, const CString& argument) const = 0;

    // 新建 (57600), 打开 (57601), and opening a path as a document.
    virtual void OnFileNew(CZarnApp& app) const = 0;
    virtual void OnFileOpen(CZarnApp& app) const = 0;
    virtual void OnUpdateFileOpen(CCmdUI* pCmdUI) const = 0;
    virtual CDocument* OpenDocumentFile(CZarnApp& app, const char* path) const = 0;

    // About (57664).
    virtual void OnAppAbout(const CZarnApp& app) const = 0;

    // The main frame's creation between its timer and its browse bar: the
    // screen font list, and the designer's tool bars and font boxes; FALSE
    // fails the frame.
    virtual BOOL CreateFrameParts(CMainFrame& frame) const = 0;
    // After the frame's creation: the designed system's title, icon and menus.
    virtual void Customize(CMainFrame& frame) const = 0;
    // When the frame closes: the window placement and tool-bar choice the
    // next start restores.
    virtual void SaveLayout(CMainFrame& frame) const = 0;
    // The project window's width when it is created.
    virtual int DockWndStartPos() const = 0;
    // The menu browse mode shows; 0 keeps the menu the frame had.
    virtual UINT BrowseMenuId() const = 0;

    // The splash picture's and the tips file's names beside the program.
    virtual CString SplashFileName(const CZarnApp& app) const = 0;
    virtual const char* TipsFileName() const = 0;
    // The profile section of the tips dialog: both programs write one settings
    // file, and a position in one tips file means nothing in the other.
    virtual const char* TipsSection() const = 0;
};
