// The regular form's construction and destruction, its columns, and the
// building of a new record area.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "forms/LookupRule.h"
#include "forms/RecordHintRequest.h"

#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

constexpr UINT kIdsTooWide = 120;       // "表格已太宽！"
constexpr UINT kIdsTooLong = 119;       // "表格已太长！"
constexpr UINT kIdsAreaTooHigh = 345;   // "组合表单可视高度太大，系统将自动做出调整。"
constexpr int kRowBlockListGrowth = 10;

} // namespace


void CRegularForm::DeleteColumnUnit(CUnit* unit)
{
    // The cell and the binding are the column's: the unit only lets go of them.
    if (!unit)
        return;
    unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    unit->DetachBinding();
    delete unit;
}

CRegularFormPrivate::CRegularFormPrivate() = default;

CRegularFormPrivate::~CRegularFormPrivate() = default;

CRegularForm::CRegularForm() : CTableForm(), rd(std::make_unique<CRegularFormPrivate>())
{
    InitMembers();
}

CRegularForm::CRegularForm(IFormHostView* view, CDC* dc, float zoom)
    : CTableForm(view, dc, zoom), rd(std::make_unique<CRegularFormPrivate>())
{
    InitMembers();
}

void CRegularForm::InitMembers()
{
    rd->m_pPrinter = std::make_unique<CRegularFormPrinter>(*this);
    rd->m_pStatistics = std::make_unique<CRegularFormStatistics>(*this);
    rd->m_pTip = std::make_unique<CRegularFormTip>(*this);
    rd->m_pLineDrag = std::make_unique<CRegularFormLineDrag>(*this);
    // A regular form has no lattice: the node pool the base made is not used.
    d->m_lattice.Release();
    d->m_pActiveUnit = nullptr;
    rd->m_rows.SetList(new CPtrList(kRowBlockListGrowth));
    if (!rd->m_pDefaultBlock)
        rd->m_pDefaultBlock = new CContentBlock(0, nullptr);
    rd->m_nRowHeight = 30;
    rd->m_nDefColWidth = 60;
    rd->m_nRowLimit = 0x7fff;
    rd->m_lsDefault = d->m_lattice.DefaultRowStyle();
    rd->m_lsInner = rd->m_lsDefault;
    for (CLineStyle& border : rd->m_lsBorder)
        border = rd->m_lsDefault;
}

// Frees what the form owns and only lets go of the rest. Units are deleted before the default
// block, the row blocks and the bindings they may refer to.
CRegularForm::~CRegularForm()
{
    ForgetRecordHintForm(this);
    SetContentBlock(nullptr, 0); // the rows shown were the cell's
    ReleaseAllCalculations();
    if (rd->m_pPainter) {
        // The painter only ever borrowed the lists of the cells it drew.
        rd->m_pPainter->AttachContent(nullptr, nullptr, nullptr, nullptr);
        delete rd->m_pPainter;
        rd->m_pPainter = nullptr;
    }
    if (rd->m_pSavedUnit) {
        // While a saved unit exists, the active pointer names another unit, which must not be
        // deleted through it; putting the saved one back makes the next step free that one.
        d->m_pActiveUnit = rd->m_pSavedUnit;
        rd->m_pSavedUnit = nullptr;
    }
    DeleteColumnUnit(d->m_pActiveUnit);
    // The base destructor still runs after this one and must not find the deleted unit.
    d->m_pActiveUnit = nullptr;
    for (CPtrArray* units : {&rd->m_aEditUnits, &rd->m_aEditUnits2}) {
        for (int i = 0; i < units->GetSize(); ++i)
            DeleteColumnUnit(static_cast<CUnit*>(units->GetAt(i)));
        units->RemoveAll();
    }
    delete rd->m_pDefaultBlock;
    rd->m_pDefaultBlock = nullptr;
    for (int i = 0; i < rd->m_aColLineStyles.GetSize(); ++i)
        delete static_cast<CLineStyle*>(rd->m_aColLineStyles[i]);
    rd->m_aColLineStyles.RemoveAll();
    rd->m_aColWidths.RemoveAll();
    // A sub-form's row blocks and list are not its own, so it only drops its pointer to them
    // below; freeing them here would destroy rows that another owner still holds.
    if (!rd->m_bSubForm) {
        while (!rd->m_rows.List()->IsEmpty())
            delete static_cast<CUnitArray*>(rd->m_rows.List()->RemoveHead());
        delete rd->m_rows.List();
    }
    rd->m_rows.SetList(nullptr);
    for (int i = 0; i < rd->m_aBindings.GetSize(); ++i)
        delete static_cast<CUnitField*>(rd->m_aBindings[i]);
    rd->m_aBindings.RemoveAll();
    if (!rd->m_bSubForm && !rd->m_pRecordsetBlock)
        delete rd->m_pRecordset;
    rd->m_pRecordset = nullptr;
    delete rd->m_pFieldNames;
    rd->m_pFieldNames = nullptr;
    delete rd->m_pFieldTypes;
    rd->m_pFieldTypes = nullptr;
}

int CRegularForm::IsLaidOut() const
{
    return GetColumnCount() > 0 && rd->m_rows.List() && !rd->m_rows.List()->IsEmpty();
}

CLineStyle* CRegularForm::GetColumnLineStyle(int column) const
{
    // The bound is the array's own size, not GetColumnCount(), as a derived form may report more
    // columns than this array holds; those get null.
    return column >= 0 && column < rd->m_aColLineStyles.GetSize() ? static_cast<CLineStyle*>(rd->m_aColLineStyles[column])
                                                               : nullptr;
}

CUnitField* CRegularForm::GetColumnBinding(int column) const
{
    return column >= 0 && column < rd->m_aBindings.GetSize() ? static_cast<CUnitField*>(rd->m_aBindings[column]) : nullptr;
}

void CRegularForm::DeleteColumns()
{
    for (int i = 0; i < rd->m_aColLineStyles.GetSize(); ++i)
        delete static_cast<CLineStyle*>(rd->m_aColLineStyles[i]);
    rd->m_aColLineStyles.RemoveAll();
    for (int i = 0; i < rd->m_aBindings.GetSize(); ++i)
        delete static_cast<CUnitField*>(rd->m_aBindings[i]);
    rd->m_aBindings.RemoveAll();
    for (int i = 0; i < rd->m_aEditUnits.GetSize(); ++i)
        DeleteColumnUnit(static_cast<CUnit*>(rd->m_aEditUnits[i]));
    rd->m_aEditUnits.RemoveAll();
    rd->m_aEditUnits2.RemoveAll();
    rd->m_aColWidths.RemoveAll();
}

// The caller owns the unit. MakeEditingUnit starts from the same unit and only turns undo
// recording on, so both kinds show what AttachContent lends them.
CUnit* CRegularForm::MakePainterUnit()
{
    CWnd* owner = GetFormWnd();
    auto* unit = new CUnit(CRect(), owner, nullptr, 1);
    unit->FreeTextModel(); // it only shows what it borrows from cells
    unit->SetRecordsUndo(0); // it draws, nobody types into it
    return unit;
}

// The unit typed into moves from cell to cell; the position records in
// front of its records take an undo back to the cell they were made in.
CUnit* CRegularForm::MakeEditingUnit()
{
    CUnit* unit = MakePainterUnit();
    unit->SetRecordsUndo(1);
    return unit;
}

// The default block, the painter and the form's own unit, when missing.
static void EnsureDisplayParts(CRegularForm* form, CContentBlock*& defaultBlock, CUnit*& painter, CUnit*& active)
{
    // The pointers are the caller's own, passed by reference: a part made here is stored there and
    // an existing one is kept.
    if (!defaultBlock)
        defaultBlock = new CContentBlock(0, nullptr);
    if (!painter)
        painter = form->MakePainterUnit();
    if (!active)
        active = form->MakeEditingUnit();
}

void CRegularForm::PrepareForDisplay(IFormHostView* view, float zoom, CDC* dc)
{
    if (view && !d->m_pView)
        d->m_pView = view;
    if (dc && !d->m_pDC)
        d->m_pDC = dc;
    d->m_lattice.SetZoom(zoom);
    // The form's own unit is the saved one when there is one, else the active one. Working on a
    // local copy keeps the unit active in its place from being overwritten.
    CUnit* active = rd->m_pSavedUnit ? rd->m_pSavedUnit : d->m_pActiveUnit;
    EnsureDisplayParts(this, rd->m_pDefaultBlock, rd->m_pPainter, active);
    if (!rd->m_pSavedUnit)
        d->m_pActiveUnit = active;
    for (CUnit* unit : {rd->m_pPainter, d->m_pActiveUnit})
        unit->SetOwner(GetFormWnd());
    if (!IsLaidOut())
        return;
    ResetScrollPosition();
    // ResetScrollPosition leaves the block pointers alone, so both positions must be set to the
    // head here; row 0 with an older block would name the wrong place.
    rd->m_rows.Top().block = rd->m_rows.Cur().block = rd->m_rows.List()->GetHeadPosition();
    UpdateRecordScrollBar();
    if (view)
        ActivateCell(0, 0, 0);
}

void CRegularForm::ResetScrollPosition()
{
    rd->m_rows.Top().row = rd->m_rows.Top().offset = 0;
    rd->m_rows.Cur().row = rd->m_rows.Cur().offset = 0;
    rd->m_nCurCol = 0;
}

// Sets numbers only. Both block pointers stay as they are, so the caller must make them match the
// rows and offsets.
void CRegularForm::RestorePositions(int row, int offset, int column, int topRow, int topOffset)
{
    rd->m_rows.Cur().row = row;
    rd->m_rows.Cur().offset = offset;
    rd->m_nCurCol = column;
    rd->m_rows.Top().row = topRow;
    rd->m_rows.Top().offset = topOffset;
}

// Adds the columns to those already there and returns 1, or 0 for counts below 1 and for an area
// too wide or too long. Only on success does *rows receive the row count, which may have been
// reduced.
int CRegularForm::BuildLattice(int* rows, int* columns, int columnWidth, int rowHeight, int*, const int* columnWidths,
                               CUnit* const*, int redraw)
{
    int r = rows ? *rows : 0;
    const int n = columns ? *columns : 0;
    if (r <= 0 || n <= 0)
        return 0;
    EnsureDisplayParts(this, rd->m_pDefaultBlock, rd->m_pPainter, d->m_pActiveUnit);
    if (rowHeight > 0)
        rd->m_nRowHeight = rowHeight;
    if (columnWidth > 0)
        rd->m_nDefColWidth = columnWidth;
    // The limits are tested before anything is added, so a refusal leaves the form as it was.
    long long width = GetRecordAreaWidth();
    for (int i = 0; i < n; ++i)
        width += columnWidths ? columnWidths[i] : rd->m_nDefColWidth;
    if (width >= kFormExtentLimit) {
        FailBuild(kIdsTooWide);
        return 0;
    }
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // With a screen 1080 high and rows of 30, 100 rows need 3000, more than 2160, so r becomes
    // 2160 / 30 = 72. Rows taller than two screens still leave one row.
    if ((long long)rd->m_nRowHeight * r > 2LL * screenHeight && screenHeight > 0) {
        MessageBoxAndRepaint(kIdsAreaTooHigh, MB_OK);
        r = std::max(1, 2 * screenHeight / rd->m_nRowHeight);
    }
    const long long height = (long long)rd->m_nRowHeight * r;
    const int lastBottom = d->m_pView ? d->m_pView->GetLastFormBottom() : 0;
    // The area is measured as if it began 10 below the last form: a bottom of 500 and a height of
    // 2160 are tested as 510 + 2160 = 2670. Without a view, or with a bottom of 0, the form's own
    // origin counts.
    const long long e = lastBottom != 0 ? lastBottom + 10LL : d->m_origin.y;
    if (e + height >= kFormExtentLimit) {
        FailBuild(kIdsTooLong);
        return 0;
    }
    // Each array gets one entry per column, since the same index must name the same column in all
    // of them. The edit units start as null; the line style and the binding are objects of the
    // column's own.
    for (int i = 0; i < n; ++i) {
        rd->m_aColWidths.Add(DWORD(columnWidths ? columnWidths[i] : rd->m_nDefColWidth));
        rd->m_aEditUnits.Add(nullptr);
        rd->m_aEditUnits2.Add(nullptr);
        rd->m_aColLineStyles.Add(new CLineStyle(rd->m_lsInner));
        rd->m_aBindings.Add(new CUnitField(0, 0));
    }
    // Blocks made before keep their cells; they get one for each new column.
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        CUnitArray* block = BlockAt(p);
        rd->m_rows.List()->GetNext(p);
        // The block's size is the index of its next missing column: a block of 2 cells in a form
        // now 5 columns wide gets cells for columns 2, 3 and 4.
        while (block->GetSize() < GetColumnCount())
            block->Add(MakeContentBlock(block->GetSize()));
    }
    // An empty list was passed over by the loop; this gives it the block whose head position the
    // finishing step needs.
    GetFirstRowBlock();
    if (rows)
        *rows = r;
    rd->m_nAreaHeight = int(height);
    FinishRecordAreaBuild(redraw);
    return 1;
}

// Needs a row list that is not empty and an active unit, both seen to by BuildLattice.
void CRegularForm::FinishRecordAreaBuild(int activate)
{
    ResetScrollPosition();
    rd->m_rows.Top().block = rd->m_rows.Cur().block = rd->m_rows.List()->GetHeadPosition();
    UpdateRecordScrollBar();
    const CRect cell = GetCellRect(0, 0);
    const CRect inner = GetInnerCellRect(cell, rd->m_rows.Cur().block, 0, 0);
    d->m_pActiveUnit->AttachContent(GetCurrentContentBlock(), &inner, d->m_pDC, nullptr);
    d->m_bLatticeReady = 1;
    if (activate)
        ShowCurrentCell();
}

// The drawing and measuring steps here are skipped without a device context; the cell is activated
// either way, and the view lays its forms out again last.
void CRegularForm::ShowCurrentCell()
{
    if (d->m_pDC)
        DrawForm(d->m_pDC, nullptr, 1);
    ActivateCell(rd->m_rows.Cur().row, rd->m_nCurCol, 0);
    if (d->m_pActiveUnit && d->m_pDC) {
        d->m_pActiveUnit->MeasureLine(d->m_pDC, 0);
        PlaceActiveCaret();
    }
    if (d->m_pView)
        d->m_pView->RelayoutDocumentForms();
}

// The result is the caret's y after the move, or 0 without an active unit.
int CRegularForm::ShiftActiveUnit(int distance)
{
    // Added up even without an active unit, so no shift is lost: from 0, shifts of 30 and then -10
    // leave 20.
    rd->m_nShiftOffset += distance;
    if (!d->m_pActiveUnit)
        return 0;
    RECT rect;
    d->m_pActiveUnit->GetRect(&rect);
    OffsetRect(&rect, 0, distance);
    d->m_pActiveUnit->SetRect(rect, 1);
    return d->m_pActiveUnit->GetCaretPoint().y;
}
