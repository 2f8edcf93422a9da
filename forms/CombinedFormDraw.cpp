// Drawing the combined form: the plain template forms drawn once into
// pictures and copied into every row, the cells of each row drawn over them
// with the columns' drawing units, the active unit and the tab strip.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/FormTabStrip.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"

#include <algorithm>
#include <optional>

void CCombinedForm::RedrawCaches()
{
    if (m_bCachesDrawn || !m_pTemplate)
        return;
    // The pictures hold the fixed parts once; every row copies them and draws its cells over them.
    for (int i = 0; i < int(m_caches.size()) && i < m_pTemplate->GetCount(); ++i) {
        TemplateFormCache& cache = m_caches[size_t(i)];
        if (!cache.dc)
            continue;
        CTableForm* form = m_pTemplate->GetFormAt(i);
        cache.dc->FillSolidRect(&cache.rect, GetSysColor(COLOR_WINDOW));
        CDC* previous = form->GetDC();
        form->SetDC(cache.dc.get());
        form->DrawForm(cache.dc.get(), nullptr, 1);
        form->SetDC(previous);
    }
    m_bCachesDrawn = 1;
}

void CCombinedForm::PaintPlainFormsOfRow(CDC* dc, int row)
{
    const int bottom = d->m_origin.y + rd->m_nAreaHeight;
    for (int i = 0; i < int(m_caches.size()); ++i) {
        const TemplateFormCache& cache = m_caches[size_t(i)];
        if (!cache.dc || (m_bTabMode && i != m_nCurrentTab))
            continue;
        const CPoint at = FormPlaceInRow(i, row);
        const int height = std::min(int(cache.rect.Height()), bottom - at.y);
        if (height > 0)
            dc->BitBlt(at.x, at.y, cache.rect.Width(), height, cache.dc.get(), 0, 0, SRCCOPY);
    }
}

int CCombinedForm::PaintRowBackgrounds(CDC* dc)
{
    const int perLine = std::max(1, GetRecordsPerLine());
    int drawn = 0;
    for (int line = 0; drawn < rd->m_nAreaHeight && rd->m_nRowHeight > 0; ++line) {
        for (int slot = 0; slot < perLine; ++slot)
            if (const int row = m_nFirstVisibleRow + line * perLine + slot; ShowsRow(row))
                PaintPlainFormsOfRow(dc, row);
        drawn += rd->m_nRowHeight;
    }
    return 0;
}

void CCombinedForm::DrawCellAt(CDC* dc, int row, int column)
{
    if (!dc || column < 0 || column >= GetColumnCount() || DrawDetailCell(dc, row, column))
        return;
    if (GetInnerFormOfColumn(column)) {
        DrawInnerFormCell(dc, row, column);
        return;
    }
    CUnit* unit = nullptr;
    CContentBlock* block = nullptr;
    CRect rect;
    if (!PlainCellDrawing(row, column, &unit, &block, &rect))
        return;
    // A row without cells of its own shows one block of default contents in
    // all its columns, and the object and document units write their texts
    // into what they draw: the block the active unit holds is drawn from a
    // copy, or its text would be replaced under the active unit.
    std::optional<CContentBlock> copy;
    if (unit != d->m_pActiveUnit && d->m_pActiveUnit && d->m_pActiveUnit->GetContent() == block && copy.emplace().CopyFrom(*block))
        block = &*copy;
    unit->AttachContent(block, &rect, dc, nullptr);
    unit->Redraw(dc, nullptr, 1);
    unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
}

bool CCombinedForm::PlainCellDrawing(int row, int column, CUnit** unit, CContentBlock** block, CRect* rect)
{
    if (column < 0 || column >= GetColumnCount() || GetDetailOfColumn(column) || GetInnerFormOfColumn(column))
        return false;
    *unit = static_cast<CUnit*>(m_aColumnDrawUnits[column]);
    *rect = GetCellRectOf(row, column);
    if (!*unit || rect->IsRectEmpty())
        return false;
    // A row without cells of its own shows the template's fixed text, its
    // title, where the template has one.
    CContentBlock* fixed = LocateRow(row) ? nullptr : FixedCellOf(column);
    *block = fixed ? fixed : GetCellBlock(row, column);
    return *block != nullptr;
}

CString CCombinedForm::GetFilledValueAt(CDC* dc, POINT point, CRect* cell)
{
    int row = 0;
    const int column = ColumnAt(point.x, point.y, &row);
    if (column < 0 || !dc)
        return CString();
    // A detail draws its rows itself; another inner form as in its own list.
    if (GetDetailOfColumn(column))
        return GetDetailFilledValueAt(dc, point, row, column, cell);
    if (GetInnerFormOfColumn(column))
        return GetInnerFilledValueAt(dc, point, row, column, cell);
    // The current cell shows its whole value.
    if (row == rd->m_rows.Cur().row && column == rd->m_nCurCol && d->m_pActiveUnit)
        return CString();
    CUnit* painter = nullptr;
    CContentBlock* block = nullptr;
    if (!PlainCellDrawing(row, column, &painter, &block, cell) || painter == d->m_pActiveUnit
        || (d->m_pActiveUnit && d->m_pActiveUnit->GetContent() == block))
        return CString();
    return FilledValueOf(dc, painter, block, *cell);
}

void CCombinedForm::DrawRowCells(CDC* dc, int row, int drawCurrent)
{
    if (rd->m_nRowHeight <= 0)
        return;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (!drawCurrent && row == rd->m_rows.Cur().row && c == rd->m_nCurCol && d->m_pActiveUnit)
            continue;
        DrawCellAt(dc, row, c);
    }
}

void CCombinedForm::DrawEmptyRow(CDC* dc, int rowTop)
{
    // Plain forms add nothing to their pictures; inner forms show once they are routed.
    (void)dc;
    (void)rowTop;
}

void CCombinedForm::DrawTabStrip(CDC* dc)
{
    if (!m_pTabStrip)
        return;
    m_pTabStrip->SetPosition(POINT{d->m_origin.x, d->m_origin.y});
    m_pTabStrip->Draw(dc);
}

void CCombinedForm::DrawForm(CDC* dc, const RECT* context, int drawAll)
{
    (void)context;
    (void)drawAll;
    if (dc)
        d->m_pDC = dc;
    if (!dc || !d->m_bLatticeReady)
        return;
    RedrawCaches();
    DrawTabStrip(dc);
    PaintRowBackgrounds(dc);
    for (int shown = 0; shown < rd->m_nVisibleRows; ++shown) {
        const int row = m_nFirstVisibleRow + shown;
        if (row >= rd->m_nRowLimit)
            break;
        if (!ShowsRow(row))
            continue;
        if (LocateRow(row))
            DrawRowCells(dc, row, 0);
        else
            DrawEmptyRow(dc, RowTopOf(row));
        // Rows without cells of their own show the default contents in every column.
        if (!LocateRow(row))
            for (int c = 0; c < GetColumnCount(); ++c)
                if (!(row == rd->m_rows.Cur().row && c == rd->m_nCurCol && d->m_pActiveUnit))
                    DrawCellAt(dc, row, c);
    }
    DrawActiveCell(dc);
    DrawCellSelection(dc);
    DrawSelectionFrame(dc);
    // The column buttons stand in the current record's cells, over what was drawn.
    PlaceColumnButtons(dc, 1);
}

void CCombinedForm::DrawSelectionFrame(CDC* dc)
{
    if (!dc || !d->m_bFocused || GetColumnCount() == 0 || s_nUpdateCounter < 1)
        return;
    // A detail entered draws its rows over the block: the frame is its cell's.
    if (m_bInnerActive && m_pInnerForm && m_pInnerForm == GetDetailOfColumn(rd->m_nCurCol)) {
        m_pInnerForm->DrawSelectionFrame(dc);
        return;
    }
    if (!d->m_pActiveUnit)
        return;
    if (const CFormList* list = GetFormList(); list && (list->GetFileRole() == 1 || list->GetFileRole() == 2))
        return;
    int form = -1;
    GetColumnForm(rd->m_nCurCol, &form);
    if (form < 0 || rd->m_rows.Cur().row < m_nFirstVisibleRow)
        return;
    const int i = 4 * rd->m_nCurCol;
    CRect initial{int(m_aColumnInitialRects[i]), int(m_aColumnInitialRects[i + 1]), int(m_aColumnInitialRects[i + 2]),
                  int(m_aColumnInitialRects[i + 3])};
    initial += FormPlaceInRow(form, rd->m_rows.Cur().row);
    if (!initial.IsRectEmpty())
        DrawXorFrame(dc, initial);
}
