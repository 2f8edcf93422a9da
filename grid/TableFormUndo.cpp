// The form's side of the undo log: the move of the active unit (0x1010), the
// record builder of the form core and the two replay entry points, which take
// one record off the document's log and hand it to the unit or the form.
#include "grid/TableForm.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/MessageBox.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

using namespace UndoEntry;

namespace {

// Writes the log entry that marks a change of active unit, and steps one record back or forward
// through the log the host view supplies. Undo and Redo move the log's cursor first, then branch
// on the record type: types below kFirstFormType go to the active unit, a position record is
// replayed together with its neighbouring record, and other types go to the form's dispatcher.
// m_trackedPosition links the two sides: recording stores it as the old place, and replay uses it
// to find the unit a record belongs to.
constexpr int kPositionRecord = 0x1010;

} // namespace

// Without a view there is no log to write to, so the record is dropped and 0 comes back.
int CTableForm::PushUndoData(const void* record, int length) const
{
    return d->m_pView ? d->m_pView->PushUndoData(record, length) : 0;
}

int CTableForm::SetActiveAt(const POINT* position)
{
    const int node = FindNodeByPosition(position);
    if (node < 0 || !Node(node).holdsUnit || !Node(node).unit)
        return 0;
    SetActive(node, 1);
    return d->m_nActiveNode == node;
}

void CTableForm::RecordActivePositionUndo()
{
    if (d->m_nActiveNode < 0 || d->m_nActiveNode >= int(d->m_lattice.SlotCount()))
        return;
    const CGridNode& n = Node(d->m_nActiveNode);
    const POINT at{n.x, n.y};
    if (at.x == d->m_trackedPosition.x && at.y == d->m_trackedPosition.y)
        return;
    // Must run before m_trackedPosition changes: RecordPositionUndo takes the old place from that
    // field and the new one from at.
    RecordUndo(kPositionRecord, &at);
    d->m_trackedPosition = at;
}

void CTableForm::RecordPositionUndo(int type, const void* position)
{
    IUndoLogAccess* log = d->m_pView ? d->m_pView->GetUndoLog() : nullptr;
    const BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    // Nothing to go back to: the first unit edited needs no move.
    if (!entry || (LengthBefore(entry) == 0 && d->m_trackedPosition.x < 0))
        return;
    const POINT* to = static_cast<const POINT*>(position);
    UndoRecordWriter w;
    w.Int(type);
    w.Point(d->m_trackedPosition);
    w.Point(*to);
    PushUndoData(w.Data(), w.Size());
}

void CTableForm::ReplayPosition()
{
    if (d->m_nActiveNode >= 0 && d->m_nActiveNode < int(d->m_lattice.SlotCount())) {
        const CGridNode& n = Node(d->m_nActiveNode);
        if (n.x == d->m_trackedPosition.x && n.y == d->m_trackedPosition.y)
            return;
    }
    SetActiveAt(&d->m_trackedPosition);
}

int CTableForm::Undo()
{
    IUndoLogAccess* log = d->m_pView ? d->m_pView->GetUndoLog() : nullptr;
    BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    if (!entry)
        return 1;
    if (LengthBefore(entry) == 0) {
        MessageBeep(MB_OK);
        return 1;
    }
    const BYTE* record = RecordBefore(entry);
    // The cursor moves to this record's header before the replay, because position and group
    // records step the log again through the form list, and that nested step has to start in front
    // of this one.
    log->SetCurrentUndoEntry(const_cast<BYTE*>(record) - kHeaderSize);
    const int type = RecordType(record);
    if (type < kFirstFormType) {
        ReplayPosition();
        return d->m_pActiveUnit ? d->m_pActiveUnit->Undo(d->m_pDC, record) : 1;
    }
    if (type == kPositionRecord) {
        // The move and the edit in front of it go back in one step.
        DispatchUndo(record);
        CFormList* list = d->m_pView->GetDocumentFormList();
        return list ? list->Undo(d->m_pDC) : 1;
    }
    const int result = DispatchUndo(record);
    ClearLineSelection();
    ClearUnitSelection(1);
    return result;
}

int CTableForm::Redo()
{
    IUndoLogAccess* log = d->m_pView ? d->m_pView->GetUndoLog() : nullptr;
    BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    if (!entry)
        return 1;
    if (LengthAfter(entry) == 0) {
        MessageBeep(MB_OK);
        return 1;
    }
    const BYTE* record = RecordAfter(entry);
    // entry still points at the old cursor, so LengthAfter gives this record's length and the
    // cursor lands just behind it.
    log->SetCurrentUndoEntry(const_cast<BYTE*>(record) + LengthAfter(entry));
    const int type = RecordType(record);
    if (type < kFirstFormType) {
        ReplayPosition();
        return d->m_pActiveUnit ? d->m_pActiveUnit->Redo(d->m_pDC, record) : 1;
    }
    // In redo order the move comes before the edit, so the right unit is active when the next
    // record is replayed.
    if (type == kPositionRecord) {
        DispatchRedo(record);
        CFormList* list = d->m_pView->GetDocumentFormList();
        return list ? list->Redo(d->m_pDC) : 1;
    }
    const int result = DispatchRedo(record);
    ClearLineSelection();
    ClearUnitSelection(1);
    return result;
}
