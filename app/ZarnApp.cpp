/*
 * Runs the application object of a program whose particulars come from a CProgramVariant:
 * start-up, idle work, application commands, temporary files and shutdown. The constructor puts
 * pointers to this object into process-wide hooks, InitInstance adds the sources and sinks other
 * modules ask for settings, and the destructor withdraws the hooks. Most of these callbacks look
 * the application up through Get() when called and fall back to defaults when there is none.
 * Start-up depends on its order: names before settings, settings before the frame, the frame
 * before the shell command. Commands reach the current document through GetActiveWorkView.
 */
#include "app/ZarnApp.h"
#include "recview/RecordsetView.h"

#include "explorer/ZarnListView.h"

#include "app/AppearanceFile.h"
#include "app/BrowseShell.h"
#include "app/ChildFrame.h"
#include "app/DlgWait.h"
#include "app/DlgOptions.h"
#include "app/DlgSetAppearance.h"
#include "app/MainFrame.h"
#include "app/ShellHooks.h"
#include "app/SplashWnd.h"
#include "app/TipDlg.h"
#include "app/ViewDesignItemOpener.h"
#include "view/ZarnView.h"
#include "dialogs/BindingPaneFactory.h"
#include "grid/FormInputPanels.h"
#include "project/PageNumberSettings.h"
#include "project/PrinterChoice.h"
#include "units/PrintOptions.h"
#include "project/ProjectDesignReader.h"
#include "project/ZarnDoc.h"
#include "explorer/CompactDatabaseFile.h"
#include "explorer/CreateDatabaseWithDialog.h"
#include "explorer/DlgCompactDb.h"
#include "explorer/ZarnListView.h"
#include "forms/FormClasses.h"
#include "forms/HoverTipWnd.h"
#include "forms/ProgramTips.h"
#include "forms/PrintIntegrityOption.h"
#include "forms/RegularForm.h"
#include "forms/TipWnd.h"
#include "grid/TableForm.h"
#include "grid/ToolKind.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "dialogs/DlgDataExch.h"
#include "dialogs/DlgDataMove.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowSystem.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// The idle phases of the rulers, the navigator's tree tips and the hover tip.
constexpr LONG kRulerPhase = 4;
constexpr LONG kTreeTipPhase = 6;
constexpr LONG kHoverTipPhase = 7;
// The class library's recent-file list of both programs.
constexpr UINT kRecentFileCount = 6;
} // namespace

namespace {

// The application constructed last, or null. If a second one is constructed, it takes the place of
// the first, and destroying the first then leaves this pointer alone.
CZarnApp* g_zarnApp = nullptr;

} // namespace

CZarnApp::CZarnApp(const CProgramVariant& variant)
    : CWinApp(nullptr), m_variant(variant), m_start(variant.Start())
{
    g_zarnApp = this;
    // The tools are the program's: an earlier program of this process armed them for itself.
    ResetFormTools();
    // The finder looks for the active document at each call, so nothing has to be updated when the
    // user changes windows.
    IUnitHostDocument::SetActiveDocumentFinder([]() -> IUnitHostDocument* { return GetActiveZarnDoc(); });
    CZarnDoc::SetNewDocumentSource(this);
    InstallFormClasses();
    // Only the designer edits bindings beside the unit.
    CFormInputPanels::SetFactory(variant.IsDesigner() ? &CreateBindingPane : nullptr);
    MapCommand(Cmd::kFileNew, &CZarnApp::OnFileNew);
    MapCommand(Cmd::kFileOpen, &CZarnApp::OnFileOpen);
    MapUpdateUI(Cmd::kFileOpen, &CZarnApp::OnUpdateFileOpen);
    MapCommand(Cmd::kAppAbout, &CZarnApp::OnAppAbout);
    MapCommand(Cmd::kTipOfTheDay, &CZarnApp::OnTipOfTheDay);
    MapCommand(Cmd::kOptions, &CZarnApp::OnOptions);
    MapCommand(Cmd::kCustomizeInterface, &CZarnApp::OnCustomizeInterface);
    MapCommand(Cmd::kAppExit, &CZarnApp::OnAppExit);
    MapCommand(Cmd::kFilePrintSetup, &CZarnApp::OnFilePrintSetup);
    MapCommand(Cmd::kCreateDatabase, &CZarnApp::OnCreateDatabase);
    MapCommand(Cmd::kRepairDatabase, &CZarnApp::OnRepairDatabase);
    MapUpdateUI(Cmd::kFilePrintSetup, &CZarnApp::OnUpdateFilePrintSetup);
    MapCommand(Cmd::kDataTransfer, &CZarnApp::OnDataTransfer);
    MapCommand(Cmd::kDataMigration, &CZarnApp::OnDataMigration);
    // Sixteen identifiers are mapped although the list is loaded with room for six;
    // OnOpenRecentFile ignores those past the end of the list.
    MapUpdateUIRange(Cmd::kFileMru1, Cmd::kFileMru16, &CZarnApp::OnUpdateRecentFile);
    MapCommandRange(Cmd::kFileMru1, Cmd::kFileMru16, &CZarnApp::OnOpenRecentFile);
}

// Most hooks are cleared only while they still point to this object, so an application constructed
// in the meantime keeps its own. The browse shell's pointer is compared and withdrawn here, in the
// body, because the member is destroyed after it.
CZarnApp::~CZarnApp()
{
    // After a normal ExitInstance the tips are already gone and this does nothing; it matters when
    // the application is destroyed without one.
    DestroyTipWindows();
    if (m_pBrowseShell && CZarnDoc::GetBrowseShell() == m_pBrowseShell.get())
        CZarnDoc::SetBrowseShell(nullptr);
    m_pShellHooks.reset();
    m_tempFiles.RemoveAll();
    if (g_zarnApp == this) {
        g_zarnApp = nullptr;
        IUnitHostDocument::SetActiveDocumentFinder(nullptr);
        CFormInputPanels::SetFactory(nullptr);
    }
    if (CZarnDoc::GetNewDocumentSource() == this)
        CZarnDoc::SetNewDocumentSource(nullptr);
    if (GetPrintDialogHost() == this)
        SetPrintDialogHost(nullptr);
    // The maker is this application's: it goes with it, asked or not.
    CPrintSetup::SetCurrentMaker(nullptr);
    if (CPrintSetup::GetCurrentIfMade() == &m_printSetup)
        CPrintSetup::SetCurrent(nullptr);
}

CZarnApp* CZarnApp::Get() { return g_zarnApp; }

// Null until CreateMainFrame has set the main window, which is why code that may run earlier or
// later tests the result.
CMainFrame* CZarnApp::MainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

void CZarnApp::ReadScreenMetrics()
{
    GetScreenLogPixels(&m_nLogPixelsX, &m_nLogPixelsY);
}

// The start-up without the parts that have no host here (OLE, automation,
// embedding).
BOOL CZarnApp::InitInstance()
{
    m_bStarted = 1;
    CZarnView::ForgetSearch();
    // No form's selection frame is on the screen yet, whatever a program
    // before this one in the process left.
    ResetUpdateNesting();
    InstallToolkitTranslations();
    ReadScreenMetrics();
    SetProgramName(m_start.program);
    // Documents an earlier run opened before it was killed hold record contents.
    RemoveStaleTempFilesFolders();
    RegisterShellResources();
    m_variant.RegisterMainMenu();
    InstallProjectDesignReader();
    InstallViewDesignItemOpener();
    // The list view gets the project window through this callback; with show set, the window is
    // brought up before it is returned. Without a frame the answer is null.
    CZarnListView::SetProjectWindowSource([](BOOL show) -> CZarnDockWnd* {
        CZarnApp* app = CZarnApp::Get();
        CMainFrame* frame = app ? app->MainFrame() : nullptr;
        if (frame && show)
            frame->ShowProjectWindow(TRUE, FALSE);
        return frame ? frame->GetProjectWindow() : nullptr;
    });
    // The sources outlive this application object: they ask the one there is.
    SetPageNumberSettingsSource([] {
        const CZarnApp* app = CZarnApp::Get();
        return app ? PageNumberSettings{app->m_strPageNumberFormat, app->m_lfPageNumber, app->m_nPageNumberSize,
                                        app->m_nPageNumberPos}
                   : PageNumberSettings{};
    });
    SetPageNumberSettingsSink([](const PageNumberSettings& numbers) {
        if (CZarnApp* app = CZarnApp::Get()) {
            app->m_strPageNumberFormat = numbers.format;
            app->m_lfPageNumber = numbers.font;
            app->m_nPageNumberSize = numbers.size;
            app->m_nPageNumberPos = numbers.position;
        }
    });
    // Answers only for a printer that has already been made. The choice is written after both
    // tests, so on FALSE the caller's values are untouched.
    SetPrinterChoiceSource([](PrinterChoice* choice) -> BOOL {
        const CPrintSetup* printer = CPrintSetup::GetCurrentIfMade();
        PrinterPage page;
        if (!printer || !printer->GetPage(&page))
            return FALSE;
        choice->name = printer->GetSelectedName();
        // 2 stands for landscape and 1 for portrait. The sink below tests for 2 alone, so any
        // other value it is given means portrait.
        choice->orientation = page.landscape ? 2 : 1;
        choice->paperCode = page.paperCode;
        return TRUE;
    });
    SetPrinterChoiceSink([](const PrinterChoice& choice) {
        CZarnApp* app = CZarnApp::Get();
        CPrintSetup* printer = CPrintSetup::GetCurrent();
        if (!app || !printer)
            return;
        // A printer this machine has not leaves the one in use, in the paper kept.
        printer->SelectPrinter(choice.name);
        printer->SetPageLayout(choice.orientation == 2, choice.paperCode);
        // Comes last, so that it reads the printer with the new selection and layout in place.
        app->ReadPrinterDefaults(printer);
    });
    SetUnitPrintOptionsSource([] {
        const CZarnApp* app = CZarnApp::Get();
        return app ? UnitPrintOptions{app->m_bPrintUnitBk, 0} : UnitPrintOptions{};
    });
    SetPrintIntegritySource([] {
        const CZarnApp* app = CZarnApp::Get();
        return app ? app->m_bPrintIntegrity : 0;
    });
    SetPrintDialogHost(this);
    LoadAppearanceFile();
    CSplashWnd::EnableSplash(TRUE);
    m_pSplashWnd = CSplashWnd::ShowSplash(nullptr);
    // The registry key and the profile name say where the settings are kept, so both are set
    // before the first of them is read.
    SetRegistryKey(LoadStringById(ResId::kStrCompany));
    SetProfileName(LoadStringById(ResId::kStrAppTitle));
    // The start's many reads share one opening of the settings, until the
    // shell's command, which may wait on the user.
    auto startReads = std::make_unique<CProfileBatch>();
    LoadStdProfileSettings(kRecentFileCount);
    LoadSettings();
    AddDocTemplate(new CMultiDocTemplate(ResId::kDocumentMenu, RUNTIME_CLASS(CZarnDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CZarnView)));
    CreateTipWindows(); // the frame gives the forms the text tip
    if (!CreateMainFrame()) {
        CloseSplash();
        return FALSE;
    }
    m_pShellHooks = std::make_unique<CShellHooks>();
    m_pBrowseShell = std::make_unique<CBrowseShell>(*this);
    CZarnDoc::SetBrowseShell(m_pBrowseShell.get());
    // The printer is asked when printing or the page setup first needs it.
    AssumeDefaultPaper();
    CPrintSetup::SetCurrentMaker([this] { EnsurePrinterDefaults(); });
    m_variant.ShowMainFrame(*this);
    // A login the shell's project asks for runs before the program's first
    // idle time: the bars show the commands' state before it.
    CWinApp::OnIdle(0);
    startReads.reset();
    const BOOL started = m_variant.ProcessShellCommand(*this, m_strShellArgument);
    // The argument may carry a password: it is kept no longer than needed.
    m_strShellArgument.Empty();
    if (!started) {
        CloseSplash();
        return FALSE;
    }
    m_pMainWnd->UpdateWindow();
    RegisterClipboardFormats();
    m_strInstallPath = GetInstallPath();
    CreateDefaultUnitFont(&m_fontUnit);
    LoadDocConfig();
    ShowTipAtStartup();
    return TRUE;
}

BOOL CZarnApp::PreTranslateMessage(MSG* pMsg)
{
    // The splash window sees each message first. One that it takes goes no further: it is neither
    // translated nor dispatched to the frame.
    if (CSplashWnd::FilterMessage(pMsg))
        return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

// The window may have closed itself (its timer, a key) since start-up.
void CZarnApp::CloseSplash()
{
    // The kept pointer is followed only while it is still the current splash window; otherwise it
    // is just forgotten.
    if (m_pSplashWnd && m_pSplashWnd == CSplashWnd::Current())
        m_pSplashWnd->Close();
    m_pSplashWnd = nullptr;
}

// A tip window that cannot be created leaves its pointer null, and the program runs on without
// that tip. SetProgramTips gets bare pointers; this object keeps the ownership.
void CZarnApp::CreateTipWindows()
{
    constexpr UINT kHoverTipId = 520;
    const CRect start(0, 0, 10, 10);
    m_pTextTip = std::make_unique<CTipWnd>();
    if (!m_pTextTip->Create(start, CTipWnd::kControlId))
        m_pTextTip.reset();
    m_pHoverTip = std::make_unique<CHoverTipWnd>();
    if (!m_pHoverTip->Create(start, kHoverTipId))
        m_pHoverTip.reset();
    SetProgramTips(m_pTextTip.get(), m_pHoverTip.get());
}

// The program-wide pointers are withdrawn before the windows behind them are destroyed, and only
// if the registered text tip is this object's. A second call finds both pointers null and has no
// effect.
void CZarnApp::DestroyTipWindows()
{
    if (m_pTextTip && GetProgramTextTip() == m_pTextTip.get())
        SetProgramTips(nullptr, nullptr);
    m_pTextTip.reset();
    m_pHoverTip.reset();
}

int CZarnApp::ExitInstance()
{
    DestroyTipWindows();
    RemoveTempFilesFolder();
    return CWinApp::ExitInstance();
}

BOOL CZarnApp::CreateMainFrame()
{
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(ResId::kMainFrame, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete frame;
        return FALSE;
    }
    frame->SetWindowText(CString::FromUtf8(m_start.title));
    // Set only after LoadFrame has succeeded, so MainFrame() never gives a frame that failed to
    // load, and set before Customize, so that code called from there can already find the frame.
    m_pMainWnd = frame;
    m_variant.Customize(*frame); // the menu exists only once the frame is loaded
    frame->DragAcceptFiles();
    return TRUE;
}

// Needs the main frame to exist. A saved placement comes first. Without one, a plain SW_SHOWNORMAL
// start takes the show state of the program variant, while any other request, such as
// SW_SHOWMINIMIZED from a shortcut, is followed as given.
void CZarnApp::ShowMainFrameAtSavedPlacement()
{
    CMainFrame* frame = MainFrame();
    FramePlacement wp;
    if (frame->LoadWindowPlacement(&wp))
        frame->ApplyWindowPlacement(wp);
    else
        frame->ShowWindow(m_nCmdShow == SW_SHOWNORMAL ? m_start.nCmdShow : m_nCmdShow);
}

// TRUE asks for another call with lCount one higher, FALSE ends the idle round until the next
// message. Counts 0 and 1 belong to the base class, and the phases above them take one small job
// per call so that input is not held up. From 8 on the record counting repeats until no list or
// form has more to count.
BOOL CZarnApp::OnIdle(LONG lCount)
{
    if (CWinApp::OnIdle(lCount))
        return TRUE;
    if (lCount <= 1)
        return TRUE;
    if (lCount >= 8)
        return RunRecordCountStep();
    if (lCount == 2) {
        // With the flag off, this phase counts records in place of recalculating, and the result
        // of that step decides whether the round goes on past 2.
        if (!m_bIdleCalculating)
            return RunRecordCountStep();
        if (auto* view = dynamic_cast<CZarnView*>(GetActiveWorkView()))
            view->RecalcOnIdle();
        return TRUE;
    }
    if (lCount == kRulerPhase && MainFrame())
        MainFrame()->UpdateRulers();
    if (lCount == 5)
        RunUnitTipStep();
    if (lCount == kTreeTipPhase && m_bTreeTips) {
        if (CZarnDockWnd* dock = MainFrame() ? MainFrame()->GetProjectWindow() : nullptr)
            dock->UpdateTreeTips();
    }
    if (lCount == kHoverTipPhase) {
        if (CHoverTipWnd* hoverTip = GetProgramHoverTip())
            hoverTip->OnIdleCheck();
    }
    return TRUE;
}

// One step of counting the records of the active document's record forms
// and of the record list; TRUE while some count goes on.
BOOL CZarnApp::RunRecordCountStep()
{
    BOOL more = FALSE;
    if (CRecordsetView* list = MainFrame() ? MainFrame()->GetRecordList() : nullptr)
        more = list->CountRecordsStep();
    CZarnDoc* doc = GetActiveZarnDoc();
    if (!doc)
        return more;
    // The form's step stands to the left of the ||, so it runs even when more is already TRUE; the
    // other way round, the first unfinished count would hold up the forms after it. GetNext moves
    // pos on before the cast, so entries that are not record forms are simply skipped.
    for (POSITION pos = doc->GetFormList().GetHeadPosition(); pos;)
        if (auto* form = dynamic_cast<CRegularForm*>(doc->GetFormList().GetNext(pos)))
            more = form->CountRecordsStep() || more;
    return more;
}

// The unit tip of the form the browse window shows.
void CZarnApp::RunUnitTipStep()
{
    CMainFrame* frame = MainFrame();
    if (!m_bUnitTips || !frame || !frame->IsBrowseMode())
        return;
    if (auto* view = dynamic_cast<CZarnView*>(frame->GetBrowseView()))
        view->UpdateUnitTip();
}

// Windows gives the same number for the same name in every process, which lets two running
// programs exchange these formats. The names come from the string table, so changing one of those
// strings cuts the exchange with programs that use the old name.
void CZarnApp::RegisterClipboardFormats()
{
    m_cfClipText = RegisterClipboardFormat(LoadStringById(259));
    m_cfClipTable = RegisterClipboardFormat(LoadStringById(302));
    m_cfClipRegular = RegisterClipboardFormat(LoadStringById(303));
    m_cfClipCom = RegisterClipboardFormat(LoadStringById(304));
    m_cfClipDbpNode = RegisterClipboardFormat(LoadStringById(507));
}

void CZarnApp::OnAppExit()
{
    // Sent as WM_CLOSE, so leaving by the command takes the same path as closing the window, and
    // SendMessage returns only when the frame has dealt with it.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CZarnApp::OnCreateDatabase()
{
    CZarnDoc* doc = GetActiveZarnDoc();
    // Without an active document, or with one whose design is empty, the dialog gets an empty
    // path.
    CreateDatabaseWithDialog(doc && !doc->IsDesignEmpty() ? doc->GetProjectPath() : CString());
}

void CZarnApp::OnRepairDatabase()
{
    CDlgCompactDb dialog;
    if (dialog.DoModal() != IDOK)
        return;
    // The work function captures nothing and gets a single untyped pointer, so the path and the
    // password travel together in this local structure. It lives until the statement that runs the
    // wait dialog is over.
    struct Request {
        CString path, password;
    } request{dialog.m_strDatabasePath, dialog.m_strPassword};
    const WaitWork compact = [](void* data) {
        const auto* r = static_cast<const Request*>(data);
        return int(CompactDatabaseFile(r->path, r->password));
    };
    CDlgWait(compact, &request, CString::FromUtf8("数据库整修")).DoModal();
}

// Not asked yet counts as there: without a device pages still go to PDF files.
void CZarnApp::OnUpdateFilePrintSetup(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bPrinterReady != 0); }

// The projects of the document windows and of browse mode, whose document is its own.
std::vector<CZarnDoc*> CZarnApp::OpenProjects()
{
    std::vector<CZarnDoc*> projects;
    if (CDocTemplate* docTemplate = GetFirstDocTemplate())
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;)
            if (auto* doc = dynamic_cast<CZarnDoc*>(docTemplate->GetNextDoc(pos)))
                projects.push_back(doc);
    // The browse document is added only if the template's list did not already give it, so a
    // project appears once. The pointers are borrowed; the documents stay with their owners.
    auto* browse = MainFrame() ? dynamic_cast<CView*>(MainFrame()->GetBrowseView()) : nullptr;
    if (auto* doc = browse ? dynamic_cast<CZarnDoc*>(browse->GetDocument()) : nullptr)
        if (std::find(projects.begin(), projects.end(), doc) == projects.end())
            projects.push_back(doc);
    return projects;
}

void CZarnApp::OnDataTransfer()
{
    std::vector<CZarnDoc*> projects = OpenProjects();
    CDlgDataExch dialog;
    dialog.SetOpenProjects(std::move(projects));
    dialog.DoModal();
}

void CZarnApp::OnDataMigration()
{
    CDlgDataMove dialog;
    dialog.DoModal();
}

void CZarnApp::OnOpenRecentFile(UINT nID)
{
    CRecentFileList* list = GetRecentFileList();
    // The identifiers are consecutive, so the third one gives index 2. The command can carry an
    // index the list does not reach, which is refused below.
    const int index = int(nID - Cmd::kFileMru1);
    if (!list || index >= list->GetCount())
        return;
    // A copy, so the path stays valid whatever opening the document does to the list.
    const CString path = (*list)[index];
    // An entry that fails to open is taken off the list and is not offered again.
    if (!m_variant.OpenDocumentFile(*this, path))
        list->Remove(index);
}

// Writes the bytes to the path given or, if that is null, to a newly created temporary file, and
// returns the name. An existing file is truncated first. On failure the user has seen a message
// and the result is empty, so callers test for that. With remember set, the name is kept for
// DeleteTempFiles.
CString CZarnApp::WriteTempFile(const void* data, UINT bytes, BOOL remember, const char* path)
{
    CString target = path ? CString(path) : CreateTempFile("tbs");
    try {
        // Thrown inside the try so that a missing name ends in the same message and empty result
        // as a failed write; the handler frees the exception.
        if (target.IsEmpty())
            throw new CFileException(CFileException::generic);
        CFile file(target, CFile::modeCreate | CFile::modeReadWrite);
        file.Write(data, bytes);
        file.Close();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(235);
        AfxMessageBox(251);
        return CString();
    } catch (CFileException* e) {
        e->Delete();
        AfxMessageBox(251);
        return CString();
    }
    if (!target.IsEmpty() && remember)
        m_tempFiles.AddTail(target);
    return target;
}

// A file that cannot be removed, for instance because another program holds it open, gives a
// message and the loop goes on to the next. The result is 1 either way.
int CZarnApp::DeleteTempFiles()
{
    for (POSITION pos = m_tempFiles.GetHeadPosition(); pos;) {
        const CString& path = m_tempFiles.GetNext(pos);
        try {
            CFile::Remove(path);
        } catch (CFileException* e) {
            e->Delete();
            AfxMessageBox(250);
        }
    }
    return 1;
}

// Reads lines of the form "*.ext,program" into two parallel arrays. A missing or unreadable file
// leaves both as they are.
void CZarnApp::LoadDocConfig()
{
    const CString path = FindProgramFile("doc.cfg");
    if (path.IsEmpty())
        return;
    CString text;
    try {
        CFile file(path, CFile::modeRead);
        const UINT length = UINT(file.GetLength());
        std::string bytes(length, '\0');
        file.Read(bytes.data(), length);
        text = CString(bytes.c_str());
    } catch (CException* e) {
        e->Delete();
        return;
    }
    int start = 0;
    // The <= lets the text after the last line break through, even when it is empty; the loop ends
    // when no further break is found.
    while (start <= text.GetLength()) {
        int end = text.Find("\r\n", start);
        const CString line = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
        const int comma = line.Find(',');
        // For "*.doc,viewer" the comma is at 5, giving the pattern "*.doc" and the program
        // "viewer". A comma at 2, as in "*.,viewer", means there is no extension, and the line is
        // skipped. Text after the first comma belongs to the program, further commas included.
        if (line.Left(2) == "*." && comma > 2) {
            m_docPatterns.Add(line.Left(comma));
            m_docPrograms.Add(line.Mid(comma + 1));
        }
        if (end < 0)
            break;
        start = end + 2;
    }
}

// Looks for the text anywhere in a pattern, respecting case, and takes the first hit in the order
// of the file: "doc" matches "*.doc" and "*.docx" alike, so the earlier line wins. The result is
// empty when nothing matches.
CString CZarnApp::FindDocProgram(const char* text) const
{
    for (int i = 0; i < m_docPatterns.GetSize(); ++i)
        if (m_docPatterns[i].Find(text) >= 0)
            return m_docPrograms[i];
    return CString();
}

namespace {

// The place of the menu bar's "插入(&I)"; -1 when it has none.
int InsertMenuPosition(const CMenu& bar)
{
    // The menu is recognised by its exact caption, access key included, so a change of the caption
    // in the menu resource has to be made here as well.
    const CString insertCaption = CString::FromUtf8("插入(&I)");
    for (int pos = 0; pos < bar.GetMenuItemCount(); ++pos) {
        CString caption;
        bar.GetMenuString(UINT(pos), caption, MF_BYPOSITION);
        if (caption == insertCaption)
            return pos;
    }
    return -1;
}

} // namespace

// Swaps the popup under the insert menu for the first submenu of the given resource. Returns 1
// when the menu bar has an insert menu and 0 when it has none or there is no frame.
int CZarnApp::ReplaceInsertMenu(UINT nIDResource)
{
    CMainFrame* frame = MainFrame();
    CMenu* bar = frame ? frame->GetMenu() : nullptr;
    if (!bar)
        return 0;
    const int pos = InsertMenuPosition(*bar);
    if (pos >= 0) {
        CMenu source;
        if (source.LoadMenu(nIDResource) && source.GetSubMenu(0)) {
            // The handle is taken while the popup is still in its source menu. RemoveMenu detaches
            // a popup without destroying it; left in place, it would be destroyed together with
            // source at the end of this block.
            const HMENU popup = source.GetSubMenu(0)->GetSafeHmenu();
            source.RemoveMenu(0, MF_BYPOSITION); // the popup now goes with the menu bar
            // The caption is read and given back unchanged, because InsertMenuPosition finds the
            // menu by it the next time.
            CString caption;
            bar->GetMenuString(UINT(pos), caption, MF_BYPOSITION);
            // ModifyMenu destroys the popup it replaces, so handles to the old one are dead from
            // here on and m_hInsertPopup is renewed next.
            bar->ModifyMenu(UINT(pos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), caption);
            m_hInsertPopup = popup;
        }
        m_bGridInsertMenu = nIDResource != ResId::kBoundInsertMenu ? 1 : 0;
    }
    frame->RebuildMenuBar();
    return pos >= 0 ? 1 : 0;
}

// Puts the change off until no menu is open, since replacing the popup destroys the old one, which
// might be on the screen. Requests made meanwhile are merged: if A and then B are asked for, one
// callback runs and it finds B. Zero means that nothing is due, so the resource identifier must
// not be 0.
void CZarnApp::ShowInsertMenu(UINT nIDResource)
{
    CMainFrame* frame = MainFrame();
    if (!frame)
        return;
    const bool waiting = m_nInsertMenuDue != 0;
    m_nInsertMenuDue = nIDResource;
    if (waiting)
        return;
    CMenu::RunWhenMenusClosed(frame, [this] {
        // Cleared before the work starts, so that a request made during the replacement schedules
        // a callback of its own.
        const UINT due = std::exchange(m_nInsertMenuDue, 0);
        // The frame and its menu bar are looked up afresh, as either may have changed while the
        // callback waited.
        CMainFrame* shown = MainFrame();
        CMenu* bar = shown ? shown->GetMenu() : nullptr;
        const int pos = bar ? InsertMenuPosition(*bar) : -1;
        if (pos < 0)
            return;
        // A document menu loaded since shows the grid version it holds.
        const CMenu* popup = bar->GetSubMenu(pos);
        // A popup counts as the bound version only if it is the one ReplaceInsertMenu put there
        // last and that was loaded from kBoundInsertMenu.
        const bool ours = popup && popup->GetSafeHmenu() == m_hInsertPopup;
        const bool showsBound = ours && m_bGridInsertMenu == 0;
        // Replaces only when the kind differs. With the bound popup shown, a request for
        // kBoundInsertMenu compares true with true and does nothing, while any other identifier
        // brings in its own popup.
        if ((due == ResId::kBoundInsertMenu) != showsBound)
            ReplaceInsertMenu(due);
    });
}

// Looks for the face named in the string table among the screen fonts and takes it at 9 points;
// width 0 lets the font mapper choose the width that fits the height. If the face is not there,
// the system font's description is used, so a font is asked for in both cases.
int CZarnApp::CreateDefaultUnitFont(CFont* font) const
{
    const CString face = LoadStringById(358);
    LOGFONTA lf;
    const auto found = std::find_if(m_screenFonts.begin(), m_screenFonts.end(), [&](const ENUMLOGFONTEXA& f) {
        return face == f.elfLogFont.lfFaceName;
    });
    if (found != m_screenFonts.end()) {
        lf = found->elfLogFont;
        lf.lfHeight = IntPointsToPixelsY(9, 1.0f);
        lf.lfWidth = 0;
    } else {
        ::GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    }
    font->CreateFontIndirect(&lf);
    return 1;
}

CString CZarnApp::GetInstallPath()
{
    const CString folder = ProgramFolder();
    // An empty folder stays empty: with the slash added it would name the root directory.
    return folder.IsEmpty() ? folder : folder + "/";
}

// In browse mode the main frame holds the view itself; otherwise the view is that of the active
// child window. The result is null when there is no application, frame, child window or view, so
// callers test it.
CView* GetActiveWorkView()
{
    const CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame)
        return nullptr;
    if (frame->IsBrowseMode())
        return frame->GetActiveView();
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

// Null also when the active view belongs to a document of another class.
CZarnDoc* GetActiveZarnDoc()
{
    CView* view = GetActiveWorkView();
    return view ? dynamic_cast<CZarnDoc*>(view->GetDocument()) : nullptr;
}

void CZarnApp::ResetUpdateNesting()
{
    // One counter for every form: the forms read it to tell whether the
    // selection frame is on the screen.
    CTableForm::s_nUpdateCounter = 0;
}

// The counter moves on with each call, whether or not the name is used: with the counter at 1, two
// calls give the suffixes 1 and 2. Existing projects are not looked at.
CString CZarnApp::NextProjectName()
{
    CString name;
    name.Format("%s%d", LoadStringById(588).GetString(), m_nProjectCounter++);
    return name;
}

CString CZarnApp::NextTableName()
{
    CString name;
    name.Format("%s%d", LoadStringById(594).GetString(), m_nTableCounter++);
    return name;
}

CString CZarnApp::TipsFilePath() const { return FindProgramFile(m_variant.TipsFileName()); }

// A missing tips file shows no tip at start-up; the command still says why there are none.
void CZarnApp::ShowTipAtStartup()
{
    const CString path = TipsFilePath();
    if (path.IsEmpty())
        return;
    // The dialog is constructed before it is known whether it will be shown, because it is the
    // dialog that answers for the start-up setting.
    CTipDlg dlg(path, m_variant.TipsSection());
    if (dlg.ShowsAtStartup())
        dlg.DoModal();
}

void CZarnApp::OnTipOfTheDay()
{
    CTipDlg dlg(TipsFilePath(), m_variant.TipsSection());
    dlg.DoModal();
}

void CZarnApp::OnCustomizeInterface()
{
    CDlgSetAppearance dlg(m_pMainWnd);
    dlg.DoModal();
}

void CZarnApp::OnOptions()
{
    // The dialog works on values of its own; they are copied into the application only after OK,
    // so cancelling changes nothing.
    CDlgOptions dlg(*this);
    if (dlg.DoModal() != IDOK)
        return;
    m_bLoadLast = dlg.m_bLoadLast;
    m_bRecPrompt = dlg.m_bRecPrompt;
    m_bTreeTips = dlg.m_bTreeTips;
    m_bUnitTips = dlg.m_bUnitTips;
    m_bEnterAsTab = dlg.m_bEnterAsTab;
    m_bMoveNext = dlg.m_bMoveNext;
    m_bDictPrompt = dlg.m_bDictPrompt;
    m_bSplitPrint = dlg.m_bSplitPrint;
    m_bChangeTriggerField = dlg.m_bChangeTriggerField;
    m_bMRU = dlg.m_bMRU;
    m_bPrnParam = dlg.m_bPrnParam;
    m_nNumMRU = dlg.m_nNumMRU;
    // Switching the recent lists off makes their limit 0, and the loops below then empty both.
    if (!m_bMRU)
        m_nNumMRU = 0;
    // The lengths are taken before trimming, because the menu rebuilds are told how many entries
    // there were. With five databases and a new limit of three, databasesShown is 5 while the list
    // keeps its first three.
    const int databasesShown = int(m_recentDatabases.GetSize());
    const int setsShown = int(m_recentSets.GetSize());
    while (m_recentDatabases.GetSize() > m_nNumMRU)
        m_recentDatabases.RemoveAt(m_recentDatabases.GetSize() - 1);
    while (m_recentSets.GetSize() > m_nNumMRU)
        m_recentSets.RemoveAt(m_recentSets.GetSize() - 1);
    RebuildRecentDatabaseMenu(databasesShown);
    RebuildRecentSetMenu(setsShown);
}
