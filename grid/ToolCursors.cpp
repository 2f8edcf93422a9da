#include "grid/ToolCursors.h"

namespace {

// The program's own shapes: their ids, pictures and hot spots.
struct OwnShape {
    UINT id;
    const char* picture;
    CPoint hotSpot;
};
const OwnShape kColumnBlock{136, "cursors/ColumnBlock.png", CPoint(15, 29)};
const OwnShape kRowBlock{137, "cursors/RowBlock.png", CPoint(29, 15)};
const OwnShape kPen{152, "cursors/Pen.png", CPoint(2, 29)};
const OwnShape kEraser{153, "cursors/Eraser.png", CPoint(4, 26)};
const OwnShape kFillBottle{154, "cursors/FillBottle.png", CPoint(16, 30)};
const OwnShape kPainter{155, "cursors/FormatPainter.png", CPoint(17, 28)};

HCURSOR Own(const OwnShape& shape) { return RegisterAppCursor(shape.id, shape.picture, shape.hotSpot); }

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
        kinds[6] = kinds[7] = Own(kColumnBlock);
        kinds[8] = kinds[9] = Own(kRowBlock);
        kinds[10] = LoadStandardCursor(IDC_SIZEWE);
        kinds[11] = LoadStandardCursor(IDC_SIZENS);
        kinds[12] = Own(kPen);
        kinds[13] = Own(kEraser);
        kinds[14] = LoadStandardCursor(IDC_SIZENWSE);
        kinds[19] = Own(kFillBottle);
        painter = Own(kPainter);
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
