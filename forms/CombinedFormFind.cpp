// Finding text in a combined form's cells: the current cell by its unit (or
// the inner form by its own find), then the other cells in row and column
// order, rows without cells of their own passed over.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <vector>

namespace {

struct CellPlace {
    int row;
    int column;
    const CContentBlock* cell;
};

} // namespace

int CCombinedForm::FindTextInForm(const char* text, int forward, int continueFromActive)
{
    if (!text || !*text || !rd->m_rows.List() || m_bNoColumns)
        return 0;
    if (continueFromActive && FindInCurrentCell(text, forward))
        return 1;
    std::vector<CellPlace> places;
    int row = 0;
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p && row < rd->m_nRowLimit;) {
        const auto* block = static_cast<const CUnitArray*>(rd->m_rows.List()->GetNext(p));
        for (int c = 0; c < GetColumnCount(); ++c)
            places.push_back({row, c, block->GetCell(c)});
        row += block->GetRowSpan();
    }
    const int count = int(places.size());
    const int step = forward ? 1 : -1;
    int at = forward ? 0 : count - 1;
    if (continueFromActive)
        for (int i = 0; i < count; ++i)
            if (places[size_t(i)].row == rd->m_rows.Cur().row && places[size_t(i)].column == rd->m_nCurCol)
                at = i + step;
    for (; at >= 0 && at < count; at += step) {
        const CellPlace& place = places[size_t(at)];
        int innerRow = 0, innerColumn = 0;
        if (!place.cell || !place.cell->FindText(text, forward, &innerRow, &innerColumn))
            continue;
        // A plain cell answers the paragraph and the place in it, an inner
        // form's cell the row and column of its rows.
        const bool inner = GetColumnUnit(place.column) == nullptr;
        if (!ActivateRecordCell(place.row, place.column, inner ? innerRow : 0, inner ? innerColumn : 0, 0))
            return 0;
        if (CUnit* unit = GetActiveUnit(); unit && unit->FindText(d->m_pDC, text, forward, FALSE))
            return 1;
    }
    return 0;
}

int CCombinedForm::FindInCurrentCell(const char* text, int forward)
{
    if (m_bInnerActive) {
        if (!m_pInnerForm)
            return 0;
        m_pInnerForm->SetDC(d->m_pDC);
        if (!m_pInnerForm->FindTextInTable(CString(text), forward, 1))
            return 0;
        NoteInnerCell();
        return 1;
    }
    return d->m_pActiveUnit && d->m_pActiveUnit->GetContent() && d->m_pActiveUnit->FindText(d->m_pDC, text, forward, TRUE);
}
