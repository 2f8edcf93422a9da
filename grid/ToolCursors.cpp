/*
 * Answers which cursor a tool kind shows from one table of handles, built on the first lookup. The
 * table is filled with arrows first, then entries are overwritten with standard shapes or with
 * pictures registered under their own ids. The lookups by kind, for the arrow and for the painter
 * all read this table, which stays unchanged afterwards.
 */
#include "grid/ToolCursors.h"

#include "grid/ToolKind.h"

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
        // TOOL_ARROW gets its handle here, as do kinds without a line of their own below, such as
        // 15, so no entry is left at its null initial value.
        for (HCURSOR& c : kinds)
            c = LoadStandardCursor(IDC_ARROW);
        kinds[TOOL_UNIT] = LoadStandardCursor(IDC_IBEAM);
        kinds[TOOL_ROW_LINE] = LoadStandardCursor(IDC_SIZENS);
        kinds[TOOL_COLUMN_LINE] = LoadStandardCursor(IDC_SIZEWE);
        kinds[TOOL_NODE] = LoadStandardCursor(IDC_CROSS);
        kinds[TOOL_MOVE_SELECTION] = LoadStandardCursor(IDC_SIZEALL);
        kinds[TOOL_COLUMNS_BELOW] = kinds[TOOL_COLUMNS_ABOVE] = Own(kColumnBlock);
        kinds[TOOL_ROWS_RIGHT] = kinds[TOOL_ROWS_LEFT] = Own(kRowBlock);
        kinds[TOOL_RIGHT_EDGE] = LoadStandardCursor(IDC_SIZEWE);
        kinds[TOOL_BOTTOM_EDGE] = LoadStandardCursor(IDC_SIZENS);
        kinds[TOOL_PEN] = Own(kPen);
        kinds[TOOL_ERASER] = Own(kEraser);
        kinds[TOOL_CORNER] = LoadStandardCursor(IDC_SIZENWSE);
        kinds[TOOL_FILL_BOTTLE] = Own(kFillBottle);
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
    // Kinds 0 to 22 index the array; -1 or 23 gives the arrow.
    if (kind < 0 || kind >= kKindCount)
        return Arrow();
    return Cursors().kinds[kind];
}

HCURSOR ToolCursors::Arrow() { return Cursors().kinds[TOOL_ARROW]; }

HCURSOR ToolCursors::Painter() { return Cursors().painter; }
