// The record count of a regular form. The form's own dynaset shows its first
// page without counting: m_nRowCount then holds the records read so far (the
// window and the record after it; a scroll reads on to its new window) and idle
// time counts on in steps; a move to the last record, printing and bulk
// deletion count all first. Tables know their
// count, and the record sets of content blocks and inner forms are counted
// when they open, as their saved counters expect.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include <algorithm>
#include <limits>

namespace {

// Records one idle step reads on.
constexpr LONG kCountStepRecords = 32768;
// Asks the record set for all its records.
constexpr LONG kAllRecords = std::numeric_limits<LONG>::max();

} // namespace

void CRegularForm::CountRecords(int move, int move2, int fromFirst)
{
    if (!rd->m_pRecordset)
        return;
    rd->m_bCountPending = 0;
    const bool empty = rd->m_pRecordset->IsBOF() && rd->m_pRecordset->IsEOF();
    if (empty) {
        rd->m_nRowCount = rd->m_nAppendRows;
        SetLastBlockRowCount(0);
    } else if (rd->m_pRecordset->GetType() != dbOpenTable && !IsInnerForm() && !rd->m_pRecordsetBlock) {
        rd->m_pRecordset->MoveFirst();
        rd->m_bCountPending = 1;
        rd->m_nRowCount = rd->m_nAppendRows;
        // The first record only: loading the page reads on as it goes, each
        // row from the statement that read its key.
        KnowRecords(1);
    } else {
        // The layer knows the count: exact for a table, the keyset after
        // MoveLast for the others; no record is read to count.
        if (rd->m_pRecordset->GetType() != dbOpenTable)
            rd->m_pRecordset->MoveLast();
        rd->m_nRowCount = int(rd->m_pRecordset->GetRecordCount()) + rd->m_nAppendRows;
        rd->m_pRecordset->MoveFirst();
    }
    if (!empty) {
        if (fromFirst)
            MoveFirstRecord(1, move, move2);
        else
            MoveLastRecord(1, move);
        // Loading the page read one record past it; idle time counts the rest.
        if (rd->m_bCountPending)
            UpdateRecordScrollBar();
    } else if (!IsInnerForm()) {
        LoadRows(0, move);
        ActivateLoadedCell(0, rd->m_nCurCol, move);
    }
}

LONG CRegularForm::KnownAhead(LONGLONG top) const
{
    // The window and the record after it: the last row shown is not taken
    // for the last record. More is read by the move that needs it, or by
    // idle time, never on the wait for the first page.
    const LONGLONG records = std::max<LONGLONG>(0, top) + std::max(1, rd->m_nVisibleRows) + 1;
    return LONG(std::min<LONGLONG>(records, kAllRecords));
}

void CRegularForm::KnowRecords(LONG records)
{
    if (!rd->m_bCountPending || !rd->m_pRecordset)
        return;
    if (records != kAllRecords && records <= LONG(rd->m_nRowCount - rd->m_nAppendRows))
        return;
    try {
        const LONG known = rd->m_pRecordset->GetKnownRecordCount(records);
        rd->m_nRowCount = int(std::min<LONG>(known, kAllRecords - rd->m_nAppendRows)) + rd->m_nAppendRows;
        if (rd->m_pRecordset->IsRecordCountFinal())
            rd->m_bCountPending = 0;
    } catch (CDaoException* e) {
        // The records read so far stay the count; it is not tried again.
        CMsgBatch::AddDaoError(e);
        e->Delete();
        rd->m_bCountPending = 0;
    }
}

void CRegularForm::FinishCount() { KnowRecords(kAllRecords); }

int CRegularForm::CountRecordsStep()
{
    if (!rd->m_bCountPending)
        return 0;
    KnowRecords(LONG(rd->m_nRowCount - rd->m_nAppendRows) + kCountStepRecords);
    UpdateRecordScrollBar();
    return rd->m_bCountPending;
}
