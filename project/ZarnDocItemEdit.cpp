// Design item editing and lookups: renames and additions recorded on the
// design-tree undo stack, the redo of an addition, item blobs, positions and
// tips, the fields of tables, and the document's project database.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "db/ProjectDatabaseAccess.h"
#include "db/DefinitionRows.h"
#include "project/DesignTreeHost.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UIntArray.h"
#include "units/UndoReplaying.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr UINT IDS_NAME_EXISTS = 414;
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr DWORD KIND_CONNECTION = 0x8000;
constexpr DWORD KIND_STATISTICS = 0x2000;
constexpr WORD NO_ICON = 0xFFFF;
// Kinds whose low word is at most this select the tables.
constexpr DWORD kTableKindLimit = 0x0FFF;

enum TipList { TipTables = 0, TipViews = 1, TipQueries = 2, TipStatistics = 3, TipEvents = 4, TipTrends = 5,
               TipRecordLists = 6, TipSavedQueries = 7 };

// A tip keeps its line breaks as the two characters backslash and n; each pair becomes one line
// feed. The tip is passed by value, so the stored text keeps its pairs.
CString WithLineFeeds(CString tip)
{
    tip.Replace("\\n", "\n");
    return tip;
}

CString TipBeside(const CStringArray& names, const CStringArray& tips, const CString& name)
{
    for (int i = 0; i < names.GetSize() && i < tips.GetSize(); ++i) {
        if (names[i] == name)
            return tips[i];
    }
    return CString();
}

// The current item's blob is brought up to date before it is read.
void CommitIfCurrent(CZarnDoc& doc, const CString& name, DWORD kind)
{
    const DWORD current = doc.GetItemKindFlags();
    if (current != CZarnDoc::KIND_NONE && name == doc.GetCurrentItemName()
        && (kind & CZarnDoc::KIND_MASK) == (current & CZarnDoc::KIND_MASK))
        doc.CommitCurrentForm(0);
}

} // namespace

// ---- the project database --------------------------------------------------------

BOOL CZarnDoc::IsDatabaseOpen() const { return m_pDatabase && !m_pDatabase->IsClosed(); }

IProjectDatabase* CZarnDoc::SetDatabase(IProjectDatabase* database)
{
    return std::exchange(m_pDatabase, database);
}

IProjectDatabase* CZarnDoc::DetachDatabase() { return std::exchange(m_pDatabase, nullptr); }

// ---- lookups -------------------------------------------------------------------------------

CStringArray* CZarnDoc::GetTableFields(const CString& table, CUIntArray* types)
{
    if (table.IsEmpty())
        return nullptr;
    // Entries hold the table's name at index 0 and its fields from 1 on, while types starts at the
    // first field: for table T with fields A and B, names is {T, A, B} and types has two values,
    // so types[i] belongs to names[i + 1]. Types are appended to the caller's array, which is not
    // cleared.
    for (CZarnDocLookups::TableFields& e : m_lookups->tableFields) {
        if ((*e.names)[0] == table) {
            if (types)
                types->Append(*e.types);
            return e.names.get();
        }
    }
    if (FindItemIndex(table, 0) < 0)
        return nullptr;
    CStringArray names;
    CWordArray kinds;
    if (!GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, nullptr, &kinds, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    // The arrays sit behind unique_ptr so that pointers returned earlier stay good when
    // tableFields grows and moves its entries. The lookup owns them; the caller must not delete
    // the result.
    CZarnDocLookups::TableFields entry{std::make_unique<CStringArray>(), std::make_unique<CUIntArray>()};
    entry.names->Add(table);
    entry.names->Append(names);
    for (int i = 0; i < kinds.GetSize(); ++i)
        entry.types->Add(kinds[i]);
    m_lookups->tableFields.push_back(std::move(entry));
    if (types)
        types->Append(*m_lookups->tableFields.back().types);
    return m_lookups->tableFields.back().names.get();
}

const void* CZarnDoc::GetItemBlob(const CString& name, DWORD kind, int* size)
{
    if (size)
        *size = 0;
    CommitIfCurrent(*this, name, kind);
    // Bits above the low word do not keep a kind from the tables: 0x10005 has the low word 0x0005,
    // not above 0x0FFF, and selects them. Higher low words go by their category bits.
    const DWORD category = (kind & 0xFFFF) > kTableKindLimit ? (kind & KIND_MASK) : 0;
    const CDesignCategory* items = CategoryOfKind(category);
    const int index = items ? items->Find(name) : -1;
    if (index < 0)
        return nullptr;
    if (size)
        *size = int(items->m_sizes[index]);
    // The block still belongs to the category. A later commit of the same item frees and replaces
    // it, so the pointer must not be kept.
    return items->m_blobs[index];
}

CString CZarnDoc::GetItemPosition(const CString& name, DWORD kind)
{
    const CDesignCategory* items = CategoryOfKind(kind);
    if (!items)
        return CString();
    CommitIfCurrent(*this, name, kind);
    // Looked up after the commit, which can add a new item to the category.
    const int index = items->Find(name);
    return index < 0 ? CString() : items->m_positions[index];
}

CString CZarnDoc::GetItemTip(const CString& name, int list) const
{
    const CDesignCategory* items = nullptr;
    switch (list) {
    case TipTables:
        items = &m_tables;
        break;
    case TipViews:
        items = &m_views;
        break;
    case TipStatistics:
        items = &m_statistics;
        break;
    case TipEvents:
        items = &m_events;
        break;
    case TipQueries:
        // Query rows lie flat in one array, Width strings to a row; the bound leaves out an
        // incomplete last row.
        for (int at = 0; at + QueryRow::Width <= m_queryRows.GetSize(); at += QueryRow::Width) {
            if (m_queryRows[at + QueryRow::Name] == name)
                return WithLineFeeds(m_queryRows[at + QueryRow::Tip]);
        }
        return CString();
    case TipTrends:
        return WithLineFeeds(TipBeside(m_trendNames, m_trendTips, name));
    case TipRecordLists:
        return WithLineFeeds(TipBeside(m_recordListNames, m_recordListTips, name));
    case TipSavedQueries:
        return WithLineFeeds(TipBeside(m_savedQueryNames, m_savedQueryTips, name));
    default:
        return CString();
    }
    const int index = items->Find(name);
    return index < 0 ? CString() : WithLineFeeds(items->m_tips[index]);
}

int CZarnDoc::GetStatItemType() const
{
    return (m_nItemKind & KIND_MASK) == KIND_STATISTICS ? int(m_nItemKind) : -1;
}

CString CZarnDoc::GetFixedFormSource() const { return m_formList.GetGeneratorText(); }

// ---- editing the item lists ------------------------------------------------------------

BOOL CZarnDoc::ChangeDesignItemName(const CString& oldName, const CString& newName, const CString& position,
                                    DWORD kind, WORD icon)
{
    CDesignCategory* items = CategoryOfKind(kind);
    if (!items)
        return FALSE;
    // An unchanged name passes, so that a new position or icon can be set alone; otherwise the
    // item would clash with itself.
    if (newName != oldName && items->Find(newName) >= 0) {
        AfxMessageBox(IDS_NAME_EXISTS, MB_OK);
        return FALSE;
    }
    const int index = items->Find(oldName);
    const CString oldPosition = index >= 0 ? items->m_positions[index] : CString();
    const WORD oldIcon = index >= 0 ? items->m_icons[index] : NO_ICON;
    RecordDesignRename(oldName, newName, oldPosition, position, kind, oldIcon, icon);
    if (index >= 0) {
        items->m_names[index] = newName;
        items->m_positions[index] = position;
        items->m_icons[index] = icon;
    }
    // The open item follows its new name; under the old one CommitCurrentForm would no longer find
    // the entry and would add a second.
    if (m_nItemKind != KIND_NONE && m_strCurrentItem == oldName && (m_nItemKind & KIND_MASK) == (kind & KIND_MASK))
        m_strCurrentItem = newName;
    if (newName != oldName)
        RenameParkedUndoLogs(oldName, newName, kind);
    SetModifiedFlag(TRUE);
    UpdateItemTitle(m_strCurrentItem, 0);
    return TRUE;
}

void CZarnDoc::DropDesignRedo(int start) { m_designUndo.DropFrom(start); }

// Takes over entry.blob: it is freed at once while undo is being replayed, otherwise it moves onto
// the stack with the entry. The steps from the current position on are dropped first, since they
// could no longer be redone after a new one.
int CZarnDoc::PushDesignEntry(DesignUndoEntry entry)
{
    if (g_bUndoReplaying) {
        std::free(entry.blob);
        return 1;
    }
    DropDesignRedo(m_designUndo.GetPosition());
    m_designUndo.Push(std::move(entry));
    return 1;
}

// Both names are joined without a separator and blobSize, unused for a blob here, holds the old
// name's length to split them. Renaming Ab to Cde, positions p and q, icons 1 and 2, gives
// blobSize 2 and the text AbCde, p, q and 1,2 with line feeds between.
int CZarnDoc::RecordDesignRename(const CString& oldName, const CString& newName, const CString& oldPosition,
                                 const CString& newPosition, DWORD kind, WORD oldIcon, WORD newIcon)
{
    if (g_bUndoReplaying)
        return 1;
    DesignUndoEntry entry;
    entry.operation = DesignUndoEntry::RENAMED;
    entry.kind = kind;
    entry.blobSize = DWORD(oldName.GetLength());
    entry.text = oldName + newName + "\n" + oldPosition + "\n" + newPosition + "\n"
        + FormatString("%u,%u", UINT(oldIcon), UINT(newIcon));
    return PushDesignEntry(std::move(entry));
}

// Packed like a rename: blobSize is the length of oldLocation and marks where newLocation starts
// in text.
int CZarnDoc::RecordConnectionChange(const CString& oldLocation, const CString& newLocation,
                                     const CString& oldAccess, const CString& newAccess)
{
    if (g_bUndoReplaying)
        return 1;
    DesignUndoEntry entry;
    entry.operation = DesignUndoEntry::DATABASE_CHANGED;
    entry.kind = KIND_CONNECTION;
    entry.blobSize = DWORD(oldLocation.GetLength());
    entry.text = oldLocation + newLocation;
    entry.textA = oldAccess;
    entry.textB = newAccess;
    return PushDesignEntry(std::move(entry));
}

// Each item text ends in a line feed, and RedoDesignAddition reads the first one as the name. The
// block is copied and stays the caller's. Without a block blobSize holds the number of texts
// instead of a byte count, so it may be taken as a size only beside a non-null blob.
int CZarnDoc::RecordDesignAddition(const CStringArray& itemTexts, DWORD kind, const void* blob, DWORD size)
{
    if (g_bUndoReplaying)
        return 1;
    DesignUndoEntry entry;
    entry.operation = DesignUndoEntry::ADDED;
    entry.kind = kind;
    for (int i = 0; i < itemTexts.GetSize(); ++i)
        entry.text += itemTexts[i] + "\n";
    if (blob && size) {
        entry.blob = std::malloc(size);
        if (!entry.blob) {
            AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
            // With this addition unrecorded, the older steps are dropped as well, and nothing is
            // marked as modified.
            ClearDesignUndo();
            return 0;
        }
        std::memcpy(entry.blob, blob, size);
        entry.blobSize = size;
    } else {
        entry.blobSize = DWORD(itemTexts.GetSize());
    }
    const int result = PushDesignEntry(std::move(entry));
    MarkModified(TRUE);
    UpdateItemTitle(m_strCurrentItem, 0);
    return result;
}

int CZarnDoc::RedoDesignAddition(int index)
{
    if (index < 0 || index >= m_designUndo.GetCount())
        return 1;
    const DesignUndoEntry& entry = m_designUndo.GetAt(index);
    CDesignCategory* items = CategoryOfKind(entry.kind);
    if (!items || (entry.kind & KIND_MASK) == KIND_CONNECTION)
        return 1;
    const int feed = entry.text.Find('\n');
    const CString name = feed < 0 ? entry.text : entry.text.Left(feed);
    // The tree comes first: the category gets the item only once the tree has placed it, and a
    // refusal clears the undo stack, after which entry must not be read.
    const BOOL placed = m_pDesignTree->ReinsertItem(name, entry.kind, entry.word, entry.value);
    if (!placed) {
        ClearDesignUndo();
    } else {
        try {
            const int at = items->Add(name, entry.blob, entry.blob ? entry.blobSize : 0, entry.kind, entry.textA,
                                      entry.textB, entry.word);
            items->m_reserved[at] = entry.dword;
        } catch (CMemoryException* e) {
            e->Delete();
            AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
            ClearDesignUndo();
        } catch (CException* e) {
            e->Delete();
            ClearDesignUndo();
        }
    }
    if (!m_bPendingChange)
        MarkModified(TRUE);
    return placed;
}

// Takes over the malloc'ed blob and frees it on both returns; Add must therefore keep a copy. An
// image of -1 from the tree becomes 0xFFFF, the value of NO_ICON.
int CZarnDoc::InsertDesignItem(const CString& name, DWORD kind, void* blob, DWORD size)
{
    CDesignCategory* items = CategoryOfKind(kind);
    if (!items) {
        std::free(blob);
        return 0;
    }
    const int icon = m_pDesignTree->GetItemImage(name, kind);
    items->Add(name, blob, blob ? size : 0, kind, CString(), CString(), WORD(icon));
    std::free(blob);
    return 1;
}
