// Compiling a formula: preprocessing, the single-pass tokenizer and parser
// driven by the precedence matrix, function calls by nested parses.
#include "calc/FormulaEval.h"

#include "calc/MsgBatch.h"
#include "platform/core/NumberParse.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

// Row: operator on top of the stack; column: incoming. 1 reduce, 0 shift,
// -1 match parentheses, -2 error.
constexpr int kMatrix[16][16] = {
    /* +   */ {1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* -   */ {1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* *   */ {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* /   */ {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* ^   */ {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* (   */ {0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* )   */ {1, 1, 1, 1, 1, -2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1},
    /* end */ {1, 1, 1, 1, 1, -2, 1, -2, 1, 1, 1, 1, 1, 1, 1, 1},
    /* >   */ {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* <   */ {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* >=  */ {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* <=  */ {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* !=  */ {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* ==  */ {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* |   */ {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0},
    /* &   */ {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1},
};

// The two-character comparisons travel through the parse as one control character.
constexpr char kGe = 7, kNe = 11, kLe = 12, kEq = 13;

// Gives the code that serves as row and column of kMatrix, or -1 for a character that is no
// operator. Parentheses are not covered; ParseChar handles them itself.
int OperatorCode(unsigned char ch)
{
    switch (ch) {
    case '+': return OP_ADD;
    case '-': return OP_SUB;
    case '*': return OP_MUL;
    case '/': return OP_DIV;
    case '^': return OP_POW;
    case '>': return OP_GT;
    case '<': return OP_LT;
    case kGe: return OP_GE;
    case kLe: return OP_LE;
    case kNe: return OP_NE;
    case kEq: return OP_EQ;
    case '|': return OP_OR;
    case '&': return OP_AND;
    default: return -1;
    }
}

// The test for 0 is needed because strchr also finds the terminator, and Preprocess passes 0 for
// "no neighbour".
bool InSet(char ch, const char* set) { return ch != 0 && std::strchr(set, ch) != nullptr; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

struct FunctionEntry {
    const char* name; // UTF-8, lower case
    int code;
    int args;
};

// Calls within calls a formula may nest; each level is a nested parse on the
// stack, so a hostile text must not choose how deep it goes.
constexpr int kMaxCallDepth = 256;

// Names that share a code are synonyms, such as year and getyearfromtime. They must be in lower
// case, because LookupFunction lowers the name it looks for. The last number is the exact count of
// arguments a call must have.
constexpr FunctionEntry kFunctions[] = {
    {"int", 262, 1}, {"sin", 257, 1}, {"cos", 258, 1}, {"tan", 259, 1}, {"max", 260, 2}, {"min", 261, 2},
    {"getcurrenttime", 277, 0}, {"getyearfromtime", 278, 1}, {"year", 278, 1}, {"getmonthfromtime", 279, 1},
    {"month", 279, 1}, {"getdayfromtime", 280, 1}, {"day", 280, 1}, {"gethourfromtime", 281, 1}, {"hour", 281, 1},
    {"getminfromtime", 282, 1}, {"minute", 282, 1}, {"getsecfromtime", 283, 1}, {"second", 283, 1},
    {"totaldays", 272, 1}, {"totalhours", 273, 1}, {"totalminutes", 274, 1}, {"totalseconds", 275, 1},
    {"largerthan", 288, 2}, {"大于", 288, 2}, {"largereqthan", 289, 2}, {"大于等于", 289, 2},
    {"lessthan", 290, 2}, {"小于", 290, 2}, {"lesseqthan", 291, 2}, {"小于等于", 291, 2}, {"equal", 292, 2},
    {"等于", 292, 2}, {"strlen", 307, 1}, {"inttostr", 308, 1}, {"dbltostr", 309, 2}, {"strtoint", 320, 1},
    {"strtodbl", 321, 1}, {"leftstr", 304, 2}, {"rightstr", 305, 2}, {"midstr", 306, 3},
    {"getvalfrom", 336, 3}, {"getreccount", 352, 2}, {"getvalbysql", 368, 1}, {"getreccountbysql", 384, 1},
};

} // namespace

// The pending token of one parse level with its flags and depths.
struct CFormulaEval::ParseScope {
    // The characters of the operand or name being read. It stays here until an operator, comma,
    // parenthesis or the end of the text turns it into an operand.
    CString token;
    bool decimal = false;
    bool inBracket = false;
    bool inBrace = false;
    // These flags tell FinishOperand what the token is: cellDone for a number in [ ], variableDone
    // for a number in { }, nameDone for a name in either.
    bool cellDone = false;
    bool variableDone = false;
    bool nameDone = false;
    bool quoted = false;
    // Open parentheses of this level only. In a nested parse the call's own "(" counts, so 1 means
    // directly inside the argument list.
    int paren = 0;
    int bracket = 0;
    int brace = 0;
    int argMode = 0;
    int* argCount = nullptr;
    // Set by CloseParenthesis at the ")" that ends an argument list; endPos is its index, which
    // Parse returns to the caller.
    bool ended = false;
    int endPos = -1;

    // Resets the token and its flags but not the depths, which must last for the whole level.
    void ClearToken()
    {
        token.Empty();
        decimal = inBracket = inBrace = cellDone = variableDone = nameDone = quoted = false;
    }
};

CFormulaEval::CFormulaEval(ICalcForm* owner, int fieldNameMode) : m_bFieldNameMode(fieldNameMode), m_pOwner(owner) {}

CFormulaEval::~CFormulaEval() = default;

// Drops everything an earlier compile built. The formula text and the parse state are not touched
// here; Compile sets them right after.
void CFormulaEval::Reset()
{
    m_names.RemoveAll();
    m_values.clear();
    m_operands.clear();
    m_operators.clear();
    m_instructions.clear();
    m_bCompiled = FALSE;
    m_nCallDepth = 0;
    m_bCallsTooDeep = false;
}

int CFormulaEval::LookupFunction(const CString& name, int* argCount)
{
    // Converted once, on the first call, in the order of kFunctions, so that one index serves both
    // lists.
    static const std::vector<CString> names = [] {
        std::vector<CString> list;
        for (const FunctionEntry& f : kFunctions)
            list.push_back(CString::FromUtf8(f.name));
        return list;
    }();
    CString lower = name;
    lower.MakeLower();
    for (size_t i = 0; i < names.size(); ++i) {
        if (lower == names[i]) {
            if (argCount)
                *argCount = kFunctions[i].args;
            return kFunctions[i].code;
        }
    }
    if (argCount)
        *argCount = 0;
    return -1;
}

// STATE_NAME is left out on purpose: a name may still turn out to be a function when "(" follows,
// so callers test for it separately and use FinishName.
bool CFormulaEval::IsOperandPending() const
{
    return m_nState == STATE_NUMBER || m_nState == STATE_CELL || m_nState == STATE_TEXT || m_nState == STATE_VARIABLE;
}

// Returns the end position of the parse, or -1 on failure. An empty formula compiles to no
// instructions. `retry` is 1 only in the second try with "+0", which keeps that step from
// repeating: "5" is compiled as "5+0".
int CFormulaEval::Compile(const CString& text, int retry)
{
    Reset();
    m_strFormula = text;
    m_nState = STATE_START;
    Preprocess();
    const int result = Parse(0, 0, nullptr);
    if (result < 0)
        return -1;
    // A lone operand makes no instruction: it is compiled as operand + 0.
    if (!m_strFormula.IsEmpty() && m_instructions.empty()) {
        if (retry == 0)
            return Compile(text + "+0", 1);
        CMsgBatch::AddText(Gbk("计算公式错误：计算公式不完整或不合法。"));
        return -1;
    }
    m_bCompiled = TRUE;
    return result;
}

// Rewrites the formula before the parse: needless blanks go, signs and points get a 0 where the
// parser needs an operand, and two-character comparisons shrink to one character. All positions
// and error messages of the parse therefore refer to the rewritten text.
void CFormulaEval::Preprocess()
{
    const CString& t = m_strFormula;
    const int n = t.GetLength();
    CString out;
    bool lastWasDouble = false; // a trail byte may look like "|" or "]"
    for (int i = 0; i < n; ++i) {
        const char ch = t[i];
        if (IsDBCSLeadByte(BYTE(ch)) && i + 1 < n) {
            out += t.Mid(i, 2);
            ++i;
            lastWasDouble = true;
            continue;
        }
        // Quoted text is copied whole, so its blanks and signs stay as typed.
        if (ch == '"') {
            const int close = t.Find('"', i + 1);
            if (close < 0) { // the parse reports it
                out += t.Mid(i);
                break;
            }
            out += t.Mid(i, close - i + 1);
            i = close;
            lastWasDouble = false;
            continue;
        }
        // Looks at the output, not the input, so blanks already dropped do not count: in "( -3"
        // the "-" still sees the "(".
        const char before = out.IsEmpty() || lastWasDouble ? 0 : out[out.GetLength() - 1];
        const char after = i + 1 < n ? t[i + 1] : 0;
        // Blanks go at both ends and next to operators, brackets and commas. Others stay, so a
        // name may contain blanks.
        if (ch == ' ') {
            const char* ops = "!&*+-/<=>^|";
            if (out.IsEmpty() || i == n - 1 || InSet(before, ops) || InSet(after, ops) || InSet(before, "()[]{},")
                || InSet(after, "(),[]{}"))
                continue;
        }
        // Makes a sign into a subtraction or addition: "-5" becomes "0-5" and "max(1,-2)" becomes
        // "max(1,0-2)". A sign after another operator, as in "2*-3", gets no 0 and is refused by
        // ParseChar as two operators in a row.
        if ((ch == '+' || ch == '-') && (out.IsEmpty() || before == '(' || before == ','))
            out += '0';
        // ParseChar takes a point only at the very start or inside a number, so "1+.5" becomes
        // "1+0.5".
        if (ch == '.' && !out.IsEmpty() && !IsDigit(before))
            out += '0';
        out += ch;
        lastWasDouble = false;
    }
    // Works on the whole text, quoted parts included; FinishOperand turns the characters back in
    // quoted text.
    out.Replace(">=", CString(kGe));
    out.Replace("<=", CString(kLe));
    out.Replace("==", CString(kEq));
    out.Replace("!=", CString(kNe));
    m_strFormula = out;
}

// Reports the error and returns false, so that callers can report and give up in one statement.
// With `bare` the message goes out without the formula around it.
bool CFormulaEval::Fail(const CString& message, bool bare)
{
    if (bare)
        CMsgBatch::AddDetail(message);
    else
        CMsgBatch::AddDetail(Gbk("计算公式\"") + m_strFormula + Gbk("\"错误：") + message);
    return false;
}

// Parses one level: the whole formula, or the argument list of a call. Returns the length of the
// text or the index of the closing ")", and -1 after an error. Only the ParseScope belongs to the
// level; the state, operands and operators are members shared with the levels around it.
int CFormulaEval::Parse(int start, int argMode, int* argCount)
{
    ParseScope s;
    s.argMode = argMode;
    s.argCount = argCount;
    if (argCount)
        *argCount = 0;
    const int n = m_strFormula.GetLength();
    for (int i = start; i < n; ++i) {
        if (!ParseChar(s, i))
            return -1;
        if (s.ended)
            return s.endPos;
    }
    // A nested parse that runs out of text still has its own "(" open and fails here, so it never
    // reaches the loop below, which would reduce the operators of the outer levels too.
    if (s.paren > 0) {
        Fail(Gbk("缺少')'。"));
        return -1;
    }
    if (s.paren < 0) {
        Fail(Gbk("缺少'('。"));
        return -1;
    }
    if (s.bracket > 0) {
        Fail(Gbk("缺少']'。"));
        return -1;
    }
    if (s.bracket < 0) {
        Fail(Gbk("缺少'['。"));
        return -1;
    }
    if (IsOperandPending()) {
        if (!FinishOperand(s))
            return -1;
    } else if (m_nState == STATE_NAME) {
        FinishName(s);
    }
    // Reduces what is left, last operator first. In "1+" the operator has a single operand, and
    // Reduce reports it.
    while (!m_operators.empty())
        if (!Reduce())
            return -1;
    return n;
}

// Handles one character, or several by moving `i` to the last one it used. The order of the tests
// matters: whatever none of them takes, such as a comma outside an argument list, becomes part of
// a name.
bool CFormulaEval::ParseChar(ParseScope& s, int& i)
{
    const CString& t = m_strFormula;
    const unsigned char ch = BYTE(t[i]);
    const char prev = i > 0 ? t[i - 1] : 0;
    const bool pendingOperand = IsOperandPending();

    if (IsDigit(char(ch))) {
        // STATE_PAREN follows both "(" and ")", and STATE_CELL both "[" and "]", so the previous
        // character decides whether a digit may come.
        if (m_nState == STATE_PAREN && prev == ')')
            return Fail(Gbk("')'后不能直接跟数字。"));
        if (m_nState == STATE_CELL && prev == ']')
            return Fail(Gbk("']'后不能直接跟数字。"));
        if (m_nState == STATE_VARIABLE && prev == '}')
            return Fail(Gbk("'}'后不能直接跟数字。"));
        s.token += char(ch);
        // A digit after a letter continues the name, as in "a1".
        if (m_nState != STATE_NAME)
            m_nState = STATE_NUMBER;
        return true;
    }
    if (ch == '.') {
        if (m_nState != STATE_START && m_nState != STATE_NUMBER)
            return Fail(Gbk("小数点的位置不对。"));
        s.token += '.';
        s.decimal = true;
        m_nState = STATE_NUMBER;
        return true;
    }
    if (ch == '"') {
        const int close = t.Find('"', i + 1);
        if (close < 0)
            return Fail(Gbk("双引号没有成对出现。"), true);
        s.token = t.Mid(i + 1, close - i - 1);
        s.quoted = true;
        // Moves on to the closing quote, so operators and brackets inside the text are not parsed.
        i = close;
        m_nState = STATE_TEXT;
        return true;
    }
    if (ch == '[' || ch == '{') {
        const bool bracket = ch == '[';
        if (m_nState == STATE_CELL)
            return Fail(Gbk(bracket ? "中括号相临出现。" : "中括号与大括号相临出现。"));
        if (m_nState == STATE_VARIABLE)
            return Fail(Gbk(bracket ? "中括号与大括号相临出现。" : "大括号相临出现。"));
        if (m_nState == STATE_NUMBER || m_nState == STATE_NAME)
            return Fail(Gbk(bracket ? "'['不能直接在字符或数字后。" : "'{'不能直接在字符或数字后。"));
        if (bracket) {
            ++s.bracket;
            s.inBracket = true;
            m_nState = STATE_CELL;
        } else {
            ++s.brace;
            s.inBrace = true;
            m_nState = STATE_VARIABLE;
        }
        return true;
    }
    if (ch == ']' || ch == '}') {
        const bool bracket = ch == ']';
        if (m_nState == STATE_CELL)
            return Fail(Gbk(bracket ? "中括号相临出现。" : "中括号与大括号相临出现。"));
        if (m_nState == STATE_VARIABLE)
            return Fail(Gbk(bracket ? "中括号与大括号相临出现。" : "大括号相临出现。"));
        if (m_nState == STATE_OPERATOR)
            return Fail(Gbk(bracket ? "算符与中括号']'不可前后相临。" : "算符与中括号'}'不可前后相临。"));
        bool& open = bracket ? s.inBracket : s.inBrace;
        --(bracket ? s.bracket : s.brace);
        // The state still tells what stood between the brackets: a number makes a cell or variable
        // reference, a name a named value. The token is kept until the next operator, comma,
        // parenthesis or the end.
        if (open && m_nState == STATE_NUMBER)
            (bracket ? s.cellDone : s.variableDone) = true;
        else if (open && m_nState == STATE_NAME)
            s.nameDone = true;
        else
            return Fail(Gbk(bracket ? "'['与']'未成对出现或']'位置不对。" : "'{'与'}'未成对出现或'}'位置不对。"));
        open = false;
        m_nState = bracket ? STATE_CELL : STATE_VARIABLE;
        return true;
    }
    const int op = OperatorCode(ch);
    if (op >= 0) {
        if (m_nState == STATE_START && op != OP_ADD && op != OP_SUB)
            return Fail(Gbk("缺少操作数。"));
        if (m_nState == STATE_OPERATOR)
            return Fail(Gbk("两个算符相连。"));
        if (pendingOperand) {
            if (s.inBracket)
                return Fail(Gbk("'['后只能是一正整数。"));
            if (s.inBrace)
                return Fail(Gbk("'{'后只能是一正整数。"));
            if (!FinishOperand(s))
                return false;
        } else if (m_nState == STATE_NAME) {
            FinishName(s);
        }
        if (!PlaceOperator(op))
            return false;
        m_nState = STATE_OPERATOR;
        return true;
    }
    if (ch == '(') {
        if (pendingOperand)
            return Fail(Gbk("数字、中括号、大括号以及引号后面不能直接跟'('。"));
        if (m_nState == STATE_NAME)
            return ParseFunctionCall(s, i);
        ++s.paren;
        if (!PlaceParenthesis(OP_OPEN))
            return false;
        m_nState = STATE_PAREN;
        return true;
    }
    if (ch == ')') {
        bool endsArguments = false;
        return CloseParenthesis(s, i, endsArguments);
    }
    // Commas are separators only inside an argument list and directly at its own level; within a
    // further "(" they are an error.
    if (ch == ',' && s.argMode) {
        if (s.paren > 1)
            return Fail(Gbk("缺少')'。"));
        if (s.paren < 1)
            return Fail(Gbk("缺少'('。"));
        if (s.bracket > 0)
            return Fail(Gbk("缺少']'。"));
        if (s.bracket < 0)
            return Fail(Gbk("缺少'['。"));
        if (pendingOperand) {
            if (!FinishOperand(s))
                return false;
        } else if (m_nState == STATE_NAME) {
            FinishName(s);
        }
        // Counts commas, not arguments; ParseFunctionCall adds the one.
        if (s.argCount)
            ++*s.argCount;
        // Reduces the finished argument to a single operand and stops at the call's "(", whose
        // entry in the end column is 0: in "max(1+2,3)" the sum becomes an instruction here.
        while (!m_operators.empty() && m_operators.back() < kFirstFunctionCode
               && kMatrix[m_operators.back()][OP_END] == 1)
            if (!Reduce())
                return false;
        m_nState = STATE_COMMA;
        return true;
    }
    // Anything else is part of a name.
    if (m_nState == STATE_NUMBER) {
        if (s.decimal)
            return Fail(Gbk("浮点数后不能直接跟字符。"));
        // In field name mode "2nd" is a name, the digits read so far staying in the token;
        // otherwise it is an error.
        if (!m_bFieldNameMode)
            return Fail(Gbk("数字后不能直接跟字符。"));
    }
    // Takes both bytes at once, since the second may look like "[" or "|".
    if (IsDBCSLeadByte(ch) && i + 1 < t.GetLength()) {
        s.token += t.Mid(i, 2);
        ++i;
    } else {
        s.token += char(ch);
    }
    m_nState = STATE_NAME;
    return true;
}

// Finishes the pending operand, then either ends the argument list or matches a plain "(". In the
// first case the call's "(" stays on the stack, and ParseFunctionCall removes it.
bool CFormulaEval::CloseParenthesis(ParseScope& s, int& i, bool& endsArguments)
{
    if (m_nState == STATE_OPERATOR)
        return Fail(Gbk("算符与小括号')'不可前后相临。"));
    if (m_nState == STATE_START)
        return Fail(Gbk("缺少'('。"));
    if (IsOperandPending()) {
        if (!FinishOperand(s))
            return false;
    } else if (m_nState == STATE_NAME) {
        FinishName(s);
    }
    if (s.paren == 1 && s.argMode) {
        if (s.bracket > 0)
            return Fail(Gbk("缺少']'。"));
        if (s.bracket < 0)
            return Fail(Gbk("缺少'['。"));
        s.ended = true;
        s.endPos = i;
        endsArguments = true;
        return true;
    }
    if (s.paren <= 0)
        return Fail(Gbk("缺少'('。"));
    --s.paren;
    if (!PlaceParenthesis(OP_CLOSE))
        return false;
    m_nState = STATE_PAREN;
    return true;
}

// Entered at the "(" after a name. The nested parse starts on that same "(", so it is stacked and
// counted there; it comes back at the matching ")", where the outer parse goes on.
bool CFormulaEval::ParseFunctionCall(ParseScope& s, int& i)
{
    const CString name = s.token;
    s.ClearToken();
    int need = 0;
    const int code = LookupFunction(name, &need);
    if (code < 0)
        return Fail(Gbk("未定义的函数: ") + name);
    const CString wrongCount = Gbk("函数参数个数不对: ") + name;
    const bool emptyList = i + 1 < m_strFormula.GetLength() && m_strFormula[i + 1] == ')';
    m_nState = STATE_PAREN;
    if (need == 0) {
        if (!emptyList)
            return Fail(wrongCount);
        ++i; // the ")": no "(" was pushed, so nothing to match
        return ReduceFunction(code, 0);
    }
    if (emptyList)
        return Fail(wrongCount);
    if (m_nCallDepth >= kMaxCallDepth) {
        m_bCallsTooDeep = true;
        return Fail(Gbk("函数调用嵌套太深。"));
    }
    // The operand count before the arguments. In "5+max(1,)" it is 1 and the call leaves 2 instead
    // of 3; without the check below, max would take the 5 as its argument.
    const size_t base = m_operands.size();
    int commas = 0;
    ++m_nCallDepth;
    const int end = Parse(i, 1, &commas);
    --m_nCallDepth;
    // Each level adds the name of its function to the error, except when the nesting is too deep,
    // where one message would come for every level.
    if (end < 0)
        return m_bCallsTooDeep ? false : Fail(Gbk("函数参数错误: ") + name);
    if (commas + 1 != need)
        return Fail(wrongCount);
    i = end;
    if (!PlaceParenthesis(OP_CLOSE))
        return false;
    m_nState = STATE_PAREN;
    // An empty argument ("max(1,)") leaves fewer operands than the call takes.
    if (m_operands.size() != base + size_t(need))
        return Fail(Gbk("函数参数错误: ") + name);
    return ReduceFunction(code, need);
}

bool CFormulaEval::FinishOperand(ParseScope& s)
{
    CFormulaValue v;
    if (s.cellDone) {
        // In field name mode a number in brackets is a name as well: "[12]" refers to the name
        // "12", not to cell 12.
        if (m_bFieldNameMode)
            v.SetRef(FV_NAME, AddName(s.token));
        else
            v.SetRef(FV_CELL, TextToInt(s.token));
    } else if (s.variableDone) {
        v.SetRef(FV_VARIABLE, TextToInt(s.token));
    } else if (s.nameDone) {
        v.SetRef(FV_NAME, AddName(s.token));
    } else if (s.decimal) {
        v.SetDouble(TextToDouble(s.token));
    } else if (s.quoted) {
        // Undoes the replacement made by Preprocess, so that a quoted ">=" keeps its two
        // characters.
        CString text = s.token;
        text.Replace(CString(kGe), ">=");
        text.Replace(CString(kLe), "<=");
        text.Replace(CString(kEq), "==");
        text.Replace(CString(kNe), "!=");
        v.SetText(text);
    } else {
        v.SetInt(TextToInt(s.token));
    }
    v.m_pEval = this;
    m_operands.push_back(v);
    s.ClearToken();
    return true;
}

bool CFormulaEval::FinishName(ParseScope& s)
{
    CFormulaValue v;
    v.SetRef(FV_NAME, AddName(s.token));
    v.m_pEval = this;
    m_operands.push_back(v);
    s.ClearToken();
    return true;
}

// Equal names share one index, and the comparison is exact, so names that differ in case get
// entries of their own.
int CFormulaEval::AddName(const CString& name)
{
    for (int i = 0; i < m_names.GetSize(); ++i)
        if (m_names[i] == name)
            return i;
    return m_names.Add(name);
}

bool CFormulaEval::PlaceOperator(int code)
{
    return PlaceCode(code, false);
}

bool CFormulaEval::PlaceParenthesis(int code)
{
    return PlaceCode(code, true);
}

// Reduces what the precedence matrix says binds tighter, then stacks the code
// (or, for a closing parenthesis, drops its opening one).
bool CFormulaEval::PlaceCode(int code, bool explainBadPair)
{
    for (;;) {
        if (m_operators.empty() || m_operators.back() >= kFirstFunctionCode) {
            m_operators.push_back(code);
            return true;
        }
        // Equal operators reduce first, so "5-2-1" is (5-2)-1; with "+" on top and "*" incoming
        // the entry is 0, and the product is computed first. After a reduction the loop compares
        // the code with the new top.
        switch (kMatrix[m_operators.back()][code]) {
        case 1:
            if (!Reduce())
                return false;
            continue;
        case 0:
            m_operators.push_back(code);
            return true;
        case -1:
            m_operators.pop_back();
            return true;
        default:
            if (explainBadPair)
                Fail(Gbk("可能是运算符的优先矩阵设置错误。"), true);
            return false;
        }
    }
}

// Turns the top operator and two operands into an instruction and puts an FV_RESULT in their
// place. Instructions thus stand in the order of computing: "1+2*3" gives 2*3 first, then 1 plus a
// result. A "(" on top or a missing operand is an error.
bool CFormulaEval::Reduce()
{
    if (m_operators.empty() || m_operands.size() < 2 || m_operators.back() == OP_OPEN
        || m_operators.back() == OP_CLOSE)
        return Fail(Gbk("计算公式解释错误。"));
    auto ins = std::make_unique<FormulaInstruction>();
    ins->code = m_operators.back();
    // The right operand was pushed last and comes off first; swapping the two would turn
    // subtraction and division around.
    ins->right = m_operands.back();
    m_operands.pop_back();
    ins->left = m_operands.back();
    m_operands.pop_back();
    m_operators.pop_back();
    m_instructions.push_back(std::move(ins));
    CFormulaValue result;
    result.SetRef(FV_RESULT, 0);
    result.m_pEval = this;
    m_operands.push_back(result);
    return true;
}

bool CFormulaEval::ReduceFunction(int code, int argCount)
{
    if (m_operands.size() < size_t(argCount))
        return Fail(Gbk("计算公式解释错误。"));
    auto ins = std::make_unique<FormulaInstruction>();
    ins->code = code;
    ins->args = std::make_unique<std::vector<CFormulaValue>>();
    // The arguments are stored in reverse: max(1,2) gives args {2, 1}, so args[0] is the last one.
    // A call without arguments keeps an empty list.
    for (int k = 0; k < argCount; ++k) { // popped last argument first
        ins->args->push_back(m_operands.back());
        m_operands.pop_back();
    }
    m_instructions.push_back(std::move(ins));
    CFormulaValue result;
    result.SetRef(FV_RESULT, 0);
    result.m_pEval = this;
    m_operands.push_back(result);
    return true;
}
