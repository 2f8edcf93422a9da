// The runtime's opening of a project's database, in its least form: the
// project file with its login, the database beside it (or named by the
// project), the environment file and the last view. The full opening (the
// check against the project, external databases, triggers) replaces this file.
#include "doc/ZarnDoc.h"

#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "db/ProjectDatabase.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "doc/BrowseFormView.h"
#include "doc/ProjectSetFile.h"
#include "doc/SavedQueryFile.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoException.h"

#include <set>

namespace {

constexpr WORD kRightNoAccess = 8;
constexpr DWORD kTableKind = 0;

} // namespace

// The predefined queries; a row without name or frame cannot be opened.
void CZarnDoc::LoadQueryRows()
{
    m_queryRows.RemoveAll();
    DWORD size = 0;
    const void* blob = FindDefinitionBlob(CDesignDefinitions::QUERIES, &size);
    CStringArray cells;
    if (!blob || !ReadQueryList(blob, size, cells))
        return;
    for (int at = 0; at + QueryRow::Width <= cells.GetSize(); at += QueryRow::Width) {
        if (cells[at + QueryRow::Name].IsEmpty() || cells[at + QueryRow::Frame].IsEmpty())
            continue;
        for (int i = 0; i < QueryRow::Width; ++i)
            m_queryRows.Add(cells[at + i]);
    }
}

int CZarnDoc::OpenProject(const CString& setPath, const CString& projectPath, BOOL dontOpen, BOOL exclusive,
                          BOOL reopenOnModeChange, int /*loginOption*/, BOOL restoreView, const CString& userName,
                          const CString& password)
{
    CMsgBatch batch;
    if (!setPath.IsEmpty() && setPath != m_strSetPath) {
        try {
            if (!ReadProjectSetFile(setPath, m_setProjects))
                return FALSE;
        } catch (CException* e) {
            e->Delete();
            return FALSE;
        }
    }
    if (projectPath == m_strProjectPath && IsDatabaseOpen()) {
        if (reopenOnModeChange && exclusive != m_bExclusive) {
            SerializeEnvFile(TRUE);
            CloseDatabase();
        } else if (setPath == m_strSetPath) {
            m_currentRequest.Clear();
            return TRUE;
        }
    }
    m_bExclusive = exclusive;
    if (IsDatabaseOpen()) {
        SerializeEnvFile(TRUE);
        CloseDatabase();
    }
    m_strSetPath = setPath;
    if (setPath.IsEmpty())
        m_setProjects.RemoveAll();
    if (IBrowseFormView* view = GetBrowseFormView())
        view->CloseBrowseForm();

    m_strProjectPath.Empty();
    if (!LoadProjectFile(projectPath, nullptr, userName, password))
        return FALSE;
    // The database's password is the system user's of the trailer.
    CProjectTailRecord tail;
    const CString databasePassword = ReadProjectTail(projectPath, tail) ? tail.GetSystemPassword() : CString();
    if (!m_pDatabase)
        m_pDatabase = new CProjectDatabase(this);
    auto* database = static_cast<CProjectDatabase*>(m_pDatabase);
    std::unique_ptr<CViewRequest> last(SerializeEnvFile(FALSE));
    BOOL opened = FALSE;
    if (IsOdbcDatabase()) {
        // External sources come with the full opening.
        CMsgBatch::AddStringId(701);
    } else {
        const CString databasePath = m_strConnect.IsEmpty() ? ProjectDatabasePath(projectPath) : m_strConnect;
        try {
            opened = database->OpenWithPassword(databasePath, databasePassword, CString(), dontOpen, exclusive);
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
        } catch (CMemoryException* e) {
            e->Delete();
            CMsgBatch::AddStringId(235);
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!opened) {
        database->Close();
        ClearDesignData();
        ClearUserLogin();
        m_strProjectPath.Empty();
        return FALSE;
    }
    database->m_strProjectFile = projectPath;
    // A table the user may not see cannot be read by any statement, however it is typed.
    std::set<CString> denied;
    for (int i = 0; i < m_tables.GetCount(); ++i)
        if (GetObjectRight(m_tables.m_names[i], kTableKind, 0) == kRightNoAccess)
            denied.insert(m_tables.m_names[i]);
    database->m_db.SetReadDeniedTables(denied);
    LoadQueryRows();
    CStringArray names, tips;
    CWordArray icons;
    ReadSavedQueryList(projectPath, names, &tips, nullptr, &icons, FALSE);
    SetSavedQueryList(names, tips, icons);

    ResetCurrentItem();
    m_currentRequest.Clear();
    SetProjectPath(projectPath);
    if (restoreView && last && last->m_strExtra == m_strSetPath && last->m_strProjectPath == projectPath) {
        AddQueryHistory(*last);
        RunViewRequest(GetCurrentViewRequest());
    }
    return TRUE;
}
