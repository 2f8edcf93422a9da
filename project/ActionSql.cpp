// Action statements through the data triggers: the statement's table and
// operation are read from its text; a table with triggers for the operation
// is written inside a trigger object that checks before and acts after.
#include "project/ActionSql.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/Trigger.h"
#include "project/TriggerCheck.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/JetLiteral.h"
#include "platform/dao/JetSqlLexer.h"
#include "platform/dao/JetSqlTranslator.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsUnknownException = 154;
constexpr int kInvalidName = 3125;

LONG g_recordsAffected = 0;

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

// The statement as the engine's lexer reads it.
struct ActionTokens {
    std::vector<jet::JetToken> tokens;
    size_t at = 0; // the first token of the statement, after any PARAMETERS part

    const jet::JetToken& operator[](size_t i) const { return tokens[std::min(i, tokens.size() - 1)]; }
};

std::string UpperWord(const jet::JetToken& token)
{
    std::string word = token.kind == jet::JetToken::Word ? token.text : std::string();
    for (char& c : word)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return word;
}

bool IsName(const jet::JetToken& token) { return token.kind == jet::JetToken::Word || token.kind == jet::JetToken::Bracket; }

bool IsOp(const jet::JetToken& token, const char* op) { return token.kind == jet::JetToken::Op && token.text == op; }

// The first word `word` outside parentheses from token `from`; 0 for none.
size_t FindTopLevel(const ActionTokens& t, size_t from, const char* word)
{
    int depth = 0;
    for (size_t i = from; i < t.tokens.size(); ++i) {
        if (IsOp(t[i], "("))
            ++depth;
        else if (IsOp(t[i], ")"))
            --depth;
        else if (depth == 0 && UpperWord(t[i]) == word)
            return i;
    }
    return 0;
}

// The table named at token `i`, and an alias after it ("AS a" or "a").
size_t ReadTableName(const ActionTokens& t, size_t i, ActionStatement& out)
{
    if (!IsName(t[i]))
        return 0;
    out.table = CString(t[i].text);
    ++i;
    if (UpperWord(t[i]) == "AS")
        ++i;
    static const char* const kFollowing[] = {"SET", "WHERE", "IN", "INNER", "LEFT", "RIGHT", "VALUES", "SELECT", "AS"};
    const std::string next = UpperWord(t[i]);
    bool keyword = t[i].kind == jet::JetToken::Word && std::any_of(std::begin(kFollowing), std::end(kFollowing),
                                                                    [&](const char* k) { return next == k; });
    if (IsName(t[i]) && !keyword)
        out.alias = CString(t[i].text);
    return i;
}

} // namespace

BOOL ReadActionStatement(const CString& sql, ActionStatement& out)
{
    out = ActionStatement();
    ActionTokens t;
    try {
        t.tokens = jet::LexJetSql(sql.str());
    } catch (const jet::TranslateError& e) {
        // The engine will not run it either; the first word still tells
        // whether it meant to write.
        CString first = sql;
        first.TrimLeft();
        first = first.SpanExcluding(" \t\r\n[(");
        first.MakeUpper();
        if (first != "UPDATE" && first != "INSERT" && first != "DELETE")
            return TRUE;
        // A name that is no name is refused by its own message.
        CMsgBatch::AddText(e.code == kInvalidName ? e.text : G("查询或动作查询语法错误。"));
        return FALSE;
    }
    // The statement starts where the engine's reading of its PARAMETERS
    // part ends (a ";" inside a type's parentheses is no end).
    try {
        std::vector<jet::ParameterDecl> declared;
        t.at = jet::ReadParametersPart(t.tokens, declared);
    } catch (const jet::TranslateError&) {
        CMsgBatch::AddText(G("查询或动作查询语法错误。"));
        return FALSE;
    }
    if (t.at)
        out.start = int(t[t.at].offset);
    // The translator leaves every DISTINCTROW out, before the verb too.
    t.tokens.erase(std::remove_if(t.tokens.begin() + std::ptrdiff_t(t.at), t.tokens.end(),
                                  [](const jet::JetToken& k) { return UpperWord(k) == "DISTINCTROW"; }),
                   t.tokens.end());
    const std::string verb = UpperWord(t[t.at]);
    size_t name = 0;
    if (verb == "UPDATE") {
        out.operation = kTriggerChange;
        name = t.at + 1;
    } else if (verb == "INSERT") {
        out.operation = kTriggerAdd;
        name = UpperWord(t[t.at + 1]) == "INTO" ? t.at + 2 : 0;
    } else if (verb == "DELETE") {
        out.operation = kTriggerDelete;
        const size_t from = FindTopLevel(t, t.at + 1, "FROM");
        if (!from) {
            CMsgBatch::AddText(G("删除(DELETE)语法错误。"));
            return FALSE;
        }
        name = from + 1;
    } else {
        return TRUE;
    }
    const size_t after = name ? ReadTableName(t, name, out) : 0;
    if (!after || out.table.IsEmpty()) {
        out.table.Empty();
        CMsgBatch::AddText(G("查询或动作查询语法错误。"));
        return FALSE;
    }
    if (out.operation != kTriggerAdd) {
        const size_t where = FindTopLevel(t, after, "WHERE");
        out.where = where ? int(t[where].offset) : -1;
    }
    return TRUE;
}

BOOL ReadActionStatement(const CString& sql, CString& table, CString& operation)
{
    ActionStatement statement;
    const BOOL read = ReadActionStatement(sql, statement);
    table = statement.table;
    operation = statement.operation;
    return read;
}

CString ActionSelection(const CString& sql, const ActionStatement& statement)
{
    CString selection = sql.Left(statement.start) + "SELECT * FROM " + jet::BracketName(statement.table) + " ";
    if (!statement.alias.IsEmpty())
        selection += "AS " + jet::BracketName(statement.alias) + " ";
    if (statement.where >= 0)
        selection += sql.Mid(statement.where);
    return selection;
}

LONG GetActionRecordsAffected() { return g_recordsAffected; }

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
    ActionStatement statement;
    if (!ReadActionStatement(sql, statement))
        return FALSE;
    const CString& table = statement.table;
    const CString& operation = statement.operation;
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
        // The records an UPDATE or DELETE writes are read before it runs (a
        // statement without WHERE writes them all); no value is given for its
        // parameters, so one that declares any is refused by the engine here,
        // before any check.
        CString selection = ActionSelection(sql, statement);
        bool none = false;
        if (operation == kTriggerAdd) {
            for (int i = 0; keyPairs && i + 1 < keyPairs->GetSize(); i += 2)
                selection += (i ? " AND [" : "WHERE [") + (*keyPairs)[i] + "] = " + (*keyPairs)[i + 1];
            check->SetStatementValues(keyPairs);
        } else {
            records = db->OpenRecordset(dbOpenDynaset, selection.GetString(), 0, nullptr, nullptr);
            if (!records)
                return FALSE;
            try {
                none = records->IsEOF() != FALSE;
            } catch (CException* e) {
                e->Delete();
            }
        }
        // A statement that writes no record fires no trigger.
        if (none) {
            delete records;
            records = nullptr;
        }
        else if (!check->PrepareChecked(table, doc, records, operation, nullptr, TRUE, selection.GetString(), nullptr))
            return FALSE;
    }
    CDaoDatabase& dao = db->GetDaoDatabase();
    auto run = [&] {
        dao.Execute(sql.GetString(), options | dbFailOnError);
        g_recordsAffected = dao.GetRecordsAffected();
    };
    // A second run after the missing related records were added.
    auto retry = [&](UINT otherError) {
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
        const LONG code = DaoCode(e);
        const bool related = code == daoerr::ChildNeedsParent || code == daoerr::OdbcFailed;
        if (code == daoerr::DuplicateKey && operation == kTriggerAdd) {
            e->Delete();
            check->Reset(TRUE, TRUE);
            if (alreadyExists)
                *alreadyExists = TRUE;
            check->Execute(TRUE);
            return TRUE;
        }
        if (related && operation == kTriggerAdd && autoAdd) {
            e->Delete();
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
            e->Delete();
        }
    }
    const LONG affected = g_recordsAffected;
    const BOOL result = check->Execute(TRUE);
    g_recordsAffected = affected;
    return result;
}
