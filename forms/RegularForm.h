// CRegularForm (kind 32): a form whose body is a record area, a grid of rows
// and columns in which each column is bound to a field and each row shows a
// record. It keeps no lattice of nodes: its rows are row blocks (CUnitArray)
// that keep the rows sparse, one content block per cell, one binding per
// column, and one unit that moves onto the current cell to edit it.
//
// Rows are numbered from 0 over the whole list of blocks; a block covers its
// first row, which has cells of its own, and a number of further, empty rows
// that show the default content block. The form keeps two positions in the
// list, each a block, an offset in it and a row: the first visible row and
// the current row; the current column is a plain index.
#pragma once

#include "project/TriggerForm.h"
#include "grid/TableForm.h"
#include "units/UnitArray.h"
#include "platform/core/PtrList.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "forms/ColumnButtonSettings.h"
#include "forms/RecordAreaRows.h"
#include "forms/RecordPrintJob.h"
#include "units/ContentBlock.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct AutoFillBinding;
struct AutoFillCondition;
struct AutoFillRule;
class CCaseFormula;
class CDaoException;
class CDaoRecordset;
struct PrintSettings;
class CLookupRule;
class CZarnDoc;
class CViewRequest;
struct ExportRange;
class CFromSheetor;
struct SheetorBridge;
class CProjectDatabase;
class CDaoDatabase;
class CScrollBar;
struct RecordHintSettings;
class UndoRecordWriter;
class CUnitField;
class CZarnButtonCtrl;
class COleDataObject;
struct CharFormatChange;
struct FillBlock;
struct CellSelection;
struct ColumnDefinitionLists;
class CRegularFormBindingUndo;
class CRegularFormExport;
class CRegularFormGridEdits;
class CRegularFormLineDrag;
class CRegularFormPrinter;
class CRegularFormPrivate;
class CRegularFormRecordHint;
class CRegularFormStatistics;
class CRegularFormTip;

constexpr int FORM_KIND_REGULAR = 32;

// What CellFromPoint found.
struct CellHit {
    int row = 0;
    int column = -1;
    POSITION block = nullptr;
    int offset = 0;
};

// A rectangle of record-area cells, ends included.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// The default format of a column for the cells a sub-structure makes.
struct ColumnDefaultFormat {
    COLORREF backColour = COLORREF(-1);
    int vertAlignment = 1;
    BYTE horzAlignment = 1;
    RunFormat run{};
};

// Line codes of the record area a mouse drag catches.
enum RecordLineCode {
    kLineNone = -1,
    kLineColumnLeft = 0,
    kLineRowTop = 1,
    kLineColumnRight = 2,
    kLineRowBottom = 3,
    kLineAreaTop = 5,
    kLineAreaBottom = 6,
};

// The hover tip's states.
enum UnitTipState { kTipOff = -1, kTipWaiting = 0, kTipArmed = 1, kTipShown = 2, kTipSuppressed = 3 };

class CRegularForm : public CTableForm, public IRowListHost, public ITriggerForm {
public:
    CRegularForm();
    CRegularForm(IFormHostView* view, CDC* dc, float zoom);
    ~CRegularForm() override;

    // ---- kind, storage and construction (RegularForm.cpp, RegularFormSerialize.cpp) ----
    int GetKind() const override { return FORM_KIND_REGULAR; }
    int IsRecordBoundForm() const override { return 1; }
    // The design's flag marks its master's plain form: a record-bound form
    // (a view's sub-view, a combined or data view) never answers for it.
    int GetGeneratorFlag() const override { return 0; }
    int IsLaidOut() const override;
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;
    // The version value, only in files of version "0001.1000" (or copies).
    void SerializeVersionBlock(CArchive& ar, const char* version) override;
    int AddFormatsToPool(CArchiveRecordPool* pool) override;
    void PrepareForDisplay(IFormHostView* view, float zoom, CDC* dc = nullptr) override;
    int BuildLattice(int* rows, int* columns, int columnWidth, int rowHeight, int* rowHeightIn = nullptr,
                     const int* columnWidths = nullptr, CUnit* const* units = nullptr, int redraw = 0) override;
    int GetVersionValue() const;
    void SetVersionValue(int value);
    int GetRowLimit() const;
    int GetRecordRowHeight() const;
    CContentBlock* GetDefaultBlock() const;
    const CLineStyle& GetInnerLineStyle() const;
    const CLineStyle& GetBorderStyle(int side) const;
    CLineStyle* GetColumnLineStyle(int column) const;
    // Only the rows holding records are drawn and printed: a read-only list
    // shows no new-record row and no blank rows below its last record.
    void SetRecordsOnly(int on);
    int HasRecordset() const;
    virtual int IsIndexOrderMode() const;
    // The form is bound to the project's database.
    virtual int IsBoundToDatabase() const;
    // The properties dialog's lines (RegularFormProperties.cpp): here the
    // current column's five, a field's or a calculation's; the forms with
    // record sets put theirs in front. *query gets a statement to show.
    virtual void AppendPropertyLines(CStringArray* lines, CString* query);
    // A record set's type as the properties name it ("，动态集(...)") and
    // whether it can be updated ("可" or "否").
    static CString RecordsetTypeText(CDaoRecordset* rs);
    static CString UpdatableText(CDaoRecordset* rs);
    // 数据表, 视图, 统计 or 事件 by a source kind; empty for others.
    static CString SourceKindText(int kind);

    // ---- row blocks (RegularFormRows.cpp) ----
    CPtrList* GetRows() const;
    CUnitArray* BlockAt(POSITION pos) const;
    // The first block, made (one block over the whole row limit) when the list is empty.
    CUnitArray* GetFirstRowBlock();
    CUnitArray* GetFirstRowBlockOf(CPtrList* rows) override;
    virtual int FillNewRowBlock(CUnitArray* block);
    virtual CContentBlock* MakeContentBlock(int column);
    CUnitArray* LocateRow(int row, POSITION* pos = nullptr) const;
    // The block holding the row counted from *pos (the head when null); the
    // row becomes the offset in it. 1; past the end both stay as they were.
    int FindRowBlock(POSITION* pos, int* row) const;
    int GetRowBlockAt(int row, POSITION* block, int* offset) const;
    // The block whose first row is the row counted from *pos, split off when needed.
    CUnitArray* SplitRowBlockAt(POSITION* pos, int row);
    virtual int MergeEmptyRowBlocks(int keepFirst);
    virtual int SortRows(int ascending, int asText, int column, int mark1, int mark2);
    int BlockStartRow(POSITION pos) const;
    int CountRows() const;

    // ---- columns and geometry (RegularFormGeometry.cpp) ----
    // A combined form answers its template's columns: the regular arrays of
    // widths, units and bindings may then be shorter than the count.
    virtual int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    virtual int GetRecordAreaWidth() const { return GetColumnsWidth(GetColumnCount()); }
    int GetRecordAreaHeight() const;
    CPoint GetRecordAreaOrigin() const { return GetOrigin(); }
    CRect GetRecordAreaBounds() const;
    // The record area widened by half of each border's drawn width.
    CRect GetRecordAreaOuterBounds() const;
    int GetColumnLeft(int column) const;
    int GetColumnRight(int column) const;
    // Rows at least partly in the area from the first visible one; the top of
    // the row crossing the bottom (0 when none does) and -1 while rows
    // continue below, else the y where they ran out.
    int GetRowsThatFit(int* crossingTop = nullptr, int* runOut = nullptr) const;
    // A combined form answers its template cell's rectangle in the row.
    virtual CRect GetCellRect(int row, int column) const;
    CRect GetCurrentCellRect() const;
    CRect CellFromPoint(int x, int y, CellHit* hit) const;
    virtual int GetBottomReserve() const { return 0; }
    // Only data views show several records per line.
    virtual int SetRecordGap(int gap) { (void)gap; return 0; }
    virtual int AdjustRecordsPerLine(int pixels) { (void)pixels; return 0; }
    // A data view's columns are its template's units: it answers with theirs.
    virtual CUnitField* GetColumnBinding(int column) const;
    void CollectSerialNumberColumns();
    int HasFinishedSelection() const;

    // The form list's measures of a form.
    int IsPointInForm(int x, int y) const override;
    void GetFormRect(RECT* rect) const override;
    void GetFormDrawnRect(RECT* rect) const override;
    void GetFormOuterRect(RECT* rect) const override;
    void GetFormDisplayRect(RECT* rect, POINT* topLeft, POINT* halfWidths) const override;
    void GetFormDisplayOuterRect(RECT* rect) const override;
    int GetTopBorderWidth() const override;
    void GetTopLeftPosition(POINT* p) const override;
    void GetBottomRightPosition(POINT* p) const override;
    void GetBottomRightDisplayPosition(POINT* p) const override;
    int GetFormBottom() const override;
    int GetActiveCellRect(RECT* rect) const override;
    int GetTopEdgeDeviceY(CDC* dc) override;
    void ShiftFormVertically(int dy) override;
    int OffsetForm(POINT delta) override;

    // ---- the current cell (RegularFormActivate.cpp) ----
    // Flags of ActivateCell.
    enum ActivateFlags {
        kClearSelection = 1,
        kFinishOldCell = 2,
        kMakeVisible = 4,
    };
    CUnit* ActivateCell(int row, int column, int flags);
    virtual void SetCurrentCell(int row, int column, const RECT& rect, int flags);
    virtual CContentBlock* GetCurrentContentBlock() const;
    // The designer's property grid edits the current column's binding
    // (RegularFormPropertyGrid.cpp).
    CUnit* PropertyGridUnit(int* index) override;
    BOOL ApplyGridEdits() override;
    BOOL SaveUnitInputList() override;
    void RestorePositions(int row, int offset, int column, int topRow, int topOffset);
    CUnit* MakePainterUnit();
    CUnit* MakeEditingUnit();
    void GetCurrentCell(int* row, int* column) const;
    // The row of the record whose values a sub-form reads (its master record).
    virtual int GetMasterRecordRow() const;
    void GetCurrentCell(int* row, int* column, int* offset, int* topRow, int* topOffset) const;
    const RowPosition& GetCurrentPosition() const;
    const RowPosition& GetTopPosition() const;
    // The form shows the rows of a cell (an inner form of a combined form);
    // null gives the form its own rows back. reload: the cell's saved
    // position comes back (RegularFormContentBlock.cpp).
    void SetContentBlock(CContentBlock* block, int reload);
    CContentBlock* GetContentBlock() const;
    // The active and saved units let go of the cells they show: the cells
    // may go with their rows.
    void ReleaseUnitCells();
    // Keeps the shown position in the cell, to come back with it.
    void SaveContentBlockPosition();
    // The master row whose cells the form shows.
    void SetRowRecord(CUnitArray* row);
    CUnitArray* GetRowRecord() const;
    // The record-aware activation; without records it activates and shows the cell.
    virtual CUnit* MoveToCell(int row, int column, int flags);
    // The current cell may not be left (its unit holds a value it refuses).
    virtual int RefusesToLeaveCell();
    // The unit's own check, then the typed text of the current cell against
    // its field: a number past the field's range or a text that is no date
    // is refused, the field named in the message batch and the text kept.
    int ValidateActiveUnit() override;
    // Before the current cell's contents change: the row gets a block of its
    // own, and a position record notes the cell when it is not the one noted
    // last. The marks (the form's tracked point, x the row, y the column)
    // are the cell the records behind them belong to.
    void RecordActivePositionUndo() override;
    // The position record alone, for a form that gives rows their cells itself.
    void RecordCellPositionUndo();
    // Makes the noted cell current when another one is.
    void ReplayPosition() override;
    // Where a replayed position record goes; a form placing its cells itself answers.
    virtual void ActivateReplayedCell(int row, int column) { ActivateCell(row, column, 0); }
    void ShowUnitCaret();

    // ---- drawing (RegularFormDraw.cpp) ----
    void DrawForm(CDC* dc, const RECT* context, int drawAll) override;
    void RedrawForm(CDC* dc, const RECT* context, int drawAll) override;
    void DrawSelectionFrame(CDC* dc) override;
    void UpdateCellSizeIndicator() override;
    virtual void DrawRecordArea(CDC* dc);
    void DrawRows(CDC* dc, int first, int last, int flags);
    virtual void DrawRowCells(CDC* dc, CUnitArray* block, int top, int height, int skipCurrent, POSITION pos);
    virtual void DrawCell(CDC* dc, CContentBlock* cell, const RECT& rect, CUnit* unit, int state);
    void InvalidateLogical(const RECT& rect, BOOL erase = TRUE);
    void InvalidateCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn);

    // ---- selection and status (RegularFormSelection.cpp) ----
    virtual int SetSelectionRect(int lastRow, int firstRow, int lastColumn, int firstColumn, int moveCurrent);
    virtual void ClearCellSelection(int redraw);
    void ClearUnitSelection(int redraw) override;
    void SelectRow(int row);
    void SelectColumn(int column);
    void SelectAll();
    // The view's select-all command selects every cell of the record area.
    void SelectAllUnits() override { SelectAll(); }
    int HasSelection() const;
    void GetSelectedRowRange(int* first, int* last) const;
    void GetSelectedColumnRange(int* first, int* last) const;
    virtual int IsCurrentCellSelected() const;
    void ExtendSelectionToPoint(int x, int y) override;
    virtual void ShowSelectionStatus();
    virtual CString GetCellStatusText() const;

    // ---- selection formats and clearing (RegularFormSelectionFormat.cpp) ----
    int SetSelectionFill(const FillBlock* fill);
    int SetSelectionHorzAlignment(BYTE alignment);
    int SetSelectionVertAlignment(int alignment);
    int ApplyCharFormatToSelection(const CharFormatChange& change);
    int ClearSelectedCells();
    // The blocks of the selection: the block of the first selected row (or
    // the next when that row lies inside one) to the last selected row,
    // those not empty and the head block.
    template <class F> void ForEachSelectedBlock(F&& f);
    // The same for the blocks that start in rows first..last.
    template <class F> void ForEachBlockInRows(int first, int last, F&& f);
    // f(cell, row, column) for every selected cell that has a cell of its own.
    template <class F> void ForEachSelectedCell(F&& f);

    // ---- scrolling (RegularFormScroll.cpp) ----
    void SetFirstVisibleRow(int row);
    void ShowRecordScrollBar(int show);
    CRect GetRecordScrollBarRect() const;
    int IsPointOnScrollStrip(int x, int y) const;
    virtual int OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel);
    CScrollBar* GetRecordBar() const;

    // ---- keys and mouse (RegularFormInput.cpp) ----
    int OnKeyDown(UINT key) override;
    int MoveActiveByKey(UINT key, int unused = 0) override;
    void OnMouseMove(int x, int y) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnMouseDrag(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int flags, int x, int y) override;
    // The right button: the click in a cell, the selection kept for a context menu.
    int ActivateCellAtPoint(int flags, int x, int y) override;
    void Activate(CDC* dc, int showProperties) override;
    void Deactivate() override;
    void NotifyViewActivation(BOOL activate) override;
    int GetDragLine() const;

    // ---- the unit tip (RegularFormTip.cpp) ----
    // point: the mouse moved there (or null); message: a window message
    // that hides the tip (0 for the periodic call).
    void HandleUnitTip(const POINT* point, UINT message);
    int GetTipState() const;
    // The tip's waits read this clock; the monotonic clock unless replaced.
    using TipClock = std::function<std::chrono::steady_clock::time_point()>;
    void SetTipClock(TipClock clock);
    // The whole value of the cell under a point whose number shows as a
    // fill of '#', and that cell; empty anywhere else.
    virtual CString GetFilledValueAt(CDC* dc, POINT point, CRect* cell);
    // That value of a cell as the painter shows it in the rectangle.
    static CString FilledValueOf(CDC* dc, CUnit* painter, CContentBlock* content, const RECT& cell);

    // ---- row heights, column widths and drag limits (RegularFormSizes.cpp) ----
    void SetRecordRowHeight(int height);
    virtual int GetSelectedRowHeights(CUIntArray* heights, CUIntArray* rows, int* recordRowHeight);
    int GetSelectedColumnWidths(CUIntArray* widths) override;
    virtual int SetSelectedRowHeights(const CUIntArray& heights, int recordRowHeight, int mark1, int mark2);
    virtual int SetSelectedColumnWidths(const CUIntArray& widths);
    int GetCurrentColumnWidth() const;
    int GetCurrentColumnIndex() const;
    virtual void GetRecordAreaRect(RECT* rect, POINT* origin, POINT* outerOrigin) const;

    // ---- the view's commands on plain forms reach the cells (RegularFormCommands.cpp) ----
    // A shown cell selection takes the character formats, the fill and 剪切
    // (which clears the cells); without one they fall to the active unit.
    int ApplyFormatToSelection(const CharFormatChange* change) override;
    int SetFillOfSelection(const FillBlock& fill) override;
    int CutActiveUnit() override;
    int CanCutSelection() const override;
    int CanSetRowHeights() override { return CanChangeRowHeights(); }
    int CanSetColumnWidths() override { return CanChangeColumnWidths(); }
    // The sizes of the selected rows (columns), or of the current one; the
    // size commands' refusal flag is always 0: a row or column never refuses.
    int GetSelectedRowHeights(CUIntArray* heights, int unused1 = 0, int unused2 = 0) override;
    int SetSelectedRowHeightsInBlock(const CUIntArray& heights) override;
    int SetSelectedColumnWidthsInBlock(const CUIntArray& widths) override;

    // ---- table lines and the fill bottle (RegularFormLineSettings.cpp) ----
    // A setting's kind (its scope) is 2 the selected cells' lines, 5 every
    // line, 7 the border; direction 0 vertical, 1 horizontal, 2 both.
    int ApplyLineStyleChange(const LineStyleSettings& settings, int direction) override;
    virtual int ApplyLineSetting(const LineStyleSettings& setting, int direction, int hostRow, int hostColumn);
    int HideAllLines() override;
    int ShowAllLines() override;
    // Record-form cells take solid colours only.
    int ApplyFillBottle() override;

    // ---- line moves (RegularFormLineMove.cpp) ----
    virtual int MoveTableLine(int kind, int distance, int keep, int outerRow, int outerColumn);
    void DrawDragLine(int kind, int x, int y);
    int EraseDragLine();

    // ---- inserting and deleting rows and columns (RegularFormRecordAreaEdits.cpp) ----
    // Rows: after flag, height (0 the record row height), count, the host's
    // row and column, whether to record, whether the current row gets a
    // block of its own. Columns: after flag, width (0 the default), count.
    int InsertRowAtLine(int after, int height = 0, int count = 1, int outerRow = -1, int outerColumn = -1,
                        int record = 1, int ownBlock = 0) override;
    int InsertColumnAtLine(int after, int width = 0, int count = 1, int unused = 0) override;
    int DeleteCurrentRow(int outerRow, int outerColumn, int record);
    int DeleteCurrentColumn();
    // 0 with the message's string id when the current column may not go.
    virtual int CanDeleteColumn(UINT* message) const;
    virtual CUnitField* NewColumnBinding() const;
    virtual int CanInsertRows() const { return 1; }
    virtual int CanInsertColumns() const { return 1; }
    virtual int CanDeleteRows() const { return 1; }
    virtual int CanDeleteCurrentColumn() const { return GetColumnCount() > 1; }

    // ---- undo records of the record area (RegularFormUndo.cpp) ----
    // The builder of the regular-form records; FALSE when the record cannot
    // be made (the edit then changes nothing). Nothing while replaying.
    int RecordUndo(int type, const void* a1 = nullptr, const void* a2 = nullptr, const void* a3 = nullptr,
                   const void* a4 = nullptr, const void* a5 = nullptr) override;
    int DispatchUndo(const BYTE* record) override;
    int DispatchRedo(const BYTE* record) override;
    // The selection reaches over every row and every column.
    virtual int SelectionCoversAll() const;
    const CContentBlock& DefaultCell() const;
    int DefaultCellFormatIndex() const;

    // ---- the record area as calculations see it (RegularFormCalc.cpp) ----
    // Column calculations: the form's own calculations whose target is a
    // column of the record area, computed row by row from other columns.
    // Outside calculations: those of other forms that read a rectangle of
    // the record area.
    CString GetCellText(int cell, COleVariant* value) override;
    CString GetRowCellText(int row, int cell, COleVariant* value) override;
    double AggregateBlockRect(int kind, const int rect[4], int* allEmpty) override;
    // Records of five from a combined form's template: a column with four
    // unused words is that column of the row (of the block a row -1 works
    // on). A record with a rectangle of an inner form adds nothing here.
    double AggregateRectList(int kind, int row, const std::vector<UINT>& records, int* allEmpty,
                             int* cells) override;
    int WriteBlockCellText(CDC* dc, int row, int cell, const CString& text) override;
    int WriteBlockCellValue(CDC* dc, int row, int cell, const CFormulaValue& value, CContentBlock* block) override;
    int GetCellTextAtRow(int row, int column, CString* text) const;
    // The aggregate of a column over the first row of every block, or of a
    // rectangle {first row, first column, last row, last column} (either
    // order in each pair); one number names a column. *allEmpty is cleared
    // when a cell had text; a product meeting an empty cell of a rectangle is 0.
    double AggregateColumn(int kind, int column, int* allEmpty) const;
    double AggregateRect(int kind, const CUIntArray& bounds, int* allEmpty) const;
    // The column is the target of a column calculation.
    virtual int IsColumnCalcTarget(int column) const;
    CCellCalc* FindCalcSetting(int column) const;
    // The columns of this form's record area a calculation reads, or null.
    const CUIntArray* ColumnSourcesOf(const CCellCalc* calc) const;
    int GetColumnCalcCount() const;
    // The outside calculations; null when there are none.
    const CPtrArray* GetOutsideCalcs() const;
    // A column calculation reads the column, or an outside one the cell.
    int IsCalcSourceCell(int row, int column) const;
    int GetCurrentColumnCalcKind() const;
    // After the cell changed (cut, undo): the row's calculations, then the
    // outside calculations that read what changed.
    virtual void RecalcAfterCellChange(int row, int column);
    // After the person changed the current cell; the owning forms follow.
    virtual void RecalcAfterEdit();
    // The form whose cell holds this one; a form on its own has none.
    virtual CRegularForm* GetContainingForm() const;
    // An inner form whose lines belong to the row of `form` it stands in.
    void SetContainingForm(CRegularForm* form);
    // The lines of another form's record (a view's sub-view, a group's
    // lines) take their variables from that form: their column formulas
    // compute there. A form on its own computes none.
    BOOL HasVariableSource() const override;
    // The current cell is being left: its calculations follow a changed text.
    void FinishCellInput();
    // The settings that read the changed cells (all without a list) for a
    // row, or for a block when row is -1; those that read changed targets follow.
    virtual int RecalcDependentCells(int row, const CUIntArray* changed, int draw, CUnitArray* block);
    // The calculations of a row read or printed, written into its block
    // without drawing; that is no edit, so the changed targets stay as they were.
    void RecalcReadRow(CUnitArray* block);
    const CUIntArray& GetChangedTargets() const;

    // ---- column calculations set and removed (RegularFormCalcSettings.cpp) ----
    // A shown selection of one row and several columns; *lastColumn the last selected.
    int CanApplyColumnAggregate(int* lastColumn = nullptr) const;
    // The selected columns but the current one become the sources of the
    // current column's aggregate.
    int ApplyAggregateToSelection(int kind);
    // FALSE, after message 132, when the target feeds one of the sources.
    BOOL SetCalcSetting(int target, const CUIntArray& sources, int kind);
    int DeleteCalcOfCurrentColumn();
    // 0 while calculations are protected; with record the 0x18E0 record.
    int DeleteAllCalcsWithUndo(int record);
    // The decimals of the current column's calculation; the old count, 0 without one.
    int SetCalcDecimals(int decimals);
    // A record form's calculated cells are its calculated columns.
    int GetCalculatedState() const override;
    void SetCalculatedDecimals(int mode, int decimals) override;
    // What the view's aggregate commands ask of the form.
    int SetAggregateCommand(int kind, int set) override;
    int CanSetAggregate() override { return CanApplyColumnAggregate(); }
    int GetActiveAggregateKind() const override { return GetCurrentColumnCalcKind(); }
    int RemoveActiveCalculation() override { return DeleteCalcOfCurrentColumn(); }
    int IsFormulaAggregateTarget() override { return 0; }
    int CanSetFormulas() override { return 0; }
    int HasCalculationSelection() const override;
    // 选择计算单元: the sources of the current column's calculation.
    void SelectCalculationSources() override;
    // This form's selection as a rectangle source of another form's calculation.
    int AppendSelectionSource(CCellCalc::EntryList* entries) override;

    // ---- independent statistics columns (RegularFormStatistics.cpp) ----
    // A column of content kind 0xA000 shows the first value of its own
    // SELECT per row. The statements are read again from the columns; the
    // column count.
    virtual int CollectIndependentStatistics();
    // The first column whose unit carries each number; FALSE when one names
    // none (RegularFormUnitNumbers.cpp).
    virtual int MapUnitNumbersToColumns(const CUIntArray& numbers, CUIntArray& columns) const;

    // ---- option and OLE object cells (RegularFormOptionCells.cpp) ----
    // A click (or key) on the current option or check cell: the options of
    // its union in the row are cleared, with one 0x1955 record.
    virtual void ToggleOptionCell(POINT point, int fromMouse, int state);
    // OLE objects have no host here: the stored bytes are kept and shown.
    virtual int IsOleColumn() const;
    // The old and new long-binary value of a cell, 0x1900 to 0x1907.
    struct CellValueState;

    // ---- computed values and column formulas (RegularFormFormulas.cpp) ----
    // Through the column's display format; a union head spreads the digits
    // over its members. 0 for a value it cannot show.
    int WriteComputedValue(CDC* dc, int row, int column, const CFormulaValue& value, CUnitArray* block);
    // Every calculated column's formula compiles; at the first failure the
    // batch takes message 512 unless *firstError was set already.
    int CheckColumnFormulas(int* firstError);
    // Each calculated column's formula becomes that column's calculation
    // when the design is stored; a formula that fails leaves its detail
    // lines and, once while *errorShown is 0, message 512. 1.
    int SetFormulaCalculations(int* errorShown, int checkNumbers) override;
    // The formula compiled; with a target (>= 0) it becomes that column's
    // calculation. Null, with detail lines in the batch, when it fails.
    int CompileColumnFormula(int target, const CString& text, int* firstError);
    // "[a]+[b]" of the selected columns but the current one; 0 when none.
    int MakeRowFormula(int kind, CString* formula) const;

    // ---- records to spreadsheets (RegularFormExport.cpp) ----
    // The records of the range (all, or a number from the current one),
    // as the record area shows them, into a new workbook the desktop opens
    // or, with a file name, into that file. 1 when written or when there is
    // nothing to write; 0 when the bridge or the file cannot be used or an
    // error stopped it (said through the message batch). The record set
    // stands on its record again afterwards. `statisticsRow` goes unchanged
    // to the independent statistics (-1: the exported row itself).
    virtual int ExportToSheetor(const ExportRange* range, int statisticsRow, const CString* fileName);
    // The records of `rs` from where it stands to its end, with this form's
    // columns and a title row numbered `firstRow`, to the open writer or
    // else to the bridge's entry point; the rows handed on, 0 without a
    // record set. DAO errors pass to the caller.
    int ExportThroughOdbcSheet(CDaoRecordset* rs, int firstRow, const SheetorBridge* bridge, int statisticsRow,
                               CFromSheetor* writer);

    // ---- binding to the record set (RegularFormBinding.cpp, RegularFormRecordset.cpp) ----
    void SetProjectDatabase(CProjectDatabase* database);
    CProjectDatabase* GetProjectDatabase() const;
    CDaoRecordset* GetRecordset() const;
    // The record set of the part the cursor stands in: a form holding inner
    // forms answers the one of the inner form being edited.
    virtual CDaoRecordset* GetCurrentRecordset() const;
    void ClearFieldBindings();
    void AddFieldBinding(const CString& name, int kind, int size, int column, int userName, const CString& hintSource,
                         int number1 = 0, int number2 = 0, const CString& text1 = CString(),
                         const CString& text2 = CString());
    void AddColumnFormat(const CString& format, WORD flags, int valueType);
    void NoteFieldSlots();
    void InitColumnStates();
    void ResolveKeyFields(const CStringArray& keys, const CString& table, int onlyMatch);
    CString BuildFromWhere(const CString& where, CStringArray& tables);
    CDaoRecordset* OpenRecordsetBySql(const CString& sql, CContentBlock* block, const CString& source, int unused,
                                      int* failed, int move, CPtrArray* oldRecordsets, int ignoreTypes);
    void ResetRecordState(int dropTypes);
    void CountRecords(int move, int move2, int fromFirst);
    // While the count is pending the form knows the records read so far:
    // KnowRecords reads on to `records` of them, FinishCount to all, and
    // CountRecordsStep (idle time) a step further; it answers TRUE while
    // counting goes on.
    void KnowRecords(LONG records);
    void FinishCount();
    int CountRecordsStep();
    int IsCountPending() const;
    virtual int CheckFieldTypes(UINT titleId = 547, UINT textId = 546);
    // Whether the column's unit takes a field of the stored DAO type.
    virtual int ColumnAcceptsFieldType(int column, CUnit* unit, short daoType);
    // Whether the unit a column of its field's kind is given would take it.
    int ColumnKindAcceptsFieldType(int column, const CUnitField* binding, short daoType) const;
    virtual void SetColumnReadOnly(int column, int readOnly);
    void MapFieldsToRecordset();
    virtual void PrepareAutoFillRules();
    void SetOpenOptions(int options);
    // The options its record sets are opened with: read-only for a read-only user, else exclusive or none.
    int GetRecordsetOptions() const;
    void CountServerTextsByCharacters();
    // A form on one table may walk it as a table (in index order); the
    // others open a dynaset of their SELECT.
    void SetOpenType(int type);
    // A table asked without a statement or condition, in the project's own
    // database, is read as the table itself (its indexes give orders and seeks).
    static BOOL ReadsTableItself(const CZarnDoc& doc, const CViewRequest& request);
    void SetUserRight(short right);
    int IsSingleTable() const;
    int GetFieldCount() const;
    int IsFieldPresent(int field) const;
    // The record-set field a column shows; -1 for none.
    int GetColumnRecordsetField(int column) const;
    int IsColumnEnabled(int column) const;
    int IsFieldEditable(int field) const;
    int GetTypeCheckState() const;
    // Computed columns are typed by the rows read: a form of them takes its
    // records without the check.
    void PassFieldTypeCheck();
    const std::vector<int>& GetKeyColumns() const;
    const CStringArray& GetMissingKeyNames() const;
    // The key fields (by key index) the form shows in no column.
    const std::vector<int>& GetMissingKeys() const;
    int GetLookupRuleCount() const;
    const CLookupRule* GetLookupRule(int i) const;
    CString GetRecordSourceText() const override;
    // The row layout the row blocks read records with.
    RecordRowLayout MakeRowLayout() const;

    // ---- column units and cell values (RegularFormColumnUnits.cpp, RegularFormCellValues.cpp) ----
    // options: four texts per column (checked value, unchecked value and
    // their captions), or null for columns of database fields alone.
    virtual void CreateColumnUnits(const CStringArray* options);
    void SetColumnUnion(int column, const CUIntArray* members);
    void SetCheckedValues(const CStringArray& values);
    virtual CUnit* GetColumnUnit(int column) const;
    virtual CUnit* GetColumnPainter(int column) const;
    // A walk through many rows passes its row layout, made once.
    void GetRowCellText(CString& text, CUnitArray* block, int column, COleVariant* value, short* daoType,
                        const RecordRowLayout* layout = nullptr);
    void GetCellTextAtRow(CString& text, int row, int column, COleVariant* value, short* daoType);
    void GetBlockCellText(CString& text, CUnitArray* block, int column, COleVariant* value);
    void GetCurrentRowCellText(CString& text, int column, COleVariant* value);
    int SetCellTextAt(CDC* dc, int row, int column, const CString& text);
    int SetCurrentRowCellText(CDC* dc, int column, const CString& text);
    CString GetColumnFormat(int column) const;
    // The owner form's values of its current record for the link fields;
    // false when it has none to give.
    using LinkValueSource = std::function<bool(std::vector<COleVariant>&)>;
    void SetLinkFields(const std::vector<int>& valueIndexes, LinkValueSource source);
    int FillLinkFields();
    // The master record's values of the relation keys, in the order of the
    // key columns; an inner form's owner gives them.
    void SetMasterKeyValues(LinkValueSource source);
    // The form lists records that belong to another form's current record.
    virtual int HasMasterRecord() const { return IsInnerForm(); }

    // ---- current-record conditions (RegularFormConditions.cpp) ----
    struct ChoiceEntry {
        CString targetNames;     // names separated by ";"
        std::vector<int> columns;
    };
    void SetChoiceConditions(int field, const std::vector<ChoiceEntry>& entries);
    virtual CString GetCurrentRecordCondition();
    void SetRecordHintKeyColumns(const std::vector<int>& columns);
    void SetBuiltByOwner(int built);
    virtual CString GetRecordHintCondition(const RecordHintSettings* settings);

    // ---- record hints (RegularFormRecordHint.cpp) ----
    int GetRecordHintSetting() override;
    void CancelRecordHint() override;
    int ShowRecordHint(UINT key, int* result, int fromKeyDown, int keyAlreadyHandled, int force) override;
    // The picked record's values into the current row's columns, pairwise,
    // as typed values; a value the hint's records lack (empty) is passed
    // over. 1 when any was written.
    int FillRowFromHint(const std::vector<int>& columns, const std::vector<COleVariant>& values);
    int FillFromLookupTables(int show);

    // ---- record navigation (RegularFormNavigation.cpp) ----
    virtual int HasRecords() const;
    int IsRecordSetEmpty() override;
    virtual int IsOnAppendRow() const;
    virtual int CanMoveNext() const;
    virtual int CanMovePrev() const;
    virtual int IsAtFirstRecord() const;
    virtual int IsAtLastRecord() const;
    virtual int CanDeleteCurrent() const;
    virtual int CanDeleteRecords() const;
    int IsTableType() const;
    int IsDocumentModified() const;
    virtual int MoveFirstRecord(int force, int redraw, int save);
    virtual int MoveLastRecord(int force, int redraw);
    int ScrollRecords(int delta, int force, int keepColumn);
    int LoadRows(int first, int redraw);
    int GoToAppendRow();
    int SetIndexOrder(const CString& index);
    int SeekInIndex(const CString& index, const CStringArray& keys, const std::vector<int>& kinds,
                    const CStringArray& formats, const CString& comparison);
    virtual void ClearCurrentRowMarks();
    CString GetRecordTipText(int record);
    int GetRowCount() const;
    int GetCurrentRecord() const;
    int GetTopRecord() const;
    int GetVisibleRows() const;
    int GetAppendRows() const;
    // The row check of loading (the forms built over others refuse rows).
    virtual int AcceptLoadedRow(int row, CString& message) { (void)row; (void)message; return 1; }
    // A record read outside the rows (a printed one) reads what its inner
    // cells hold before its calculations fold them.
    virtual void LoadOffRowInnerRecords(CUnitArray* block) { (void)block; }
    virtual void RowsLoaded() {}
    // Records may be added (the owning forms decide; the user's right too).
    virtual int CanAddRecords() const;
    // The current record is saved before every move; 0 refuses the move.
    virtual int SaveRecord();
    // Asked by SaveRecord before it writes: 1 when the form let go of records it held.
    virtual int BeforeSaveRecord() { return 0; }
    // Reopens the record set and goes to the first record; with `announce`
    // the person is told first. 1.
    virtual int Refresh(int announce = 0);
    // ---- what the view's record commands ask (RegularFormRecordCommands.cpp) ----
    // Moves to the append row unless the form stands on it.
    virtual int AppendNewRecord();
    // The current row may be stored: columns bound, a record set that can be
    // written, and for add-only rights only on the append row.
    virtual int CanCommit() const;
    virtual int CanFind() const;
    // The table-form hooks the view asks.
    int CanMoveRecord() override { return HasRecordset(); }
    int IsRecordBound() const override;
    int HasRecordBinding() const override;
    int GetRecordSource() override;
    CString BuildKeyCondition() override { return GetCurrentRecordCondition(); }
    CString GetActiveFieldName() override { return GetCurrentFieldName(); }
    CString ExpandFieldReferences(CString text) override;

    // ---- writing records through the triggers (RegularFormRecordSave.cpp, RegularFormBulk.cpp) ----
    int AddRecord(int* added);
    virtual int DeleteRecord();
    // Asked by DeleteRecord first: 0 keeps the record.
    virtual int BeforeDeleteRecord() { return 1; }
    virtual int CanAddRecord() const;
    void CancelRecordEdit(int clear);
    void ClearPendingEdits();
    virtual void UndoRowEdits();
    // After a step of 撤消: a record whose changed cells all show its stored
    // values again is no longer changed.
    void UnmarkRowShowingStoredRecord();
    virtual int DeleteAllRecords();
    virtual int DeleteRecordsFromCurrent(int count);
    int ImportRecords(CDaoRecordset* destination, const CString& sourceSql);
    // The table the triggers of this form's writes belong to: the data
    // view's source table, else the one table of its fields.
    virtual CString GetTriggerTableName() const;
    void SetUseTriggers(int on);
    // A source text "<SQL>select</SQL>" with "<MT>a,b</MT>": the import's
    // SELECT and the second-kind triggers its records leave out.
    void SetImportSql(const CString& source, const CStringArray* names);
    // A source field of the data view that sets up the import.
    struct ImportSourceField {
        CString name;
        short daoType = 0;
        LONG size = 0;
    };
    // The import from a table: its fields that match a present field of the
    // form are mapped; the relation keys the form fills itself go to the
    // two lists (source key, its partner). Or a "<SQL>" source text.
    void SetImportSource(const std::vector<ImportSourceField>& fields, const CString& source, CStringArray& keyNames,
                         CStringArray& partnerNames);
    // The fields a file may be imported into for a content kind (16 picture,
    // 32 metafile, 48 OLE object, 64 file); 0 when the current column takes none.
    int GetFileImportFields(CStringArray& names, CWordArray& daoTypes, CUIntArray& textFields, CUIntArray& fields,
                            CString& currentField, int contentKind);
    // The exception's text with its code; with `show` also in a box.
    virtual CString DaoErrorText(CDaoException* e, int show);
    const CString& GetImportSql() const;
    const CStringArray& GetImportNames() const;
    // Rights of the person on the rows: kind 32 answers by its rows.
    int CanEditRecords() override;
    int CanDeleteRecord() override { return CanDeleteCurrent(); }
    int CanEditActiveUnit(int key) override;
    int AskTriggerQuestion(const CString& text) override;
    void TriggersWrote(const CString& operation, const CStringArray& passiveTables, BOOL activeChanged) override;
    // An inner form's owner shows records that the triggers of the form's
    // writes may reach; it is told each operation whose triggers ran.
    using TriggerWriteListener = std::function<void(const CString& operation)>;
    void SetTriggerWriteListener(TriggerWriteListener listener);
    virtual void RecordChanged() {}
    virtual void RecordAdded() {}
    // Fills the current row's automatic cells before a write; 0.
    virtual int AutoFill(int redraw);

    // ---- long-binary cells (RegularFormLongBinary.cpp) ----
    // The inner form of a combined form that is being edited; none here.
    virtual CRegularForm* GetActiveInnerForm() const { return nullptr; }
    // Record cells take long-binary values: an inner form of a combined form,
    // or a form that shows its own table's records (a data view).
    virtual int TakesLongBinaryValues() const { return IsInnerForm(); }
    virtual int CanSetPicture();
    virtual int CanSetFile();
    virtual int CanSetMetafile();
    // Setters of the current cell; row and column -1 name the current cell.
    // With an empty path the value is removed. 1 on success.
    virtual int SetPictureFromFile(const CString& path, int row, int column, BOOL nameOnly);
    virtual int SetMetafileFromFile(const CString& path, int row, int column, BOOL nameOnly);
    virtual int SetFileFromPath(const CString& path, int row, int column, BOOL nameOnly);
    // A packed DIB (from the clipboard): stored as a BMP file image.
    virtual int PastePicture(const BYTE* dib, size_t length);
    struct FileImportSettings {
        int field = -1;        // the record set's long-binary field
        int kind = 0;          // 16 picture, 32 metafile, 48 OLE object, 64 file
        BOOL nameOnly = FALSE; // link (OLE) or keep the name only
        int nameField = -1;
        BOOL keepExtension = FALSE;
        int numberField = -1;
        int start = 0;
        int running = 0;
        CString prefix;
        CString width; // its length is the digit count
    };
    // One record per file: 0 when written, 1 when skipped, -1 when the import must stop.
    virtual int ImportFileAsRecord(const CString& path, const FileImportSettings& settings);
    // The picture and metafile commands' tests.
    int CanInsertMetafile();
    // The record set's index of the current column's field; -1 for none.
    virtual int GetCurrentFieldIndex();
    // File imports: only a form that holds inner forms answers, while none is active.
    virtual int CanImportPictures() { return 0; }
    virtual int CanImportMetafiles() { return 0; }
    virtual int CanImportDocuments() { return 0; }
    virtual int CanImportOleFiles() { return 0; }
    int CanInsertDocument();
    virtual int IsOleCellCurrent();
    // The current cell holds a stored OLE object or an embedded file.
    int HasCurrentOleObject();
    // 删除对象: the current cell's OLE object cleared, undone as one step (0x1AC0).
    int DeleteCellOleObject();
    // 插入新对象: the current object cell of a record that takes edits.
    int CanInsertCellOleObject();
    // The file at `path` embedded into the current object cell as a stored
    // file, undone as one step (0x1AD0); 0 when it cannot be read.
    int InsertCellOleFile(const CString& path);
    // 打开对象 on the current object cell.
    void OpenCellOleObject();
    // Copy and paste of the current picture or metafile cell (RegularFormCellClipboard.cpp).
    int CopyCellToClipboard();
    int PasteIntoCell(COleDataObject* data);

    // ---- cell snapshots for the undo records (RegularFormCellSnapshots.cpp) ----
    // The serialized cells of the selection, row by row: per cell a 32-bit
    // length and the bytes. Empty (size 0) when memory runs out, after the message.
    std::vector<BYTE> GetSelectedCellsBuffer(POSITION* firstBlock);
    // The selected columns that no calculation fills, archived for every row
    // block of the selection; the blocks' first rows go to `rows`. Empty on failure.
    virtual std::vector<BYTE> SaveSelectedColumns(std::vector<int>* rows);
    // The cells of the range (rows first..last, columns first..last) that hold
    // more than one paragraph, behind a header and the row, offset and length tables.
    std::vector<BYTE> MakeRangeSnapshot(const CellRange& range, int withContents);
    // Writes the stored cells of a snapshot back and redraws them; 0 when the
    // snapshot does not check (nothing is changed then).
    int RestoreRangeSnapshot(CDC* dc, const BYTE* snapshot, size_t size);
    // Appends a copy of every row block to the list; the list's new count.
    virtual int CopyRowList(CPtrList* target);

    // ---- record area services (RegularFormRecordRows.cpp) ----
    int GoToRow(int row, int column);
    int GetCurrentRowHeight() const;
    int FindTextInTable(const CString& text, int forward, int fromCurrent);
    int FindTextInColumn(const CString& text, int forward, int fromCurrent);
    // The text in the shown cells from the current one on, then in the
    // records the form has not loaded (RegularFormSortFind.cpp); 1 when found.
    int FindTextInRecords(const CString& text);
    // 1 when the cell may be edited; *locked tells a column kept read-only.
    int CanEditCell(int row, int column, int* locked = nullptr) const;

    // ---- sort, find and auto-fill (RegularFormSortFind.cpp) ----
    virtual CString GetSortFieldName();
    virtual int CanSortByColumn();
    virtual int CanSort();
    virtual int SortAscending();
    virtual int SortDescending();
    virtual int SetSortText(const CString& sort);
    CString GetSortOrder() const;
    // direction: AFX_DAO_NEXT, _PREV, _FIRST or _LAST; byColumn: the text is
    // a value of the current column, else the whole condition.
    virtual int FindRecord(const CString& text, LONG direction, int byColumn);
    // The find dialog's lists over every field of the record set, by its
    // name there so that a condition finds in it: 0 without fields.
    virtual int FillFindLists(CStringArray& names, std::vector<int>& kinds, CStringArray& formats);
    // ---- auto-fill rules (RegularFormAutoFillRules.cpp) ----
    virtual void BuildAutoFillRules(const std::vector<AutoFillBinding>& bindings);
    int GetAutoFillRuleCount() const;
    const AutoFillRule* GetAutoFillRule(int rule) const;
    // The active unit's text into the current cell; a unit attached to the
    // cell already edits the cell's own lists.
    virtual void StoreActiveUnitText();

    // ---- column buttons (RegularFormColumnButtons.cpp) ----
    // Each button onto its column's cell of the current row; keepOld: the
    // old places are not erased first.
    virtual void PlaceColumnButtons(CDC* dc, int keepOld);
    // The current row moved: the buttons follow it at once, the cells they
    // leave are drawn again by the next paint.
    void MoveColumnButtonsToCurrentRow();
    virtual CZarnButtonCtrl* GetButtonAt(POINT point);
    virtual CZarnButtonCtrl* GetPressedButton();
    CZarnButtonCtrl* GetCurrentColumnButton();
    void SetCurrentColumnButton(const ColumnButtonSettings& settings);
    int ClickColumnButton(POINT point);

    // ---- context menu, import entry and command states (RegularFormCommandStates.cpp) ----
    int ShowRecordMenu(POINT screen) override;
    // The first popup of the menu resource, tracked at the screen point; 0 when it cannot be loaded.
    static int TrackRecordMenu(UINT id, POINT screen);
    virtual int CanImport();
    virtual int ImportFromSource();
    virtual int CanEditCurrentCell();
    virtual int CanPasteIntoCurrentCell();
    int CanPaste() override { return CanPasteIntoCurrentCell(); }
    int GetHelpTopic(int* id) const override;
    // Pane 2 of the status bar: whether the record set takes edits.
    virtual void ShowUpdatableState();

    // ---- column services (RegularFormColumnServices.cpp) ----
    // The property lines of the current column (kind, name, type, length,
    // format); text: an independent statistic's SQL. 0 for other columns.
    virtual int DescribeCurrentColumn(CStringArray& lines, CString& text);
    // Values into the current row's cells of the columns (both lists in
    // turn, one value each), with their undo record; 1 when any was written.
    virtual int PutFieldValues(const std::vector<int>& columns, const std::vector<int>& moreColumns,
                               const std::vector<COleVariant>& values);
    void RedrawCell(CDC* dc, int column);

    // ---- the columns' bindings in the designer (RegularFormColumnBindings.cpp,
    // RegularFormPropertyGrid.cpp, RegularFormBindingUndo.cpp) ----
    // The columns' record source: an empty text clears it, a text holding
    // "<SQL>" and "</SQL>" is kept as it stands, any other text names a
    // table of the project whose fields mark the columns present.
    void BindColumnsToSource(const CString& source, const CString& second);
    // Binds column c to the field fields[c] of `table` as the project
    // defines it, then to the source; `excluded` names are never present.
    // The number of columns bound.
    int SetupColumnBindings(const CStringArray& fields, const CString& source, const CString& table,
                            const CStringArray& excluded);
    virtual int AreBindingsPrepared() const;
    // The source table has the column's field, with its type and size.
    int IsColumnInSource(int column) const;
    int SetRecordHint(const CString* source, int flag, const CString* textA, const CString* textB,
                      int value) override;

    // ---- the drop-down of a cell (RegularFormCellChoices.cpp) ----
    // The current cell's input list, or the calendar of a date field, behind
    // a button at the cell's end; with dropDown it opens at once. Only while
    // the cell may be edited in records that may be written.
    virtual void ShowCellChoices(int dropDown);
    void ShowInputPanel(int fromTyping) override { ShowCellChoices(fromTyping); }
    int HideInputPanel() override;
    // The width the button of the current cell's drop-down takes at the
    // cell's end, with its gap; 0 when the cell offers none.
    int GetDropDownRoom();
    // A pick becomes the current cell's text, with its undo record.
    int OnChoiceListPick(const CString& label) override;
    // The picked text becomes the active cell's as typed text, one step of undo.
    int TypeChoiceIntoActiveCell(const CString& label);
    int OnCalendarPick(const COleDateTime& date) override;

    // The import's condition, after its SELECT; it may name cells.
    void SetImportCondition(const CString& condition);

    // ---- printing records (RegularFormPrint.cpp) ----
    // A form with a record set prints its records, in the job's range, with
    // its title row on top of each page or above every record, and the job's
    // spacing after each record.
    void OnPrintNotify(int event, CDC* dc, CPrintInfo* info) override;
    int ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck) override;
    int PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                  int* height, int dataOnly) override;
    CTableForm* GetPrintTitleForm() const override;
    int LimitPrintToSelection() override;
    void EndPrinting(CPrintInfo* info) override;
    // The records of another record set with the form's fields (a master
    // record's lines) printed as the form's own: from state->firstRow, at
    // most state->rowCount of them. The form's record set stays its own.
    int PrintRecordsOf(CDaoRecordset* records, CDC* dc, const RECT* clip, const FormPrintContext* context,
                       const FormPrintState* state, int dataOnly, int* height = nullptr);
    // The job of the settings' range over records counted from 0, current
    // being the record the form shows.
    static RecordPrintJob MakePrintJob(const PrintSettings* settings, int records, int current);
    // The form prints such a job over another record set (PrintRecordsOf);
    // an empty job ends it.
    void SetPrintJob(const RecordPrintJob& job);
    // The records of the job on the page, from the state's first record: the
    // height in form pixels of those that fit, or -1.
    int FitPrintJobOnPage(const RECT* page, FormPrintState* state, int verticalCheck);
    // The form above this one that holds its column titles.
    void SetTitleForm(CTableForm* form);
    // The spacing printed after each record, in points; the print dialog
    // changes it. Not stored with the form.
    virtual double GetRowSpacingPt() const;
    virtual void SetRowSpacingPt(double points);
    // The selected rows as records first .. end-1; 0 without a row selection.
    int GetSelectedRecordRange(int* first, int* end) const override;
    const RecordPrintJob& GetPrintJob() const;

protected:
    // ---- the form's own workings: no caller uses them ----
    // Kind, storage and construction.
    int GetDefaultColumnWidth() const;
    void SetSingleRowBlocks(int on);
    // Row blocks.
    CUnitArray* SplitRowBlockAtCurrent(int redraw);
    // The last further row of the block before pos as a block of its own;
    // the block that now holds that row, null without a block before.
    CUnitArray* SplitLastRowOfPrevious(POSITION pos);
    // The further rows of the block at pos as a block of their own.
    CUnitArray* SplitAfterFirstRow(POSITION pos);
    int CompactRowBlocksStep();
    std::vector<BYTE> PackColumnCells(CUIntArray* lengths);
    std::vector<BYTE> PackCurrentRowCells(CUIntArray* lengths);
    // Columns and geometry.
    int GetColumnsWidth(int count) const;
    int GetColumnAt(int x) const;
    // The top and height of a row on the view; height 0 outside the area.
    void GetRowTopAndHeight(int row, int* top, int* height) const;
    CRect GetInnerCellRect(const RECT& outer, POSITION block, int offset, int column, int ignoreBottom = 0,
                           int bottomBorder = 0) const;
    int IsPointInRecordArea(int x, int y) const;
    CString GetColumnTipText(int column) const;
    CString GetFirstColumnName() const;
    const CUIntArray& GetSerialColumns() const;
    void GetColumnDefinitions(const ColumnDefinitionLists& lists) const;
    virtual void DropCurrentLookupRule() {}
    int SelectionSpansRows() const;
    int SelectionSpansColumns() const;
    int CanTakeTextFormats() const;
    // The current cell.
    virtual void UseColumnUnit();
    virtual void ReattachCurrentCell();
    void AttachCurrentCell();
    void BindUnitToColumn();
    void AdoptUnitBinding();
    void SetUnitStateForCell(CUnit* unit, int row, int column);
    void ShowUnitInCurrentCell(CUnit* unit, CContentBlock* cell, const RECT& rowRect);
    void MoveUnitToRect(const RECT& rect);
    void MoveUnitToCurrentCell();
    virtual void ShowCurrentCell();
    virtual int ShiftActiveUnit(int distance);
    void ResetScrollPosition();
    // The records went: the next edit notes its cell afresh.
    void ForgetPositionMarks() { SetTrackedPosition(POINT{-1, -1}); }
    int RedirectToSourceColumn(int* column) const;
    // Drawing.
    virtual void FillFurtherRow(CDC* dc, int top, int height, POSITION block, int offset);
    virtual void DrawLines(CDC* dc, int backgroundOnly = 0);
    virtual void FillBelowRows(CDC* dc, int y);
    // The rows from the head of the row list that are drawn.
    int DrawnRowLimit() const;
    // The height of the record area the drawn rows take.
    int DrawnAreaHeight() const;
    // An inner list's signs that records lie above or below the rows shown.
    void DrawMoreRecordsSigns(CDC* dc);
    virtual COLORREF GetRecordAreaColour() const { return RGB(255, 255, 255); }
    virtual void InvalidateSideBorder();
    // Selection and status.
    int IsCellInSelection(int row, int column) const;
    CRect GetCellsRect(int row1, int column1, int row2, int column2) const;
    void DrawSelectionHighlight(CDC* dc);
    void FinishSelectionDrag();
    CellSelection GetSelection() const;
    void SetSelection(const CellSelection& selection);
    CRect GetSelectionRectangle() const;
    void ShowCellStatus();
    // Selection formats and clearing.
    std::vector<RunPair> GetSelectionRunFormats();
    void RefreshUnit(int value, CUnit* unit, int flag);
    // Scrolling.
    int MakeRowVisible(int row, int redraw);
    void ScrollArea(int dx, int dy, const RECT& scroll, const RECT* clip, int erase);
    virtual void UpdateRecordScrollBar();
    // Keys and mouse.
    // The record side's keys: a form bound to a database takes some.
    virtual int HandleKey(UINT key);
    CUnit* ClickInCell(int x, int y, int flags);
    // Row heights, column widths and drag limits.
    virtual void MoveRecordArea(POINT delta);
    int CanChangeRowHeights() const { return !IsLinesProtected(); }
    int CanChangeColumnWidths() const { return !IsLinesProtected(); }
    // Line moves.
    virtual int ClampVisibleRowsChange(int distance) { return distance; }
    // Undo records of the record area.
    // The record-area records replayed: undo takes the old state, redo the new.
    int ReplayRegularRecord(const BYTE* record, bool undo);
    // The record area as calculations see it.
    CCellCalc* GetCalcOfCurrentColumn() const;
    int HasColumnCalcs() const { return GetColumnCalcCount() > 0; }
    int HasCalculations() const { return HasAnyCalculation(); }
    void OnCellInputDone() { RecalcAfterEdit(); }
    // The column calculations of a row that read the changed columns (the
    // given or current column without a list), again for every target that
    // changed, until nothing changes. Only a row that starts a block.
    void RecalcRowCells(int row, int column, const CUIntArray* changed);
    void RecalcCurrentRow(const CUIntArray* changed);
    // One calculation over every row, its dependents, the outside ones.
    void RecalcForCalc(CCellCalc* calc);
    int RecalcAllRows(int draw);
    int RecalcAll();
    // Column calculations set and removed.
    // A source column, through the column calculations behind it, reads the target.
    int CalcFeedsColumn(int target, const CUIntArray& sources) const;
    // A calculation of the target column over the source columns (with a
    // formula in place of the aggregate), held by the form; null when it cannot be made.
    CCellCalc* MakeColumnCalc(int target, const CUIntArray& sources, int kind, std::unique_ptr<CCaseFormula> formula);
    // The target cells keep their last values. 1.
    int RemoveCalcSetting(int target);
    int DeleteColumnCalcs();
    int DeleteAllCalcs();
    // Selects what a calculation reads: with sameRow the current row from the
    // first to the last listed column, else the rectangle {first row, first
    // column, last row, last column}.
    void SelectCalcSources(const CUIntArray& cells, int sameRow);
    // The calculations records: 0x18C0, 0x18D0, 0x18E0, 0x1940 (RegularFormCalcUndo.cpp).
    int WriteCalcRecord(UndoRecordWriter& w, int type, const void* a1, const void* a2);
    int ReplayCalcRecord(const BYTE* record, bool undo);
    // Option and OLE object cells.
    virtual int HasOleObject() const;
    // The option union the column is a member of; null for none.
    const CUIntArray* OptionUnionOf(int column) const;
    int IsOptionCellChecked(CUnitArray* block, int column) const;
    void SetOptionCell(CUnitArray* block, int row, int column, int checked);
    int WriteOptionRecord(UndoRecordWriter& w, const void* a1, const void* a2, const void* a3, const void* a4);
    int ReplayOptionRecord(const BYTE* record, bool undo);
    int WriteCellValueRecord(UndoRecordWriter& w, const void* a1, const void* a2, const void* a3);
    int ReplayCellValueRecord(const BYTE* record, bool undo);
    // Gives the current row its own block; the current cell, or null.
    CContentBlock* OwnCurrentCell();
    // The new value into the current cell, with its undo record.
    int StoreCellValue(int type, const CellValueState& value, int relayout);
    // Computed values and column formulas.
    int WriteComputedValueInCurrentRow(CDC* dc, int column, const CFormulaValue& value, CUnitArray* block);
    int CheckFormulaForColumn(int target, int ownColumn, const CString& text);
    // Binding to the record set.
    // Records to know with the window at `top`.
    LONG KnownAhead(LONGLONG top) const;
    int rsPrepareColsType();
    int ReadSourceFieldInfo();
    void SetLastBlockRowCount(int rows);
    int BuildLookupRules();
    void SetSortOrder(const CString& sort);
    void SetAutoFillColumns(const std::vector<int>& columns);
    int GetFieldToRecordset(int field) const;
    // The same into `layout`, whose lists keep their room.
    void FillRowLayout(RecordRowLayout& layout) const;
    // Column units and cell values.
    CPtrArray* GetColumnUnits();
    void GetCurrentValue(COleVariant& value);
    int SetBlockCellText(CUnitArray* block, int column, const CString& text);
    // After a cell of the block was written behind the editing unit's back
    // (column -1: any cell of it), the unit takes the cell's lists again.
    void KeepUnitOnWrittenCell(CUnitArray* block, int column);
    int GetColumnFieldValue(int column, COleVariant& value, short* daoType);
    int GetColumnPackKind(int column) const;
    int RefreshKeyCells();
    // Current-record conditions.
    void BuildSelectList(CString& text);
    // Record hints.
    void SetLookupRulesEnabled(int on);
    // Record navigation.
    virtual int HasCurrentRecord() const;
    int ScrollRecordsBack(int n, int force) { return ScrollRecords(-n, force, 0); }
    virtual int MoveToScrollPosition(CDC* dc, int position, int unused, int keepColumn);
    void RefreshCurrentRow();
    void ClearRowMarks(CUnitArray* block);
    void WarnIfChangedByOthers();
    virtual void EnteredAppendRow() {}
    virtual int JumpsToFirstColumnOnAppend() const { return 0; }
    // The auto-fill rules allow filling from the column.
    virtual int CanAutoFillColumn(int column) const { (void)column; return 1; }
    void SetAppendRows(int rows);
    // Writing records through the triggers.
    virtual int CanChangeRecord() const;
    int ValidateCurrentRow();
    // Dialog 375; TRUE when the person chose to drop the row's changes.
    int ShowSaveError(const CString& text, const CString& details);
    void SetUserNameCell();
    int SetUserNameField(CDaoRecordset* recordset);
    void EnterIndexOrderAfterWrite();
    // The document whose triggers the writes go through; null without them.
    CZarnDoc* TriggerDocument() const;
    void SetSourceTable(const CString& table);
    // Triggers wrote into tables other forms of the owner show.
    virtual void PassiveTablesChanged(const CStringArray& tables) { (void)tables; }
    // Per-row check after a write (the forms built over others refuse rows).
    virtual int CheckWrittenRow(CString& message) { (void)message; return 1; }
    virtual int AfterDelete() { return 1; }
    // Long-binary cells.
    // Enhanced-metafile bits, as a metafile handle holds them.
    virtual int SetMetafile(const BYTE* bits, size_t length);
    // Finished long-binary values.
    virtual int SetPictureData(const BYTE* bytes, int length);
    virtual int SetFileData(const BYTE* bytes, int length);
    // Record area services.
    int ReloadVisibleRows();
    int MoveRows(int delta);
    virtual CString GetCurrentFieldName();
    virtual CString SubstituteCellRefs(const CString& text);
    // Per record-set field with a source: "table.field", its kind and caption.
    virtual int GetSourceFields(CStringArray& names, CStringArray& captions, std::vector<int>& kinds);
    // Sort, find and auto-fill.
    void AppendFieldNames(CStringArray& names) const;
    // Auto-fill rules.
    // The column of the bound field named `field` or `table.field`; -1 for none.
    int ColumnOfSourceField(const CString& table, const CString& field) const;
    // One condition per main-table key of `keys`: the relation (main keys
    // paired with foreign keys of `foreignTable`) names the foreign key whose
    // column gives the value.
    std::vector<AutoFillCondition> MakeAutoFillConditions(const CStringArray& keys, const CWordArray& keyTypes,
                                                          const CStringArray& mains, const CStringArray& foreigns,
                                                          const CString& foreignTable) const;
    // The rules of one bound field linked to a main table by a relation.
    void AddLinkedFieldRules(int field, const CString& mainTable, const CStringArray& mains,
                             const CStringArray& foreigns);
    // Column buttons.
    // Takes the buttons off the view (hide) or draws them where they are.
    void DrawColumnButtons(CDC* dc, int hide);
    // Context menu, import entry and command states.
    virtual int HasRecordsForCommands();
    virtual int HasMoreRowsThanAppend();
    virtual int IsSerialNumberColumn(int column) const;
    virtual COLORREF GetDefaultCellColour() const { return GetRecordAreaColour(); }
    virtual int GetMinimumDragSize() const { return 60; }
    virtual CPoint GetSubOffset() const { return CPoint(0, 0); }
    void GetBorderStyles(CLineStyle styles[4]) const;
    // Column services.
    virtual int UsesRecordHint();
    // The source name an owning data view keeps; a form on its own has none.
    virtual CString GetOwnerSourceName() { return CString(); }
    void InvalidateSelection();
    void InvalidateFormTop();
    // The columns' bindings in the designer.
    // The undo record of a column's binding (0x19B0); an empty definition
    // stands for no binding.
    void PushBindingRecord(int column, const std::vector<BYTE>& oldDefinition, const std::vector<BYTE>& newDefinition,
                           const std::vector<BYTE>& oldInfo, const std::vector<BYTE>& newInfo);
    // The column's binding as a field definition (made, and taken by the
    // active unit when the column is current, when it has none).
    CUnitField* ColumnDefinition(int column);

    void InitMembers();
    void DeleteColumns();
    // The record counters the cell keeps with its records.
    void TakeRecordCounters(const CContentBlock& block);
    CUnitArray* NewRowBlock(int height, int furtherRows);
    // The rows a record brings below its own (a view's detail records),
    // handed on from sheet row `firstRow`; how many were handed on.
    virtual int ExportRowsBelowRecord(int firstRow, const SheetorBridge* bridge, int statisticsRow,
                                      CFromSheetor* writer)
    {
        (void)firstRow, (void)bridge, (void)statisticsRow, (void)writer;
        return 0;
    }
    // The columns of the widest part an export writes.
    virtual int GetExportColumnCount() const { return GetColumnCount(); }
    // The columns an export of the form's own records leaves out.
    virtual std::vector<bool> ColumnsLeftOutOfExport() const;
    void StepPosition(RowPosition& position, int d) const;
    // The line styles above and below a row, as the inner rectangle takes them.
    const CLineStyle& LineAboveRow(POSITION block, int offset, int rowTop) const;
    void DrawLineSegment(CDC* dc, const CLineStyle& style, const RECT& rect, BOOL vertical, int backgroundOnly);
    void InvalidateBorderStrips();
    void DrawXorSelection(CDC* dc, const RECT& rect);
    int GetLineTolerance() const { return GetGripTolerance(); }
    int HitLine(int x, int y);
    void ApplyLineMove(int kind, int distance, int keep);
    // The undo record of a line moved by `distance` (0x1800); 0 refuses the move.
    int RecordLineMove(int kind, int distance, int keep = 0, int outerRow = -1, int outerColumn = -1);
    void RedrawAfterSizeChange();
    void FinishRecordAreaBuild(int activate);
    // The option that makes Enter move as Tab does.
    static int EnterAsTab();
    // The six record-area line styles: default, inner, left, top, right, bottom.
    void SerializeLineStyles(CArchive& ar);
    void ReadColumns(CArchive& ar, int rescale, int storedLeft);
    void WriteColumnsAndRows(CArchive& ar, int pooled, CArchiveRecordPool* pool);
    void ReadColumnsAndRowsAsWritten(CArchive& ar);
    // The stored blocks laid over the row list, each of `columns` cells.
    void ReadRowBlocks(CArchive& ar, int pooled, CArchiveRecordPool* pool, int columns);
    void RebuildColumnDefaults();
    void WriteSelectionHead(UndoRecordWriter& w) const;
    // A style a line setting replaces.
    struct LineSlot;
    // In the order the setting's undo record keeps them.
    std::vector<LineSlot> LineSettingStyles(int kind, int direction);
    int WriteLineSettingRecord(UndoRecordWriter& w, const LineStyleSettings& setting, int direction, int hostRow,
                               int hostColumn);
    int ReplayLineSetting(const BYTE* record, bool undo);
    int WriteClearedCells(UndoRecordWriter& w, const CUIntArray& columns);
    // The columns' cells of every selected row block through an archive; the
    // blocks' first rows go to `rows`. Empty when the archive fails.
    std::vector<BYTE> ArchiveSelectedColumns(const CUIntArray& columns, std::vector<int>* rows);
    void RedrawRestoredCell(CDC* dc, int row, int column);
    // The selected columns that no calculation fills.
    void GetSelectedInputColumns(CUIntArray* columns) const;
    void RestoreSelection(const BYTE* record, int offset);
    int ReplayRangeFormat(const BYTE* record, int type, bool undo);
    int ReplayClearedCells(const BYTE* record, bool undo);
    int ReplayRowSort(const BYTE* record, bool undo);
    int ReplayCharFormat(const BYTE* record, bool undo);
    int WriteColumnButtonRecord(UndoRecordWriter& w, int type, const CZarnButtonCtrl* before,
                                const CZarnButtonCtrl* after, int created);
    int ReplayColumnButton(const BYTE* record, bool undo);
    int CanOfferCellChoices();
    enum class CellDropDown;
    CellDropDown GetCellDropDown();
    // The active unit's cell changed from `before`: its undo record and its
    // redraw; 0 when the text stayed.
    int TakeActiveCellText(const CString& before);
    int WriteCellTextsRecord(UndoRecordWriter& w, const std::vector<int>& columns, const CStringArray& before,
                             const CStringArray& after);
    int ReplayCellTexts(const BYTE* record, bool undo);
    CZarnButtonCtrl* FindColumnButton(int column, int* index = nullptr);
    // Where a button stands: its column's cell of the current row, 1 pixel smaller all round.
    CRect ColumnButtonRect(const CZarnButtonCtrl& button) const;
    // The bytes lie inside the record being replayed: a replay never reads
    // past it, whatever the rows became since it was made.
    int ReplayFits(int offset, int bytes) const;
    // The rows and columns as a structure record keeps them, and back.
    int WriteStructureRecord(UndoRecordWriter& w, const int* values);
    int RestoreStructure(const BYTE* record, int offset, int length);
    void FreeColumnsAndRows(CPtrList* rows, CPtrArray& styles, CPtrArray& bindings, CPtrArray& units,
                            CPtrArray& units2);
    int ReplayStructureRecord(const BYTE* record, bool undo);
    // The column calculations follow columns inserted (delta > 0) or deleted
    // (delta < 0) at `at`; removing one that reads or fills a deleted column
    // is the caller's.
    void ShiftColumnCalcs(int at, int delta);
    int RemoveCalcsOfColumn(int column);
    // The current and first visible positions found again from their rows.
    void RelocatePositions(int curRow, int topRow);
    std::array<int, 4> RowEditMarks(int outerRow, int outerColumn) const;
    int InsertColumnsAt(int at, int width, int count);
    void RemoveColumnAt(int column);
    // The per-column field lists follow inserted and deleted columns
    // (RegularFormColumnFieldLists.cpp).
    void InsertColumnFieldEntries(int at, int count);
    void RemoveColumnFieldEntries(int column);
    void SerializeColumnFieldLists(CArchive& ar);
    int RestoreColumnFieldLists(const BYTE* record, int offset, int length);
    int HasColumnUnits() const;
    // The height of the row whose border a line move of that kind moves.
    int LineMovedRowHeight(int kind) const;
    CWnd* GetViewWnd() const;
    virtual int ComputeVisibleRows() const;
    void ClearToOneEmptyBlock();
    // The one table of the present fields; empty when there are several.
    CString SingleTableName() const;
    // Makes (row, column) current after the rows were loaded.
    void ActivateLoadedCell(int row, int column, int redraw);
    // Row blocks taken off the list, to be renewed for the next page.
    struct RowBlocks;
    // Every row block moved off the list into `into` (empty); the units let go
    // of their cells first.
    void TakeRowBlocks(RowBlocks* into);
    // What a new cell of a column starts with: worked out once for a page of
    // rows, not for every cell of it.
    using NewCellLook = CellStart;
    using NewCellLooks = std::vector<NewCellLook>;
    // What loading a page works with, kept for the next page.
    struct PageScratch;
    // A record row block added at the end: one of `spare` renewed, else a new
    // one; `looks`, empty at first, keeps the columns' looks for the next block.
    // With renewOnLoad (and looks), a reused block's cells are left for the
    // record's load to renew: *renewOnLoad is the looks to pass it, else null.
    CUnitArray* MakeRecordBlock(RowBlocks* spare = nullptr, NewCellLooks* looks = nullptr,
                                const NewCellLooks** renewOnLoad = nullptr);
    // The format and attributes a new cell of the column starts with.
    void FormatNewCell(CContentBlock* cell, int column);
    // The column's format for a new cell (null: the cell's own); `run` holds it when copied.
    const RunFormat* NewCellFormat(int column, RunFormat& run) const;
    void SetNewCellAttributes(CContentBlock* cell, int column) const;
    // False when a new cell keeps its own attributes.
    virtual bool NewCellAttributes(int column, CellTextAttributes& out) const;
    NewCellLook LookOfNewCell(int column) const;
    // Every column's look into `looks`, which hold the last page's: a run
    // the same byte for byte keeps its measured height.
    void RefreshCellLooks(NewCellLooks& looks) const;
    // The move to a block's record; a block left for its load to renew
    // (renew not null) is renewed when the move fails.
    void MoveNextForBlock(CUnitArray* block, const NewCellLooks* renew);
    // The current row's block after loading; the last block gets extraRows.
    void PlaceCurrentAfterLoad(int failed, int extraRows);
    // Lets a column's unit go of its cell and binding and deletes it.
    static void DeleteColumnUnit(CUnit* unit);
    // A column's editing and painting units, of the kind its field and
    // format call for; the caller owns them.
    void MakeColumnUnits(int column, const CStringArray* options, CUnit** edit, CUnit** paint) const;
    void WriteSerialNumbers(CUnitArray* block, int number);
    void UpdateBoundScrollBar(CScrollBar* bar);
    int FindTextInCells(const CString& text, int forward, int fromCurrent, int onlyColumn);
    int OnBoundRecordScroll(UINT code, UINT pos, CScrollBar* bar, int notify);
    int GetColumnFieldKind(int column) const;
    CString BuildLookupSql(const CLookupRule& rule);
    int MoveToFoundRecord(LONG position);
    int SortBy(const CString& sort);
    CString BuildFindCondition(const CString& text, int* refused);
    CString BuildTextCondition(const CString& text);
    CString BuildAutoFillCondition(const AutoFillRule& rule, int* involvesCurrent);

    // The topics' helpers work on the form's own.
    friend class CRegularFormBindingUndo;
    friend class CRegularFormExport;
    friend class CRegularFormGridEdits;
    friend class CRegularFormLineDrag;
    friend class CRegularFormPrinter;
    friend class CRegularFormRecordHint;
    friend class CRegularFormStatistics;
    friend class CRegularFormTip;
    friend class CRegularFormPrivate;

    // The current record read into a new row block (the caller's) as the
    // screen's loading would show it; number is its serial number.
    CUnitArray* LoadPrintedRecord(const RecordRowLayout& layout, CDaoDatabase* database, int number);
    // Hit of the last press and the drag it started.
    enum HitKind { kHitNone, kHitUnit, kHitLine, kHitCells, kHitButton };

    // The form's state (forms/RegularFormPrivate.h), out of its callers' sight.
    std::unique_ptr<CRegularFormPrivate> rd;
};

// From `start` on, the number of every [n] (square) or {n} reference of the text.
void ExtractStatisticRefs(const CString& text, int start, CUIntArray& numbers, int square);
// "[n]" (square set) or "{n}".
CString RefPlaceholder(UINT number, int square);
// Every placeholder of the (placeholder, value) pairs replaced in one pass:
// a value put in is never read again as a placeholder.
CString ReplaceRefPlaceholders(const CString& sql, const CStringArray& pairs);

template <class F> void CRegularForm::ForEachSelectedCell(F&& f)
{
    int c1 = 0, c2 = 0;
    GetSelectedColumnRange(&c1, &c2);
    ForEachSelectedBlock([&](CUnitArray* block, int row, POSITION) {
        for (int c = c1; c <= c2; ++c)
            if (CContentBlock* cell = block->GetCell(c))
                f(*cell, row, c);
    });
}

template <class F> void CRegularForm::ForEachSelectedBlock(F&& f)
{
    int first = 0, last = 0;
    GetSelectedRowRange(&first, &last);
    ForEachBlockInRows(first, last, std::forward<F>(f));
}

template <class F> void CRegularForm::ForEachBlockInRows(int first, int last, F&& f)
{
    POSITION pos = nullptr;
    int offset = first;
    if (!GetRowBlockAt(first, &pos, &offset))
        return;
    int row = first - offset;
    if (offset > 0) { // the row lies inside a block: start at the next
        row += BlockAt(pos)->GetRowSpan();
        GetRows()->GetNext(pos);
    }
    while (pos && row <= last) {
        const POSITION at = pos;
        CUnitArray* block = BlockAt(at);
        GetRows()->GetNext(pos);
        if (!block->IsEmpty() || at == GetRows()->GetHeadPosition())
            f(block, row, at);
        row += block->GetRowSpan();
    }
}
