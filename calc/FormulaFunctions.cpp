// The built-in functions of formulas. Arguments arrive last argument first;
// a function that cannot use its arguments leaves the running result as the
// previous step left it, unless said otherwise.
#include "calc/FormulaEval.h"

#include "calc/NumberFormat.h"
#include "calc/VariantText.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberParse.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

// These values arrive as the code of a compiled instruction, so changing a number here alone would
// send that instruction to a different function.
enum FunctionCode : int {
    FN_SIN = 257,
    FN_COS = 258,
    FN_TAN = 259,
    FN_MAX = 260,
    FN_MIN = 261,
    FN_INT = 262,
    FN_TOTALDAYS = 272,
    FN_TOTALHOURS = 273,
    FN_TOTALMINUTES = 274,
    FN_TOTALSECONDS = 275,
    FN_NOW = 277,
    FN_YEAR = 278,
    FN_MONTH = 279,
    FN_DAY = 280,
    FN_HOUR = 281,
    FN_MINUTE = 282,
    FN_SECOND = 283,
    FN_GT = 288,
    FN_GE = 289,
    FN_LT = 290,
    FN_LE = 291,
    FN_EQ = 292,
    FN_LEFTSTR = 304,
    FN_RIGHTSTR = 305,
    FN_MIDSTR = 306,
    FN_STRLEN = 307,
    FN_INTTOSTR = 308,
    FN_DBLTOSTR = 309,
    FN_STRTOINT = 320,
    FN_STRTODBL = 321,
    FN_GETVALFROM = 336,
    FN_GETRECCOUNT = 352,
    FN_GETVALBYSQL = 368,
    FN_GETRECCOUNTBYSQL = 384,
};

// Lifts a span that binary fractions left just below a whole unit.
constexpr double kSpanLift = 5.787037037037037e-6;

// Cuts toward zero and keeps the low 32 bits, so 4294967297.0 gives 1. NaN and values outside the
// tested range give 0.
int TruncToInt(double v)
{
    if (!(v > -9.2e18 && v < 9.2e18))
        return 0;
    return int(static_cast<unsigned int>(static_cast<long long>(v))); // low 32 bits
}

// Cuts toward zero: an amount of 2.75 is held as 27500 and gives 2, and -2.75 gives -2. A date
// gives its day number. An int is not written to out, because the caller has already copied the
// argument there.
void IntPart(const CFormulaValue& a, CFormulaValue& out)
{
    if (a.m_nTag == FV_DOUBLE || a.m_nTag == FV_DATE)
        out.SetInt(TruncToInt(a.m_dbl));
    else if (a.m_nTag == FV_CURRENCY)
        out.SetInt(int(a.m_cy / 10000));
    else if (a.m_nTag != FV_INT)
        out.SetNone();
}

// Angles are in radians, and the result is a double even for an int or currency argument.
void Trig(int code, const CFormulaValue& a, CFormulaValue& out)
{
    if (!a.IsNumber()) {
        out.SetNone();
        return;
    }
    const double x = a.AsDouble();
    out.SetDouble(code == FN_SIN ? std::sin(x) : code == FN_COS ? std::cos(x) : std::tan(x));
}

// max and min; FALSE for a pair they do not take.
bool Extreme(bool larger, const CFormulaValue& a, const CFormulaValue& b, CFormulaValue& out)
{
    auto pick = [&](auto va, auto vb) { return larger ? vb > va : vb < va; }; // equal: A
    if (a.IsNumber() && b.IsNumber()) {
        // The wider type of the pair decides the result's type, whichever argument wins: double
        // before currency before int. The larger of int 2 and currency 1.5 is found from 20000 and
        // 15000 and comes out as currency 2.0.
        if (a.m_nTag == FV_DOUBLE || b.m_nTag == FV_DOUBLE) {
            out.SetDouble(pick(a.AsDouble(), b.AsDouble()) ? b.AsDouble() : a.AsDouble());
        } else if (a.m_nTag == FV_CURRENCY || b.m_nTag == FV_CURRENCY) {
            const LONGLONG x = a.m_nTag == FV_CURRENCY ? a.m_cy : LONGLONG(a.m_nInt) * 10000;
            const LONGLONG y = b.m_nTag == FV_CURRENCY ? b.m_cy : LONGLONG(b.m_nInt) * 10000;
            out.SetCurrency(pick(x, y) ? y : x);
        } else {
            out.SetInt(pick(a.m_nInt, b.m_nInt) ? b.m_nInt : a.m_nInt);
        }
        return true;
    }
    if (a.m_nTag == FV_DATE && b.m_nTag == FV_DATE) {
        const COleDateTime x(a.m_dbl), y(b.m_dbl);
        const bool takeB = larger ? x < y : y < x;
        out.SetDate(takeB ? b.m_dbl : a.m_dbl);
        return true;
    }
    // Out is untouched here. RunFunction ignores the FALSE, so the running result of the previous
    // step stands and the step still succeeds.
    return false;
}

// A date part; FALSE (the step fails) for an argument that is no date or double.
bool DatePart(int code, const CFormulaValue& a, CFormulaValue& out)
{
    // An int is refused, although a double is taken as a day count. The FALSE is passed up through
    // RunFunction and makes Evaluate return 0.
    if (a.m_nTag != FV_DATE && a.m_nTag != FV_DOUBLE)
        return false;
    const COleDateTime d(a.m_dbl);
    int part = 0;
    switch (code) {
    case FN_YEAR: part = d.GetYear(); break;
    case FN_MONTH: part = d.GetMonth(); break;
    case FN_DAY: part = d.GetDay(); break;
    case FN_HOUR: part = d.GetHour(); break;
    case FN_MINUTE: part = d.GetMinute(); break;
    default: part = d.GetSecond(); break;
    }
    out.SetInt(part);
    return true;
}

// Numbers and dates are both read as a count of days. Only the total in days keeps its fraction;
// 1.3 days is 31.2 hours and gives 31.
void Total(int code, const CFormulaValue& a, CFormulaValue& out)
{
    double days = 0;
    if (a.IsNumber())
        days = a.AsDouble();
    else if (a.m_nTag == FV_DATE)
        days = a.m_dbl;
    else
        return; // passed on unchanged
    if (code == FN_TOTALDAYS) {
        out.SetDouble(days);
        return;
    }
    const double factor = code == FN_TOTALHOURS ? 24 : code == FN_TOTALMINUTES ? 1440 : 86400;
    // The lift is added after scaling and before the cut: 2.999999 hours becomes about 3.0000048
    // and gives 3, while 2.5 hours still gives 2.
    out.SetDouble(std::trunc(days * factor + kSpanLift));
}

bool IsNonNegativeInt(const CFormulaValue& v) { return v.m_nTag == FV_INT && v.m_nInt >= 0; }

// Since arguments are stored last first, args[n - 1] is the first one written and args[0] the
// last; the list must not be empty. On unsuitable arguments the functions that return text set an
// empty text, while those that return a number leave out as it was.
void TextFunction(int code, const std::vector<CFormulaValue>& args, CFormulaValue& out)
{
    const size_t n = args.size();
    const CFormulaValue& a = args[n - 1];
    switch (code) {
    case FN_STRLEN:
        if (a.m_nTag == FV_TEXT)
            out.SetInt(a.m_text.GetLength());
        break;
    case FN_INTTOSTR:
        out.SetText(a.m_nTag == FV_INT ? FormatString("%d", a.m_nInt) : CString());
        break;
    case FN_DBLTOSTR: {
        const CFormulaValue& b = args[0];
        const bool ok = (a.m_nTag == FV_DOUBLE || a.m_nTag == FV_INT) && IsNonNegativeInt(b);
        out.SetText(ok ? FormatFixed(a.AsDouble(), b.m_nInt) : CString());
        break;
    }
    case FN_STRTOINT:
        if (a.m_nTag == FV_TEXT)
            out.SetInt(TextToInt(a.m_text));
        break;
    case FN_STRTODBL:
        if (a.m_nTag == FV_TEXT)
            out.SetDouble(TextToDouble(a.m_text));
        break;
    case FN_LEFTSTR:
    case FN_RIGHTSTR: {
        const CFormulaValue& b = args[0];
        CString text;
        if (a.m_nTag == FV_TEXT && IsNonNegativeInt(b))
            text = code == FN_LEFTSTR ? a.m_text.Left(b.m_nInt) : a.m_text.Right(b.m_nInt);
        out.SetText(text);
        break;
    }
    case FN_MIDSTR: {
        const CFormulaValue& b = args[1];
        const CFormulaValue& c = args[0];
        CString text;
        // The start counts from 0: "abcdef" with start 2 and length 3 gives "cde". A start at or
        // past the end of the text gives an empty text.
        if (a.m_nTag == FV_TEXT && IsNonNegativeInt(b) && IsNonNegativeInt(c) && b.m_nInt < a.m_text.GetLength())
            text = a.m_text.Mid(b.m_nInt, c.m_nInt);
        out.SetText(text);
        break;
    }
    default:
        break;
    }
}

int ComparisonOperator(int code)
{
    switch (code) {
    case FN_GT: return OP_GT;
    case FN_GE: return OP_GE;
    case FN_LT: return OP_LT;
    case FN_LE: return OP_LE;
    default: return OP_EQ;
    }
}

// The field is filled only by a value lookup that found exactly one record.
struct LookupResult {
    LONG count = 0;
    CString firstField;
};

// Opens one read-only dynaset on the SQL over the record set's database.
// The count functions move to the last record for the true count; the value
// functions only tell none (0), one (1) or more (2). FALSE on any error.
bool Lookup(CDaoRecordset* source, const CString& sql, bool trueCount, LookupResult& out)
{
    CDaoDatabase* db = source ? source->m_pDatabase : nullptr;
    if (!db)
        return false;
    int options = dbReadOnly;
    if (db->GetConnect().Left(4) == "ODBC")
        options |= dbSeeChanges;
    auto rs = std::make_unique<CDaoRecordset>(db);
    bool ok = false;
    try {
        rs->Open(dbOpenDynaset, sql, options);
        // Both ends at once mean that there are no records. This is tested first because moving
        // within an empty record set raises an error.
        if (rs->IsBOF() && rs->IsEOF()) {
            out.count = 0;
        } else if (trueCount) {
            rs->MoveLast();
            out.count = rs->GetRecordCount();
        } else {
            // A dynaset counts only the records visited so far. Stepping forward once makes the
            // count tell one record from more, and stepping back makes the first record current
            // again, so that its field can be read.
            rs->MoveNext();
            rs->MoveFirst();
            out.count = rs->GetRecordCount();
            if (out.count == 1)
                out.firstField = VariantToText(rs->GetFieldValue(0));
        }
        // Set last, so an error in any step above leaves it false.
        ok = true;
    } catch (CException* e) {
        // Exceptions of this type are thrown as pointers, and the handler that ends them has to
        // free them.
        e->Delete();
    } catch (const std::exception&) {
    }
    // Closing has its own handler, so a CException raised by it neither escapes nor changes the
    // outcome of the lookup.
    try {
        if (rs->IsOpen())
            rs->Close();
    } catch (CException* e) {
        e->Delete();
    }
    return ok;
}

} // namespace

// On entry running holds the previous step's value, and a case that does not write to it passes
// that value on. The return value tells only whether the step failed, not whether a new value was
// produced.
bool CFormulaEval::RunFunction(int code, std::vector<CFormulaValue>& args, CFormulaValue& running)
{
    const size_t n = args.size();
    // Handled before the test for an empty list, because it needs no arguments. RunInstruction
    // still requires the list itself to exist, even if it is empty.
    if (code == FN_NOW) {
        running.SetDate(DATE(COleDateTime::GetCurrentTime()));
        return true;
    }
    if (n == 0)
        return false;
    const CFormulaValue& a = args[n - 1];
    switch (code) {
    case FN_INT:
        // The argument is copied first, so whatever IntPart does not overwrite is the argument
        // itself and not the previous step's value. The trigonometric, date and total functions
        // start in the same way.
        running = a;
        IntPart(a, running);
        return true;
    case FN_SIN:
    case FN_COS:
    case FN_TAN:
        running = a;
        Trig(code, a, running);
        return true;
    case FN_MAX:
    case FN_MIN:
        if (n == 2)
            Extreme(code == FN_MAX, a, args[0], running);
        return true;
    case FN_YEAR:
    case FN_MONTH:
    case FN_DAY:
    case FN_HOUR:
    case FN_MINUTE:
    case FN_SECOND:
        running = a;
        return DatePart(code, a, running);
    case FN_TOTALDAYS:
    case FN_TOTALHOURS:
    case FN_TOTALMINUTES:
    case FN_TOTALSECONDS:
        running = a;
        Total(code, a, running);
        return true;
    case FN_GT:
    case FN_GE:
    case FN_LT:
    case FN_LE:
    case FN_EQ: {
        if (n != 2)
            return false;
        // The comparison goes into a local, so a pair that cannot be compared fails the step and
        // leaves running as it was.
        CFormulaValue result;
        if (!ApplyOperator(ComparisonOperator(code), a, args[0], &result))
            return false;
        running = result;
        return true;
    }
    case FN_GETVALFROM:
    case FN_GETRECCOUNT:
    case FN_GETVALBYSQL:
    case FN_GETRECCOUNTBYSQL:
        return RunLookup(code, args, running);
    default:
        TextFunction(code, args, running);
        return true;
    }
}

bool CFormulaEval::RunLookup(int code, std::vector<CFormulaValue>& args, CFormulaValue& running)
{
    const size_t n = args.size();
    const CFormulaValue& a = args[n - 1];
    CString sql;
    switch (code) {
    case FN_GETVALFROM:
        // Only this function fails the step when there is no record set. The others get as far as
        // the test before Lookup and keep the running result.
        if (!m_pRecordset)
            return false;
        if (n != 3 || a.m_nTag != FV_TEXT || args[1].m_nTag != FV_TEXT || args[0].m_nTag != FV_TEXT)
            return true;
        // In written order the arguments are the table, the field and the condition, stored here
        // at 2, 1 and 0.
        sql = "SELECT " + args[1].m_text + " FROM " + a.m_text + " WHERE " + args[0].m_text;
        break;
    case FN_GETRECCOUNT:
        if (n != 2 || a.m_nTag != FV_TEXT || args[0].m_nTag != FV_TEXT)
            return true;
        sql = "SELECT * FROM " + a.m_text;
        // With an empty condition the WHERE part is left out, and every record of the table is
        // counted.
        if (!args[0].m_text.IsEmpty())
            sql += " WHERE " + args[0].m_text;
        break;
    default:
        if (a.m_nTag != FV_TEXT || a.m_text.IsEmpty())
            return true;
        sql = a.m_text;
        break;
    }
    const bool countFunction = code == FN_GETRECCOUNT || code == FN_GETRECCOUNTBYSQL;
    LookupResult found;
    // A lookup that ends in an error still counts as a successful step, and the running result
    // stays as it was.
    if (!m_pRecordset || !Lookup(m_pRecordset, sql, countFunction, found))
        return true;
    // A count is set even when it is 0. A value is set only for exactly one record and arrives as
    // text whatever the field's type; with none or several, the running result stays.
    if (countFunction)
        running.SetInt(int(found.count));
    else if (found.count == 1)
        running.SetText(found.firstField);
    return true;
}
