// The record hint of a bound unit: the popup that offers records of another
// table while the unit is edited at run time. The designer keeps its five
// settings in the unit's binding.
#include "grid/TableForm_p.h"

#include "grid/DefinitionEdit.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/RecordHintValues.h"
#include "units/UndoRecordWriter.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

// Decides whether the active unit's binding can take a record hint, writes the hint's settings
// into it and makes the change undoable. SetRecordHint saves the definition as bytes before and
// after the write and passes both blocks on for the undo record. The replay finds the unit again
// by its node's position and loads one of the two blocks.
constexpr int kLookupSource = 2;
constexpr int kEventSource = 3;
constexpr int kUndoBindingEdit = 0x19B0;

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

} // namespace

int CTableForm::CanSetRecordHint()
{
    const CUnitField* binding = d->m_pActiveUnit ? d->m_pActiveUnit->GetBinding() : nullptr;
    if (!binding)
        return 0;
    const int source = binding->Definition().sourceKind;
    if (source == kLookupSource)
        return 0;
    // For this source kind the document's texts decide instead of the field name: only the delete
    // event and the conditional change event give 0.
    if (source == kEventSource) {
        const CFormList* list = GetFormList();
        const CString event = list ? list->DocumentText(FormText::EventType) : CString();
        if (event == Gbk("删除事件"))
            return 0;
        if (event != Gbk("更改事件"))
            return 1;
        // The list cannot be null here, because the event text could match only if it came from
        // the list.
        return list->DocumentText(FormText::EventSubtype) == Gbk("条件更改") ? 0 : 1;
    }
    return binding->Definition().fieldName.IsEmpty() ? 0 : 1;
}

int CTableForm::SetRecordHint(const CString* source, int flag, const CString* textA, const CString* textB, int value)
{
    if (!CanSetRecordHint() || !source || !textA || !textB)
        return 0;
    CUnitField* binding = d->m_pActiveUnit->GetBinding();
    DefinitionEdit blocks;
    blocks.before = binding->SaveDefinitionToBuffer(&blocks.beforeLength);
    if (!WriteRecordHintValues(binding->Definition(), *source, flag, *textA, *textB, value))
        return 0;
    blocks.after = binding->SaveDefinitionToBuffer(&blocks.afterLength);
    RecordUndo(kUndoBindingEdit, &blocks);
    return 1;
}

// 0x19B0 of a definition edit: type, -2 (no form image follows), then the
// blocks before and after.
namespace form_definition_edit {
// Byte offsets that must agree with the write order below: two ints fill 0 to 7, the point 8 to
// 15, the lengths stand at 16 and 20, and the blocks start at 24.
constexpr int kPosition = 8; // the unit's
constexpr int kBeforeLength = 16, kAfterLength = 20;
constexpr int kHead = 24;
} // namespace form_definition_edit

int CTableFormUndoReplay::RecordDefinitionEditUndo(CTableForm& form, const void* blocks)
{
    const auto* b = static_cast<const DefinitionEdit*>(blocks);
    if (!b->before || !b->after || form.d->m_nActiveNode < 0)
        return 1;
    UndoRecordWriter w;
    w.Int(kUndoBindingEdit);
    w.Int(kNoFormImage);
    w.Point(POINT{form.Node(form.d->m_nActiveNode).x, form.Node(form.d->m_nActiveNode).y});
    w.Int(int(b->beforeLength));
    w.Int(int(b->afterLength));
    w.Bytes(b->before, int(b->beforeLength));
    w.Bytes(b->after, int(b->afterLength));
    form.PushUndoData(w.Data(), w.Size());
    return 1;
}

int CTableFormUndoReplay::ReplayDefinitionEdit(CTableForm& form, const BYTE* r, bool undo)
{
    namespace field = form_definition_edit;
    const POINT at = RecordPoint(r, field::kPosition);
    // When no bound unit stands at the position the replay changes nothing, yet still returns 1.
    if (!form.SetActiveAt(&at) || !form.d->m_pActiveUnit || !form.d->m_pActiveUnit->GetBinding())
        return 1;
    const int before = RecordInt(r, field::kBeforeLength), after = RecordInt(r, field::kAfterLength);
    // The after block follows the before block directly: with a before length of 100 it starts at
    // byte 124.
    const BYTE* block = undo ? r + field::kHead : r + field::kHead + before;
    form.d->m_pActiveUnit->GetBinding()->LoadDefinitionFromBuffer(block, UINT(undo ? before : after));
    form.ShowActiveUnitProperties(1);
    return 1;
}
