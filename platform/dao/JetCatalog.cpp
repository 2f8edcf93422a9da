/*
 * Creates, changes and drops tables, indexes, relations and stored queries while keeping two
 * records in step: the _jet_ catalog rows, which hold the definitions, and the SQLite objects
 * built from them. Each definition change opens a DdlScope, writes the catalog, builds the SQLite
 * side from what the catalog now says, and commits; an exception on the way undoes both. Changes
 * that SQLite's ALTER TABLE cannot express go through Rebuild, which makes the table anew and then
 * its indexes and triggers. Constraint names and trigger messages carry the DAO error number they
 * stand for.
 */
#include "platform/dao/JetCatalog.h"

#include "platform/core/TextCodec.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/ExternalSources.h"
#include "platform/dao/JetCollation.h"
#include "platform/dao/JetDate.h"
#include "platform/dao/JetLiteral.h"
#include "platform/dao/JetSqlLexer.h"
#include "platform/dao/JetValue.h"

#include <sqlite3.h>

#include <cctype>
#include <initializer_list>
#include <string>

namespace jet {
namespace {

// Names are held in GBK and stored in UTF-8. Identifiers put into SQL text go through here, so
// that spaces, quotes or keywords in a name do no harm.
std::string Q(const CString& gbk) { return JetSqlTranslator::QuoteIdent(Utf8Of(gbk)); }
std::string L(const std::string& utf8) { return JetSqlTranslator::QuoteLiteral(utf8); }

// SQLite name of the hidden index on a relation's foreign fields, before the relation's name.
const std::string kForeignIndexPrefix = "_jet_relfk.";

bool IsTextType(short t) { return t == dbText || t == dbMemo || t == dbChar; }

// Definition changes run as one unit: inside a transaction as a savepoint.
class DdlScope {
public:
    explicit DdlScope(JetConnection& c, bool rebuild = false) : m_c(c)
    {
        // Checked before anything is changed, since the steps below already write to the file.
        if (m_c.IsReadOnly())
            ThrowDaoError(daoerr::NotUpdatable);
        // Rebuilding a table must not fire the foreign keys of the rows it moves,
        // and they can be switched off only outside a transaction.
        if (rebuild && m_c.TransactionDepth() > 0)
            ThrowDaoError(3211, CString::FromUtf8("在事务中不能更改表的结构。"));
        m_c.BeginDefinitionChange();
        try {
            m_c.EnsureCatalog();
            m_keysOff = rebuild;
            if (m_keysOff)
                m_c.Exec("PRAGMA foreign_keys=OFF");
            // Outside a transaction this savepoint starts one, and its release commits; inside one
            // it is a nested step that the outer transaction can still undo.
            m_c.Exec("SAVEPOINT jet_ddl");
        } catch (...) {
            // A constructor that throws gets no destructor call, so the steps taken so far are
            // undone here by hand.
            if (m_keysOff)
                sqlite3_exec(m_c.Handle(), "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
            m_c.EndDefinitionChange();
            throw;
        }
    }
    void Commit()
    {
        m_c.Exec("RELEASE jet_ddl");
        m_done = true;
        if (m_keysOff)
            m_c.Exec("PRAGMA foreign_keys=ON");
        m_keysOff = false;
    }
    ~DdlScope()
    {
        // sqlite3_exec is used because a destructor that runs while an exception is on its way
        // must not throw another. ROLLBACK TO undoes the work but leaves the savepoint standing,
        // so a RELEASE follows.
        if (!m_done) {
            sqlite3_exec(m_c.Handle(), "ROLLBACK TO jet_ddl; RELEASE jet_ddl", nullptr, nullptr, nullptr);
        }
        if (m_keysOff)
            sqlite3_exec(m_c.Handle(), "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        // Comes last, and pairs with the BeginDefinitionChange of the constructor whether or not
        // the change went through.
        m_c.EndDefinitionChange();
    }

private:
    JetConnection& m_c;
    bool m_keysOff = false;
    bool m_done = false;
};

void Bind(sqlite3_stmt* st, int i, const CString& gbk)
{
    const std::string s = Utf8Of(gbk);
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because s ends with this
    // function.
    sqlite3_bind_text(st, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
}

void Step(JetConnection& c, sqlite3_stmt* st)
{
    // One step carries an INSERT, UPDATE or DELETE to its end. A row is no error either; anything
    // else is raised by Fail with the extended code.
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        c.Fail(sqlite3_extended_errcode(c.Handle()));
}

CString StripEquals(const CString& expr)
{
    CString e = expr;
    e.Trim();
    // Defaults may be written as formulas: "=Date()" becomes "Date()". One sign is removed at
    // most.
    if (e.GetLength() > 0 && e[0] == '=')
        e = e.Mid(1);
    return e;
}

std::string AsciiUpper(std::string s)
{
    for (char& ch : s)
        ch = char(std::toupper((unsigned char)ch));
    return s;
}

bool IsWordIn(const JetToken& t, std::initializer_list<const char*> words)
{
    if (t.kind != JetToken::Word)
        return false;
    // Only the token is folded, so the words passed in must be in upper case.
    const std::string w = AsciiUpper(t.text);
    for (const char* word : words)
        if (w == word)
            return true;
    return false;
}

// A term starts a rule, or follows a logical operator or an opening parenthesis.
bool StartsTerm(const std::vector<JetToken>& tokens, size_t i)
{
    if (i == 0)
        return true;
    const JetToken& before = tokens[i - 1];
    // Of the operators only "(" opens a term. In "[A] = 5" the sign follows a name and so already
    // has its left operand.
    if (before.kind == JetToken::Op)
        return before.text == "(";
    return IsWordIn(before, {"AND", "OR", "NOT", "XOR", "EQV", "IMP"});
}

// How many tokens of a comparison lacking its left operand start at i: 0
// when none does, 2 for "Not Between", "Not In" and "Not Like".
size_t ComparisonWithoutOperand(const std::vector<JetToken>& tokens, size_t i)
{
    const JetToken& t = tokens[i];
    if (t.kind == JetToken::Op)
        return t.text == "<" || t.text == ">" || t.text == "=" || t.text == "<=" || t.text == ">=" || t.text == "<>" ? 1 : 0;
    if (IsWordIn(t, {"BETWEEN", "IN", "LIKE", "IS"}))
        return 1;
    // A lone Not gives 0 and the walk moves on to the token after it, which starts a term itself:
    // "Not >5" gets its field between Not and the sign.
    if (IsWordIn(t, {"NOT"}) && i + 1 < tokens.size() && IsWordIn(tokens[i + 1], {"BETWEEN", "IN", "LIKE"}))
        return 2;
    return 0;
}

// A field rule may leave its operand out, in every comparison (">=0 And
// <=100", "Between 1 And 9", "Is Null Or In (1, 2)"): each takes the field.
CString RuleWithOperand(const CString& rule, const CString& field)
{
    CString r = rule;
    r.Trim();
    std::vector<JetToken> tokens;
    try {
        tokens = LexJetSql(r.str());
    } catch (const TranslateError&) {
        return r; // the translator names what it cannot read
    }
    const std::string text = r.str();
    const std::string operand = BracketName(field).str() + " ";
    std::string out;
    // Everything before this offset of the rule is already in out. For ">=0 And <=100" on field
    // Qty, the operand goes in at offset 0 and again at offset 8, after ">=0 And " is copied,
    // which gives "[Qty] >=0 And [Qty] <=100".
    size_t copied = 0;
    // The last token is not tried, since no comparison can begin there. Written as i + 1, the test
    // also holds for an empty list.
    for (size_t i = 0; i + 1 < tokens.size();) {
        const size_t width = StartsTerm(tokens, i) ? ComparisonWithoutOperand(tokens, i) : 0;
        if (width > 0) {
            out += text.substr(copied, tokens[i].offset - copied) + operand;
            copied = tokens[i].offset;
        }
        // Both tokens of "Not In" are skipped together. Taken one by one, In would follow Not,
        // count as a new term and get the field a second time.
        i += width > 0 ? width : 1;
    }
    out += text.substr(copied);
    return CString(out.data(), int(out.size()));
}

std::string ColumnSql(JetConnection& c, const CString& table, const CDaoFieldInfo& f)
{
    const std::string name = Q(f.m_strName);
    const std::string fieldUtf8 = Utf8Of(f.m_strName);
    std::string sql = name + " " + DeclaredType(f.m_nType, f.m_lSize);
    if (f.m_bRequired)
        sql += " NOT NULL";
    // An autonumber takes its value from jet_nextval when an insert leaves the column out; a
    // default given for the field is not used then.
    if ((f.m_lAttributes & dbAutoIncrField) && f.m_nType == dbLong) {
        sql += " DEFAULT (jet_nextval(" + L(Utf8Of(table)) + ", " + L(fieldUtf8) + "))";
    } else if (!f.m_strDefaultValue.IsEmpty()) {
        const auto tokens = c.TranslateExpression(StripEquals(f.m_strDefaultValue));
        sql += " DEFAULT (" + JetSqlTranslator::Render(tokens) + ")";
    }
    // The collation is part of the column, so comparisons, sorting and indexes on it follow it
    // without naming it.
    if (IsTextType(f.m_nType) || f.m_nType == dbGUID)
        sql += std::string(" COLLATE ") + kTextCollation;
    // Checks are named after the error they raise.
    const std::string tag = "_" + fieldUtf8;
    // SQLite columns do not enforce a range by themselves. A dbByte field Age gets the constraint
    // "jet3349_Age", and 256 is refused under that name. A CHECK whose result is Null passes, so
    // Null is still accepted here.
    switch (f.m_nType) {
    case dbByte: sql += " CONSTRAINT " + Q(CString("jet3349") + CString::FromUtf8(tag)) + " CHECK (" + name + " BETWEEN 0 AND 255)"; break;
    case dbInteger: sql += " CONSTRAINT " + Q(CString("jet3349") + CString::FromUtf8(tag)) + " CHECK (" + name + " BETWEEN -32768 AND 32767)"; break;
    case dbLong: sql += " CONSTRAINT " + Q(CString("jet3349") + CString::FromUtf8(tag)) + " CHECK (" + name + " BETWEEN -2147483648 AND 2147483647)"; break;
    default: break;
    }
    // The length is measured by jet_gbklen and not by SQLite's length, which counts characters.
    if (f.m_nType == dbText && f.m_lSize > 0)
        sql += " CONSTRAINT " + Q(CString("jet3163") + CString::FromUtf8(tag)) + " CHECK (jet_gbklen(" + name + ") <= " + std::to_string(f.m_lSize) + ")";
    if (IsTextType(f.m_nType) && !f.m_bAllowZeroLength)
        sql += " CONSTRAINT " + Q(CString("jet3315") + CString::FromUtf8(tag)) + " CHECK (" + name + " <> '')";
    return sql;
}

std::string CreateTableSql(JetConnection& c, const CString& table, const CString& sqlName, const std::vector<CDaoFieldInfo>& fields)
{
    // Two names are used: sqlName is the table being made, while table is the one the catalog
    // knows. During a rebuild they differ, and the autonumber defaults and relations must still be
    // looked up under the real name.
    std::string sql = "CREATE TABLE " + Q(sqlName) + " (";
    for (size_t i = 0; i < fields.size(); ++i)
        sql += (i ? ", " : "") + ColumnSql(c, table, fields[i]);
    for (const CDaoRelationInfo& r : c.Relations()) {
        // Only the foreign side carries the key, and a relation that is not enforced leaves no
        // trace in the table's SQL.
        if (r.m_strForeignTable.CompareNoCase(table) != 0 || (r.m_lAttributes & dbRelationDontEnforce))
            continue;
        std::string mine, theirs;
        for (short k = 0; k < r.m_nFields; ++k) {
            mine += (k ? ", " : "") + Q(r.m_pFieldInfos[k].m_strForeignName);
            theirs += (k ? ", " : "") + Q(r.m_pFieldInfos[k].m_strName);
        }
        sql += ", CONSTRAINT " + Q(r.m_strName) + " FOREIGN KEY (" + mine + ") REFERENCES " + Q(r.m_strTable) + " (" + theirs + ")";
        if (r.m_lAttributes & dbRelationUpdateCascade)
            sql += " ON UPDATE CASCADE";
        if (r.m_lAttributes & dbRelationDeleteCascade)
            sql += " ON DELETE CASCADE";
    }
    return sql + ")";
}

std::string RaiseSql(long code, const CString& table, const CString& field)
{
    // The message reads "JET", the code, a space and the table, then the character 0x1f and the
    // field when one is concerned. Whatever reads these messages back depends on this form.
    std::string msg = "JET" + std::to_string(code) + " " + Utf8Of(table);
    if (!field.IsEmpty())
        msg += "\x1f" + Utf8Of(field);
    return "SELECT RAISE(ABORT, " + L(msg) + ");";
}

void CreateTrigger(JetConnection& c, const std::string& name, const CString& table, const std::string& when, const std::string& body)
{
    // An SQLite trigger fires on one kind of event, so each rule becomes two triggers, named with
    // _INSERT and _UPDATE at the end.
    for (const char* event : {"INSERT", "UPDATE"}) {
        c.Exec("CREATE TRIGGER " + JetSqlTranslator::QuoteIdent(name + "_" + event) + " BEFORE " + event + " ON " + Q(table) +
               " WHEN " + when + " BEGIN " + body + " END");
    }
}

CString FieldRuleRefusal(const CString& table, const CString& field, const CString& rule)
{
    return CString::FromUtf8("数据表“") + table + CString::FromUtf8("”中字段“") + field + CString::FromUtf8("”的验证规则“") + rule +
           CString::FromUtf8("”不是有效的表达式。");
}

// A rule the engine cannot take is refused naming its field, not with the
// engine's own words about the statement made from it.
void CreateFieldRule(JetConnection& c, const CString& table, const CDaoFieldInfo& f, const std::string& name)
{
    try {
        const auto tokens = c.TranslateExpression(RuleWithOperand(f.m_strValidationRule, f.m_strName), "NEW", table);
        const std::string rule = JetSqlTranslator::Render(tokens);
        // A trigger takes functions and names unchecked: they are read here,
        // not on the first record.
        c.Prepare("SELECT (" + rule + ") FROM " + Q(table) + " AS NEW");
        // IS 0 fires when the rule is false and not when it gives Null, so a rule such as [Qty] >
        // 0 lets an empty Qty pass.
        CreateTrigger(c, name, table, "(" + rule + ") IS 0", RaiseSql(daoerr::ValidationText, table, f.m_strName));
    } catch (CDaoException* e) {
        // The exception was thrown as a pointer, so whoever handles it has to free it before
        // raising another.
        e->Delete();
        ThrowDaoError(daoerr::ExpressionSyntax, FieldRuleRefusal(table, f.m_strName, f.m_strValidationRule));
    }
}

// Rules, and the fields primary and required indexes may not leave Null.
void RecreateTriggers(JetConnection& c, const CString& table)
{
    const std::string t = Utf8Of(table);
    // The names are collected first and the inner block ends the query, so no read of
    // sqlite_master is open while the triggers are dropped.
    std::vector<std::string> old;
    {
        Stmt st = c.Prepare("SELECT name FROM sqlite_master WHERE type='trigger' AND tbl_name=?1 AND substr(name,1,5)='_jet_'");
        sqlite3_bind_text(st.get(), 1, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            old.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    }
    for (const std::string& name : old)
        c.Exec("DROP TRIGGER " + JetSqlTranslator::QuoteIdent(name));

    // Read from the catalog, so callers must have written their change there before they call
    // this.
    const TableMeta meta = c.TableInfo(table);
    const auto fields = c.Fields(table);
    int n = 0;
    for (const CDaoFieldInfo& f : fields) {
        if (f.m_strValidationRule.IsEmpty())
            continue;
        CreateFieldRule(c, table, f, "_jet_rule_" + t + "_" + std::to_string(n++));
    }
    // A table rule has no single field to supply, so it is translated as written, without
    // RuleWithOperand.
    if (!meta.validationRule.IsEmpty()) {
        const auto tokens = c.TranslateExpression(meta.validationRule, "NEW", table);
        CreateTrigger(c, "_jet_rule_" + t, table, "(" + JetSqlTranslator::Render(tokens) + ") IS 0",
                      RaiseSql(daoerr::ValidationText, table, CString()));
    }
    n = 0;
    for (const IndexMeta& ix : c.Indexes(table)) {
        if (!ix.info.m_bPrimary && !ix.info.m_bRequired)
            continue;
        std::string when;
        // For a key on A and B the condition is NEW."A" IS NULL OR NEW."B" IS NULL. A unique index
        // in SQLite does not do this, because it treats Nulls as different from each other.
        for (short k = 0; k < ix.info.m_nFields; ++k)
            when += (k ? " OR NEW." : "NEW.") + Q(ix.info.m_pFieldInfos[k].m_strName) + " IS NULL";
        if (!when.empty())
            CreateTrigger(c, "_jet_key_" + t + "_" + std::to_string(n++), table, "(" + when + ")",
                          RaiseSql(daoerr::NullInIndex, table, CString()));
    }
}

void CreateIndexSql(JetConnection& c, const CString& table, const IndexMeta& ix)
{
    std::string cols, notNull;
    for (short k = 0; k < ix.info.m_nFields; ++k) {
        const std::string col = Q(ix.info.m_pFieldInfos[k].m_strName);
        cols += (k ? ", " : "") + col + (ix.info.m_pFieldInfos[k].m_bDescending ? " DESC" : "");
        notNull += (k ? " AND " : "") + col + " IS NOT NULL";
    }
    const bool unique = ix.info.m_bUnique || ix.info.m_bPrimary;
    std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + JetSqlTranslator::QuoteIdent(ix.sqlName) +
                      " ON " + Q(table) + " (" + cols + ")";
    // An index that ignores Nulls becomes a partial one that leaves out a row as soon as one of
    // its fields is Null. A primary index always covers the whole table.
    if (ix.info.m_bIgnoreNulls && !ix.info.m_bPrimary)
        sql += " WHERE " + notNull;
    c.Exec(sql);
}

void ValidateDefault(JetConnection& c, const CDaoFieldInfo& f)
{
    // An autonumber's default is never used by ColumnSql, so it is not checked.
    if (f.m_strDefaultValue.IsEmpty() || (f.m_lAttributes & dbAutoIncrField))
        return;
    std::vector<SqlToken> tokens;
    try {
        tokens = c.TranslateExpression(StripEquals(f.m_strDefaultValue));
    } catch (CDaoException* e) {
        e->Delete();
        ThrowDaoError(daoerr::TypeMismatch);
    }
    sqlite3_stmt* raw = nullptr;
    // The default is computed once, in a SELECT without a table. One that names a field therefore
    // cannot be prepared and is refused, as is one that does not parse.
    const std::string sql = "SELECT " + JetSqlTranslator::Render(tokens);
    if (sqlite3_prepare_v2(c.Handle(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        ThrowDaoError(daoerr::TypeMismatch);
    }
    Stmt st(raw);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        ThrowDaoError(daoerr::TypeMismatch);
    const JetCell cell = ReadCell(st.get(), 0);
    COleVariant v = CellToVariant(cell, 0);
    JetCell out;
    // The value must also fit the field's type; a nonzero result means that it could not be
    // converted.
    if (VariantToCell(v, f.m_nType, 0, out) != 0)
        ThrowDaoError(daoerr::TypeMismatch);
}

// A name that is not whole characters would be stored as another name.
void CheckWholeName(const CString& name)
{
    if (!TextCodec::IsWholeGbk(name.str()))
        ThrowDaoError(3125, InvalidNameText(name));
}

void CheckFields(JetConnection& c, const std::vector<CDaoFieldInfo>& fields)
{
    if (fields.empty())
        ThrowDaoError(3264, CString::FromUtf8("没有定义字段，不能追加表定义。"));
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].m_strName.IsEmpty())
            ThrowDaoError(3125, CString::FromUtf8("字段名无效。"));
        CheckWholeName(fields[i].m_strName);
        // Each field is compared with those before it, regardless of case, so the later of two
        // equal names is the one reported.
        for (size_t k = 0; k < i; ++k)
            if (fields[k].m_strName.CompareNoCase(fields[i].m_strName) == 0)
                ThrowDaoError(3191, CString::FromUtf8("不能多次定义字段“") + fields[i].m_strName + CString::FromUtf8("”。"));
        // ColumnSql gives the jet_nextval default to dbLong fields alone; on another type the
        // attribute would be stored without effect.
        if ((fields[i].m_lAttributes & dbAutoIncrField) && fields[i].m_nType != dbLong)
            ThrowDaoError(daoerr::InvalidOperation);
        ValidateDefault(c, fields[i]);
    }
}

void WriteFields(JetConnection& c, const CString& table, const std::vector<CDaoFieldInfo>& fields)
{
    // The table's field rows are replaced as a whole, so the ordinals always run from 0 without
    // gaps, in the order of the list.
    Stmt del = c.Prepare("DELETE FROM _jet_fields WHERE table_name=?1");
    Bind(del.get(), 1, table);
    Step(c, del.get());
    Stmt st = c.Prepare("INSERT INTO _jet_fields(table_name, name, ordinal, type, size, attributes, required,"
                        " allow_zero_length, collating_order, default_value, validation_rule, validation_text)"
                        " VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
    for (size_t i = 0; i < fields.size(); ++i) {
        const CDaoFieldInfo& f = fields[i];
        // A statement must be reset before it can be bound again. The old bindings survive the
        // reset, but each of the twelve is set anew for every field.
        sqlite3_reset(st.get());
        Bind(st.get(), 1, table);
        Bind(st.get(), 2, f.m_strName);
        sqlite3_bind_int(st.get(), 3, int(i));
        sqlite3_bind_int(st.get(), 4, f.m_nType);
        sqlite3_bind_int(st.get(), 5, f.m_lSize);
        sqlite3_bind_int64(st.get(), 6, f.m_lAttributes);
        sqlite3_bind_int(st.get(), 7, f.m_bRequired ? 1 : 0);
        sqlite3_bind_int(st.get(), 8, f.m_bAllowZeroLength ? 1 : 0);
        sqlite3_bind_int(st.get(), 9, f.m_lCollatingOrder);
        Bind(st.get(), 10, f.m_strDefaultValue);
        Bind(st.get(), 11, f.m_strValidationRule);
        Bind(st.get(), 12, f.m_strValidationText);
        Step(c, st.get());
    }
}

std::vector<CDaoFieldInfo> Normalised(const std::vector<CDaoFieldInfo>& in)
{
    std::vector<CDaoFieldInfo> out = in;
    for (CDaoFieldInfo& f : out) {
        // A text field keeps a positive size and otherwise gets 255; a binary field keeps a
        // positive size too. Other types take the size their type has, whatever was passed: a
        // dbLong given as 10 gets FieldSizeOf(dbLong).
        if (f.m_lSize <= 0 || f.m_nType != dbText)
            f.m_lSize = f.m_nType == dbText ? 255 : (f.m_lSize > 0 && f.m_nType == dbBinary ? f.m_lSize : FieldSizeOf(f.m_nType));
        if (f.m_lCollatingOrder == 0)
            f.m_lCollatingOrder = dbSortGeneral;
    }
    return out;
}

// The primary side of an enforced relation needs a unique index on its fields
// for the foreign key; one is made when no index of the table serves.
void EnsureParentKey(JetConnection& c, const CDaoRelationInfo& r)
{
    for (const IndexMeta& ix : c.Indexes(r.m_strTable)) {
        // SQLite accepts a unique index as parent key when it has exactly the referenced fields,
        // in any order: a unique index on (B, A) serves a relation on (A, B). One with a further
        // field does not, hence the equal counts.
        if (!(ix.info.m_bUnique || ix.info.m_bPrimary) || ix.info.m_nFields != r.m_nFields)
            continue;
        bool same = true;
        for (short k = 0; k < r.m_nFields; ++k) {
            bool inIndex = false;
            for (short m = 0; m < ix.info.m_nFields; ++m)
                inIndex = inIndex || ix.info.m_pFieldInfos[m].m_strName.CompareNoCase(r.m_pFieldInfos[k].m_strName) == 0;
            same = same && inIndex;
        }
        if (same)
            return;
    }
    std::string cols;
    for (short k = 0; k < r.m_nFields; ++k)
        cols += (k ? ", " : "") + Q(r.m_pFieldInfos[k].m_strName);
    // The index is named after the relation, which lets DropRelation find it. It is not in the
    // catalog, so a rebuild of the table has to come through here to get it back.
    c.Exec("CREATE UNIQUE INDEX IF NOT EXISTS " + JetSqlTranslator::QuoteIdent("_jet_rel." + Utf8Of(r.m_strName)) + " ON " +
           Q(r.m_strTable) + " (" + cols + ")");
}

// A one-to-one relation keeps the foreign side unique too.
void EnsureForeignUnique(JetConnection& c, const CDaoRelationInfo& r)
{
    if (!(r.m_lAttributes & dbRelationUnique))
        return;
    std::string cols;
    for (short k = 0; k < r.m_nFields; ++k)
        cols += (k ? ", " : "") + Q(r.m_pFieldInfos[k].m_strForeignName);
    c.Exec("CREATE UNIQUE INDEX IF NOT EXISTS " + JetSqlTranslator::QuoteIdent("_jet_rel1." + Utf8Of(r.m_strName)) + " ON " +
           Q(r.m_strForeignTable) + " (" + cols + ")");
}

// Whether some index of the table, the hidden ones included, starts with
// exactly these fields (in any order), so that it finds rows by them.
bool HasIndexLeadingWith(JetConnection& c, const CString& table, const std::vector<std::string>& fields)
{
    Stmt list = c.Prepare("SELECT name FROM pragma_index_list(?1)");
    Bind(list.get(), 1, table);
    // Only as many leading columns are read as there are fields. For fields A and B an index on
    // (B, A, C) gives B and A and serves; one on (C, A, B) gives C and A, matches once and does
    // not.
    Stmt columns = c.Prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno LIMIT ?2");
    while (sqlite3_step(list.get()) == SQLITE_ROW) {
        // SQLite refuses new bindings on a statement that is still in the middle of a run.
        sqlite3_reset(columns.get());
        sqlite3_bind_text(columns.get(), 1, reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(columns.get(), 2, int(fields.size()));
        size_t matched = 0;
        while (sqlite3_step(columns.get()) == SQLITE_ROW) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
            // The name is null for a column that is an expression or the rowid; it becomes an
            // empty name.
            const CString column = CString::FromUtf8(name ? name : "");
            for (const std::string& f : fields)
                if (column.CompareNoCase(CString::FromUtf8(f.c_str())) == 0) {
                    ++matched;
                    break;
                }
        }
        if (matched == fields.size())
            return true;
    }
    return false;
}

// The foreign side of a relation is read by its fields whenever the lines of
// one primary record are shown or a primary key changes or goes, so they get
// an index when none of the table's indexes serves. It stays out of the
// catalog: the table's own index list does not show it.
void EnsureForeignIndex(JetConnection& c, const CDaoRelationInfo& r)
{
    // A linked table's rows are in the other database.
    if (c.TableInfo(r.m_strForeignTable).attributes & (dbAttachedTable | dbAttachedODBC))
        return;
    std::vector<std::string> fields;
    std::string cols;
    for (short k = 0; k < r.m_nFields; ++k) {
        fields.push_back(Utf8Of(r.m_pFieldInfos[k].m_strForeignName));
        cols += (k ? ", " : "") + Q(r.m_pFieldInfos[k].m_strForeignName);
    }
    // Hidden indexes count too, so a second call for the same relation finds its own index and
    // stops here, before a CREATE that has no IF NOT EXISTS.
    if (HasIndexLeadingWith(c, r.m_strForeignTable, fields))
        return;
    c.Exec("CREATE INDEX " + JetSqlTranslator::QuoteIdent(kForeignIndexPrefix + Utf8Of(r.m_strName)) + " ON " +
           Q(r.m_strForeignTable) + " (" + cols + ")");
}

// After the indexes of a foreign table changed, each relation into it finds
// its rows by an index again.
void EnsureForeignIndexes(JetConnection& c, const CString& table)
{
    for (const CDaoRelationInfo& r : c.Relations())
        if (r.m_strForeignTable.CompareNoCase(table) == 0)
            EnsureForeignIndex(c, r);
}

// Makes the table again from the catalog, keeping every row and its rowid.
void Rebuild(JetConnection& c, const CString& table, const std::vector<CDaoFieldInfo>& oldFields)
{
    // The new shape comes from the catalog and the old one from oldFields, so callers write the
    // new field rows first and hand over the list they read before that.
    const auto fields = c.Fields(table);
    const CString temp = CString("_jet_rebuild");
    c.Exec(CreateTableSql(c, table, temp, fields));
    // Fields present in both shapes are copied. With old fields A, B and new fields A, B, C the
    // insert names rowid, A and B, and C takes its default; a dropped field is simply not read.
    std::string cols;
    for (const CDaoFieldInfo& f : fields)
        for (const CDaoFieldInfo& o : oldFields)
            if (o.m_strName.CompareNoCase(f.m_strName) == 0)
                cols += ", " + Q(f.m_strName);
    c.Exec("INSERT INTO " + Q(temp) + " (rowid" + cols + ") SELECT rowid" + cols + " FROM " + Q(table));
    // The table's indexes and triggers go with it, which is why they are made again below. The
    // caller's DdlScope has switched foreign keys off, so the drop does not touch rows that refer
    // to this table.
    c.Exec("DROP TABLE " + Q(table));
    // Stored queries read the table by name: the rename must not re-check
    // them while the old table is gone; afterwards they read the new one.
    c.Exec("PRAGMA legacy_alter_table=ON");
    try {
        c.Exec("ALTER TABLE " + Q(temp) + " RENAME TO " + Q(table));
    } catch (...) {
        // The setting belongs to the connection and would outlast the rollback, so it is put back
        // on failure too.
        c.Exec("PRAGMA legacy_alter_table=OFF");
        throw;
    }
    c.Exec("PRAGMA legacy_alter_table=OFF");
    for (const IndexMeta& ix : c.Indexes(table))
        CreateIndexSql(c, table, ix);
    for (const CDaoRelationInfo& r : c.Relations()) {
        if (r.m_strTable.CompareNoCase(table) == 0 && !(r.m_lAttributes & dbRelationDontEnforce))
            EnsureParentKey(c, r);
        if (r.m_strForeignTable.CompareNoCase(table) == 0)
            EnsureForeignUnique(c, r);
    }
    // Must follow the other indexes: it looks at those SQLite really has, and run earlier it would
    // add a hidden index where one of the table's own serves.
    EnsureForeignIndexes(c, table);
    RecreateTriggers(c, table);
    // The rows were copied with foreign keys off, so a record without its parent shows only here.
    // The exception makes the caller's scope undo the whole rebuild.
    Stmt check = c.Prepare("SELECT 1 FROM pragma_foreign_key_check(?1) LIMIT 1");
    Bind(check.get(), 1, table);
    if (sqlite3_step(check.get()) == SQLITE_ROW)
        ThrowDaoError(daoerr::ChildNeedsParent);
}

void Touch(JetConnection& c, const CString& table)
{
    Stmt st = c.Prepare("UPDATE _jet_tables SET updated=?2 WHERE name=?1");
    Bind(st.get(), 1, table);
    sqlite3_bind_double(st.get(), 2, NowAsDate());
    Step(c, st.get());
}

} // namespace

void CreateTable(JetConnection& c, const TableDefinition& def)
{
    DdlScope scope(c);
    if (def.name.IsEmpty() || JetConnection::IsSystemTable(def.name))
        ThrowDaoError(3125, InvalidNameText(def.name));
    CheckWholeName(def.name);
    // Stored queries can be views, and SQLite keeps tables and views under one set of names.
    if (c.TableExists(def.name) || c.QueryExists(def.name))
        ThrowDaoError(3010, CString::FromUtf8("表“") + def.name + CString::FromUtf8("”已经存在。"));
    const auto fields = Normalised(def.fields);
    CheckFields(c, fields);
    // The catalog is filled before the table is made, because RecreateTriggers reads the fields
    // and the table rule back from it.
    Stmt st = c.Prepare("INSERT INTO _jet_tables(name, attributes, validation_rule, validation_text, created, updated)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    Bind(st.get(), 1, def.name);
    sqlite3_bind_int64(st.get(), 2, def.attributes);
    Bind(st.get(), 3, def.validationRule);
    Bind(st.get(), 4, def.validationText);
    sqlite3_bind_double(st.get(), 5, NowAsDate());
    Step(c, st.get());
    WriteFields(c, def.name, fields);
    c.Exec(CreateTableSql(c, def.name, def.name, fields));
    RecreateTriggers(c, def.name);
    scope.Commit();
}

void CreateLinkedTable(JetConnection& c, const TableDefinition& def)
{
    // Only the catalog entry is written here; no SQLite table is made in this function.
    CheckWholeName(def.name);
    DdlScope scope(c);
    Stmt st = c.Prepare("INSERT INTO _jet_tables(name, attributes, source_table, connect, created, updated)"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    Bind(st.get(), 1, def.name);
    // The kind of link follows from the first five characters, in any case: "odbc;DSN=x" is marked
    // dbAttachedODBC, anything else dbAttachedTable.
    sqlite3_bind_int64(st.get(), 2, def.attributes | (def.connect.Left(5).CompareNoCase("ODBC;") == 0 ? dbAttachedODBC : dbAttachedTable));
    Bind(st.get(), 3, def.sourceTable);
    // The password stays in memory (the link layer keeps it for this process).
    Bind(st.get(), 4, StripConnectPassword(def.connect));
    sqlite3_bind_double(st.get(), 5, NowAsDate());
    Step(c, st.get());
    scope.Commit();
}

void DropTable(JetConnection& c, const CString& name)
{
    DdlScope scope(c);
    const TableMeta meta = c.TableInfo(name);
    if (meta.attributes == dbSystemObject && !meta.inCatalog)
        ThrowDaoError(daoerr::InvalidOperation);
    // Either side of a relation holds the table, enforced or not; the relation has to be dropped
    // first.
    for (const CDaoRelationInfo& r : c.Relations())
        if (r.m_strTable.CompareNoCase(name) == 0 || r.m_strForeignTable.CompareNoCase(name) == 0)
            ThrowDaoError(3303, CString::FromUtf8("不能删除或更改表“") + name + CString::FromUtf8("”，它参与了一个或多个关系。"));
    // SQLite removes the table's indexes and triggers along with it, so just the three catalog
    // tables are left to clear, under the name TableInfo gave.
    c.Exec("DROP TABLE " + Q(meta.name));
    for (const char* sql : {"DELETE FROM _jet_tables WHERE name=?1", "DELETE FROM _jet_fields WHERE table_name=?1",
                            "DELETE FROM _jet_indexes WHERE table_name=?1"}) {
        Stmt st = c.Prepare(sql);
        Bind(st.get(), 1, meta.name);
        Step(c, st.get());
    }
    scope.Commit();
}

void AddFields(JetConnection& c, const CString& table, const std::vector<CDaoFieldInfo>& added)
{
    DdlScope scope(c, true);
    // Kept as it was before the change, because Rebuild needs it to know which columns have data
    // to copy.
    auto oldFields = c.Fields(table);
    auto fields = oldFields;
    for (const CDaoFieldInfo& f : Normalised(added))
        fields.push_back(f);
    // The whole list is checked and not just the additions, so a new field that repeats an
    // existing name is found.
    CheckFields(c, fields);
    WriteFields(c, table, fields);
    Rebuild(c, table, oldFields);
    Touch(c, table);
    scope.Commit();
}

void DropField(JetConnection& c, const CString& table, const CString& field)
{
    DdlScope scope(c, true);
    const auto oldFields = c.Fields(table);
    std::vector<CDaoFieldInfo> fields;
    for (const CDaoFieldInfo& f : oldFields)
        if (f.m_strName.CompareNoCase(field) != 0)
            fields.push_back(f);
    // Nothing was left out, so the table has no such field.
    if (fields.size() == oldFields.size())
        ThrowDaoError(daoerr::ItemNotFound);
    // Checked before the catalog is written: Rebuild makes the indexes again from their
    // definitions and would fail on a column that is gone.
    for (const IndexMeta& ix : c.Indexes(table))
        for (short k = 0; k < ix.info.m_nFields; ++k)
            if (ix.info.m_pFieldInfos[k].m_strName.CompareNoCase(field) == 0)
                ThrowDaoError(3280, CString::FromUtf8("不能删除索引或关系中的字段。"));
    WriteFields(c, table, fields);
    Rebuild(c, table, oldFields);
    Touch(c, table);
    scope.Commit();
}

void SetTableRule(JetConnection& c, const CString& table, const CString& rule, const CString& text)
{
    // The rule lives in triggers and not in the table's own SQL, so no rebuild is needed and this
    // may run inside a transaction. Rows already stored are not tested against the new rule.
    DdlScope scope(c);
    Stmt st = c.Prepare("UPDATE _jet_tables SET validation_rule=?2, validation_text=?3 WHERE name=?1");
    Bind(st.get(), 1, table);
    Bind(st.get(), 2, rule);
    Bind(st.get(), 3, text);
    Step(c, st.get());
    RecreateTriggers(c, table);
    scope.Commit();
}

void CreateIndex(JetConnection& c, const CString& table, const CDaoIndexInfo& info)
{
    DdlScope scope(c);
    if (info.m_strName.IsEmpty() || info.m_nFields <= 0 || !info.m_pFieldInfos)
        ThrowDaoError(3264, CString::FromUtf8("索引没有字段。"));
    const auto fields = c.Fields(table);
    for (short k = 0; k < info.m_nFields; ++k) {
        bool found = false;
        for (const CDaoFieldInfo& f : fields)
            found = found || f.m_strName.CompareNoCase(info.m_pFieldInfos[k].m_strName) == 0;
        if (!found)
            ThrowDaoError(daoerr::ItemNotFound);
    }
    for (const IndexMeta& ix : c.Indexes(table)) {
        if (ix.info.m_strName.CompareNoCase(info.m_strName) == 0)
            ThrowDaoError(3284, CString::FromUtf8("索引已经存在。"));
        // A table has one primary key at most; further indexes can still be unique.
        if (ix.info.m_bPrimary && info.m_bPrimary)
            ThrowDaoError(3283, CString::FromUtf8("主键已经存在。"));
    }
    IndexMeta ix;
    ix.info = info;
    // SQLite wants index names to be unique in the whole database, while here they need to be so
    // within one table. With the table in front, "Orders.ID" and "Items.ID" can exist side by
    // side.
    ix.sqlName = Utf8Of(table) + "." + Utf8Of(info.m_strName);
    std::string list;
    // The fields are stored one to a line with the direction in front: Name ascending and Day
    // descending give "+Name", a line break, "-Day" and a line break.
    for (short k = 0; k < info.m_nFields; ++k)
        list += std::string(info.m_pFieldInfos[k].m_bDescending ? "-" : "+") + Utf8Of(info.m_pFieldInfos[k].m_strName) + "\n";
    Stmt st = c.Prepare("INSERT INTO _jet_indexes(table_name, name, fields, is_primary, is_unique, clustered, ignore_nulls,"
                        " required, is_foreign, sql_name) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
    Bind(st.get(), 1, table);
    Bind(st.get(), 2, info.m_strName);
    sqlite3_bind_text(st.get(), 3, list.c_str(), int(list.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.get(), 4, info.m_bPrimary ? 1 : 0);
    sqlite3_bind_int(st.get(), 5, info.m_bUnique ? 1 : 0);
    sqlite3_bind_int(st.get(), 6, info.m_bClustered ? 1 : 0);
    sqlite3_bind_int(st.get(), 7, info.m_bIgnoreNulls ? 1 : 0);
    sqlite3_bind_int(st.get(), 8, info.m_bRequired ? 1 : 0);
    sqlite3_bind_int(st.get(), 9, info.m_bForeign ? 1 : 0);
    sqlite3_bind_text(st.get(), 10, ix.sqlName.c_str(), int(ix.sqlName.size()), SQLITE_TRANSIENT);
    Step(c, st.get());
    // Duplicates among the rows already there make this statement fail for a unique or primary
    // index, and the scope then takes the catalog row back as well.
    CreateIndexSql(c, table, ix);
    if (info.m_bPrimary || info.m_bRequired) {
        // Existing rows must already satisfy the key.
        std::string cond;
        for (short k = 0; k < info.m_nFields; ++k)
            cond += (k ? " OR " : "") + Q(info.m_pFieldInfos[k].m_strName) + " IS NULL";
        Stmt probe = c.Prepare("SELECT 1 FROM " + Q(table) + " WHERE " + cond + " LIMIT 1");
        if (sqlite3_step(probe.get()) == SQLITE_ROW)
            ThrowDaoError(daoerr::NullInIndex);
        RecreateTriggers(c, table);
    }
    Touch(c, table);
    scope.Commit();
}

void DropIndex(JetConnection& c, const CString& table, const CString& name)
{
    DdlScope scope(c);
    for (const IndexMeta& ix : c.Indexes(table)) {
        if (ix.info.m_strName.CompareNoCase(name) != 0)
            continue;
        c.Exec("DROP INDEX IF EXISTS " + JetSqlTranslator::QuoteIdent(ix.sqlName));
        Stmt st = c.Prepare("DELETE FROM _jet_indexes WHERE table_name=?1 AND name=?2");
        Bind(st.get(), 1, table);
        Bind(st.get(), 2, name);
        Step(c, st.get());
        // The dropped index may have been the one a relation found its rows by. The check has to
        // come after the DROP, or it would still count that index.
        EnsureForeignIndexes(c, table);
        // With the catalog row gone, the triggers that kept Nulls out for this index are not made
        // again.
        RecreateTriggers(c, table);
        scope.Commit();
        return;
    }
    // Reached when no index had the name; the scope ends without Commit.
    ThrowDaoError(daoerr::ItemNotFound);
}

void CreateRelation(JetConnection& c, const CDaoRelationInfo& r)
{
    const bool enforced = !(r.m_lAttributes & dbRelationDontEnforce);
    // SQLite can declare a foreign key only when a table is made, so an enforced relation needs
    // the foreign table rebuilt and is refused inside a transaction. An unenforced one needs just
    // its catalog row and indexes.
    DdlScope scope(c, enforced);
    if (r.m_strName.IsEmpty() || r.m_nFields <= 0 || !r.m_pFieldInfos)
        ThrowDaoError(3264, CString::FromUtf8("关系没有字段。"));
    const TableMeta parent = c.TableInfo(r.m_strTable);
    const TableMeta child = c.TableInfo(r.m_strForeignTable);
    for (const CDaoRelationInfo& o : c.Relations())
        if (o.m_strName.CompareNoCase(r.m_strName) == 0)
            ThrowDaoError(3012, CString::FromUtf8("关系“") + r.m_strName + CString::FromUtf8("”已经存在。"));
    auto hasField = [&](const CString& table, const CString& field) {
        for (const CDaoFieldInfo& f : c.Fields(table))
            if (f.m_strName.CompareNoCase(field) == 0)
                return true;
        return false;
    };
    std::string list;
    for (short k = 0; k < r.m_nFields; ++k) {
        if (!hasField(parent.name, r.m_pFieldInfos[k].m_strName) || !hasField(child.name, r.m_pFieldInfos[k].m_strForeignName))
            ThrowDaoError(daoerr::ItemNotFound);
        // Each pair is stored on a line of its own, with a tab between the primary field and the
        // foreign one.
        list += Utf8Of(r.m_pFieldInfos[k].m_strName) + "\t" + Utf8Of(r.m_pFieldInfos[k].m_strForeignName) + "\n";
    }
    Stmt st = c.Prepare("INSERT INTO _jet_relations(name, table_name, foreign_table, attributes, fields) VALUES (?1,?2,?3,?4,?5)");
    Bind(st.get(), 1, r.m_strName);
    Bind(st.get(), 2, parent.name);
    Bind(st.get(), 3, child.name);
    sqlite3_bind_int64(st.get(), 4, r.m_lAttributes);
    sqlite3_bind_text(st.get(), 5, list.c_str(), int(list.size()), SQLITE_TRANSIENT);
    // The row has to be in the catalog before Rebuild, which takes the FOREIGN KEY clauses from
    // the relations listed there.
    Step(c, st.get());
    if (enforced) {
        // The unique index on the primary side comes first, because the check at the end of
        // Rebuild needs a valid parent key.
        EnsureParentKey(c, r);
        // The fields do not change, so the current list serves as the old one too. Rebuild also
        // sees to the unique index of a one-to-one relation, which the other branch has to make
        // itself.
        Rebuild(c, child.name, c.Fields(child.name));
    } else {
        EnsureForeignUnique(c, r);
    }
    EnsureForeignIndex(c, r);
    scope.Commit();
}

void DropRelation(JetConnection& c, const CString& name)
{
    CDaoRelationInfo found;
    bool exists = false;
    // The relation is looked up before the scope opens, since its attributes decide whether a
    // rebuild is needed.
    for (const CDaoRelationInfo& r : c.Relations())
        if (r.m_strName.CompareNoCase(name) == 0) {
            found = r;
            exists = true;
        }
    if (!exists)
        ThrowDaoError(daoerr::ItemNotFound);
    const bool enforced = !(found.m_lAttributes & dbRelationDontEnforce);
    DdlScope scope(c, enforced);
    Stmt st = c.Prepare("DELETE FROM _jet_relations WHERE name=?1");
    Bind(st.get(), 1, found.m_strName);
    Step(c, st.get());
    // Which of the three hidden indexes were made depended on the relation and on the indexes
    // there at the time, hence IF EXISTS.
    c.Exec("DROP INDEX IF EXISTS " + JetSqlTranslator::QuoteIdent("_jet_rel." + Utf8Of(found.m_strName)));
    c.Exec("DROP INDEX IF EXISTS " + JetSqlTranslator::QuoteIdent("_jet_rel1." + Utf8Of(found.m_strName)));
    c.Exec("DROP INDEX IF EXISTS " + JetSqlTranslator::QuoteIdent(kForeignIndexPrefix + Utf8Of(found.m_strName)));
    // The relation's row is gone, so the table comes back without its FOREIGN KEY clause. Without
    // a rebuild, another relation on the same fields may have relied on the hidden index just
    // dropped and gets its own now.
    if (enforced)
        Rebuild(c, found.m_strForeignTable, c.Fields(found.m_strForeignTable));
    else
        EnsureForeignIndexes(c, found.m_strForeignTable);
    scope.Commit();
}

void SaveQuery(JetConnection& c, const CString& name, short type, const CString& sql, const CString& connect, bool asView,
               const std::string& viewSql)
{
    CheckWholeName(name);
    DdlScope scope(c);
    // Queries and tables share their names, as a query made into a view can be read like a table.
    if (c.QueryExists(name) || c.TableExists(name))
        ThrowDaoError(3012, CString::FromUtf8("对象“") + name + CString::FromUtf8("”已经存在。"));
    Stmt st = c.Prepare("INSERT INTO _jet_queries(name, type, sql, connect, created, updated) VALUES (?1,?2,?3,?4,?5,?5)");
    Bind(st.get(), 1, name);
    sqlite3_bind_int(st.get(), 2, type);
    Bind(st.get(), 3, sql);
    Bind(st.get(), 4, StripConnectPassword(connect));
    sqlite3_bind_double(st.get(), 5, NowAsDate());
    Step(c, st.get());
    // A query without parameters can stand where a table does.
    if (asView)
        c.Exec("CREATE VIEW " + Q(name) + " AS " + viewSql);
    scope.Commit();
}

void DropQuery(JetConnection& c, const CString& name)
{
    DdlScope scope(c);
    if (!c.QueryExists(name))
        ThrowDaoError(daoerr::ItemNotFound);
    // A query saved without a view has none to drop.
    c.Exec("DROP VIEW IF EXISTS " + Q(name));
    Stmt st = c.Prepare("DELETE FROM _jet_queries WHERE name=?1");
    Bind(st.get(), 1, name);
    Step(c, st.get());
    scope.Commit();
}

long long NextAutoNumber(JetConnection& c, const CString& table, const CString& field, const std::string& schema)
{
    // Numbers another program gave since a set's read began are taken.
    c.ParkOpenReads();
    // The schema is passed as a third argument only when one is given. Table, field and schema are
    // bound as values, so they need no quoting.
    Stmt st = c.Prepare(schema.empty() ? "SELECT jet_nextval(?1, ?2)" : "SELECT jet_nextval(?1, ?2, ?3)");
    Bind(st.get(), 1, table);
    Bind(st.get(), 2, field);
    if (!schema.empty())
        sqlite3_bind_text(st.get(), 3, schema.c_str(), int(schema.size()), SQLITE_TRANSIENT);
    // The function returns its number as one row; no row means that it failed, and Fail raises the
    // reason.
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        c.Fail(sqlite3_extended_errcode(c.Handle()));
    return sqlite3_column_int64(st.get(), 0);
}

void CheckFieldRule(const CString& table, const CDaoFieldInfo& field)
{
    if (field.m_strValidationRule.IsEmpty())
        return;
    // The field alone in an empty database: only its rule can fail.
    CDaoFieldInfo alone;
    // Default, required flag and attributes are left out on purpose: a bad default, for example,
    // would raise an error that has nothing to do with the rule.
    alone.m_strName = field.m_strName;
    alone.m_nType = field.m_nType;
    alone.m_lSize = field.m_lSize;
    alone.m_bAllowZeroLength = TRUE;
    alone.m_strValidationRule = field.m_strValidationRule;
    TableDefinition def;
    // The real table name is used because the refusal text quotes it.
    def.name = table;
    def.fields.push_back(alone);
    const auto scratch = JetConnection::OpenScratch();
    // Takes the same path as a real table, so a rule refused here is refused in the same words.
    // The scratch connection is closed on return or when the exception passes.
    CreateTable(*scratch, def);
}

} // namespace jet
