// The document's own stand-in for the design tree: it keeps the changed marks
// of the project and of its items and carries the tree operations out on the
// design model alone, so that the design-tree history works without a tree
// window.
#pragma once

#include "project/DesignTreeHost.h"

#include <set>
#include <string>
#include <utility>

class CZarnDoc;

class CDesignTreeMarks : public IDesignTreeHost {
public:
    explicit CDesignTreeMarks(CZarnDoc* doc) : m_pDoc(doc) {}

    void SetProjectChanged(BOOL changed) override { m_bProjectChanged = changed; }
    BOOL IsProjectChanged() const override { return m_bProjectChanged; }
    BOOL HasChangedItems() const override { return !m_changed.empty(); }
    // The item's changed mark (1 set, 0 clear).
    UINT GetItemMark(const CString& name, DWORD kind) const override;
    void SetItemMark(const CString& name, DWORD kind, UINT mark);
    void ClearMarks();

    BOOL ReinsertItem(const CString& name, DWORD kind, WORD icon, UINT changedMark) override;
    BOOL DeleteItem(const CString& name, DWORD kind) override;
    BOOL RenameItem(const CString& from, const CString& to, const CString& fromPosition,
                    const CString& toPosition, DWORD kind, WORD icon) override;
    BOOL RemoveAddedItems(DWORD kind, const CString& names) override;
    BOOL AddItemsAgain(DWORD kind, const CString& names) override;
    // Without a tree window there are no images.
    int GetItemImage(const CString&, DWORD) const override { return -1; }

private:
    // std::string: a pair of CStrings would compare by their pointers.
    using Key = std::pair<DWORD, std::string>;
    static Key KeyOf(const CString& name, DWORD kind);

    CZarnDoc* m_pDoc;
    BOOL m_bProjectChanged = FALSE;
    std::set<Key> m_changed;
};
