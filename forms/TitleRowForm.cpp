#include "forms/TitleRowForm.h"

#include "platform/core/Archive.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <set>

namespace {

constexpr int kTitleCellSource = 5;

std::set<const CUnit*> UnitsOf(CTableForm& form)
{
    std::set<const CUnit*> units;
    form.ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            units.insert(n.unit);
    });
    return units;
}

} // namespace

int CTitleRowForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    const int result = CTableForm::Serialize(ar, pooled, pool, version);
    if (ar.IsStoring())
        ar << m_nMode;
    else
        ar >> m_nMode;
    return result;
}

int CTitleRowForm::CanInsertColumnLikeLeft() const { return IsEditing() && CTableForm::CanInsertColumnLikeLeft(); }
int CTitleRowForm::CanInsertColumnLikeRight() const { return IsEditing() && CTableForm::CanInsertColumnLikeRight(); }
int CTitleRowForm::CanInsertEmptyColumn() const { return IsEditing() && CTableForm::CanInsertEmptyColumn(); }

// The 对照 commands fall back to the active cell's sides.
int CTitleRowForm::IsCellSideInnerLine(int side) { return IsEditing() && CTableForm::IsCellSideInnerLine(side); }

int CTitleRowForm::CanMergeWithRightCell() { return IsEditing() && CTableForm::CanMergeWithRightCell(); }
int CTitleRowForm::CanMergeWithLowerCell() { return IsEditing() && CTableForm::CanMergeWithLowerCell(); }

int CTitleRowForm::SplitActiveUnit(int kind, const CLineStyle* style)
{
    const std::set<const CUnit*> before = UnitsOf(*this);
    const int result = CTableForm::SplitActiveUnit(kind, style);
    ForEachNode([&](int, CGridNode& n) {
        if (!n.holdsUnit || !n.unit || before.count(n.unit) || n.unit->GetBinding())
            return;
        auto* binding = new CUnitField(1, 1);
        binding->Definition().sourceKind = kTitleCellSource;
        n.unit->SetBinding(binding);
    });
    return result;
}
