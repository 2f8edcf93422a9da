/*
 * Carries transactions across the databases of one session and looks after closed database files.
 * AddDatabase and RemoveDatabase keep a list of pointers the session does not own; BeginTrans,
 * CommitTrans and Rollback walk it and pass the call on to each connection that is open, while
 * m_nDepth counts the session's own levels. The static functions use no session: they open or
 * check a file by its path, and the ones that need it closed refuse while it is in use.
 */
#include "platform/dao/DaoWorkspace.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CDaoWorkspace, CObject)

CDaoWorkspace::CDaoWorkspace() = default;

CDaoWorkspace::~CDaoWorkspace()
{
    // The databases are not owned and may outlive the session, so their pointer back to it is
    // cleared rather than left dangling.
    for (CDaoDatabase* db : m_databases)
        db->m_pWorkspace = nullptr;
}

void CDaoWorkspace::Create(const char* name, const char*, const char*)
{
    m_strName = name;
    m_bOpen = TRUE;
}

void CDaoWorkspace::Open(const char* name)
{
    m_strName = name ? name : "#Default Workspace#";
    m_bOpen = TRUE;
}

void CDaoWorkspace::Close()
{
    // Each Rollback lowers m_nDepth by one, so a depth of 2 takes two passes. If one throws, the
    // session stays marked open.
    while (m_nDepth > 0)
        Rollback();
    m_bOpen = FALSE;
}

CDaoWorkspace* CDaoWorkspace::GetDefault()
{
    // The initialiser runs once even when several threads arrive together. The object is never
    // deleted, so the pointer stays valid while other statics are destroyed at exit.
    static CDaoWorkspace* ws = [] {
        auto* w = new CDaoWorkspace;
        w->Open();
        return w;
    }();
    return ws;
}

void CDaoWorkspace::AddDatabase(CDaoDatabase* db)
{
    // A database listed twice would get two levels from one BeginTrans.
    if (std::find(m_databases.begin(), m_databases.end(), db) == m_databases.end())
        m_databases.push_back(db);
}

void CDaoWorkspace::RemoveDatabase(CDaoDatabase* db)
{
    m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), db), m_databases.end());
}

namespace {

// Another database of the workspace is open on the same file.
bool FileShared(const std::vector<CDaoDatabase*>& databases, const jet::JetConnection& c)
{
    // A database without a connection is passed over, and c itself is told apart by address.
    for (CDaoDatabase* db : databases)
        if (const jet::JetConnection* other = db->Connection())
            if (other != &c && other->SharesFileWith(c))
                return true;
    return false;
}

} // namespace

void CDaoWorkspace::BeginTrans()
{
    // Every open database joins at the new level; a failure undoes the others.
    // Databases of one workspace on one file must not lock each other out:
    // theirs wait for the first write to take the file's write lock.
    std::vector<jet::JetConnection*> begun;
    try {
        for (CDaoDatabase* db : m_databases)
            if (jet::JetConnection* c = db->Connection()) {
                c->BeginTrans(FileShared(m_databases, *c));
                // Listed only after its BeginTrans returned, so the connection that failed is not
                // rolled back below.
                begun.push_back(c);
            }
    } catch (...) {
        // An error from undoing one connection is dropped, so that the others are still undone and
        // the caller gets the first exception. m_nDepth has not been raised yet.
        for (jet::JetConnection* c : begun)
            try { c->Rollback(); } catch (CException* e) { e->Delete(); }
        throw;
    }
    ++m_nDepth;
}

void CDaoWorkspace::CommitTrans()
{
    if (m_nDepth == 0)
        ThrowDaoError(daoerr::NoTransaction);
    // A connection at depth 0 never joined a level, for instance one opened after BeginTrans, and
    // has nothing to commit.
    for (CDaoDatabase* db : m_databases)
        if (jet::JetConnection* c = db->Connection())
            if (c->TransactionDepth() > 0)
                c->CommitTrans();
    --m_nDepth;
}

void CDaoWorkspace::Rollback()
{
    if (m_nDepth == 0)
        ThrowDaoError(daoerr::NoTransaction);
    for (CDaoDatabase* db : m_databases)
        if (jet::JetConnection* c = db->Connection())
            if (c->TransactionDepth() > 0)
                c->Rollback();
    --m_nDepth;
}


void CDaoWorkspace::CompactDatabase(const char* src, const char* dst, const char*, int, const char* password)
{
    const CString from = src ? src : "";
    const CString to = dst ? dst : "";
    const std::string toUtf8 = jet::Utf8Of(to);
    struct stat st;
    if (::stat(toUtf8.c_str(), &st) == 0)
        ThrowDaoError(daoerr::ObjectExists);
    // The exclusive open fails while anyone has the file open (3045).
    auto conn = jet::JetConnection::Open(from, true, false, jet::PasswordFromConnect(password ? password : ""));
    jet::Stmt vac = conn->Prepare("VACUUM INTO ?1");
    sqlite3_bind_text(vac.get(), 1, toUtf8.c_str(), int(toUtf8.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(vac.get()) != SQLITE_DONE) {
        // The code is read before the cleanup. The partly written copy is removed, or the stat
        // check above would refuse the next attempt with ObjectExists.
        const int rc = sqlite3_extended_errcode(conn->Handle());
        std::remove(toUtf8.c_str());
        conn->Fail(rc);
    }
    ::chmod(toUtf8.c_str(), 0600);
}

void CDaoWorkspace::RepairDatabase(const char* name)
{
    auto conn = jet::JetConnection::Open(name ? name : "", true, false, CString());
    // SQLite answers with the single row "ok" for a sound file and with descriptions of the damage
    // otherwise, so the first row decides.
    jet::Stmt check = conn->Prepare("PRAGMA integrity_check");
    if (sqlite3_step(check.get()) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) != "ok")
        ThrowDaoError(daoerr::UnrecognizedFormat);
}

namespace {

// Refuses a database file somebody has open, as a sharing violation.
void CheckNotInUse(const CString& path)
{
    if (jet::JetConnection::IsInUse(path))
        AfxThrowFileException(CFileException::sharingViolation, EWOULDBLOCK, path);
}

// A journal left beside a file that goes would be replayed into the next one
// of its name.
void RemoveJournal(const CString& path)
{
    for (const char* side : {"-wal", "-shm"})
        std::remove((jet::Utf8Of(path) + side).c_str());
}

} // namespace

void CDaoWorkspace::DeleteDatabase(const char* name)
{
    const CString path = name ? name : "";
    CheckNotInUse(path);
    // The side files go after the database: if Remove throws, the file still has its journal
    // beside it.
    CFile::Remove(path);
    RemoveJournal(path);
}

void CDaoWorkspace::ReplaceDatabase(const char* source, const char* target)
{
    const CString from = source ? source : "";
    const CString to = target ? target : "";
    CheckNotInUse(to);
    RemoveJournal(to);
    CFile::Rename(from, to);
}
