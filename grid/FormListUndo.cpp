// Undo of the form list: the records of inserted, deleted and pasted forms
// and of removed calculations, and the stepping of the document's log that
// sends every other record to the form it belongs to.
#include "grid/FormList.h"

#include "grid/FormListHelpers.h"
#include "grid/HeaderFooterForm.h"
#include "grid/TableForm.h"
#include "grid/TablesFile.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ObArray.h"
#include "platform/ui/OleDataObject.h"
#include "platform/ui/Wnd.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"

using namespace formlist;
using namespace UndoEntry;

namespace {

// Writes byte records for changes to the list as a whole and plays them back from the document's
// undo log. RecordUndo builds a record and pushes it through the view; Undo and Redo read the
// record beside the log's current position and either replay it here or activate the form it
// belongs to and let that form step. Records name forms by id, so a form that comes back is
// inserted under its old id, or later steps would not find it. Calculation snapshots instead go by
// place in the list, which must match the order at recording.
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr int kFormBufferGrow = 1024;
constexpr int kArchiveBuffer = 4096;

// Memory failures say so; anything else is unknown.
void ReportException(CException* e)
{
    // The class is tested before Delete, since the exception object is gone afterwards.
    const bool memory = dynamic_cast<CMemoryException*>(e) != nullptr;
    e->Delete();
    AfxMessageBox(memory ? IDS_OUT_OF_MEMORY : IDS_UNKNOWN_EXCEPTION, MB_OK);
}

} // namespace

// The form list's undo records. Each opens with its type; fields are
// little-endian int32.

// 0x2010 insert form.
namespace form_list_insert {
// These offsets have to follow the order of the writes in RecordUndo exactly: fourteen int32
// fields make the 56 bytes. A field added in one place only shifts every read after it.
constexpr int kColumns = 4, kRows = 8, kColumnWidth = 12, kRowHeight = 16;
constexpr int kNewId = 20;
constexpr int kPreviousId = 24; // the id active before, -1 for none
constexpr int kWhere = 28;      // 3 before, 4 after
constexpr int kFollower = 32;   // the old corner of the form after it
constexpr int kFollowerTop = 36;
constexpr int kRecordBound = 40;
constexpr int kKind = 44;
constexpr int kBandMode = 48; // header/footer mode; 52 reserved
constexpr int kSize = 56;
} // namespace form_list_insert

// 0x2020 delete form: the form's calculations as the Tables file stores
// them, then the form's data.
namespace form_list_delete {
// Eighteen int32 fields make the 72-byte head. The calculations follow at once and the form's data
// comes after them, so the data has no fixed offset and is found through kDataAt.
constexpr int kDistance = 4;      // to the next form's top
constexpr int kCorner = 8;        // the form's
constexpr int kCurrentPoint = 16; // plain forms
constexpr int kStateWords = 24;   // four, of other forms
constexpr int kId = 40;
constexpr int kKind = 44;
constexpr int kNeighbour = 48; // id, -1 for none
constexpr int kWhere = 52;     // 4 after the neighbour or none, 3 before
constexpr int kDataLength = 56, kDataAt = 60;
constexpr int kSnapshotAt = 64, kSnapshotLength = 68;
constexpr int kHead = 72;
} // namespace form_list_delete

// 0x2030 remove calculations: four arrays of N words (entry offsets, their
// lengths, calculation counts, not-plain flags), then the entries.
namespace form_list_calcs {
// Each array takes 4 * N bytes. With N = 3 the arrays start at 24, 36, 48 and 60, and the entries
// at 72.
constexpr int kCount = 4; // N
constexpr int kOffsetsAt = 8, kLengthsAt = 12, kCountsAt = 16, kFlagsAt = 20;
constexpr int kArrays = 4;
constexpr int kHead = 24;
} // namespace form_list_calcs

// 0x2040 paste form: then L bytes of data.
namespace form_list_paste {
constexpr int kId = 4;
constexpr int kPreviousId = 8; // the id current before, -1 for none
constexpr int kWhere = 12;
constexpr int kFormat = 16; // clipboard format
constexpr int kLength = 20; // L
constexpr int kHead = 24;
} // namespace form_list_paste

// Exceptions from serializing go to the caller; RecordUndo catches them and records nothing.
std::vector<BYTE> CFormList::SaveFormToBuffer(CTableForm* form) const
{
    CMemFile file(kFormBufferGrow);
    {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        form->Serialize(ar, 0, nullptr, nullptr);
        // Close flushes the archive's buffer into the file; bytes taken earlier could lack the
        // tail.
        ar.Close();
    }
    return TakeBytes(file);
}

// The form's calculations as the Tables file stores them: forms named by
// their place in the list, which the form takes again when it comes back.
std::vector<BYTE> CFormList::SaveFormCalculations(CTableForm* form)
{
    CMemFile file(kFormBufferGrow);
    {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        form->SerializeCalculations(ar, this);
        ar.Close();
    }
    return TakeBytes(file);
}

// Reports its own exceptions and returns normally, so one unreadable entry does not keep
// RestoreCalculationsSnapshot from going on to the next form.
void CFormList::LoadFormCalculations(CTableForm* form, const BYTE* bytes, int length)
{
    try {
        // The file is laid over the record's own bytes and only read from, hence the cast; Detach
        // lets go of them again because they belong to the log.
        CMemFile file(const_cast<BYTE*>(bytes), UINT(length), 0);
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        form->SerializeCalculations(ar, this);
        ar.Close();
        file.Detach();
    } catch (CException* e) {
        ReportException(e);
    }
}

// The meaning of source and data depends on the type. Returns 0 when a record was wanted but could
// not be made, and 1 when it was pushed or there was nothing to record. The push comes last, so a
// failure on the way leaves no partial record in the log.
int CFormList::RecordUndo(int type, const void* source, const void* data)
{
    // Replaying a step runs the same list operations as a command; recording them would add to the
    // log while it is being stepped through.
    if (g_bUndoReplaying)
        return 1;
    if (!m_pView)
        return 0;
    CTableForm* cur = CurrentOrNull();
    UndoRecordWriter w;
    switch (type) {
    case kUndoInsertForm: {
        const auto* d = static_cast<const NewFormDescription*>(source);
        if (!d || !cur)
            return 0;
        w.Int(type);
        w.Int(d->columns);
        w.Int(d->rows);
        w.Int(d->columnWidth);
        w.Int(d->rowHeight);
        // The id is read from the current form, so the new form must already be inserted and
        // current when this is recorded.
        w.Int(cur->GetFormId());
        w.Int(d->previousId);
        w.Int(d->where);
        w.Point(d->follower);
        w.Int(cur->IsRecordBoundForm());
        w.Int(d->kind);
        w.Int(d->mode);
        w.Int(d->reserved);
        break;
    }
    // Has to be recorded while the form is still current and in the list, since its data, corner
    // and neighbours are all read from there.
    case kUndoDeleteForm: {
        if (!cur)
            return 0;
        // Stepping copies of the position leaves m_posCurrent alone; before ends up null for the
        // first form and after for the last.
        POSITION before = m_posCurrent, after = m_posCurrent;
        m_forms.GetPrev(before);
        m_forms.GetNext(after);
        // The form above is preferred as the landmark. The one below serves only when the first
        // form is deleted, and then the place is written as before it, not after.
        const CTableForm* neighbour = before ? FormAt(before) : (after ? FormAt(after) : nullptr);
        std::vector<BYTE> form;
        try {
            form = SaveFormToBuffer(cur);
        } catch (CException* e) {
            ReportException(e);
            return 0;
        }
        const CRect stored = StoredRect(cur);
        const CPoint point = cur->GetCurrentPoint();
        w.Int(type);
        // Stored with its sign turned, the way InsertForm is handed it on restoring: a distance of
        // 24 is written as -24, and no distance as 0.
        w.Int(source ? -*static_cast<const int*>(source) : 0);
        w.Point(stored.TopLeft());
        w.Point(point);
        // The four state words are written as zeros, which keeps the id at offset 40.
        for (int i = 0; i < 4; ++i)
            w.Int(0);
        std::vector<BYTE> calculations;
        if (cur->GetCalculations() && cur->GetCalculations()->GetSize() > 0) {
            try {
                calculations = SaveFormCalculations(cur);
            } catch (CException* e) {
                ReportException(e);
                return 0;
            }
        }
        const int snapshot = int(calculations.size());
        w.Int(cur->GetFormId());
        w.Int(cur->GetKind());
        w.Int(neighbour ? neighbour->GetFormId() : -1);
        w.Int(before || !neighbour ? FORM_INSERT_AFTER : FORM_INSERT_BEFORE);
        w.Int(int(form.size()));
        // The data starts behind the calculations: with 100 bytes of them it lies at 172. Without
        // any it starts at 72.
        w.Int(form_list_delete::kHead + snapshot);
        w.Int(form_list_delete::kHead);
        w.Int(snapshot);
        w.Bytes(calculations.data(), snapshot);
        w.Bytes(form.data(), int(form.size()));
        break;
    }
    case kUndoPasteForm: {
        const auto* object = static_cast<const COleDataObject*>(source);
        const auto* d = static_cast<const PasteDescription*>(data);
        std::vector<BYTE> bytes;
        // The pasted bytes go into the record itself, so redo does not depend on what the
        // clipboard holds by then.
        if (!object || !d || !object->GetData(d->format, bytes))
            return 0;
        w.Int(type);
        w.Int(d->id);
        w.Int(d->previousId);
        w.Int(d->where);
        w.Int(int(d->format));
        w.Int(int(bytes.size()));
        w.Bytes(bytes.data(), int(bytes.size()));
        break;
    }
    case kUndoRemoveCalculations:
        try {
            if (!WriteCalculationsSnapshot(w))
                return 1; // no form has calculations: nothing to record
        } catch (CException* e) {
            ReportException(e);
            return 0;
        }
        break;
    default:
        return 1;
    }
    m_pView->PushUndoData(w.Data(), w.Size());
    return 1;
}

// 0x2030: every form's calculations as the Tables file stores them, in the
// order of the list. FALSE when no form has any.
bool CFormList::WriteCalculationsSnapshot(UndoRecordWriter& w)
{
    // Everything is gathered first because the offsets at the front of the record need all the
    // entry lengths.
    std::vector<std::vector<BYTE>> entries;
    std::vector<int> counts, notPlain;
    bool any = false;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = GetNext(p);
        const int count = form->GetCalculations() ? form->GetCalculations()->GetSize() : 0;
        // A form without calculations still gets an empty entry, so that the entry number stays
        // the form's place in the list.
        entries.push_back(count > 0 ? SaveFormCalculations(form) : std::vector<BYTE>());
        counts.push_back(count);
        notPlain.push_back(form->GetKind() != FORM_KIND_TABLE);
        any = any || count > 0;
    }
    if (!any)
        return false;
    const int n = int(entries.size());
    w.Int(kUndoRemoveCalculations);
    w.Int(n);
    namespace field = form_list_calcs;
    for (int i = 0; i < field::kArrays; ++i)
        w.Int(field::kHead + 4 * n * i);
    // Running offset of the entries. For three forms with 50, 0 and 20 bytes the offsets are 72,
    // 122 and 122.
    int offset = field::kHead + 4 * field::kArrays * n;
    for (const auto& entry : entries) {
        w.Int(offset);
        offset += int(entry.size());
    }
    for (const auto& entry : entries)
        w.Int(int(entry.size()));
    for (int count : counts)
        w.Int(count);
    for (int flag : notPlain)
        w.Int(flag);
    for (const auto& entry : entries)
        w.Bytes(entry.data(), int(entry.size()));
    return true;
}

// Gives each form in the list the entry with its own number. A record whose count or array offsets
// do not fit is ignored as a whole; a single entry that does not fit is skipped.
void CFormList::RestoreCalculationsSnapshot(const BYTE* r, int length)
{
    namespace field = form_list_calcs;
    const int n = RecordInt(r, field::kCount);
    // Dividing the length avoids the overflow that multiplying a wild count could cause: 120 bytes
    // leave room for (120 - 24) / 16 = 6 forms.
    if (n < 0 || n > (length - field::kHead) / (4 * field::kArrays))
        return;
    const int offsets = RecordInt(r, field::kOffsetsAt), lengths = RecordInt(r, field::kLengthsAt);
    if (offsets != field::kHead || lengths != field::kHead + 4 * n)
        return;
    for (int i = 0; i < n; ++i) {
        const int at = RecordInt(r, offsets + 4 * i), bytes = RecordInt(r, lengths + 4 * i);
        CTableForm* form = GetFormAt(i);
        // Compared with length - bytes because at + bytes could overflow. Empty entries drop out
        // here as well.
        if (!form || bytes <= 0 || at < field::kHead || at > length - bytes)
            continue;
        LoadFormCalculations(form, r + at, bytes);
    }
}

// 取消计算 clears every form, so one list record (0x2030) keeps all their
// calculations and one 撤消 brings them back. The form core writes no
// per-form 0x1312: that would take one step per form for one command.
int CFormList::ClearAllCalculations(CDC* dc)
{
    // Recorded first, because the snapshot is taken from the calculations that the next call
    // releases.
    RecordUndo(kUndoRemoveCalculations, nullptr, nullptr);
    RemoveAllCalculations(dc);
    return 1;
}

// Does the clearing without recording it, which is what redo needs; the command itself goes
// through ClearAllCalculations.
void CFormList::RemoveAllCalculations(CDC* dc)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = GetNext(p);
        form->SetDC(dc);
        form->ReleaseAllCalculations();
    }
}

// Takes back the record in front of the log's current position. Returns 1 also when there is no
// log, nothing left to undo, or no form with the recorded id.
int CFormList::Undo(CDC* dc)
{
    UndoReplayScope replaying;
    IUndoLogAccess* log = m_pView ? m_pView->GetUndoLog() : nullptr;
    BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    if (!entry)
        return 1;
    if (LengthBefore(entry) == 0) {
        MessageBeep(MB_OK);
        return 1;
    }
    const BYTE* record = RecordBefore(entry);
    int result = 1;
    // Types above kFirstListType belong to the list. For the others the log position is not
    // touched here; the owning form is activated and does its own undo.
    if (RecordType(record) > kFirstListType) {
        // The position moves to the header directly in front of the record, so the next undo looks
        // at the record before that one.
        log->SetCurrentUndoEntry(const_cast<BYTE*>(record) - kHeaderSize);
        result = UndoListRecord(dc, record);
    } else {
        CTableForm* form = ActivateFormById(dc, FormBefore(entry), 0);
        if (!form)
            return 1;
        form->SetDC(dc);
        result = form->Undo();
    }
    log->UpdateModifiedAfterUndo();
    return result;
}

// Mirror of Undo: looks at the record behind the current position and moves past it.
int CFormList::Redo(CDC* dc)
{
    UndoReplayScope replaying;
    IUndoLogAccess* log = m_pView ? m_pView->GetUndoLog() : nullptr;
    BYTE* entry = log ? log->GetCurrentUndoEntry() : nullptr;
    if (!entry)
        return 1;
    if (LengthAfter(entry) == 0) {
        MessageBeep(MB_OK);
        return 1;
    }
    const BYTE* record = RecordAfter(entry);
    int result = 1;
    if (RecordType(record) > kFirstListType) {
        // The next header begins where the record ends: a 56-byte insert record puts the position
        // at record + 56.
        log->SetCurrentUndoEntry(const_cast<BYTE*>(record) + LengthAfter(entry));
        result = RedoListRecord(dc, record);
    } else {
        CTableForm* form = ActivateFormById(dc, FormAfter(entry), 0);
        if (!form)
            return 1;
        form->SetDC(dc);
        result = form->Redo();
    }
    log->UpdateModifiedAfterChange();
    return result;
}

int CFormList::UndoListRecord(CDC* dc, const BYTE* r)
{
    switch (RecordType(r)) {
    case kUndoInsertForm:
        // A form that is no longer found is passed over without a message, and the step still
        // counts as done.
        if (CTableForm* form = FindFormById(RecordInt(r, form_list_insert::kNewId))) {
            POSITION next = nullptr;
            BeginUpdate(dc);
            RemoveForm(dc, form, &next);
            EndUpdate(dc);
            // The forms that had been pushed down go back to the top the follower had before the
            // insertion. With no follower only the area outside the forms needs repainting.
            if (next)
                MoveFormsTo(dc, next, RecordInt(r, form_list_insert::kFollowerTop));
            else
                InvalidateOutsideForms(dc);
            UpdateScrollSizes();
        }
        break;
    case kUndoDeleteForm:
        RestoreDeletedForm(dc, r);
        break;
    case kUndoPasteForm:
        // Deletes only if the pasted form could be activated, since DeleteCurrentForm takes
        // whichever form is current.
        if (ActivateFormById(dc, RecordInt(r, form_list_paste::kId), 0))
            DeleteCurrentForm(dc, 0);
        break;
    case kUndoRemoveCalculations:
        // The header in front of a record in the log gives its length.
        RestoreCalculationsSnapshot(r, LengthAfter(r - kHeaderSize));
        break;
    default:
        break;
    }
    return 1;
}

// Repeats the recorded change. Deleting finds the form by its id, while inserting and pasting
// first go back to the form that was current at the time.
int CFormList::RedoListRecord(CDC* dc, const BYTE* r)
{
    switch (RecordType(r)) {
    case kUndoInsertForm:
        InsertFormAgain(dc, r);
        break;
    case kUndoDeleteForm:
        if (ActivateFormById(dc, RecordInt(r, form_list_delete::kId), 0))
            DeleteCurrentForm(dc, 0);
        break;
    case kUndoRemoveCalculations:
        RemoveAllCalculations(dc);
        break;
    case kUndoPasteForm: {
        namespace field = form_list_paste;
        const int previous = RecordInt(r, field::kPreviousId);
        if (previous != -1)
            ActivateFormById(dc, previous, 0);
        // The bytes come from the record, in place of a data object, and the recorded id is passed
        // on so that later records still find the form.
        PasteForm(dc, nullptr, UINT(RecordInt(r, field::kFormat)), RecordInt(r, field::kWhere), 1, r + field::kHead,
                  RecordInt(r, field::kLength), RecordInt(r, field::kId), GetItemKindWord());
        break;
    }
    default:
        break;
    }
    return 1;
}

// Rebuilds an empty form from the recorded counts and sizes; whatever was typed into it later is
// not part of this record.
void CFormList::InsertFormAgain(CDC* dc, const BYTE* r)
{
    namespace field = form_list_insert;
    const int previous = RecordInt(r, field::kPreviousId);
    if (previous != -1)
        ActivateFormById(dc, previous, 0);
    const int kind = RecordInt(r, field::kKind);
    int columns = RecordInt(r, field::kColumns);
    int rows = RecordInt(r, field::kRows);
    const int columnWidth = RecordInt(r, field::kColumnWidth);
    const int rowHeight = RecordInt(r, field::kRowHeight);
    // Only plain tables and page bands are made here until the other kinds have their classes.
    if (kind != FORM_KIND_TABLE && kind != FORM_KIND_PAGE_BAND)
        return;
    CTableForm* form = nullptr;
    try {
        if (kind == FORM_KIND_PAGE_BAND)
            form = new CHeaderFooterForm(m_pView, dc, m_fZoom, RecordInt(r, field::kBandMode));
        else
            form = new CTableForm(m_pView, dc, m_fZoom);
        // Goes in beside the form activated above, under its recorded id. The height passed is
        // that of all rows: 5 rows of 20 ask for 100.
        const POINT at = InsertForm(dc, form, RecordInt(r, field::kWhere), rows * rowHeight, nullptr,
                                    RecordInt(r, field::kNewId), nullptr, 0);
        form->SetOrigin(at.x, at.y);
        // A lattice that cannot be built is turned into an exception, so it shares the clean-up
        // below.
        if (!form->BuildLattice(&rows, &columns, columnWidth, rowHeight))
            AfxThrowMemoryException();
    } catch (CException* e) {
        e->Delete();
        // A form already in the list has to leave through RemoveForm, or the list would keep a
        // dangling pointer. Before that only this function holds it, and deleting null does
        // nothing.
        if (form && ContainsForm(form))
            RemoveForm(dc, form, nullptr);
        else
            delete form;
        // The log position has already moved past this record, and later ones may name the form
        // that did not come back, so the log is reset.
        if (IUndoLogAccess* log = m_pView->GetUndoLog())
            log->ResetUndoLog();
        return;
    }
    ActivateForm(dc, form, 1);
    form->RedrawAfterBuild();
    UpdateScrollSizes();
}

// Brings a deleted form back in a fixed order: read its data, insert it, move it to its place,
// connect it to the view, then load its calculations.
void CFormList::RestoreDeletedForm(CDC* dc, const BYTE* r)
{
    namespace field = form_list_delete;
    CTableForm* form = CreateFormOfKind(RecordInt(r, field::kKind));
    if (!form)
        return;
    const int length = RecordInt(r, field::kDataLength);
    // Read before the list is touched, so bad data costs only the new object and leaves the other
    // forms as they were.
    if (!form->ReadFromBuffer(r + RecordInt(r, field::kDataAt), length)) {
        delete form;
        return;
    }
    const int id = RecordInt(r, field::kId);
    const int neighbour = RecordInt(r, field::kNeighbour);
    // InsertForm is told before or after but not beside which form, so the neighbour has to be
    // current first.
    if (neighbour != -1)
        ActivateFormById(dc, neighbour, 0);
    const int distance = RecordInt(r, field::kDistance);
    const CRect stored = StoredRect(form);
    // With the flag off, StoredRect gives an empty rectangle for this form, so its old place is
    // not measured while room is being made. For the same reason its rectangle was taken just
    // above.
    form->SetLatticeReady(0);
    const POINT at = InsertForm(dc, form, RecordInt(r, field::kWhere), stored.Height(), nullptr, id, &distance, 0);
    form->SetLatticeReady(1);
    // The data still carries the old coordinates: an old top of 340 and a new place at 300 shift
    // the form by -40.
    form->ShiftFormVertically(at.y - stored.top);
    form->PrepareForDisplay(m_pView, m_fZoom, dc);
    // Only kinds 16 to 31 take back an active node and a current point; a negative node means none
    // was active.
    if (IsPlainKind(form->GetKind())) {
        if (form->GetActiveNode() >= 0)
            form->SetActive(form->GetActiveNode(), 1);
        form->SetCurrentPoint(RecordPoint(r, field::kCurrentPoint));
    }
    // Loaded once the form is in the list again, because calculations refer to forms by their
    // place in it.
    if (const int snapshot = RecordInt(r, field::kSnapshotLength); snapshot > 0)
        LoadFormCalculations(form, r + RecordInt(r, field::kSnapshotAt), snapshot);
    ActivateForm(dc, form, 1);
    if (dc)
        form->RedrawForm(dc, nullptr, 1);
    UpdateScrollSizes();
}
