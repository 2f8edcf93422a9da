// The sub-structure form: built from the design its owning form collects,
// its totals compiled and computed over its rows, the owning form's values
// put into its texts, and its rows drawn at fixed places in a master cell.
#include "forms/SubStructForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/CaseFormula.h"
#include "calc/FormulaValue.h"
#include "calc/MsgBatch.h"
#include "forms/MoreRowsSign.h"
#include "forms/SqlLiterals.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>

namespace {

constexpr COLORREF kUnusedRowColour = RGB(255, 255, 255);
constexpr int kRectWords = 4;
constexpr int kUnionWords = 4;
// The detail query's texts in the head binding: table, condition, grouping, order.
enum LookupText { kLookupTable = 0, kLookupWhere, kLookupGrouping, kLookupOrder, kLookupTexts };

// The formula of a total's text: from its "(" on; none when the text has
// no "(" or begins with it.
CString TotalFormulaOf(const CString& text)
{
    const int open = text.Find('(');
    return open > 0 ? text.Mid(open) : CString();
}

CRect RectAt(const CUIntArray& table, int index)
{
    const int i = kRectWords * index;
    if (index < 0 || i + kRectWords > table.GetSize())
        return CRect();
    return CRect(int(table[i]), int(table[i + 1]), int(table[i + 2]), int(table[i + 3]));
}

} // namespace

CSubStructForm::CSubStructForm() = default;

CSubStructForm::~CSubStructForm()
{
    SetContentBlock(nullptr, 0); // the rows shown were a master cell's
    DeleteCompiledTotals();
}

CCaseFormula* CSubStructForm::GetCompiledTotal(int total) const
{
    return total >= 0 && total < m_totals.GetSize() ? static_cast<CCaseFormula*>(m_totals[total]) : nullptr;
}

void CSubStructForm::DeleteCompiledTotals()
{
    for (int i = 0; i < m_totals.GetSize(); ++i)
        delete static_cast<CCaseFormula*>(m_totals[i]);
    m_totals.RemoveAll();
}

void CSubStructForm::BuildFromDesign(const SubStructDesign& design)
{
    m_strName = design.name;
    m_strSecondText = design.secondText;
    m_offset = design.offset;
    m_designValues[0] = design.designValues[0];
    m_designValues[1] = design.designValues[1];
    if (!rd->m_pPainter)
        rd->m_pPainter = MakePainterUnit();
    TakeTotals(design);
    TakeColumns(design);
    TakeScalars(design);
    if (rd->m_rows.List() && rd->m_rows.List()->IsEmpty())
        GetFirstRowBlock();
    for (const SubStructColumnDesign& column : design.columns) {
        ColumnDefaultFormat format;
        format.backColour = column.backColour;
        format.vertAlignment = column.vertAlignment;
        format.horzAlignment = column.horzAlignment;
        format.run = column.run;
        format.run.charCount = 0;
        rd->m_aColDefaults.push_back(format);
    }
    // The rows live in the owning form's cells from now on.
    rd->m_bSubForm = 1;
    if (rd->m_rows.List()) {
        while (!rd->m_rows.List()->IsEmpty())
            delete static_cast<CUnitArray*>(rd->m_rows.List()->RemoveHead());
        delete rd->m_rows.List();
        rd->m_rows.SetList(nullptr);
    }
    if (!d->m_pActiveUnit)
        d->m_pActiveUnit = MakePainterUnit();
    if (!CheckFormulas())
        CMsgBatch::AddText(CString::FromUtf8("本视图从属结构中的计算公式错误。"));
    TakeUnions(design);
    m_aCellRects.Append(design.cellRects);
    m_aSecondCellRects.Append(design.secondCellRects);
    // Its rows and columns are the design's: it can take a current cell.
    SetLatticeReady(1);
}

void CSubStructForm::TakeTotals(const SubStructDesign& design)
{
    for (int i = 0; i < design.columnTexts.GetSize(); ++i)
        m_aTotalFormulas.Add(TotalFormulaOf(design.columnTexts[i]));
    m_aTotalTargets.Append(design.totalTargets);
    DeleteCompiledTotals();
    SetCheckedValues(design.checkedValues);
}

void CSubStructForm::TakeColumns(const SubStructDesign& design)
{
    for (const SubStructColumnDesign& column : design.columns) {
        auto binding = std::make_unique<CUnitField>(1, 1);
        if (column.binding)
            binding->CopyDefinition(*column.binding);
        rd->m_aBindings.Add(binding.release());
        rd->m_aColWidths.Add(DWORD(column.width));
        rd->m_aColLineStyles.Add(new CLineStyle(column.lineStyle));
        rd->m_aEditUnits.Add(nullptr);
        rd->m_aEditUnits2.Add(nullptr);
    }
}

void CSubStructForm::TakeScalars(const SubStructDesign& design)
{
    m_nRowCount = design.rowCount;
    // A master record has room for the block's rows only: moves and new
    // rows stop at its last row.
    if (m_nRowCount > 0)
        rd->m_nRowLimit = m_nRowCount;
    rd->m_nAreaHeight = design.areaHeight;
    rd->m_lsInner = design.rowLine;
    rd->m_lsDefault = design.newBlockLine;
    for (int side = 0; side < 4; ++side)
        rd->m_lsBorder[side] = design.borders[side];
    m_nExtraValue = design.extraValue;
    rd->m_nRowHeight = design.rowHeight;
    m_nTrailingValue = design.trailingValue;
}

void CSubStructForm::TakeUnions(const SubStructDesign& design)
{
    const int columns = GetColumnCount();
    rd->m_aColumnField.assign(size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        rd->m_aColumnField[size_t(c)] = c;
    rd->m_aColumnUnions.clear();
    rd->m_aColumnUnions.resize(size_t(columns));
    for (size_t u = 0; u + kUnionWords <= design.unions.size(); u += kUnionWords) {
        const int first = design.unions[u];
        const int members = design.unions[u + 1];
        // A union past the designed columns has no cells to join.
        if (first < 0 || members < 1 || first + members > columns)
            continue;
        auto group = std::make_unique<CUIntArray>();
        for (int k = 0; k < members; ++k) {
            group->Add(UINT(first + k));
            rd->m_aColumnField[size_t(first + k)] = first;
        }
        group->Add(UINT(design.unions[u + 2]));
        group->Add(UINT(design.unions[u + 3]));
        rd->m_aColumnUnions[size_t(first)] = std::move(group);
    }
}

int CSubStructForm::CheckFormulas()
{
    int firstError = 0;
    const int columnsOk = CheckColumnFormulas(&firstError);
    const int totalsOk = CompileTotals();
    return columnsOk && totalsOk;
}

int CSubStructForm::CompileTotals()
{
    DeleteCompiledTotals();
    int ok = 1;
    for (int i = 0; i < m_aTotalFormulas.GetSize(); ++i) {
        std::unique_ptr<CCaseFormula> formula;
        if (!m_aTotalFormulas[i].IsEmpty()) {
            formula = std::make_unique<CCaseFormula>(0);
            if (formula->SetFormula(m_aTotalFormulas[i])) {
                formula->SetOwner(this);
            } else {
                formula.reset();
                if (ok)
                    CMsgBatch::AddStringId(kIdsFormulaError);
                ok = 0;
            }
        }
        m_totals.Add(formula.release());
    }
    return ok;
}

void CSubStructForm::AccumulateRowTotals(CUnitArray* block, int row, std::vector<CFormulaValue>* accumulator)
{
    (void)block; // the formulas read the row through the form
    if (accumulator->empty()) {
        accumulator->resize(size_t(m_totals.GetSize()));
        for (CFormulaValue& value : *accumulator)
            value.SetDouble(0);
    }
    for (int i = 0; i < m_totals.GetSize() && size_t(i) < accumulator->size(); ++i) {
        CCaseFormula* total = GetCompiledTotal(i);
        if (!total)
            continue;
        CFormulaValue value;
        total->Evaluate(&value, row);
        if (value.IsNumber())
            (*accumulator)[size_t(i)].SetDouble((*accumulator)[size_t(i)].AsDouble() + value.AsDouble());
    }
}

void CSubStructForm::ComputeTotals(int masterRow)
{
    if (!rd->m_rows.List() || !m_pOwner)
        return;
    try {
        std::vector<CFormulaValue> sums;
        int row = 0;
        for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
            CUnitArray* block = BlockAt(p);
            rd->m_rows.List()->GetNext(p);
            AccumulateRowTotals(block, row, &sums);
            row += block->GetRowSpan();
        }
        for (int i = 0; i < m_totals.GetSize() && size_t(i) < sums.size(); ++i)
            if (GetCompiledTotal(i) && i < m_aTotalTargets.GetSize())
                m_pOwner->WriteBlockCellValue(d->m_pDC ? d->m_pDC : m_pOwner->GetDC(), masterRow, int(m_aTotalTargets[i]),
                                              sums[size_t(i)], nullptr);
    } catch (...) {
        // A total that cannot be had leaves its cell as it was.
    }
}

BOOL CSubStructForm::SubstituteMasterValues(CString& text)
{
    CUIntArray numbers;
    ExtractStatisticRefs(text, 0, numbers, 1);
    ExtractStatisticRefs(text, 0, numbers, 0);
    if (numbers.GetSize() == 0)
        return TRUE;
    CUIntArray columns;
    if (!m_pOwner || !m_pOwner->MapUnitNumbersToColumns(numbers, columns)) {
        CMsgBatch::AddStringId(kIdsMissingSerialNumbers);
        return FALSE;
    }
    // The master row this form shows (a combined form's row), else the owner's current record.
    CUnitArray* master = GetRowRecord();
    const int row = m_pOwner->GetMasterRecordRow();
    CStringArray pairs;
    for (int i = 0; i < numbers.GetSize(); ++i) {
        CString shown;
        COleVariant value;
        short daoType = dbText;
        if (master)
            m_pOwner->GetRowCellText(shown, master, int(columns[i]), &value, &daoType);
        else
            m_pOwner->GetCellTextAtRow(shown, row, int(columns[i]), &value, &daoType);
        CString literal;
        // A value that is no literal of its field's kind never goes into the text.
        if (!CellValueLiteral(shown, value, daoType, literal))
            return FALSE;
        for (int square : {1, 0}) {
            pairs.Add(RefPlaceholder(numbers[i], square));
            pairs.Add(literal);
        }
    }
    text = ReplaceRefPlaceholders(text, pairs);
    return TRUE;
}

CString CSubStructForm::LookupDefinitionText(int index) const
{
    const CUnitField* head = GetColumnBinding(0);
    // A head that was never given the query keeps fewer texts.
    if (!head || head->Definition().strings.GetSize() != kLookupTexts)
        return CString();
    return head->Definition().strings[index];
}

CString CSubStructForm::GetLookupTable() const { return LookupDefinitionText(kLookupTable); }

CString CSubStructForm::GetLookupCondition() const { return LookupDefinitionText(kLookupGrouping); }

CString CSubStructForm::GetLookupText() const { return LookupDefinitionText(kLookupOrder); }

BOOL CSubStructForm::GetLookupSql(CString& sql)
{
    CString text = LookupDefinitionText(kLookupWhere);
    sql.Empty();
    // A condition still holding a reference would ask for the wrong rows.
    if (!SubstituteMasterValues(text))
        return FALSE;
    sql = text;
    return TRUE;
}

int CSubStructForm::CellRowOf(int row) const
{
    const int columns = GetColumnCount();
    return columns > 0 ? row * columns : -1;
}

CRect CSubStructForm::GetDesignCellRect(int row, int column, int second) const
{
    if (column < 0 || column >= GetColumnCount() || row < 0)
        return CRect();
    CRect rect = RectAt(second ? m_aSecondCellRects : m_aCellRects, CellRowOf(row) + column);
    if (!rect.IsRectNull())
        rect.OffsetRect(d->m_origin);
    return rect;
}

CRect CSubStructForm::GetDrawnCellRect(int row, int column, POINT ownerOrigin) const
{
    if (column < 0 || column >= GetColumnCount() || row < 0)
        return CRect();
    CRect rect = RectAt(m_aCellRects, CellRowOf(row) + column);
    if (!rect.IsRectNull())
        rect.OffsetRect(ownerOrigin.x + m_offset.x, ownerOrigin.y + m_offset.y);
    return rect;
}

void CSubStructForm::DrawRow(CDC* dc, CUnitArray* block, int row, POINT ownerOrigin, CUnit* unit)
{
    if (!dc || !block)
        return;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CRect rect = GetDrawnCellRect(row, c, ownerOrigin);
        if (CContentBlock* cell = block->GetCell(c))
            DrawCell(dc, cell, rect, unit ? unit : GetColumnPainter(c), 0);
    }
}

void CSubStructForm::FillUnusedRows(CDC* dc, POINT ownerOrigin)
{
    FillRowsFrom(dc, rd->m_rows.List() ? int(rd->m_rows.List()->GetCount()) : 0, ownerOrigin);
}

int CSubStructForm::ForEachRowOf(const CContentBlock* cell, const std::function<void(CUnitArray*, int)>& use) const
{
    int row = 0;
    if (!cell)
        return row;
    const CPtrList& rows = cell->NestedRows();
    for (POSITION p = rows.GetHeadPosition(); p && row < m_nRowCount;) {
        auto* block = static_cast<CUnitArray*>(rows.GetNext(p));
        use(block, row);
        row += std::max(1, block->GetRowSpan());
    }
    return row;
}

void CSubStructForm::DrawRowsOf(CDC* dc, const CContentBlock* cell, POINT ownerOrigin)
{
    if (!dc)
        return;
    // Its rows get no paint of their own but this one: once the owning form
    // has drawn them, a cell change draws its unit at once.
    rd->m_bAreaAwaitsPaint = 0;
    const int row = ForEachRowOf(cell, [&](CUnitArray* block, int first) {
        DrawRow(dc, block, first, ownerOrigin, nullptr);
        // The block's further rows have no cells: they show empty.
        for (int further = 1; further < block->GetRowSpan() && first + further < m_nRowCount; ++further)
            FillRow(dc, first + further, ownerOrigin);
    });
    FillRowsFrom(dc, row, ownerOrigin);
    DrawMoreRowsSigns(dc, cell, std::min(row, m_nRowCount), ownerOrigin);
}

CString CSubStructForm::GetFilledValueOf(CDC* dc, const CContentBlock* cell, POINT ownerOrigin, POINT point,
                                         CRect* at)
{
    CString value;
    if (!dc)
        return value;
    ForEachRowOf(cell, [&](CUnitArray* block, int row) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            const CRect rect = GetDrawnCellRect(row, c, ownerOrigin);
            CContentBlock* content = block->GetCell(c);
            CUnit* painter = GetColumnPainter(c) ? GetColumnPainter(c) : rd->m_pPainter;
            if (!rect.PtInRect(CPoint(point)) || !content || !painter)
                continue;
            // The cell being edited shows its whole value in the edit box.
            if (painter == d->m_pActiveUnit || (d->m_pActiveUnit && d->m_pActiveUnit->GetContent() == content))
                return;
            *at = rect;
            value = FilledValueOf(dc, painter, content, rect);
        }
    });
    return value;
}

void CSubStructForm::DrawMoreRowsSigns(CDC* dc, const CContentBlock* cell, int shownRows, POINT ownerOrigin)
{
    // Only records read for the cell have a count to compare with.
    if (!cell || !cell->GetRecordset())
        return;
    // The cell the form stands in has moved on from what it saved.
    const SavedRecordCounters counters =
        cell == rd->m_pCurBlock ? SavedRecordCounters{rd->m_nRowCount, rd->m_nRowCount - rd->m_nAppendRows,
                                                  rd->m_nCurRecord, rd->m_nTopRecord}
                            : cell->GetSavedCounters();
    const bool above = counters.topRecord > 0;
    const bool below = counters.topRecord + shownRows < counters.recordCount;
    if (above || below)
        CMoreRowsSign::Draw(dc, GetShownRowsRect(ownerOrigin), above, below);
}

CRect CSubStructForm::GetShownRowsRect(POINT ownerOrigin) const
{
    CRect shown;
    for (int row = 0; row < m_nRowCount; ++row)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (const CRect rect = GetDrawnCellRect(row, c, ownerOrigin); !rect.IsRectEmpty())
                shown = shown.IsRectEmpty() ? rect : (shown | rect);
    return shown;
}

void CSubStructForm::FillRowsFrom(CDC* dc, int firstRow, POINT ownerOrigin)
{
    if (!dc)
        return;
    for (int row = firstRow; row < m_nRowCount; ++row)
        FillRow(dc, row, ownerOrigin);
}

void CSubStructForm::FillRow(CDC* dc, int row, POINT ownerOrigin)
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CRect rect = GetDrawnCellRect(row, c, ownerOrigin);
        if (!rect.IsRectEmpty())
            dc->FillSolidRect(&rect, kUnusedRowColour);
    }
}

CContentBlock* CSubStructForm::GetBlankCell()
{
    if (!m_blankCell)
        m_blankCell = std::make_unique<CContentBlock>(0, nullptr);
    return m_blankCell.get();
}

void CSubStructForm::RecalcAfterEdit()
{
    CRegularForm::RecalcAfterEdit();
    // Only the rows of a master record have totals; the blank cell has none.
    if (m_pOwner && rd->m_pCurBlock && rd->m_pCurBlock != m_blankCell.get())
        ComputeTotals(m_pOwner->GetMasterRecordRow());
}

void CSubStructForm::DrawRecordArea(CDC* dc)
{
    (void)dc;
    // The owning form paints the rows; the visible rows are still worked out.
    if (rd->m_rows.List())
        GetRowsThatFit();
}

void CSubStructForm::DrawSelectionFrame(CDC* dc)
{
    // Within an update the frame stays off, as the owning form's does.
    if (!dc || !d->m_pActiveUnit || !d->m_pActiveUnit->IsEditing() || s_nUpdateCounter < 1)
        return;
    const CRect cell = GetDesignCellRect(rd->m_rows.Cur().row, rd->m_nCurCol, 1);
    if (!cell.IsRectEmpty())
        DrawXorFrame(dc, cell);
}
