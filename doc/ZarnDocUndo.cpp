// The document's side of the undo log and of the design tree's history.
#include "doc/ZarnDoc.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "undo/UndoReplay.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;

// The entry header's two length fields, in front of and behind the cursor.
void ClearHeaderLengths(BYTE* header) { std::memset(header, 0, 8); }

} // namespace

void CZarnDoc::ResetUndoLog()
{
    m_pCurrentUndo = m_pUndoBuffer;
    if (m_pUndoBuffer)
        ClearHeaderLengths(m_pUndoBuffer);
    m_bUndoLost = 0;
}

int CZarnDoc::ExchangeUndoLog(const CString&, DWORD, BOOL, BOOL)
{
    // The buffer comes with the first recorded edit; until edits record
    // themselves there is no log to park or to bring back.
    return 1;
}

int CZarnDoc::RecordDesignItemDeletion(const CString& name, DWORD kind, int index, WORD icon, UINT changedMark)
{
    DesignUndoEntry entry;
    entry.operation = DesignUndoEntry::DELETED;
    entry.kind = kind;
    entry.text = name;
    entry.value = changedMark;
    entry.word = icon;
    try {
        const CDesignCategory* category = CategoryOfKind(kind);
        if (category && index >= 0 && index < category->GetCount()) {
            entry.kind = category->m_kinds[index];
            entry.dword = category->m_reserved[index];
            entry.textA = category->m_positions[index];
            entry.textB = category->m_tips[index];
            entry.word = category->m_icons[index];
            entry.blobSize = category->m_sizes[index];
            const void* blob = category->m_blobs[index];
            if (entry.blobSize && blob) {
                entry.blob = std::malloc(entry.blobSize);
                if (!entry.blob)
                    AfxThrowMemoryException();
                std::memcpy(entry.blob, blob, entry.blobSize);
            }
        } else {
            // Not stored yet: the forms shown are what is deleted.
            entry.blob = BuildFormBlob(&entry.blobSize);
        }
        if (g_bUndoReplaying)
            m_designUndo.RefreshAtPosition(std::move(entry));
        else
            m_designUndo.Push(std::move(entry));
    } catch (CMemoryException* e) {
        e->Delete();
        std::free(entry.blob);
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
        m_designUndo.Clear();
        return 0;
    } catch (CException* e) {
        e->Delete();
        std::free(entry.blob);
        m_designUndo.Clear();
        return 0;
    }
    return 1;
}
