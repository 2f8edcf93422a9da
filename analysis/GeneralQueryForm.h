// CGeneralQueryForm: the condition grid. One row per field; right of the
// field name each row holds groups of three cells: a comparison, a value and
// a link word (或/且) to the next group. It turns its cells into the text of
// an SQL condition (BuildWhere). Values are typed into the value cells; a
// comparison or link cell steps through its choices with the space bar or a
// click. Every change is reported to the owner.
//
// A cell's text: two bytes of comparison, the value, two bytes of link word;
// a cell has a value exactly when its text is longer than four bytes.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/ui/Wnd.h"

#include <functional>
#include <vector>

class CGeneralQueryForm : public CWnd {
public:
    static constexpr int kControlId = 452;
    // Parts of a cell.
    enum Part { kOperator = 0, kValue = 1, kLink = 2 };

    CGeneralQueryForm();
    ~CGeneralQueryForm() override = default;

    // 1; long-binary rows are left out; with datePart every date row is
    // followed by its year, month and day rows.
    int SetFields(const CStringArray& names, const std::vector<int>& types, const CStringArray& formats,
                  const std::vector<std::vector<CString>>* valueLists, const std::vector<int>* freeEntry,
                  const CStringArray* displayNames, int startColumn, int datePart);
    void ResetRows();
    int GetRowCount() const { return int(m_rows.size()); }
    int GetGroupCount() const { return m_nGroups; }
    CString GetFieldName(int row) const { return m_rows[size_t(row)].name; }
    int GetFieldType(int row) const { return m_rows[size_t(row)].type; }
    CString GetCellPart(int row, int group, Part part) const;
    // Replaces a part of a cell; the comparison and link parts take only
    // their own choices.
    BOOL SetCellPart(int row, int group, Part part, const CString& text);

    virtual CString BuildWhere();
    // The value's SQL form by the row's type; FALSE drops the condition.
    virtual BOOL ConvertValueForSql(CString& value, int row);

    // Places the grid over a hidden placeholder of a dialog and takes its id.
    BOOL PlaceOver(CWnd* dialog, int placeholderId);
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    // Redraws and tells the owner (after cells were set from outside).
    void NotifyChanged();
    // The current cell: row and column (0 the field, then three per group).
    void SetCurrentCell(int row, int column);
    int GetCurrentRow() const { return m_nCurRow; }
    int GetCurrentColumn() const { return m_nCurCol; }

protected:
    struct Row {
        CString name;
        CString display;
        int type = 0;
        CString format;
        std::vector<CString> values;
        int hasValues = 0;
        int freeEntry = 1;
        int datePart = 0;
        std::vector<CString> cells;
    };

    // The codes a comparison cell of the row may hold.
    virtual const CStringArray& OperatorCodes(int row) const;
    const CStringArray& LinkWords() const { return m_links; }
    // The cell's text with its part replaced.
    CString NewCell() const;
    // The cell under a point: column as SetCurrentCell takes it, -1 for none.
    BOOL HitCell(CPoint point, int* row, int* column) const;
    CRect CellRect(int row, int column) const;
    int ColumnWidth(int column) const;
    // A choice cell steps to its next choice.
    virtual void StepChoice(int row, int column);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    std::vector<Row> m_rows;
    int m_nGroups = 10;
    CString m_headers[4];
    CStringArray m_operators;      // non-text rows
    CStringArray m_textOperators;  // text rows
    CStringArray m_links;
    int m_widths[4] = {110, 25, 60, 25};
    // The name column takes the width the other columns leave, so long
    // qualified names ("[表].[字段]") show whole.
    BOOL m_bNamesTakeRest = FALSE;
    int m_nRowHeight = 20;
    int m_nCurRow = -1;
    int m_nCurCol = -1;
    int m_nTopRow = 0;
    std::function<void()> m_changed;
};
