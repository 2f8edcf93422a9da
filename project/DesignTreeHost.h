// What the document asks of the designer's design tree: the changed marks of
// the project and its items, and the tree operations that undo and redo of
// the design model replay. The document keeps a plain record of the marks
// (CDesignTreeMarks) until a design tree window installs itself in its place.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CZarnDoc;

class IDesignTreeHost {
public:
    virtual ~IDesignTreeHost() = default;
    // The document goes away; a tree window showing it lets it go.
    virtual void ForgetDocument(CZarnDoc* doc) { (void)doc; }
    // The project was saved under another name; the tree's top entry shows it.
    virtual void ShowProjectName(CZarnDoc* doc) { (void)doc; }
    // The changed mark of the project's own entry.
    virtual void SetProjectChanged(BOOL changed) = 0;
    virtual BOOL IsProjectChanged() const = 0;
    // Some item carries its unsaved mark.
    virtual BOOL HasChangedItems() const = 0;
    // An item's changed mark (1 set, 0 clear).
    virtual UINT GetItemMark(const CString& name, DWORD kind) const = 0;
    // Puts an item back under its category folder; FALSE when it cannot.
    virtual BOOL ReinsertItem(const CString& name, DWORD kind, WORD icon, UINT changedMark) = 0;
    // Deletes an item through the document's deletion; FALSE when it cannot.
    virtual BOOL DeleteItem(const CString& name, DWORD kind) = 0;
    virtual BOOL RenameItem(const CString& from, const CString& to, const CString& fromPosition,
                            const CString& toPosition, DWORD kind, WORD icon) = 0;
    // Removes, or adds again, the items named in `names` (each followed by "\n").
    virtual BOOL RemoveAddedItems(DWORD kind, const CString& names) = 0;
    virtual BOOL AddItemsAgain(DWORD kind, const CString& names) = 0;
    // The image number of the item's entry under its category folder, -1
    // when the tree has no such entry.
    virtual int GetItemImage(const CString& name, DWORD kind) const = 0;
};
