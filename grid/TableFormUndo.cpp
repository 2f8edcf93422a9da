// The form's side of the undo log: the move of the active unit (0x1010), the
// record builder of the form core and the two replay entry points, which take
// one record off the document's log and hand it to the unit or the form.
#include "grid/TableForm.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/MessageBox.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

using namespace UndoEntry;

namespace {

constexpr int kPositionRecord = 0x1010;

} // namespace

int CTableForm::PushUndoData(const void* record, int length) const
{
    return m_pView ? m_pView->PushUndoData(record, length) : 0;
}

int CTableForm::SetActiveAt(const POINT* position)
{
    const int node = FindNodeByPosition(position);
    if (node < 0 || !Node(node).holdsUnit || !Node(node).unit)
        return 0;
    SetActive(node, 1);
    return m_nActiveNode == node;
}

void CTableForm::RecordActivePositionUndo()
{
    if (m_nActiveNode < 0 || m_nActiveNode >= int(m_lattice.SlotCount()))
        return;
    const CGridNode& n = Node(m_nActiveNode);
    const POINT at{n.x, n.y};
    if (at.x == m_trackedPosition.x && at.y == m_trackedPosition.y)
        return;
    RecordUndo(kPositionRecord, &at);
    m_trackedPosition = at;
}

void CTableForm::RecordPositionUndo(int type, const void* position)
{
    IUndoLogAccess* log = m_pView ? m_pView->GetUndoLog() : nullptr;
    const BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    // Nothing to go back to: the first unit edited needs no move.
    if (!entry || (LengthBefore(entry) == 0 && m_trackedPosition.x < 0))
        return;
    const POINT* to = static_cast<const POINT*>(position);
    UndoRecordWriter w;
    w.Int(type);
    w.Point(m_trackedPosition);
    w.Point(*to);
    PushUndoData(w.Data(), w.Size());
}

void CTableForm::ReplayPosition()
{
    if (m_nActiveNode >= 0 && m_nActiveNode < int(m_lattice.SlotCount())) {
        const CGridNode& n = Node(m_nActiveNode);
        if (n.x == m_trackedPosition.x && n.y == m_trackedPosition.y)
            return;
    }
    SetActiveAt(&m_trackedPosition);
}

int CTableForm::Undo()
{
    IUndoLogAccess* log = m_pView ? m_pView->GetUndoLog() : nullptr;
    BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    if (!entry)
        return 1;
    if (LengthBefore(entry) == 0) {
        MessageBeep(MB_OK);
        return 1;
    }
    const BYTE* record = RecordBefore(entry);
    log->SetCurrentUndoEntry(const_cast<BYTE*>(record) - kHeaderSize);
    const int type = RecordType(record);
    if (type < kFirstFormType) {
        ReplayPosition();
        return m_pActiveUnit ? m_pActiveUnit->Undo(m_pDC, record) : 1;
    }
    if (type == kPositionRecord) {
        // The move and the edit in front of it go back in one step.
        DispatchUndo(record);
        CFormList* list = m_pView->GetDocumentFormList();
        return list ? list->Undo(m_pDC) : 1;
    }
    const int result = DispatchUndo(record);
    ClearLineSelection();
    ClearUnitSelection(1);
    return result;
}

int CTableForm::Redo()
{
    IUndoLogAccess* log = m_pView ? m_pView->GetUndoLog() : nullptr;
    BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    if (!entry)
        return 1;
    if (LengthAfter(entry) == 0) {
        MessageBeep(MB_OK);
        return 1;
    }
    const BYTE* record = RecordAfter(entry);
    log->SetCurrentUndoEntry(const_cast<BYTE*>(record) + LengthAfter(entry));
    const int type = RecordType(record);
    if (type < kFirstFormType) {
        ReplayPosition();
        return m_pActiveUnit ? m_pActiveUnit->Redo(m_pDC, record) : 1;
    }
    if (type == kPositionRecord) {
        DispatchRedo(record);
        CFormList* list = m_pView->GetDocumentFormList();
        return list ? list->Redo(m_pDC) : 1;
    }
    const int result = DispatchRedo(record);
    ClearLineSelection();
    ClearUnitSelection(1);
    return result;
}
