// The lattice edits that the mouse tools start: dragging a grid line,
// scaling the form and the pen, eraser and fill-bottle strokes. Until each
// edit is built it refuses (0) and changes nothing.
#include "grid/TableForm.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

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
