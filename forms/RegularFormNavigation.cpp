// Moving a regular form through its records: a window of m_nVisibleRows
// rows from record m_nTopRecord, followed after the last record by the
// append row. Every move saves the current record first; a move that cannot
// save does not happen. Invariant after a move: the record set stands on the
// record of the current row (on the last record on the append row).
#include "forms/RegularForm_p.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "forms/CaretGuard.h"
#include "forms/UnitTipWindow.h"
#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsSameField = 527;
constexpr UINT kIdsChangedByOthers = 488;
constexpr LONG kErrNoCurrentRecord = 3021;
constexpr LONG kErrRecordDeleted = 3167;
constexpr LONG kErrItemNotFound = 3265;

LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

// A DAO error into the message batch, with the detail its code asks for.
void ReportDaoError(CDaoException* e)
{
    CMsgBatch::AddDaoError(e);
    const LONG code = DaoCode(e);
    if (code == kErrItemNotFound)
        CMsgBatch::AddDetail(LoadStringById(kIdsSameField));
    else if (code == kErrRecordDeleted || code == kErrNoCurrentRecord)
        CMsgBatch::AddDetail(LoadStringById(kIdsChangedByOthers));
}

bool OnRecord(CDaoRecordset* rs) { return rs && !rs->IsBOF() && !rs->IsEOF(); }

} // namespace

// ---- tests ----------------------------------------------------------------------------

int CRegularForm::HasRecords() const { return !(m_nRowCount <= 0 || (m_nRowCount == 1 && m_nAppendRows > 0)); }

int CRegularForm::IsRecordSetEmpty() { return m_pRecordset && m_nRowCount == m_nAppendRows; }

int CRegularForm::HasCurrentRecord() const
{
    return m_pRecordset && !(m_pRecordset->IsBOF() && m_pRecordset->IsEOF());
}

int CRegularForm::IsOnAppendRow() const
{
    if (m_bIndexOrder)
        return m_rows.Cur().offset > 0;
    return (m_nRowCount == m_nCurRecord + 1 && m_nAppendRows > 0) || m_nRowCount == 1;
}

int CRegularForm::CanMoveNext() const
{
    if (!m_pRecordset)
        return 0;
    return m_bIndexOrder ? !m_pRecordset->IsEOF() : m_nCurRecord < m_nRowCount - 1;
}

int CRegularForm::CanMovePrev() const
{
    if (!m_pRecordset)
        return 0;
    return m_bIndexOrder ? !m_pRecordset->IsBOF() : m_nCurRecord > 0;
}

int CRegularForm::IsAtFirstRecord() const { return !m_bIndexOrder && m_nCurRecord == 0; }

int CRegularForm::IsAtLastRecord() const
{
    return m_bIndexOrder ? m_rows.Cur().offset > 0 : m_nRowCount == m_nCurRecord + 1;
}

static bool RightForbidsDeleting(short right) { return right == 2 || right == 3 || right == 5; }

int CRegularForm::CanDeleteCurrent() const
{
    return m_pRecordset && !RightForbidsDeleting(m_nUserRight) && m_pRecordset->CanUpdate() && !IsOnAppendRow();
}

int CRegularForm::CanDeleteRecords() const
{
    return m_pRecordset && !RightForbidsDeleting(m_nUserRight) && m_pRecordset->CanUpdate() &&
           m_nAppendRows < m_nRowCount;
}

int CRegularForm::IsTableType() const { return m_pRecordset && m_pRecordset->GetType() == dbOpenTable; }

int CRegularForm::IsDocumentModified() const
{
    CUnitArray* block = m_rows.Cur().offset == 0 && m_rows.Cur().block ? BlockAt(m_rows.Cur().block) : nullptr;
    for (int c = 0; block && c < block->GetSize(); ++c)
        if (block->GetCell(c) && block->GetCell(c)->IsModified())
            return 1;
    return 0;
}

// ---- loading the window ---------------------------------------------------------------

CUnitArray* CRegularForm::MakeRecordBlock(RowBlocks* spare, NewCellLooks* looks, const NewCellLooks** renewOnLoad)
{
    if (renewOnLoad)
        *renewOnLoad = nullptr;
    // A page of records loads into the blocks of the last one: each cell is
    // renewed in place rather than freed and made again, and the block keeps
    // its node of the list.
    const int columns = GetColumnCount();
    const auto renewable = [columns](const CUnitArray& b) {
        if (b.GetSize() != columns)
            return false;
        void* const* cells = b.GetData();
        return std::all_of(cells, cells + columns, [](const void* cell) { return cell != nullptr; });
    };
    CUnitArray* block = nullptr;
    while (spare && !spare->blocks.IsEmpty() && !block) {
        block = static_cast<CUnitArray*>(spare->blocks.GetHead());
        if (renewable(*block))
            break;
        delete block;
        block = nullptr;
        spare->blocks.RemoveHead();
    }
    if (block) {
        block->SetHeight(m_nRowHeight);
        block->LineStyle() = m_lsInner;
        block->SetFurtherRows(0);
        // Each cell starts from its column's format at once: a line in it is
        // measured once for the page, not for every cell.
        NewCellLooks own;
        NewCellLooks& known = looks ? *looks : own;
        if (int(known.size()) < columns) {
            known.reserve(size_t(columns));
            for (int c = int(known.size()); c < columns; ++c) {
                known.push_back(LookOfNewCell(c));
                CContentBlock::MeasureStart(known.back());
            }
        }
        if (renewOnLoad && looks)
            *renewOnLoad = looks;
        else
            block->RenewCells(known);
        spare->blocks.MoveHeadTo(*m_rows.List());
        return block;
    }
    block = NewRowBlock(m_nRowHeight, 0);
    m_rows.List()->AddTail(block);
    return block;
}

void CRegularForm::RefreshCellLooks(NewCellLooks& looks) const
{
    // Each look is brought up to date in place (what LookOfNewCell gives):
    // a run unchanged byte for byte keeps its measured height.
    const size_t columns = size_t(std::max(0, GetColumnCount()));
    const size_t known = std::min(columns, looks.size());
    looks.resize(columns);
    RunFormat copied;
    for (size_t c = 0; c < columns; ++c) {
        NewCellLook& look = looks[c];
        const RunFormat* run = NewCellFormat(int(c), copied);
        const bool sameRun = c < known && look.textHeight >= 0 && look.hasRun == (run != nullptr) &&
                             (!run || std::memcmp(run, &look.run, sizeof look.run) == 0);
        look.hasAttributes = NewCellAttributes(int(c), look.attributes);
        if (!look.hasAttributes)
            look.attributes = CellTextAttributes();
        if (sameRun)
            continue;
        look.run = run ? *run : RunFormat{};
        look.hasRun = run != nullptr;
        CContentBlock::MeasureStart(look);
    }
}

void CRegularForm::ReleaseUnitCells()
{
    for (CUnit* unit : {d->m_pActiveUnit, m_pSavedUnit})
        if (unit)
            unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
}

CRegularForm::RowBlocks::~RowBlocks()
{
    while (!blocks.IsEmpty())
        delete static_cast<CUnitArray*>(blocks.RemoveHead());
}

void CRegularForm::TakeRowBlocks(RowBlocks* into)
{
    // The units show cells of the blocks going: they let go of them first.
    ReleaseUnitCells();
    while (!m_rows.List()->IsEmpty())
        m_rows.List()->MoveHeadTo(into->blocks);
    m_rows.Top() = RowPosition{};
    m_rows.Cur().block = nullptr;
    m_rows.Cur().offset = 0;
}

void CRegularForm::PlaceCurrentAfterLoad(int failed, int extraRows)
{
    if (failed)
        m_rows.Cur().row = 0;
    SetLastBlockRowCount(extraRows);
    m_rows.Top() = RowPosition{m_rows.List()->GetHeadPosition(), 0, 0};
    RowPosition current{m_rows.List()->GetHeadPosition(), 0, 0};
    StepPosition(current, std::max(0, m_rows.Cur().row));
    m_rows.Cur().block = current.block;
    m_rows.Cur().offset = current.offset;
    m_rows.Cur().row = current.row;
}

void CRegularForm::WriteSerialNumbers(CUnitArray* block, int number)
{
    if (m_aSerialColumns.GetSize() == 0)
        return;
    CString text;
    text.Format("%d", number);
    for (int i = 0; i < m_aSerialColumns.GetSize(); ++i)
        if (CContentBlock* cell = block->GetCell(int(m_aSerialColumns[i])))
            cell->SetText(text);
}

int CRegularForm::LoadRows(int first, int redraw)
{
    RowBlocks spare;
    TakeRowBlocks(&spare);
    COleVariant bookmark;
    const bool marked = OnRecord(m_pRecordset);
    if (marked)
        bookmark = m_pRecordset->GetBookmark();
    // A load inside this one (an inner form's) finds no scratch and makes its own.
    std::unique_ptr<PageScratch> scratch = std::move(m_pPageScratch);
    if (!scratch)
        scratch = std::make_unique<PageScratch>();
    NewCellLooks& looks = scratch->looks;
    RefreshCellLooks(looks);
    const RecordRowLayout& layout = scratch->layout;
    FillRowLayout(scratch->layout);
    CDaoDatabase* database = m_pProjectDb ? &m_pProjectDb->GetDaoDatabase() : nullptr;
    int result = 1;
    int loaded = 0;
    try {
        for (int i = 0; i < m_nVisibleRows; ++i) {
            // A pending count reads one key ahead of the row only: the row
            // then comes from the statement that read its key. Past the first
            // row the move itself reads that key, and the records end where
            // it finds none.
            const bool readOn = i > 0 && m_bCountPending;
            if (readOn) {
                m_pRecordset->MoveNext();
                if (m_pRecordset->IsEOF())
                    break;
            } else {
                KnowRecords(first + i + 1);
                if (first + i >= m_nRowCount - m_nAppendRows) {
                    if (i == 0)
                        MakeRecordBlock(&spare, &looks);
                    break;
                }
            }
            const NewCellLooks* renew = nullptr;
            CUnitArray* block = MakeRecordBlock(&spare, &looks, &renew);
            ++loaded;
            if (i > 0 && !readOn)
                MoveNextForBlock(block, renew);
            block->LoadFromRecord(m_pRecordset, layout, database, renew);
            WriteSerialNumbers(block, first + i + 1);
            ClearRowMarks(block);
            CString message;
            if (!AcceptLoadedRow(i, message)) {
                m_rows.Cur().row = 0;
                if (!message.IsEmpty())
                    CMsgBatch::AddText(message);
                break;
            }
            // No field keeps a computed cell: each row read computes it,
            // after the lines it may fold.
            RecalcReadRow(block);
        }
    } catch (CDaoException* e) {
        ReportDaoError(e);
        e->Delete();
        result = 0;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        result = 0;
    }
    m_pPageScratch = std::move(scratch);
    KnowRecords(KnownAhead(first));
    if (marked)
        m_pRecordset->SetBookmark(bookmark);
    if (m_rows.List()->IsEmpty())
        return 0;
    PlaceCurrentAfterLoad(!result, HasRecords() ? m_nAppendRows : 0);
    m_pStatistics->FillLoaded(loaded);
    if (redraw)
        InvalidateLogical(GetRecordAreaOuterBounds());
    RowsLoaded();
    return result;
}

void CRegularForm::MoveNextForBlock(CUnitArray* block, const NewCellLooks* renew)
{
    try {
        m_pRecordset->MoveNext();
    } catch (...) {
        if (renew)
            block->RenewCells(*renew); // the row shows empty, as a renewed block would
        throw;
    }
}

void CRegularForm::ActivateLoadedCell(int row, int column, int redraw)
{
    (void)redraw;
    RowPosition target{m_rows.List()->GetHeadPosition(), 0, 0};
    StepPosition(target, std::max(0, row));
    m_rows.Cur().block = target.block;
    m_rows.Cur().offset = target.offset;
    int top = 0, height = 0;
    GetRowTopAndHeight(target.row, &top, &height);
    const CRect rect(d->m_origin.x, top, d->m_origin.x + GetRecordAreaWidth(), top + height);
    // The old cell is gone with its block: the unit starts afresh on the new one.
    m_rows.Cur().row = -1;
    SetCurrentCell(target.row, std::clamp(column, 0, std::max(0, GetColumnCount() - 1)), rect, 0);
}

// ---- first, last, scrolling -----------------------------------------------------------

int CRegularForm::MoveFirstRecord(int force, int redraw, int save)
{
    if (!m_pRecordset || m_nRowCount == m_nAppendRows)
        return 0;
    if (!force && m_nCurRecord == 0)
        return 0;
    if (RefusesToLeaveCell())
        return 0;
    if (save && !SaveRecord())
        return 0;
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    m_pRecordset->MoveFirst();
    m_nCurRecord = 0;
    m_nTopRecord = 0;
    m_rows.Cur().row = 0;
    const int result = LoadRows(0, redraw);
    if (redraw || !d->m_bInnerForm)
        ActivateLoadedCell(0, m_nCurCol, redraw);
    UpdateRecordScrollBar();
    m_bIndexOrder = 0;
    return result;
}

int CRegularForm::MoveLastRecord(int force, int redraw)
{
    if (!m_pRecordset)
        return 0;
    FinishCount();
    bool target = m_nRowCount != m_nAppendRows;
    if (m_nCurRecord == m_nRowCount - 1)
        target = target && IsOnAppendRow();
    if (!force && !target)
        return 0;
    if (RefusesToLeaveCell() || !SaveRecord())
        return 0;
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    m_nCurRecord = m_nRowCount - 1;
    m_nTopRecord = std::max(0, m_nRowCount - m_nVisibleRows);
    int result = 0;
    if (m_nRowCount != m_nAppendRows) {
        m_pRecordset->MoveLast();
        for (int k = 0; k < m_nVisibleRows - m_nAppendRows - 1; ++k) {
            m_pRecordset->MovePrev();
            if (m_pRecordset->IsBOF()) {
                m_pRecordset->MoveFirst();
                break;
            }
        }
    }
    m_rows.Cur().row = m_nRowCount - m_nTopRecord - 1;
    result = LoadRows(m_nTopRecord, redraw);
    if (m_nRowCount != m_nAppendRows)
        m_pRecordset->MoveLast();
    ActivateLoadedCell(m_nRowCount - m_nTopRecord - 1, m_nCurCol, redraw);
    UpdateRecordScrollBar();
    m_bIndexOrder = 0;
    return result;
}

int CRegularForm::ScrollRecords(int delta, int force, int keepColumn)
{
    if (!m_pRecordset)
        return 0;
    if (m_bIndexOrder)
        return MoveRows(delta);
    if (!HasRecords())
        return 0;
    bool possible = (m_nTopRecord + m_nVisibleRows < m_nRowCount && delta != 0) || delta < 0;
    if (m_nTopRecord == 0 && delta < 0)
        possible = false;
    if (!force && !possible)
        return 0;
    if (possible && RefusesToLeaveCell())
        return 0;
    if (const int saved = SaveRecord(); !saved)
        return saved;
    // A pending count knows the new window before the move is bounded by it.
    if (delta > 0)
        KnowRecords(KnownAhead(LONGLONG(m_nTopRecord) + delta));
    const bool onAppend = IsOnAppendRow();
    const int index = onAppend ? m_nCurRecord - 1 : m_nCurRecord;
    const int newTop = std::max(0, std::min(m_nTopRecord + delta, m_nRowCount - m_nVisibleRows));
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    const COleVariant bookmark = m_pRecordset->GetBookmark();
    const int column = m_nCurCol;
    const int row = m_rows.Cur().row;
    m_pRecordset->Move(newTop - index);
    m_nTopRecord = newTop;
    LoadRows(newTop, 1);
    m_pRecordset->SetBookmark(bookmark);
    m_nCurRecord = std::min(newTop + row, m_nRowCount - 1);
    if (m_nCurRecord == m_nRowCount - 1 && m_nAppendRows > 0)
        m_pRecordset->MoveLast();
    else
        m_pRecordset->Move(m_nCurRecord - index);
    ActivateLoadedCell(m_nCurRecord - newTop, column, 1);
    if (!keepColumn && d->m_pActiveUnit)
        d->m_pActiveUnit->ResetTextPosition();
    UpdateRecordScrollBar();
    return 1;
}

int CRegularForm::MoveToScrollPosition(CDC* dc, int position, int unused, int keepColumn)
{
    (void)dc;
    (void)unused;
    const int moved = ScrollRecords(position - m_nTopRecord, 0, keepColumn);
    if (JumpsToFirstColumnOnAppend() && IsOnAppendRow() && m_nCurCol == GetColumnCount() - 1)
        ActivateLoadedCell(m_rows.Cur().row, 0, 1);
    return moved;
}

int CRegularForm::GoToAppendRow()
{
    if (!CanAddRecords() || IsOnAppendRow())
        return 0;
    return MoveLastRecord(0, 1);
}

// ---- cells and keys -------------------------------------------------------------------

CUnit* CRegularForm::MoveToCell(int row, int column, int flags)
{
    if (!IsBoundToDatabase() || !m_pRecordset) {
        if (d->m_bInnerForm && IsBoundToDatabase() && row > 0)
            return d->m_pActiveUnit;
        // Without records nothing is saved or fetched: the cell is made current and shown.
        return ActivateCell(row, column, flags | kMakeVisible);
    }
    if (m_bIndexOrder) {
        GoToRow(row, column);
        return d->m_pActiveUnit;
    }
    if ((row != m_rows.Cur().row || column != m_nCurCol) && RefusesToLeaveCell())
        return d->m_pActiveUnit;
    // Leaving a key's cell along its row fills the row from the main tables.
    if (row == m_rows.Cur().row && column != m_nCurCol)
        AutoFill(1);
    const int noted = IsOnAppendRow() ? m_nCurRecord - 1 : m_nCurRecord;
    COleVariant bookmark;
    bool marked = false;
    if (HasRecords() && OnRecord(m_pRecordset)) {
        bookmark = m_pRecordset->GetBookmark();
        marked = true;
    }
    int target = row;
    if (row < 0) {
        if (!ScrollRecordsBack(-row, 0))
            return d->m_pActiveUnit;
        target = 0;
    } else if (row < m_nVisibleRows && m_nTopRecord + row < m_nRowCount) {
        if (row != m_rows.Cur().row && !SaveRecord())
            return d->m_pActiveUnit;
    } else {
        // Past the rows: what was typed on the append row becomes a new
        // record before the window scrolls; a refused save moves nothing.
        if (!(IsOnAppendRow() ? AddRecord(nullptr) : SaveRecord()) || IsOnAppendRow())
            return d->m_pActiveUnit;
        if (!HasRecords() && row != m_rows.Cur().row)
            return d->m_pActiveUnit;
        if (!ScrollRecords(row - m_rows.Cur().row, 1, 0))
            return d->m_pActiveUnit;
        target = m_rows.Cur().row;
    }
    ActivateCell(target, column, flags);
    m_nCurRecord = m_nTopRecord + m_rows.Cur().row;
    if (HasRecords()) {
        if (marked)
            m_pRecordset->SetBookmark(bookmark);
        else
            m_pRecordset->MoveFirst();
        if (IsOnAppendRow())
            m_pRecordset->MoveLast();
        else
            m_pRecordset->Move(m_nCurRecord - (marked ? noted : 0));
    }
    if (IsOnAppendRow()) {
        EnteredAppendRow();
        RefreshKeyCells();
    }
    return d->m_pActiveUnit;
}

int CRegularForm::HandleKey(UINT key)
{
    if (!IsBoundToDatabase() || !m_pRecordset)
        return 0;
    const int r = m_rows.Cur().row, c = m_nCurCol, last = GetColumnCount() - 1;
    int row = r, column = c;
    switch (key) {
    case VK_TAB:
    case VK_RIGHT:
        if (c < last) {
            column = c + 1;
        } else {
            if (!IsDocumentModified() && m_nCurRecord >= m_nRowCount - 1)
                return 1;
            row = r + 1;
            column = 0;
        }
        break;
    case VK_RETURN:
    case VK_DOWN: row = r + 1; break;
    case VK_UP: row = r - 1; break;
    case VK_LEFT:
        if (c > 0) {
            column = c - 1;
        } else {
            row = r - 1;
            column = last;
        }
        break;
    case VK_PRIOR: row = r - m_nVisibleRows; break;
    case VK_NEXT: row = r + m_nVisibleRows; break;
    default: return 0;
    }
    try {
        MoveToCell(row, column, kFinishOldCell);
    } catch (CDaoException* e) {
        ReportDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
    }
    WarnIfChangedByOthers();
    return 1;
}

void CRegularForm::WarnIfChangedByOthers()
{
    if (m_bIndexOrder || !m_pRecordset)
        return;
    bool others = false;
    COleVariant bookmark;
    bool marked = false;
    try {
        if (OnRecord(m_pRecordset)) {
            bookmark = m_pRecordset->GetBookmark();
            marked = true;
        }
        if (m_nCurRecord == m_nRowCount - 1 && !m_pRecordset->IsEOF() && marked) {
            m_pRecordset->MoveNext();
            others = !m_pRecordset->IsEOF();
        } else if (m_nCurRecord == 0 && !m_pRecordset->IsBOF() && marked) {
            m_pRecordset->MovePrev();
            others = !m_pRecordset->IsBOF();
        }
        if (marked)
            m_pRecordset->SetBookmark(bookmark);
    } catch (CException* e) {
        e->Delete();
    }
    if (others)
        CMsgBatch::AddStringId(kIdsChangedByOthers);
}

void CRegularForm::ClearRowMarks(CUnitArray* block)
{
    for (int c = 0; block && c < block->GetSize(); ++c)
        if (CContentBlock* cell = block->GetCell(c))
            cell->SetModified(0);
}

void CRegularForm::ClearCurrentRowMarks()
{
    if (m_rows.Cur().offset == 0 && m_rows.Cur().block)
        ClearRowMarks(BlockAt(m_rows.Cur().block));
}

void CRegularForm::RefreshCurrentRow()
{
    if (!OnRecord(m_pRecordset) || m_rows.Cur().offset != 0 || !m_rows.Cur().block)
        return;
    CUnitArray* block = BlockAt(m_rows.Cur().block);
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    block->LoadFromRecord(m_pRecordset, MakeRowLayout(),
                          m_pProjectDb ? &m_pProjectDb->GetDaoDatabase() : nullptr);
    ClearRowMarks(block);
    RecalcReadRow(block);
    ActivateLoadedCell(m_rows.Cur().row, m_nCurCol, 1);
    InvalidateCellRange(m_rows.Cur().row, m_rows.Cur().row, 0, GetColumnCount() - 1);
}

// ---- the record scroll bar ------------------------------------------------------------

CString CRegularForm::GetRecordTipText(int record)
{
    const int records = m_nRowCount - m_nAppendRows;
    CString text;
    if (record >= records || m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return text;
    // A count still pending shows the records read so far, marked with a "+".
    text.Format("%s%d [%s%d%s%s", CString::FromUtf8("记录: ").GetString(), record + 1,
                CString::FromUtf8("共").GetString(), records, m_bCountPending ? "+" : "",
                CString::FromUtf8("条]").GetString());
    if (!m_pRecordset)
        return text;
    try {
        if (m_nScrollRecord == -1)
            m_nScrollRecord = IsOnAppendRow() ? m_nCurRecord - 1 : m_nCurRecord;
        m_pRecordset->Move(record - m_nScrollRecord);
        m_nScrollRecord = record;
        if (GetColumnRecordsetField(m_nCurCol) >= 0) {
            COleVariant value;
            if (GetColumnFieldValue(m_nCurCol, value, nullptr)) {
                const CString format = GetColumnFormat(m_nCurCol);
                text += "\n" + VariantToCellText(value, format);
            }
        }
    } catch (CException* e) {
        e->Delete();
    }
    return text;
}

void CRegularForm::UpdateBoundScrollBar(CScrollBar* bar)
{
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = std::max(0, m_nRowCount - 1);
    info.nPage = UINT(std::max(1, m_nVisibleRows));
    info.nPos = m_nTopRecord;
    bar->SetScrollInfo(&info, TRUE);
    bar->EnableWindow(!m_bIndexOrder);
}

int CRegularForm::OnBoundRecordScroll(UINT code, UINT pos, CScrollBar* bar, int notify)
{
    if (!bar)
        bar = GetRecordBar();
    int minimum = 0, maximum = std::max(0, m_nRowCount - 1);
    if (bar && bar->GetSafeHwnd())
        bar->GetScrollRange(&minimum, &maximum);
    int position = bar && bar->GetSafeHwnd() ? bar->GetScrollPos() : m_nTopRecord;
    auto place = [&](int p, BOOL redraw = TRUE) {
        if (bar && bar->GetSafeHwnd())
            bar->SetScrollPos(p, redraw);
    };
    switch (code) {
    case SB_LINEUP:
        position = std::max(minimum, position - 1);
        if (position >= 0) {
            place(position);
            if (notify)
                MoveToScrollPosition(d->m_pDC, position, 0, 0);
        }
        break;
    case SB_LINEDOWN:
        position = std::min(maximum, position + 1);
        place(position);
        if (notify)
            MoveToScrollPosition(d->m_pDC, position, 0, 0);
        break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        position += code == SB_PAGEUP ? -m_nVisibleRows : m_nVisibleRows;
        place(std::clamp(position, minimum, maximum));
        m_bSuppressEndScroll = 0;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        place(int(pos), FALSE);
        const CString text = GetRecordTipText(int(pos));
        if (IUnitTipWindow* tip = GetUnitTipWindow(); tip && !text.IsEmpty()) {
            POINT at{};
            GetCursorPos(&at);
            tip->ShowTip(text, at);
        }
        m_bSuppressEndScroll = 0;
        break;
    }
    case SB_TOP:
    case SB_BOTTOM:
        place(code == SB_TOP ? minimum : maximum);
        m_bSuppressEndScroll = 0;
        MessageBeep(MB_ICONEXCLAMATION);
        break;
    case SB_ENDSCROLL:
        if (!m_bSuppressEndScroll) {
            if (m_nScrollRecord != -1 && m_pRecordset) {
                const int index = IsOnAppendRow() ? m_nCurRecord - 1 : m_nCurRecord;
                try {
                    m_pRecordset->Move(index - m_nScrollRecord);
                } catch (CException* e) {
                    e->Delete();
                }
            }
            m_nScrollRecord = -1;
            if (IUnitTipWindow* tip = GetUnitTipWindow())
                tip->HideTip();
            const int at = bar && bar->GetSafeHwnd() ? bar->GetScrollPos() : position;
            if (!MoveToScrollPosition(d->m_pDC, at, 0, 0))
                UpdateRecordScrollBar();
        }
        m_bSuppressEndScroll = 0;
        break;
    default: break;
    }
    return 1;
}

// ---- index order ----------------------------------------------------------------------

int CRegularForm::SetIndexOrder(const CString& index)
{
    if (!IsTableType())
        return 0;
    try {
        m_pRecordset->SetCurrentIndex(index);
        MoveFirstRecord(1, 1, 1);
        m_bIndexOrder = 1;
    } catch (CDaoException* e) {
        ReportDaoError(e);
        e->Delete();
        m_bIndexOrder = 0;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        m_bIndexOrder = 0;
    }
    if (CScrollBar* bar = GetRecordBar(); bar && bar->GetSafeHwnd())
        bar->EnableWindow(!m_bIndexOrder);
    return m_bIndexOrder;
}
