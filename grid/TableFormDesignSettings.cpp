// The designer's settings of the selected units' bindings (field names from
// neighbouring cells, numbers, field kinds) and of the active unit's
// (dictionary, automatic user name). The selection commands record one undo
// step for every unit they changed, also when they stop half way.
#include "grid/TableForm_p.h"

#include "grid/FormDocument.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "units/DefaultFieldFormat.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <functional>
#include <iterator>
#include <new>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsUnknownException = 154;
constexpr int kUndoBindingEdit = 0x19B0;
constexpr int kUndoNames = 0x19D0;
constexpr int kUndoNumbers = 0x19E0;
constexpr int kUndoKinds = 0x19F0;
constexpr WORD kTextPlaceholder = '_';

// Bytes of a field of each own kind; text keeps its own.
const int kDefaultLengths[] = {50, 1, 2, 4, 4, 8, 1, 8, 8};

// Kinds 0 to 8 are looked up, so kind 5 gives 8 bytes; anything outside that range, such as 9 or a
// negative kind, gives 0.
int DefaultLength(int kind)
{
    return kind >= 0 && kind < int(std::size(kDefaultLengths)) ? kDefaultLengths[kind] : 0;
}

enum ItemKind : DWORD { kTableItem = 0x0000, kViewItem = 0x1000, kStatItem = 0x2000 };
enum Side { kLeft = 0, kAbove = 1, kRight = 2, kBelow = 3 };

} // namespace

// The walk of a selection command: each unit the step changes is counted;
// afterwards one undo record covers them all and the unions go when a
// member was among the selection.
int CTableFormUnitEdits::RunSelectionSetting(CTableForm& form, int type,
                                             const std::function<bool(int node, CUnit& unit)>& step)
{
    // While an undo step is being replayed no image is taken and nothing is recorded.
    const bool record = !g_bUndoReplaying;
    std::vector<BYTE> before;
    int changed = 0;
    try {
        if (record)
            before = CTableFormUndoReplay::SaveFormImage(form);
        // The loop runs over a copy of the selection, so a step that alters the list cannot upset
        // it. Selected nodes must hold a unit, since the pointer is dereferenced unchecked.
        for (const int n : std::vector<int>(form.d->m_selectedNodes))
            if (step(n, *form.Node(n).unit))
                ++changed;
    } catch (const std::bad_alloc&) {
        // The exception ends the walk but not the command. If the third of five units throws,
        // changed is 2, and those two changes are kept and recorded below.
        AfxMessageBox(kIdsOutOfMemory);
    } catch (CException* e) {
        // The type is examined before Delete() releases the exception.
        AfxMessageBox(dynamic_cast<CMemoryException*>(e) ? kIdsOutOfMemory : kIdsUnknownException);
        e->Delete();
    }
    if (changed > 0) {
        bool unionMember = false;
        for (const int n : form.d->m_selectedNodes)
            unionMember = unionMember || form.Node(n).unit->IsInUnion();
        // The image from before the first step is what gets recorded, and this happens before the
        // unions are deleted.
        if (record && !before.empty())
            CTableFormUndoReplay::RecordStructuralUndo(form, type, &changed, nullptr, &before);
        if (unionMember)
            form.DeleteAllUnions(0);
    }
    form.ShowActiveUnitProperties(1);
    return changed;
}

int CTableForm::SetFieldNamesFromNeighbours(int side)
{
    return CTableFormUnitEdits::RunSelectionSetting(*this, kUndoNames, [this, side](int node, CUnit& unit) {
        RECT rc;
        int c[4];
        int neighbour = -1;
        switch (side) {
        case kLeft:
            // The cell whose top-right corner is this node is the left neighbour; likewise, the
            // one whose bottom-left corner it is lies above.
            neighbour = GetCellRectFromTopRight(node, &rc, c) ? c[0] : -1;
            break;
        case kAbove:
            neighbour = GetCellRectFromBottomLeft(node, &rc, c) ? c[0] : -1;
            break;
        default:
            // The right neighbour starts at this cell's own top-right corner c[1], the one below
            // at its bottom-left corner c[3].
            if (GetCellRectFromTopLeft(node, &rc, c))
                neighbour = side == kRight ? c[1] : c[3];
            break;
        }
        if (neighbour < 0 || !Node(neighbour).holdsUnit || !Node(neighbour).unit)
            return false;
        // The name is the first paragraph of the neighbour's text. An empty one leaves the unit
        // unchanged and uncounted.
        const CString* name = Node(neighbour).unit->GetFirstParagraph();
        if (!name || name->IsEmpty())
            return false;
        if (!unit.GetBinding()) {
            CUnitField* made = NewFieldDefinition(node, unit.IsEmpty());
            // The throw ends the walk and is caught in RunSelectionSetting, which reports it as
            // out of memory.
            if (!made)
                AfxThrowMemoryException();
            unit.SetBinding(made);
        }
        unit.GetBinding()->Definition().fieldName = *name;
        return true;
    });
}

int CTableForm::NumberSelectedUnits(int start)
{
    const CFormDocument* doc = GetDocument();
    // Without a document the units are numbered as those of a table item.
    const DWORD item = (doc ? doc->GetItemKindFlags() : kTableItem) & CFormDocument::KIND_MASK;
    int position = 0;
    return CTableFormUnitEdits::RunSelectionSetting(*this, kUndoNumbers, [&](int node, CUnit& unit) {
        // The position advances before any test. With start 10 and three units, of which the
        // second is unbound text, the numbers given are 10 and 12.
        const int number = start + position++;
        if (!unit.GetBinding()) {
            // an unbound unit with text uses up its number all the same
            if (!unit.IsEmpty())
                return false;
            CUnitField* made = NewFieldDefinition(node, item == kTableItem);
            if (!made)
                AfxThrowMemoryException();
            // Only a newly made binding is set up for the kind of item; an existing one keeps its
            // settings and just gets the number.
            FieldDefinition& d = made->Definition();
            if (item == kViewItem) {
                d.columnContentKind = 2;
                d.sourceKind = 1;
                d.flag2 = 0;
            } else if (item == kStatItem) {
                const int type = doc ? doc->GetStatisticsItemType() : 0;
                d.sourceKind = 2;
                d.statisticsVariant = type;
                d.flag1 = 0;
                // Types 0x2100 and 0x2300 share one content kind and 0x2200 has its own; for other
                // types the value set by NewFieldDefinition stays.
                if (type == 0x2100 || type == 0x2300)
                    d.columnContentKind = 0x2000;
                else if (type == 0x2200)
                    d.columnContentKind = 0x2100;
            }
            unit.SetBinding(made);
        }
        unit.GetBinding()->Definition().fieldNumber = number;
        return true;
    });
}

int CTableForm::SetSelectedFieldKind(int kind)
{
    const CString format = GetDefaultFormatForFieldType(kind);
    // Only kind 0 has a placeholder character; for other kinds it is reset to 0.
    const WORD placeholder = kind == 0 ? kTextPlaceholder : 0;
    return CTableFormUnitEdits::RunSelectionSetting(*this, kUndoKinds, [&](int node, CUnit& unit) {
        if (!unit.GetBinding()) {
            if (!unit.IsEmpty())
                return false;
            CUnitField* made = NewFieldDefinition(node, 1);
            if (!made)
                AfxThrowMemoryException();
            unit.SetBinding(made);
        }
        FieldDefinition& d = unit.GetBinding()->Definition();
        d.fieldKind = kind;
        // flag1 survives only for kinds 0 and 9.
        if (kind != 0 && kind != 9)
            d.flag1 = 0;
        // Text keeps the length it already had, while other kinds take theirs from the table.
        if (kind != 0)
            d.length = DefaultLength(kind);
        d.format = format;
        d.placeholder = placeholder;
        return true;
    });
}

// A named table field of the active unit, or null.
CUnitField* CTableFormUnitEdits::ActiveTableField(const CTableForm& form)
{
    // This is the shared precondition of the two setters below: the active unit's binding must be
    // a definition with source kind 0 and a field name.
    CUnitField* b = form.d->m_pActiveUnit ? form.d->m_pActiveUnit->GetBinding() : nullptr;
    return b && b->IsDefinition() && b->Definition().sourceKind == 0 && !b->Definition().fieldName.IsEmpty() ? b
                                                                                                              : nullptr;
}

int CTableForm::SetActiveUnitDictionary(const CString& table, const CString& indexField, const CString& textField)
{
    CUnitField* b = CTableFormUnitEdits::ActiveTableField(*this);
    if (!b)
        return 0;
    // Recorded even when nothing changes.
    RecordUndo(kUndoBindingEdit);
    FieldDefinition& d = b->Definition();
    d.textG = table;
    d.textH = indexField;
    d.textI = textField;
    return 1;
}

int CTableForm::SetActiveUnitAutoUserName(int value)
{
    CUnitField* b = CTableFormUnitEdits::ActiveTableField(*this);
    // Only a field of kind 0 can take this setting. An unchanged value returns 0 without an undo
    // step, unlike in SetActiveUnitDictionary.
    if (!b || b->Definition().fieldKind != 0 || b->Definition().autoUser == value)
        return 0;
    RecordUndo(kUndoBindingEdit);
    b->Definition().autoUser = value;
    return 1;
}
