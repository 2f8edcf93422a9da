// The document's undo log: appending records, the modified mark that follows
// from the log, and parking the log of a design item in a temporary file
// while another item is shown.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "grid/TableForm.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"

#include <vector>

namespace {

constexpr UINT IDS_UNDO_LOG_EMPTIED = 237;
constexpr int kParkBufferSize = 4096;

// Relations share one parked log, queries one, and each trigger class one;
// every other item has its own, under its name.
CString ParkKey(const CString& name, DWORD nibble)
{
    switch (nibble) {
    case 0x4000: return "关系";
    case 0x5000: return "查询";
    case 0x6000: return "一类触发";
    case 0x7000: return "二类触发";
    default: return name;
    }
}

void RemoveQuietly(const CString& path)
{
    try {
        CFile::Remove(path);
    } catch (CException* e) {
        e->Delete();
    }
}

BOOL ItemKindHasForms(DWORD kind)
{
    const DWORD nibble = kind & CFormDocument::KIND_MASK;
    return nibble == 0 || nibble == 0x1000 || nibble == 0x2000 || nibble == 0x3000;
}

// Writes the log (and the forms' current positions for kinds with forms) to
// path, or to a new "Qel" temporary file; the path written, empty when
// nothing was. The log is empty afterwards either way.
// File: int32 N, the first N bytes of the log (through its closing header),
// the forms' current positions (kinds with forms), int32 the cursor's offset.
CString SaveUndoLogToFile(CUndoLog& log, CFormList& forms, DWORD kind, const CString* path)
{
    if (!log.HasContent())
        return CString();
    CString target = path ? *path : CreateTempFile("Qel");
    if (target.IsEmpty()) {
        log.Reset();
        return CString();
    }
    try {
        int offset = 0;
        const std::vector<BYTE> image = log.TakeImage(&offset);
        CFile file(target, CFile::modeCreate | CFile::modeReadWrite);
        {
            CArchive ar(&file, CArchive::store, kParkBufferSize);
            ar << int(image.size());
            ar.Write(image.data(), UINT(image.size()));
            if (ItemKindHasForms(kind))
                forms.SerializeAnchorPoints(ar);
            ar << offset;
            ar.Close();
        }
        file.Close();
    } catch (CException* e) {
        e->Delete();
        target.Empty();
    }
    log.Reset();
    return target;
}

BOOL LoadUndoLogFromFile(CUndoLog& log, CFormList& forms, DWORD kind, const CString& path)
{
    try {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load, kParkBufferSize);
        int used = 0;
        ar >> used;
        if (!log.EnsureBuffer() || used < UndoEntry::kHeaderSize || used > log.GetCapacity())
            return FALSE;
        std::vector<BYTE> image(static_cast<size_t>(used));
        if (ar.Read(image.data(), UINT(used)) != UINT(used))
            return FALSE;
        if (ItemKindHasForms(kind))
            forms.SerializeAnchorPoints(ar);
        int offset = 0;
        ar >> offset;
        return log.RestoreImage(image.data(), used, offset);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

} // namespace

int CZarnDoc::AppendUndoRecord(const void* record, int length)
{
    if (!record)
        return 0;
    if (length <= 0)
        return 1;
    const int activeId = m_pActiveForm ? m_pActiveForm->GetFormId() : 0;
    const CUndoLog::AppendResult result = m_undoLog.Append(record, length, m_pActiveForm ? &activeId : nullptr);
    if (result == CUndoLog::kNoBuffer)
        return 0;
    if (result == CUndoLog::kTooLarge && m_pActiveForm)
        m_pActiveForm->MessageBoxAndRepaint(IDS_UNDO_LOG_EMPTIED, MB_OK);
    return UpdateModifiedAfterChange();
}

void CZarnDoc::ResetUndoLog() { m_undoLog.Reset(); }

BOOL CZarnDoc::ReplaceUndoRecord(const BYTE* record, const void* bytes, int length)
{
    return m_undoLog.ReplaceRecord(record, bytes, length);
}

void CZarnDoc::SettleRecordEdits()
{
    ResetUndoLog();
    // A designer's document keeps its marks: they stand for design changes.
    if (!HasOpenProjectDatabase())
        return;
    MarkModified(FALSE);
    m_bPendingChange = 0;
}

int CZarnDoc::UpdateModifiedAfterChange()
{
    MarkModified(TRUE);
    if (!m_bNoProject && !HasOpenProjectDatabase())
        m_pDesignTree->SetProjectChanged(TRUE);
    return 1;
}

int CZarnDoc::UpdateModifiedAfterUndo()
{
    if (m_undoLog.CanUndo() || m_undoLog.IsOldestLost())
        return 1;
    if (m_bNoProject || HasOpenProjectDatabase()) {
        if (m_bModified && !m_bPendingChange)
            MarkModified(FALSE);
        return 1;
    }
    m_pDesignTree->SetProjectChanged(FALSE);
    if (HasUnsavedDesignChanges())
        return 1;
    if (!m_bPendingChange)
        MarkModified(FALSE);
    return 1;
}

// The design tree reports unsaved changes: the stack can undo, or an item
// carries its unsaved mark.
BOOL CZarnDoc::HasUnsavedDesignChanges() const
{
    return m_designUndo.CanUndo() || m_pDesignTree->HasChangedItems();
}

int CParkedUndoLogs::Find(const CString& key, DWORD nibble) const
{
    for (int i = 0; i < m_keys.GetSize(); ++i)
        if (m_keys[i] == key && m_kinds[i] == nibble)
            return i;
    return -1;
}

void CParkedUndoLogs::Add(const CString& path, const CString& key, DWORD nibble)
{
    m_paths.Add(path);
    m_keys.Add(key);
    m_kinds.Add(nibble);
}

void CParkedUndoLogs::Forget(int index)
{
    m_paths.RemoveAt(index);
    m_keys.RemoveAt(index);
    m_kinds.RemoveAt(index);
}

void CParkedUndoLogs::Rename(const CString& oldKey, const CString& newKey, DWORD nibble)
{
    for (int i = 0; i < m_keys.GetSize(); ++i) {
        if (m_keys[i] == oldKey && m_kinds[i] == nibble)
            m_keys[i] = newKey;
    }
}

void CParkedUndoLogs::DeleteAll()
{
    for (int i = 0; i < m_paths.GetSize(); ++i)
        RemoveQuietly(m_paths[i]);
    m_paths.RemoveAll();
    m_keys.RemoveAll();
    m_kinds.RemoveAll();
}

int CZarnDoc::ExchangeUndoLog(const CString& name, DWORD kind, BOOL leaving, BOOL discard)
{
    const DWORD nibble = kind & KIND_MASK;
    const CString key = ParkKey(name, nibble);
    if (!m_undoLog.HasBuffer() || key.IsEmpty())
        return 1;
    CParkedUndoLogs& parked = *m_parkedLogs;
    const int found = parked.Find(key, nibble);
    if (leaving) {
        const BOOL content = m_undoLog.HasContent();
        if (found >= 0 && content) {
            const CString path = parked.Path(found);
            if (SaveUndoLogToFile(m_undoLog, m_formList, nibble, &path).IsEmpty())
                parked.Forget(found);
        } else if (found >= 0) {
            RemoveQuietly(parked.Path(found));
            parked.Forget(found);
        } else if (content) {
            const CString path = SaveUndoLogToFile(m_undoLog, m_formList, nibble, nullptr);
            if (!path.IsEmpty())
                parked.Add(path, key, nibble);
        }
        return 1;
    }
    if (found < 0) {
        ResetUndoLog();
    } else if (discard) {
        RemoveQuietly(parked.Path(found));
        ResetUndoLog();
        parked.Forget(found);
    } else if (!LoadUndoLogFromFile(m_undoLog, m_formList, nibble, parked.Path(found))) {
        ResetUndoLog();
        parked.Forget(found);
    }
    return 1;
}

void CZarnDoc::DeleteUndoLogFiles() { m_parkedLogs->DeleteAll(); }

int CZarnDoc::GetParkedLogCount() const { return m_parkedLogs->Count(); }

const CString& CZarnDoc::GetParkedLogPath(int i) const { return m_parkedLogs->Path(i); }

// A renamed item keeps its parked log under its new name.
void CZarnDoc::RenameParkedUndoLogs(const CString& oldName, const CString& newName, DWORD kind)
{
    const DWORD nibble = kind & KIND_MASK;
    m_parkedLogs->Rename(ParkKey(oldName, nibble), ParkKey(newName, nibble), nibble);
}
