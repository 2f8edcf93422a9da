/*
 * Keeps the changed marks as a set of keys made of kind and name, and replays tree operations
 * directly on the document's categories. A key in the set means marked; its absence means
 * unmarked. Deleting or renaming an item has to update the set too, or a mark would stay behind
 * under a name no longer in use.
 */
#include "project/DesignTreeMarks.h"

#include "project/ZarnDoc.h"

#include <vector>

namespace {

// The names of a list "a\nb\n".
std::vector<CString> SplitNames(const CString& names)
{
    std::vector<CString> out;
    int start = 0;
    while (start < names.GetLength()) {
        int end = names.Find('\n', start);
        if (end < 0)
            end = names.GetLength();
        // Empty names are skipped, and a last name without a newline still counts.
        if (end > start)
            out.push_back(names.Mid(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

CDesignTreeMarks::Key CDesignTreeMarks::KeyOf(const CString& name, DWORD kind)
{
    // The kind is masked, so kinds that differ only in other bits share one mark.
    return {kind & CZarnDoc::KIND_MASK, std::string(name.GetString(), size_t(name.GetLength()))};
}

UINT CDesignTreeMarks::GetItemMark(const CString& name, DWORD kind) const
{
    return m_changed.count(KeyOf(name, kind)) ? 1u : 0u;
}

void CDesignTreeMarks::SetItemMark(const CString& name, DWORD kind, UINT mark)
{
    if (mark)
        m_changed.insert(KeyOf(name, kind));
    else
        m_changed.erase(KeyOf(name, kind));
}

void CDesignTreeMarks::ClearMarks()
{
    m_changed.clear();
    m_bProjectChanged = FALSE;
}

BOOL CDesignTreeMarks::ReinsertItem(const CString& name, DWORD kind, WORD, UINT changedMark)
{
    // Only the mark is restored here; the category's arrays are not touched.
    if (name.IsEmpty() || !m_pDoc->CategoryOfKind(kind))
        return FALSE;
    SetItemMark(name, kind, changedMark);
    return TRUE;
}

BOOL CDesignTreeMarks::DeleteItem(const CString& name, DWORD kind)
{
    if (m_pDoc->FindItemIndex(name, kind) < 0)
        return FALSE;
    m_pDoc->DeleteDesignItem(name, kind);
    m_changed.erase(KeyOf(name, kind));
    return TRUE;
}

BOOL CDesignTreeMarks::RenameItem(const CString& from, const CString& to, const CString&, const CString& toPosition,
                                  DWORD kind, WORD icon)
{
    CDesignCategory* category = m_pDoc->CategoryOfKind(kind);
    const int index = category ? category->Find(from) : -1;
    if (index < 0)
        return FALSE;
    category->m_names[index] = to;
    category->m_positions[index] = toPosition;
    category->m_icons[index] = icon;
    // Read before the erase and set after it, so the mark moves to the new name and survives even
    // when both names are equal.
    const UINT mark = GetItemMark(from, kind);
    m_changed.erase(KeyOf(from, kind));
    SetItemMark(to, kind, mark);
    return TRUE;
}

BOOL CDesignTreeMarks::RemoveAddedItems(DWORD kind, const CString& names)
{
    BOOL all = TRUE;
    // DeleteItem stands left of the &&, so the remaining names are still deleted after one has
    // failed.
    for (const CString& name : SplitNames(names))
        all = DeleteItem(name, kind) && all;
    return all;
}

BOOL CDesignTreeMarks::AddItemsAgain(DWORD kind, const CString& names)
{
    CDesignCategory* category = m_pDoc->CategoryOfKind(kind);
    if (!category)
        return FALSE;
    // Names already present are left as they are, so a repeated call adds nothing twice; new
    // entries get no blob.
    for (const CString& name : SplitNames(names))
        if (category->Find(name) < 0)
            category->Add(name, nullptr, 0, kind, CString(), CString(), 0xFFFF);
    return TRUE;
}
