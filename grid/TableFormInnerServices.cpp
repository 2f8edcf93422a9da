// What a combined form asks of the plain forms of its template beside their
// columns: the columns of cells, and the last cell as a formatted-text unit.
#include "grid/TableForm.h"

#include "grid/TableFormPrivate.h"
#include "platform/core/UIntArray.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <vector>

// Links cells to record columns and finds the text unit that fills a form's last row. The mapping
// appends a column for each numbered unit whose cell is asked for, and returns the pair array,
// which the caller must delete. The text unit is given only if the last cell spans the form's
// width and its field is editable formatted text.
int* CTableForm::MapCellsToColumns(const CUIntArray* cells, int columnOffset, CUIntArray* columns, int* pairCount)
{
    std::vector<UINT> left;
    for (int i = 0; cells && i < cells->GetSize(); ++i)
        left.push_back((*cells)[i]);
    int* pairs = GetNumberedUnits(pairCount);
    if (!pairs)
        return nullptr;
    for (int k = 0; k < *pairCount / 2; ++k) {
        const auto at = std::find(left.begin(), left.end(), UINT(pairs[2 * k + 1]));
        if (at == left.end())
            continue;
        // Columns come out in the order of the numbered units, not of the request: offset 5 and k
        // = 2 give column 7. Cells without a match are left out, so callers must compare the
        // sizes.
        columns->Add(UINT(columnOffset + k));
        left.erase(at);
    }
    return pairs;
}

CUnit* CTableForm::GetLastFormattedTextUnit(int* offset)
{
    *offset = -1;
    if (!d->m_bLatticeReady || d->m_lattice.SlotCount() == 0)
        return nullptr;
    RECT cell{};
    int corners[4] = {-1, -1, -1, -1};
    if (!GetCellRectFromBottomRight(d->m_lattice.BottomRight(), &cell, corners) || corners[0] < 0 || corners[3] < 0)
        return nullptr;
    const CGridNode& topLeft = Node(d->m_lattice.TopLeft());
    const CGridNode& cellBottomLeft = Node(corners[3]);
    if (cellBottomLeft.x != topLeft.x)
        return nullptr;
    CGridNode& cellTopLeft = Node(corners[0]);
    CUnit* unit = cellTopLeft.holdsUnit ? cellTopLeft.unit : nullptr;
    const CUnitField* binding = unit ? unit->GetBinding() : nullptr;
    if (!binding || !binding->IsEditable() || !binding->IsFormattedTextField())
        return nullptr;
    *offset = cell.top - topLeft.y;
    return unit;
}
