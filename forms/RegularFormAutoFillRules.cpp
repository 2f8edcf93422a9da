// The auto-fill rules of a regular form: a column that shows a field of a
// related main table is filled from the record that the keys typed in the
// same row find. The rules come from the relations of the design, either for
// the columns the builder names or, while the record set opens, for every
// bound field that is a foreign key of a relation.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "forms/RelationKeys.h"
#include "forms/SqlLiterals.h"
#include "platform/core/WordArray.h"
#include "platform/dao/DaoConstants.h"
#include "units/FieldType.h"

#include <algorithm>

namespace {

int IndexOf(const CStringArray& list, const CString& text)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == text)
            return i;
    return -1;
}

bool SameTarget(const AutoFillRule& a, const AutoFillRule& b)
{
    return a.source == b.source && a.column == b.column && a.conditions.size() == b.conditions.size() &&
           std::equal(a.conditions.begin(), a.conditions.end(), b.conditions.begin(),
                      [](const AutoFillCondition& x, const AutoFillCondition& y) {
                          return x.field == y.field && x.column == y.column;
                      });
}

} // namespace

int CRegularForm::ColumnOfSourceField(const CString& table, const CString& field) const
{
    for (int j = 0; j < GetFieldCount() && size_t(j) < rd->m_aFieldColumns.size(); ++j) {
        const CString& name = rd->m_pFieldNames->GetAt(j);
        if (name == field || name == table + "." + field)
            return rd->m_aFieldColumns[size_t(j)];
    }
    return -1;
}

std::vector<AutoFillCondition> CRegularForm::MakeAutoFillConditions(const CStringArray& keys,
                                                                    const CWordArray& keyTypes,
                                                                    const CStringArray& mains,
                                                                    const CStringArray& foreigns,
                                                                    const CString& foreignTable) const
{
    std::vector<AutoFillCondition> conditions;
    for (int k = 0; k < keys.GetSize(); ++k) {
        AutoFillCondition condition;
        condition.field = keys[k];
        condition.daoType = k < keyTypes.GetSize() ? keyTypes[k] : dbText;
        for (int m = 0; m < mains.GetSize() && m < foreigns.GetSize() && condition.column < 0; ++m)
            if (mains[m] == keys[k])
                condition.column = ColumnOfSourceField(foreignTable, foreigns[m]);
        conditions.push_back(condition);
    }
    return conditions;
}

void CRegularForm::BuildAutoFillRules(const std::vector<AutoFillBinding>& bindings)
{
    rd->m_aAutoFillRules.clear();
    CZarnDoc* doc = rd->m_pProjectDb ? rd->m_pProjectDb->m_pDoc : nullptr;
    if (!doc || !rd->m_pFieldNames)
        return;
    CStringArray pairs, mainKeys, foreignKeys;
    doc->GetRelationDefs(pairs, &mainKeys, nullptr, &foreignKeys);
    for (const AutoFillBinding& binding : bindings) {
        for (int r = 0; 2 * r + 1 < pairs.GetSize() && r < mainKeys.GetSize() && r < foreignKeys.GetSize(); ++r) {
            if (pairs[2 * r] != binding.table || pairs[2 * r + 1] != binding.partner)
                continue;
            CStringArray fieldNames, keyNames;
            CWordArray keyTypes;
            doc->GetTableFieldDefs(binding.table, &fieldNames, &keyNames, &keyTypes, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            AutoFillRule rule;
            rule.source = binding.table + "." + binding.field;
            rule.column = binding.column;
            rule.conditions = MakeAutoFillConditions(keyNames, keyTypes, SplitRelationKeys(mainKeys[r]),
                                                     SplitRelationKeys(foreignKeys[r]), binding.partner);
            rd->m_aAutoFillRules.push_back(rule);
        }
    }
    rd->m_aAutoFillColumns.clear();
    for (const AutoFillRule& rule : rd->m_aAutoFillRules)
        rd->m_aAutoFillColumns.push_back(rule.column);
}

void CRegularForm::PrepareAutoFillRules()
{
    CZarnDoc* doc = rd->m_pProjectDb ? rd->m_pProjectDb->m_pDoc : nullptr;
    if (!doc || !rd->m_pFieldNames)
        return;
    CStringArray pairs, mainKeys, foreignKeys;
    doc->GetRelationDefs(pairs, &mainKeys, nullptr, &foreignKeys);
    // The links may have changed since the last opening: their old rules go.
    std::erase_if(rd->m_aAutoFillRules, [](const AutoFillRule& rule) { return rule.field >= 0; });
    rd->m_aChoiceConditions.clear();
    for (int j = 0; j < GetFieldCount(); ++j) {
        const CString& name = rd->m_pFieldNames->GetAt(j);
        const CString table = TableNameOf(name);
        // A query column names no table to be linked from; a field a lookup
        // fills is no key anyone types.
        if (table.IsEmpty() || !IsFieldPresent(j))
            continue;
        for (int r = 0; 2 * r + 1 < pairs.GetSize() && r < mainKeys.GetSize() && r < foreignKeys.GetSize(); ++r) {
            const CStringArray foreigns = SplitRelationKeys(foreignKeys[r]);
            if (pairs[2 * r + 1] == table && IndexOf(foreigns, FieldNameOf(name)) >= 0)
                AddLinkedFieldRules(j, pairs[2 * r], SplitRelationKeys(mainKeys[r]), foreigns);
        }
    }
}

void CRegularForm::AddLinkedFieldRules(int field, const CString& mainTable, const CStringArray& mains,
                                       const CStringArray& foreigns)
{
    CStringArray names, keyNames;
    CWordArray kinds;
    if (!rd->m_pProjectDb->m_pDoc->GetTableFieldDefs(mainTable, &names, &keyNames, nullptr, nullptr, nullptr, &kinds,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        return;
    CWordArray keyTypes;
    for (int m = 0; m < mains.GetSize(); ++m) {
        const int at = IndexOf(names, mains[m]);
        keyTypes.Add(WORD(at >= 0 && at < kinds.GetSize() ? FieldKindToDaoType(kinds[at]) : dbText));
    }
    const CString& name = rd->m_pFieldNames->GetAt(field);
    const std::vector<AutoFillCondition> conditions =
        MakeAutoFillConditions(mains, keyTypes, mains, foreigns, TableNameOf(name));
    const auto isKeyColumn = [&](int column) {
        return std::any_of(conditions.begin(), conditions.end(),
                           [column](const AutoFillCondition& c) { return c.column == column; });
    };
    // The main table's other fields go to the fields of the same name and
    // kind in the linked field's table; fields the form shows of other
    // tables are the lookups' or the join's, never written from here.
    const CString table = TableNameOf(name);
    for (int i = 0; i < names.GetSize() && i < kinds.GetSize(); ++i) {
        if (IndexOf(keyNames, names[i]) >= 0 || IndexOf(mains, names[i]) >= 0)
            continue;
        for (int t = 0; t < GetFieldCount() && size_t(t) < rd->m_aFieldColumns.size(); ++t) {
            const CString& target = rd->m_pFieldNames->GetAt(t);
            if (t == field || !IsFieldPresent(t) || TableNameOf(target) != table || FieldNameOf(target) != names[i] ||
                rd->m_aFieldKinds[size_t(t)] != kinds[i] || isKeyColumn(rd->m_aFieldColumns[size_t(t)]))
                continue;
            AutoFillRule rule;
            rule.source = mainTable + "." + names[i];
            rule.column = rd->m_aFieldColumns[size_t(t)];
            rule.conditions = conditions;
            rule.field = field;
            // Each key field of a link of several keys leads to the same rule.
            if (std::none_of(rd->m_aAutoFillRules.begin(), rd->m_aAutoFillRules.end(),
                             [&rule](const AutoFillRule& r) { return SameTarget(r, rule); }))
                rd->m_aAutoFillRules.push_back(rule);
        }
    }
    // The field's choices are the main table's records that agree with the
    // link's other keys as the row holds them.
    ChoiceEntry entry;
    for (size_t m = 0; m < conditions.size() && int(m) < foreigns.GetSize(); ++m) {
        if (foreigns[int(m)] == FieldNameOf(name) || conditions[m].column < 0)
            continue;
        entry.targetNames += (entry.targetNames.IsEmpty() ? "" : ";") + BracketName(conditions[m].field);
        entry.columns.push_back(conditions[m].column);
    }
    if (entry.columns.empty())
        return;
    if (rd->m_aChoiceConditions.size() <= size_t(field))
        rd->m_aChoiceConditions.resize(size_t(field) + 1);
    rd->m_aChoiceConditions[size_t(field)].push_back(entry);
}
