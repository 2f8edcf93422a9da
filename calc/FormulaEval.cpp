// Running a compiled formula: reading operands (intermediate results, cells,
// variables, names), the operators on typed values, and the holders' walks
// over the cell references.
#include "calc/FormulaEval.h"

#include "calc/CalcForm.h"
#include "calc/CellTextAsNumber.h"
#include "calc/VariantText.h"
#include "platform/core/NumberParse.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/OleDateTimeSpan.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Whole-number overflow wraps as 32-bit machine arithmetic does.
int Wrap(long long v) { return int(static_cast<unsigned int>(v)); }

// Currency amounts wrap like the 64-bit machine arithmetic, without overflow traps.
LONGLONG Add64(LONGLONG a, LONGLONG b) { return LONGLONG(static_cast<unsigned long long>(a) + static_cast<unsigned long long>(b)); }
LONGLONG Mul64(LONGLONG a, LONGLONG b) { return LONGLONG(static_cast<unsigned long long>(a) * static_cast<unsigned long long>(b)); }
// The smallest 64-bit value has no positive counterpart, so dividing it by -1 would overflow; that
// divisor goes through the wrapping product instead. A zero divisor must be ruled out by the
// caller, as Divide does before it gets here.
LONGLONG Div64(LONGLONG a, LONGLONG b) { return b == -1 ? Mul64(a, -1) : a / b; }

// Cuts the fraction off toward zero. The range test is written negated so that NaN, for which both
// comparisons are false, also ends in 0 and never reaches the cast.
LONGLONG TruncToAmount(double v)
{
    if (!(v > -9.2e18 && v < 9.2e18))
        return 0;
    return LONGLONG(v);
}

double Days(const CFormulaValue& v) { return v.m_dbl; }

// The left operand's tag picks the branch, and a pair without a branch ends with no value. Amounts
// are held in ten-thousandths, so an int is scaled before it meets one: 2 plus an amount of 1.5 is
// 20000 + 15000 = 35000, that is 3.5. Since out is cleared before the operands are read, it must
// not be one of them.
void AddSub(bool add, const CFormulaValue& l, const CFormulaValue& r, CFormulaValue& out)
{
    const int sign = add ? 1 : -1;
    out.SetNone();
    switch (l.m_nTag) {
    case FV_INT:
        if (r.m_nTag == FV_INT)
            out.SetInt(Wrap((long long)l.m_nInt + sign * (long long)r.m_nInt));
        else if (r.m_nTag == FV_DOUBLE)
            out.SetDouble(l.m_nInt + sign * r.m_dbl);
        else if (r.m_nTag == FV_CURRENCY)
            out.SetCurrency(Add64(LONGLONG(l.m_nInt) * 10000, Mul64(sign, r.m_cy)));
        break;
    case FV_DOUBLE:
        if (r.IsNumber())
            out.SetDouble(l.m_dbl + sign * r.AsDouble());
        break;
    case FV_CURRENCY:
        if (r.m_nTag == FV_INT)
            out.SetCurrency(Add64(l.m_cy, sign * LONGLONG(r.m_nInt) * 10000));
        else if (r.m_nTag == FV_DOUBLE)
            out.SetDouble(l.AsDouble() + sign * r.m_dbl);
        else if (r.m_nTag == FV_CURRENCY)
            out.SetCurrency(Add64(l.m_cy, Mul64(sign, r.m_cy)));
        break;
    // A number to the right of a date counts days, its fraction being the time of day. Two dates
    // can only be subtracted, which gives the days between them as a double. The order matters: a
    // number on the left with a date on the right has no branch and gives no value.
    case FV_DATE:
        if (r.m_nTag == FV_INT || r.m_nTag == FV_DOUBLE) {
            const COleDateTimeSpan span(r.AsDouble());
            const COleDateTime d(Days(l));
            out.SetDate(DATE(add ? d + span : d - span));
        } else if (r.m_nTag == FV_DATE && !add) {
            out.SetDouble((COleDateTime(Days(l)) - COleDateTime(Days(r))).GetTotalDays());
        }
        break;
    // Only addition takes a text on the left. A right side that is no text is dropped and the left
    // text comes back unchanged; it is not converted.
    case FV_TEXT:
        if (add)
            out.SetText(r.m_nTag == FV_TEXT ? l.m_text + r.m_text : l.m_text);
        break;
    default:
        break;
    }
}

// An amount already carries its factor of 10000, so a plain number multiplies it directly: 15000 *
// 2 = 30000, that is 3.0. With a double the order decides the type: currency by double stays
// currency, double by currency becomes a double.
void Multiply(const CFormulaValue& l, const CFormulaValue& r, CFormulaValue& out)
{
    out.SetNone();
    if (!l.IsNumber() || !r.IsNumber())
        return;
    const int lt = l.m_nTag, rt = r.m_nTag;
    if (lt == FV_INT && rt == FV_INT)
        out.SetInt(Wrap((long long)l.m_nInt * r.m_nInt));
    else if (lt == FV_INT && rt == FV_CURRENCY)
        out.SetCurrency(Mul64(r.m_cy, l.m_nInt));
    else if (lt == FV_CURRENCY && rt == FV_INT)
        out.SetCurrency(Mul64(l.m_cy, r.m_nInt));
    else if (lt == FV_CURRENCY && rt == FV_DOUBLE)
        out.SetCurrency(TruncToAmount(double(l.m_cy) * r.m_dbl));
    else
        out.SetDouble(l.AsDouble() * r.AsDouble()); // double pairs, double by currency, currency by currency
}

bool Within(double v, double limit) { return v > -limit && v < limit; }

void Divide(const CFormulaValue& l, const CFormulaValue& r, CFormulaValue& out)
{
    out.SetNone();
    if (!l.IsNumber() || !r.IsNumber())
        return;
    const int lt = l.m_nTag, rt = r.m_nTag;
    if (rt == FV_INT && r.m_nInt == 0)
        return;
    if (rt == FV_CURRENCY && r.m_cy == 0)
        return;
    // A double this close to zero counts as zero. The limit depends on the left operand: an int 1
    // divided by 5e-9 has no value, while a double 1 divided by 5e-9 gives a result.
    if (rt == FV_DOUBLE && Within(r.m_dbl, lt == FV_INT ? 1e-8 : 1e-9))
        return;
    // Currency by a whole number stays in ten-thousandths and drops the rest: 1.0 by 3 is 10000 /
    // 3 = 3333, that is 0.3333. In currency by currency the two factors cancel, so the quotient is
    // a plain double. Two ints also divide as doubles: 7 by 2 is 3.5.
    if (lt == FV_CURRENCY && rt == FV_INT)
        out.SetCurrency(Div64(l.m_cy, r.m_nInt));
    else if (lt == FV_CURRENCY && rt == FV_DOUBLE)
        out.SetCurrency(TruncToAmount(double(l.m_cy) / r.m_dbl));
    else if (lt == FV_CURRENCY && rt == FV_CURRENCY)
        out.SetDouble(double(l.m_cy) / double(r.m_cy));
    else
        out.SetDouble(l.AsDouble() / r.AsDouble());
}

void Power(const CFormulaValue& l, const CFormulaValue& r, CFormulaValue& out)
{
    out.SetNone();
    if (!l.IsNumber() || !r.IsNumber())
        return;
    const double base = l.AsDouble();
    const double exponent = r.AsDouble();
    // A double base from 0 up to 1e-9 is treated as zero; int and currency bases must be exactly
    // zero. Together with a negative exponent such a base gives no value, since the power would be
    // a division by zero.
    const bool zeroBase = l.m_nTag == FV_DOUBLE ? (base >= 0 && base < 1e-9) : base == 0;
    if (zeroBase && exponent < 0)
        return;
    const double p = std::pow(base, exponent);
    // Two ints with an exponent of 0 or more stay an int, of which the low 32 bits are kept: 2 to
    // the 10th is 1024, but 2 to the 31st wraps to -2147483648. A negative exponent gives a
    // double, so 2 to the -1st is 0.5.
    if (l.m_nTag == FV_INT && r.m_nTag == FV_INT && r.m_nInt >= 0)
        out.SetInt(Wrap(p > -9.2e18 && p < 9.2e18 ? (long long)p : 0));
    else
        out.SetDouble(p);
}

// -1, 0, 1, or 2 when the pair cannot be compared.
int Compare(const CFormulaValue& l, const CFormulaValue& r)
{
    auto sign = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (l.IsNumber() && r.IsNumber()) {
        // Int and currency pairs are compared as integers, in ten-thousandths when the types
        // differ, so no rounding can make unequal amounts look equal. Only a pair with a double in
        // it is compared as doubles.
        const int lt = l.m_nTag, rt = r.m_nTag;
        if (lt == FV_INT && rt == FV_INT)
            return sign(l.m_nInt, r.m_nInt);
        if (lt == FV_CURRENCY && rt == FV_CURRENCY)
            return sign(l.m_cy, r.m_cy);
        if (lt == FV_INT && rt == FV_CURRENCY)
            return sign(LONGLONG(l.m_nInt) * 10000, r.m_cy);
        if (lt == FV_CURRENCY && rt == FV_INT)
            return sign(l.m_cy, LONGLONG(r.m_nInt) * 10000);
        return sign(l.AsDouble(), r.AsDouble());
    }
    if (l.m_nTag == FV_DATE && r.m_nTag == FV_DATE) {
        const COleDateTime a(l.m_dbl), b(r.m_dbl);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (l.m_nTag == FV_TEXT && r.m_nTag == FV_TEXT) {
        // The order is that of the bytes, so "Z" sorts before "a", and a text sorts after its own
        // beginning.
        const int c = l.m_text.str().compare(r.m_text.str()); // unsigned bytes
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 2;
}

// Expects -1, 0 or 1. The 2 of a pair that cannot be compared must be filtered out first, because
// it would pass here as greater.
bool CompareResult(int code, int c)
{
    switch (code) {
    case OP_GT: return c > 0;
    case OP_LT: return c < 0;
    case OP_GE: return c >= 0;
    case OP_LE: return c <= 0;
    case OP_NE: return c != 0;
    default: return c == 0;
    }
}

} // namespace

// The variant's type alone decides the tag. Whole-number types of 8, 16 and 32 bits all become
// int, both float sizes become double, and a type not listed, empty and null included, gives no
// value.
void VariantToFormulaValue(const COleVariant& var, CFormulaValue& v)
{
    switch (var.vt) {
    case VT_I2: v.SetInt(var.iVal); break;
    case VT_I4: v.SetInt(var.lVal); break;
    case VT_I1: v.SetInt(var.cVal); break;
    case VT_UI1: v.SetInt(var.bVal); break; // byte fields are whole numbers too
    case VT_R4: v.SetDouble(var.fltVal); break;
    case VT_R8: v.SetDouble(var.dblVal); break;
    case VT_CY: v.SetCurrency(var.cyVal.int64); break;
    case VT_DATE: v.SetDate(var.date); break;
    case VT_BSTR: v.SetText(var.bstrVal); break;
    case VT_DECIMAL: v.SetDouble(TextToDouble(VariantToText(var))); break;
    default: v.SetNone(); break;
    }
}

// Commas are dropped as digit grouping, then the decimal point alone chooses the type: "1,234" is
// read as a whole number and "1,234.5" as a double. The text is taken by value because Remove
// edits it.
COleVariant CellTextAsNumber(CString text)
{
    text.Remove(',');
    if (text.Find('.') < 0)
        return COleVariant(long(TextToInt(text)));
    return COleVariant(TextToDouble(text));
}

// Runs the instructions in order on a stack of values. Each instruction pushes one value, and a
// later operand tagged FV_RESULT pops it. For 1 + 2 * 3 the product pushes 6, the sum pops it and
// pushes 7, and the final pop leaves the stack empty, which is what success requires.
int CFormulaEval::Evaluate(CFormulaValue* result, int row, CContentBlock* block)
{
    if (!m_bCompiled)
        return 0;
    m_nRow = row;
    m_pBlock = block;
    // Runs on every way out, also when reading a field throws, so neither the block pointer nor
    // leftover values outlive the call. The return expression is evaluated before this clears the
    // stack, so its test for emptiness still sees the real state.
    struct BlockReset {
        CFormulaEval* self;
        ~BlockReset()
        {
            self->m_pBlock = nullptr;
            self->m_values.clear();
        }
    } reset{this};
    m_values.clear();
    bool ok = true;
    // Carried from one instruction to the next without being cleared: a function that leaves it
    // alone pushes the previous step's value again.
    CFormulaValue running;
    running.m_pEval = this;
    for (const auto& ins : m_instructions) {
        // A failed step is remembered but still pushes its value, which keeps the stack in step
        // with the pops of later instructions.
        if (!RunInstruction(*ins, running))
            ok = false;
        m_values.push_back(running);
    }
    CFormulaValue out;
    const bool popped = PopValue(out);
    if (result)
        *result = out;
    return popped && m_values.empty() && ok ? 1 : 0;
}

// An empty stack clears v as well as returning false. ReadOperand ignores the return value, so
// there the operand simply has no value.
bool CFormulaEval::PopValue(CFormulaValue& v)
{
    if (m_values.empty()) {
        v.SetNone();
        return false;
    }
    v = m_values.back();
    m_values.pop_back();
    return true;
}

bool CFormulaEval::RunInstruction(const FormulaInstruction& ins, CFormulaValue& running)
{
    // Codes below kFirstFunctionCode are operators with two operands. They count as a successful
    // step even when no value comes out; only functions can fail one. Operands are read into
    // copies, since the instruction must keep its references for the next Evaluate.
    if (ins.code < kFirstFunctionCode) {
        CFormulaValue right = ins.right; // read first: results leave the stack in reverse
        ReadOperand(right);
        CFormulaValue left = ins.left;
        ReadOperand(left);
        ApplyOperator(ins.code, left, right, &running);
        return true;
    }
    if (!ins.args)
        return false;
    std::vector<CFormulaValue> args = *ins.args; // last argument first
    for (CFormulaValue& a : args)
        ReadOperand(a);
    return RunFunction(ins.code, args, running);
}

// The result is built in a local and copied out last, so result may point to one of the operands.
// It may also be null when only the return value is wanted.
int CFormulaEval::ApplyOperator(int code, const CFormulaValue& left, const CFormulaValue& right, CFormulaValue* result)
{
    CFormulaValue out;
    out.m_pEval = this;
    switch (code) {
    case OP_ADD:
    case OP_SUB: AddSub(code == OP_ADD, left, right, out); break;
    case OP_MUL: Multiply(left, right, out); break;
    case OP_DIV: Divide(left, right, out); break;
    case OP_POW: Power(left, right, out); break;
    case OP_GT:
    case OP_LT:
    case OP_GE:
    case OP_LE:
    case OP_NE:
    case OP_EQ: {
        const int c = Compare(left, right);
        // A pair that cannot be compared, such as a text and a number, leaves no value at all,
        // even for OP_NE.
        if (c != 2)
            out.SetInt(CompareResult(code, c) ? 1 : 0);
        break;
    }
    case OP_OR: out.SetInt(left.IsTrue() || right.IsTrue() ? 1 : 0); break;
    case OP_AND: {
        // Only a number that is not true makes AND give 0. An operand that is no number never
        // does, so it counts here as if it were true.
        const bool leftFalse = left.IsNumber() && !left.IsTrue();
        const bool rightFalse = right.IsNumber() && !right.IsTrue();
        out.SetInt(leftFalse || rightFalse ? 0 : 1);
        break;
    }
    default: break;
    }
    if (result)
        *result = out;
    return out.m_nTag != FV_NONE ? 1 : 0;
}

// Replaces a reference in place by the value it stands for. Constants already carry their final
// tag and pass through unchanged.
void CFormulaEval::ReadOperand(CFormulaValue& v)
{
    switch (v.m_nTag) {
    case FV_RESULT: PopValue(v); break;
    case FV_CELL:
    case FV_VARIABLE: ReadCell(v); break;
    case FV_NAME: ReadName(v); break;
    default: break;
    }
}

void CFormulaEval::ReadCell(CFormulaValue& v)
{
    if (!m_pOwner) {
        v.SetNone();
        return;
    }
    const int n = v.m_nInt;
    COleVariant var;
    CString text;
    // The sources are tried in a fixed order: a variable ignores the block, a block takes
    // precedence over the row, and row -1 means the plain cell of the form.
    if (v.m_nTag == FV_VARIABLE)
        m_pOwner->GetVariableValue(n, m_nRow, &var);
    else if (m_pBlock)
        text = m_pOwner->GetBlockCellText(m_pBlock, n, &var);
    else if (m_nRow == -1)
        text = m_pOwner->GetCellText(n, &var);
    else
        text = m_pOwner->GetRowCellText(m_nRow, n, &var);
    // The typed value wins. The text is parsed as a number only when the owner left the variant
    // empty or null.
    VariantToFormulaValue(var.vt == VT_EMPTY || var.vt == VT_NULL ? CellTextAsNumber(text) : var, v);
}

void CFormulaEval::ReadName(CFormulaValue& v)
{
    const int index = v.m_nInt;
    const CString name = index >= 0 && index < m_names.GetSize() ? m_names[index] : CString();
    // A record set takes precedence: while one is set, the trigger variables are not looked at.
    if (m_pRecordset)
        ReadNameFromRecordset(v, name);
    else if (!m_variables.IsEmpty())
        ReadNameFromVariables(v, name);
    else
        v.SetNone();
}

void CFormulaEval::ReadNameFromRecordset(CFormulaValue& v, const CString& name)
{
    CString field = name;
    // Adds whichever bracket is missing, so Price becomes [Price] and [Price] stays as it is.
    // After this step the text holds at least "[", which makes the index of the last character
    // below valid.
    if (field.IsEmpty() || field[0] != '[')
        field = "[" + field;
    if (field[field.GetLength() - 1] != ']')
        field += "]";
    v.SetNone(); // stays so when reading throws; the caller catches
    COleVariant var;
    m_pRecordset->GetFieldValue(field, var);
    if (var.vt != VT_EMPTY && var.vt != VT_NULL) {
        VariantToFormulaValue(var, v);
        if (var.vt == VT_DECIMAL)
            v.SetNone(); // not among the record value types
        return;
    }
    // A null field takes the zero or the empty text of its declared type, so a null whole-number
    // field plus 5 gives 5. Types not listed, dates among them, stay without a value.
    CDaoFieldInfo info;
    m_pRecordset->GetFieldInfo(field, info);
    switch (info.m_nType) {
    case dbByte:
    case dbInteger:
    case dbLong: v.SetInt(0); break;
    case dbCurrency: v.SetCurrency(0); break;
    case dbSingle:
    case dbDouble: v.SetDouble(0); break;
    case dbText: v.SetText(CString()); break;
    default: v.SetNone(); break;
    }
}

void CFormulaEval::ReadNameFromVariables(CFormulaValue& v, CString name)
{
    if (name.GetLength() > 0 && name[0] == '[')
        name = name.Mid(1);
    if (name.GetLength() > 0 && name[name.GetLength() - 1] == ']')
        name = name.Left(name.GetLength() - 1);
    const int count = m_variables.GetSize();
    if (count < 2) {
        v.SetInt(0);
        return;
    }
    // Names fill the first half and values the second, in the same order. With A, B, 1, 2 half is
    // 2, so B is found at 1 and its value at 1 + 2 = 3. An unknown name reads as 0.
    const int half = count / 2;
    int found = -1;
    for (int i = 0; i < half && found < 0; ++i)
        if (m_variables[i] == name)
            found = i;
    if (found < 0) {
        v.SetInt(0);
        return;
    }
    int typed = -1;
    for (int k = 0; k < m_typedNames.GetSize() && typed < 0; ++k)
        if (m_typedNames[k] == name)
            typed = k;
    if (typed < 0)
        return; // keeps its name tag: no value
    CString text = m_variables[found + half];
    // The position in the typed names is also the position of the type. A position past the end of
    // the types gives 0 as the type.
    const short type = typed < m_fieldTypes.GetSize() ? short(m_fieldTypes[typed]) : 0;
    switch (type) {
    case dbByte:
    case dbInteger:
    case dbLong: v.SetInt(TextToInt(text)); break;
    case dbCurrency: v.SetCurrency(ParseCurrencyText(text)); break;
    case dbSingle:
    case dbDouble: v.SetDouble(TextToDouble(text)); break;
    case dbDate: {
        text.Trim();
        // Strips one pair of # marks around a date. The length test keeps a lone mark from being
        // taken for both ends; the quotes of a text are handled the same way below.
        if (text.GetLength() >= 2 && text[0] == '#' && text[text.GetLength() - 1] == '#')
            text = text.Mid(1, text.GetLength() - 2);
        COleDateTime d;
        if (d.ParseDateTime(text))
            v.SetDate(DATE(d));
        else
            v.SetNone();
        break;
    }
    case dbText:
        if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"')
            text = text.Mid(1, text.GetLength() - 2);
        v.SetText(text);
        break;
    default: v.SetInt(0); break;
    }
}

void CFormulaEval::SetVariables(const CStringArray& namesAndValues, const CStringArray& typedNames,
                                const CWordArray& types)
{
    m_variables.RemoveAll();
    for (int i = 0; i < namesAndValues.GetSize(); ++i)
        m_variables.Add(namesAndValues[i]);
    m_typedNames.RemoveAll();
    // With five typed names the copy starts at the third and keeps three; a single one is kept.
    // ReadNameFromVariables pairs the types with the positions in this shortened list.
    for (int i = typedNames.GetSize() > 1 ? 2 : 0; i < typedNames.GetSize(); ++i)
        m_typedNames.Add(typedNames[i]);
    m_fieldTypes.RemoveAll();
    for (int i = 0; i < types.GetSize(); ++i)
        m_fieldTypes.Add(types[i]);
}

// Visits the left and right operand of each instruction, then its arguments in stored order, until
// f returns false. Constants are visited too, so f must check the tag. AppendCellRefs and
// AssignCellRefs both depend on this order staying the same.
template <typename F> void CFormulaEval::ForEachRef(F&& f)
{
    for (auto& ins : m_instructions) {
        if (!f(ins->left) || !f(ins->right))
            return;
        if (ins->args)
            for (CFormulaValue& a : *ins->args)
                if (!f(a))
                    return;
    }
}

// Adds each cell number once, in the order first met. Numbers already in the array count as known,
// so one array can gather the cells of several formulas.
void CFormulaEval::CollectCellRefs(CUIntArray& cells) const
{
    const_cast<CFormulaEval*>(this)->ForEachRef([&](CFormulaValue& v) {
        if (v.m_nTag != FV_CELL)
            return true;
        for (int i = 0; i < cells.GetSize(); ++i)
            if (cells[i] == UINT(v.m_nInt))
                return true;
        cells.Add(UINT(v.m_nInt));
        return true;
    });
}

// Replaces each number by its position in the list: with 12, 7 a reference to 7 becomes 1. The
// first match counts for a repeated number. A number not in the list ends the walk with FALSE, and
// the references before it keep their new numbers, so the formula is then partly remapped.
BOOL CFormulaEval::RemapCellRefs(const UINT* numbers, int count, int variables)
{
    const int tag = variables ? FV_VARIABLE : FV_CELL;
    BOOL ok = TRUE;
    ForEachRef([&](CFormulaValue& v) {
        if (v.m_nTag != tag)
            return true;
        for (int i = 0; i < count; ++i) {
            if (numbers[i] == UINT(v.m_nInt)) {
                v.m_nInt = i;
                return true;
            }
        }
        ok = FALSE;
        return false;
    });
    return ok;
}

// Repeated references are added again, unlike in CollectCellRefs, so that the list has one entry
// for each reference and can be handed back to AssignCellRefs.
void CFormulaEval::AppendCellRefs(CUIntArray& cells) const
{
    const_cast<CFormulaEval*>(this)->ForEachRef([&](CFormulaValue& v) {
        if (v.m_nTag == FV_CELL)
            cells.Add(UINT(v.m_nInt));
        return true;
    });
}

// Returns the index after the last entry used, so several formulas can share one list: a formula
// with three references started at 0 returns 3, where the next one starts.
int CFormulaEval::AssignCellRefs(const CUIntArray& cells, int start)
{
    int next = start;
    ForEachRef([&](CFormulaValue& v) {
        if (v.m_nTag != FV_CELL)
            return true;
        if (next >= cells.GetSize())
            return false; // a short list leaves the rest as compiled
        v.m_nInt = int(cells[next++]);
        return true;
    });
    return next;
}
