// What the structure edits need of sub-structures: whether a node's unit
// carries a mark, and removing every mark of the form when an edit breaks
// the blocks. No command sets blocks: the sub-structure commands are not
// built.
#include "grid/TableForm.h"

#include "units/Unit.h"
#include "units/UnitField.h"

int CTableForm::HasSubStructMarkAt(int node) const
{
    const CUnitField* binding = BindingAt(node);
    return binding && binding->HasSubStructMark();
}

int CTableForm::DeleteAllSubStructures(int)
{
    int removed = 0;
    ForEachNode([&](int, CGridNode& n) {
        CUnitField* binding = n.holdsUnit && n.unit ? n.unit->GetBinding() : nullptr;
        if (!binding || !binding->HasSubStructMark())
            return;
        binding->Definition().subStructMark = 0;
        binding->Definition().strings.RemoveAll();
        ++removed;
    });
    if (removed)
        ShowActiveUnitProperties(1);
    return removed > 0;
}
