// What the record list's own files share beyond its public face: the design
// of the record set's fields, the drag that sizes a column and the unit of
// the cell being typed into.
#pragma once

#include "platform/core/Point.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/WordArray.h"
#include "recview/RecordsetView.h"

#include <functional>
#include <memory>
#include <vector>

// What the table's or view's design says of each record-set field, by field
// (CRecordsetView::MatchDesignFields); all empty when the design does not
// define every field.
struct RecordsetDesignFields {
    CStringArray names;
    CWordArray kinds;
    CStringArray formats;
    CWordArray flags;
    // The value list of each field, null for none, and whether text beside
    // the list may be typed.
    std::vector<std::unique_ptr<CStringList>> choiceLists;
    CWordArray choiceFree;
    CWordArray userNameFlags;
    CWordArray noEdit;
    // The field that takes the current user's name; -1 when none.
    int userNameField = -1;
};

// Sizing a column by dragging its right border in the title row
// (recview/RecordsetViewColumnDrag.cpp): a line drawn with exclusive-or
// follows the mouse, so drawing it again takes it away.
class CColumnWidthDrag {
public:
    explicit CColumnWidthDrag(CRecordsetView& view) : m_view(view) {}

    // The column whose border is under the pointer (or being dragged); -1
    // when none.
    int SizingColumn() const { return m_nSizingColumn; }
    void TrackPointer(CPoint point) { m_nSizingColumn = m_view.SizingColumnAt(point); }
    BOOL IsDragging() const { return m_nDragStartX >= 0; }
    // Starts a drag at a border under a point of the title row; FALSE when
    // there is none.
    BOOL Begin(CPoint point);
    // The line follows the mouse to x.
    void Follow(int x);
    // Ends the drag at x; the change of the column's width.
    int End(int x);

private:
    // Where a drag may end: at least the narrowest width right of the
    // column's left edge, at most the client's right edge.
    int ClampX(int x) const;
    // Draws the line at x, or takes it away when it is there.
    void DrawLine(int x);

    CRecordsetView& m_view;
    int m_nSizingColumn = -1;
    int m_nDragStartX = -1;
    // Where the line is drawn; -1 when none is.
    int m_nDragLineX = -1;
};

// The unit of the cell being typed into, drawn on the cell
// (recview/RecordsetViewCellUnit.cpp): it shows the typed text with its
// caret and takes the mouse inside the cell.
class CActiveCellUnit {
public:
    explicit CActiveCellUnit(CRecordsetView& view) : m_view(view) {}

    // The current column's unit once its cell is typed into; null otherwise.
    CUnit* ActiveEditUnit();
    // The active unit placed on the current cell's text rectangle; null
    // when there is none or the cell is hidden.
    CUnit* PlaceActiveUnit(CDC* dc);
    // Draws the active unit over its cell.
    void DrawActiveUnit(CDC* pDC);
    // The caret at the active unit's caret while the list has the focus;
    // none without an active unit.
    void ShowUnitCaret();
    void HideUnitCaret();
    // The unit of a cell being left keeps no selection and no caret.
    void CloseEditUnit(int column);
    // A press in the active unit places its caret and starts a selection;
    // FALSE when the press is elsewhere.
    BOOL PressIntoActiveUnit(UINT nFlags, CPoint point);
    BOOL DragInActiveUnit(CPoint point);
    BOOL ReleaseActiveUnit();
    // A caret key the active unit takes; FALSE when it leaves the key to
    // the list.
    BOOL KeyIntoActiveUnit(UINT nChar);
    // The active unit's text after a change it made itself.
    void KeepActiveUnitText();

private:
    // `act` on the placed unit with a prepared device context and the point
    // in logical units; FALSE without a unit.
    BOOL WithActiveUnitAt(CPoint point, const std::function<BOOL(CDC*, CUnit*, CPoint)>& act);

    CRecordsetView& m_view;
    // The mouse was pressed in the active unit and not yet released.
    BOOL m_bMouse = FALSE;
    // The caret belongs to the active unit.
    BOOL m_bCaret = FALSE;
};
