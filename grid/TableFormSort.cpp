// Sorting the rows of a selected block by the active unit's column. The
// lattice stays as it is: the units move between the cells of each column,
// and the calculations follow their units to their new cells.
#include "grid/TableForm.h"

#include "calc/CellCalc.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/MessageBox.h"
#include "platform/core/NumberParse.h"
#include "platform/core/ObArray.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSortUndo = 0x1360;
constexpr UINT kStrOutOfMemory = 235;

int Sign(int v) { return (v > 0) - (v < 0); }

int CompareBytes(const CString* a, const CString* b)
{
    const char* x = a ? a->GetString() : "";
    const char* y = b ? b->GetString() : "";
    const auto* p = reinterpret_cast<const unsigned char*>(x);
    const auto* q = reinterpret_cast<const unsigned char*>(y);
    for (; *p && *p == *q; ++p, ++q) {
    }
    return Sign(int(*p) - int(*q));
}

double NumberOf(const CString* text) { return text ? TextToDouble(text->GetString()) : 0.0; }

// Both operands in double precision: narrowing one of them made the order
// inconsistent (a key greater and smaller than another at once).
int CompareNumbers(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }

// A row of the sort: the key text, the row's place before the sort.
struct RowSortRecord {
    const CString* text = nullptr;
    int row = 0;
};

int CompareTextAscending(const RowSortRecord& a, const RowSortRecord& b)
{
    return CompareBytes(a.text, b.text);
}

int CompareTextDescending(const RowSortRecord& a, const RowSortRecord& b)
{
    return CompareBytes(b.text, a.text);
}

int CompareNumberAscending(const RowSortRecord& a, const RowSortRecord& b)
{
    return CompareNumbers(NumberOf(a.text), NumberOf(b.text));
}

int CompareNumberDescending(const RowSortRecord& a, const RowSortRecord& b)
{
    return CompareNumbers(NumberOf(b.text), NumberOf(a.text));
}

} // namespace

int CTableForm::CanSortSelection(int* firstNode, int* lastNode)
{
    if (!IsUnitSelected(d->m_nActiveNode) || !IsSelectionRectangular())
        return 0;
    const std::vector<int>& h = d->m_mergedHorizontalEdges;
    if (h.size() <= 5)
        return 0;
    // Every line of the block runs across the whole form alike.
    const int start = LineEndFrom(h[0], DIR_LEFT);
    const int end = LineEndFrom(h[1], DIR_RIGHT);
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        if (Node(LineEndFrom(h[i], DIR_LEFT)).x != Node(start).x || Node(LineEndFrom(h[i + 1], DIR_RIGHT)).x != Node(end).x)
            return 0;
    if (firstNode)
        *firstNode = start;
    if (lastNode)
        *lastNode = end;
    return 1;
}

namespace {

// What a cell holds, taken up while a column's units change places.
struct HeldUnit {
    CUnit* unit;
    CUnit* companion;
    int32_t position;
};

// The cells of the rows to sort, node[row][column], each one row high and
// one column wide; empty when a column has cells of other shapes there.
std::vector<std::vector<int>> RowCells(CTableForm& form, const std::vector<int>& rowTops, int first, int last)
{
    const CGridNode* nodes = form.GetGridNodes();
    const int rows = int(rowTops.size()) - 1;
    std::vector<int> heads;
    for (int n = first; n >= 0; n = nodes[n].right) {
        if (nodes[n].holdsUnit)
            heads.push_back(n);
        if (n == last)
            break;
    }
    std::vector<std::vector<int>> cells(size_t(rows), std::vector<int>(heads.size(), -1));
    for (size_t c = 0; c < heads.size(); ++c) {
        RECT rc;
        int corners[4];
        if (!form.GetCellRectFromTopLeft(heads[c], &rc, corners))
            return {};
        const int right = nodes[corners[1]].x;
        int n = heads[c];
        for (int j = 0; j < rows; ++j) {
            while (n >= 0 && nodes[n].y < rowTops[size_t(j)])
                n = nodes[n].down;
            if (n < 0 || nodes[n].y != rowTops[size_t(j)] || !nodes[n].holdsUnit
                || !form.GetCellRectFromTopLeft(n, &rc, corners) || nodes[corners[1]].x != right
                || nodes[corners[2]].y != rowTops[size_t(j + 1)])
                return {};
            cells[size_t(j)][c] = n;
        }
    }
    return cells;
}

} // namespace

int CTableForm::SortSelectionRows(int ascending, int byText, int, int, int)
{
    if (d->m_bSortProtected)
        return 0;
    // Everything the sort needs is made before any unit moves, so that a
    // failure leaves the rows as they were.
    int first = -1, last = -1;
    std::vector<std::vector<int>> cells;
    std::vector<int> order;
    std::unordered_map<int, int> moves;
    std::vector<HeldUnit> held;
    bool renumber = false;
    try {
        if (!CanSortSelection(&first, &last))
            return 0;
        if (d->m_pActiveUnit) {
            d->m_pActiveUnit->EndValueEdit(d->m_pDC);
            d->m_pActiveUnit->NotifyDependents(d->m_pDC);
        }
        renumber = (d->m_pCalculations && d->m_pCalculations->GetSize() > 0) || d->m_foreignCalculations.GetSize() > 0;
        std::vector<int> rowTops;
        const std::vector<int>& h = d->m_mergedHorizontalEdges;
        for (size_t i = 0; i < h.size(); i += 2)
            rowTops.push_back(Node(h[i]).y);
        cells = RowCells(*this, rowTops, first, last);
        if (cells.empty())
            return 0;
        const auto key = std::find_if(cells[0].begin(), cells[0].end(),
                                      [&](int n) { return Node(n).x == Node(d->m_nActiveNode).x; });
        if (key == cells[0].end())
            return 0;
        const size_t column = size_t(key - cells[0].begin());
        std::vector<RowSortRecord> records;
        for (size_t j = 0; j < cells.size(); ++j)
            records.push_back({Node(cells[j][column]).unit->GetFirstParagraph(), int(j)});
        auto compare = byText ? (ascending ? CompareTextAscending : CompareTextDescending)
                              : (ascending ? CompareNumberAscending : CompareNumberDescending);
        std::stable_sort(records.begin(), records.end(),
                         [compare](const RowSortRecord& a, const RowSortRecord& b) { return compare(a, b) < 0; });
        for (const RowSortRecord& r : records)
            order.push_back(r.row);
        for (size_t j = 0; j < order.size(); ++j)
            if (order[j] != int(j))
                for (size_t c = 0; c < cells[j].size(); ++c)
                    moves[cells[size_t(order[j])][c]] = cells[j][c];
        held.resize(cells.size());
        if (!moves.empty()) {
            int kind = (byText ? 2 : 0) | (ascending ? 1 : 0);
            int renumbered = renumber;
            int columns = int(cells[0].size());
            RecordUndo(kSortUndo, &order, &kind, &renumbered, &first, &columns);
        }
    } catch (const std::bad_alloc&) {
        MessageBoxAndRepaint(kStrOutOfMemory, MB_OK);
        if (d->m_nActiveNode >= 0 && Node(d->m_nActiveNode).holdsUnit)
            d->m_pActiveUnit = Node(d->m_nActiveNode).unit;
        return 0;
    }
    if (!moves.empty()) {
        // Each column's units take their places in the new order.
        for (size_t c = 0; c < cells[0].size(); ++c) {
            for (size_t j = 0; j < cells.size(); ++j) {
                const CGridNode& n = Node(cells[j][c]);
                held[j] = {n.unit, n.companionUnit, n.unitPosition};
            }
            for (size_t j = 0; j < cells.size(); ++j) {
                CGridNode& n = Node(cells[j][c]);
                const HeldUnit& from = held[size_t(order[j])];
                n.unit = from.unit;
                n.companionUnit = from.companion;
                n.unitPosition = from.position;
            }
        }
        if (renumber) {
            auto map = [&moves](int cell) {
                const auto it = moves.find(cell);
                return it == moves.end() ? cell : it->second;
            };
            if (d->m_pCalculations)
                for (int i = 0; i < d->m_pCalculations->GetSize(); ++i)
                    static_cast<CCellCalc*>(d->m_pCalculations->GetAt(i))->RemapCells(this, map);
            for (int i = 0; i < d->m_foreignCalculations.GetSize(); ++i)
                static_cast<CCellCalc*>(d->m_foreignCalculations.GetAt(i))->RemapCells(this, map);
        }
        CWnd* wnd = GetFormWnd();
        if (wnd)
            wnd->HideCaret();
        // The units laid out in their new cells; should that run out of
        // memory, the rows stay sorted and are painted again as they can.
        try {
            for (const auto& move : moves)
                if (!RefitUnit(move.second, 1))
                    RedrawUnit(Node(move.second).unit);
        } catch (const std::bad_alloc&) {
            MessageBoxAndRepaint(kStrOutOfMemory, MB_OK);
        }
        if (wnd)
            wnd->ShowCaret();
    }
    if (d->m_nActiveNode >= 0 && Node(d->m_nActiveNode).holdsUnit) {
        d->m_pActiveUnit = Node(d->m_nActiveNode).unit;
        d->m_pActiveUnit->BeginValueEdit();
        PlaceActiveCaretAt(d->m_pDC);
    }
    return 1;
}
