/*
 * Passes background changes on to the frame that owns the client area. SubclassWindow() has to
 * succeed first, since SetBackground() does nothing without m_pFrame, a borrowed pointer.
 */
#include "app/MdiClientWnd.h"

#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/MDIFrameWnd.h"

BOOL CMdiClientWnd::SubclassWindow(CMDIFrameWnd* frame)
{
    if (!frame || !frame->HasMdiClient())
        return FALSE;
    m_pFrame = frame;
    return TRUE;
}

void CMdiClientWnd::SetBackground(const CString& picture)
{
    if (!m_pFrame || !m_pFrame->HasMdiClient())
        return;
    m_bPicture = m_pFrame->SetClientPicture(picture);
    if (!m_bPicture)
        m_pFrame->SetClientColor(GetSysColor(COLOR_BTNSHADOW));
}
