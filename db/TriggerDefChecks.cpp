/*
 * Filters two kinds of trigger rows kept as flat runs of cells. One shared loop cuts the list into
 * rows, asks a check for the first problem of each, and keeps the rows that have none while adding
 * a warning for the others. The first kind also has its active value expression compiled, with the
 * compile messages moved from the batch into the warning.
 */
#include "db/TriggerDefChecks.h"

#include "calc/FormulaEval.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"

BOOL CompileQuietly(const std::function<bool()>& compile, CString* lines)
{
    CMsgBatch scope;
    CStringArray texts, details;
    // Copies, because the batch's own lists can grow during compile and the old sizes mark where
    // new entries begin: with 2 texts before and 3 after, only index 2 is taken.
    texts.Append(CMsgBatch::GetTexts());
    details.Append(CMsgBatch::GetDetails());
    if (compile())
        return TRUE;
    const CStringArray& addedTexts = CMsgBatch::GetTexts();
    const CStringArray& addedDetails = CMsgBatch::GetDetails();
    if (lines) {
        for (int i = int(texts.GetSize()); i < addedTexts.GetSize(); ++i)
            *lines += addedTexts[i] + "\r\n";
        for (int i = int(details.GetSize()); i < addedDetails.GetSize(); ++i)
            *lines += addedDetails[i] + "\r\n";
    }
    // The lines are built before this, since clearing removes the new entries together with the
    // old ones, which are then put back from the copies.
    CMsgBatch::Clear();
    for (int i = 0; i < texts.GetSize(); ++i)
        CMsgBatch::AddText(texts[i]);
    for (int i = 0; i < details.GetSize(); ++i)
        CMsgBatch::AddDetail(details[i]);
    return FALSE;
}

namespace {

constexpr int kFieldNameMode = 1;
constexpr int kFirstRequiredCells = 9; // the alarm cells may be empty

// Pairs start at even indexes, and the order inside a pair counts: (A, B) does not answer for (B,
// A).
BOOL HasPair(const CStringArray& pairs, const CString& first, const CString& second)
{
    for (int i = 0; i + 1 < pairs.GetSize(); i += 2) {
        if (pairs[i] == first && pairs[i + 1] == second)
            return TRUE;
    }
    return FALSE;
}

CString Named(const char* utf8, const CString& name)
{
    CString text = CString::FromUtf8(utf8);
    text.Replace("%", name);
    return text;
}

// The compile errors of the active value expression as lines, "\r\n" when
// it fails silently; empty when it compiles.
CString ActiveValueErrors(const CString& expression)
{
    CFormulaEval formula(nullptr, kFieldNameMode);
    CString lines;
    if (CompileQuietly([&] { return formula.Compile(expression) >= 0; }, &lines))
        return CString();
    // The lone line break keeps a failure without messages apart from success, which is the empty
    // string; FirstKindProblem leaves it out of its warning.
    return lines.IsEmpty() ? CString("\r\n") : lines;
}

CString FirstKindProblem(const CStringArray& pairs, const CStringArray& rows, int at)
{
    const CString& name = rows[at + FirstTriggerRow::Name];
    for (int i = 0; i < kFirstRequiredCells; ++i) {
        if (rows[at + i].IsEmpty())
            return Named("一类触发“%”中，除“报警条件”和“报警文本”外，其他属性都不能为空；", name);
    }
    const CString errors = ActiveValueErrors(rows[at + FirstTriggerRow::ActiveValue]);
    if (!errors.IsEmpty())
        return Named("一类触发“%”中的主动值表达式错误；\r\n", name) + (errors == "\r\n" ? CString() : errors);
    // The passive table must be the main table of a relation and the active one its foreign table.
    if (!HasPair(pairs, rows[at + FirstTriggerRow::PassiveTable], rows[at + FirstTriggerRow::ActiveTable]))
        return Named("一类触发“%”中的被动表和主动表不具备关系；", name);
    return CString();
}

CString SecondKindProblem(const CStringArray& pairs, const CStringArray& rows, int at)
{
    auto cell = [&](int column) -> const CString& { return rows[at + column]; };
    const CString& name = cell(SecondTriggerRow::Name);
    if (name.IsEmpty())
        return CString::FromUtf8("有为空的二类触发名；");
    if (cell(SecondTriggerRow::Type).IsEmpty())
        return Named("二类触发“%”没有指定触发类型；", name);
    if (cell(SecondTriggerRow::ActiveTable).IsEmpty())
        return Named("二类触发“%”没有指定主动表；", name);
    // A must-hold cell is needed only beside a condition; with an empty condition it may stay
    // empty too.
    if (!cell(SecondTriggerRow::ActiveCondition).IsEmpty() && cell(SecondTriggerRow::ActiveMustHold).IsEmpty())
        return Named("二类触发“%”没有指定是否必须满足主动条件；", name);
    if (!cell(SecondTriggerRow::PassiveCondition).IsEmpty() && cell(SecondTriggerRow::PassiveMustHold).IsEmpty())
        return Named("二类触发“%”没有指定是否必须满足被动条件；", name);
    if (cell(SecondTriggerRow::Priority).IsEmpty())
        return Named("二类触发“%”没有指定优先级别；", name);
    // The passive table is optional; without one there is no relation to look for.
    if (!cell(SecondTriggerRow::PassiveTable).IsEmpty()
        && !HasPair(pairs, cell(SecondTriggerRow::PassiveTable), cell(SecondTriggerRow::ActiveTable)))
        return Named("二类触发“%”中的被动表和主动表不具备关系；", name);
    return CString();
}

template <class Problem>
void DropFaultyRows(const CStringArray& pairs, CStringArray& rows, int width, CStringArray& messages, Problem problem)
{
    CStringArray kept;
    // Only whole rows are visited: 30 cells of width 12 give rows at 0 and 12, and the last 6
    // cells are dropped without a warning.
    for (int at = 0; at + width <= rows.GetSize(); at += width) {
        const CString warning = problem(pairs, rows, at);
        if (!warning.IsEmpty()) {
            messages.Add(warning + CString::FromUtf8("此触发将不再有效；"));
            continue;
        }
        for (int i = 0; i < width; ++i)
            kept.Add(rows[at + i]);
    }
    rows.RemoveAll();
    rows.Append(kept);
}

} // namespace

void CheckFirstKindTriggerDefs(const CStringArray& relationPairs, CStringArray& rows, CStringArray& messages)
{
    DropFaultyRows(relationPairs, rows, FirstTriggerRow::Width, messages, FirstKindProblem);
}

void CheckSecondKindTriggerDefs(const CStringArray& relationPairs, CStringArray& rows, CStringArray& messages)
{
    DropFaultyRows(relationPairs, rows, SecondTriggerRow::Width, messages, SecondKindProblem);
}
