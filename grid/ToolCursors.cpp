#include "grid/ToolCursors.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

// Ids the program's own shapes are registered under.
enum : UINT {
    kColumnBlockId = 136,
    kRowBlockId = 137,
    kPenId = 152,
    kEraserId = 153,
    kFillBottleId = 154,
    kPainterId = 155,
};

QImage BlankShape()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A thick arrow pointing down (column blocks) or right (row blocks).
HCURSOR BlockArrow(UINT id, bool down)
{
    QImage image = BlankShape();
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    QPolygon arrow;
    arrow << QPoint(13, 2) << QPoint(18, 2) << QPoint(18, 18) << QPoint(24, 18) << QPoint(15, 29) << QPoint(6, 18)
          << QPoint(13, 18);
    if (!down) {
        QTransform turn;
        turn.translate(31, 0).rotate(90);
        arrow = turn.map(arrow);
    }
    p.drawPolygon(arrow);
    p.end();
    return RegisterAppCursor(id, image, down ? CPoint(15, 29) : CPoint(29, 15));
}

HCURSOR Pen()
{
    QImage image = BlankShape();
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(2, 29, 24, 7);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(4, 29, 26, 7);
    p.end();
    return RegisterAppCursor(kPenId, image, CPoint(2, 29));
}

HCURSOR Eraser()
{
    QImage image = BlankShape();
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 14, 20, 12);
    p.setBrush(Qt::black);
    p.drawRect(4, 22, 20, 4);
    p.end();
    return RegisterAppCursor(kEraserId, image, CPoint(4, 26));
}

HCURSOR FillBottle()
{
    QImage image = BlankShape();
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(10, 8, 12, 16);
    p.setBrush(Qt::black);
    p.drawRect(10, 18, 12, 6);
    p.drawLine(16, 24, 16, 30);
    p.end();
    return RegisterAppCursor(kFillBottleId, image, CPoint(16, 30));
}

HCURSOR PainterShape()
{
    QImage image = BlankShape();
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(8, 2, 18, 8);
    p.setBrush(Qt::black);
    p.drawRect(15, 10, 4, 18);
    p.end();
    return RegisterAppCursor(kPainterId, image, CPoint(17, 28));
}

struct Table {
    HCURSOR kinds[ToolCursors::kKindCount] = {};
    HCURSOR painter = nullptr;

    Table()
    {
        for (HCURSOR& c : kinds)
            c = LoadStandardCursor(IDC_ARROW);
        kinds[0] = LoadStandardCursor(IDC_IBEAM);
        kinds[1] = LoadStandardCursor(IDC_SIZENS);
        kinds[2] = LoadStandardCursor(IDC_SIZEWE);
        kinds[4] = LoadStandardCursor(IDC_CROSS);
        kinds[5] = LoadStandardCursor(IDC_SIZEALL);
        kinds[6] = kinds[7] = BlockArrow(kColumnBlockId, true);
        kinds[8] = kinds[9] = BlockArrow(kRowBlockId, false);
        kinds[10] = LoadStandardCursor(IDC_SIZEWE);
        kinds[11] = LoadStandardCursor(IDC_SIZENS);
        kinds[12] = Pen();
        kinds[13] = Eraser();
        kinds[14] = LoadStandardCursor(IDC_SIZENWSE);
        kinds[19] = FillBottle();
        painter = PainterShape();
    }
};

const Table& Cursors()
{
    // Made at first use: the shapes need the application object.
    static const Table table;
    return table;
}

} // namespace

HCURSOR ToolCursors::OfKind(int kind)
{
    if (kind < 0 || kind >= kKindCount)
        return Arrow();
    return Cursors().kinds[kind];
}

HCURSOR ToolCursors::Arrow() { return Cursors().kinds[3]; }

HCURSOR ToolCursors::Painter() { return Cursors().painter; }
