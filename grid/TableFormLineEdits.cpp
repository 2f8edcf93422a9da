// The lattice edits that the keys and mouse tools start: inserting and
// deleting columns and rows at a line, dragging a grid line, scaling the
// form and the pen, eraser and fill-bottle strokes. Until each edit is
// built it refuses (0) and changes nothing.
#include "grid/TableForm.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

int CTableForm::InsertColumnAtLine(int) { return 0; }
int CTableForm::InsertRowAtLine(int) { return 0; }
int CTableForm::CanDeleteLeftColumn() { return 0; }
int CTableForm::CanDeleteRowAbove() { return 0; }
int CTableForm::CanDeleteRightColumn() { return 0; }
int CTableForm::CanDeleteRowBelow() { return 0; }
int CTableForm::DeleteLeftColumn() { return 0; }
int CTableForm::DeleteRowAbove() { return 0; }
int CTableForm::DeleteRightColumn() { return 0; }
int CTableForm::DeleteRowBelow() { return 0; }

// The cursor stays over the form while a line is dragged.
int CTableForm::ConfineCursorToForm(int, int)
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !m_pDC)
        return 0;
    RECT form;
    GetFormDisplayRect(&form, nullptr, nullptr);
    CRect area(form);
    m_pDC->LPtoDP(&area);
    wnd->ClientToScreen(&area);
    ClipCursor(&area);
    return 1;
}

int CTableForm::DragGridLine(int, int, int, int) { return 0; }
int CTableForm::ScaleForm(float, float, int) { return 0; }
int CTableForm::FinishPenStroke(POINT) { return 0; }
int CTableForm::FinishEraserStroke(POINT, int) { return 0; }
int CTableForm::ApplyFillBottle() { return 0; }
