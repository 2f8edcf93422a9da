/*
 * Infers result types for a tokenised SQL statement and renames sums and averages of currency in
 * place. JetTyper::Type drops statements that MayHoldMoney rules out, then has Sources gather
 * tables and aliases, because a select list names fields before FROM says where they come from.
 * Machine walks the tokens as an operator-precedence parser that computes types instead of values,
 * with operands on m_values and operators and open groups on m_ops. Flush hands a finished
 * expression's type to the Translation or the enclosing group, and CloseGroup passes a call's
 * argument types to CallType. The Translation's parameters must be filled in beforehand, as Run
 * reads them.
 */
#include "platform/dao/JetTyper.h"

#include "platform/dao/DaoConstants.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace jet {
namespace {

// What the engine knows of a value's type, as far as money needs.
enum class Ty : unsigned char { Unknown, Null, Integral, Floating, Currency, Date, Decimal, Text, Star };

// Types without a case here become Unknown, which Arithmetic passes on through + - * and /, so a
// doubtful operand is not reported as currency.
Ty OfDaoType(int daoType)
{
    switch (daoType) {
    case dbBoolean: case dbByte: case dbInteger: case dbLong: return Ty::Integral;
    case dbCurrency: return Ty::Currency;
    case dbSingle: case dbDouble: return Ty::Floating;
    case dbDate: return Ty::Date;
    case dbDecimal: return Ty::Decimal;
    case dbText: case dbMemo: return Ty::Text;
    default: return Ty::Unknown;
    }
}

// a op b for the arithmetic operators; the engine's order of precision is
// integer < single/double < currency < decimal, except that / and ^ give doubles.
Ty Arithmetic(const std::string& op, Ty a, Ty b)
{
    // A Null takes the other side's type, so NULL + currency is still currency. Two Nulls stay
    // Null and, under +, fall through to Integral at the end.
    if (a == Ty::Null)
        a = b;
    if (b == Ty::Null)
        b = a;
    if (op == "&")
        return Ty::Text;
    if (op == "\\" || op == "MOD")
        return Ty::Integral;
    if (a == Ty::Unknown || b == Ty::Unknown || a == Ty::Text || b == Ty::Text || a == Ty::Star || b == Ty::Star)
        return Ty::Unknown;
    // Tested before division, so a decimal divided by anything known stays a decimal, while
    // currency / integer goes on to the next test and gives a double.
    if (a == Ty::Decimal || b == Ty::Decimal)
        return Ty::Decimal;
    if (op == "/" || op == "^")
        return Ty::Floating;
    if (a == Ty::Date || b == Ty::Date)
        return op == "*" ? Ty::Floating : Ty::Date;
    if (a == Ty::Currency || b == Ty::Currency)
        return Ty::Currency;
    return a == Ty::Floating || b == Ty::Floating ? Ty::Floating : Ty::Integral;
}

// Only a to z are folded, byte by byte; the bytes of other UTF-8 characters must match exactly.
// The folding is written out so that the result does not depend on the C locale.
bool SameNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Names compare as the engine compares them: ASCII letters without case.
bool SameName(const std::string& a, const std::string& b) { return SameNoCase(a, b.c_str()); }

// The type a function call gives, and the exact aggregate a sum or average of
// currency becomes.
Ty CallType(std::string& name, const std::vector<Ty>& args)
{
    // Only the first argument decides whether a call is about money; a call without arguments
    // counts as Unknown.
    const Ty first = args.empty() ? Ty::Unknown : args[0];
    const bool money = first == Ty::Currency;
    if (SameNoCase(name, "SUM") || SameNoCase(name, "AVG")) {
        if (!money)
            return Ty::Unknown;
        // The name is a reference to the token's own text, so this assignment changes the
        // statement itself. Sum(Price) with a currency Price becomes jet_cysum(Price), while a Sum
        // over any other type keeps its name.
        name = SameNoCase(name, "SUM") ? "jet_cysum" : "jet_cyavg";
        return Ty::Currency;
    }
    if (SameNoCase(name, "jet_cysum") || SameNoCase(name, "jet_cyavg") || SameNoCase(name, "jet_ccur"))
        return Ty::Currency;
    if (SameNoCase(name, "COUNT"))
        return Ty::Integral;
    // These return one of their argument's values or a rounded form of it, so currency stays
    // currency. Other argument types are given up as Unknown rather than passed on.
    for (const char* keeps : {"MIN", "MAX", "jet_first", "jet_last", "jet_abs", "jet_int", "jet_fix", "jet_round"})
        if (SameNoCase(name, keeps))
            return money ? Ty::Currency : Ty::Unknown;
    return Ty::Unknown;
}

// One mention of a table in a FROM clause; a self-join gives two entries with the same name and
// different aliases.
struct Source {
    std::string name, alias;
    JetTyper::FieldList fields; // empty when the name is no table
};

// The tables named in FROM clauses (sub-queries' too) with their aliases.
std::vector<Source> Sources(const std::vector<SqlToken>& v, const JetTyper::FieldSource& fieldsOf)
{
    std::vector<Source> out;
    std::vector<int> fromDepths; // parenthesis depths of the FROM clauses being read
    int depth = 0;
    bool expectTable = false;
    for (size_t i = 0; i < v.size(); ++i) {
        const SqlToken& t = v[i];
        if (t.kind == SqlToken::Open) {
            ++depth;
            // A parenthesis after FROM may only group joins, as in FROM (a INNER JOIN b ...), and
            // then a table name is still due. Before a sub-query the expectation is dropped until
            // that query's own FROM.
            if (i + 1 < v.size() && v[i + 1].kind == SqlToken::Keyword && v[i + 1].text == "SELECT")
                expectTable = false;
            continue;
        }
        if (t.kind == SqlToken::Close) {
            --depth;
            // Leaving a parenthesis ends the FROM clauses begun inside it. In (SELECT x FROM t)
            // the FROM is noted at depth 1, and the closing parenthesis brings depth to 0, so it
            // is popped.
            while (!fromDepths.empty() && fromDepths.back() > depth)
                fromDepths.pop_back();
            continue;
        }
        const bool inFrom = !fromDepths.empty() && depth >= fromDepths.back();
        if (t.kind == SqlToken::Keyword) {
            if (t.text == "FROM") {
                fromDepths.push_back(depth);
                expectTable = true;
            } else if (t.text == "JOIN") {
                expectTable = true;
            } else if (inFrom && depth == fromDepths.back() &&
                       (t.text == "WHERE" || t.text == "GROUP" || t.text == "HAVING" || t.text == "ORDER" ||
                        t.text == "UNION" || t.text == "PIVOT")) {
                fromDepths.pop_back();
                expectTable = false;
            } else {
                expectTable = false;
            }
            continue;
        }
        if (t.kind == SqlToken::Comma) {
            // A comma leads to another table only at the FROM clause's own depth; one between the
            // arguments of a call in an ON condition lies deeper and does not.
            expectTable = inFrom && depth == fromDepths.back();
            continue;
        }
        if (!expectTable || t.kind != SqlToken::Ident) {
            expectTable = false;
            continue;
        }
        expectTable = false;
        Source s;
        s.name = t.text;
        s.alias = t.text;
        size_t next = i + 1;
        if (next < v.size() && v[next].kind == SqlToken::Keyword && v[next].text == "AS")
            ++next;
        if (next < v.size() && v[next].kind == SqlToken::Ident) {
            s.alias = v[next].text;
            // Steps over the alias, so the loop does not look at it as a token of its own.
            i = next;
        }
        bool seen = false;
        for (const Source& earlier : out)
            if (!seen && SameName(earlier.name, s.name)) {
                // A table named again reuses the fields already fetched, so fieldsOf is asked once
                // for each distinct name, even one that turned out to be no table.
                s.fields = earlier.fields;
                seen = true;
            }
        if (!seen)
            fieldsOf(s.name, s.fields);
        out.push_back(std::move(s));
    }
    return out;
}

Ty FieldType(const Source& s, const std::string& name)
{
    for (const auto& f : s.fields)
        if (SameName(f.first, name))
            return OfDaoType(f.second);
    return Ty::Unknown;
}

class Machine {
public:
    Machine(std::vector<SqlToken>& v, Translation& out, std::vector<Source> sources)
        : m_v(v), m_out(out), m_sources(std::move(sources))
    {
    }

    void Run();

private:
    // An entry of the operator stack: either a pending operator or an open parenthesis or call.
    // Group entries act as walls that ReduceAbove does not cross.
    struct Frame {
        enum Kind { Paren, Call, Unary, Binary };
        Frame(Kind k, int p = 0, std::string o = std::string()) : kind(k), prec(p), op(std::move(o)) {}
        Kind kind;
        // A higher number binds tighter, from 0 for OR up to 10 for ^; groups do not use it.
        int prec = 0;
        std::string op;
        size_t func = 0;       // Call: the token of the function name
        size_t base = 0;       // Paren, Call: the value stack's size when opened
        bool subquery = false; // Paren
        std::vector<Ty> args;  // Paren, Call: the expressions ended inside
    };
    enum class Clause { None, Transform, Select, Other };

    Ty Resolve(const std::string& qualifier, const std::string& name) const;
    void Operand(Ty t);
    void PushOperator(Frame f);
    void Apply(const Frame& f);
    void ReduceAbove(int prec);
    bool InGroup() const;
    size_t GroupBase() const;
    void Flush();
    void CloseGroup();
    void Keyword(const SqlToken& t, size_t i);

    // Held by reference because CallType renames functions in it. Frames keep indices into it, so
    // tokens must not be added or removed during Run.
    std::vector<SqlToken>& m_v;
    Translation& m_out;
    std::vector<Source> m_sources;
    std::vector<Frame> m_ops;
    std::vector<Ty> m_values;
    // Tells a sign from a subtraction and the star of all columns from a multiplication; Run
    // decides by it how to read an operator token.
    bool m_expectOperand = true;
    // The statement's own select list (depth 0).
    Clause m_clause = Clause::None;
    bool m_selectSeen = false;
    bool m_alias = false;   // the next item is the alias after AS
    bool m_union = false;
    int m_skip = 0;         // tokens passed over (the count of TOP)
};

Ty Machine::Resolve(const std::string& qualifier, const std::string& name) const
{
    if (!qualifier.empty()) {
        // The first source that matches by alias or by table name decides, and if it lacks the
        // field the answer is Unknown without trying the others.
        for (const Source& s : m_sources)
            if (SameName(s.alias, qualifier) || SameName(s.name, qualifier))
                return FieldType(s, name);
        return Ty::Unknown;
    }
    // Unqualified: the one table that has the field (a clash stays unknown).
    Ty found = Ty::Unknown;
    // Needed besides found, since a field may itself be of Unknown type and that must still count
    // as a find.
    bool any = false;
    for (const Source& s : m_sources) {
        bool has = false;
        for (const auto& f : s.fields)
            has = has || SameName(f.first, name);
        if (!has)
            continue;
        const Ty t = FieldType(s, name);
        // Only differing types clash: a Long ID in two tables resolves to Integral, but a Price
        // that is currency in one and Long in the other gives Unknown.
        if (any && t != found)
            return Ty::Unknown;
        found = t;
        any = true;
    }
    return found;
}

void Machine::Operand(Ty t)
{
    if (!m_expectOperand)
        Flush(); // two values side by side: a new expression begins (TOP n, aliases)
    m_values.push_back(t);
    m_expectOperand = false;
}

void Machine::Apply(const Frame& f)
{
    // A missing operand (a damaged statement) leaves the result unknown.
    const size_t base = GroupBase();
    if (f.kind == Frame::Unary) {
        Ty a = Ty::Unknown;
        if (m_values.size() > base) {
            a = m_values.back();
            m_values.pop_back();
        }
        // A sign keeps its operand's type; NOT, EXISTS and the like give a truth value, counted as
        // Integral.
        m_values.push_back(f.op == "-" || f.op == "+" ? a : Ty::Integral);
        return;
    }
    if (m_values.size() < base + 2) {
        // Cuts back only to the group's base, so a missing operand cannot consume a value that
        // belongs to the expression outside the parentheses.
        m_values.resize(base);
        m_values.push_back(Ty::Unknown);
        return;
    }
    // The right operand was pushed last and so comes off first.
    const Ty b = m_values.back();
    m_values.pop_back();
    const Ty a = m_values.back();
    m_values.pop_back();
    const bool arithmetic = f.op == "+" || f.op == "-" || f.op == "*" || f.op == "/" || f.op == "\\" || f.op == "MOD" ||
                            f.op == "^" || f.op == "&";
    m_values.push_back(arithmetic ? Arithmetic(f.op, a, b) : Ty::Integral);
}

bool Machine::InGroup() const
{
    // Pending operators may lie above the group's frame, so the search goes down the stack instead
    // of looking only at the top.
    for (size_t k = m_ops.size(); k-- > 0;)
        if (m_ops[k].kind == Frame::Paren || m_ops[k].kind == Frame::Call)
            return true;
    return false;
}

// Values below this index belong to expressions outside the innermost open group and must not be
// touched; at the top level it is 0.
size_t Machine::GroupBase() const
{
    for (size_t k = m_ops.size(); k-- > 0;)
        if (m_ops[k].kind == Frame::Paren || m_ops[k].kind == Frame::Call)
            return m_ops[k].base;
    return 0;
}

// Applies the operators that bind at least as tightly as prec (all when -1).
void Machine::ReduceAbove(int prec)
{
    while (!m_ops.empty()) {
        const Frame& top = m_ops.back();
        if (top.kind == Frame::Paren || top.kind == Frame::Call || top.prec < prec)
            return;
        // Copied before the pop, which destroys the frame that top refers to. Apply must run after
        // the pop.
        const Frame f = top;
        m_ops.pop_back();
        Apply(f);
    }
}

void Machine::PushOperator(Frame f)
{
    // Equal precedence is reduced too, which makes operators group from the left. For Price * 2 +
    // 1 with a currency Price, the + (5) first applies the waiting * (8), giving Currency, and
    // then waits for the 1. A unary operator reduces nothing, as it has no left operand yet.
    if (f.kind == Frame::Binary)
        ReduceAbove(f.prec);
    m_ops.push_back(std::move(f));
    m_expectOperand = true;
}

// Ends the expression of the current group: a select item at the top, an
// argument or a discarded clause inside.
void Machine::Flush()
{
    // OR has precedence 0, so -1 reaches every operator down to the nearest group. Afterwards the
    // stack is empty or has that group on top, which the tests below rely on.
    ReduceAbove(-1);
    const size_t base = GroupBase();
    if (m_ops.empty() && m_clause == Clause::Transform && m_values.size() == base + 1) {
        m_out.transformType = m_values.back() == Ty::Currency ? dbCurrency : 0;
    } else if (m_ops.empty() && m_clause == Clause::Select && m_values.size() > base) {
        // In Price AS p the AS has already flushed Price as a column, so the p that follows is
        // dropped here and adds no second entry.
        if (m_alias)
            m_alias = false;
        else
            m_out.columnTypes.push_back(m_values.size() != base + 1   ? 0
                                        : m_values.back() == Ty::Star ? Translation::kExpands
                                        : m_values.back() == Ty::Currency ? dbCurrency
                                                                           : 0);
    }
    // Inside a group the finished type goes to its frame as one more argument; empty parentheses
    // leave no value and so add none.
    if (!m_ops.empty() && m_values.size() > base)
        m_ops.back().args.push_back(m_values.size() == base + 1 ? m_values.back() : Ty::Unknown);
    m_values.resize(base);
    m_expectOperand = true;
}

void Machine::CloseGroup()
{
    Flush();
    // Without this test the loop below would run off an empty stack at a stray closing
    // parenthesis.
    if (!InGroup())
        return; // unbalanced: the translator reports it
    while (m_ops.back().kind != Frame::Paren && m_ops.back().kind != Frame::Call)
        m_ops.pop_back();
    Frame f = std::move(m_ops.back());
    m_ops.pop_back();
    m_values.resize(f.base);
    Ty result = Ty::Unknown;
    if (f.kind == Frame::Call) {
        // For Sum(Price) the frame holds one Currency argument, and func points at the SUM token
        // that CallType renames.
        result = CallType(m_v[f.func].text, f.args);
    } else if (!f.subquery && f.args.size() == 1) {
        // Parentheses around one expression pass its type through; a list such as (1, 2) or a
        // sub-query stays Unknown.
        result = f.args[0];
    }
    m_values.push_back(result);
    // The closed group now counts as an operand, so the minus in (a) - b is read as a subtraction.
    m_expectOperand = false;
}

void Machine::Keyword(const SqlToken& t, size_t i)
{
    const std::string& k = t.text;
    if (k == "AND" || k == "OR") {
        // The AND of BETWEEN x AND y is not told apart from the logical one; both ways of grouping
        // give Integral, so the type comes out the same.
        PushOperator(Frame(Frame::Binary, k == "AND" ? 1 : 0, k));
        return;
    }
    if (k == "LIKE" || k == "IN" || k == "IS" || k == "BETWEEN") {
        PushOperator(Frame(Frame::Binary, 3, k));
        return;
    }
    if (k == "NOT" || k == "EXISTS" || k == "ANY" || k == "SOME" || (k == "ALL" && m_expectOperand)) {
        if (m_expectOperand)
            PushOperator(Frame(Frame::Unary, 2, k));
        return; // "x NOT LIKE y": the NOT changes no type
    }
    // Anything else ends the expression before it.
    Flush();
    // Keywords of a sub-query end its expressions but must not move the outer statement's clause,
    // or its FROM would close the outer select list.
    if (InGroup())
        return;
    if (k == "TRANSFORM") {
        m_clause = Clause::Transform;
    } else if (k == "SELECT") {
        m_clause = m_selectSeen ? Clause::Other : Clause::Select;
        m_selectSeen = true;
    } else if (k == "UNION") {
        m_union = true;
        m_clause = Clause::Other;
    } else if (k == "AS") {
        // Only a select item's alias needs dropping; an AS in a FROM clause must not set the flag.
        m_alias = m_clause == Clause::Select;
    } else if (k == "TOP") {
        // TOP n [PERCENT] is no item.
        if (i + 1 < m_v.size() && m_v[i + 1].kind == SqlToken::Literal)
            m_skip = 1;
    } else if (k != "DISTINCT" && k != "PERCENT") {
        m_clause = Clause::Other;
    }
}

void Machine::Run()
{
    for (size_t i = 0; i < m_v.size(); ++i) {
        if (m_skip > 0) {
            --m_skip;
            continue;
        }
        SqlToken& t = m_v[i];
        switch (t.kind) {
        case SqlToken::Ident: {
            std::string qualifier, name = t.text;
            while (i + 2 < m_v.size() && m_v[i + 1].kind == SqlToken::Op && m_v[i + 1].text == "." &&
                   (m_v[i + 2].kind == SqlToken::Ident || (m_v[i + 2].kind == SqlToken::Op && m_v[i + 2].text == "*"))) {
                // Keeps the last two parts of a dotted name: a.b.c ends with qualifier b and name
                // c. The old name has to move to the qualifier before it is overwritten.
                qualifier = name;
                name = m_v[i + 2].text;
                i += 2;
            }
            // After the loop i stands on the last part read, and only the star of a form like t.*
            // is an operator token there.
            const bool star = m_v[i].kind == SqlToken::Op;
            Operand(star ? Ty::Star : Resolve(qualifier, name));
            break;
        }
        case SqlToken::Literal:
            if (t.text == "NULL")
                Operand(Ty::Null);
            else if (!t.text.empty() && t.text[0] == '\'')
                Operand(Ty::Text);
            else
                Operand(t.text.find_first_of(".eE") == std::string::npos ? Ty::Integral : Ty::Floating);
            break;
        case SqlToken::Param: {
            // Parameter numbers count from 1 after the token's leading character. Text without
            // digits reads as 0, which the range test turns into Unknown.
            const size_t n = size_t(std::strtoul(t.text.c_str() + 1, nullptr, 10));
            Operand(n >= 1 && n <= m_out.parameters.size() ? OfDaoType(m_out.parameters[n - 1].daoType) : Ty::Unknown);
            break;
        }
        case SqlToken::Group:
            Operand(Ty::Unknown);
            break;
        case SqlToken::Func:
            if (!m_expectOperand)
                Flush();
            if (i + 1 < m_v.size() && m_v[i + 1].kind == SqlToken::Open) {
                Frame f(Frame::Call);
                f.func = i;
                f.base = m_values.size();
                m_ops.push_back(std::move(f));
                m_expectOperand = true;
                // Takes the opening parenthesis along with the name; otherwise it would open a
                // second frame, and the one closing parenthesis would leave the call open.
                ++i;
            } else {
                Operand(Ty::Unknown);
            }
            break;
        case SqlToken::Open: {
            if (!m_expectOperand)
                Flush();
            Frame f(Frame::Paren);
            // Taken after the Flush above, which may shorten the value stack.
            f.base = m_values.size();
            f.subquery = i + 1 < m_v.size() && m_v[i + 1].kind == SqlToken::Keyword && m_v[i + 1].text == "SELECT";
            m_ops.push_back(std::move(f));
            m_expectOperand = true;
            break;
        }
        case SqlToken::Close:
            CloseGroup();
            break;
        case SqlToken::Comma:
            Flush();
            break;
        case SqlToken::Keyword:
            Keyword(t, i);
            break;
        case SqlToken::Op: {
            const std::string& op = t.text;
            // Where an operand is due, a star means all columns and + or - is a sign; other
            // operators are passed over.
            if (m_expectOperand) {
                if (op == "*")
                    Operand(Ty::Star);
                else if (op == "-" || op == "+")
                    PushOperator(Frame(Frame::Unary, 9, op));
                break;
            }
            int prec = -1;
            if (op == "^") prec = 10;
            else if (op == "*" || op == "/") prec = 8;
            else if (op == "\\") prec = 7;
            else if (op == "MOD") prec = 6;
            else if (op == "+" || op == "-") prec = 5;
            else if (op == "&") prec = 4;
            else if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") prec = 3;
            if (prec < 0)
                Flush(); // ";" and the like
            else
                PushOperator(Frame(Frame::Binary, prec, op));
            break;
        }
        }
    }
    // The last expression has no token after it to end it, as in a SELECT without FROM.
    Flush();
    if (m_union)
        m_out.columnTypes.clear(); // the parts may type a column differently
}

// Anything that could type a column as currency: a call or an arithmetic operator.
bool MayHoldMoney(const std::vector<SqlToken>& v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        const SqlToken& t = v[i];
        if (t.kind == SqlToken::Func)
            return true;
        if (t.kind == SqlToken::Op && (t.text == "+" || t.text == "-" || t.text == "/" || t.text == "^" ||
                                       (t.text == "*" && i > 0 && (v[i - 1].kind == SqlToken::Ident ||
                                                                   v[i - 1].kind == SqlToken::Param ||
                                                                   v[i - 1].kind == SqlToken::Close))))
            return true;
    }
    return false;
}

} // namespace

void JetTyper::Type(std::vector<SqlToken>& v, Translation& out, const FieldSource& fields)
{
    // Spares the field lookups for statements with nothing to type, such as a plain list of
    // fields; out is then left as it came.
    if (!MayHoldMoney(v))
        return;
    Machine(v, out, Sources(v, fields)).Run();
}

} // namespace jet
