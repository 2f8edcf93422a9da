// The sub-structure blocks of an inner form of a combined form, described
// for the sub-structure forms that show them: one column per cell of the
// block's first row, the rows, the borders and the rectangles of every cell.
#include "grid/TableForm_p.h"

#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "units/OptionButtonUnit.h"
#include "units/Unit.h"
#include "units/UnitField.h"
#include "units/UnitFormat.h"

namespace {

// The order in which GetCellRectFromTopLeft fills its corner array, clockwise from the top left.
enum CellCorner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

// Adds four entries per rectangle: left, top, right and bottom, measured from the origin. Values
// are stored unsigned, so an edge to the left of or above the origin has to be cast back to int to
// be read as negative. A null array means that the caller does not want this set.
void AppendRelativeRect(CUIntArray* to, const RECT& r, POINT origin)
{
    if (!to)
        return;
    to->Add(UINT(r.left - origin.x));
    to->Add(UINT(r.top - origin.y));
    to->Add(UINT(r.right - origin.x));
    to->Add(UINT(r.bottom - origin.y));
}

// Adds four texts for any unit, empty ones if it is no option button, so that the texts of column
// k start at index 4 * k.
void AddOptionTexts(CStringArray* to, CUnit* unit)
{
    if (unit->IsOptionButton()) {
        const OptionButtonTexts& texts = static_cast<COptionButtonUnit*>(unit)->GetTexts();
        to->Add(texts.checkedValue);
        to->Add(texts.uncheckedValue);
        to->Add(texts.checkedCaption);
        to->Add(texts.uncheckedCaption);
        return;
    }
    for (int i = 0; i < 4; ++i)
        to->Add(CString());
}

} // namespace

// Fills two parallel arrays, one with the units' rectangles and one with the cells', both relative
// to the head cell's top left corner. Either may be null. Without a head cell nothing is added.
void CTableFormStructures::GetSubStructureCellRects(const CTableForm& form, int head, int rows, int columns,
                                                    CUIntArray* unitRects, CUIntArray* cellRects)
{
    RECT headCell{};
    int corners[4];
    if (!form.GetCellRectFromTopLeft(head, &headCell, corners))
        return;
    const POINT origin{headCell.left, headCell.top};
    const std::vector<int> cells = SubStructureCells(form, head);
    for (size_t k = 0; k < cells.size() && int(k) < rows * columns; ++k) {
        RECT cell{};
        // A cell whose rectangle is not found still adds an entry, so that the same index means
        // the same cell in both arrays.
        if (!form.GetCellRectFromTopLeft(cells[k], &cell, corners))
            cell = RECT{};
        RECT unit{};
        form.Node(cells[k]).unit->GetRect(&unit);
        AppendRelativeRect(unitRects, unit, origin);
        AppendRelativeRect(cellRects, cell, origin);
    }
}

// Appends one design for each head that has a usable extent and a cell, and returns how many were
// made. Heads without them are passed over, so the result can be smaller than the number of heads.
int CTableForm::CollectSubStructureColumns(const CUIntArray& heads, std::vector<SubStructDesign>* designs,
                                           CUIntArray* origins, int mode, const CUIntArray* pageSumColumns,
                                           const CStringArray* pageSumFormulas) const
{
    (void)mode; // the sub-structure form takes no mode of its own
    int made = 0;
    const CGridNode& formCorner = Node(d->m_lattice.TopLeft());
    for (int h = 0; h < heads.GetSize(); ++h) {
        const int head = int(heads[h]);
        short rows = 0, columns = 0;
        RECT headCell{};
        int headCorners[4];
        if (!Node(head).unit || !Node(head).unit->GetSubStructExtent(&rows, &columns) || rows < 1 || columns < 1
            || !GetCellRectFromTopLeft(head, &headCell, headCorners))
            continue;
        SubStructDesign design;
        // The units' own rectangles are where the rows draw; the cells' frame the current one.
        CTableFormStructures::GetSubStructureCellRects(*this, head, rows, columns, &design.cellRects,
                                                       &design.secondCellRects);
        // The offset is measured from the form's corner in zoomed coordinates, while the origins
        // below keep the head's position as it is.
        design.offset = CPoint(headCell.left - formCorner.zoomX, headCell.top - formCorner.zoomY);
        // Added after the skip above, so there is one pair of left and top for each design made in
        // this call.
        if (origins) {
            origins->Add(UINT(headCell.left));
            origins->Add(UINT(headCell.top));
        }
        const std::vector<int> cells = CTableFormStructures::SubStructureCells(*this, head);
        int lastTopRight = headCorners[kTopRight];
        // The cells come row by row, so the leading entries describe the first row and give the
        // columns.
        for (int c = 0; c < columns && size_t(c) < cells.size(); ++c) {
            CUnit* unit = Node(cells[size_t(c)]).unit;
            RECT cell{};
            int corners[4];
            // A skipped cell adds neither a column nor option texts, which keeps the two lists in
            // step.
            if (!GetCellRectFromTopLeft(cells[size_t(c)], &cell, corners))
                continue;
            SubStructColumnDesign column;
            column.binding = unit->GetBinding();
            column.width = cell.right - cell.left;
            // A node's down style belongs to the segment below it, so the top right corner gives
            // the line on the column's right side.
            column.lineStyle = Node(corners[kTopRight]).downStyle;
            if (const RunFormat* run = unit->GetFirstRunFont())
                column.run = *run;
            CUnitFormat format;
            unit->GetFormat(&format);
            column.backColour = COLORREF(format.backColor);
            column.vertAlignment = format.verticalAlignment;
            column.horzAlignment = BYTE(format.firstLineAlignment);
            AddOptionTexts(&design.checkedValues, unit);
            design.columns.push_back(column);
            lastTopRight = corners[kTopRight];
        }
        design.rowCount = rows;
        // The head's height stands for every row: 5 rows with a head of 20 give an area of 100,
        // whatever the other rows measure.
        design.rowHeight = headCell.bottom - headCell.top;
        design.areaHeight = rows * design.rowHeight;
        design.rowLine = Node(headCorners[kBottomLeft]).rightStyle;
        design.newBlockLine = design.rowLine;
        int bottomLeft = headCorners[kBottomLeft];
        // Down the head's column to the block's last line across.
        for (int r = 1, next = bottomLeft; r < rows && Node(bottomLeft).down >= 0; ++r) {
            next = WalkToCrossing(bottomLeft, DIR_DOWN, DIR_RIGHT);
            if (next < 0)
                break;
            bottomLeft = next;
        }
        // The order is left, top, right, bottom. The right side comes from the last column that
        // was described, and the bottom from the line the walk ended on.
        design.borders[0] = Node(head).downStyle;
        design.borders[1] = Node(head).rightStyle;
        design.borders[2] = Node(lastTopRight).downStyle;
        design.borders[3] = Node(bottomLeft).rightStyle;
        if (const CUnitField* binding = Node(head).unit->GetBinding())
            design.name = binding->GetSourceText();
        // Page sums go to the first design that was made, which need not belong to the first head,
        // since that one may have been passed over.
        if (made == 0 && pageSumColumns && pageSumFormulas) {
            design.totalTargets.Append(*pageSumColumns);
            design.columnTexts.Append(*pageSumFormulas);
        }
        designs->push_back(std::move(design));
        ++made;
    }
    return made;
}
