// The application object of both programs: start-up, idle processing, the
// settings and the shared services. It sets the screen resolution of the
// point and pixel conversions once at start-up.
#pragma once

#include "app/ProgramVariant.h"
#include "project/NewDocumentSource.h"
#include "platform/core/LogFont.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/Types.h"
#include "platform/gdi/Font.h"
#include "dialogs/PrintDialogHost.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/WinApp.h"
#include "units/ScreenScale.h"

#include <memory>
#include <vector>

class CMainFrame;
class CCmdUI;
class CDocument;
class CBrowseShell;
class CZarnDoc;
class CSplashWnd;
class CView;
class CZarnView;
class CShellHooks;


class CTipWnd;
class CHoverTipWnd;

class CZarnApp : public CWinApp, public CScreenScale, public INewDocumentSource, public IPrintDialogHost {
public:
    explicit CZarnApp(const CProgramVariant& variant = CProgramVariant::Runtime());
    ~CZarnApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    // The splash window sees key and mouse presses first.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Closes the splash window while it is up.
    void CloseSplash();

    // The one application object, or null when none exists.
    static CZarnApp* Get();
    CMainFrame* MainFrame() const;
    ProgramStart Start() const { return m_variant.Start(); }
    const CProgramVariant& Variant() const { return m_variant; }
    // The shell command of the command line: a document's path, or empty.
    void SetShellArgument(const CString& argument) { m_strShellArgument = argument; }
    // Shows the main frame at the placement the last run saved, else with the start-up show command.
    void ShowMainFrameAtSavedPlacement();
    // The tips file beside the program; empty when there is none.
    CString TipsFilePath() const;
    // The tip of the day at start-up, when there are tips and the person wants them.
    void ShowTipAtStartup();

    // ---- recent lists and opening (ZarnAppRecent.cpp) ---------------------------------
    // Puts the path first (once, letter case counting), cut to NumMRU entries.
    void AddRecentDatabase(const CString& path);
    void AddRecentDatabaseSet(const CString& path);
    // Entry `index`, moved to the front; empty for an empty list.
    CString TakeRecentDatabase(int index);
    CString TakeRecentDatabaseSet(int index);
    void RemoveRecentDatabase(int index);
    // The File menu's submenus again; `previous` is how many entries they showed (-1: the list's size).
    void RebuildRecentDatabaseMenu(int previous);
    void RebuildRecentSetMenu(int previous);
    // A path from the command line or 打开, with the user and password parts
    // "<U>name</U><P>password</P>" cut out; the browse document that took it.
    CDocument* OpenBrowseDocumentFile(const char* path);
    // Splits a command-line path into the path and its user and password parts.
    static void SplitLoginParts(CString& path, CString& userName, CString& password);
    // Overwrites the password part of a command-line argument (UTF-8) in
    // place, so that other users' process lists no longer show it.
    static void HideArgumentPassword(char* argument);

    // Settings: read once at start-up, written when the main frame closes.
    void LoadSettings();
    void SaveSettings();
    void LoadOptions();
    void SaveOptions();
    void LoadFindings();
    void SaveFindings();
    void LoadPaths();
    void SavePaths();

    // Temporary files: written into the private temp folder; remembered ones
    // are deleted when the main frame goes.
    CString WriteTempFile(const void* data, UINT bytes, BOOL remember, const char* path = nullptr);
    int DeleteTempFiles();

    // doc.cfg: programs that open stored documents, by file pattern.
    void LoadDocConfig();
    // The program of the first pattern containing `text` (case-sensitive); empty when none.
    CString FindDocProgram(const char* text) const;

    // Puts the first popup of menu resource `nIDResource` in place of the
    // main menu's top-level "插入(&I)" popup; 0 when there is none.
    int ReplaceInsertMenu(UINT nIDResource);
    // The same once no menu is busy, the last one asked for, and only when
    // the menu bar's 插入 shows another version (or none of this program's).
    void ShowInsertMenu(UINT nIDResource);
    // The program's folder with a trailing separator.
    static CString GetInstallPath();

    // The default printer's paper and printable area; no printer leaves
    // m_bPrinterReady 0. The printer given is the one the settings come from.
    void ReadPrinterDefaults();
    void ReadPrinterDefaults(const CPrintSetup* printer);
    // 页面设置...: the page-setup dialog over `parent` with the program's
    // margins and printer; on OK both are the program's. FALSE when cancelled.
    BOOL RunPageSetup(CWnd* parent);
    // Records can go to a live workbook: the bridge library loads and the
    // desktop has a program for its workbooks. Asked once, when first needed.
    BOOL IsExcelInstalled();
    // The defaults read when first needed (m_bPrinterReady -1: not asked yet).
    void EnsurePrinterDefaults();
    // Not asked yet: A4 portrait, whole, what the rulers show until printing
    // or page setup asks the printer.
    void AssumeDefaultPaper();
    void ShowPrinterOnRulers(short orientation);
    // Page setup of the default printer; on OK its defaults are read again.
    void DoPrintSetup() override;
    CString GetPrinterName() override
    {
        EnsurePrinterDefaults();
        return m_strPrinterName;
    }
    BOOL GetPaper(PrintPaper* paper) override;
    // The page-number dialogs over the page-number settings (ZarnAppPrinter.cpp).
    int EditPageNumberFormat(UINT* startPage, int* position, BOOL startOnly) override;
    // The name and size (tenths of a millimetre) of paper size code `code`; FALSE for custom and unknown codes.
    static BOOL PaperOfCode(int code, CString* name, int* width, int* height);

    // The default unit font: "宋体" 9 pt from the screen font list, else the system font.
    int CreateDefaultUnitFont(CFont* font) const;

    BOOL IsNewTableAsked() const override { return m_bNewTable; }
    CString NextProjectName() override;
    CString NextTableName() override;
    // The forms' selection-frame counter starts again (an item was opened).
    void ResetUpdateNesting();
    int GetMaximizeChildFrames() const { return m_bMaximizeChildFrames; }

    // Appearance settings (filled from the appearance file): main title,
    // icon file, per top-level menu its own state then one word per item,
    // the sixteen browse tool-bar slot states, whether the query box shows.
    CString m_strMainTitle;
    CString m_strIconFile;
    CString m_strAnimationFile;
    CString m_strSplashFile;
    CString m_strAboutCompany;
    CString m_strAboutName;
    CString m_strAboutVersion;
    std::vector<std::vector<WORD>> m_menuStates;
    std::vector<WORD> m_toolbarStates;
    int m_bQueryCombo = 1;

    // "Option"
    int m_bIdleCalculating = 1;
    int m_bPrintIntegrity = 0;
    CString m_strBkGrd;
    int m_bPrintUnitBk = 1;
    int m_bPrintPageBk = 0;
    int m_nPrintPageBkMode = 2;
    int m_nPrintMargins[4] = {500, 500, 500, 500};
    int m_nMaxItemNumInSQLCombo = 30;
    int m_nMaxPopupMenuItemsInQuery = 15;
    int m_nMaxReservedQueryCount = 50;
    CString m_strMetaPath;
    int m_bPreviewPicInCustomDlg = 0;
    int m_bPreviewMetaInCustomDlg = 0;
    CString m_strDBPPath;
    int m_nDateFormat = 4096;

    // Recent projects ("ExploreMRU") and database sets ("ExploreMRU_DDG").
    CStringArray m_recentDatabases;
    CStringArray m_recentSets;

    // "ExplorerOption", in the order the options dialog copies them.
    int m_bDictPrompt = 1;
    int m_bLoadLast = 1;
    int m_bMRU = 1;
    int m_bRecPrompt = 1;
    int m_bTreeTips = 1;
    int m_bUnitTips = 1;
    // 提示(Tips) switched the rulers' tips off.
    int m_bRulerTipsOff = 0;
    int m_bEnterAsTab = 1;
    int m_bMoveNext = 1;
    int m_bSplitPrint = 0;
    int m_bChangeTriggerField = 1;
    int m_bPrnParam = 1;
    int m_nNumMRU = 5;
    int m_bAlwaysShowTab = 1;
    int m_crLableColor1 = 255;
    int m_crLableTextColor1 = 65280;
    int m_crLableColor2 = 127;
    int m_crLableTextColor2 = 32512;
    int m_nDDGorDDP = 0;

    // "Paths"
    CString m_strPicPath;
    int m_bStarted = 0;
    CString m_strFramesPath;
    CString m_strTablesPath;
    // The filter of the picture boxes' last picture, from 1; 0 (the first)
    // at start, never saved.
    int m_nPicFilterIndex = 0;

    // "Findings": recent find texts.
    CStringList m_findings;

    // The default printer: paper and printable area in tenths of a millimetre,
    // orientation 1 portrait, 2 landscape, -1 unknown; paper size code 0 is custom.
    int m_bPrinterReady = 0;
    int m_bExcelInstalled = -1; // -1: not asked yet
    int m_nPaperWidth = 0;
    int m_nPaperHeight = 0;
    int m_nOrientation = -1;
    short m_nPaperSize = 0;
    int m_nPrinterDpiX = 0;
    int m_nPrinterDpiY = 0;
    CString m_strPaperName;
    CString m_strPrinterName;
    // Page numbers: their font, format text, colour and position.
    LOGFONTA m_lfPageNumber{};
    CString m_strPageNumberFormat;
    int m_crPageNumber = 0;
    int m_nPageNumberPos = 1;
    int m_nPageNumberSize = 0; // tenths of a point
    CString m_strInstallPath;
    // The screen's fonts, one record per face name in ascending byte order,
    // and at the same index the font type the enumeration reported.
    std::vector<ENUMLOGFONTEXA> m_screenFonts;
    std::vector<UINT> m_screenFontTypes;
    CFont m_fontUnit;
    int m_bGridInsertMenu = 0;
    // The 插入 version ShowInsertMenu waits to put in, 0 when none is due,
    // and the popup it last put in.
    UINT m_nInsertMenuDue = 0;
    HMENU m_hInsertPopup = nullptr;
    int m_bEmbedded = 0;
    CSplashWnd* m_pSplashWnd = nullptr;
    // The form view that last lost the focus: the font and line boxes act
    // on it. The view clears it when it goes.
    CZarnView* m_pLastFocusView = nullptr;
    int m_nProjectCounter = 1;
    int m_nTableCounter = 1;
    // Set while a new document is asked for as a table file, not a project.
    int m_bNewTable = 0;
    int m_bMaximizeChildFrames = 1;
    CStringList m_tempFiles;
    CStringArray m_docPatterns;
    CStringArray m_docPrograms;
    // Registered clipboard formats of cell text, tables, regular and compound tables, project nodes.
    UINT m_cfClipText = 0;
    UINT m_cfClipTable = 0;
    UINT m_cfClipRegular = 0;
    UINT m_cfClipCom = 0;
    UINT m_cfClipDbpNode = 0;

protected:
    void OnFileNew() { m_variant.OnFileNew(*this); }
    void OnFileOpen() { m_variant.OnFileOpen(*this); }
    void OnUpdateFileOpen(CCmdUI* pCmdUI) { m_variant.OnUpdateFileOpen(pCmdUI); }
    void OnAppAbout() { m_variant.OnAppAbout(*this); }
    void OnTipOfTheDay();
    void OnOptions();
    // 定制界面: the designed system's appearance, saved for the runtime's next start.
    void OnCustomizeInterface();
    void OnAppExit();
    void OnCreateDatabase();
    void OnRepairDatabase();
    void OnFilePrintSetup() { DoPrintSetup(); }
    // 最近文件: the class library's recent files; a file that no longer opens leaves the list.
    void OnUpdateRecentFile(CCmdUI* pCmdUI) { OnUpdateRecentFileMenu(pCmdUI); }
    void OnOpenRecentFile(UINT nID);
    void OnUpdateFilePrintSetup(CCmdUI* pCmdUI);
    // 33005 数据传递... and 33176 数据迁移...: dialogs 300 and 505.
    void OnDataTransfer();
    std::vector<CZarnDoc*> OpenProjects();
    void OnDataMigration();

private:
    void ReadScreenMetrics();
    BOOL CreateMainFrame();
    void RegisterClipboardFormats();
    void RunUnitTipStep();
    BOOL RunRecordCountStep();
    void CreateTipWindows();
    void DestroyTipWindows();

    const CProgramVariant& m_variant;
    ProgramStart m_start;
    // The text tip and the hover tip, from start-up to the end.
    std::unique_ptr<CTipWnd> m_pTextTip;
    std::unique_ptr<CHoverTipWnd> m_pHoverTip;
    CString m_strShellArgument;
    // The printer setup print setup edits; made from the system's default printer.
    CPrintSetup m_printSetup;
    // Installed once the main frame exists.
    std::unique_ptr<CShellHooks> m_pShellHooks;
    std::unique_ptr<CBrowseShell> m_pBrowseShell;
};

// The document of the view the person works in: in browse mode the main
// frame's own view, else the active view of the active document window; null
// without a main frame, such a view, or when its document is not a project document.
CZarnDoc* GetActiveZarnDoc();
// That view itself; null without one.
CView* GetActiveWorkView();

// The maximum length of each recent list.
constexpr int kMaxRecentCount = 10;
