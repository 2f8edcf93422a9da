// The document's undo log: appending records, the modified mark that follows
// from the log, and parking the log of a design item in a temporary file
// while another item is shown.
#include "project/ZarnDoc.h"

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

} // namespace

// The records from a header to the end of the log leave it for good.
void CZarnDoc::ForgetRecordsFrom(const BYTE* header)
{
    for (const BYTE* h = header; h && UndoEntry::LengthAfter(h);) {
        const int length = UndoEntry::LengthAfter(h);
        CTableForm::ForgetRedoImage(UndoEntry::RecordAfter(h), length);
        h += UndoEntry::kHeaderSize + length;
    }
}

int CZarnDoc::AppendUndoRecord(const void* record, int length)
{
    if (!record)
        return 0;
    if (length <= 0)
        return 1;
    // What could have been redone is overwritten.
    ForgetRecordsFrom(m_undoLog.GetCurrentEntry());
    const int activeId = m_pActiveForm ? m_pActiveForm->GetFormId() : 0;
    const CUndoLog::AppendResult result = m_undoLog.Append(record, length, m_pActiveForm ? &activeId : nullptr);
    if (result == CUndoLog::kNoBuffer)
        return 0;
    if (result == CUndoLog::kTooLarge && m_pActiveForm)
        m_pActiveForm->MessageBoxAndRepaint(IDS_UNDO_LOG_EMPTIED, MB_OK);
    return UpdateModifiedAfterChange();
}

void CZarnDoc::ResetUndoLog()
{
    ForgetRecordsFrom(m_undoLog.GetBufferStart());
    m_undoLog.Reset();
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

BOOL CZarnDoc::HasUnsavedDesignChanges() const
{
    return m_designUndo.CanUndo() || m_pDesignTree->HasChangedItems();
}

BOOL CZarnDoc::ItemKindHasForms(DWORD kind)
{
    const DWORD nibble = kind & KIND_MASK;
    return nibble == 0 || nibble == 0x1000 || nibble == 0x2000 || nibble == 0x3000;
}

int CZarnDoc::ExchangeUndoLog(const CString& name, DWORD kind, BOOL leaving, BOOL discard)
{
    const DWORD nibble = kind & KIND_MASK;
    const CString key = ParkKey(name, nibble);
    if (!m_undoLog.HasBuffer() || key.IsEmpty())
        return 1;
    int found = -1;
    for (int i = 0; i < m_undoFileKeys.GetSize() && found < 0; ++i)
        if (m_undoFileKeys[i] == key && m_undoFileKinds[i] == nibble)
            found = i;
    auto forget = [this](int i) {
        m_undoFilePaths.RemoveAt(i);
        m_undoFileKeys.RemoveAt(i);
        m_undoFileKinds.RemoveAt(i);
    };
    if (leaving) {
        const BOOL content = m_undoLog.HasContent();
        if (found >= 0 && content) {
            const CString path = m_undoFilePaths[found];
            if (SaveUndoLogToFile(nibble, &path).IsEmpty())
                forget(found);
        } else if (found >= 0) {
            RemoveQuietly(m_undoFilePaths[found]);
            forget(found);
        } else if (content) {
            const CString path = SaveUndoLogToFile(nibble, nullptr);
            if (!path.IsEmpty()) {
                m_undoFilePaths.Add(path);
                m_undoFileKeys.Add(key);
                m_undoFileKinds.Add(nibble);
            }
        }
        return 1;
    }
    if (found < 0) {
        ResetUndoLog();
    } else if (discard) {
        RemoveQuietly(m_undoFilePaths[found]);
        ResetUndoLog();
        forget(found);
    } else if (!LoadUndoLogFromFile(nibble, m_undoFilePaths[found])) {
        ResetUndoLog();
        forget(found);
    }
    return 1;
}

// File: int32 N, the first N bytes of the log (through its closing header),
// the forms' current positions (kinds with forms), int32 the cursor's offset.
CString CZarnDoc::SaveUndoLogToFile(DWORD kind, const CString* path)
{
    if (!m_undoLog.HasContent())
        return CString();
    CString target = path ? *path : CreateTempFile("Qel");
    if (target.IsEmpty()) {
        // Parked, not forgotten: the records come back with the item.
    m_undoLog.Reset();
        return CString();
    }
    try {
        int offset = 0;
        const std::vector<BYTE> image = m_undoLog.TakeImage(&offset);
        CFile file(target, CFile::modeCreate | CFile::modeReadWrite);
        {
            CArchive ar(&file, CArchive::store, kParkBufferSize);
            ar << int(image.size());
            ar.Write(image.data(), UINT(image.size()));
            if (ItemKindHasForms(kind))
                m_formList.SerializeAnchorPoints(ar);
            ar << offset;
            ar.Close();
        }
        file.Close();
    } catch (CException* e) {
        e->Delete();
        target.Empty();
    }
    m_undoLog.Reset();
    return target;
}

BOOL CZarnDoc::LoadUndoLogFromFile(DWORD kind, const CString& path)
{
    try {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load, kParkBufferSize);
        int used = 0;
        ar >> used;
        if (!m_undoLog.EnsureBuffer() || used < UndoEntry::kHeaderSize || used > m_undoLog.GetCapacity())
            return FALSE;
        std::vector<BYTE> image(static_cast<size_t>(used));
        if (ar.Read(image.data(), UINT(used)) != UINT(used))
            return FALSE;
        if (ItemKindHasForms(kind))
            m_formList.SerializeAnchorPoints(ar);
        int offset = 0;
        ar >> offset;
        return m_undoLog.RestoreImage(image.data(), used, offset);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void CZarnDoc::DeleteUndoLogFiles()
{
    for (int i = 0; i < m_undoFilePaths.GetSize(); ++i)
        RemoveQuietly(m_undoFilePaths[i]);
    m_undoFilePaths.RemoveAll();
    m_undoFileKeys.RemoveAll();
    m_undoFileKinds.RemoveAll();
}

// A renamed item keeps its parked log under its new name.
void CZarnDoc::RenameParkedUndoLogs(const CString& oldName, const CString& newName, DWORD kind)
{
    const DWORD nibble = kind & KIND_MASK;
    const CString oldKey = ParkKey(oldName, nibble);
    for (int i = 0; i < m_undoFileKeys.GetSize(); ++i) {
        if (m_undoFileKeys[i] == oldKey && m_undoFileKinds[i] == nibble)
            m_undoFileKeys[i] = ParkKey(newName, nibble);
    }
}
