// The triangles that tell a list holds rows its block does not show.
#include "forms/MoreRowsSign.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"

// For a block with right 100 and bottom 50, the lower sign spans 90 to 98 across and 43 to 48
// down.
RECT CMoreRowsSign::Place(const RECT& block, bool below)
{
    const int right = block.right - kInset;
    const int top = below ? block.bottom - kInset - kHeight : block.top + kInset;
    return RECT{right - kWidth, top, right, top + kHeight};
}

void CMoreRowsSign::Draw(CDC* dc, const RECT& block, bool above, bool below)
{
    // A block too small for the sign keeps its cells readable.
    if (!dc || block.right - block.left < 2 * kWidth || block.bottom - block.top < 2 * (kHeight + kInset))
        return;
    // Both signs may be drawn. At the least height accepted, 14, the upper one ends at top + 7,
    // just where the lower one starts.
    if (above)
        DrawOne(dc, block, false);
    if (below)
        DrawOne(dc, block, true);
}

void CMoreRowsSign::DrawOne(CDC* dc, const RECT& block, bool below)
{
    const RECT r = Place(block, below);
    const int middle = (r.left + r.right) / 2;
    const POINT down[] = {{r.left, r.top}, {r.right, r.top}, {middle, r.bottom}};
    const POINT up[] = {{r.left, r.bottom}, {r.right, r.bottom}, {middle, r.top}};
    CBrush fill(kColour);
    CPen pen(PS_SOLID, 1, kColour);
    CBrush* oldBrush = dc->SelectObject(&fill);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Polygon(below ? down : up, 3);
    // The old brush and pen go back before the local ones are destroyed, since GDI objects must
    // not be deleted while selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
