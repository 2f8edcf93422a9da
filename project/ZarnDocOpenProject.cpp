// Opening a project's database in the runtime: the project read and the user
// logged in, the database checked against the project and opened (an ODBC
// source through a scratch database of linked tables), then the trigger and
// query lists the forms work with.
#include "project/ZarnDoc.h"

#include "calc/CaseFormula.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "db/OdbcScratchDatabase.h"
#include "db/ProjectDatabase.h"
#include "db/TriggerDefChecks.h"
#include "db/ZarnRecordset.h"
#include "project/BrowseFormView.h"
#include "project/ProjectDesignReader.h"
#include "project/ProjectSetFile.h"
#include "project/SavedQueryFile.h"
#include "project/ViewRequest.h"
#include "grid/TableForm.h"
#include "project/ProjectWindowHost.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_OPENING_DATABASE = 490;
constexpr UINT IDS_INCOMPLETE_FIRST_KIND = 441;
constexpr UINT IDS_PROJECT_CHANGED = 448;
constexpr UINT IDS_INCOMPLETE_SECOND_KIND = 472;
constexpr UINT IDS_COMPLETE_TRIGGERS = 586;
constexpr UINT IDS_CHANGE_EITHER = 625;
constexpr UINT IDS_ODBC_DIFFERS = 626;
constexpr UINT IDS_PREPARING_ODBC = 655;
constexpr UINT IDS_CONNECTING = 656;
constexpr UINT IDS_CANNOT_CONNECT = 701;
constexpr UINT IDS_CANNOT_CONNECT_DETAIL = 702;
constexpr char kIncompleteFirstKind[] = "发现不完整的一类触发定义。";
constexpr DWORD KIND_FIRST_TRIGGERS = 0x6000;
constexpr DWORD KIND_SECOND_TRIGGERS = 0x7000;
constexpr DWORD KIND_QUERIES = 0x5000;
constexpr int ODBC_DAO_OPTIONS = 512;
constexpr int kFieldNameMode = 1;
constexpr WORD kRightNoAccess = 8;
constexpr DWORD kTableKind = 0;
// The texts of the first kind that must all be given.
constexpr int kFirstKindRequired = 9;

void SetStatusText(const CString& text)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}

// "%" of the message becomes the trigger's name in quotes.
CString NameTrigger(UINT id, const CString& name)
{
    CString text = LoadStringById(id);
    text.Replace("%", CString::FromUtf8("“") + name + CString::FromUtf8("”"));
    return text;
}

void RemoveRow(CStringArray& rows, int at, int width) { rows.RemoveAt(at, width); }

void ExpandLineBreaks(CString& text) { text.Replace("\\n", "\r\n"); }

// The path up to its last "."; the whole path without one.
CString WithoutExtension(const CString& path)
{
    const int dot = path.ReverseFind('.');
    return dot >= 0 ? path.Left(dot) : path;
}

// A database file nobody may write opens read-only: the user learns it now,
// not at the first record that cannot be saved.
void SayReadOnly(const CString& path)
{
    AfxMessageBox(CString::FromUtf8("数据库文件“") + path
                      + CString::FromUtf8("”是只读文件，已以只读方式打开：记录可以查看，不能添加、更改或删除。"),
                  MB_OK | MB_ICONINFORMATION);
}

} // namespace

void CZarnDoc::ClearCurrentForm()
{
    if (m_strCurrentItem.IsEmpty())
        return;
    ResetCurrentItem();
    // The frame went with the form: the next form starts without one.
    CTableForm::s_nUpdateCounter = 0;
    UpdateAllViews(nullptr);
}

void CZarnDoc::FreeFirstTriggerFormulas()
{
    for (int i = 0; i < m_firstTriggerFormulas.GetSize(); ++i)
        delete static_cast<CCaseFormula*>(m_firstTriggerFormulas[i]);
    m_firstTriggerFormulas.RemoveAll();
    m_firstTriggerRelations.RemoveAll();
}

// A first-kind trigger works when its first nine texts are given, its value
// formula compiles and the relation of its two tables exists; one that does
// not is dropped with a line naming it.
void CZarnDoc::LoadFirstKindTriggers()
{
    FreeFirstTriggerFormulas();
    m_firstTriggers.RemoveAll();
    DWORD size = 0;
    const void* blob = m_definitions.FindKind(KIND_FIRST_TRIGGERS, &size);
    const int w = FirstTriggerRow::Width;
    if (!ReadDesignRows(blob, size, w, m_firstTriggers))
        m_firstTriggers.RemoveAll();
    BOOL dropped = FALSE;
    for (int at = 0; at + w <= m_firstTriggers.GetSize();) {
        ExpandLineBreaks(m_firstTriggers[at + FirstTriggerRow::AlarmText]);
        BOOL complete = TRUE;
        for (int i = 0; i < kFirstKindRequired && complete; ++i)
            complete = !m_firstTriggers[at + i].IsEmpty();
        std::unique_ptr<CCaseFormula> formula;
        CString relation;
        if (complete) {
            formula = std::make_unique<CCaseFormula>(kFieldNameMode);
            const CString& value = m_firstTriggers[at + FirstTriggerRow::ActiveValue];
            complete = CompileQuietly([&] { return formula->SetFormula(value) != FALSE; });
        }
        if (complete) {
            relation = FindRelationName(m_firstTriggers[at + FirstTriggerRow::PassiveTable],
                                        m_firstTriggers[at + FirstTriggerRow::ActiveTable]);
            complete = !relation.IsEmpty();
        }
        if (!complete) {
            CMsgBatch::AddDetail(NameTrigger(IDS_INCOMPLETE_FIRST_KIND, m_firstTriggers[at]));
            RemoveRow(m_firstTriggers, at, w);
            dropped = TRUE;
            continue;
        }
        m_firstTriggerFormulas.Add(formula.release());
        m_firstTriggerRelations.Add(relation);
        at += w;
    }
    if (dropped) {
        CMsgBatch::AddText(CString::FromUtf8(kIncompleteFirstKind));
        CMsgBatch::AddDetail(LoadStringById(IDS_COMPLETE_TRIGGERS));
    }
}

// Second-kind triggers run in the order of their priority, highest first.
void CZarnDoc::LoadSecondKindTriggers()
{
    m_secondTriggers.RemoveAll();
    DWORD size = 0;
    const void* blob = m_definitions.FindKind(KIND_SECOND_TRIGGERS, &size);
    const int w = SecondTriggerRow::Width;
    CStringArray rows;
    if (!ReadDesignRows(blob, size, w, rows))
        rows.RemoveAll();
    std::vector<int> order;
    for (int at = 0; at + w <= rows.GetSize(); at += w)
        order.push_back(at);
    auto priority = [&rows](int at) {
        return uint32_t(std::strtoul(rows[at + SecondTriggerRow::Priority].GetString(), nullptr, 10));
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return priority(a) > priority(b); });
    for (int at : order) {
        for (int i = 0; i < w; ++i)
            m_secondTriggers.Add(rows[at + i]);
        const int row = m_secondTriggers.GetSize() - w;
        ExpandLineBreaks(m_secondTriggers[row + SecondTriggerRow::ActiveText]);
        ExpandLineBreaks(m_secondTriggers[row + SecondTriggerRow::PassiveText]);
    }
}

// Drops second-kind triggers that cannot work, saying so once; fills the
// relation of each one kept.
void CZarnDoc::CheckSecondKindTriggers()
{
    m_secondTriggerRelations.RemoveAll();
    const int w = SecondTriggerRow::Width;
    CString lastDropped;
    BOOL dropped = FALSE;
    for (int at = 0; at + w <= m_secondTriggers.GetSize();) {
        auto text = [&](int column) -> const CString& { return m_secondTriggers[at + column]; };
        BOOL complete = !text(0).IsEmpty() && !text(1).IsEmpty() && !text(2).IsEmpty()
            && (text(3).IsEmpty() || !text(6).IsEmpty()) && (text(9).IsEmpty() || !text(12).IsEmpty())
            && !text(15).IsEmpty();
        CString relation;
        if (complete && !text(8).IsEmpty()) {
            relation = FindRelationName(text(8), text(2));
            complete = !relation.IsEmpty();
        }
        if (!complete) {
            lastDropped = text(0);
            RemoveRow(m_secondTriggers, at, w);
            dropped = TRUE;
            continue;
        }
        m_secondTriggerRelations.Add(relation);
        at += w;
    }
    if (dropped) {
        CMsgBatch::AddText(NameTrigger(IDS_INCOMPLETE_SECOND_KIND, lastDropped));
        CMsgBatch::AddDetail(LoadStringById(IDS_COMPLETE_TRIGGERS));
    }
}

// The predefined queries, without rows that lack a name or a frame.
void CZarnDoc::LoadQueryRows()
{
    m_queryRows.RemoveAll();
    DWORD size = 0;
    const void* blob = m_definitions.FindKind(KIND_QUERIES, &size);
    CStringArray cells;
    if (!ReadQueryList(blob, size, cells))
        return;
    const int w = QueryRow::Width;
    for (int at = 0; at + w <= cells.GetSize(); at += w) {
        if (cells[at + QueryRow::Name].IsEmpty() || cells[at + QueryRow::Frame].IsEmpty())
            continue;
        for (int i = 0; i < w; ++i)
            m_queryRows.Add(cells[at + i]);
    }
}

// The verification's verdict; FALSE when opening may not go on. With
// `keepOpen` the database it checked stays open as the document's, so
// that opening does not open it again.
BOOL CZarnDoc::CheckDatabaseForOpening(const CString& projectPath, const CString& password, BOOL rebuildQueries,
                                       BOOL keepOpen)
{
    CWaitCursor wait;
    m_relationNamePairs.RemoveAll();
    int mayGoOn = 1, present = 1;
    int differs = 0;
    if (m_bModified) {
        // The design held differs from the file's: the file is checked.
        CProjectDatabase checker(this);
        differs = checker.VerifyAgainstProject(projectPath, m_relationNamePairs, mayGoOn, present, FALSE, password,
                                               rebuildQueries);
    } else {
        // The project was just read: its design is checked as held, not read again.
        ProjectDesign design;
        CProjectDesignReader::DesignOf(m_tables, m_definitions, m_strConnect, m_strConnectExtra, design);
        const CString filePassword = password.IsEmpty() && !IsOdbcDatabase() ? m_login.systemPassword : password;
        // The document's database is the checker when it has none open yet, and
        // stays open when the opening would open it the same way.
        auto* own = dynamic_cast<CProjectDatabase*>(m_pDatabase);
        std::unique_ptr<CProjectDatabase> made;
        if (!m_pDatabase)
            made = std::make_unique<CProjectDatabase>(this);
        CProjectDatabase* checker = made ? made.get() : own && own->IsClosed() ? own : nullptr;
        std::unique_ptr<CProjectDatabase> apart;
        if (!checker) {
            apart = std::make_unique<CProjectDatabase>(this);
            checker = apart.get();
        }
        differs = checker->VerifyDesign(projectPath, design, m_relationNamePairs, mayGoOn, present, FALSE,
                                        filePassword, rebuildQueries,
                                        keepOpen && !apart && filePassword == password);
        if (made && !differs && mayGoOn)
            SetDatabase(made.release());
    }
    if (differs) {
        if (present)
            CMsgBatch::AddStringId(IDS_CANNOT_CONNECT);
        const CString where = m_strConnect.IsEmpty() ? WithoutExtension(projectPath) : m_strConnect;
        CString detail;
        AfxFormatString2(detail, IDS_CANNOT_CONNECT_DETAIL, projectPath, where);
        CMsgBatch::AddDetail(detail);
        if (IsOdbcDatabase()) {
            CMsgBatch::AddDetail(LoadStringById(IDS_ODBC_DIFFERS));
        } else {
            if (m_strConnect.IsEmpty())
                CMsgBatch::AddDetail(LoadStringById(IDS_PROJECT_CHANGED));
            CMsgBatch::AddDetail(LoadStringById(IDS_CHANGE_EITHER));
        }
        return FALSE;
    }
    // The project file is not marked: opening writes nothing, and the check
    // leaves queries that are current as they are.
    return mayGoOn ? TRUE : FALSE;
}

BOOL CZarnDoc::OpenDatabaseForProject(const CString& projectPath, const CString& password, BOOL dontOpen,
                                      BOOL exclusive)
{
    CWaitCursor wait;
    const BOOL odbc = IsOdbcDatabase();
    auto* database = dynamic_cast<CProjectDatabase*>(m_pDatabase);
    if (!database) {
        database = new CProjectDatabase(this);
        delete SetDatabase(database);
    }
    BOOL result = FALSE;
    try {
        if (odbc) {
            SetStatusText(LoadStringById(IDS_CONNECTING));
            OpenOdbcScratchDatabase(*database, m_strConnect, dontOpen, exclusive);
            result = TRUE;
        } else {
            const CString path = m_strConnect.IsEmpty() ? ProjectDatabasePath(projectPath) : m_strConnect;
            result = database->OpenWithPassword(path, password, CString(), dontOpen, exclusive);
            if (result && !dontOpen && !database->GetDaoDatabase().CanUpdate())
                SayReadOnly(path);
        }
        if (result) {
            database->m_strProjectFile = projectPath;
            if (odbc && !dontOpen)
                result = LinkOdbcTables(*database, projectPath, m_strConnect);
        }
        LoadFirstKindTriggers();
        LoadSecondKindTriggers();
        CheckSecondKindTriggers();
        CompileTriggerFormulas();
        BuildProtectedTriggerFields();
        LoadQueryRows();
        return result;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    delete DetachDatabase();
    return FALSE;
}

// Tables on which the user holds no right at all cannot be read by any
// statement, however it is typed.
void CZarnDoc::DenyUnreadableTables()
{
    auto* database = dynamic_cast<CProjectDatabase*>(m_pDatabase);
    if (!database)
        return;
    std::set<CString> denied;
    for (int i = 0; i < m_tables.GetCount(); ++i)
        if (GetObjectRight(m_tables.m_names[i], kTableKind, 0) == kRightNoAccess)
            denied.insert(m_tables.m_names[i]);
    database->m_db.SetReadDeniedTables(denied);
}

int CZarnDoc::OpenProject(const CString& setPath, const CString& projectPath, BOOL dontOpen, BOOL exclusive,
                          BOOL reopenOnModeChange, int /*loginOption*/, BOOL restoreView,
                          const CString& userName, const CString& password)
{
    CBusyAnimGuard busy;
    CMsgBatch batch;
    if (!setPath.IsEmpty() && setPath != m_strSetPath) {
        try {
            if (!ReadProjectSetFile(setPath, m_setProjects))
                return 0;
        } catch (CException* e) {
            e->Delete();
            return 0;
        }
    }
    if (!m_strProjectPath.IsEmpty() && projectPath == m_strProjectPath) {
        if (reopenOnModeChange && exclusive != m_bExclusive) {
            delete SerializeEnvFile(TRUE);
            CloseDatabase();
        } else if (setPath == m_strSetPath && (dontOpen || IsDatabaseOpen())) {
            m_currentRequest.Clear();
            return 1; // already open: nothing is opened again
        }
    }
    m_bExclusive = exclusive;
    if (!m_strProjectPath.IsEmpty()) {
        delete SerializeEnvFile(TRUE);
        if (projectPath != m_strProjectPath)
            CloseDatabase();
    }
    m_strSetPath = setPath;
    if (setPath.IsEmpty())
        m_setProjects.RemoveAll();
    if (IBrowseFormView* view = GetBrowseFormView())
        view->CloseBrowseForm();

    int queriesCurrent = 1;
    if (!LoadProjectFile(projectPath, &queriesCurrent, userName, password)) {
        AbandonOpening();
        return 0;
    }
    ResetDesignCaches();
    const BOOL odbc = IsOdbcDatabase();
    g_nExtraDaoOptions = odbc ? ODBC_DAO_OPTIONS : 0;
    SetStatusText(odbc ? LoadStringById(IDS_PREPARING_ODBC)
                       : LoadStringById(IDS_OPENING_DATABASE) + " : " + ProjectDatabasePath(projectPath));
    const CString databasePassword = !odbc && !m_strConnect.IsEmpty() ? m_strConnectExtra : m_login.systemPassword;
    std::unique_ptr<CViewRequest> last(SerializeEnvFile(FALSE));

    int result = 0;
    if (CheckDatabaseForOpening(projectPath, databasePassword, queriesCurrent == 0, !dontOpen && !exclusive && !odbc))
        result = OpenDatabaseForProject(projectPath, databasePassword, dontOpen, exclusive) ? 1 : 0;
    if (!result) {
        AbandonOpening();
        ClearCurrentForm();
        return 0;
    }
    DenyUnreadableTables();
    m_savedQueryNames.RemoveAll();
    m_savedQueryTips.RemoveAll();
    m_savedQueryIcons.RemoveAll();
    ReadSavedQueryList(projectPath, m_savedQueryNames, &m_savedQueryTips, nullptr, &m_savedQueryIcons, FALSE);
    ClearCurrentForm();
    m_currentRequest.Clear();
    SetProjectPath(projectPath); // lists the project in the project window
    if (IProjectWindowHost* window = GetProjectWindow()) {
        // A request of another set brings that set's tabs.
        window->SetDatabaseList(m_strSetPath, m_setProjects, projectPath);
        window->ShowOpenedProject(this);
    }
    if (restoreView && last && last->m_strExtra == m_strSetPath && last->m_strProjectPath == projectPath) {
        AddQueryHistory(*last);
        RunViewRequest(GetCurrentViewRequest());
    }
    return result;
}

// A failed opening leaves no database, design, login or project behind.
void CZarnDoc::AbandonOpening()
{
    CloseDatabase();
    if (m_pDatabase)
        m_pDatabase->Close();
    ClearDesignData();
    ClearUserLogin();
    m_strProjectPath.Empty();
    if (IProjectWindowHost* window = GetProjectWindow())
        window->RefreshDesignTree(this);
}
