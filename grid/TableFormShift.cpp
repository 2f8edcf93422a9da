// Moving a whole form down or up the page, as the form list stacks forms.
#include "grid/TableForm.h"

#include "units/Unit.h"

#include <cmath>

void CTableForm::ShiftFormVertically(int dy)
{
    if (m_trackedPosition.x >= 0 && m_trackedPosition.y >= 0)
        m_trackedPosition.y += dy;
    const int e = int(std::trunc(float(dy) * m_fZoom));
    ForEachNode([&](int, CGridNode& n) {
        n.y += dy;
        n.zoomY += e;
        if (!n.holdsUnit || !n.unit)
            return;
        RECT rc;
        n.unit->GetRect(&rc);
        rc.top += e;
        rc.bottom += e;
        n.unit->SetRect(rc, 1, 0, 0);
        n.unit->OffsetOutline(POINT{0, e});
    });
    if (m_pActiveUnit) {
        CPoint caret = m_pActiveUnit->GetCaretPoint();
        caret.y += e;
        m_pActiveUnit->SetCaretPoint(caret);
    }
    m_origin.y += dy;
    UpdateCellSizeIndicator();
}
