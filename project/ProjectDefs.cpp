/*
 * Loads a project's design definitions without opening it as a document, and decodes the fields of
 * one table from them. The tail record is read first, since it holds the connect strings and the
 * password that decide whether the body may be read. Then the file is rewound and the body loaded
 * from its header on. ReadDesignTableFields works on the table category loaded this way.
 */
#include "project/ProjectDefs.h"

#include "calc/ExceptionText.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "project/ProjectFile.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"

namespace {

constexpr UINT IDS_PASSWORD_CHECK_FAILED = 249;

// The system user's check; TRUE when the project may be read.
BOOL CheckSystemUser(const CProjectTailRecord& tail, const LoginPrompt& prompt)
{
    CString name, password;
    if (!prompt) {
        AfxMessageBox(IDS_PASSWORD_CHECK_FAILED, MB_OK); // nobody can be asked
        return FALSE;
    }
    // A cancelled prompt ends the check without a message.
    if (!prompt(name, password))
        return FALSE;
    // MatchProjectUser answers 0 for a match.
    if (MatchProjectUser(tail, name, password, FALSE) != 0) {
        AfxMessageBox(IDS_PASSWORD_CHECK_FAILED, MB_OK);
        return FALSE;
    }
    return TRUE;
}

void ReadDefsBody(CFile& file, CProjectDefs& defs)
{
    // Reading the tail has moved the file position, and the header stands at the start.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    if (!SerializeProjectHeader(ar))
        AfxThrowUserException();
    // The categories follow each other in the archive without a directory, so this order is fixed
    // by the file format.
    defs.m_tables.Read(ar);
    defs.m_definitions.Read(ar);
    defs.m_views.Read(ar);
    defs.m_statistics.Read(ar);
    ar.Close();
}

} // namespace

BOOL ReadProjectDefs(const CString& path, CProjectDefs& defs, CString* password, const LoginPrompt& prompt)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        AfxMessageBox(GetFileExceptionText(&error), MB_OK);
        return FALSE;
    }
    try {
        CProjectTailRecord tail;
        if (!ReadTailAndUserBlob(file, tail, PROJECT_HEADER_BYTES))
            return FALSE;
        defs.m_strConnect = tail.GetConnect();
        defs.m_strConnectExtra = tail.GetConnectExtra();
        // Callers that pass no password pointer get neither the login check nor a password back.
        if (password) {
            *password = tail.GetSystemPassword();
            if (!password->IsEmpty() && !CheckSystemUser(tail, CProjectLoginCheck::PromptFor(path, prompt))) {
                password->Empty();
                return FALSE;
            }
            // For a connect string that is not ODBC, the caller gets the extra connect text in
            // place of the system password. With an empty connect string the system password
            // stays.
            if (!defs.m_strConnect.IsEmpty() && defs.m_strConnect.Left(4) != "ODBC")
                *password = defs.m_strConnectExtra;
        }
        ReadDefsBody(file, defs);
        return TRUE;
    } catch (CUserException* e) {
        // The header was refused and said so.
        e->Delete();
    } catch (CException* e) {
        ShowProjectFileException(e);
    }
    // An exception can come after some categories were filled, so all four are emptied and no
    // half-read project is left. The connect strings stay as read.
    defs.m_tables.Clear();
    defs.m_views.Clear();
    defs.m_statistics.Clear();
    defs.m_definitions.Clear();
    if (password)
        password->Empty();
    return FALSE;
}

BOOL ReadDesignTableFields(const CDesignCategory& tables, const CString& table, std::vector<CDaoFieldInfo>& infos,
                           CWordArray* kinds)
{
    const int index = tables.Find(table);
    if (index < 0)
        return FALSE;
    const auto* blob = static_cast<const BYTE*>(tables.m_blobs[index]);
    FieldDefHeader header;
    // A table without a blob is passed on with size 0, whatever its stored size says.
    const BYTE* archive = LocateFieldDefs(blob, blob ? tables.m_sizes[index] : 0, &header);
    if (!archive || header.ArchiveLength() <= 0)
        return FALSE;
    FieldDefOutputs out;
    out.kinds = kinds;
    return DecodeFieldDefs(header.FieldCount(), archive, UINT(header.ArchiveLength()), &infos, out);
}
