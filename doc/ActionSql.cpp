// Action statements through the data triggers: the statement's table and
// operation are read from its text; a table with triggers for the operation
// is written inside a trigger object that checks before and acts after.
#include "doc/ActionSql.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/SqlTextScan.h"
#include "doc/Trigger.h"
#include "doc/TriggerCheck.h"
#include "doc/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsUnknownException = 154;

// Count of the last statement run here. ExecuteActionSql clears it on entry, so it stays 0 after a
// refusal or a failed run.
LONG g_recordsAffected = 0;

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

// Answers 0 when there is no error info, which matches none of the codes ExecuteActionSql tests,
// so such an error is simply reported.
LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

// True when the byte at i begins a double-byte character. The scanners below then skip the next
// byte too, because a second byte can have the value of an ASCII letter or bracket. A lead value
// in the last position counts as a single byte.
bool IsLead(const CString& text, int i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    return c >= 0x81 && c <= 0xFE && i + 1 < text.GetLength();
}

// ASCII letters upper-cased; double-byte characters kept as they are.
CString UpperAscii(const CString& text)
{
    // Only single bytes are replaced in place, so the length stays the same and a position found
    // in the upper-cased copy is also valid in the original text.
    CString out = text;
    for (int i = 0; i < out.GetLength(); ++i) {
        if (IsLead(out, i)) {
            ++i;
            continue;
        }
        const char c = out[i];
        if (c >= 'a' && c <= 'z')
            out.SetAt(i, char(c - 'a' + 'A'));
    }
    return out;
}

// The next blank at or after `from` outside no character; -1 for none.
int NextBlank(const CString& text, int from)
{
    for (int i = std::max(0, from); i < text.GetLength(); ++i) {
        if (IsLead(text, i)) {
            ++i;
            continue;
        }
        if (text[i] == ' ')
            return i;
    }
    return -1;
}

// The blank after the word FROM outside brackets, searched from `from`.
int FindFromBlank(const CString& text, int from)
{
    // The search matches the blank before FROM and returns the one after it. In "DELETE * FROM t"
    // the match starts at 8 and 13 is returned. The length test demands at least one character
    // behind that second blank, and a FROM inside brackets is part of a name.
    const CString upper = UpperAscii(text);
    bool bracket = false;
    for (int i = from; i < upper.GetLength(); ++i) {
        if (IsLead(upper, i)) {
            ++i;
            continue;
        }
        const char c = upper[i];
        if (c == '[')
            bracket = true;
        else if (c == ']')
            bracket = false;
        else if (c == ' ' && !bracket && i + 6 < upper.GetLength() && upper.Mid(i, 6) == " FROM ")
            return i + 5;
    }
    return -1;
}

// Strips blanks and brackets together, so " [a b]" becomes "a b" with its inner blank kept.
CString TrimName(CString name)
{
    name.TrimLeft(" [");
    name.TrimRight(" ]");
    return name;
}

// The top-level WHERE of the statement, in any case; -1 for none.
int FindWhere(const CString& sql)
{
    int position = -1;
    FindTopLevelKeyword(UpperAscii(sql), "WHERE", &position);
    return position;
}

} // namespace

LONG GetActionRecordsAffected() { return g_recordsAffected; }

// Answers TRUE with table and operation empty for a verb it does not handle; ExecuteActionSql then
// runs the text without looking for triggers. FALSE means the statement must not run. While
// scanning, start is the blank in front of the table name and end the blank behind it.
BOOL ReadActionStatement(const CString& sql, CString& table, CString& operation)
{
    table.Empty();
    operation.Empty();
    const int first = NextBlank(sql, 0);
    if (first <= 0)
        return TRUE;
    const CString verb = UpperAscii(sql.Left(first));
    int start = -1;
    if (verb == "UPDATE") {
        operation = kTriggerChange;
        start = first;
    } else if (verb == "INSERT") {
        operation = kTriggerAdd;
        // Skips the word after INSERT, so start is the blank behind INTO.
        start = NextBlank(sql, first + 1);
    } else if (verb == "DELETE") {
        operation = kTriggerDelete;
        start = FindFromBlank(sql, first);
        if (start < 0) {
            CMsgBatch::AddText(G("删除(DELETE)语法错误。"));
            return FALSE;
        }
    } else {
        return TRUE;
    }
    const bool isDelete = operation == kTriggerDelete;
    int end = start < 0 ? -1 : NextBlank(sql, start + 1);
    // A bracketed name with blanks is taken whole.
    while (end >= 0) {
        // For "UPDATE [a b] SET" the first try ends at 9 and takes " [a", which has no closing
        // bracket; the next blank, at 12, gives " [a b]".
        const CString taken = sql.Mid(start, end - start);
        if (taken.Find('[') < 0 || taken.Find(']') >= 0)
            break;
        end = NextBlank(sql, end + 1);
    }
    if (start < 0 || end < 0) {
        if (!isDelete || start < 0) {
            CMsgBatch::AddText(G("查询或动作查询语法错误。"));
            return FALSE;
        }
        // A DELETE may end with its table name, so the name runs to the end of the text. UPDATE
        // and INSERT need something after the name and were refused above.
        end = sql.GetLength();
    }
    table = TrimName(sql.Mid(start, end - start));
    if (table.IsEmpty())
        return FALSE;
    return TRUE;
}

// Prepares the trigger check before the statement runs and executes it afterwards. A
// related-record error may add the missing records and run the statement once more. TRUE is also
// returned for an insert whose key already exists, which the caller can tell from alreadyExists.
BOOL ExecuteActionSql(CZarnDoc* doc, const CString& sql, int options, BOOL triggersAllowed,
                      const CStringArray* keyPairs, BOOL autoAdd, int interactive, BOOL* alreadyExists,
                      const char* statementTable)
{
    if (alreadyExists)
        *alreadyExists = FALSE;
    g_recordsAffected = 0;
    IProjectDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db || db->IsClosed())
        return FALSE;
    CString table, operation;
    if (!ReadActionStatement(sql, table, operation))
        return FALSE;
    const BOOL hasTriggers = !table.IsEmpty() && doc->HasTriggerFor(table, operation);
    auto check = std::make_unique<CTriggerCheck>(interactive);
    CDaoRecordset* records = nullptr; // owned by the check once it is prepared
    check->SetIndirect(TRUE);
    if (statementTable)
        check->SetStatementTable(statementTable);
    if (hasTriggers) {
        if (!triggersAllowed) {
            CMsgBatch::AddText(G("数据表") + "\"" + table + "\"" + G("含有触发，不允许直接通过动作查询改变。"));
            return FALSE;
        }
        CString selection = "SELECT * FROM [" + table + "] ";
        bool none = false;
        if (operation == kTriggerAdd) {
            // keyPairs alternates field name and value text: id, 5, no, 7 gives WHERE [id] = 5 AND
            // [no] = 7. Values go in as they are, so they must already be written as SQL literals.
            // A last name without a value is ignored.
            for (int i = 0; keyPairs && i + 1 < keyPairs->GetSize(); i += 2)
                selection += (i ? " AND [" : "WHERE [") + (*keyPairs)[i] + "] = " + (*keyPairs)[i + 1];
            check->SetStatementValues(keyPairs);
        } else {
            // The records an UPDATE or DELETE writes are read before it runs;
            // a statement without WHERE writes them all.
            const int where = FindWhere(sql);
            if (where >= 0)
                selection += sql.Mid(where);
            records = db->OpenRecordset(dbOpenDynaset, selection.GetString(), 0, nullptr, nullptr);
            if (!records)
                return FALSE;
            try {
                none = records->IsEOF() != FALSE;
            } catch (CException* e) {
                // If the end test itself fails, none stays false and the check is prepared as if
                // there were records.
                e->Delete();
            }
        }
        // A statement that writes no record fires no trigger.
        if (none) {
            // The check was never prepared and so does not own the recordset, which has to be
            // freed here. The null pointer also skips the re-read after the run.
            delete records;
            records = nullptr;
        }
        else if (!check->PrepareChecked(table, doc, records, operation, nullptr, TRUE, selection.GetString(), nullptr))
            return FALSE;
    }
    CDaoDatabase& dao = db->GetDaoDatabase();
    auto run = [&] {
        // Without dbFailOnError, DAO can pass over records it could not write and raise nothing;
        // the handlers below depend on the exception and its code.
        dao.Execute(sql.GetString(), options | dbFailOnError);
        g_recordsAffected = dao.GetRecordsAffected();
    };
    // A second run after the missing related records were added.
    auto retry = [&](UINT otherError) {
        // Errors end here because retry is called from inside a handler of the first run. Errors
        // of other kinds are reported only if the caller passes a string id.
        try {
            run();
            return TRUE;
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
        } catch (CMemoryException* e) {
            e->Delete();
            CMsgBatch::AddStringId(kIdsNoMemory);
        } catch (CException* e) {
            e->Delete();
            if (otherError)
                CMsgBatch::AddStringId(otherError);
        }
        return FALSE;
    };
    BOOL ran = FALSE;
    try {
        run();
        ran = TRUE;
    } catch (CDaoException* e) {
        // The code is taken out first, since the branches delete the exception before they go on.
        const LONG code = DaoCode(e);
        const bool related = code == daoerr::ChildNeedsParent || code == daoerr::OdbcFailed;
        if (code == daoerr::DuplicateKey && operation == kTriggerAdd) {
            e->Delete();
            // A duplicate key on an insert counts as success: nothing was written, the count stays
            // 0, and the check is reset before it is executed.
            check->Reset(TRUE, TRUE);
            if (alreadyExists)
                *alreadyExists = TRUE;
            check->Execute(TRUE);
            return TRUE;
        }
        if (related && operation == kTriggerAdd && autoAdd) {
            e->Delete();
            // The statement runs again only if the missing records could be added; otherwise ran
            // stays false and the common failure exit below is taken.
            ran = check->AutoAddPassiveRecords() && retry(0);
        } else if (related && operation == kTriggerChange && check->GetAddPart()) {
            // Only the split change knows the new record's passive side.
            e->Delete();
            ran = check->GetAddPart()->AutoAddPassiveRecords() && retry(kIdsUnknownException);
        } else {
            CMsgBatch::AddDaoError(e);
            e->Delete();
        }
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
    }
    if (!ran) {
        check->Reset(TRUE, TRUE);
        return FALSE;
    }
    // The record the check stands on is read again: it holds the new values now.
    if (records && operation == kTriggerChange) {
        try {
            records->SetBookmark(records->GetBookmark());
        } catch (CException* e) {
            // A failed re-read is not reported and does not stop the check, because the statement
            // itself has already succeeded.
            e->Delete();
        }
    }
    // The count is kept across the check, so that a statement run through this function in the
    // meantime cannot replace the caller's figure.
    const LONG affected = g_recordsAffected;
    const BOOL result = check->Execute(TRUE);
    g_recordsAffected = affected;
    return result;
}
