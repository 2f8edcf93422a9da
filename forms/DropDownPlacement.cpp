/*
 * Computes the screen rectangle of a drop-down from its anchor, its size, the desktop and the
 * parent's client area. The two window versions only gather the rectangles; PlaceDropDown decides,
 * by the screen first and by the parent afterwards.
 */
#include "forms/DropDownPlacement.h"

#include "forms/TipText.h"
#include "platform/ui/Wnd.h"

CRect PlaceDropDown(const CRect& anchor, int width, int height, const CRect& desktop, const CRect& parentClient)
{
    int top = anchor.bottom;
    if (anchor.bottom + height > desktop.bottom)
        top = anchor.top - height;
    // The right edges line up unless that runs off the screen: with the anchor's right at 120, a
    // width of 150 and the desktop's left at 0, the right edge becomes 150.
    int right = anchor.right;
    if (anchor.right - width <= desktop.left)
        right = desktop.left + width;
    CRect rc(right - width, top, right, top + height);
    if (rc.left < parentClient.left)
        rc.OffsetRect(parentClient.left - rc.left, 0);
    // Above the anchor only when that stays inside the parent.
    if (rc.bottom > parentClient.bottom && anchor.top - height >= parentClient.top) {
        rc.top = anchor.top - height;
        rc.bottom = anchor.top;
    }
    return rc;
}

CRect PlaceDropDownAt(CWnd* anchor, CWnd* parent, int width, int height)
{
    CRect anchorRect;
    anchor->GetWindowRect(&anchorRect);
    return PlaceDropDownAt(anchorRect, parent, width, height);
}

CRect PlaceDropDownAt(const CRect& anchorRect, CWnd* parent, int width, int height)
{
    CRect client(0, 0, 0, 0);
    if (parent && parent->GetSafeHwnd()) {
        parent->GetClientRect(&client);
        parent->ClientToScreen(&client);
    } else {
        // Without a parent window the desktop serves as both limits.
        client = DesktopRect();
    }
    return PlaceDropDown(anchorRect, width, height, DesktopRect(), client);
}
