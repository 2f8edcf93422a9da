// Trigger definitions of the document: the fields triggers protect, the
// calculation blocks of second-kind triggers compiled once when a project
// opens, and the questions the forms and the database ask about triggers.
#include "project/ZarnDoc.h"

#include "calc/CaseFormula.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "project/TaggedText.h"
#include "platform/core/StringTable.h"

#include <memory>
#include <set>
#include <string>

namespace {

// Reads the trigger definitions from two flat string arrays, one per kind, in which each trigger
// takes Width consecutive cells. From them it builds the groups of protected fields, compiles the
// calculation blocks of the second kind into m_triggerFormulas, and answers whether a table has a
// trigger or leads to another table through a chain of them. The document owns the compiled
// formulas until FreeTriggerFormulas deletes them. Both kinds share the same search helpers, which
// works because their type and active table columns agree.
constexpr UINT IDS_CALC_OPEN = 723;  // "<Calc>"
constexpr UINT IDS_CALC_CLOSE = 724; // "</Calc>"
constexpr int kFieldNameMode = 1;
const int kCalcColumns[] = {SecondTriggerRow::ActiveCondition, SecondTriggerRow::ActiveSet,
                            SecondTriggerRow::PassiveCondition, SecondTriggerRow::PassiveSet};

// The start of the last occurrence of `sub`, on character boundaries.
int FindLast(const CString& text, const CString& sub)
{
    int last = -1;
    // Each search resumes one past the previous hit. Looking for ab in xabyab finds 1, then 4, and
    // returns 4.
    for (int at = text.Find(sub); at >= 0; at = text.Find(sub, at + 1))
        last = at;
    return last;
}

// Appends the table and the fields the clause assigns as one group.
void AddSetClauseGroup(const CString& table, const CString& clause, CStringArray& groups, CUIntArray& counts)
{
    CStringArray names;
    if (table.IsEmpty() || !ParseSetClauseFields(clause, names) || names.GetSize() == 0)
        return;
    // The count covers the fields but not the table in front of them. Table T with fields A and B
    // appends T, A, B and the count 2, so a reader must advance by count plus one to reach the
    // next group.
    groups.Add(table);
    groups.Append(names);
    counts.Add(UINT(names.GetSize()));
}

// A view of one trigger array that lets the helpers serve both kinds. It holds a reference, so the
// array must outlive it and stay unchanged during the search.
struct TriggerList {
    const CStringArray& rows;
    int width;
    int passiveColumn;
};

BOOL HasTrigger(const TriggerList& list, const CString& table, const CString& type)
{
    // The bound admits whole rows only; an incomplete row at the end is ignored.
    for (int at = 0; at + list.width <= list.rows.GetSize(); at += list.width) {
        if (list.rows[at + FirstTriggerRow::ActiveTable] == table && list.rows[at + FirstTriggerRow::Type] == type)
            return TRUE;
    }
    return FALSE;
}

// Follows passive tables; a table met twice ends that path, so a cycle of
// triggers that does not reach the passive table answers FALSE.
BOOL LeadsTo(const TriggerList& list, const CString& active, const CString& passive, const CString& type,
             std::set<std::string>& visited)
{
    // The set is shared by all branches, so each table is expanded at most once and the recursion
    // ends. For triggers A to B and B to A, asking for C visits A and B, then refuses A and
    // answers FALSE.
    if (!visited.insert(active.GetString()).second)
        return FALSE;
    for (int at = 0; at + list.width <= list.rows.GetSize(); at += list.width) {
        if (list.rows[at + FirstTriggerRow::ActiveTable] != active || list.rows[at + FirstTriggerRow::Type] != type)
            continue;
        const CString& next = list.rows[at + list.passiveColumn];
        // The target is compared before recursing, so a cycle back to the start is still found:
        // with A to B and B to A, asking whether A leads to A answers TRUE.
        if (next == passive || LeadsTo(list, next, passive, type, visited))
            return TRUE;
    }
    return FALSE;
}

static_assert(int(FirstTriggerRow::Type) == int(SecondTriggerRow::Type)
                  && int(FirstTriggerRow::ActiveTable) == int(SecondTriggerRow::ActiveTable),
              "both kinds keep type and active table in the same columns");

} // namespace

void CollectTriggerExprFields(const CStringArray& secondKind, CStringArray& groups, CUIntArray& counts)
{
    const int w = SecondTriggerRow::Width;
    for (int at = 0; at + w <= secondKind.GetSize(); at += w) {
        // Only protected triggers with a type contribute, and each may add two groups, the passive
        // table's before the active table's.
        if (secondKind[at + SecondTriggerRow::Protect] != DefinitionYes()
            || secondKind[at + SecondTriggerRow::Type].IsEmpty())
            continue;
        AddSetClauseGroup(secondKind[at + SecondTriggerRow::PassiveTable], secondKind[at + SecondTriggerRow::PassiveSet],
                          groups, counts);
        AddSetClauseGroup(secondKind[at + SecondTriggerRow::ActiveTable], secondKind[at + SecondTriggerRow::ActiveSet],
                          groups, counts);
    }
}

void CZarnDoc::BuildProtectedTriggerFields()
{
    m_protectedFields.RemoveAll();
    m_protectedCounts.RemoveAll();
    const int w = FirstTriggerRow::Width;
    for (int at = 0; at + w <= m_firstTriggers.GetSize(); at += w) {
        if (m_firstTriggers[at + FirstTriggerRow::Protect] != DefinitionYes())
            continue;
        const CString& table = m_firstTriggers[at + FirstTriggerRow::PassiveTable];
        const CString& field = m_firstTriggers[at + FirstTriggerRow::PassiveField];
        // Every group holds one field so far, so the list is a run of pairs.
        if (HasTablePair(m_protectedFields, table, field))
            continue;
        m_protectedFields.Add(table);
        m_protectedFields.Add(field);
        m_protectedCounts.Add(1);
    }
    // Must come after the loop: these groups can hold several fields, which would break the run of
    // pairs that the duplicate check above depends on.
    CollectTriggerExprFields(m_secondTriggers, m_protectedFields, m_protectedCounts);
}

void CZarnDoc::CompileTriggerFormulas()
{
    const int w = SecondTriggerRow::Width;
    for (int at = 0; at + w <= m_secondTriggers.GetSize(); at += w) {
        for (int column : kCalcColumns) {
            // The blocks are replaced in this copy; the stored definition keeps its text, and what
            // lasts is the compiled formulas.
            CString text = m_secondTriggers[at + column];
            CompileCalcBlocks(text, m_secondTriggers[at + SecondTriggerRow::Name]);
        }
    }
}

void CZarnDoc::CompileCalcBlocks(CString& text, const CString& triggerName)
{
    static const CString open = LoadStringById(IDS_CALC_OPEN);
    static const CString close = LoadStringById(IDS_CALC_CLOSE);
    // The blocks are compiled from the last to the first.
    while (!text.IsEmpty()) {
        // The last opening mark has no other after it, so the next closing mark belongs to it, and
        // a nested block is compiled before the one around it. A missing mark or an empty formula
        // ends the work on this text without a message.
        const int start = FindLast(text, open);
        if (start < 0)
            return;
        const int inner = start + open.GetLength();
        const int end = text.Find(close, inner);
        if (end < 0)
            return;
        const CString formula = text.Mid(inner, end - inner);
        if (formula.IsEmpty())
            return;
        auto compiled = std::make_unique<CCaseFormula>(kFieldNameMode);
        // A formula that fails is reported with the trigger's name and freed by the unique_ptr.
        // Blocks further to the front are then left uncompiled.
        if (!compiled->SetFormula(formula)) {
            CMsgBatch::AddText(CString::FromUtf8("触发中的计算公式错误。二类触发: ") + triggerName);
            return;
        }
        // Ownership passes to the array, and the index takes the block's place in the text.
        // Starting from an empty array, two blocks in a row become 1 and 0, because the second is
        // compiled first. Each pass removes one opening mark, so the loop ends.
        const int index = m_triggerFormulas.Add(compiled.release());
        text = text.Left(start) + FormatString("%d", index) + text.Mid(end + close.GetLength());
    }
}

void CZarnDoc::FreeTriggerFormulas()
{
    // The cast gives the pointer its type back for the delete. Afterwards indices handed out
    // earlier are void, and the next compile starts again at 0.
    for (int i = 0; i < m_triggerFormulas.GetSize(); ++i)
        delete static_cast<CCaseFormula*>(m_triggerFormulas[i]);
    m_triggerFormulas.RemoveAll();
}

BOOL CZarnDoc::HasTriggerOn(const CString& table, const CString& type) const
{
    // Only the active table and the type are compared; the passive column is passed along because
    // the structure is shared with the chain search.
    return HasTrigger({m_firstTriggers, FirstTriggerRow::Width, FirstTriggerRow::PassiveTable}, table, type)
        || HasTrigger({m_secondTriggers, SecondTriggerRow::Width, SecondTriggerRow::PassiveTable}, table, type);
}

BOOL CZarnDoc::HasTriggerFor(const CString& table, const CString& type) const { return HasTriggerOn(table, type); }

BOOL CZarnDoc::IsFirstKindTriggerChain(const CString& active, const CString& passive, const CString& type) const
{
    // Each question needs its own empty set, or tables visited for an earlier one would cut paths
    // short.
    std::set<std::string> visited;
    return LeadsTo({m_firstTriggers, FirstTriggerRow::Width, FirstTriggerRow::PassiveTable}, active, passive, type,
                   visited);
}

BOOL CZarnDoc::IsSecondKindTriggerChain(const CString& active, const CString& passive, const CString& type) const
{
    std::set<std::string> visited;
    return LeadsTo({m_secondTriggers, SecondTriggerRow::Width, SecondTriggerRow::PassiveTable}, active, passive, type,
                   visited);
}
