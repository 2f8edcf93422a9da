// The browse tool bar's image strip, drawn here: 24 images of 22 by 20
// pixels on magenta (transparent). Image numbers are those the browse tool
// bar's slots and the respond button address.
#include "platform/ui/ToolBar.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kImageW = 22;
constexpr int kImageH = 20;
constexpr int kImageCount = 24;

// The sixteen slots' command ids (0: separator), as the bar is built.
const UINT kBrowseSlots[] = {32979, 32980, 32970, 32956, 0,     32953, 32952, 32951,
                             32954, 0,     32949, 57608, 57609, 32993, 0,     32988};

void Arrow(QPainter& p, bool left)
{
    QPolygonF head;
    if (left)
        head << QPointF(3, 10) << QPointF(10, 4) << QPointF(10, 16);
    else
        head << QPointF(19, 10) << QPointF(12, 4) << QPointF(12, 16);
    p.drawPolygon(head);
    p.drawRect(left ? QRectF(10, 8, 8, 4) : QRectF(4, 8, 8, 4));
}

// Record moves: a triangle with or without a bar at its tip.
void RecordMove(QPainter& p, bool left, bool bar)
{
    QPolygonF t;
    if (left)
        t << QPointF(6, 10) << QPointF(16, 3) << QPointF(16, 17);
    else
        t << QPointF(16, 10) << QPointF(6, 3) << QPointF(6, 17);
    p.drawPolygon(t);
    if (bar)
        p.drawRect(left ? QRectF(3, 3, 2, 14) : QRectF(17, 3, 2, 14));
}

void DrawImage(QPainter& p, int index)
{
    const QColor ink(40, 70, 140);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(90, 140, 210));
    switch (index) {
    case 0: Arrow(p, true); break;
    case 1: Arrow(p, false); break;
    case 3: { // refresh: a circle with an arrow head
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 130, 60), 2));
        p.drawArc(QRectF(4, 3, 14, 14), 60 * 16, 290 * 16);
        p.setBrush(QColor(30, 130, 60));
        p.drawPolygon(QPolygonF() << QPointF(13, 1) << QPointF(18, 4) << QPointF(13, 7));
        break;
    }
    case 5: { // query: a magnifier
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QRectF(3, 2, 11, 11));
        p.setPen(QPen(ink, 3));
        p.drawLine(QPointF(13, 12), QPointF(19, 18));
        break;
    }
    case 7: { // print: a printer with a sheet
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 2, 10, 7));
        p.setBrush(QColor(160, 160, 170));
        p.drawRect(QRectF(2, 8, 18, 7));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 13, 10, 5));
        break;
    }
    case 12: break;
    case 15: { // delete: a red cross
        p.setPen(QPen(QColor(200, 30, 30), 3));
        p.drawLine(QPointF(5, 4), QPointF(17, 16));
        p.drawLine(QPointF(17, 4), QPointF(5, 16));
        break;
    }
    case 16: RecordMove(p, false, false); break;
    case 17: RecordMove(p, true, false); break;
    case 18: RecordMove(p, true, true); break;
    case 19: RecordMove(p, false, true); break;
    case 21: { // browse: a form with rows
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 2, 16, 16));
        for (int y = 6; y <= 14; y += 4)
            p.drawLine(QPointF(5, y), QPointF(17, y));
        break;
    }
    case 22: { // preview: a page under a magnifier
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 2, 12, 16));
        p.setBrush(QColor(220, 235, 250, 200));
        p.drawEllipse(QRectF(9, 8, 8, 8));
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(16, 15), QPointF(20, 19));
        break;
    }
    case 23: { // project window: a tree
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(2, 3, 7, 5));
        p.drawRect(QRectF(11, 8, 8, 4));
        p.drawRect(QRectF(11, 14, 8, 4));
        p.drawLine(QPointF(5, 8), QPointF(5, 16));
        p.drawLine(QPointF(5, 10), QPointF(11, 10));
        p.drawLine(QPointF(5, 16), QPointF(11, 16));
        break;
    }
    default: { // images the bar shows only through the respond button: a plain button face
        p.setBrush(QColor(200, 210, 225));
        p.drawRoundedRect(QRectF(4, 4, 14, 12), 3, 3);
        break;
    }
    }
}

QImage DrawBrowseStrip()
{
    QImage strip(kImageW * kImageCount, kImageH, QImage::Format_ARGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kImageCount; ++i) {
        p.save();
        p.translate(i * kImageW, 0);
        p.setClipRect(0, 0, kImageW, kImageH);
        DrawImage(p, i);
        p.restore();
    }
    return strip;
}

} // namespace

void RegisterShellToolBars()
{
    const QImage strip = DrawBrowseStrip();
    RegisterToolBarResource(ResId::kBrowseToolBar, kBrowseSlots, strip, CSize(kImageW, kImageH));
    RegisterToolBarResource(ResId::kBrowseToolBarHot, kBrowseSlots, strip, CSize(kImageW, kImageH));
}

void RegisterShellResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterShellMenus();
    RegisterShellAccelerators();
    RegisterShellToolBars();
    RegisterShellAnimations();
}
