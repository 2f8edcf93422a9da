// Translates the engine's SQL dialect (GBK text) into SQLite SQL (UTF-8).
// The text is tokenised first and every token rewritten on its own: names
// become quoted identifiers, literals become SQLite literals, operators and
// functions their registered equivalents. No value is ever pasted into the
// output outside its literal, so no value can change the statement.
#pragma once

#include "platform/core/String.h"
#include "platform/dao/JetSqlLexer.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace jet {

// One output token.
struct SqlToken {
    enum Kind { Keyword, Ident, Func, Literal, Param, Op, Open, Close, Comma, Group };
    Kind kind;
    std::string text; // SQLite text (UTF-8); for Ident the bare name, unquoted
    std::string qualifierHint; // Ident: the name before "." when qualified
};

// A database named by an IN clause: our own file (attached) or another kind
// of source reached through a connect text.
struct ExternalSource {
    std::string alias;   // schema name used in the statement
    CString path;        // GBK, as written
    CString connect;     // GBK; empty for our own files
    std::vector<std::string> tables; // UTF-8 names used from it
};

struct ParameterDecl {
    CString name; // GBK
    int daoType = 0; // 0 when undeclared (implicit)
};

enum class StatementKind { Select, Transform, Insert, Update, Delete, Create, Drop, Alter, Other };

struct Translation {
    StatementKind kind = StatementKind::Other;
    std::vector<SqlToken> tokens; // the whole statement (for TRANSFORM: the SELECT part)
    std::vector<ParameterDecl> parameters; // bound as ?1..?n in this order
    std::vector<ExternalSource> externals;
    // TRANSFORM parts (translated): the aggregate, the pivot expression and the
    // fixed column values of "PIVOT … IN (…)" when given (literal texts).
    std::vector<SqlToken> transformAggregate;
    std::vector<SqlToken> pivot;
    std::vector<std::vector<SqlToken>> pivotFixedValues;
    // DAO types the engine gives the select list's items where SQLite cannot
    // tell them (currency; 0 unknown, kExpands for * and t.*), and the
    // cross tab's value columns.
    static constexpr short kExpands = -1;
    std::vector<short> columnTypes;
    short transformType = 0;
    // A SELECT of one table whose only clauses are WHERE and ORDER BY, with
    // nothing in it the translation rewrites (TranslatePlainSelect).
    bool plain = false;

    std::string Sql() const;
};

// Top-level clauses of a translated SELECT, each without its keyword.
struct SelectParts {
    bool distinct = false;
    std::vector<SqlToken> columns, from, where, groupBy, having, orderBy, limit;
    bool hasUnion = false;
    bool hasAggregate = false; // an aggregate function in the select list or HAVING
};

// The PARAMETERS part that may open a statement ("PARAMETERS name type, …;"),
// read from the statement's tokens as the translator reads it: where the
// statement after it starts (0 without one), its declarations added to
// `declared`. Throws TranslateError for a part the engine does not read.
size_t ReadParametersPart(const std::vector<JetToken>& tokens, std::vector<ParameterDecl>& declared);

// The tokens of a one-table SELECT of the simplest kind, as places in its
// text: ASCII names, whole numbers, comparisons, AND, OR, NOT and WHERE.
struct PlainSelectScan {
    struct Token {
        enum Kind : unsigned char { Keyword, Ident, Number, Op, Comma };
        Kind kind;
        unsigned at, size;
    };
    std::vector<Token> tokens; // from the select list on
    size_t from = 0;           // FROM's token
    size_t where = 0;          // WHERE's token; tokens.size() without one
};

class JetSqlTranslator {
public:
    // Names treated as parameters although not declared (implicit parameters
    // found when the engine reported them unknown). Compared without case.
    void SetImplicitParameters(const std::vector<CString>& names) { m_implicit = names; }
    // Bare column names are written as NEW."name" (trigger bodies); `table`
    // qualifiers naming the given table are rewritten the same way.
    void SetRowQualifier(const std::string& qualifier, const CString& table)
    {
        m_rowQualifier = qualifier;
        m_rowTable = table;
    }

    // Called for every column name (UTF-8; qualifier empty when unqualified):
    // returning true replaces the name by `replacement` (SQLite text).
    using NameResolver = std::function<bool(const std::string& qualifier, const std::string& name, std::string& replacement)>;
    void SetNameResolver(NameResolver resolver) { m_resolver = std::move(resolver); }
    // The fields of a table with their DAO types (UTF-8 names); false when the
    // name is no table. Given, statements are typed for money (JetTyper).
    using FieldSource = std::function<bool(const std::string& table, std::vector<std::pair<std::string, short>>& fields)>;
    void SetFieldSource(FieldSource fields) { m_fields = std::move(fields); }

    // A whole statement; throws TranslateError.
    Translation Translate(const CString& jetSql);
    // A plain one-table SELECT (names, literals, comparisons, AND/OR/NOT,
    // WHERE, ORDER BY) gives the same translation as Translate without its
    // general rewriting; false for any other statement. Parameters, functions,
    // arithmetic, joins, subqueries and the dialect's own constructs all go
    // through Translate.
    static bool TranslatePlainSelect(const CString& jetSql, Translation& out);
    // The simplest of those (no ORDER BY, no quoted name or text, no
    // fraction, nothing but ASCII) read in one pass, without a token copied:
    // the tokens TranslatePlainSelect gives it; false for any other statement.
    static bool ScanPlainSelect(const CString& jetSql, PlainSelectScan& out);
    // An expression alone (criteria, rules, defaults); throws TranslateError.
    std::vector<SqlToken> TranslateExpression(const CString& jetExpr);

    static std::string Render(const std::vector<SqlToken>& tokens, size_t first = 0, size_t last = size_t(-1));
    // Render onto the end of `out`.
    static void AppendRendered(std::string& out, const std::vector<SqlToken>& tokens, size_t first = 0, size_t last = size_t(-1));
    static SelectParts SplitSelect(const std::vector<SqlToken>& tokens);
    static std::string QuoteIdent(const std::string& utf8);
    static std::string QuoteLiteral(const std::string& utf8);

private:
    std::vector<CString> m_implicit;
    std::string m_rowQualifier;
    CString m_rowTable;
    NameResolver m_resolver;
    FieldSource m_fields;
};

} // namespace jet
