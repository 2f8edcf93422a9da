// Undo of the form list: the records of inserted, deleted and pasted forms
// and of removed calculations, and the stepping of the document's log that
// sends every other record to the form it belongs to.
//
// Insert form 0x2010 (56 bytes): 0 type, 4 columns, 8 rows, 12 column width,
//   16 row height, 20 new id, 24 id active before (-1), 28 where (3/4),
//   32/36 the old corner of the form after it, 40 record-bound flag,
//   44 kind, 48 header/footer mode, 52 reserved.
// Delete form 0x2020 (72 bytes, the form's calculations as the Tables file
//   stores them, form data): 4 distance to the next
//   form's top, 8/12 the form's corner, 16/20 its current point (plain
//   forms), 24..36 state words of other forms, 40 id, 44 kind, 48 neighbour
//   id (-1), 52 where (4 after the neighbour or none, 3 before), 56 data
//   length, 60 data offset, 64 snapshot offset (72), 68 snapshot length.
// Remove calculations 0x2030: 4 count N, 8..20 offsets of four arrays of N
//   (entry offsets, lengths, calculation counts, not-plain flags), entries.
// Paste form 0x2040 (24 bytes, data): 4 id, 8 id current before (-1),
//   12 where, 16 clipboard format, 20 data length L, then L bytes.
#include "grid/FormList.h"

#include "grid/FormListHelpers.h"
#include "grid/HeaderFooterForm.h"
#include "grid/TableForm.h"
#include "grid/TablesFile.h"
#include "grid/UndoRecordWriter.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ObArray.h"
#include "platform/ui/OleDataObject.h"
#include "platform/ui/Wnd.h"
#include "units/UndoReplaying.h"

using namespace formlist;
using namespace UndoEntry;

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr int kInsertRecordSize = 56;
constexpr int kDeleteHeadSize = 72;
constexpr int kPasteHeadSize = 24;
constexpr int kSnapshotHead = 24;
constexpr int kFormBufferGrow = 1024;
constexpr int kArchiveBuffer = 4096;

// Memory failures say so; anything else is unknown.
void ReportException(CException* e)
{
    const bool memory = dynamic_cast<CMemoryException*>(e) != nullptr;
    e->Delete();
    AfxMessageBox(memory ? IDS_OUT_OF_MEMORY : IDS_UNKNOWN_EXCEPTION, MB_OK);
}

} // namespace

std::vector<BYTE> CFormList::SaveFormToBuffer(CTableForm* form) const
{
    CMemFile file(kFormBufferGrow);
    {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        form->Serialize(ar, 0, nullptr, nullptr);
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

void CFormList::LoadFormCalculations(CTableForm* form, const BYTE* bytes, int length)
{
    try {
        CMemFile file(const_cast<BYTE*>(bytes), UINT(length), 0);
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        form->SerializeCalculations(ar, this);
        ar.Close();
        file.Detach();
    } catch (CException* e) {
        ReportException(e);
    }
}

int CFormList::RecordUndo(int type, const void* source, const void* data)
{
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
    case kUndoDeleteForm: {
        if (!cur)
            return 0;
        POSITION before = m_posCurrent, after = m_posCurrent;
        m_forms.GetPrev(before);
        m_forms.GetNext(after);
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
        w.Int(source ? -*static_cast<const int*>(source) : 0);
        w.Point(stored.TopLeft());
        w.Point(point);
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
        w.Int(kDeleteHeadSize + snapshot);
        w.Int(kDeleteHeadSize);
        w.Int(snapshot);
        w.Bytes(calculations.data(), snapshot);
        w.Bytes(form.data(), int(form.size()));
        break;
    }
    case kUndoPasteForm: {
        const auto* object = static_cast<const COleDataObject*>(source);
        const auto* d = static_cast<const PasteDescription*>(data);
        std::vector<BYTE> bytes;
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
    std::vector<std::vector<BYTE>> entries;
    std::vector<int> counts, notPlain;
    bool any = false;
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = GetNext(p);
        const int count = form->GetCalculations() ? form->GetCalculations()->GetSize() : 0;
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
    for (int i = 0; i < 4; ++i)
        w.Int(kSnapshotHead + 4 * n * i);
    int offset = kSnapshotHead + 16 * n;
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

void CFormList::RestoreCalculationsSnapshot(const BYTE* r, int length)
{
    const int n = RecordInt(r, 4);
    if (n < 0 || n > (length - kSnapshotHead) / 16)
        return;
    const int offsets = RecordInt(r, 8), lengths = RecordInt(r, 12);
    if (offsets != kSnapshotHead || lengths != kSnapshotHead + 4 * n)
        return;
    for (int i = 0; i < n; ++i) {
        const int at = RecordInt(r, offsets + 4 * i), bytes = RecordInt(r, lengths + 4 * i);
        CTableForm* form = GetFormAt(i);
        if (!form || bytes <= 0 || at < kSnapshotHead || at > length - bytes)
            continue;
        LoadFormCalculations(form, r + at, bytes);
    }
}

int CFormList::ClearAllCalculations(CDC* dc)
{
    RecordUndo(kUndoRemoveCalculations, nullptr, nullptr);
    RemoveAllCalculations(dc);
    return 1;
}

void CFormList::RemoveAllCalculations(CDC* dc)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;) {
        CTableForm* form = GetNext(p);
        form->SetDC(dc);
        form->ReleaseAllCalculations();
    }
}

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
    if (RecordType(record) > kFirstListType) {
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
        if (CTableForm* form = FindFormById(RecordInt(r, 20))) {
            POSITION next = nullptr;
            BeginUpdate(dc);
            RemoveForm(dc, form, &next);
            EndUpdate(dc);
            if (next)
                MoveFormsTo(dc, next, RecordInt(r, 36));
            else
                InvalidateOutsideForms(dc);
            UpdateScrollSizes();
        }
        break;
    case kUndoDeleteForm:
        RestoreDeletedForm(dc, r);
        break;
    case kUndoPasteForm:
        if (ActivateFormById(dc, RecordInt(r, 4), 0))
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

int CFormList::RedoListRecord(CDC* dc, const BYTE* r)
{
    switch (RecordType(r)) {
    case kUndoInsertForm:
        InsertFormAgain(dc, r);
        break;
    case kUndoDeleteForm:
        if (ActivateFormById(dc, RecordInt(r, 40), 0))
            DeleteCurrentForm(dc, 0);
        break;
    case kUndoRemoveCalculations:
        RemoveAllCalculations(dc);
        break;
    case kUndoPasteForm: {
        const int previous = RecordInt(r, 8);
        if (previous != -1)
            ActivateFormById(dc, previous, 0);
        PasteForm(dc, nullptr, UINT(RecordInt(r, 16)), RecordInt(r, 12), 1, r + kPasteHeadSize, RecordInt(r, 20),
                  RecordInt(r, 4), GetItemKindWord());
        break;
    }
    default:
        break;
    }
    return 1;
}

void CFormList::InsertFormAgain(CDC* dc, const BYTE* r)
{
    const int previous = RecordInt(r, 24);
    if (previous != -1)
        ActivateFormById(dc, previous, 0);
    const int kind = RecordInt(r, 44);
    int columns = RecordInt(r, 4);
    int rows = RecordInt(r, 8);
    const int columnWidth = RecordInt(r, 12);
    const int rowHeight = RecordInt(r, 16);
    // Only plain tables and page bands are made here until the other kinds have their classes.
    if (kind != FORM_KIND_TABLE && kind != FORM_KIND_PAGE_BAND)
        return;
    CTableForm* form = nullptr;
    try {
        if (kind == FORM_KIND_PAGE_BAND)
            form = new CHeaderFooterForm(m_pView, dc, m_fZoom, RecordInt(r, 48));
        else
            form = new CTableForm(m_pView, dc, m_fZoom);
        const POINT at = InsertForm(dc, form, RecordInt(r, 28), rows * rowHeight, nullptr, RecordInt(r, 20), nullptr, 0);
        form->SetOrigin(at.x, at.y);
        if (!form->BuildLattice(&rows, &columns, columnWidth, rowHeight))
            AfxThrowMemoryException();
    } catch (CException* e) {
        e->Delete();
        if (form && ContainsForm(form))
            RemoveForm(dc, form, nullptr);
        else
            delete form;
        if (IUndoLogAccess* log = m_pView->GetUndoLog())
            log->ResetUndoLog();
        return;
    }
    ActivateForm(dc, form, 1);
    form->RedrawAfterBuild();
    UpdateScrollSizes();
}

void CFormList::RestoreDeletedForm(CDC* dc, const BYTE* r)
{
    CTableForm* form = CreateFormOfKind(RecordInt(r, 44));
    if (!form)
        return;
    const int length = RecordInt(r, 56);
    if (!form->ReadFromBuffer(r + RecordInt(r, 60), length)) {
        delete form;
        return;
    }
    const int id = RecordInt(r, 40);
    const int neighbour = RecordInt(r, 48);
    if (neighbour != -1)
        ActivateFormById(dc, neighbour, 0);
    const int distance = RecordInt(r, 4);
    const CRect stored = StoredRect(form);
    form->SetLatticeReady(0);
    const POINT at = InsertForm(dc, form, RecordInt(r, 52), stored.Height(), nullptr, id, &distance, 0);
    form->SetLatticeReady(1);
    form->ShiftFormVertically(at.y - stored.top);
    form->PrepareForDisplay(m_pView, m_fZoom, dc);
    if (IsPlainKind(form->GetKind())) {
        if (form->GetActiveNode() >= 0)
            form->SetActive(form->GetActiveNode(), 1);
        form->SetCurrentPoint(RecordPoint(r, 16));
    }
    if (const int snapshot = RecordInt(r, 68); snapshot > 0)
        LoadFormCalculations(form, r + RecordInt(r, 64), snapshot);
    ActivateForm(dc, form, 1);
    if (dc)
        form->RedrawForm(dc, nullptr, 1);
    UpdateScrollSizes();
}
