#include "app/MdiClientWnd.h"

#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "platform/image/PictureFile.h"
#include "platform/ui/MDIFrameWnd.h"

#include <QBrush>
#include <QColor>
#include <QMdiArea>
#include <QImage>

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
    const QImage image = ReadPictureFile(picture);
    m_bPicture = image.isNull() ? FALSE : TRUE;
    if (m_bPicture) {
        area->setBackground(QBrush(image)); // an image brush tiles from the top-left corner
        return;
    }
    const COLORREF c = GetSysColor(COLOR_BTNSHADOW);
    area->setBackground(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
}
