// CSubStructForm (从属结构): a regular form without a page of its own. It
// shows the detail rows of one master record inside one cell of the owning
// combined or data-view form: its rows are the nested rows of that cell's
// content block, its cells fixed rectangles copied from the design and
// placed at an offset in the master cell. Totals over its rows (CASE
// formulas) are written into cells of the owning form.
#pragma once

#include "forms/RegularForm.h"
#include "grid/SubStructDesign.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

#include <functional>
#include <memory>
#include <vector>

class CCaseFormula;
class CDaoRecordset;

class CSubStructForm : public CRegularForm {
public:
    static constexpr UINT kIdsFormulaError = 512;
    static constexpr UINT kIdsMissingSerialNumbers = 665;

    CSubStructForm();
    ~CSubStructForm() override;

    void BuildFromDesign(const SubStructDesign& design);
    // The owning form: its current record gives the master values, its
    // cells take the totals.
    void SetOwnerForm(CRegularForm* owner) { m_pOwner = owner; }
    CRegularForm* GetContainingForm() const override { return m_pOwner; }

    int GetRowCount() const { return m_nRowCount; }
    CPoint GetOffset() const { return m_offset; }
    CString GetName() const { return m_strName; }
    int GetMasterColumn() const { return m_nMasterColumn; }
    void SetMasterColumn(int column) { m_nMasterColumn = column; }
    int GetTotalCount() const { return m_totals.GetSize(); }
    CString GetTotalFormula(int total) const { return m_aTotalFormulas[total]; }
    CCaseFormula* GetCompiledTotal(int total) const;
    int GetTotalTarget(int total) const { return int(m_aTotalTargets[total]); }

    // Every [n] and {n} in text replaced by the owning form's value of the
    // column numbered n in its current record, as a literal of its field's
    // kind. Unchanged, with string 665, when a number has no column.
    BOOL SubstituteMasterValues(CString& text);
    // The detail query the head cell's binding keeps (table, condition,
    // grouping, order): its GROUP BY text and its ORDER BY text as designed,
    // empty without them.
    CString GetLookupTable() const;
    CString GetLookupCondition() const;
    CString GetLookupText() const;
    // Its condition with the owning form's current values put in; FALSE,
    // with the reason in the batch and sql left empty, when one cannot be.
    BOOL GetLookupSql(CString& sql);

    // The column formulas, then the totals compiled: 0 on an error.
    int CheckFormulas();
    // Every total over all rows, written into the owning form's row
    // masterRow (-1: its current row). Nothing without a row list.
    void ComputeTotals(int masterRow);
    // The row's total values added to the accumulator (one value a total).
    void AccumulateRowTotals(CUnitArray* block, int row, std::vector<CFormulaValue>* accumulator);

    // A cell's rectangle from the design (or its second table), placed at
    // the form's origin; empty past the design.
    CRect GetDesignCellRect(int row, int column, int second) const;
    // Where a row's cell is drawn: at the owning form's origin plus the offset.
    CRect GetDrawnCellRect(int row, int column, POINT ownerOrigin) const;
    void DrawRow(CDC* dc, CUnitArray* block, int row, POINT ownerOrigin, CUnit* unit);
    // The rows from the blocks' end up to the row count, painted white.
    void FillUnusedRows(CDC* dc, POINT ownerOrigin);
    // A master cell's detail rows drawn as they stand (the cell is not
    // changed), the rest of the row count painted white.
    void DrawRowsOf(CDC* dc, const CContentBlock* cell, POINT ownerOrigin);
    // The whole value under a '#' fill of the cell's rows drawn there, and
    // its cell; empty anywhere else.
    CString GetFilledValueOf(CDC* dc, const CContentBlock* cell, POINT ownerOrigin, POINT point, CRect* at);
    // The block's rows together, where a master cell shows them.
    CRect GetShownRowsRect(POINT ownerOrigin) const;
    // On paper (SubStructFormPrint.cpp): the rows of a master cell up to
    // its last row with a value, and the pages after the cell's own that
    // the rows beyond its row count need, a row count a page.
    int CountRowsOf(const CContentBlock* cell) const;
    int CountFurtherPages(const CContentBlock* cell) const;
    // The cell's rows from firstRow on, as many as the block holds, printed
    // at their places below the template form's corner (printer pixels).
    void PrintRowsOf(CDC* dc, const CContentBlock* cell, int firstRow, POINT formCorner, int dataOnly);
    // The same for a master record's records read by the form's fields
    // (a view's detail form): from firstRecord on, as many as the block holds.
    void PrintRecordsAt(CDaoRecordset* records, CDC* dc, int firstRecord, POINT formCorner, int dataOnly);
    // The owning form paints the rows: only the visible rows are worked out.
    void DrawRecordArea(CDC* dc) override;
    void DrawSelectionFrame(CDC* dc) override;
    // The cell shown for a master row without cells of its own: it takes
    // no typing (the row gets cells first) and stays empty.
    CContentBlock* GetBlankCell();
    // A changed detail cell changes the totals of its master row.
    void RecalcAfterEdit() override;

private:
    void TakeTotals(const SubStructDesign& design);
    void TakeColumns(const SubStructDesign& design);
    void TakeScalars(const SubStructDesign& design);
    void TakeUnions(const SubStructDesign& design);
    int CompileTotals();
    void DeleteCompiledTotals();
    int CellRowOf(int row) const;
    // use(block, first row) for each of the cell's blocks that begins within
    // the row count; the row after the last one's.
    int ForEachRowOf(const CContentBlock* cell, const std::function<void(CUnitArray*, int)>& use) const;
    CString LookupDefinitionText(int index) const;
    void FillRowsFrom(CDC* dc, int firstRow, POINT ownerOrigin);
    void FillRow(CDC* dc, int row, POINT ownerOrigin);
    // The cell's records above and below the rows shown are signed in the block.
    void DrawMoreRowsSigns(CDC* dc, const CContentBlock* cell, int shownRows, POINT ownerOrigin);
    void PrintRow(CDC* dc, CDC* screen, CUnitArray* block, int row, POINT formCorner, int dataOnly);

    CString m_strName;
    CPoint m_offset{0, 0};
    int m_designValues[2] = {};
    int m_nMasterColumn = -1;
    CString m_strSecondText;
    int m_nRowCount = -1;
    CUIntArray m_aCellRects;
    CUIntArray m_aSecondCellRects;
    CStringArray m_aTotalFormulas;
    CUIntArray m_aTotalTargets;
    CPtrArray m_totals; // CCaseFormula, owned; null where the text is empty or wrong
    int m_nExtraValue = 0;
    int m_nTrailingValue = 0;
    CRegularForm* m_pOwner = nullptr;
    std::unique_ptr<CContentBlock> m_blankCell;
};
