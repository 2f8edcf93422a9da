// The design tree's history: recording a deleted item, and undo and redo of
// deletions, additions, renames and changes of the database location.
#include "project/ZarnDoc.h"

#include "db/ODBCPreConnect.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "units/UndoReplaying.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;

// A rename's text: old name (its length stored), new name, "\n", old
// position, "\n", new position, "\n", old icon, ",", new icon.
struct RenameText {
    CString oldName, newName, oldPosition, newPosition;
    WORD oldIcon = 0xFFFF, newIcon = 0xFFFF;
};

// Takes a rename entry's text apart. blobSize holds the length of the old name here, not the size
// of a blob. With blobSize 3, "OldNew\n4\n7\n2,3" gives the names Old and New, the positions 4 and
// 7 and the icons 2 and 3.
RenameText SplitRename(const DesignUndoEntry& e)
{
    RenameText r;
    const CString& t = e.text;
    // A stored length beyond the text is cut to it, so the old name then takes everything.
    const int split = std::min(int(e.blobSize), t.GetLength());
    r.oldName = t.Left(split);
    int at = split;
    // Returns the text from at up to the next stop character and moves at past that character, so
    // the calls below must keep the stored order. Without a stop character the rest of the text is
    // taken.
    auto next = [&t, &at](char stop) {
        int end = t.Find(stop, at);
        if (end < 0)
            end = t.GetLength();
        CString part = t.Mid(at, end - at);
        at = end + 1;
        return part;
    };
    r.newName = next('\n');
    r.oldPosition = next('\n');
    r.newPosition = next('\n');
    r.oldIcon = WORD(std::atoi(next(',').GetString()));
    // After a missing separator at lies one past the end of the text, hence the limit. An empty
    // remainder reads as icon 0.
    r.newIcon = WORD(std::atoi(t.Mid(std::min(at, t.GetLength())).GetString()));
    return r;
}

} // namespace

// Records on the design-tree undo stack that the item (index in its
// category, or -1 for the current form not yet committed) is deleted.
// 1, or 0 after a failure (the stack is then cleared).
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
            // For a stored item the category's own kind and icon replace the ones passed in.
            entry.kind = category->m_kinds[index];
            entry.dword = category->m_reserved[index];
            entry.textA = category->m_positions[index];
            entry.textB = category->m_tips[index];
            entry.word = category->m_icons[index];
            entry.blobSize = category->m_sizes[index];
            const void* blob = category->m_blobs[index];
            if (entry.blobSize && blob) {
                // The entry needs its own block, because the category's blob goes away with the
                // item. An item without a blob leaves the pointer null.
                entry.blob = std::malloc(entry.blobSize);
                if (!entry.blob)
                    AfxThrowMemoryException();
                std::memcpy(entry.blob, blob, entry.blobSize);
            }
        } else {
            // Not stored yet: the forms shown are what is deleted.
            entry.blob = BuildFormBlob(&entry.blobSize);
        }
        // During a replay the entry at the current position is brought up to date; pushing would
        // record the replay as a new step.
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

// Takes back the entry just below the stack position and then steps down. With the position at 3,
// entry 2 is undone and the position becomes 2, which is the entry RedoDesign reads next. Returns
// 1 when done or when there is nothing to undo, and 0 after a failure, which clears the stack.
int CZarnDoc::UndoDesign()
{
    if (!m_designUndo.CanUndo())
        return 1;
    const int e = m_designUndo.GetPosition() - 1;
    int result = 1;
    DesignUndoEntry& entry = m_designUndo.GetAt(e);
    switch (entry.operation) {
    case DesignUndoEntry::DELETED: {
        CDesignCategory* category = CategoryOfKind(entry.kind);
        if (!category)
            break;
        // The tree goes first because it may refuse the item; the category row is added only once
        // the tree has taken it.
        if (!m_pDesignTree->ReinsertItem(entry.text, entry.kind, entry.word, entry.value)) {
            m_designUndo.Clear();
            result = 0;
            break;
        }
        try {
            // The category keeps its own copy of the blob.
            const int at = category->Add(entry.text, entry.blob, entry.blob ? entry.blobSize : 0, entry.kind,
                                         entry.textA, entry.textB, entry.word);
            // Add has no parameter for this value, so it is restored through the index Add
            // returned.
            category->m_reserved[at] = entry.dword;
            m_designUndo.StepBack();
        } catch (CMemoryException* ex) {
            ex->Delete();
            AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
            m_designUndo.Clear();
            result = 0;
        } catch (CException* ex) {
            ex->Delete();
            m_designUndo.Clear();
            result = 0;
        }
        break;
    }
    case DesignUndoEntry::RENAMED: {
        const RenameText r = SplitRename(entry);
        // Names and positions are passed in reverse, from new to old, with the old icon.
        m_pDesignTree->RenameItem(r.newName, r.oldName, r.newPosition, r.oldPosition, entry.kind, r.oldIcon);
        m_designUndo.StepBack();
        break;
    }
    case DesignUndoEntry::DATABASE_CHANGED: {
        // text holds the old connect string followed directly by the new one, and blobSize is the
        // length of the old one. textA and textB hold the old and new second strings.
        const int split = std::min(int(entry.blobSize), entry.text.GetLength());
        m_strConnect = entry.text.Left(split);
        m_strConnectExtra = entry.textA;
        m_designUndo.StepBack();
        GetPreConnect().ConnectAndReadSchema(m_strConnect, m_strConnectExtra, TRUE);
        break;
    }
    case DesignUndoEntry::ADDED: {
        // entry refers into the stack, so kind and names are copied before the position moves and
        // the tree changes.
        const DWORD kind = entry.kind;
        const CString names = entry.text;
        m_designUndo.StepBack();
        m_pDesignTree->RemoveAddedItems(kind, names);
        break;
    }
    default:
        break;
    }
    // Undoing can lead back to the saved state. The modified mark is dropped only if neither the
    // design nor a pending change still needs saving.
    if (!HasUnsavedDesignChanges() && !m_bPendingChange)
        MarkModified(FALSE);
    return result;
}

// Repeats the entry at the stack position and steps up past it. Returns 0 when an item could not
// be deleted or added again, otherwise 1, also with nothing to redo.
int CZarnDoc::RedoDesign()
{
    if (!m_designUndo.CanRedo())
        return 1;
    const int e = m_designUndo.GetPosition();
    DesignUndoEntry& entry = m_designUndo.GetAt(e);
    switch (entry.operation) {
    case DesignUndoEntry::DELETED: {
        // A copy, because RecordDesignItemDeletion can rewrite the entry at this position while a
        // replay runs.
        const CString name = entry.text;
        const BOOL deleted = m_pDesignTree->DeleteItem(name, entry.kind);
        if (deleted)
            m_designUndo.StepForward();
        else
            m_designUndo.Clear();
        MarkModified(TRUE);
        return deleted ? 1 : 0;
    }
    case DesignUndoEntry::RENAMED: {
        const RenameText r = SplitRename(entry);
        m_pDesignTree->RenameItem(r.oldName, r.newName, r.oldPosition, r.newPosition, entry.kind, r.newIcon);
        m_designUndo.StepForward();
        break;
    }
    case DesignUndoEntry::DATABASE_CHANGED: {
        const int split = std::min(int(entry.blobSize), entry.text.GetLength());
        // The new connect string is whatever follows the old one's stored length.
        m_strConnect = entry.text.Mid(split);
        m_strConnectExtra = entry.textB;
        GetPreConnect().ConnectAndReadSchema(m_strConnect, m_strConnectExtra, TRUE);
        MarkModified(TRUE);
        m_designUndo.StepForward();
        break;
    }
    case DesignUndoEntry::ADDED: {
        // An entry with a blob restores one stored item by its stack index; without one, text
        // holds only names for the tree to add.
        if (entry.blob && CategoryOfKind(entry.kind)) {
            // A refused item clears the stack: nothing is left to step over.
            if (!RedoDesignAddition(e))
                return 0;
        } else {
            m_pDesignTree->AddItemsAgain(entry.kind, entry.text);
        }
        MarkModified(TRUE);
        UpdateItemTitle(m_strCurrentItem, 0);
        m_designUndo.StepForward();
        break;
    }
    default:
        break;
    }
    return 1;
}
