// A sub-structure on paper: a master cell's detail rows print at the
// block's cell places inside the printed template form. A cell holding more
// rows than the block shows prints the rest on further pages, the block's
// row count a page.
#include "forms/SubStructForm.h"
#include "forms/LentRecordset.h"
#include "forms/RegularFormPrivate.h"

#include "db/ProjectDatabase.h"
#include "grid/FormPrintState.h"
#include "grid/TableFormPrivate.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>

namespace {

// Keeps the printed text off the block's lines.
constexpr int kCellInset = 1;

} // namespace

// Walks the nested rows from the top, adding up spans, and returns the end of the last block that
// holds something. With spans 1, 2 and 1 and an empty last block, used stops at 3 while row runs
// on to 4. Empty blocks between filled ones still count, because they push the later ones down.
int CSubStructForm::CountRowsOf(const CContentBlock* cell) const
{
    if (!cell)
        return 0;
    int row = 0, used = 0;
    const CPtrList& rows = cell->NestedRows();
    for (POSITION p = rows.GetHeadPosition(); p;) {
        const auto* block = static_cast<const CUnitArray*>(rows.GetNext(p));
        // A span below 1 counts as one row, so each block moves the count on. PrintRowsOf advances
        // by the same rule, and the two must agree or the page count will not fit the rows
        // printed.
        const int span = std::max(1, block->GetRowSpan());
        // Empty rows after the last value are no reason for another page.
        if (!block->IsEmpty())
            used = row + span;
        row += span;
    }
    return used;
}

int CSubStructForm::CountFurtherPages(const CContentBlock* cell) const
{
    const int used = CountRowsOf(cell);
    // The first page is not counted. With 4 rows a page, 4 used rows give 0 further pages, 5 give
    // 3 / 4 + 1 only in a naive count but here (5 - 1) / 4 = 1, and 10 give 9 / 4 = 2. The test on
    // m_nRowCount also keeps the division from meeting zero.
    return m_nRowCount > 0 && used > m_nRowCount ? (used - 1) / m_nRowCount : 0;
}

void CSubStructForm::PrintRowsOf(CDC* dc, const CContentBlock* cell, int firstRow, POINT formCorner, int dataOnly)
{
    if (!dc || !cell || m_nRowCount <= 0)
        return;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    int row = 0;
    const CPtrList& rows = cell->NestedRows();
    // The list is walked from its head because a block's row number is known only by adding the
    // spans before it. Starting at row 4 with 4 rows a page, blocks starting at rows 4 to 7 print
    // at places 0 to 3.
    for (POSITION p = rows.GetHeadPosition(); p && row < firstRow + m_nRowCount;) {
        auto* block = static_cast<CUnitArray*>(rows.GetNext(p));
        if (row >= firstRow)
            PrintRow(dc, &screen, block, row - firstRow, formCorner, dataOnly);
        row += std::max(1, block->GetRowSpan());
    }
}

void CSubStructForm::PrintRecordsAt(CDaoRecordset* records, CDC* dc, int firstRecord, POINT formCorner, int dataOnly)
{
    // An empty record set is at BOF and EOF at once; it has to be turned away here because
    // MoveLast needs a record to go to.
    if (!dc || !records || m_nRowCount <= 0 || (records->IsBOF() && records->IsEOF()))
        return;
    const CLentRecordset lent(rd->m_pRecordset, records);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const RecordRowLayout layout = MakeRowLayout();
    CDaoDatabase* database = rd->m_pProjectDb ? &rd->m_pProjectDb->GetDaoDatabase() : nullptr;
    // DAO may count only the records visited so far, so the count is reliable only after going to
    // the last one.
    records->MoveLast();
    if (records->GetRecordCount() <= firstRecord)
        return;
    records->MoveFirst();
    if (firstRecord > 0)
        records->Move(firstRecord);
    for (int row = 0; row < m_nRowCount && !records->IsEOF(); ++row) {
        // Each record takes one row of the block and is numbered from 1 over the whole set: with
        // firstRecord 8, the first row here gets number 9. The loaded block lives for one pass of
        // the loop.
        std::unique_ptr<CUnitArray> block(LoadPrintedRecord(layout, database, firstRecord + row + 1));
        PrintRow(dc, &screen, block.get(), row, formCorner, dataOnly);
        records->MoveNext();
    }
}

void CSubStructForm::PrintRow(CDC* dc, CDC* screen, CUnitArray* block, int row, POINT formCorner, int dataOnly)
{
    const CFormDocument* doc = m_pOwner ? m_pOwner->GetDocument() : GetDocument();
    for (int c = 0; c < GetColumnCount(); ++c) {
        CContentBlock* cell = block->GetCell(c);
        const CRect place = GetDrawnCellRect(row, c, POINT{0, 0});
        if (!cell || cell->IsEmpty() || place.IsRectEmpty())
            continue;
        // Fill-in printing prints what is typed into the form only.
        const CUnitField* binding = GetColumnBinding(c);
        if (dataOnly && (!binding || !binding->IsEditable()))
            continue;
        CRect inner(0, 0, place.Width(), place.Height());
        inner.DeflateRect(kCellInset, kCellInset);
        if (inner.IsRectEmpty())
            continue;
        // The inset is taken in screen units and scaled with the cell, then added to formCorner,
        // which is already in printer units. The cell's place was asked for with a zero origin, so
        // the corner is counted once.
        const CRect page(formCorner.x + ScreenToPrinterX(doc, place.left + kCellInset),
                         formCorner.y + ScreenToPrinterY(doc, place.top + kCellInset),
                         formCorner.x + ScreenToPrinterX(doc, place.right - kCellInset),
                         formCorner.y + ScreenToPrinterY(doc, place.bottom - kCellInset));
        CUnit* unit = GetColumnPainter(c);
        if (!unit) {
            // Columns without a painter of their own share one unit, made at first need and kept
            // for later cells.
            if (!rd->m_pPainter)
                rd->m_pPainter = MakePainterUnit();
            unit = rd->m_pPainter;
        }
        unit->AttachContent(cell, &inner, screen, nullptr);
        unit->DrawObjects(dc, screen, page.left, page.top, page.right, page.bottom, 0, &page, -1, -1, !dataOnly);
        if (unit != d->m_pActiveUnit)
            unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    }
}
