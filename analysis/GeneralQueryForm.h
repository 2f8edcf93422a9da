// CGeneralQueryForm: the condition grid. One row per field; right of the
// field name each row holds groups of three cells: a comparison, a value and
// a link word (或/且) to the next group. It turns its cells into the text of
// an SQL condition (BuildWhere). Values are typed into the value cells with
// the unit editor of the row's kind (text, number, money, date, yes/no) or
// picked from the row's list or the calendar; comparisons and links are
// picked from their drop lists. Every change reaches the parent as WM_NOTIFY
// code 1 from control 452.
//
// A cell's text: two bytes of comparison, the value, two bytes of link word;
// a cell has a value exactly when its text is longer than four bytes.
#pragma once

#include "forms/ChoiceListWnd.h"
#include "forms/DropCalendar.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"
#include "units/SpinButton.h"

#include <memory>
#include <vector>

class CUnit;

class CGeneralQueryForm : public CWnd, public ICalendarDateSource {
public:
    static constexpr int kControlId = 452;
    static constexpr UINT kScrollBarId = 1168;
    static constexpr UINT kListButtonId = 450;
    static constexpr UINT kChoiceListId = 451;
    // The WM_NOTIFY code of a changed cell.
    static constexpr UINT kChangedCode = 1;
    // The value column's width bounds, in character widths.
    static constexpr int kMinValueChars = 3;
    static constexpr int kMaxValueChars = 12;
    // Parts of a cell.
    enum Part { kOperator = 0, kValue = 1, kLink = 2 };
    // The unit editors, by what they edit.
    enum EditorKind { kTextEditor = 0, kYesNoEditor, kDateEditor, kNumberEditor, kMoneyEditor, kEditorCount };

    CGeneralQueryForm();
    ~CGeneralQueryForm() override;

    // 1; long-binary rows are left out; with datePart every date row is
    // followed by its year, month and day rows.
    int SetFields(const CStringArray& names, const std::vector<int>& types, const CStringArray& formats,
                  const std::vector<std::vector<CString>>* valueLists, const std::vector<int>* freeEntry,
                  const CStringArray* displayNames, int startColumn, int datePart);
    void ResetRows();
    int GetRowCount() const { return int(m_rows.size()); }
    int GetGroupCount() const { return m_nGroups; }
    CString GetFieldName(int row) const { return m_rows[size_t(row)].name; }
    CString GetDisplayName(int row) const { return m_rows[size_t(row)].display; }
    int GetFieldType(int row) const { return m_rows[size_t(row)].type; }
    CString GetCellPart(int row, int group, Part part) const;
    // Replaces a part of a cell; the comparison and link parts take only
    // their own choices.
    BOOL SetCellPart(int row, int group, Part part, const CString& text);

    virtual CString BuildWhere();
    // The value's SQL form by the row's type; FALSE drops the condition.
    virtual BOOL ConvertValueForSql(CString& value, int row);
    // Why the first value BuildWhere could not use was refused, the field
    // named ("字段“单价”：“x”不是有效的数值。"); empty when every value was used.
    const CString& GetRefusal() const { return m_strRefusal; }
    // Tells the person of a value that cannot be used and takes the focus
    // back to it; FALSE when every value can be used.
    BOOL ReportRefusal();

    // Places the grid over a hidden placeholder of a dialog and takes its id.
    BOOL PlaceOver(CWnd* dialog, int placeholderId);
    // Redraws and tells the parent (after cells were set from outside).
    void NotifyChanged();
    // The current cell: row and column (0 the field, then three per group).
    void SetCurrentCell(int row, int column) { SetCurrentCell(row, column, FALSE); }
    virtual void SetCurrentCell(int row, int column, BOOL force);
    int GetCurrentRow() const { return m_nCurRow; }
    int GetCurrentColumn() const { return m_nCurCol; }
    // Whether the current cell takes typed text.
    BOOL TakesTypedText() const;

    // The host dialog hides the scroll bar when the pointer is over itself,
    // and runs the hover tip's idle step at its WM_KICKIDLE.
    void HideScrollBars();
    void OnKickIdle();
    // Both, for a host dialog's window procedure to call with each message.
    void OnHostMessage(UINT message);

    // The parts a person sees.
    CScrollBar& GetScrollBar() { return m_scrollBar; }
    CSpinButton& GetListButton() { return m_listButton; }
    CChoiceListWnd& GetChoiceList() { return m_choiceList; }
    CSpinButton& GetCalendarButton() { return m_calendarButton; }
    CDropCalendar& GetCalendar() { return m_calendar; }
    EditorKind GetEditorKind() const { return m_editorKind; }
    CUnit* GetEditor() const { return m_editors[m_editorKind].get(); }
    int GetCharWidth() const { return m_nCharWidth; }
    int GetRowHeight() const { return m_nRowHeight; }
    int ColumnWidth(int column) const;
    CRect CellRect(int row, int column) const;
    int GetTopRow() const { return m_nTopRow; }
    int GetFirstGroup() const { return m_nFirstGroup; }

    COleDateTime GetCalendarDate() override;

protected:
    // The field type indexes the grid treats apart.
    static constexpr int kTypeText = 0;
    static constexpr int kTypeBoolean = 6;
    static constexpr int kTypeDate = 7;
    static constexpr int kTypeCurrency = 8;
    static constexpr int kTypeMemo = 9;
    static constexpr int kTypeDecimal = 15;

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

    // The value header carries the group number.
    virtual BOOL HasGroupNumbers() const { return TRUE; }
    // Stores the editor's text into the current cell and tells the parent.
    virtual void OnCellChanged();
    // The default widths of the field, operator, value and link columns.
    virtual void InitColumnWidths();
    // Selects the editor for the current cell.
    virtual void ChooseEditor();
    // The editor of the current cell, holding that cell's text.
    void LoadCurrentCell();
    virtual void AddDatePartRows();
    // The codes a comparison cell of the row may hold, and what its drop
    // list shows ("code\nlabel").
    virtual const CStringArray& OperatorCodes(int row) const;
    virtual const CStringArray& OperatorChoices(int row) const;
    // After a choice from the list was taken into the current cell.
    virtual void OnChoiceTaken() {}
    const CStringArray& LinkWords() const { return m_links; }
    // The cell's text with nothing in it.
    CString NewCell() const;
    // The cell under a point: column as SetCurrentCell takes it.
    BOOL HitCell(CPoint point, int* row, int* column) const;
    // Writes the editor's text back into the current cell.
    void CommitEdit();
    void DrawGrid(CDC* dc);
    // Rows that fit below the header.
    int VisibleRows() const;
    // Keeps why the row's value cannot be used, when nothing was refused before.
    void Refuse(int row, const CString& value);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    UINT OnGetDlgCode() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    std::vector<Row> m_rows;
    int m_nGroups = 10;
    CString m_headers[4];
    CStringArray m_operators;      // non-text rows
    CStringArray m_textOperators;  // text rows
    CStringArray m_operatorChoices;
    CStringArray m_textOperatorChoices;
    CStringArray m_links;
    int m_widths[4] = {0, 0, 0, 0};
    int m_nCharWidth = 8;
    int m_nRowHeight = 18;
    int m_nCurRow = -1;
    int m_nCurCol = -1;
    int m_nTopRow = 0;
    int m_nFirstGroup = 0;
    int m_nMaxLength = -1;
    EditorKind m_editorKind = kTextEditor;

private:
    // Where editors measure and draw: the grid, or the screen's scratch
    // surface while the grid has no window.
    CWnd* DcWindow() { return GetSafeHwnd() ? this : nullptr; }
    void MakeEditors(const LOGFONTA& font);
    void MeasureFont();
    // The value column's width that shows the rows' dates whole; 0 without any.
    int WidestDateValue();
    // The drop buttons and the scroll bar.
    void OfferDrop(CPoint point);
    void ShowListButton(const CStringArray& items);
    void ShowCalendarButton();
    void HideDropButtons();
    void DropCurrentList();
    void TakeChoice();
    void TakeCalendarDay();
    void ShowScrollBarAt();
    // Moves a scroll position; the drop buttons hide and the editor follows.
    void ScrollPosition(int& position, int value);
    void ScrollToRow(int row);
    void ScrollToGroup(int group);
    void PlaceEditor();
    void PlaceCaret();
    void DrawCellTexts(CDC* dc);
    CString HeaderText(int column) const;
    BOOL CurrentDrop(CStringArray& items, BOOL* calendar) const;
    int ClampResize(int x) const;
    void MoveHorizontally(UINT key);
    void PasteIntoEditor();
    // The column divider the point lies on in the header: 0 the field
    // column, 2 the value column; -1 for none.
    int ResizeColumnAt(CPoint point) const;
    void DrawResizeLine(int x);
    void EndResize(CPoint point);
    void TrackHoverName(CPoint point);

    std::unique_ptr<CUnit> m_editors[kEditorCount];
    BOOL m_bActive = FALSE;
    BOOL m_bFocused = FALSE;
    CString m_strRefusal;
    CScrollBar m_scrollBar;
    CSpinButton m_listButton;
    CChoiceListWnd m_choiceList;
    CSpinButton m_calendarButton;
    CDropCalendar m_calendar;
    // A column resize under way: the column kind, the divider's start, the line drawn.
    int m_nResizeColumn = -1;
    int m_nResizeLeft = 0;
    int m_nResizeLine = -1;
};
