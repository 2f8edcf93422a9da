/*
 * Takes SQL text apart by searching it, without a full parser. Clauses are looked for in an
 * upper-cased copy and the positions found there cut the original, which so keeps its letter case;
 * this relies on upper-casing leaving the length unchanged. The other functions look for a
 * keyword, take a read-only mark off a name or check an ODBC source, and only that last check
 * reports to the message batch.
 */
#include "db/SqlClauses.h"

#include "calc/MsgBatch.h"
#include "db/SqlTextScan.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/odbc/OdbcDataSources.h"

#include <string_view>

namespace {

constexpr UINT IDS_READ_ONLY_MARK = 544;     // "//r"
constexpr UINT IDS_ACCESS_THROUGH_ODBC = 556;
constexpr UINT IDS_NO_DATA_SOURCE = 557;
constexpr UINT IDS_SOURCE_NOT_FOUND = 558;
constexpr UINT IDS_SOURCE_NOT_DEFINED = 559;
constexpr UINT IDS_BAD_CONNECT = 560;

CString Upper(const CString& text)
{
    CString copy = text;
    copy.MakeUpper();
    return copy;
}

// The first "WHERE" of the upper-cased text, when it stands alone at the top
// level; only that first one counts.
int TopLevelWhere(const CString& upper)
{
    static const CString kWhere("WHERE");
    const int at = upper.Find(kWhere);
    if (at < 0 || !IsKeywordDelimited(upper, kWhere, at) || !IsSqlBalanced(upper.Left(at)))
        return -1;
    return at;
}

CString WithName(UINT id, const CString& name)
{
    CString text = LoadStringById(id);
    text.Replace("%", name);
    return text;
}

} // namespace

// SELECT a FROM t WHERE b=1 ORDER BY c leaves SELECT a FROM t in `sql`, b=1 in `condition` and c
// in `order`. When no top-level WHERE is found, `condition` keeps what the caller passed in, only
// trimmed.
void SplitSqlClauses(CString& sql, CString& condition, CString& order)
{
    const CString upper = Upper(sql);
    const int where = TopLevelWhere(upper);
    int span = 0;
    // Most statements a form opens have no ORDER BY: no walk of the text for one.
    const bool mayOrder = std::string_view(upper.GetString(), size_t(upper.GetLength())).find("ORDER ") != std::string_view::npos;
    int orderAt = mayOrder ? FindTopLevelKeywordPair(upper, "ORDER ", "BY", where < 0 ? 0 : where, &span) : -1;
    if (orderAt < 0) {
        // With the cut placed at the end of the text, `order` comes out empty and the statement
        // stays whole.
        orderAt = sql.GetLength();
        span = 0;
    }
    order = sql.Mid(orderAt + span);
    CString statement = sql.Left(orderAt);
    if (where >= 0) {
        condition = statement.Mid(where + 5);
        statement = statement.Left(where);
    }
    sql = statement;
    condition.Trim();
    sql.Trim();
    order.Trim();
}

CString WithoutTopLevelOrder(const CString& sql)
{
    int span = 0;
    const int at = FindTopLevelKeywordPair(Upper(sql), "ORDER ", "BY", 0, &span);
    return at < 0 ? sql : sql.Left(at);
}

// The result is the place after the keyword and its blank, counted from the first non-blank
// character of `text`: select in "  select a" gives 7. The added blank keeps SELECT from matching
// SELECTED, and a keyword that ends the text is not found.
int FindSqlKeyword(const CString& text, const CString& keyword)
{
    if (text.IsEmpty())
        return -1;
    CString body = text;
    body.TrimLeft(' ');
    body.MakeUpper();
    CString word = keyword;
    word.TrimLeft(' ');
    word.TrimRight(' ');
    word.MakeUpper();
    word += ' ';
    const int at = body.Find(word);
    return at < 0 ? -1 : at + word.GetLength();
}

CString StripSlashRSuffix(const CString& name, int& options)
{
    CString result = name;
    result.TrimRight(' ');
    const CString mark = LoadStringById(IDS_READ_ONLY_MARK);
    // A name that consists of nothing but the mark is left as it is.
    if (result.GetLength() > mark.GetLength()) {
        const CString tail = result.Right(mark.GetLength());
        if (tail == mark || tail == Upper(mark)) {
            result = result.Left(result.GetLength() - mark.GetLength());
            options |= dbReadOnly;
        }
    }
    return result;
}

// TRUE means that a message went to the batch; FALSE means nothing was reported, also for SQL
// without an ODBC table.
BOOL CheckOdbcTableSpec(const CString& sql)
{
    static const CString kOpen("[ODBC;"), kDsn(";DSN=");
    const CString upper = Upper(sql);
    const int open = upper.Find(kOpen);
    if (open < 0)
        return FALSE;
    const int close = upper.Find(']', open);
    if (close < 0 || !IsSqlBalanced(upper.Left(open)))
        return FALSE;
    // The search starts at the bracket because the semicolon that ends [ODBC; is also the first
    // character of ;DSN= when the source name comes first.
    const int dsn = upper.Find(kDsn, open);
    if (dsn < 0 || dsn > close) {
        CMsgBatch::AddStringId(IDS_NO_DATA_SOURCE);
        return TRUE;
    }
    const CString between = sql.Mid(open + kOpen.GetLength(), dsn - open - kOpen.GetLength());
    // Text in front of the source name must hold an equals sign: [ODBC;sales;DSN=x] is refused.
    if (!between.IsEmpty() && between.Find('=') < 0) {
        CMsgBatch::AddStringId(IDS_BAD_CONNECT);
        return TRUE;
    }
    const int nameStart = dsn + kDsn.GetLength();
    int nameEnd = sql.Find(';', nameStart);
    if (nameEnd < 0)
        nameEnd = close;
    const CString name = sql.Mid(nameStart, nameEnd - nameStart);
    if (name.IsEmpty()) {
        CMsgBatch::AddStringId(IDS_NO_DATA_SOURCE);
        return TRUE;
    }
    // The registered sources stand in for the registry's list: user ones first.
    const CString driver = Upper(OdbcDriverDescription(name));
    if (driver.IsEmpty()) {
        CMsgBatch::AddText(WithName(IDS_SOURCE_NOT_FOUND, name));
        CMsgBatch::AddDetail(WithName(IDS_SOURCE_NOT_DEFINED, name));
        return TRUE;
    }
    if (driver != "SQL SERVER" && driver.Find("ACCESS", 1) > 0) {
        CMsgBatch::AddStringId(IDS_ACCESS_THROUGH_ODBC);
        return TRUE;
    }
    return FALSE;
}
