#include "app/MdiClientWnd.h"

#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/MDIFrameWnd.h"

#include <QBrush>
#include <QColor>
#include <QMdiArea>
#include <QPixmap>

BOOL CMdiClientWnd::SubclassWindow(CMDIFrameWnd* frame)
{
    if (!frame || !frame->MdiArea())
        return FALSE;
    m_pFrame = frame;
    return TRUE;
}

void CMdiClientWnd::SetBackground(const CString& picture)
{
    QMdiArea* area = m_pFrame ? m_pFrame->MdiArea() : nullptr;
    if (!area)
        return;
    QPixmap pixmap;
    m_bPicture = !picture.IsEmpty() && pixmap.load(QString::fromStdString(picture.ToUtf8())) ? TRUE : FALSE;
    if (m_bPicture) {
        area->setBackground(QBrush(pixmap)); // a pixmap brush tiles from the top-left corner
        return;
    }
    const COLORREF c = GetSysColor(COLOR_BTNSHADOW);
    area->setBackground(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
}
