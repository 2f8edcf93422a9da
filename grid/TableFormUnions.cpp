// What the structure edits need of the form's unions: whether a node's unit
// belongs to one, and dropping them all when an edit renumbers the nodes.
// Nothing makes unions: the union commands are not built.
#include "grid/TableForm.h"

#include "platform/core/UIntArray.h"
#include "units/Unit.h"
#include "units/UnitField.h"

int CTableForm::IsNodeInUnion(int node) const
{
    const CUnitField* binding = BindingAt(node);
    return binding && binding->IsInUnion();
}

// Every member leaves its union and the records go. The structure records
// carry the unions themselves, so no record of its own is made here.
int CTableForm::DeleteAllUnions(int)
{
    if (m_unions.GetSize() == 0)
        return 0;
    for (int i = 0; i < m_unions.GetSize(); ++i) {
        auto* members = static_cast<CUIntArray*>(m_unions[i]);
        for (int k = 0; k + 2 < members->GetSize(); ++k) {
            const int node = int(members->GetAt(k));
            if (node < 0 || node >= int(m_nodes.size()))
                continue;
            const CGridNode& n = Node(node);
            if (n.inUse == 1 && n.holdsUnit && n.unit && n.unit->GetBinding())
                n.unit->GetBinding()->ClearUnion();
        }
        delete members;
    }
    m_unions.RemoveAll();
    ShowActiveUnitProperties(1);
    return 1;
}
