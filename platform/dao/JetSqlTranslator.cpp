/*
 * Turns the engine's SQL into SQL for SQLite. Translate lexes the text, takes off the parameter
 * declarations, maps the raw tokens to SqlTokens and then rewrites that list in steps: other
 * databases, row names, resolved names, types, operators, TOP and money values. A rewritten piece
 * becomes a Group token holding finished SQL, which later steps handle as one value, so the order
 * of the steps matters. TranslatePlainSelect and ScanPlainSelect are shorter ways for simple
 * statements and return false where Translate is needed. SplitSelect cuts a translated list into
 * its clauses.
 */
#include "platform/dao/JetSqlTranslator.h"

#include "platform/dao/AsciiCase.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/JetDate.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/JetMoneyWrites.h"
#include "platform/dao/JetTyper.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace jet {
namespace {

using RawToken = JetToken;

[[noreturn]] void Fail(int code, const char* gbkText)
{
    throw TranslateError{code, CString(gbkText)};
}

[[noreturn]] void SyntaxError(const std::string& nearGbk) { JetSyntaxError(nearGbk); }

// Parenthesis levels a statement may nest: SQLite's own expression depth limit.
constexpr int kMaxNesting = 1000;

std::vector<RawToken> Lex(const std::string& s) { return LexJetSql(s); }

// Works byte by byte, so the second byte of a GBK character changes too if it lies in a to z. That
// does no harm as long as the result is only matched against ASCII words; names are stored from
// the text as it was written.
std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return u;
}

bool SameNoCase(const CString& a, const std::string& b) { return a.CompareNoCase(b.c_str()) == 0; }

std::string Utf8(std::string gbk)
{
    // ASCII (most names and literals) reads the same in both.
    for (char c : gbk)
        if ((unsigned char)c >= 0x80)
            return CString(gbk).ToUtf8();
    return gbk;
}

// `upper` is one of `list`, all of length N: compared as N bytes at once,
// without a call (every word of every statement asks).
template <size_t N, size_t M>
[[gnu::always_inline]] inline bool OneOf(std::string_view upper, const std::string_view (&list)[M])
{
    // Reads N bytes on both sides without a length test. The switch in IsKeyword guarantees the
    // length of `upper`, and each list there holds words of one length only, so a word added to
    // the wrong list would break this.
    for (std::string_view w : list)
        if (std::memcmp(w.data(), upper.data(), N) == 0)
            return true;
    return false;
}

// The word must already be in upper case. An empty view falls to the default and is no keyword,
// which the plain paths use for words too long for their buffer.
bool IsKeyword(std::string_view upper)
{
    // By length, so a word is compared with a handful of keywords at most.
    static constexpr std::string_view k2[] = {"AS", "BY", "IN", "IS", "ON", "OR"};
    static constexpr std::string_view k3[] = {"ALL", "AND", "ANY", "ASC", "NOT", "SET", "TOP"};
    static constexpr std::string_view k4[] = {"DESC", "FROM", "INTO", "JOIN", "LEFT", "LIKE", "SOME"};
    static constexpr std::string_view k5[] = {"GROUP", "INNER", "ORDER", "OUTER", "PIVOT", "RIGHT", "UNION", "WHERE"};
    static constexpr std::string_view k6[] = {"DELETE", "EXISTS", "HAVING", "INSERT", "SELECT", "UPDATE", "VALUES"};
    static constexpr std::string_view k7[] = {"BETWEEN", "PERCENT"};
    static constexpr std::string_view k8[] = {"DISTINCT"};
    static constexpr std::string_view k9[] = {"TRANSFORM"};
    switch (upper.size()) {
    case 2: return OneOf<2>(upper, k2);
    case 3: return OneOf<3>(upper, k3);
    case 4: return OneOf<4>(upper, k4);
    case 5: return OneOf<5>(upper, k5);
    case 6: return OneOf<6>(upper, k6);
    case 7: return OneOf<7>(upper, k7);
    case 8: return OneOf<8>(upper, k8);
    case 9: return OneOf<9>(upper, k9);
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// Token helpers

// Token texts are compared many times per statement: lengths first, inline,
// so that a text of another length costs no call.
[[gnu::always_inline]] inline bool Eq(std::string_view s, std::string_view w)
{
    return s.size() == w.size() && std::memcmp(s.data(), w.data(), w.size()) == 0;
}
bool IsOp(const SqlToken& t, std::string_view op) { return t.kind == SqlToken::Op && Eq(t.text, op); }
bool IsKw(const SqlToken& t, std::string_view kw) { return t.kind == SqlToken::Keyword && Eq(t.text, kw); }

// `open` must be the index of an Open token. Returns the index of the Close that brings the depth
// back to 0, so in "( a ( b ) )" the first parenthesis gives the last token. A missing Close is a
// syntax error, so callers need no test for failure.
size_t MatchClose(const std::vector<SqlToken>& v, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < v.size(); ++i) {
        if (v[i].kind == SqlToken::Open)
            ++depth;
        else if (v[i].kind == SqlToken::Close && --depth == 0)
            return i;
    }
    SyntaxError("(");
}

size_t MatchOpen(const std::vector<SqlToken>& v, size_t close)
{
    int depth = 0;
    // The index is lowered inside the condition, so the loop looks at `close` first, ends after
    // index 0 and never wraps the unsigned i.
    for (size_t i = close + 1; i-- > 0;) {
        if (v[i].kind == SqlToken::Close)
            ++depth;
        else if (v[i].kind == SqlToken::Open && --depth == 0)
            return i;
    }
    SyntaxError(")");
}

// The tokens that are a whole operand by themselves. Group belongs here, so the result of one
// reduction can be an operand of the next.
bool IsValue(const SqlToken& t)
{
    return t.kind == SqlToken::Ident || t.kind == SqlToken::Literal || t.kind == SqlToken::Param || t.kind == SqlToken::Group;
}

// Index where the primary just left of the operator at `op` starts. A closing parenthesis leads
// back to its partner, and one further if a function name stands before it. Signs are not taken
// in: "-2 ^ 2" becomes "- jet_pow(2, 2)", so the sign applies to the power.
size_t PrimaryStart(const std::vector<SqlToken>& v, size_t op)
{
    if (op == 0)
        SyntaxError(v[op].text);
    size_t j = op - 1;
    if (v[j].kind == SqlToken::Close) {
        const size_t k = MatchOpen(v, j);
        return (k > 0 && v[k - 1].kind == SqlToken::Func) ? k - 1 : k;
    }
    if (!IsValue(v[j]))
        SyntaxError(v[op].text);
    // Takes in the qualifiers of a dotted name: for "t.a ^ 2" j goes from a back to t, so the
    // operand is the whole of t.a.
    while (j >= 2 && IsOp(v[j - 1], ".") && v[j - 2].kind == SqlToken::Ident)
        j -= 2;
    return j;
}

// Index just past the primary that starts at i. Unlike PrimaryStart it takes signs in, so "2 ^ -1"
// has "-1" as its right operand.
size_t PrimaryEnd(const std::vector<SqlToken>& v, size_t i)
{
    // Signs before the primary: a loop, as a text may hold any number of them.
    while (i < v.size() && (IsOp(v[i], "-") || IsOp(v[i], "+")))
        ++i;
    if (i >= v.size())
        SyntaxError(std::string());
    if (v[i].kind == SqlToken::Func) {
        if (i + 1 >= v.size() || v[i + 1].kind != SqlToken::Open)
            SyntaxError(v[i].text);
        return MatchClose(v, i + 1) + 1;
    }
    if (v[i].kind == SqlToken::Open)
        return MatchClose(v, i) + 1;
    if (!IsValue(v[i]))
        SyntaxError(v[i].text);
    size_t e = i + 1;
    while (e + 1 < v.size() && IsOp(v[e], ".") && v[e + 1].kind == SqlToken::Ident)
        e += 2;
    return e;
}

// Puts one Group in place of the tokens from first up to, but not including, last. The text has to
// be rendered before the call, because the tokens it is made from are erased here. Indexes behind
// `first` are no longer valid afterwards.
void Replace(std::vector<SqlToken>& v, size_t first, size_t last, const std::string& text)
{
    SqlToken g{SqlToken::Group, text, std::string()};
    v.erase(v.begin() + long(first), v.begin() + long(last));
    v.insert(v.begin() + long(first), g);
}

// Finds the leftmost such operator outside all parentheses of v, or size_t(-1). Starting at the
// left is what makes the reductions bind left to right.
size_t FindOpAtLevel(const std::vector<SqlToken>& v, const char* op)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind == SqlToken::Open)
            i = MatchClose(v, i);
        else if (IsOp(v[i], op))
            return i;
    }
    return size_t(-1);
}

// a ^ b: operands are primaries (^ binds tightest).
void ReducePower(std::vector<SqlToken>& v)
{
    // Each turn removes one "^", so the loop ends. "2 ^ 3 ^ 2" first gives jet_pow(2, 3) as a
    // Group, then jet_pow(jet_pow(2, 3), 2), which is 64; SQL that bound from the right would give
    // 512.
    for (size_t i; (i = FindOpAtLevel(v, "^")) != size_t(-1);) {
        const size_t s = PrimaryStart(v, i), e = PrimaryEnd(v, i + 1);
        Replace(v, s, e, "jet_pow(" + JetSqlTranslator::Render(v, s, i) + ", " + JetSqlTranslator::Render(v, i + 1, e) + ")");
    }
}

// a \ b and a Mod b: operands are runs of primaries joined by * and /.
void ReduceIntegerOp(std::vector<SqlToken>& v, const char* op, const char* fn)
{
    for (size_t i; (i = FindOpAtLevel(v, op)) != size_t(-1);) {
        size_t s = PrimaryStart(v, i);
        while (s >= 2 && (IsOp(v[s - 1], "*") || IsOp(v[s - 1], "/")))
            s = PrimaryStart(v, s - 1);
        size_t e = PrimaryEnd(v, i + 1);
        while (e + 1 < v.size() && (IsOp(v[e], "*") || IsOp(v[e], "/")))
            e = PrimaryEnd(v, e + 1);
        Replace(v, s, e, std::string(fn) + "(" + JetSqlTranslator::Render(v, s, i) + ", " + JetSqlTranslator::Render(v, i + 1, e) + ")");
    }
}

// Tells where an operand of "&" or "+" has to stop. Arithmetic operators are left out, so "a - b"
// stays together as one operand. "&" is in the list because "+" binds tighter: in "a & b + c" the
// left operand of "+" is b alone.
bool IsConcatBoundary(const SqlToken& t)
{
    if (t.kind == SqlToken::Comma || t.kind == SqlToken::Keyword)
        return true;
    if (t.kind == SqlToken::Op)
        return Eq(t.text, "=") || Eq(t.text, "<>") || Eq(t.text, "<") || Eq(t.text, ">") || Eq(t.text, "<=") || Eq(t.text, ">=") ||
               Eq(t.text, "&") || Eq(t.text, ";");
    return false;
}

// Where the operand left of the operator at i starts: back over whole
// parenthesised groups to the comparison, keyword or comma before it.
size_t LeftOperandStart(const std::vector<SqlToken>& v, size_t i)
{
    size_t s = i;
    while (s > 0) {
        const SqlToken& t = v[s - 1];
        if (t.kind == SqlToken::Close) {
            // Lands on the opening parenthesis and goes on from there, so a function name before
            // it is taken in as well. Commas between the parentheses are jumped over and don't end
            // the operand.
            s = MatchOpen(v, s - 1);
            continue;
        }
        if (IsConcatBoundary(t))
            break;
        --s;
    }
    return s;
}

// a & b & c: the operands reach to the comparison, keyword or comma around them.
void ReduceConcat(std::vector<SqlToken>& v)
{
    // A whole chain is reduced at once into a single call: "'a' & x & 'b'" becomes jet_concat('a',
    // x, 'b'). The first "&" found is the leftmost one, so going back from it reaches the start of
    // the chain.
    for (size_t i; (i = FindOpAtLevel(v, "&")) != size_t(-1);) {
        size_t s = LeftOperandStart(v, i);
        std::vector<std::pair<size_t, size_t>> parts;
        size_t partStart = s;
        size_t e = s;
        for (;;) {
            // Here "&" only separates parts, though IsConcatBoundary counts it as a boundary. Any
            // other boundary, or the end of the tokens, closes the last part.
            if (e >= v.size() || (IsConcatBoundary(v[e]) && !IsOp(v[e], "&"))) {
                parts.emplace_back(partStart, e);
                break;
            }
            if (v[e].kind == SqlToken::Open) {
                e = MatchClose(v, e) + 1;
                continue;
            }
            if (IsOp(v[e], "&")) {
                parts.emplace_back(partStart, e);
                partStart = e + 1;
            }
            ++e;
        }
        std::string text = "jet_concat(";
        for (size_t k = 0; k < parts.size(); ++k) {
            // An operand without tokens, as in "a & & b" or a leading "&", is refused here;
            // rendering it would leave an empty argument in the call.
            if (parts[k].first == parts[k].second)
                SyntaxError("&");
            text += (k ? ", " : "") + JetSqlTranslator::Render(v, parts[k].first, parts[k].second);
        }
        Replace(v, s, e, text + ")");
    }
}

// a + b: the engine adds numbers and joins texts. The left operand reaches back
// over earlier + and - (they bind left to right); the right one is a run of
// primaries joined by * and /.
void ReduceAdd(std::vector<SqlToken>& v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind == SqlToken::Open) {
            i = MatchClose(v, i);
            continue;
        }
        // Only a "+" with a value or a closing parenthesis before it is an addition. In "a = +1"
        // it is a sign and stays as it is.
        if (!IsOp(v[i], "+") || i == 0 || !(IsValue(v[i - 1]) || v[i - 1].kind == SqlToken::Close))
            continue;
        // The left operand takes everything back to the boundary: "a - b + c" becomes jet_add(a -
        // b, c). Cutting it at the minus would give a - jet_add(b, c), which is another value.
        size_t s = LeftOperandStart(v, i);
        size_t e = PrimaryEnd(v, i + 1);
        while (e + 1 < v.size() && (IsOp(v[e], "*") || IsOp(v[e], "/")))
            e = PrimaryEnd(v, e + 1);
        Replace(v, s, e, "jet_add(" + JetSqlTranslator::Render(v, s, i) + ", " + JetSqlTranslator::Render(v, i + 1, e) + ")");
        // Goes on from the new Group, which is then the left value of the next "+": "a + b + c"
        // ends as jet_add(jet_add(a, b), c).
        i = s;
    }
}

// Whether any operator ReduceLevel rewrites occurs at all (most statements have none).
bool HasRewrittenOperator(const std::vector<SqlToken>& v)
{
    // Operators are compared as Translate stores them, with MOD in upper case. "-", "*" and "/"
    // are missing because they need no function call; AppendRendered takes care of the division.
    for (const SqlToken& t : v)
        if (t.kind == SqlToken::Op && (Eq(t.text, "^") || Eq(t.text, "\\") || Eq(t.text, "MOD") || Eq(t.text, "+") || Eq(t.text, "&")))
            return true;
    return false;
}

// Calls itself for the content of each parenthesis and then reduces its own level. The depth of
// the recursion is the nesting of the text, which Translate has limited to kMaxNesting before.
void ReduceLevel(std::vector<SqlToken>& v)
{
    // Inner parentheses first, so a group made here never hides an operator.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind != SqlToken::Open)
            continue;
        const size_t close = MatchClose(v, i);
        std::vector<SqlToken> inner(v.begin() + long(i) + 1, v.begin() + long(close));
        ReduceLevel(inner);
        v.erase(v.begin() + long(i) + 1, v.begin() + long(close));
        v.insert(v.begin() + long(i) + 1, inner.begin(), inner.end());
        // The content has usually become shorter, so the old `close` no longer fits and the
        // partner is looked up again.
        i = MatchClose(v, i);
    }
    // The order is the precedence, tightest first, and each step sees the Groups of the ones
    // before. "7 Mod 2 ^ 2" gives jet_mod(7, jet_pow(2, 2)), and "a & 1 + 2" gives jet_concat(a,
    // jet_add(1, 2)). Swapping two of these lines changes what an unparenthesised expression
    // means.
    ReducePower(v);
    ReduceIntegerOp(v, "\\", "jet_idiv");
    ReduceIntegerOp(v, "MOD", "jet_mod");
    ReduceAdd(v);
    ReduceConcat(v);
}

// SELECT [DISTINCT] TOP n [PERCENT] → … LIMIT n, within each parenthesis level.
void RewriteTop(std::vector<SqlToken>& v, size_t first, size_t last)
{
    // Nested levels come first, each with its own range, so that a subquery's LIMIT lands before
    // its closing parenthesis and not at the end of the statement.
    for (size_t i = first; i < last; ++i) {
        if (v[i].kind == SqlToken::Open) {
            const size_t close = MatchClose(v, i);
            const size_t before = v.size();
            RewriteTop(v, i + 1, close);
            // A nested TOP n PERCENT loses three tokens and gains two. The unsigned difference
            // then wraps, but adding it still lowers `last` by one, as it should.
            last += v.size() - before;
            i = MatchClose(v, i);
        }
    }
    for (size_t i = first; i < last; ++i) {
        if (!IsKw(v[i], "SELECT"))
            continue;
        size_t t = i + 1;
        if (t < last && IsKw(v[t], "DISTINCT"))
            ++t;
        // The first SELECT found decides for the range; without TOP there is nothing to move.
        if (t >= last || !IsKw(v[t], "TOP"))
            return;
        // The count must be a literal straight after TOP. A parameter, a name or a parenthesis
        // there is a syntax error.
        if (t + 1 >= last || v[t + 1].kind != SqlToken::Literal)
            SyntaxError("TOP");
        const std::string count = v[t + 1].text;
        const bool percent = t + 2 < last && IsKw(v[t + 2], "PERCENT");
        const size_t removed = percent ? 3 : 2;
        v.erase(v.begin() + long(t), v.begin() + long(t + removed));
        last -= removed;
        std::vector<SqlToken> limit;
        limit.push_back({SqlToken::Keyword, "LIMIT", ""});
        if (percent) {
            // Rendered after TOP is removed and before LIMIT is added, so the subquery counts all
            // the rows the statement would give without the limit.
            const std::string inner = JetSqlTranslator::Render(v, i, last);
            // Adding 99 before the whole-number division by 100 rounds up: 10 percent of 25 rows
            // is (250 + 99) / 100 = 3. The text sits in a Group, so its "/" isn't turned into a
            // floating-point division by the renderer.
            limit.push_back({SqlToken::Group, "(SELECT (count(*) * " + count + " + 99) / 100 FROM (" + inner + "))", ""});
        } else {
            limit.push_back({SqlToken::Literal, count, ""});
        }
        // The limit goes to the end of the range, behind any ORDER BY, where SQLite expects it:
        // "SELECT TOP 5 a FROM t ORDER BY a" becomes "SELECT a FROM t ORDER BY a LIMIT 5".
        v.insert(v.begin() + long(last), limit.begin(), limit.end());
        return;
    }
}

// Seventeen significant digits are enough to read back the same double. A whole number gets ".0",
// so 45000 is written as 45000.0 and SQLite takes it as a real, not an integer.
std::string NumberLiteral(double d)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    std::string s = buf;
    if (s.find_first_of(".eEn") == std::string::npos)
        s += ".0";
    return s;
}

// The DAO type for a type word in upper case, or 0 for an unknown word, which the caller turns
// into text.
int ParameterType(const std::string& upperWord)
{
    static const std::map<std::string, int> types = {
        {"BIT", dbBoolean}, {"BOOLEAN", dbBoolean}, {"YESNO", dbBoolean}, {"LOGICAL", dbBoolean},
        {"BYTE", dbByte}, {"SHORT", dbInteger}, {"SMALLINT", dbInteger}, {"INTEGER2", dbInteger},
        {"LONG", dbLong}, {"INTEGER", dbLong}, {"INT", dbLong}, {"COUNTER", dbLong}, {"CURRENCY", dbCurrency},
        {"MONEY", dbCurrency}, {"SINGLE", dbSingle}, {"REAL", dbSingle}, {"DOUBLE", dbDouble}, {"FLOAT", dbDouble},
        {"NUMBER", dbDouble}, {"DATETIME", dbDate}, {"DATE", dbDate}, {"TIME", dbDate}, {"BINARY", dbBinary},
        {"TEXT", dbText}, {"CHAR", dbText}, {"VARCHAR", dbText}, {"STRING", dbText}, {"LONGBINARY", dbLongBinary},
        {"OLEOBJECT", dbLongBinary}, {"MEMO", dbMemo}, {"LONGTEXT", dbMemo}, {"GUID", dbGUID}, {"DECIMAL", dbDecimal},
        {"VALUE", dbText}};
    auto it = types.find(upperWord);
    return it == types.end() ? 0 : it->second;
}

} // namespace

// Reads a leading PARAMETERS clause into `declared` and returns the index of the first token after
// its semicolon, or 0 if there is no such clause. The order of declaration matters, since a
// parameter's place in the list becomes its number. The End token fails every test made here, so a
// clause cut short ends in the syntax error.
size_t ReadParametersPart(const std::vector<JetToken>& raw, std::vector<ParameterDecl>& declared)
{
    if (raw[0].kind != RawToken::Word || Upper(raw[0].text) != "PARAMETERS")
        return 0;
    // PARAMETERS name type, …;
    size_t pos = 1;
    for (;;) {
        if (raw[pos].kind != RawToken::Word && raw[pos].kind != RawToken::Bracket)
            SyntaxError("PARAMETERS");
        ParameterDecl p;
        p.name = CString(raw[pos].text);
        ++pos;
        if (raw[pos].kind == RawToken::Word) {
            p.daoType = ParameterType(Upper(raw[pos].text));
            ++pos;
            if (raw[pos].kind == RawToken::Op && Eq(raw[pos].text, "(")) { // Text (50)
                // The length in parentheses is stepped over and not kept.
                while (raw[pos].kind != RawToken::End && !(raw[pos].kind == RawToken::Op && Eq(raw[pos].text, ")")))
                    ++pos;
                if (raw[pos].kind == RawToken::End)
                    SyntaxError("PARAMETERS");
                ++pos;
            }
        }
        // Reached with 0 both for a missing type and for a word ParameterType doesn't know.
        if (!p.daoType)
            p.daoType = dbText;
        declared.push_back(p);
        if (raw[pos].kind == RawToken::Op && Eq(raw[pos].text, ",")) {
            ++pos;
            continue;
        }
        if (raw[pos].kind == RawToken::Op && Eq(raw[pos].text, ";"))
            return pos + 1;
        SyntaxError("PARAMETERS");
    }
}

// ---------------------------------------------------------------------------

namespace {

// IN "folder" [FoxPro 3.0;]: a file source's folder may stand outside the
// brackets; it is the source's database unless the brackets name one.
CString ConnectNamingFolder(const std::string& connect, const std::string& folder)
{
    std::string lower = connect;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool odbc = lower.rfind("odbc;", 0) == 0;
    // The search runs on the lower-case copy, so "Database=" counts as well, while the text handed
    // back keeps its own case. An ODBC connect string never gets a folder.
    if (folder.empty() || odbc || lower.find("database=") != std::string::npos)
        return CString::FromUtf8(connect);
    // The separator is added only where it is missing: "FoxPro 3.0;" with the folder D:\data gives
    // "FoxPro 3.0;DATABASE=D:\data".
    std::string named = connect;
    if (named.empty() || named.back() != ';')
        named += ';';
    return CString::FromUtf8(named + "DATABASE=" + folder);
}

void AppendQuotedIdent(std::string& out, const std::string& s)
{
    out += '"';
    // Runs up to each quote copied whole: most names hold none.
    size_t from = 0;
    for (size_t q = s.find('"'); q != std::string::npos; q = s.find('"', from)) {
        // Copies up to and including the quote and then adds a second one, so a"b is written as
        // "a""b".
        out.append(s, from, q + 1 - from).append(1, '"');
        from = q + 1;
    }
    out.append(s, from, std::string::npos);
    out += '"';
}

} // namespace

std::string JetSqlTranslator::QuoteIdent(const std::string& s)
{
    std::string q;
    q.reserve(s.size() + 2);
    AppendQuotedIdent(q, s);
    return q;
}

// Doubles each single quote, so it's becomes 'it''s'. Going byte by byte is fine for UTF-8, where
// no byte of a longer character equals a quote.
std::string JetSqlTranslator::QuoteLiteral(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += '\'';
        q += c;
    }
    return q + '\'';
}

std::string JetSqlTranslator::Render(const std::vector<SqlToken>& v, size_t first, size_t last)
{
    if (last > v.size())
        last = v.size();
    std::string out;
    AppendRendered(out, v, first, last);
    return out;
}

// Appends the tokens from first up to, but not including, last as SQL text, and leaves what `out`
// already holds. Tokens are separated by a space, except where they are glued.
void JetSqlTranslator::AppendRendered(std::string& out, const std::vector<SqlToken>& v, size_t first, size_t last)
{
    if (last > v.size())
        last = v.size();
    // One allocation: each token with a space and its quotes.
    size_t room = out.size();
    for (size_t i = first; i < last; ++i)
        room += v[i].text.size() + 4;
    out.reserve(room);
    for (size_t i = first; i < last; ++i) {
        const SqlToken& t = v[i];
        // No space around a dot, before a comma or a closing parenthesis, after an opening one, or
        // between a function and its parenthesis: the result reads like "t"."a" or jet_pow(a, b).
        const bool glue = i > first && (IsOp(t, ".") || IsOp(v[i - 1], ".") ||
                                        (t.kind == SqlToken::Open && v[i - 1].kind == SqlToken::Func) ||
                                        t.kind == SqlToken::Comma || t.kind == SqlToken::Close ||
                                        v[i - 1].kind == SqlToken::Open);
        if (i > first && !glue)
            out += ' ';
        switch (t.kind) {
        case SqlToken::Ident: AppendQuotedIdent(out, t.text); break;
        // The engine divides as floating point, SQLite integers as integers:
        // "a * 1.0 / b" parses as "(a * 1.0) / b".
        case SqlToken::Op: out += Eq(t.text, "MOD") ? "%" : Eq(t.text, "/") ? "* 1.0 /" : t.text; break;
        // Groups, literals, parameters and function names are written as stored, so their text
        // must already be valid SQL with its quotes.
        default: out += t.text; break;
        }
    }
}

std::string Translation::Sql() const { return JetSqlTranslator::Render(tokens); }

// An expression takes the same way as a statement and its tokens are handed back. The parameters
// and external sources found on the way are dropped with the Translation.
std::vector<SqlToken> JetSqlTranslator::TranslateExpression(const CString& expr)
{
    Translation t = Translate(expr);
    return t.tokens;
}

// Does the whole translation or throws TranslateError. The steps work on one token list in place,
// and each relies on the form the earlier ones leave: names must be replaced while they are still
// Ident tokens, and operators packed into Groups only after that.
Translation JetSqlTranslator::Translate(const CString& jetSql)
{
    std::vector<RawToken> raw = Lex(jetSql.str());
    Translation out;
    size_t pos = ReadParametersPart(raw, out.parameters);
    // Text after the statement's end: only semicolons may follow.
    size_t end = raw.size() - 1;
    while (end > pos && raw[end - 1].kind == RawToken::Op && Eq(raw[end - 1].text, ";"))
        --end;
    for (size_t i = pos; i < end; ++i)
        if (raw[i].kind == RawToken::Op && Eq(raw[i].text, ";"))
            Fail(3142, "\xD4\xDA\x20\x53\x51\x4C\x20\xD3\xEF\xBE\xE4\xBD\xE1\xCE\xB2\xD6\xAE\xBA\xF3\xD5\xD2\xB5\xBD\xD7\xD6\xB7\xFB\xA1\xA3"); // 在 SQL 语句结尾之后找到字符。
    // Implicit names are added behind the declared ones, so declared parameters keep their
    // numbers. A name already declared isn't added again and keeps its declared type; the others
    // get type 0.
    for (const CString& name : m_implicit) {
        bool declared = false;
        for (const ParameterDecl& p : out.parameters)
            if (p.name.CompareNoCase(name) == 0)
                declared = true;
        if (!declared)
            out.parameters.push_back(ParameterDecl{name, 0});
    }
    // Numbers start at 1, so 0 can mean "no parameter" and the result can be written straight into
    // "?1", "?2" and so on. Case doesn't matter.
    auto paramIndex = [&](const std::string& gbkName) -> int {
        for (size_t k = 0; k < out.parameters.size(); ++k)
            if (SameNoCase(out.parameters[k].name, gbkName))
                return int(k) + 1;
        return 0;
    };

    std::vector<SqlToken>& v = out.tokens;
    v.reserve(raw.size() + 4);
    // Behind the last token of the statement this gives the End token, not one of the semicolons
    // cut off above.
    auto nextRaw = [&](size_t i) -> const RawToken& { return raw[i + 1 < end ? i + 1 : raw.size() - 1]; };
    for (size_t i = pos; i < end; ++i) {
        const RawToken& t = raw[i];
        switch (t.kind) {
        case RawToken::Word:
        case RawToken::Bracket: {
            const RawToken& next = nextRaw(i);
            const bool call = next.kind == RawToken::Op && Eq(next.text, "(");
            // Only bare words are tested for keywords, constants and function names. A name in
            // brackets skips all this, so [Order] or [True] can be a column.
            if (t.kind == RawToken::Word) {
                const std::string up = Upper(t.text);
                if (Eq(up, "TRUE")) { v.push_back({SqlToken::Literal, "-1", ""}); break; }
                if (Eq(up, "FALSE")) { v.push_back({SqlToken::Literal, "0", ""}); break; }
                if (Eq(up, "NULL")) { v.push_back({SqlToken::Literal, "NULL", ""}); break; }
                if (Eq(up, "MOD")) { v.push_back({SqlToken::Op, "MOD", ""}); break; }
                if (Eq(up, "DISTINCTROW")) break;
                // LEFT and RIGHT are join keywords, but before a parenthesis they are the text
                // functions and go on to the function branch.
                if (IsKeyword(up) && !(call && (Eq(up, "LEFT") || Eq(up, "RIGHT")))) {
                    v.push_back({SqlToken::Keyword, up, ""});
                    break;
                }
                // A name after one of these keywords is a table even if a parenthesis follows: in
                // "INSERT INTO t (a, b)" t must not become a function.
                const bool namePlace = !v.empty() && (IsKw(v.back(), "INTO") || IsKw(v.back(), "FROM") ||
                                                      IsKw(v.back(), "JOIN") || IsKw(v.back(), "UPDATE"));
                if (call && !namePlace) {
                    const char* mapped = MapFunctionName(t.text);
                    // A function without a mapping keeps its own name, so SQLite looks it up under
                    // that name.
                    v.push_back({SqlToken::Func, mapped ? std::string(mapped) : Utf8(t.text), ""});
                    break;
                }
            }
            // A qualified name that is a parameter as a whole ("[t].[x]" reported unknown).
            if (i + 2 < end && nextRaw(i).kind == RawToken::Op && (Eq(nextRaw(i).text, ".") || Eq(nextRaw(i).text, "!")) &&
                (raw[i + 2].kind == RawToken::Word || raw[i + 2].kind == RawToken::Bracket)) {
                // The two parts are joined with "." even if "!" stood between them. This comes
                // before the test of the single name, and the step of 2 jumps over the separator
                // and the second part.
                if (int p = paramIndex(t.text + "." + raw[i + 2].text)) {
                    v.push_back({SqlToken::Param, "?" + std::to_string(p), ""});
                    i += 2;
                    break;
                }
            }
            // A name right after a dot is a column of what stands before it, so it isn't taken for
            // a parameter of the same name.
            const bool qualified = !v.empty() && IsOp(v.back(), ".");
            if (!qualified) {
                if (int p = paramIndex(t.text)) {
                    v.push_back({SqlToken::Param, "?" + std::to_string(p), ""});
                    break;
                }
            }
            v.push_back({SqlToken::Ident, Utf8(t.text), ""});
            break;
        }
        case RawToken::String:
            // The literal is stored twice: with quotes for the SQL, and bare as the third member,
            // from which the IN "path" step below reads the path.
            v.push_back({SqlToken::Literal, QuoteLiteral(Utf8(t.text)), Utf8(t.text)});
            break;
        case RawToken::Date: {
            double d;
            // A date becomes a plain number in the SQL, so comparisons with it are numeric. Text
            // that ParseDateText can't read is a syntax error that shows the date with its #
            // signs.
            if (!ParseDateText(Utf8(t.text), d))
                SyntaxError("#" + t.text + "#");
            v.push_back({SqlToken::Literal, NumberLiteral(d), ""});
            break;
        }
        case RawToken::Number:
            v.push_back({SqlToken::Literal, t.text, ""});
            break;
        case RawToken::Op:
            // "t!x" is stored with a dot and "!=" as "<>", so the later steps need to know one
            // spelling of each.
            if (Eq(t.text, "(")) v.push_back({SqlToken::Open, "(", ""});
            else if (Eq(t.text, ")")) v.push_back({SqlToken::Close, ")", ""});
            else if (Eq(t.text, ",")) v.push_back({SqlToken::Comma, ",", ""});
            else if (Eq(t.text, "!")) v.push_back({SqlToken::Op, ".", ""});
            else if (Eq(t.text, "!=")) v.push_back({SqlToken::Op, "<>", ""});
            else v.push_back({SqlToken::Op, t.text, ""});
            break;
        case RawToken::End:
            break;
        }
    }
    // Happens for an empty text, for semicolons alone and for a PARAMETERS clause with nothing
    // after it. The code below reads v[0] without a further test.
    if (v.empty())
        SyntaxError(std::string());
    {
        // The running depth also catches ") (", where the counts are equal but the order is wrong.
        // Once this has passed, each parenthesis has its partner for MatchClose and MatchOpen.
        int depth = 0;
        for (const SqlToken& t : v) {
            depth += t.kind == SqlToken::Open ? 1 : t.kind == SqlToken::Close ? -1 : 0;
            if (depth < 0)
                SyntaxError(")");
            // The rewriting below works level by level; deeper nesting than
            // SQLite itself accepts is refused before it starts.
            if (depth > kMaxNesting)
                Fail(3075, "\xB1\xED\xB4\xEF\xCA\xBD\xD6\xD0\xC7\xB6\xCC\xD7\xB5\xC4\xC0\xA8\xBA\xC5\xCC\xAB\xB6\xE0"); // 表达式中嵌套的括号太多
        }
        if (depth != 0)
            SyntaxError("(");
    }

    // DELETE * FROM / DELETE t.* FROM
    if (IsKw(v[0], "DELETE")) {
        // What stands between DELETE and FROM is dropped, since SQLite allows nothing there.
        // Without a FROM the statement is left unchanged.
        size_t from = 1;
        while (from < v.size() && !IsKw(v[from], "FROM"))
            ++from;
        if (from < v.size())
            v.erase(v.begin() + 1, v.begin() + long(from));
    }

    // table IN "path" ["connect" | [connect]]: tables of another database.
    for (size_t i = 0; i + 2 < v.size(); ++i) {
        // The literal must begin with a quote, which tells a path from a number. The ordinary "x
        // IN (1, 2)" has an opening parenthesis there and doesn't match.
        if (v[i].kind != SqlToken::Ident || !IsKw(v[i + 1], "IN") || v[i + 2].kind != SqlToken::Literal ||
            v[i + 2].text.empty() || v[i + 2].text[0] != '\'')
            continue;
        ExternalSource src;
        src.path = CString::FromUtf8(v[i + 2].qualifierHint);
        // Counts the tokens to remove behind the table name: IN and the path, and a third if a
        // connect string follows.
        size_t drop = 2;
        if (i + 3 < v.size() && (v[i + 3].kind == SqlToken::Ident ||
                                 (v[i + 3].kind == SqlToken::Literal && !v[i + 3].text.empty() && v[i + 3].text[0] == '\''))) {
            src.connect = ConnectNamingFolder(
                v[i + 3].kind == SqlToken::Ident ? v[i + 3].text : v[i + 3].qualifierHint, v[i + 2].qualifierHint);
            drop = 3;
        }
        // Tables with the same path and connect string share one source and its alias, so a second
        // table from the same place is listed under jetext1 again.
        int index = -1;
        for (size_t k = 0; k < out.externals.size(); ++k)
            if (out.externals[k].path == src.path && out.externals[k].connect == src.connect)
                index = int(k);
        if (index < 0) {
            src.alias = "jetext" + std::to_string(out.externals.size() + 1);
            out.externals.push_back(src);
            index = int(out.externals.size()) - 1;
        }
        v.erase(v.begin() + long(i) + 1, v.begin() + long(i + 1 + drop));
        // A table that carried no alias keeps its own name as alias, so that
        // qualified column names still resolve.
        auto moveOut = [&](size_t at) {
            // Notes the table under its source and replaces the name by a Group such as
            // "jetext1"."t". As it is no Ident any more, the row and resolver steps leave it
            // alone. The return value is the number of tokens added behind it.
            const std::string table = v[at].text;
            auto& used = out.externals[size_t(index)].tables;
            if (std::find(used.begin(), used.end(), table) == used.end())
                used.push_back(table);
            v[at] = {SqlToken::Group, QuoteIdent(out.externals[size_t(index)].alias) + "." + QuoteIdent(table), ""};
            const bool aliased = at + 1 < v.size() && (v[at + 1].kind == SqlToken::Ident || IsKw(v[at + 1], "AS"));
            if (!aliased)
                v.insert(v.begin() + long(at) + 1, SqlToken{SqlToken::Ident, table, ""});
            return aliased ? 0 : 1;
        };
        // "FROM a, b IN path": the clause names the database of the whole list.
        size_t first = i;
        // Steps back over plain names separated by commas. An aliased table in the list ends the
        // walk before FROM is reached, and then only the table next to IN is moved.
        while (first >= 2 && v[first - 1].kind == SqlToken::Comma && v[first - 2].kind == SqlToken::Ident)
            first -= 2;
        const bool wholeList = first != i && first >= 1 && IsKw(v[first - 1], "FROM");
        moveOut(i);
        if (wholeList)
            for (size_t at = i; at > first;) {
                // Goes from right to left, so an alias added behind one table doesn't shift the
                // tables still to come. It does shift the last table, and i moves along. "FROM a,
                // b" ends as "jetext1"."a" "a", "jetext1"."b" "b".
                at -= 2;
                i += size_t(moveOut(at));
            }
    }

    // Rule bodies: bare names are the row being written.
    if (!m_rowQualifier.empty()) {
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].kind != SqlToken::Ident)
                continue;
            const bool before = i > 0 && IsOp(v[i - 1], ".");
            const bool after = i + 1 < v.size() && IsOp(v[i + 1], ".");
            // A column qualified with the rule's own table loses that qualifier and gets the row's
            // instead. With a row qualifier of NEW, both t.a and a bare a become NEW."a"; names
            // qualified with another table are left as they are.
            if (after && i + 2 < v.size() && v[i + 2].kind == SqlToken::Ident && CString::FromUtf8(v[i].text).CompareNoCase(m_rowTable) == 0) {
                v.erase(v.begin() + long(i), v.begin() + long(i) + 2);
                v[i] = {SqlToken::Group, m_rowQualifier + "." + QuoteIdent(v[i].text), ""};
            } else if (!before && !after) {
                v[i] = {SqlToken::Group, m_rowQualifier + "." + QuoteIdent(v[i].text), ""};
            }
        }
    }

    if (m_resolver) {
        // Offers each name that doesn't follow a dot to the resolver, a qualified one with its
        // qualifier and a bare one with an empty string. When the resolver returns true, its text
        // replaces the whole name as a Group; otherwise the name stays.
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].kind != SqlToken::Ident || (i > 0 && IsOp(v[i - 1], ".")))
                continue;
            std::string replacement;
            if (i + 2 < v.size() && IsOp(v[i + 1], ".") && v[i + 2].kind == SqlToken::Ident) {
                if (m_resolver(v[i].text, v[i + 2].text, replacement)) {
                    v.erase(v.begin() + long(i), v.begin() + long(i) + 2);
                    v[i] = {SqlToken::Group, replacement, ""};
                }
            } else if (m_resolver(std::string(), v[i].text, replacement)) {
                v[i] = {SqlToken::Group, replacement, ""};
            }
        }
    }

    // The typer has to see the operators and operands as separate tokens, so it runs before
    // ReduceLevel packs them into text.
    if (m_fields)
        JetTyper::Type(v, out, m_fields);
    if (HasRewrittenOperator(v))
        ReduceLevel(v);

    // The conditional yields a copy, which the reference keeps alive, so `first` stays valid when
    // the token list is changed or replaced below.
    const std::string& first = v[0].kind == SqlToken::Keyword ? v[0].text : std::string();
    if (Eq(first, "TRANSFORM")) {
        out.kind = StatementKind::Transform;
        size_t sel = 1;
        // Whole parentheses are jumped over here and in the next loops, so a SELECT, PIVOT or IN
        // inside a subquery isn't taken for the statement's own.
        while (sel < v.size() && !IsKw(v[sel], "SELECT"))
            sel = v[sel].kind == SqlToken::Open ? MatchClose(v, sel) + 1 : sel + 1;
        size_t piv = sel;
        while (piv < v.size() && !IsKw(v[piv], "PIVOT"))
            piv = v[piv].kind == SqlToken::Open ? MatchClose(v, piv) + 1 : piv + 1;
        // Refuses a missing aggregate (SELECT straight after TRANSFORM), a missing SELECT or
        // PIVOT, and a PIVOT with nothing behind it.
        if (sel == 1 || sel >= v.size() || piv >= v.size() || piv + 1 >= v.size())
            SyntaxError("TRANSFORM");
        out.transformAggregate.assign(v.begin() + 1, v.begin() + long(sel));
        size_t pend = piv + 1;
        while (pend < v.size() && !IsKw(v[pend], "IN"))
            pend = v[pend].kind == SqlToken::Open ? MatchClose(v, pend) + 1 : pend + 1;
        out.pivot.assign(v.begin() + long(piv) + 1, v.begin() + long(pend));
        if (pend < v.size()) {
            if (pend + 1 >= v.size() || v[pend + 1].kind != SqlToken::Open)
                SyntaxError("PIVOT");
            const size_t close = MatchClose(v, pend + 1);
            std::vector<SqlToken> value;
            // Each fixed value is a token list of its own: IN ('Q1', 'Q2') gives two lists of one
            // literal. The last value has no comma after it and is added behind the loop.
            for (size_t k = pend + 2; k < close; ++k) {
                if (v[k].kind == SqlToken::Comma) {
                    out.pivotFixedValues.push_back(value);
                    value.clear();
                } else {
                    value.push_back(v[k]);
                }
            }
            if (!value.empty())
                out.pivotFixedValues.push_back(value);
        }
        // Copied into a separate vector first, because v is the list the range comes from. What
        // remains is the inner SELECT, while the aggregate and the pivot are kept in their own
        // fields.
        std::vector<SqlToken> select(v.begin() + long(sel), v.begin() + long(piv));
        v = select;
        RewriteTop(v, 0, v.size());
        return out;
    }
    RewriteTop(v, 0, v.size());
    if (Eq(first, "SELECT")) out.kind = StatementKind::Select;
    else if (Eq(first, "INSERT")) out.kind = StatementKind::Insert;
    else if (Eq(first, "UPDATE")) out.kind = StatementKind::Update;
    else if (Eq(first, "DELETE")) out.kind = StatementKind::Delete;
    else if (v[0].kind == SqlToken::Ident || v[0].kind == SqlToken::Func) {
        // CREATE, DROP and ALTER are not in IsKeyword's lists, so they arrive here as names. A
        // bare expression that starts with a name or a function ends as Other.
        const std::string w = Upper(v[0].text);
        out.kind = Eq(w, "CREATE") ? StatementKind::Create : Eq(w, "DROP") ? StatementKind::Drop
                 : Eq(w, "ALTER") ? StatementKind::Alter : StatementKind::Other;
    }
    JetMoneyWrites::Round(out, m_fields);
    return out;
}

namespace {

// The longest word the plain path tells apart (DISTINCTROW).
constexpr size_t kLongestPlainWord = 11;

// The keywords a plain one-table SELECT is made of; any other goes the general way.
bool IsPlainSelectKeyword(std::string_view up)
{
    static constexpr std::string_view plain[] = {"FROM", "AS", "WHERE", "AND", "OR", "NOT", "ORDER", "BY", "ASC", "DESC"};
    for (std::string_view w : plain)
        if (up == w)
            return true;
    return false;
}

// Operators Translate passes through as they are (and that give the typer
// nothing to type: no arithmetic).
bool IsPlainSelectOp(const std::string& op)
{
    // Arithmetic and "&" are missing because they need the rewriting. "*" is missing too, as its
    // meaning depends on the place; the caller tests that.
    static constexpr std::string_view plain[] = {"=", "<", ">", "<=", ">=", "<>", "."};
    for (std::string_view w : plain)
        if (Eq(op, w))
            return true;
    return false;
}

// FROM names one table, with or without an alias, and only WHERE or ORDER BY follow.
bool FromNamesOneTable(const std::vector<SqlToken>& v)
{
    // 0 can stand for "not found yet", because v[0] is always the SELECT pushed by the caller. A
    // second FROM means a more complex statement.
    size_t from = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (IsKw(v[i], "FROM")) {
            if (from)
                return false;
            from = i;
        }
    if (!from || from + 1 >= v.size() || v[from + 1].kind != SqlToken::Ident)
        return false;
    size_t k = from + 2;
    if (k < v.size() && IsKw(v[k], "AS"))
        ++k;
    if (k < v.size() && v[k].kind == SqlToken::Ident)
        ++k;
    else if (k > from + 2)
        return false; // AS without a name
    // A comma, a join or any other token after the table sends the statement the general way.
    return k == v.size() || IsKw(v[k], "WHERE") || IsKw(v[k], "ORDER");
}

} // namespace

// Builds the tokens directly if the statement needs none of Translate's rewriting. False means
// that Translate has to be called, and `out` is then unchanged. No name is replaced by a parameter
// or offered to the resolver here; `plain` marks such a result.
bool JetSqlTranslator::TranslatePlainSelect(const CString& jetSql, Translation& out)
{
    std::vector<RawToken> raw;
    try {
        raw = Lex(jetSql.str());
    } catch (const TranslateError&) {
        // The error isn't reported from here: Translate lexes the same text again and throws it.
        return false;
    }
    if (raw[0].kind != RawToken::Word || !Eq(Upper(raw[0].text), "SELECT"))
        return false;
    std::vector<SqlToken> v;
    v.reserve(raw.size());
    v.push_back({SqlToken::Keyword, "SELECT", std::string()});
    // A text that stays as the lexer read it is moved, not copied.
    for (size_t i = 1; raw[i].kind != RawToken::End; ++i) {
        RawToken& t = raw[i];
        switch (t.kind) {
        case RawToken::Word: {
            // Upper case in place: no word this path looks for is longer.
            char buffer[kLongestPlainWord];
            // Stays empty for a word longer than the buffer. Such a word matches no keyword and
            // becomes a name. DISTINCTROW has 11 letters and just fits.
            std::string_view up;
            if (t.text.size() <= sizeof buffer) {
                for (size_t k = 0; k < t.text.size(); ++k) {
                    const char c = t.text[k];
                    buffer[k] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
                }
                up = std::string_view(buffer, t.text.size());
            }
            if (IsKeyword(up)) {
                if (!IsPlainSelectKeyword(up))
                    return false;
                v.push_back({SqlToken::Keyword, std::string(up), std::string()});
                break;
            }
            // Words Translate turns into literals, operators or nothing.
            if (up == "TRUE" || up == "FALSE" || up == "NULL" || up == "MOD" || up == "DISTINCTROW")
                return false;
            v.push_back({SqlToken::Ident, Utf8(std::move(t.text)), std::string()});
            break;
        }
        case RawToken::Bracket: v.push_back({SqlToken::Ident, Utf8(std::move(t.text)), std::string()}); break;
        case RawToken::Number: v.push_back({SqlToken::Literal, std::move(t.text), std::string()}); break;
        case RawToken::String: {
            std::string text = Utf8(t.text);
            // The members of a braced list are evaluated from left to right, so QuoteLiteral reads
            // the text before it is moved away.
            v.push_back({SqlToken::Literal, QuoteLiteral(text), std::move(text)});
            break;
        }
        // "*" passes only after SELECT or a dot, where it means all columns; in "a * 2" it is a
        // multiplication and the statement goes the general way. Parentheses and semicolons are
        // refused as well, so no function call or subquery gets through.
        case RawToken::Op:
            if (Eq(t.text, ","))
                v.push_back({SqlToken::Comma, std::move(t.text), std::string()});
            else if (Eq(t.text, "*") ? IsKw(v.back(), "SELECT") || IsOp(v.back(), ".") : IsPlainSelectOp(t.text))
                v.push_back({SqlToken::Op, std::move(t.text), std::string()});
            else
                return false;
            break;
        default: return false; // dates, and anything else Translate rewrites
        }
    }
    if (!FromNamesOneTable(v))
        return false;
    out = Translation();
    out.kind = StatementKind::Select;
    out.tokens = std::move(v);
    out.plain = true;
    return true;
}

namespace {

using ScanToken = PlainSelectScan::Token;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsAsciiWordByte(char c) { return unsigned((c | 0x20) - 'a') < 26 || unsigned(c - '0') < 10 || c == '_'; }

// A word as TranslatePlainSelect reads it, a keyword or a name; false for
// one that keeps the statement off the scan.
bool ScanWord(std::string_view word, PlainSelectScan& out, ScanToken::Kind& kind)
{
    // Records where FROM and WHERE stand. The word's token is added only after this returns, so
    // the current size of the list is the index it will get.
    char buffer[kLongestPlainWord];
    std::string_view up;
    if (word.size() <= sizeof buffer) {
        for (size_t k = 0; k < word.size(); ++k)
            buffer[k] = word[k] >= 'a' && word[k] <= 'z' ? char(word[k] - 32) : word[k];
        up = std::string_view(buffer, word.size());
    }
    if (!IsKeyword(up)) {
        kind = ScanToken::Ident;
        return !(Eq(up, "TRUE") || Eq(up, "FALSE") || Eq(up, "NULL") || Eq(up, "MOD") || Eq(up, "DISTINCTROW"));
    }
    kind = ScanToken::Keyword;
    const size_t here = out.tokens.size();
    if (Eq(up, "FROM")) {
        // SELECT itself isn't stored, so index 0 is the first token after it. A FROM there would
        // mean an empty column list, and its 0 reads as "no FROM", which the final check refuses.
        if (out.from)
            return false;
        out.from = here;
    } else if (Eq(up, "WHERE")) {
        if (!out.from || out.where)
            return false;
        out.where = here;
    } else if (!(Eq(up, "AS") || Eq(up, "AND") || Eq(up, "OR") || Eq(up, "NOT"))) {
        // Fewer keywords pass here than in TranslatePlainSelect: a statement with ORDER BY is left
        // to the other ways.
        return false;
    }
    return true;
}

// The operator at s[i] and its length (0: none the scan passes on).
size_t ScanOp(const char* s, size_t i, size_t n, const PlainSelectScan& out, ScanToken::Kind& kind)
{
    // A missing next byte reads as zero, so an operator at the very end needs no separate case.
    // Quotes, brackets, parentheses and arithmetic signs give 0 and end the scan.
    const char c = s[i], d = i + 1 < n ? s[i + 1] : '\0';
    kind = ScanToken::Op;
    switch (c) {
    case ',': kind = ScanToken::Comma; return 1;
    case '.': return unsigned(d - '0') < 10 ? 0 : 1; // ".5" is a number
    case '=': return d == '<' || d == '>' ? 0 : 1;   // "=<" is rewritten
    case '<': return d == '=' || d == '>' ? 2 : 1;
    case '>': return d == '=' ? 2 : 1;
    case '*': {
        // Only the select list's star: after SELECT or a name's dot.
        const bool first = out.tokens.empty();
        const ScanToken* last = first ? nullptr : &out.tokens.back();
        // An empty list means the star comes straight after SELECT. The size is tested along with
        // the byte, so only a lone dot counts.
        return first || (last->kind == ScanToken::Op && last->size == 1 && s[last->at] == '.') ? 1 : 0;
    }
    default: return 0;
    }
}

// FROM names one table, with or without an alias, and only WHERE (with a
// condition) may follow.
bool FromNamesOneTableScanned(const char* s, const PlainSelectScan& out)
{
    const std::vector<ScanToken>& v = out.tokens;
    const size_t from = out.from;
    if (!from || from + 1 >= v.size() || v[from + 1].kind != ScanToken::Ident)
        return false;
    size_t k = from + 2;
    // The tokens hold places, not text, so the word is compared in the statement itself.
    const bool as = k < v.size() && v[k].kind == ScanToken::Keyword && v[k].size == 2 && SpellsNoCase(s + v[k].at, "AS", 2);
    if (as)
        ++k;
    if (k < v.size() && v[k].kind == ScanToken::Ident)
        ++k;
    else if (as)
        return false;
    // Without a WHERE the caller has set `where` to the number of tokens, so one comparison serves
    // both cases. In "SELECT * FROM t WHERE id = 5" the star is token 0 and FROM token 1; k
    // reaches 3, which is `where`, and token 4 exists.
    return k == out.where && (k == v.size() || k + 1 < v.size());
}

} // namespace

// Finds the tokens of a simple SELECT without copying any text. They are offsets and lengths into
// jetSql, so they mean something only together with that same text. After a false return `out` may
// be partly filled and must not be used.
bool JetSqlTranslator::ScanPlainSelect(const CString& jetSql, PlainSelectScan& out)
{
    const char* s = jetSql.GetString();
    const size_t n = size_t(jetSql.GetLength());
    size_t i = 0;
    while (i < n && IsBlank(s[i]))
        ++i;
    // Seven bytes are SELECT and one more, so s[i + 6] can be read. That byte must end the word:
    // "SELECT*" goes on, "SELECTED" doesn't.
    if (n - i < 7 || !SpellsNoCase(s + i, "SELECT", 6) || IsAsciiWordByte(s[i + 6]) || (unsigned char)s[i + 6] >= 0x80)
        return false;
    i += 6;
    out.tokens.clear();
    out.tokens.reserve(16);
    out.from = out.where = 0;
    while (true) {
        while (i < n && IsBlank(s[i]))
            ++i;
        if (i == n)
            break;
        const char c = s[i];
        size_t j = i;
        ScanToken::Kind kind;
        if (unsigned((c | 0x20) - 'a') < 26 || c == '_') {
            while (j < n && IsAsciiWordByte(s[j]))
                ++j;
            if (j < n && (unsigned char)s[j] >= 0x80)
                return false; // a name of other characters
            if (!ScanWord(std::string_view(s + i, j - i), out, kind))
                return false;
        } else if (unsigned(c - '0') < 10) {
            while (j < n && unsigned(s[j] - '0') < 10)
                ++j;
            // Fractions, exponents and numbers run into a name go the general way.
            if (j < n && (IsAsciiWordByte(s[j]) || s[j] == '.' || (unsigned char)s[j] >= 0x80))
                return false;
            kind = ScanToken::Number;
        } else {
            const size_t length = ScanOp(s, i, n, out, kind);
            if (!length)
                return false;
            j = i + length;
        }
        out.tokens.push_back({kind, unsigned(i), unsigned(j - i)});
        i = j;
    }
    // Gives `where` a value just past the tokens if there is no condition, which the check below
    // relies on.
    if (!out.where)
        out.where = out.tokens.size();
    return FromNamesOneTableScanned(s, out);
}

// Cuts translated tokens into clauses, without the keywords that start them. Only keywords outside
// parentheses count, so a subquery stays whole within its clause. Clauses that don't occur are
// left empty.
SelectParts JetSqlTranslator::SplitSelect(const std::vector<SqlToken>& v)
{
    SelectParts parts;
    std::vector<SqlToken>* cur = nullptr;
    // Each clause's tokens are copied as one run when the next clause starts.
    size_t runStart = 0;
    // Closes the running clause at `end` and starts the next one at `nextStart`, which lies behind
    // its keyword. With no clause running, the tokens in between are dropped.
    auto switchTo = [&](std::vector<SqlToken>* next, size_t end, size_t nextStart) {
        if (cur)
            cur->insert(cur->end(), v.begin() + long(runStart), v.begin() + long(end));
        cur = next;
        runStart = nextStart;
    };
    for (size_t i = 0; i < v.size(); ++i) {
        const SqlToken& t = v[i];
        if (t.kind == SqlToken::Open) {
            i = MatchClose(v, i);
            continue;
        }
        if (t.kind != SqlToken::Keyword)
            continue;
        const bool by = i + 1 < v.size() && IsKw(v[i + 1], "BY");
        // Holds only while no clause is running, at the start and again after UNION. The clauses
        // of a further SELECT are thus added to the same lists, and hasUnion tells the caller so.
        if (Eq(t.text, "SELECT") && !cur) {
            const bool distinct = i + 1 < v.size() && IsKw(v[i + 1], "DISTINCT");
            parts.distinct = parts.distinct || distinct;
            runStart = i + (distinct ? 2 : 1);
            cur = &parts.columns;
            // One less than the start of the columns, because the loop adds 1. This also steps
            // over DISTINCT.
            i = runStart - 1;
        } else if (Eq(t.text, "FROM")) {
            switchTo(&parts.from, i, i + 1);
        } else if (Eq(t.text, "WHERE")) {
            switchTo(&parts.where, i, i + 1);
        } else if (Eq(t.text, "GROUP") && by) {
            // GROUP and ORDER count only together with BY, so the clause starts two tokens on and
            // BY is skipped.
            switchTo(&parts.groupBy, i, i + 2);
            ++i;
        } else if (Eq(t.text, "HAVING")) {
            switchTo(&parts.having, i, i + 1);
        } else if (Eq(t.text, "ORDER") && by) {
            switchTo(&parts.orderBy, i, i + 2);
            ++i;
        } else if (Eq(t.text, "LIMIT")) {
            switchTo(&parts.limit, i, i + 1);
        } else if (Eq(t.text, "UNION")) {
            parts.hasUnion = true;
            switchTo(nullptr, i, i + 1);
        }
    }
    // No keyword follows the last clause, so it is copied here.
    switchTo(nullptr, v.size(), v.size());
    auto scanAggregates = [&](const std::vector<SqlToken>& list) {
        for (const SqlToken& t : list) {
            if (t.kind == SqlToken::Func && IsAggregateName(t.text))
                parts.hasAggregate = true;
            // A Group is a single text, so the function name is what stands before its first
            // parenthesis, such as sum in "sum(x)".
            if (t.kind == SqlToken::Group) {
                const size_t paren = t.text.find('(');
                if (paren != std::string::npos && IsAggregateName(t.text.substr(0, paren)))
                    parts.hasAggregate = true;
            }
        }
    };
    scanAggregates(parts.columns);
    scanAggregates(parts.having);
    return parts;
}

} // namespace jet
