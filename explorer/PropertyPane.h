// What the project window needs of the property grid on its first page: its
// window, its row height and a few steps the window takes around it. The
// property grid installs itself; until then a blank pane stands in.
#pragma once

#include "platform/core/Types.h"

class CStringArray;
class CUnitField;
class CWnd;

class IPropertyPane {
public:
    virtual ~IPropertyPane() = default;
    // Creates the pane's window (hidden) as a child of `parent`.
    virtual BOOL CreatePane(CWnd* parent, UINT nID) = 0;
    virtual CWnd* PaneWindow() = 0;
    // The height of one grid row in pixels.
    virtual int GetRowHeight() const = 0;
    virtual void Clear() = 0;
    virtual void CommitEdit() = 0;
    // Writes the grid's values into a binding (all of them with `force`).
    virtual void ApplyEdits(CUnitField* field, BOOL force) = 0;
    virtual void UpdateScrollBar() = 0;
    virtual void PlaceChoiceButton() = 0;
    // TRUE when `wnd` is the pane's in-place editor.
    virtual BOOL IsOwnEditor(const CWnd* wnd) const = 0;
    // The help topic's string id; FALSE when the pane has none.
    virtual BOOL GetHelpTopic(int* id) const = 0;
    // A definition-list row (list kinds 1 relations, 2 queries, 3 and 4 the
    // trigger kinds): element 0 its 1-based number, then its cells. With
    // `numberOnly` only the number changes.
    virtual void ShowListRow(int listKind, const CStringArray& row, BOOL numberOnly)
    {
        (void)listKind;
        (void)row;
        (void)numberOnly;
    }
    // The pane's edited cells of row `number`; FALSE when it holds no edit of that row.
    virtual BOOL GetListRow(int listKind, int number, CStringArray& cells)
    {
        (void)listKind;
        (void)number;
        (void)cells;
        return FALSE;
    }
};
