// The regular form's construction and destruction, its columns, and the
// building of a new record area.
#include "forms/RegularForm_p.h"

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

CRegularForm::CRegularForm() : CTableForm()
{
    InitMembers();
}

CRegularForm::CRegularForm(IFormHostView* view, CDC* dc, float zoom) : CTableForm(view, dc, zoom)
{
    InitMembers();
}

void CRegularForm::InitMembers()
{
    m_pPrinter = std::make_unique<CRegularFormPrinter>(*this);
    m_pStatistics = std::make_unique<CRegularFormStatistics>(*this);
    m_pTip = std::make_unique<CRegularFormTip>(*this);
    m_pLineDrag = std::make_unique<CRegularFormLineDrag>(*this);
    // A regular form has no lattice: the node pool the base made is not used.
    d->m_lattice.Release();
    d->m_pActiveUnit = nullptr;
    m_rows.SetList(new CPtrList(kRowBlockListGrowth));
    if (!m_pDefaultBlock)
        m_pDefaultBlock = new CContentBlock(0, nullptr);
    m_nRowHeight = 30;
    m_nDefColWidth = 60;
    m_nRowLimit = 0x7fff;
    m_lsDefault = d->m_lattice.DefaultRowStyle();
    m_lsInner = m_lsDefault;
    for (CLineStyle& border : m_lsBorder)
        border = m_lsDefault;
}

CRegularForm::~CRegularForm()
{
    ForgetRecordHintForm(this);
    SetContentBlock(nullptr, 0); // the rows shown were the cell's
    ReleaseAllCalculations();
    if (m_pPainter) {
        // The painter only ever borrowed the lists of the cells it drew.
        m_pPainter->AttachContent(nullptr, nullptr, nullptr, nullptr);
        delete m_pPainter;
        m_pPainter = nullptr;
    }
    if (m_pSavedUnit) {
        d->m_pActiveUnit = m_pSavedUnit;
        m_pSavedUnit = nullptr;
    }
    DeleteColumnUnit(d->m_pActiveUnit);
    d->m_pActiveUnit = nullptr;
    for (CPtrArray* units : {&m_aEditUnits, &m_aEditUnits2}) {
        for (int i = 0; i < units->GetSize(); ++i)
            DeleteColumnUnit(static_cast<CUnit*>(units->GetAt(i)));
        units->RemoveAll();
    }
    delete m_pDefaultBlock;
    m_pDefaultBlock = nullptr;
    for (int i = 0; i < m_aColLineStyles.GetSize(); ++i)
        delete static_cast<CLineStyle*>(m_aColLineStyles[i]);
    m_aColLineStyles.RemoveAll();
    m_aColWidths.RemoveAll();
    if (!m_bSubForm) {
        while (!m_rows.List()->IsEmpty())
            delete static_cast<CUnitArray*>(m_rows.List()->RemoveHead());
        delete m_rows.List();
    }
    m_rows.SetList(nullptr);
    for (int i = 0; i < m_aBindings.GetSize(); ++i)
        delete static_cast<CUnitField*>(m_aBindings[i]);
    m_aBindings.RemoveAll();
    if (!m_bSubForm && !m_pRecordsetBlock)
        delete m_pRecordset;
    m_pRecordset = nullptr;
    delete m_pFieldNames;
    m_pFieldNames = nullptr;
    delete m_pFieldTypes;
    m_pFieldTypes = nullptr;
}

int CRegularForm::IsLaidOut() const
{
    return GetColumnCount() > 0 && m_rows.List() && !m_rows.List()->IsEmpty();
}

CLineStyle* CRegularForm::GetColumnLineStyle(int column) const
{
    return column >= 0 && column < m_aColLineStyles.GetSize() ? static_cast<CLineStyle*>(m_aColLineStyles[column])
                                                               : nullptr;
}

CUnitField* CRegularForm::GetColumnBinding(int column) const
{
    return column >= 0 && column < m_aBindings.GetSize() ? static_cast<CUnitField*>(m_aBindings[column]) : nullptr;
}

void CRegularForm::DeleteColumns()
{
    for (int i = 0; i < m_aColLineStyles.GetSize(); ++i)
        delete static_cast<CLineStyle*>(m_aColLineStyles[i]);
    m_aColLineStyles.RemoveAll();
    for (int i = 0; i < m_aBindings.GetSize(); ++i)
        delete static_cast<CUnitField*>(m_aBindings[i]);
    m_aBindings.RemoveAll();
    for (int i = 0; i < m_aEditUnits.GetSize(); ++i)
        DeleteColumnUnit(static_cast<CUnit*>(m_aEditUnits[i]));
    m_aEditUnits.RemoveAll();
    m_aEditUnits2.RemoveAll();
    m_aColWidths.RemoveAll();
}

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
    CUnit* active = m_pSavedUnit ? m_pSavedUnit : d->m_pActiveUnit;
    EnsureDisplayParts(this, m_pDefaultBlock, m_pPainter, active);
    if (!m_pSavedUnit)
        d->m_pActiveUnit = active;
    for (CUnit* unit : {m_pPainter, d->m_pActiveUnit})
        unit->SetOwner(GetFormWnd());
    if (!IsLaidOut())
        return;
    ResetScrollPosition();
    m_rows.Top().block = m_rows.Cur().block = m_rows.List()->GetHeadPosition();
    UpdateRecordScrollBar();
    if (view)
        ActivateCell(0, 0, 0);
}

void CRegularForm::ResetScrollPosition()
{
    m_rows.Top().row = m_rows.Top().offset = 0;
    m_rows.Cur().row = m_rows.Cur().offset = 0;
    m_nCurCol = 0;
}

void CRegularForm::RestorePositions(int row, int offset, int column, int topRow, int topOffset)
{
    m_rows.Cur().row = row;
    m_rows.Cur().offset = offset;
    m_nCurCol = column;
    m_rows.Top().row = topRow;
    m_rows.Top().offset = topOffset;
}

int CRegularForm::BuildLattice(int* rows, int* columns, int columnWidth, int rowHeight, int*, const int* columnWidths,
                               CUnit* const*, int redraw)
{
    int r = rows ? *rows : 0;
    const int n = columns ? *columns : 0;
    if (r <= 0 || n <= 0)
        return 0;
    EnsureDisplayParts(this, m_pDefaultBlock, m_pPainter, d->m_pActiveUnit);
    if (rowHeight > 0)
        m_nRowHeight = rowHeight;
    if (columnWidth > 0)
        m_nDefColWidth = columnWidth;
    // The limits are tested before anything is added, so a refusal leaves the form as it was.
    long long width = GetRecordAreaWidth();
    for (int i = 0; i < n; ++i)
        width += columnWidths ? columnWidths[i] : m_nDefColWidth;
    if (width >= kFormExtentLimit) {
        FailBuild(kIdsTooWide);
        return 0;
    }
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if ((long long)m_nRowHeight * r > 2LL * screenHeight && screenHeight > 0) {
        MessageBoxAndRepaint(kIdsAreaTooHigh, MB_OK);
        r = std::max(1, 2 * screenHeight / m_nRowHeight);
    }
    const long long height = (long long)m_nRowHeight * r;
    const int lastBottom = d->m_pView ? d->m_pView->GetLastFormBottom() : 0;
    const long long e = lastBottom != 0 ? lastBottom + 10LL : d->m_origin.y;
    if (e + height >= kFormExtentLimit) {
        FailBuild(kIdsTooLong);
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        m_aColWidths.Add(DWORD(columnWidths ? columnWidths[i] : m_nDefColWidth));
        m_aEditUnits.Add(nullptr);
        m_aEditUnits2.Add(nullptr);
        m_aColLineStyles.Add(new CLineStyle(m_lsInner));
        m_aBindings.Add(new CUnitField(0, 0));
    }
    // Blocks made before keep their cells; they get one for each new column.
    for (POSITION p = m_rows.List()->GetHeadPosition(); p;) {
        CUnitArray* block = BlockAt(p);
        m_rows.List()->GetNext(p);
        while (block->GetSize() < GetColumnCount())
            block->Add(MakeContentBlock(block->GetSize()));
    }
    GetFirstRowBlock();
    if (rows)
        *rows = r;
    m_nAreaHeight = int(height);
    FinishRecordAreaBuild(redraw);
    return 1;
}

void CRegularForm::FinishRecordAreaBuild(int activate)
{
    ResetScrollPosition();
    m_rows.Top().block = m_rows.Cur().block = m_rows.List()->GetHeadPosition();
    UpdateRecordScrollBar();
    const CRect cell = GetCellRect(0, 0);
    const CRect inner = GetInnerCellRect(cell, m_rows.Cur().block, 0, 0);
    d->m_pActiveUnit->AttachContent(GetCurrentContentBlock(), &inner, d->m_pDC, nullptr);
    d->m_bLatticeReady = 1;
    if (activate)
        ShowCurrentCell();
}

void CRegularForm::ShowCurrentCell()
{
    if (d->m_pDC)
        DrawForm(d->m_pDC, nullptr, 1);
    ActivateCell(m_rows.Cur().row, m_nCurCol, 0);
    if (d->m_pActiveUnit && d->m_pDC) {
        d->m_pActiveUnit->MeasureLine(d->m_pDC, 0);
        PlaceActiveCaret();
    }
    if (d->m_pView)
        d->m_pView->RelayoutDocumentForms();
}

int CRegularForm::ShiftActiveUnit(int distance)
{
    m_nShiftOffset += distance;
    if (!d->m_pActiveUnit)
        return 0;
    RECT rect;
    d->m_pActiveUnit->GetRect(&rect);
    OffsetRect(&rect, 0, distance);
    d->m_pActiveUnit->SetRect(rect, 1);
    return d->m_pActiveUnit->GetCaretPoint().y;
}
