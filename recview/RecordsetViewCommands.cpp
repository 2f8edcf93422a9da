// The record list's commands on its columns and rows: moving between
// records, hiding and showing columns, sorting by a column.
#include "recview/RecordsetView.h"

#include "recview/DlgBoolFormatInRecview.h"
#include "recview/DlgDataFormatInRecview.h"
#include "recview/DlgRecviewRowHeight.h"
#include "recview/DlgSetTitleInRecview.h"

#include "calc/MsgBatch.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "res/ResourceIds.h"

namespace {

constexpr UINT kCmdSortAscending = 33026;
constexpr UINT kCmdSortAscendingBar = 32971;
constexpr UINT kCmdSortDescending = 33027;
constexpr UINT kCmdSortDescendingBar = 32973;
constexpr UINT kCmdDataFormat = 33029;
constexpr UINT kCmdRowHeight = 33030;
constexpr UINT kCmdColumnTitles = 33078;
constexpr UINT kCmdHideColumns = 33044;
constexpr UINT kCmdShowColumns = 33045;
constexpr UINT IDS_SORT_EXPLAINED = 519;
constexpr UINT IDS_COMMAND_OUT_OF_MEMORY = 235;
// DAO raises this when a statement holds a name it cannot resolve, since it takes such a name for
// a parameter without a value. SortBy reads it as an order that names no field.
constexpr LONG kDaoTooFewParameters = 3061;
constexpr char kCannotSortColumn[] = "不能针对当前列排序。";

} // namespace

void CRecordsetView::MapRecordCommands()
{
    MapCommand(Cmd::kFirstRecord, &CRecordsetView::OnFirstRecord);
    MapCommand(Cmd::kPrevRecord, &CRecordsetView::OnPrevRecord);
    MapCommand(Cmd::kNextRecord, &CRecordsetView::OnNextRecord);
    MapCommand(Cmd::kLastRecord, &CRecordsetView::OnLastRecord);
    MapUpdateUI(Cmd::kFirstRecord, &CRecordsetView::OnUpdateRecordBack);
    MapUpdateUI(Cmd::kPrevRecord, &CRecordsetView::OnUpdateRecordBack);
    MapUpdateUI(Cmd::kNextRecord, &CRecordsetView::OnUpdateRecordOn);
    MapUpdateUI(Cmd::kLastRecord, &CRecordsetView::OnUpdateRecordOn);
    MapCommand(Cmd::kAddRecord, &CRecordsetView::OnAddRecord);
    MapUpdateUI(Cmd::kAddRecord, &CRecordsetView::OnUpdateAddRecord);
    MapCommand(kCmdHideColumns, &CRecordsetView::HideColumns);
    MapCommand(kCmdShowColumns, &CRecordsetView::ShowAllColumns);
    MapUpdateUI(kCmdHideColumns, &CRecordsetView::OnUpdateHideColumns);
    MapUpdateUI(kCmdShowColumns, &CRecordsetView::OnUpdateShowColumns);
    MapCommand(kCmdRowHeight, &CRecordsetView::OnRowHeight);
    MapUpdateUI(kCmdRowHeight, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(kCmdDataFormat, &CRecordsetView::OnDataFormat);
    MapUpdateUI(kCmdDataFormat, &CRecordsetView::OnUpdateDataFormat);
    MapCommand(kCmdColumnTitles, &CRecordsetView::OnColumnTitles);
    MapUpdateUI(kCmdColumnTitles, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(Cmd::kRefresh, &CRecordsetView::OnRefresh);
    MapUpdateUI(Cmd::kRefresh, &CRecordsetView::OnUpdateRefresh);
    // Two command ids lead to each sort direction. No update handler is mapped here for them, so
    // SortByCurrentColumn itself turns away a column it cannot sort.
    for (UINT id : {kCmdSortAscending, kCmdSortAscendingBar})
        MapCommand(id, &CRecordsetView::OnSortAscending);
    for (UINT id : {kCmdSortDescending, kCmdSortDescendingBar})
        MapCommand(id, &CRecordsetView::OnSortDescending);
}

// ---- moving between records ----

void CRecordsetView::GoToRow(int row)
{
    // Only an empty or closed list is refused here; the row itself is not checked, so callers have
    // to pass one between 0 and m_nRecordCount - 1.
    if (!m_pRecordset || m_nRecordCount <= 0)
        return;
    // The mark belongs to the current cell, so it is taken off before the cell changes and put
    // back last, once the new cell has been scrolled into view.
    HideCellMark();
    SetCurrentCell(row, m_nCurCol);
    EnsureCurrentCellShown();
    UpdateScrollSizes();
    ShowCellPosition();
    ShowCellMark();
}

void CRecordsetView::OnFirstRecord() { GoToRow(0); }

void CRecordsetView::OnPrevRecord()
{
    if (m_nCurRow > 0)
        GoToRow(m_nCurRow - 1);
}

void CRecordsetView::OnNextRecord()
{
    // The count may still be incomplete, so enough records are asked for to tell whether a next
    // row exists. From row 9 the next is row 10, which takes 11 records, hence the 2.
    KnowRecords(m_nCurRow + 2);
    if (m_nCurRow < m_nRecordCount - 1)
        GoToRow(m_nCurRow + 1);
}

// The last row: the blank row when the records may be added to.
void CRecordsetView::OnLastRecord()
{
    // The count has to be finished first, or the move would end at the last row counted so far.
    FinishCount();
    GoToRow(m_nRecordCount - 1);
}

// 添加新记录: the blank row at the end takes the new record's typing.
void CRecordsetView::OnAddRecord()
{
    if (!CanAddRecords() || m_nNewRows == 0)
        return;
    // The blank row is part of m_nRecordCount, so the last row is the blank one whenever
    // m_nNewRows is not 0.
    OnLastRecord();
    TakeFocus();
}

// Offered only where the blank row is: without it the move adds nothing.
void CRecordsetView::OnUpdateAddRecord(CCmdUI* pCmdUI) { pCmdUI->Enable(CanAddRecords() && m_nNewRows > 0); }

void CRecordsetView::OnUpdateRecordBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pRecordset && m_nRecordCount > 0 && m_nCurRow > 0);
}

void CRecordsetView::OnUpdateRecordOn(CCmdUI* pCmdUI)
{
    // While the count is pending, the last known row need not be the last record, so moving on
    // stays enabled there.
    pCmdUI->Enable(m_pRecordset && m_nRecordCount > 0 && (m_bCountPending || m_nCurRow < m_nRecordCount - 1));
}

// ---- refreshing ----

void CRecordsetView::OnRefresh()
{
    CWaitCursor wait;
    CMsgBatch batch;
    if (!m_pRecordset || !m_pRecordset->CanRestart())
        return;
    // A row the database refused, its reason shown, is read again as stored
    // like every other row: 刷新 shows what the file holds.
    CommitRow();
    // A set opened on a query definition is reopened, here with an empty order; any other set is
    // queried again in place by RereadRecords.
    if (IsOpenedOnQueryDef())
        ReopenWithOrder(CString());
    else
        RereadRecords();
}

// Drops typed values and starts again at the first cell. Deleting also comes here after a failure
// or a rollback, when the rows counted before can no longer be relied on. A DAO error goes into
// the message batch, and the display is still brought up to date afterwards.
void CRecordsetView::RereadRecords()
{
    ClearRowEdits();
    HideCellMark();
    m_nTopRow = m_nCurRow = m_nCurCol = 0;
    m_nRecordCount = 0;
    try {
        if (m_pRecordset->CanRestart())
            m_pRecordset->Requery();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    }
    ShowRereadRecords();
}

void CRecordsetView::ShowRereadRecords()
{
    // When the rows cannot be read, the scroll sizes, the mark and the shown position are left as
    // they are.
    if (!ReadRows(FALSE))
        return;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate();
    ShowCellMark();
    ShowCellPosition();
}

void CRecordsetView::OnUpdateRefresh(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pRecordset && m_pRecordset->CanRestart()); }

// ---- row heights ----

void CRecordsetView::OnRowHeight()
{
    if (!m_pRecordset)
        return;
    CDlgRecviewRowHeight dlg(this);
    dlg.m_nHeight = UINT(m_nRowHeight);
    if (dlg.DoModal() != IDOK)
        return;
    const int height = int(dlg.m_nHeight);
    BOOL changed = FALSE;
    // One height from the dialog may go to the content rows, the title row or both. Only a value
    // that really differs counts as a change, so confirming the old height does not mark the
    // layout as changed.
    if (dlg.m_bContentRows && height != m_nRowHeight) {
        m_nRowHeight = height;
        changed = TRUE;
    }
    if (dlg.m_bTitleRow && height != m_nTitleHeight) {
        m_nTitleHeight = height;
        changed = TRUE;
    }
    if (!changed)
        return;
    m_bLayoutChanged = 1;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate();
}

// ---- display formats and titles ----

void CRecordsetView::OnUpdateDataFormat(CCmdUI* pCmdUI)
{
    BOOL formatted = FALSE;
    // Formats are offered only while the records cannot be edited, and only for the field types
    // listed below. The column range is tested before m_arrDaoTypes is indexed.
    if (m_pRecordset && !CanEditRecords() && m_nCurCol >= 0 && m_nCurCol < GetColumnCount())
        switch (m_arrDaoTypes[m_nCurCol]) {
        case dbBoolean:
        case dbInteger:
        case dbLong:
        case dbCurrency:
        case dbSingle:
        case dbDouble:
        case dbDate:
        case dbText: formatted = TRUE; break;
        default: break;
        }
    pCmdUI->Enable(formatted);
}

void CRecordsetView::OnDataFormat()
{
    if (!m_pRecordset || m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return;
    const short type = short(m_arrDaoTypes[m_nCurCol]);
    const CString format = m_arrFormats[m_nCurCol];
    // Yes/no fields have a dialog of their own, so they are done here and never reach the general
    // one.
    if (type == dbBoolean) {
        CDlgBoolFormatInRecview dlg(type, format, this);
        if (dlg.DoModal() == IDOK)
            SetColumnFormat(m_nCurCol, dlg.m_strFormat);
        return;
    }
    CDlgDataFormatInRecview dlg(type, format, this);
    if (dlg.DoModal() != IDOK)
        return;
    // A typed date follows its column into the new format.
    if (type == dbDate)
        ReformatDateEdit(dlg.m_strFormat);
    SetColumnFormat(m_nCurCol, dlg.m_strFormat);
}

void CRecordsetView::OnColumnTitles()
{
    if (!m_pRecordset)
        return;
    CDlgSetTitleInRecview dlg(this);
    // The dialog works on a copy, so cancelling leaves the list's titles untouched.
    dlg.m_arrTitles.Copy(m_arrTitles);
    if (dlg.DoModal() != IDOK)
        return;
    // Bounded by both sizes, so a title array shorter than the column count leaves the remaining
    // titles as they were.
    for (int c = 0; c < GetColumnCount() && c < dlg.m_arrTitles.GetSize(); ++c)
        m_arrTitles[c] = dlg.m_arrTitles[c];
    m_bLayoutChanged = 1;
    if (GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::OnUpdateRecordsetOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pRecordset != nullptr); }

// ---- hiding and showing columns ----

// The selected columns, or the current one when none is selected.
void CRecordsetView::HideColumns()
{
    if (m_nRecordCount <= 0 || GetColumnCount() == 0)
        return;
    // Asked once, before the loop, because the loop clears the selection as it goes. Asked again
    // on each pass, it would turn false after the last selected column, and the current column
    // could then be hidden as well.
    const bool anySelected = HasColumnSelection();
    for (int c = 0; c < GetColumnCount(); ++c)
        if (anySelected ? m_arrSelected[c] != 0 : c == m_nCurCol) {
            m_arrVisible[c] = 0;
            m_arrSelected[c] = 0;
        }
    // The nearest visible column at or left of the current one, else the
    // first right of it, else column 0.
    int column = m_nCurCol;
    while (column >= 0 && !m_arrVisible[column])
        --column;
    if (column < 0) {
        column = m_nCurCol;
        while (column < GetColumnCount() && !m_arrVisible[column])
            ++column;
    }
    // With five columns, current column 2 and columns 1 and 2 hidden, the search to the left stops
    // at 0. With 0 to 2 hidden it runs down to -1, and the search to the right finds 3. With all
    // hidden it ends at 5, which is no column, so 0 is taken.
    m_nCurCol = column < GetColumnCount() ? column : 0;
    m_bLayoutChanged = 1;
    UpdateScrollSizes();
    ShowCellPosition();
    if (GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::ShowAllColumns()
{
    // Only columns that were hidden are touched: the selection of visible ones stays, and the
    // layout is marked as changed only if something was hidden.
    for (int c = 0; c < GetColumnCount(); ++c)
        if (!m_arrVisible[c]) {
            m_arrVisible[c] = 1;
            m_arrSelected[c] = 0;
            m_bLayoutChanged = 1;
        }
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::OnUpdateHideColumns(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nRecordCount > 0); }

void CRecordsetView::OnUpdateShowColumns(CCmdUI* pCmdUI)
{
    // One hidden column is enough to enable the command; with no columns at all it stays disabled.
    BOOL hidden = FALSE;
    for (int c = 0; c < m_arrVisible.GetSize(); ++c)
        hidden = hidden || !m_arrVisible[c];
    pCmdUI->Enable(hidden);
}

// ---- sorting ----

void CRecordsetView::OnSortAscending() { SortByCurrentColumn(FALSE); }

void CRecordsetView::OnSortDescending() { SortByCurrentColumn(TRUE); }

void CRecordsetView::SortByCurrentColumn(BOOL descending)
{
    const int field = FieldOfColumn(m_nCurCol);
    if (!m_pRecordset || field < 0 || m_nCurCol >= GetColumnCount() || !m_arrShowText[m_nCurCol])
        return;
    CDaoFieldInfo info;
    try {
        // The source table and source field are part of DAO's secondary information; the primary
        // level alone would leave both empty and every column would look calculated.
        m_pRecordset->GetFieldInfo(field, info, AFX_DAO_SECONDARY_INFO);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    const CString direction = descending ? " DESC" : " ASC";
    if (info.m_strSourceTable.IsEmpty() || info.m_strSourceField.IsEmpty()) {
        // A calculated column has no field to order by; the database would
        // order by its name only where the statement allows it.
        CMsgBatch batch;
        ReportSortRefused(m_arrFieldNames[m_nCurCol] + direction, TRUE);
        return;
    }
    // The order uses the names in the base table, since a query may show a field under another
    // name. The table name keeps apart equal field names of joined tables, and the brackets admit
    // names with spaces: field Length of table Pipe gives "[Pipe].[Length] DESC".
    SortBy("[" + info.m_strSourceTable + "].[" + info.m_strSourceField + "]" + direction, TRUE);
}

// Re-reads the records in the order of `order`; the list goes back to its
// first row. A row with typed values is committed first.
BOOL CRecordsetView::SortBy(const CString& order, BOOL fromColumn)
{
    CWaitCursor wait;
    // A row that cannot be committed stops the sort before the records are read again, so its
    // typed values are not lost to the requery.
    if (!m_pRecordset || order.IsEmpty() || !CommitRow())
        return FALSE;
    CMsgBatch batch;
    // A set opened on a query definition, or on a statement with an order of
    // its own, keeps its statement's order when only its sort is set.
    if (IsOpenedOnQueryDef() || HasOwnOrder()) {
        if (ReopenWithOrder(order)) {
            m_bLayoutChanged = 1;
            return TRUE;
        }
        CMsgBatch::AddText(CString::FromUtf8(kCannotSortColumn));
        return FALSE;
    }
    // Kept for RestoreOrder, because m_strSort already holds the new order when the requery fails.
    const CString previous = m_pRecordset->m_strSort;
    try {
        m_pRecordset->m_strSort = order;
        m_pRecordset->Requery();
        ReadRecordCount();
        // The current row number would point at a different record in the new order, so the list
        // returns to the top; the current column stays.
        m_nTopRow = m_nCurRow = 0;
        m_bLayoutChanged = 1;
    } catch (CDaoException* e) {
        // The error information can be null, so it is tested before the code is read. An
        // unresolved name gets the message about sorting, while other DAO errors are reported in
        // their own words.
        const bool notAField = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == kDaoTooFewParameters;
        if (notAField) {
            ReportSortRefused(order, fromColumn);
        } else {
            CMsgBatch::AddDaoError(e);
        }
        // An MFC exception caught by pointer is freed with Delete, so everything needed from it
        // has to be read before this.
        e->Delete();
        RestoreOrder(previous);
        return FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_COMMAND_OUT_OF_MEMORY);
        RestoreOrder(previous);
        return FALSE;
    }
    UpdateScrollSizes();
    ShowCellPosition();
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

// Adds one message with two details: the refused order and an explanation. With fromColumn set the
// message blames the column, otherwise the order text itself.
void CRecordsetView::ReportSortRefused(const CString& order, BOOL fromColumn)
{
    CMsgBatch::AddText(CString::FromUtf8(fromColumn ? kCannotSortColumn : "排序字串错误。"));
    CMsgBatch::AddDetail(CString::FromUtf8("  排序字串为: ") + order);
    CMsgBatch::AddDetail(LoadStringById(IDS_SORT_EXPLAINED));
}

// After a refused order the records are read again as they were.
void CRecordsetView::RestoreOrder(const CString& order)
{
    try {
        m_pRecordset->m_strSort = order;
        m_pRecordset->Requery();
        ReadRecordCount();
        m_nTopRow = m_nCurRow = 0;
    } catch (CException* e) {
        // A second failure adds no message: SortBy has put the reason for the refusal into the
        // batch before it calls this.
        e->Delete();
    }
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate();
}
