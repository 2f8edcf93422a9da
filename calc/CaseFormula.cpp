/*
 * Turns a calculation text into a list of compiled condition and expression pairs and evaluates
 * them. SetFormula parses the text into items, and the other methods walk those items in text
 * order, a condition before its expression. The owner, recordset and variables go straight to the
 * compiled formulas and are not kept here, so they must be set again after a new SetFormula. An
 * item without a condition closes a group of cases, so one text may hold several groups.
 */
#include "calc/CaseFormula.h"

#include "calc/MsgBatch.h"

#include <new>

namespace {

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

constexpr UINT kStrOutOfMemory = 235; // 内存空间不够！

} // namespace

CCaseFormula::CCaseFormula(int fieldNameMode) : m_bFieldNameMode(fieldNameMode) {}

CCaseFormula::~CCaseFormula() = default;

BOOL CCaseFormula::SetFormula(const CString& text)
{
    m_items.clear();
    m_strFormula = text;
    try {
        if (Parse() == 1)
            return TRUE;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(kStrOutOfMemory);
    }
    // Items compiled before the error go too, so half a list is never evaluated; m_strFormula
    // still holds the rejected text.
    m_items.clear();
    return FALSE;
}

// 1 on success, 0 for an empty text, -1 after an error.
int CCaseFormula::Parse()
{
    CString text = m_strFormula;
    text.Trim();
    if (text.IsEmpty())
        return 0;
    bool caseSeen = false;
    int start = 0;
    // For "a;b" the ends are 1 and 3. A text ending in a semicolon gets one more, empty round,
    // which adds an item with neither formula.
    while (start <= text.GetLength()) {
        int end = text.Find(';', start);
        if (end < 0)
            end = text.GetLength();
        CString item = text.Mid(start, end - start);
        start = end + 1;
        item.Trim();
        CString upper = item;
        upper.MakeUpper();
        CString condition, expression;
        // The upper-case copy serves only the keyword tests; conditions and expressions are cut
        // from item and keep their letters. Without a blank right after it, CASE is taken as part
        // of a plain expression.
        if (upper.Left(5) == "CASE ") {
            CString rest = item.Mid(5);
            rest.TrimLeft();
            // The first colon ends the condition, so a condition cannot contain one itself.
            const int colon = rest.Find(':');
            if (colon < 0) {
                CMsgBatch::AddText(Gbk("错误：Case后没有冒号\":\"。"));
                return -1;
            }
            condition = rest.Left(colon);
            condition.TrimRight();
            if (condition.IsEmpty()) {
                CMsgBatch::AddText(Gbk("错误：Case后没有条件表达式。"));
                return -1;
            }
            expression = rest.Mid(colon + 1);
            expression.Trim();
            if (expression.IsEmpty()) {
                CMsgBatch::AddText(Gbk("错误：Case后没有计算表达式。"));
                return -1;
            }
            caseSeen = true;
        } else if (upper.Left(7) != "DEFAULT") {
            expression = item;
        } else {
            if (!caseSeen) {
                CMsgBatch::AddText(Gbk("错误：有Default，没有Case。"));
                return -1;
            }
            CString rest = item.Mid(7);
            rest.TrimLeft();
            if (rest.GetLength() < 2) {
                CMsgBatch::AddText(Gbk("错误：Default语句错误。"));
                return -1;
            }
            if (rest[0] != ':') {
                CMsgBatch::AddText(Gbk("错误：Default后没有冒号\":\"。"));
                return -1;
            }
            rest.TrimLeft(':');
            expression = rest;
            // A further Default needs a Case of its own before it.
            caseSeen = false;
        }
        if (!CompileItem(condition, expression))
            return -1;
        if (end >= text.GetLength())
            break;
    }
    return 1;
}

// The item joins the list only when both parts compile; on failure its formulas are freed with the
// local item.
bool CCaseFormula::CompileItem(const CString& condition, const CString& expression)
{
    Item item;
    if (!condition.IsEmpty()) {
        item.condition = std::make_unique<CFormulaEval>(nullptr, m_bFieldNameMode);
        if (item.condition->Compile(condition, 0) < 0)
            return false;
    }
    if (!expression.IsEmpty()) {
        item.expression = std::make_unique<CFormulaEval>(nullptr, m_bFieldNameMode);
        if (item.expression->Compile(expression, 0) < 0)
            return false;
    }
    m_items.push_back(std::move(item));
    return true;
}

// Take "CASE a: 1; CASE b: 2; DEFAULT: 3" with a = 0 and b = 5: the second case answers and ends
// the search, and the default is passed over but reopens the search for the next group. A later
// group that answers replaces the earlier answer.
int CCaseFormula::Evaluate(CFormulaValue* result, int row, CContentBlock* block)
{
    int answer = 0;
    bool searching = true;
    for (Item& item : m_items) {
        if (!item.condition) {
            if (searching && item.expression)
                answer = item.expression->Evaluate(result, row, block);
            searching = true; // a new group starts
            continue;
        }
        if (!searching)
            continue;
        CFormulaValue test;
        item.condition->Evaluate(&test, row, block);
        // Only a non-zero integer is true; a condition giving a value of another type counts as
        // false.
        if (test.m_nTag == FV_INT && test.m_nInt != 0) {
            if (item.expression)
                answer = item.expression->Evaluate(result, row, block);
            searching = false;
        }
    }
    return answer;
}

// The callback returns false to end the walk early.
template <typename F> void CCaseFormula::ForEachFormula(F&& f) const
{
    for (const Item& item : m_items) {
        if (item.condition && !f(*item.condition))
            return;
        if (item.expression && !f(*item.expression))
            return;
    }
}

void CCaseFormula::CollectCellRefs(CUIntArray& cells) const
{
    ForEachFormula([&](CFormulaEval& e) {
        e.CollectCellRefs(cells);
        return true;
    });
}

// Stops at the first formula that fails; those before it stay renumbered.
BOOL CCaseFormula::RemapCellRefs(const UINT* numbers, int count, int variables)
{
    BOOL ok = TRUE;
    ForEachFormula([&](CFormulaEval& e) {
        ok = e.RemapCellRefs(numbers, count, variables);
        return ok != FALSE;
    });
    return ok;
}

void CCaseFormula::AppendCellRefs(CUIntArray& cells) const
{
    ForEachFormula([&](CFormulaEval& e) {
        e.AppendCellRefs(cells);
        return true;
    });
}

// Each formula starts reading where the one before it stopped. This fits a list from
// AppendCellRefs because both use the same walk.
int CCaseFormula::AssignCellRefs(const CUIntArray& cells)
{
    int next = 0;
    ForEachFormula([&](CFormulaEval& e) {
        next = e.AssignCellRefs(cells, next);
        return true;
    });
    return next;
}

void CCaseFormula::SetOwner(ICalcForm* owner)
{
    ForEachFormula([&](CFormulaEval& e) {
        e.SetOwner(owner);
        return true;
    });
}

void CCaseFormula::SetRecordset(CDaoRecordset* recordset)
{
    ForEachFormula([&](CFormulaEval& e) {
        e.SetRecordset(recordset);
        return true;
    });
}

void CCaseFormula::SetVariables(const CStringArray& namesAndValues, const CStringArray& typedNames,
                                const CWordArray& types)
{
    ForEachFormula([&](CFormulaEval& e) {
        e.SetVariables(namesAndValues, typedNames, types);
        return true;
    });
}
