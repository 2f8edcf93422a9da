/*
 * Sets up a project document, saves and loads its file, and takes it down. A project file is a
 * body (header, design lists, icons) followed by a trailer with the connect texts and users.
 * Saving builds both in memory and then replaces the file. Loading goes the other way round: the
 * trailer and the login come first, and the body is read only once the login is accepted.
 * WriteBody and ReadBody must keep the same order, as nothing in them marks where a part begins.
 */
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "calc/ExceptionText.h"
#include "db/ODBCPreConnect.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "db/UserInfo.h"
#include "project/ProjectFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/ToolBar.h"
#include "res/ResourceIds.h"

#include <cstdlib>
#include <utility>

namespace {

// A new project's icons: an empty list of the design tree's icon size.
constexpr int ICON_SIZE = 16;
// "数据库[空]", then the names of the five navigator categories.
constexpr UINT IDS_FIRST_CATEGORY_NAME = 473;

} // namespace

IMPLEMENT_DYNCREATE(CZarnDoc, CDocument)

CZarnDoc::CZarnDoc()
    : m_pPreConnect(std::make_unique<CODBCPreConnect>()), m_lookups(std::make_unique<CZarnDocLookups>()),
      m_serialRun(std::make_unique<CSerialPrintRun>()), m_parkedLogs(std::make_unique<CParkedUndoLogs>()),
      m_history(std::make_unique<CQueryHistory>())
{
    m_formList.SetDocument(this);
    // The default names come from consecutive string ids, so those resources must stay together
    // and in order. Loading a project replaces them with the names in its trailer.
    for (int i = 0; i < CATEGORY_NAME_COUNT; ++i)
        m_categoryNames[i] = LoadStringById(IDS_FIRST_CATEGORY_NAME + UINT(i));
    MapCommand(Cmd::kFileSave, &CZarnDoc::OnCmdSave);
    MapCommand(Cmd::kFileSaveAs, &CZarnDoc::OnCmdSaveAs);
    MapUpdateUI(Cmd::kFileSave, &CZarnDoc::OnUpdateSaveFile);
    MapUpdateUI(Cmd::kFileSaveAs, &CZarnDoc::OnUpdateSaveFile);
    MapCommand(Cmd::kSavePicture, &CZarnDoc::OnSavePicture);
    MapUpdateUI(Cmd::kSavePicture, &CZarnDoc::OnUpdateSavePicture);
    MapCommand(Cmd::kHistoryBack, &CZarnDoc::OnPreviousQuery);
    MapCommand(Cmd::kHistoryForward, &CZarnDoc::OnNextQuery);
    MapUpdateUI(Cmd::kHistoryBack, &CZarnDoc::OnUpdateHistoryBack);
    MapUpdateUI(Cmd::kHistoryForward, &CZarnDoc::OnUpdateHistoryForward);
    // One handler serves the whole run of ids, so the ids from first to last must belong to this
    // menu alone.
    MapCommandRange(Cmd::kQueryHistoryFirst, Cmd::kQueryHistoryLast, &CZarnDoc::OnQueryHistoryItem);
    MapCommand(Cmd::kCreateCrossStat, &CZarnDoc::OnCrossStatistics);
    MapUpdateUI(Cmd::kCreateCrossStat, &CZarnDoc::OnUpdateCrossStatistics);
    MapNotifyHdr(TBN_DROPDOWN, ResId::kBrowseToolBarWnd, &CZarnDoc::OnQueryHistoryDropDown);
    MapCommand(Cmd::kOpenDatabase, &CZarnDoc::OnOpenDatabase);
    MapCommandRange(Cmd::kRecentDatabases, Cmd::kRecentDatabasesLast, &CZarnDoc::OnRecentDatabase);
    MapUpdateUIRange(Cmd::kRecentDatabases, Cmd::kRecentDatabasesLast, &CZarnDoc::OnUpdateRecentDatabase);
    MapCommand(Cmd::kOpenDatabaseSet, &CZarnDoc::OnOpenProjectSet);
    MapCommandRange(Cmd::kRecentSets, Cmd::kRecentSetsLast, &CZarnDoc::OnRecentProjectSet);
    MapUpdateUIRange(Cmd::kRecentSets, Cmd::kRecentSetsLast, &CZarnDoc::OnUpdateRecentProjectSet);
    MapCommand(Cmd::kClose, &CZarnDoc::OnCloseDatabase);
    MapUpdateUI(Cmd::kClose, &CZarnDoc::OnUpdateCloseDatabase);
    MapCommand(Cmd::kDatabaseHelp, &CZarnDoc::OnDatabaseHelp);
    MapCommand(Cmd::kDatabaseSets, &CZarnDoc::OnManageProjectSets);
    MapCommand(Cmd::kDeleteTrend, &CZarnDoc::OnDeleteTrend);
    MapCommand(Cmd::kDeleteRecordList, &CZarnDoc::OnDeleteRecordList);
    MapCommand(Cmd::kDeleteSavedQuery, &CZarnDoc::OnDeleteSavedQuery);
    for (UINT id : {Cmd::kDeleteTrend, Cmd::kDeleteRecordList, Cmd::kDeleteSavedQuery})
        MapUpdateUI(id, &CZarnDoc::OnUpdateDeleteSaved);
    MapUpdateUI(Cmd::kDatabaseHelp, &CZarnDoc::OnUpdateDatabaseHelp);
    MapUpdateUI(Cmd::kSendMail, &CZarnDoc::OnUpdateSendMail);
    MapCommand(Cmd::kChangePassword, &CZarnDoc::OnChangePassword);
    MapCommand(Cmd::kUserManagement, &CZarnDoc::OnUserAdmin);
    MapUpdateUI(Cmd::kUserManagement, &CZarnDoc::OnUpdateUserAdmin);
    MapCommand(Cmd::kSetConnection, &CZarnDoc::OnSetConnection);
    MapCommand(Cmd::kEditIndexes, &CZarnDoc::OnEditIndexes);
    MapUpdateUI(Cmd::kEditIndexes, &CZarnDoc::OnUpdateEditIndexes);
    MapUpdateUI(Cmd::kChangePassword, &CZarnDoc::OnUpdateChangePassword);
}

CZarnDoc::~CZarnDoc()
{
    // By default the pointer refers to the document's own m_designTreeMarks. Any other tree
    // outlives this call and must drop its reference before the document is gone.
    if (m_pDesignTree != &m_designTreeMarks)
        m_pDesignTree->ForgetDocument(this);
    // Must come before the clearing below, while the database is open and the query history is
    // still there to be written.
    if (IsDatabaseOpen())
        SerializeEnvFile(TRUE);
    ClearQueryHistory();
    ResetUndoLog();
    DeleteUndoLogFiles();
    ClearDesignData();
    ClearDesignUndo();
    ResetDesignCaches();
    DeleteUserInfos(m_users);
    delete m_pDatabase;
}

void CZarnDoc::ResetDesignCaches()
{
    m_relationNamePairs.RemoveAll();
    m_lookups->Clear();
    m_statConditions.Clear();
    m_queryConditions.Clear();
    m_trendConditions.Clear();
    FreeTriggerFormulas();
    FreeFirstTriggerFormulas();
}

BOOL CZarnDoc::SetDefinitionBlob(void* block, DWORD size, DWORD key)
{
    m_definitions.Set(key, block, size);
    return TRUE;
}

const void* CZarnDoc::FindDefinitionBlob(DWORD key, DWORD* size) const
{
    // Preset so that the caller has a defined size even when the key is not found.
    if (size)
        *size = 0;
    return m_definitions.Find(key, size);
}

BOOL CZarnDoc::IsDesignEmpty() const
{
    // Only these five lists count; the query rows and trigger rows that ClearDesignData also
    // empties are not looked at.
    return m_tables.GetCount() == 0 && m_views.GetCount() == 0 && m_statistics.GetCount() == 0
        && m_events.GetCount() == 0 && m_definitions.GetCount() == 0;
}

// DAO connect texts of ODBC sources begin with "ODBC;". The comparison is case-sensitive.
BOOL CZarnDoc::IsOdbcDatabase() const { return m_strConnect.Left(4) == "ODBC"; }

void CZarnDoc::ClearDesignData()
{
    m_tables.Clear();
    m_views.Clear();
    m_statistics.Clear();
    m_events.Clear();
    m_definitions.Clear();
    m_queryRows.RemoveAll();
    m_firstTriggers.RemoveAll();
    m_secondTriggers.RemoveAll();
}

// The trailer the new file gets: the one of the file it replaces (its users
// and passwords) unless this is a copy, then the document's own values.
void CZarnDoc::PrepareTail(const CString& path, BOOL saveAs, CProjectTailRecord& tail) const
{
    tail.Init();
    // Saving under the document's own path counts as a plain save even when it came through Save
    // As.
    if ((!saveAs || path == m_strProjectPath) && CFile::Exists(path)) {
        // A trailer that was read but lacks its marker is discarded, and the new one starts from
        // the initial values.
        if (ReadProjectTail(path, tail) && !tail.HasMarker())
            tail.Init();
    }
    // The queries no longer match a changed design, so the flag is lowered; LoadProjectFile passes
    // it to its caller on the next opening.
    if (m_bModified)
        tail.SetQueriesCurrent(0);
    tail.SetTailWord(m_wTailWord);
    tail.SetConnect(m_strConnect);
    tail.SetConnectExtra(m_strConnectExtra);
    int size = 0;
    BYTE* blob = StoreUserInfoBlob(m_users, size);
    tail.SetUserBlob(blob, size);
    tail.Scramble();
}

void CZarnDoc::WriteBody(CArchive& ar, CProjectTailRecord& tail) const
{
    SerializeProjectHeader(ar);
    m_tables.Write(ar);
    m_definitions.Write(ar);
    m_views.Write(ar);
    m_statistics.Write(ar);
    m_events.Write(ar);
    // ReadBody expects an image list in every file, so a document without icons writes an empty
    // one instead of leaving it out.
    if (m_imageList.GetSafeHandle()) {
        m_imageList.Write(&ar);
    } else {
        CImageList empty;
        empty.Create(ICON_SIZE, ICON_SIZE, ILC_COLOR24 | ILC_MASK, 0, 4);
        empty.Write(&ar);
    }
    tail.Serialize(ar);
}

BOOL CZarnDoc::WriteProjectFile(const CString& path, BOOL saveAs)
{
    // Only a save under another path is a copy: it takes no trailer from the file it replaces and
    // afterwards counts as having no logins.
    const BOOL copy = saveAs && path != m_strProjectPath;
    try {
        CProjectTailRecord tail;
        PrepareTail(path, saveAs, tail);
        // Everything is serialized into memory first, so an exception on the way leaves the file
        // on disk as it was.
        CMemFile memory;
        CArchive ar(&memory, CArchive::store);
        WriteBody(ar, tail);
        // Closing flushes the archive's buffer; without it the end of the file would be missing
        // from memory.
        ar.Close();
        ReplaceFileContents(path, memory);
    } catch (CException* e) {
        ShowProjectFileException(e);
        return FALSE;
    }
    if (copy && m_bHasLogins)
        AfxMessageBox(CString::FromUtf8("另存的项目文件没有用户和口令，任何人都能打开它。"), MB_OK);
    if (copy)
        m_bHasLogins = FALSE;
    // Reached only after a successful write. From here on the document belongs to the new path,
    // while a failed save keeps the old path, the modified mark and the undo steps.
    m_strProjectPath = path;
    m_pDesignTree->ShowProjectName(this);
    MarkModified(FALSE);
    // Design steps made before a save cannot be undone after it.
    ClearDesignUndo();
    return TRUE;
}

BOOL CZarnDoc::ReadTailAndLogin(CFile& file, const CString& suppliedUser, const CString& suppliedPassword,
                                const LoginPrompt& prompt, int* queriesCurrent)
{
    CProjectTailRecord tail;
    if (!ReadTailAndUserBlob(file, tail, PROJECT_HEADER_BYTES))
        return FALSE;
    // The users are loaded before the login check, and a trailer without a user blob is accepted.
    if (tail.GetUserBlob() && !LoadUserInfoBlob(m_users, tail.GetUserBlob(), tail.GetUserBlobSize()))
        return FALSE;
    tail.CopyCategoryNames(m_categoryNames);
    m_strConnect = tail.GetConnect();
    m_strConnectExtra = tail.GetConnectExtra();
    // The users, category names and connect texts are already taken in at this point, so FALSE
    // does not mean the document is untouched.
    if (!CProjectLoginCheck::Login(tail, suppliedUser, suppliedPassword, prompt, m_login))
        return FALSE;
    m_bHasLogins = m_login.loginNeeded;
    m_wTailWord = tail.GetTailWord();
    // The caller may pass null when it has no use for the flag.
    if (queriesCurrent)
        *queriesCurrent = tail.GetQueriesCurrent();
    return TRUE;
}

void CZarnDoc::ReadBody(CFile& file)
{
    // Reading the trailer has moved the file position, and the body starts at the first byte.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // The exception carries no message of its own; LoadProjectFile catches it and only gives up
    // the load.
    if (!SerializeProjectHeader(ar))
        AfxThrowUserException();
    m_tables.Read(ar);
    m_definitions.Read(ar);
    m_views.Read(ar);
    m_statistics.Read(ar);
    m_events.Read(ar);
    // The list held so far must go before Read sets up a new one in the same object.
    m_imageList.DeleteImageList();
    m_imageList.Read(&ar);
    ar.Close();
}

BOOL CZarnDoc::LoadProjectFile(const CString& path, int* queriesCurrent, const CString& suppliedUser,
                               const CString& suppliedPassword, const LoginPrompt& prompt)
{
    // A project already open is not read again: there is no second login, and *queriesCurrent is
    // left as the caller set it.
    if (!m_strProjectPath.IsEmpty() && path == m_strProjectPath)
        return TRUE;
    CFile file;
    CFileException error;
    // Others may read the file but not write it meanwhile, so the trailer and the body read here
    // belong together.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        AfxMessageBox(GetFileExceptionText(&error), MB_OK);
        m_bNoProject = FALSE;
        return FALSE;
    }
    // Until here a failure leaves the design in memory alone; from here on it is gone, whatever
    // the outcome.
    ClearDesignData();
    ClearUserLogin();
    BOOL ok = FALSE;
    try {
        // A refused login returns FALSE without an exception, and the body is then skipped.
        ok = ReadTailAndLogin(file, suppliedUser, suppliedPassword, CProjectLoginCheck::PromptFor(path, prompt),
                              queriesCurrent);
        if (ok)
            ReadBody(file);
    } catch (CUserException* e) {
        // The header was refused and said so.
        e->Delete();
        ok = FALSE;
    } catch (CException* e) {
        ShowProjectFileException(e);
        ok = FALSE;
    }
    m_bNoProject = FALSE;
    if (!ok) {
        // Nothing of a refused project stays open.
        ClearDesignData();
        ClearUserLogin();
        return FALSE;
    }
    // Set only after a complete load, because the check at the top takes an equal path to mean the
    // project is already open.
    m_strProjectPath = path;
    MarkModified(FALSE);
    return TRUE;
}
