/*
 * Plugs the program's dialogs, main frame and application settings into the hooks of the document,
 * database, explorer and form layers, so that those layers can ask a question or reach the frame
 * through a plain callback. The dialog functions build a dialog on the stack, run it modally and
 * hand results back after IDOK. The host builders wrap the application and its main frame in
 * callbacks that look both up on every call. The first CShellHooks installs everything and keeps
 * the hooks it displaced where the setter returns them; the last one to go undoes it.
 */
#include "app/ShellHooks.h"

#include "analysis/DlgQuery.h"
#include "analysis/DlgQueryParams.h"
#include "analysis/DlgRptWithExtra.h"
#include "app/DlgPrompt.h"
#include "app/MainFrame.h"
#include "app/NavigatorHost.h"
#include "app/NewFormDialog.h"
#include "trend/TrendHost.h"
#include "app/ZarnApp.h"
#include "dialogs/DlgChangePassword.h"
#include "dialogs/DlgIndexEdit.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/DlgPasswordCheck.h"
#include "dialogs/DlgProgress.h"
#include "dialogs/DlgSetOdbcConnectStr.h"
#include "db/ExternalFiles.h"
#include "dialogs/DlgGraphRpt.h"
#include "dialogs/DlgSelIcon.h"
#include "dialogs/DlgUserAdmin.h"
#include "project/DatabaseCommandDialogs.h"
#include "project/DataXch.h"
#include "project/UserAdminLists.h"
#include "db/ProjectLogin.h"
#include "project/ZarnDoc.h"
#include "explorer/DbTabStrip.h"
#include "explorer/ItemDialogHooks.h"
#include "explorer/NavigatorRequest.h"
#include "explorer/ProjectDialogs.h"
#include "explorer/ZarnDockWnd.h"
#include "analysis/DlgCancelRowChanges.h"
#include "forms/RecordsetBrowser.h"
#include "forms/RowChangePrompt.h"
#include "calc/MsgBatch.h"
#include "forms/PrintFeedback.h"
#include "recview/DlgRecordsetBrowser.h"
#include "trend/DlgTrendDef.h"
#include "recview/RecordListHost.h"
#include "platform/core/UIntArray.h"
#include "units/StoredDocuments.h"

#include <algorithm>
#include <iterator>

namespace {

// The frame is looked up at each call: guards may outlive it.
void DriveBusyAnimation(bool run)
{
    // Does nothing without an application, a main frame or a live frame window, so a guard that
    // ends during shutdown finds nothing to animate and passes quietly.
    const CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return;
    if (run)
        frame->PlayAnimation();
    else
        frame->StopAnimation();
}

// The program "doc.cfg" names for an extension.
CString FindDocumentProgram(const CString& extension)
{
    // Without an application the answer is an empty string.
    const CZarnApp* app = CZarnApp::Get();
    return app ? app->FindDocProgram(extension) : CString();
}

// A tab of the database set opens its project as a set's project opens.
class SetTabOpener : public IProjectSetOpener {
public:
    int OpenProjectOfSet(CZarnDoc* doc, const CString& setPath, const CString& projectPath) override
    {
        // A missing document yields 0; otherwise the caller gets OpenProject's own result
        // unchanged.
        return doc ? doc->OpenProject(setPath, projectPath, FALSE, FALSE, TRUE, 0, TRUE) : 0;
    }
};

// The rename dialog's icon picker.
BOOL PickProjectIcon(CZarnDoc* doc, BOOL editable, int& icon, CWnd* parent)
{
    // `icon` goes in as the dialog's starting choice and comes out as the chosen one; a cancelled
    // dialog leaves it as it was.
    CDlgSelIcon dialog(doc, editable, parent);
    dialog.m_nCurrent = icon;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    icon = dialog.m_nCurrent;
    return TRUE;
}

// The query dialog of the navigator's table or view.
BOOL AskQuery(CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable, QueryAnswer& answer,
              CWnd* parent)
{
    // The dialog object outlives its window, so its members can still be read after DoModal
    // returns. A cancel leaves `answer` untouched.
    CDlgQuery dialog(doc, name, isTable, readOnlyChangeable, parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    answer.sql = dialog.m_strSql;
    answer.condition = dialog.m_strCondition;
    answer.readOnly = dialog.m_bReadOnly;
    answer.recordList = dialog.m_bRecordList;
    answer.viewOwnCondition = dialog.IsViewWithOwnCondition();
    return TRUE;
}

// The extra condition of a design query with condition fields, then the
// values of the parameters its custom condition names.
BOOL AskDesignQuery(CZarnDoc* doc, const CString& name, DesignQueryAnswer& answer, CWnd* parent)
{
    // The text that arrives in `parameters` decides below whether the second dialog runs at all.
    // The extra-condition dialog works from the document and the query's name instead of these
    // lists.
    CStringArray names, captions, formats, lists;
    CUIntArray types;
    CString parameters;
    doc->GetQueryConditionFields(name, names, captions, types, formats, lists, parameters);
    CDlgRptWithExtra extra(doc, name, CDlgRptWithExtra::kSavedQuery, parent);
    if (extra.HasFields()) {
        // Cancelling the first dialog abandons the whole query; the parameters are then not asked
        // for.
        if (extra.DoModal() != IDOK)
            return FALSE;
        answer.condition = JoinConditionLines(extra.m_strCondition);
    }
    // A query without parameters is complete here, and the name and value lists of `answer` stay
    // as they came in.
    if (parameters.IsEmpty())
        return TRUE;
    CDlgQueryParams values(name, parent);
    values.m_strParamText = parameters;
    values.m_bValuesAsTyped = TRUE;
    // The answer counts only on TRUE: a cancel here comes after the first dialog may already have
    // written its condition into `answer`.
    if (values.DoModal() != IDOK)
        return FALSE;
    // Entry i of the names belongs to entry i of the values, and the loop runs over the names, so
    // the dialog must supply a value for each. The pairs are appended to whatever `answer` already
    // holds.
    for (int i = 0; i < values.m_aNames.GetSize(); ++i) {
        answer.paramNames.push_back(values.m_aNames[i]);
        answer.paramValues.push_back(values.m_aValues[i]);
    }
    return TRUE;
}

// The insert-form dialog of a new item's first form.
BOOL AskNewForm(int placementMode, int value, NewFormSettings& settings, CWnd* parent)
{
    return AskNewFormShape(placementMode, value, CString::FromUtf8("初始化"), settings, parent);
}

// The statistics-chart dialog of a new statistics item with chart.
BOOL AskChartForm(NewFormSettings& settings, CWnd* parent)
{
    CDlgGraphRpt dialog(CString::FromUtf8("初始化"), parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Only these three settings are written; the others keep the caller's values, and a cancel
    // leaves them all alone.
    settings.columns = int(dialog.m_nItems);
    settings.columnWidth = int(dialog.m_nColumnWidth);
    settings.rowHeight = int(dialog.m_nRowHeight);
    return TRUE;
}

// After a failed write: drop the row's changes? The reason shows, the details on request.
int AskRowChange(const CString& table, const CString& text, const CString& details)
{
    // The hook passes the text before the details while the dialog takes the details before the
    // text. All are strings, so the compiler would not notice if two of them were swapped.
    CDlgCancelRowChanges dialog(table, details, text);
    return dialog.DoModal() == IDOK;
}

// The user-management dialog of the command 用户管理.
BOOL EditProjectUsers(CZarnDoc* doc, UserAdminLists& lists)
{
    CDlgUserAdmin dialog(doc, lists, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

// A record the database refused during a transfer: skip it (Yes) or stop.
BOOL AskSkipRefusedRecord(const CString& question, const CString& details)
{
    // The prompt receives pointers to the caller's strings, which stay alive because the call is
    // modal. OK means skip the record; any other way of closing the prompt means stop.
    CDlgPrompt dialog(&details, &question, TRUE, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

// A record list's chart opens as the definition dialog would describe it,
// over the list's own statement.
void OpenRecordListTrend(const RecordListTrend& trend)
{
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame)
        return;
    // The dialog is never run; it only carries the chart's fields to the frame. It dies when this
    // function returns, so OpenTrendView must not hold on to the pointer.
    CDlgTrendDef definition(nullptr);
    definition.m_saXFields.Copy(trend.xFields);
    definition.m_saXNames.Copy(trend.xNames);
    definition.m_saXFormats.Copy(trend.xFormats);
    // The X columns travel in m_aYColumnsMore, whatever its name suggests; the Y columns go into
    // m_aYColumns below.
    definition.m_aYColumnsMore.Copy(trend.xColumns);
    definition.m_saYFields.Copy(trend.yFields);
    definition.m_saYFormats.Copy(trend.yFormats);
    definition.m_aYColumns.Copy(trend.yColumns);
    definition.m_strSQL = trend.sql;
    definition.m_strTable = trend.table;
    definition.m_strTitle = trend.title;
    definition.m_bDateAxis = 0;
    definition.m_bPlainTable = 0;
    frame->OpenTrendView(&definition);
}

// The hooks are given the bare addresses of these three objects, so they must have static lifetime
// and are shared by all programs in the process.
SetTabOpener g_setTabOpener;
CNavigatorHost g_navigatorHost;
CProjectDialogs g_projectDialogs;

// Record lists print on the program's chosen printer with its margins,
// preview in the main frame and name their commit on the main frame's
// respond button.
RecordListHost ProgramRecordListHost()
{
    // Each callback fetches the application anew instead of capturing it. The host can therefore
    // be built before the main frame exists and holds no pointer that could go stale.
    RecordListHost host;
    host.printerName = [] {
        CZarnApp* app = CZarnApp::Get();
        return app ? app->GetPrinterName() : CString();
    };
    // Hands out the application's own array, not a copy: later changes show through the pointer,
    // which is good only as long as the application lives.
    host.margins = []() -> const int* {
        CZarnApp* app = CZarnApp::Get();
        return app ? app->m_nPrintMargins : nullptr;
    };
    host.setMargins = [](const int* margins) {
        // Copies as many values as m_nPrintMargins holds, so the caller's array must be at least
        // that long.
        if (CZarnApp* app = CZarnApp::Get())
            std::copy(margins, margins + std::size(app->m_nPrintMargins), app->m_nPrintMargins);
    };
    host.showPrintedPages = ShowPrintedPages;
    host.pageSetup = [](CWnd* parent) {
        if (CZarnApp* app = CZarnApp::Get())
            app->RunPageSetup(parent);
    };
    // Null tells the record list that there is no main frame to preview in.
    host.beginPreview = [](CView* list) -> CPreviewView* {
        CZarnApp* app = CZarnApp::Get();
        CMainFrame* frame = app ? app->MainFrame() : nullptr;
        return frame ? frame->PreviewHostedView(list) : nullptr;
    };
    host.setRespondButton = [](const CString& text, int image) {
        CZarnApp* app = CZarnApp::Get();
        if (CMainFrame* frame = app ? app->MainFrame() : nullptr)
            frame->SetRespondButton(text, image);
    };
    host.spreadsheetProgram = []() -> BOOL {
        CZarnApp* app = CZarnApp::Get();
        return app && app->IsExcelInstalled();
    };
    // Walks from the application over the frame to its project window; a gap at any step gives
    // null. The tree belongs to the project window, so the pointer must not outlive it.
    host.navigatorTree = []() -> CNavTree* {
        CZarnApp* app = CZarnApp::Get();
        CMainFrame* frame = app ? app->MainFrame() : nullptr;
        CZarnDockWnd* dock = frame ? frame->GetProjectWindow() : nullptr;
        return dock ? &dock->GetNavTree() : nullptr;
    };
    host.openTrendChart = OpenRecordListTrend;
    host.clearQueryBox = [] {
        CZarnApp* app = CZarnApp::Get();
        if (CMainFrame* frame = app ? app->MainFrame() : nullptr)
            frame->SetQueryComboText("");
    };
    return host;
}

// The trend chart's face among the screen fonts the main frame listed, and
// its read-only pane on the main frame's status bar.
TrendHost ProgramTrendHost()
{
    TrendHost host;
    host.screenFont = [](const CString& face) -> const LOGFONTA* {
        CZarnApp* app = CZarnApp::Get();
        if (!app)
            return nullptr;
        // The loop variable has to be a reference: the returned pointer leads into m_screenFonts
        // itself, and a copy would be gone on return. It stays valid only until that list changes.
        // Faces match regardless of case.
        for (const ENUMLOGFONTEXA& f : app->m_screenFonts)
            if (face.CompareNoCase(f.elfLogFont.lfFaceName) == 0)
                return &f.elfLogFont;
        return nullptr;
    };
    host.setStatusPane = [](int pane, const CString& text) {
        CZarnApp* app = CZarnApp::Get();
        CMainFrame* frame = app ? app->MainFrame() : nullptr;
        // The status bar's window is tested separately, since the frame object can exist while the
        // bar has no window.
        if (frame && frame->StatusBar().GetSafeHwnd())
            frame->StatusBar().SetPaneText(pane, text);
    };
    return host;
}

} // namespace

// The displaced hooks, one field for each setter whose old value is kept. Hooks without a field
// here are simply cleared at the end. Defining the struct in this file keeps all these types out
// of the header.
struct CShellHooks::Previous {
    DocumentProgramLookup documents;
    CMsgBatch::DetailsPresenter presenter;
    CBusyAnimGuard::AnimationHandler animation;
    LoginDialog login;
    DatabasePasswordPrompt databasePassword;
    ProgressWindowMaker progressWindow;
    ChangePasswordDialog changePassword;
    ConnectionDialog connection;
    IndexDialog indexes;
    RecordsetBrowser browser;
    RowChangeDialog rowChange;
    UserAdminDialog userAdmin;
    CDataXch::RefusalPrompt refusal;
    RecordListHost recordListHost;
    TrendHost trendHost;
};

// Filled only while at least one CShellHooks exists.
std::unique_ptr<CShellHooks::Previous> CShellHooks::s_found;
// Number of living CShellHooks objects; only the steps from 0 to 1 and from 1 to 0 touch the
// hooks.
int CShellHooks::s_programs = 0;

// Installs the hooks for the first program only. The counter is tested before it rises: the first
// object sees 0 and goes on, a second sees 1, leaves the count at 2 and returns. Installing again
// would save the program's own hooks as the ones to put back.
CShellHooks::CShellHooks()
{
    if (s_programs++ > 0)
        return;
    s_found = std::make_unique<Previous>();
    Previous* const found = s_found.get();
    found->presenter = CMsgBatch::SetDetailsPresenter(ShowBatchInPrompt);
    found->animation = CBusyAnimGuard::SetAnimationHandler(DriveBusyAnimation);
    found->login = CProjectLoginCheck::SetLoginDialog(AskProjectLogin);
    found->databasePassword = SetDatabasePasswordPrompt(AskDatabasePassword);
    found->progressWindow = SetProgressWindowMaker(MakeProgressWindow);
    found->changePassword = SetChangePasswordDialog(AskNewPassword);
    found->connection = SetConnectionDialog(AskConnection);
    found->indexes = SetIndexDialog(EditIndexes);
    found->userAdmin = SetUserAdminDialog(EditProjectUsers);
    found->refusal = CDataXch::SetRefusalPrompt(AskSkipRefusedRecord);
    found->documents = SetDocumentProgramLookup(FindDocumentProgram);
    // The earlier values of this setter and the seven after it are not kept, so the destructor
    // resets them to null. A new hook needs its counterpart there too.
    SetProjectSetOpener(&g_setTabOpener);
    SetNavigatorHost(&g_navigatorHost);
    SetProjectDialogs(&g_projectDialogs);
    SetIconPicker(PickProjectIcon);
    SetNewFormAsker(AskNewForm);
    SetChartFormAsker(AskChartForm);
    SetQueryAsker(AskQuery);
    SetDesignQueryAsker(AskDesignQuery);
    // Setting an empty browser is the way to get the old one out. It must happen before
    // InstallRecordsetBrowser; afterwards it would fetch the newly installed browser, and the
    // destructor would leave that one behind.
    found->browser = SetRecordsetBrowser({});
    InstallRecordsetBrowser();
    found->rowChange = SetRowChangeDialog(AskRowChange);
    found->recordListHost = SetRecordListHost(ProgramRecordListHost());
    found->trendHost = SetTrendHost(ProgramTrendHost());
}

// Restores the hooks with the last program. With two programs the first destructor brings the
// count from 2 to 1 and returns; the second reaches 0 and goes on.
CShellHooks::~CShellHooks()
{
    if (--s_programs > 0)
        return;
    // Taking the saved set out of the static first leaves s_found null, so a CShellHooks made
    // later starts afresh. The emptied struct is freed at the end of this scope.
    const std::unique_ptr<Previous> found = std::move(s_found);
    CMsgBatch::SetDetailsPresenter(std::move(found->presenter));
    CBusyAnimGuard::SetAnimationHandler(std::move(found->animation));
    CProjectLoginCheck::SetLoginDialog(std::move(found->login));
    SetDatabasePasswordPrompt(std::move(found->databasePassword));
    SetProgressWindowMaker(std::move(found->progressWindow));
    SetChangePasswordDialog(std::move(found->changePassword));
    SetConnectionDialog(std::move(found->connection));
    SetIndexDialog(std::move(found->indexes));
    SetDocumentProgramLookup(std::move(found->documents));
    // From here to the design-query asker, null takes the place of a saved value, matching the
    // setters whose results the constructor drops.
    SetProjectSetOpener(nullptr);
    SetNavigatorHost(nullptr);
    SetProjectDialogs(nullptr);
    SetIconPicker(nullptr);
    SetNewFormAsker(nullptr);
    SetChartFormAsker(nullptr);
    SetQueryAsker(nullptr);
    SetDesignQueryAsker(nullptr);
    SetRecordsetBrowser(std::move(found->browser));
    SetRowChangeDialog(std::move(found->rowChange));
    SetRecordListHost(std::move(found->recordListHost));
    SetTrendHost(std::move(found->trendHost));
    SetUserAdminDialog(std::move(found->userAdmin));
    CDataXch::SetRefusalPrompt(std::move(found->refusal));
}
