// CCombinedForm (组合表单, kind 48): a record-bound form that shows every
// record as one copy of a template, a small form list held whole in the
// form's file. The template's plain forms are fixed pictures whose numbered
// units become the columns; its regular forms are inner forms, one column
// each; page header and footer forms at its ends become bands. Records are
// stacked down the record area, one template copy per row, the rows kept in
// the regular form's row blocks with one content block per column.
//
// The regular form's column arrays (widths, units, line styles) stay empty:
// the combined form answers the column count, its units, geometry, drawing,
// keys and storage itself, so the regular record code (binding, loading rows,
// type checks) works over the template's columns. Inner-form routing and
// cell editing answer as the regular form does.
#pragma once

#include "forms/RegularForm.h"
#include "grid/SubStructDesign.h"
#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringList.h"

#include <functional>
#include <memory>
#include <vector>

class CBitmap;
class CDocument;
class CFormList;
class CFormTabStrip;
class CSubStructForm;

constexpr int FORM_KIND_COMBINED = 48;

// One template form's picture: its rectangle (from its own top-left) and a
// memory device context holding it; no context for a regular form.
struct TemplateFormCache {
    CRect rect;
    std::unique_ptr<CDC> dc;
    std::unique_ptr<CBitmap> bitmap;
    CBitmap* replaced = nullptr;
    TemplateFormCache();
    ~TemplateFormCache();
    TemplateFormCache(TemplateFormCache&&) noexcept;
    TemplateFormCache& operator=(TemplateFormCache&&) noexcept;
};

class CCombinedForm : public CRegularForm {
public:
    static constexpr double kDefaultSpacingPoints = 4.0;
    static constexpr UINT kIdsTemplateFailed = 269;
    // A template form of these kinds is a regular form: an inner form, one column.
    static bool IsRegularTemplateKind(int kind) { return kind >= FORM_KIND_REGULAR && kind < FORM_KIND_COMBINED; }
    static constexpr int kRowLimit = 0x7fff;
    // No form may reach this far down.
    static constexpr int kFormBottomLimit = 32512;
    // Undo records of the combined form (CombinedFormUndo.cpp).
    static constexpr int kUndoBlankRow = 0x1950;
    static constexpr int kUndoRecordSpacing = 0x1960;
    static constexpr int kUndoChoicePick = 0x1910;
    static constexpr int kUndoCalendarPick = 0x1913;
    static constexpr int kUndoVertAlignment = 0x1920;
    static constexpr int kUndoHorzAlignment = 0x1930;

    CCombinedForm();
    // A form over the template file at path; string 269 and the exception on failure.
    CCombinedForm(IFormHostView* view, CDC* dc, float zoom, const CString& templatePath);
    // A form without a template yet: a data view takes its design's.
    CCombinedForm(IFormHostView* view, CDC* dc, float zoom);
    ~CCombinedForm() override;

    // ---- kind and storage (CombinedFormSerialize.cpp) ----
    int GetKind() const override { return FORM_KIND_COMBINED; }
    int IsLaidOut() const override { return GetRows() && !GetRows()->IsEmpty(); }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;
    int AddFormatsToPool(CArchiveRecordPool* pool) override;
    // A form list read from a whole Tables file in memory; null when it does not load.
    static CFormList* LoadFormListFromMemory(const BYTE* bytes, int length, CDocument* doc);
    // A form list read from a Tables file, its bytes kept in *bytes when given.
    static CFormList* LoadFormListFromFile(const char* path, std::vector<BYTE>* bytes);

    // ---- template and layout (CombinedFormLayout.cpp) ----
    // Takes the list (owned from now) and its bytes, takes the bands out and
    // builds the layout. FALSE (string 269, no columns) without a list.
    BOOL TakeTemplate(CFormList* list, const BYTE* bytes, int length);
    void TakePageBands();
    int BuildLayout(const CStringArray* fieldNames, int flags);
    int BuildColumns(const CStringArray* fieldNames, int flags);
    // The template read from `bytes` replaces the present one (0, nothing
    // changed, when they do not parse). Meant for replaying a template change,
    // but no command of the program records one: only the tests reach it.
    int ReplaceTemplate(const BYTE* bytes, int length);
    void ClearLayout();
    void EnterTabModeIfEligible(CDC* dc);
    CFormTabStrip* GetTabStrip() const { return m_pTabStrip.get(); }
    CFormList* GetTemplateFormList() const { return m_pTemplate.get(); }
    int GetTemplateFormCount() const { return m_aFormColumnCounts.GetSize(); }
    CTableForm* GetTemplateForm(int index) const;
    CTableForm* GetHeaderBand() const override { return m_pHeaderBand.get(); }
    CTableForm* GetFooterBand() const override { return m_pFooterBand.get(); }
    // The template's left edge when the bands were taken out.
    int GetBandLeft() const override { return m_nTemplateLeft; }
    int GetHeaderGap() const { return m_nHeaderGap; }
    int GetFooterGap() const { return m_nFooterGap; }
    virtual CString GetSourceName() const { return m_strSourceName; }
    const std::vector<BYTE>& GetTemplateBytes() const { return m_templateBytes; }
    CRect GetTemplateRect() const { return m_rcTemplate; }
    int GetTemplateWidth() const { return m_nTemplateWidth; }
    int IsTabMode() const { return m_bTabMode; }
    int IsTabEligible() const { return m_bTabEligible; }
    int HasNoColumns() const { return m_bNoColumns; }
    int GetFormColumnCount(int form) const { return int(m_aFormColumnCounts[form]); }
    int GetFormKind(int form) const { return int(m_aFormKinds[form]); }
    int GetFormGap(int form) const { return int(m_aFormGaps[form]); }
    CPoint GetFormOffset(int form) const;
    // The form's own place in the template, in tab mode too.
    CPoint GetTemplateFormOffset(int form) const;
    // Where the template form stands in the record row, form pixels.
    CPoint FormPlaceInRow(int form, int row) const;
    int GetColumnBindingIndex(int column) const { return int(m_aColumnBinding[column]); }
    CRect GetColumnRect(int column) const;
    virtual int GetCalcRowShift() const { return 0; }

    // Visible rows: `rows` shrunk to twice the screen height (*shrunk set) and at least 1.
    static int FitVisibleRows(int rows, int rowHeight, int spacing, int screenHeight, int* shrunk);
    // The lattice for `rows` visible rows (345 when shrunk, 119 when too long).
    int SetVisibleRows(int rows, int redraw);
    virtual int LayoutRecordRows(int height);
    void PrepareForDisplay(IFormHostView* view, float zoom, CDC* dc = nullptr) override;
    int GetRowSpacing() const override { return m_nSpacing; }
    double GetRowSpacingPoints() const override { return m_dSpacingPoints; }
    // The area ends above the last row's spacing: that row still fits
    // whole, so stepping onto it scrolls nothing under the records.
    int GetBottomReserve() const override { return m_nSpacing; }
    void SetRowSpacing(int pixels, int recordUndo);
    void SetRowSpacingPoints(double points);
    // Both spacings as remembered, without undo.
    void TakeRowSpacing(int pixels, double points);
    // The template's columns, for the regular form's record code too.
    int GetColumnCount() const override { return int(m_aColumnBinding.GetSize()); }
    // A column's unit edits and draws its cells: the template's, or for a
    // field one of the field's kind in the template unit's place.
    CUnit* GetColumnUnit(int column) const override;
    CUnit* GetColumnPainter(int column) const override;
    void CreateColumnUnits(const CStringArray* options) override;
    // The template's units back in their columns; the field's units go.
    void GiveBackDesignUnits();
    // The painter the template form itself prints the column's cells with.
    CUnit* GetTemplatePainter(int column) const;
    int ColumnAcceptsFieldType(int column, CUnit* unit, short daoType) override;
    int GetVisibleRowCount() const { return GetVisibleRows(); }
    // Every record across a line, the gaps between them included.
    int GetRecordAreaWidth() const override;
    // One record: in tab mode the current tab's form.
    int GetRecordWidth() const;
    // Lines of records shown: the records shown over the records per line.
    int GetVisibleLineCount() const;

    // ---- cells, navigation and mouse (CombinedFormCells.cpp) ----
    CTableForm* GetColumnForm(int column, int* formIndex) const;
    void GetFormColumnRange(int form, int* first, int* last) const;
    virtual int GetTabColumnRange(int* first, int* last) const;
    int GetTabOfColumn(int column) const;
    int GetCurrentTab() const { return m_bTabMode ? m_nCurrentTab : 0; }
    int SwitchToTab(CDC* dc, int tab);
    virtual int GetColumnKind(int column) const;
    int GetCurrentRow() const { return GetCurrentPosition().row; }
    int GetCurrentColumn() const { return GetCurrentColumnIndex(); }
    CPoint GetInnerCell() const { return m_ptInnerCell; }
    void InitCurrentCell();
    int ActivateRecordCell(int row, int column, int innerRow, int innerColumn, int flags);
    // A press on a plain cell: forms over records move their record there.
    virtual void GoToCell(int row, int column) { ActivateRecordCell(row, column, 0, 0, 0); }
    // The regular form's record navigation makes its cell current here.
    void SetCurrentCell(int row, int column, const RECT& rect, int flags) override;
    int MoveByKey(UINT key, int flags);
    int OnKeyDown(UINT key) override;
    int MoveActiveByKey(UINT key, int unused = 0) override;
    // The cell status of pane 1: "组合表单 ：3行，2列[1行，4列]".
    CString GetCellStatusText() const override;
    // Selected rows: "选择：从行 2 到行 5 "; without a selection the cell status.
    void ShowSelectionStatus() override;
    void UpdateCellSizeIndicator() override { ShowCombinedCellStatus(); }
    // The hover code (5 to 10) and its string for a point; -1 and 0 elsewhere.
    int HitCodeAt(int x, int y, UINT* stringId) const;
    void OnMouseMove(int x, int y) override;
    int OnLButtonDown(int flags, int x, int y) override;
    // A press on the record area itself, past the tab strip and the column
    // buttons: an edge drag, the edited unit, an inner form or another cell.
    int PressRecordArea(int flags, int x, int y);
    int OnMouseDrag(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int flags, int x, int y) override;
    // A right press takes the caret to the cell under the pointer, as a left
    // press does, so that the context menu offers what that cell holds.
    int ActivateCellAtPoint(int flags, int x, int y) override;
    CString GetFilledValueAt(CDC* dc, POINT point, CRect* cell) override;
    CRect GetCellRectOf(int row, int column) const;
    CRect GetCellRect(int row, int column) const override { return GetCellRectOf(row, column); }
    // The column under a point of the record area and its row; -1 on none.
    int ColumnAt(int x, int y, int* row) const;
    CContentBlock* GetCellBlock(int row, int column) const;
    // The same for a row block not shown in the record area.
    CContentBlock* GetCellOfBlock(const CUnitArray* block, int column) const;
    CContentBlock* GetCurrentContentBlock() const override;
    int FillNewRowBlock(CUnitArray* block) override;
    static CString FormatCellStatus(int row, int column, const CPoint* inner);
    int GetHoverCode() const { return m_nHoverCode; }
    int GetActiveCellRect(RECT* rect) const override;
    // The record area, and the tab strip above it.
    int IsPointInForm(int x, int y) const override;
    // Before an edit: the current row gets cells of its own, and the cell is
    // noted as the regular form notes it.
    void RecordActivePositionUndo() override;
    void ActivateReplayedCell(int row, int column) override { ActivateRecordCell(row, column, 0, 0, 0); }
    virtual void OnInnerFormSwitched() {}
    // An inner form's column the current cell may not go to now.
    virtual int RefusesInnerColumn(int column) { (void)column; return 0; }
    virtual int OnKeyHook(UINT key) { (void)key; return 0; }
    // Whether the records come from an open record set (the hints of the record lines).
    virtual int HasOpenRecordset() const { return GetRecordset() != nullptr; }

    // ---- record fields of the columns (CombinedFormRecords.cpp) ----
    // The field a column's unit is bound to, "table.field" (`table` for a
    // binding that names none); empty for a column without a field.
    CString GetColumnFieldName(int column, const CString& table) const;
    // The bound columns of the first `formCount` template forms become the
    // form's record fields, each read into its own column's cell; every other
    // column shows no field. The number of fields.
    int BindColumnFields(int formCount, const CString& table);
    // Whole record rows: the spacing after the last one is not in the area.
    int ComputeVisibleRows() const override;

    // ---- dragging the record area's edges (CombinedFormDrag.cpp) ----
    // Kinds 6 (visible lines), 8 (records per line) and 9 (their gap).
    int MoveTableLine(int kind, int distance, int keep, int outerRow, int outerColumn) override;
    int ChangeVisibleHeight(int distance);
    // The form moved across by `distance`, never past the left edge; with undo.
    int MoveAcross(int distance);
    // The spacing between record lines, 0 to 100 pixels, with undo; the
    // forms below follow the area's new height.
    int ChangeRowSpacing(int pixels);
    static constexpr int kMaxRowSpacing = 100;
    // The records shown laid out again after their count or places changed.
    void RelayoutRecordLines();

    // ---- drawing and printing (CombinedFormDraw.cpp) ----
    void DrawForm(CDC* dc, const RECT* context, int drawAll) override;
    void DrawSelectionFrame(CDC* dc) override;
    int PaintRowBackgrounds(CDC* dc);
    void PaintPlainFormsOfRow(CDC* dc, int row);
    // Whether the row is drawn at all: a form whose rows are results draws
    // none past its last one.
    virtual int ShowsRow(int row) const { (void)row; return 1; }
    virtual void DrawRowCells(CDC* dc, int row, int drawCurrent);
    void DrawEmptyRow(CDC* dc, int rowTop);
    void DrawTabStrip(CDC* dc);
    // Draws every plain template form into its picture.
    void RedrawCaches();
    int ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck) override;
    int PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                  int* height, int dataOnly) override;
    // The height of one printed record with its spacing, in screen pixels.
    int GetPrintedRecordPitch() const;
    // The rows a print takes: those shown, and below them down to the last
    // row that holds values.
    int GetPrintedRowCount() const;
    // Where template form slot % forms of record slot / forms begins (or
    // ends) below the first record's top, printer pixels.
    int PrintedFormEdge(int slot, int bottom) const;
    int CountSubStructurePages(const FormPrintState& state) const override;
    // A plain template form of a record whose cells `block` holds, at y on
    // the page, the record's left edge at xOffset (printer pixels).
    void PrintPlainTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context, const CUnitArray* block,
                                int index, int y, int xOffset, int dataOnly);
    // The record area of a regular template form within the form, in form
    // pixels: its left in the record, its top below the form's own top.
    CRect GetInnerRecordArea(int index) const;
    // After a record's row block printed; corner: where the record's place
    // (its forms' offsets count from it) stands on the page, printer pixels.
    virtual void PrintExtra(CDC* dc, CUnitArray* block, const RECT* page, FormPrintState* state, POINT corner)
    {
        (void)dc, (void)block, (void)page, (void)state, (void)corner;
    }

    // ---- calculations of the template (CombinedFormCalculations.cpp) ----
    // Every template form's calculations made again over the record block.
    void ExportTemplateCalculations();
    // The exported calculations are made again from the template on loading
    // and are not stored with the form.
    void SerializeCalculations(CArchive& ar, ICalcFormList* forms) override;
    int GetExportedCalculationCount() const { return int(m_exportedCalcs.size()); }
    // A calculation that goes leaves the exported ones too.
    void RemoveCalculation(CCellCalc* calc, int flag) override;
    // {n} of a formula: the value of the first column whose field is number
    // n, in the row the calculation reads (the current row for -1).
    void GetVariableValue(int variable, int row, COleVariant* value) override;
    // The template's calculations over a record: each source is a column,
    // its own cell's text or a rectangle of the rows an inner form's cell holds.
    double AggregateRectList(int kind, int row, const std::vector<UINT>& records, int* allEmpty,
                             int* cells) override;

    // ---- inner forms (CombinedFormInner.cpp) ----
    // The inner form while the current cell is in one, else null.
    CRegularForm* GetActiveInnerForm() const override;
    CTableForm* GetActiveInnerForm() override;
    // The inner form in inner mode, else the combined form.
    virtual CRegularForm* GetEditingForm();
    CUnit* GetActiveUnit() const override;
    int HasRegularTemplateForms() const;
    // The template's regular form behind a column; null for other columns.
    CRegularForm* GetInnerFormOfColumn(int column) const;
    // The cell an inner form shows for a row: a detail's blank cell for a
    // row without cells of its own.
    CContentBlock* GetInnerCellBlock(int row, int column) const;
    bool IsBlankInnerCell(const CContentBlock* block) const;
    // Places the column's inner form in the row and gives it the row's cell.
    CRegularForm* BindInnerForm(int row, int column, int reload);
    // The column's inner form given the row's cell for use, then the cell
    // it shows on the screen (none outside inner mode).
    void UseInnerFormAt(int row, int column, int reload, const std::function<void(CRegularForm*)>& use);
    // The same for a record outside the rows (a printed one), its inner form
    // placed in the current row.
    void UseInnerFormFor(CUnitArray* record, int column, const std::function<void(CRegularForm*)>& use);
    void DrawInnerFormCell(CDC* dc, int row, int column);
    // The whole value under a '#' fill of an inner form's cell, as drawn.
    CString GetInnerFilledValueAt(CDC* dc, POINT point, int row, int column, CRect* cell);
    int ForwardKeyToInnerForm(UINT key);
    // The inner form's current cell, after a command moved it there.
    void NoteInnerCell();
    // Typing and pasting in inner mode go to the inner form's cell of this row.
    int OnChar(UINT ch) override;
    int PasteIntoActiveUnit(COleDataObject* data, int format) override;
    int CutActiveUnit() override;
    // 32900 删除当前子行 and 32902 插入子行: only in inner mode.
    int DeleteInnerRow() override;
    int InsertInnerRows(int position, int, int) override;
    // Long-binary values into the inner form's current cell, after the
    // master row got cells of its own.
    int SetPictureFromFile(const CString& path, int row, int column, BOOL nameOnly) override;
    int SetMetafileFromFile(const CString& path, int row, int column, BOOL nameOnly) override;
    int SetFileFromPath(const CString& path, int row, int column, BOOL nameOnly) override;
    int CanImportPictures() override;
    int CanImportMetafiles() override;
    int CanImportDocuments() override;
    int CanImportOleFiles() override;
    // Column widths come from the template; its lines are the template's.
    int CanSetColumnWidths() override { return 0; }
    // The record area's row edits record a record form's columns in their
    // undo, which a combined form's columns are not: its rows come from its
    // record forms.
    int CanInsertRows() const override { return 0; }
    int CanDeleteRows() const override { return 0; }
    int HideAllLines() override { return 0; }
    int ShowAllLines() override { return 0; }
    void SelectCalculationSources() override {}
    // The data view's sub-view: the template's last form bound to a row.
    CRegularForm* GetRowSubViewForm(CUnitArray* row, int rowNumber, CContentBlock** block);
    // The window the form draws in (the tab strip invalidates its part of it).
    CWnd* GetFormWindow() const { return GetFormWnd(); }
    int IsInnerFormActive() const { return m_bInnerActive; }

    // ---- sub-structures (CombinedFormDetails.cpp) ----
    int GetDetailCount() const { return m_aDetails.GetSize(); }
    CSubStructForm* GetDetail(int index) const;
    // The sub-structure shown in a column; null for other columns.
    CSubStructForm* GetDetailOfColumn(int column) const;
    // The template form a sub-structure belongs to; -1 for none.
    int GetDetailTemplateForm(int index) const;
    // A sub-structure column's cell: the master row's detail rows at their
    // places in the row. 0 when the column is no sub-structure's.
    int DrawDetailCell(CDC* dc, int row, int column);
    // The whole value under a '#' fill of a sub-structure's cell, as drawn.
    CString GetDetailFilledValueAt(CDC* dc, POINT point, int row, int column, CRect* cell);
    // The column's sub-structure given the row's cell, placed in the row and
    // drawing on dc, for use; false, unused, where the row shows no such cell.
    bool UseDetailCell(CDC* dc, int row, int column,
                       const std::function<void(CSubStructForm*, const CContentBlock*, POINT)>& use);
    // The numbers of the template's numbered units, as columns.
    int MapUnitNumbersToColumns(const CUIntArray& numbers, CUIntArray& columns) const override;
    // A sub-structure reads the record of the current row.
    int GetMasterRecordRow() const override { return GetCurrentPosition().row; }

    // ---- selection and cell editing (CombinedFormEdit.cpp) ----
    // Kind 2: rows and columns of the combined form; 0 none.
    int SetSelectionRect(int lastRow, int firstRow, int lastColumn, int firstColumn, int moveCurrent) override;
    void ClearCellSelection(int redraw) override;
    void ClearUnitSelection(int redraw) override { ClearCellSelection(redraw); }
    int GetSelectionKind() const { return m_nSelectionKind; }
    void SelectAllUnits() override;
    void SelectCurrentRow();
    void SelectCurrentColumn();
    int SelectionCoversAll() const override;
    // A press on a plain cell anchors a drag; dragging over other rows
    // selects them whole (kind 2), back on the anchor row selects nothing.
    void BeginRowDrag(int row);
    int ExtendRowDrag(int x, int y);
    // The selected cells shown inverted, but the current one.
    void DrawCellSelection(CDC* dc);
    int IsCurrentCellSelected() const override;
    int SetFillOfSelection(const FillBlock& fill) override;
    // The fill bottle: a solid colour only (349 for any other fill), into the
    // selection or a current cell that shows no picture or object.
    int ApplyFillBottle() override;
    // 设置表线: the horizontal lines of the cells selected in an inner form
    // only; any other setting shows 305 (the form's own lines are its template's).
    int ApplyLineStyleChange(const LineStyleSettings& settings, int direction) override;
    int ApplyFormatToSelection(const CharFormatChange* change) override;
    void SetAlignmentOfSelection(int alignment) override;
    void SetVerticalAlignmentOfSelection(int alignment) override;
    // The selected cells' alignment with its undo record (0x1920, 0x1930).
    int AlignSelection(int type, int alignment);
    // Whether the cell's text changed.
    int SetCellText(CDC* dc, int row, int column, const CString& text);
    // A choice list's label into the current cell (0x1910); in inner mode
    // into the inner form's cell.
    int OnChoiceListPick(const CString& label) override;
    // A calendar's date into the current date cell (0x1913); in inner mode
    // into the inner form's cell.
    int OnCalendarPick(const COleDateTime& date) override;
    // The nearest column of the current column's template form below
    // (above) the current cell; -1 in inner mode or when there is none.
    // 查找 in the cells from the current one on (CombinedFormFind.cpp); 1 when found.
    int FindTextInForm(const char* text, int forward, int continueFromActive) override;
    int FindColumnBelow() const;
    int FindColumnAbove() const;
    int FindColumnBeside(bool below) const;
    // The current row's block as stored; empty when the row has no cells.
    std::vector<BYTE> SnapshotCurrentRow();
    // The current row takes the stored block (no bytes: its cells cleared). 1.
    int LoadRowSnapshot(const BYTE* bytes, int length);
    void ClearCurrentRowCells();
    int HasBlankRowSnapshot() const override { return !m_blankRow.empty(); }
    // The current row back to an empty record's cells (0x1950 with undo).
    int ResetRowToBlank(int recordUndo);
    int RecordUndo(int type, const void* a1 = nullptr, const void* a2 = nullptr, const void* a3 = nullptr,
                   const void* a4 = nullptr, const void* a5 = nullptr) override;
    int DispatchUndo(const BYTE* record) override;
    int DispatchRedo(const BYTE* record) override;
    int ReplayBlankRow(const BYTE* record, bool undo);
    int ReplayRecordSpacing(const BYTE* record, bool undo);
    int ReplayAlignment(const BYTE* record);
    // A choice list's label or a calendar's date, kept as the cell's text.
    int ReplayPickedText(const BYTE* record, bool undo);

private:
    CRegularForm* BindInnerFormTo(int row, int column, CUnitArray* record, CContentBlock* cell, int reload);
    // The current cell, entered: its inner form keeps its caret.
    bool IsEnteredInnerCell(int row, int column) const;
    // The column's inner form as another row's cell shows it.
    void UseInnerFormWithoutCaret(int row, int column, const std::function<void(CRegularForm*)>& use);
    // bind gives the inner form its cell; the form returns to the screen's after use.
    void UseBoundInnerForm(int column, const std::function<void()>& bind,
                           const std::function<void(CRegularForm*)>& use);
    int BeginAreaDrag(int x, int y);
    int FollowAreaDrag(int x, int y);
    int EndAreaDrag(int x, int y);
    void DeleteExportedCalculations();
    int FindInCurrentCell(const char* text, int forward);
    int PourFillBottleAt(int x, int y);
    void EnterInnerForm(const POINT* point);
    void LeaveInnerForm();
    // The master row gets cells of its own; the inner form takes its cell.
    CRegularForm* OwnInnerCell();
    void ReleaseInnerForms();
    void PlaceInnerForm(CRegularForm* form, int formIndex, int row);
    int InnerPressAt(int flags, int row, int column, int x, int y);
    void ConstructMembers();
    void FreeCaches();
    void MakeCache(CTableForm* form, const CRect& rect, CDC* screen);
    void CollectPlainFormColumns(CTableForm* form, int index);
    void AddRegularFormColumn(CTableForm* form);
    void AddDetailColumns();
    // A stored form's details were made before it had a view.
    void PrepareDetailsForDisplay();
    void DeleteDetails();
    void LoadStored(CArchive& ar, int pooled, CArchiveRecordPool* pool);
    void PrintTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context, int slot, int y, int xOffset,
                           int dataOnly, int detailPage);
    // The pages a slot's detail rows need after its own; its details'
    // rows of one of them printed in the form printed at corner.
    int CountDetailPagesOfSlot(int slot) const;
    void PrintSlotDetails(CDC* dc, const RECT* clip, int slot, POINT corner, int detailPage, int dataOnly);
    void PrintInnerTemplateForm(CDC* dc, const RECT* clip, const FormPrintContext& context, int slot, int y,
                                int xOffset, int dataOnly);
    int InnerRecordAreaDrop(int form) const;
    // The top-left of a shown record's copy of the template.
    CPoint RecordCorner(int row) const;
    int RowTopOf(int row) const;
    int RowAtPoint(int x, int y) const;
    void ScrollRowIntoView(int row);
    void ShowCombinedCellStatus() const;
    void DrawCellAt(CDC* dc, int row, int column);
    // The unit, block and rectangle a plain cell of a row is drawn with;
    // false for a cell drawn otherwise or not at all.
    bool PlainCellDrawing(int row, int column, CUnit** unit, CContentBlock** block, CRect* rect);
    // The template's fixed text of a column (a title), which rows without
    // cells of their own show; null where the template has none.
    virtual CContentBlock* FixedCellOf(int column) { (void)column; return nullptr; }
    void PlaceActiveUnit();
    // The current cell less the room of its drop-down's button: the text
    // being edited stays clear of the button.
    CRect GetActiveUnitRect();
    // The active unit and, beside it, the room its drop-down's button takes.
    void DrawActiveCell(CDC* dc);
    // The current row with its block and offset in the row list.
    void PlaceCurrentRow(int row);
    void RedrawRows();

    // Bands and tabs.
    std::unique_ptr<CTableForm> m_pFooterBand;
    std::unique_ptr<CTableForm> m_pHeaderBand;
    int m_nHeaderGap = 0;
    int m_nFooterGap = 0;
    int m_nTemplateLeft = 0;
    int m_nCurrentTab = 0;
    int m_nSavedRowHeight = 0;
    int m_bTabMode = 0;
    int m_bTabEligible = 0;
    std::unique_ptr<CFormTabStrip> m_pTabStrip;
    int m_bNoColumns = 0;
    std::vector<TemplateFormCache> m_caches;
    int m_nSpacing = 0;
    double m_dSpacingPoints = kDefaultSpacingPoints;
    // Per column.
    CPtrArray m_aColumnUnits;
    CPtrArray m_aColumnDrawUnits;
    // The template's own units of the columns whose field's units took
    // their place (null for the others), given back when the layout goes.
    CPtrArray m_aDesignUnits;
    CPtrArray m_aDesignPainters;
    CUIntArray m_aColumnBinding;
    CUIntArray m_aColumnRects;
    CUIntArray m_aColumnInitialRects;
    CPtrArray m_aDetails; // CSubStructForm, owned, one per column after the template's
    // Collected with the plain forms' columns, made into details after them.
    std::vector<std::pair<int, SubStructDesign>> m_pendingDetails;
    std::vector<int> m_aDetailForms; // per detail, its template form
    // The template.
    std::unique_ptr<CFormList> m_pTemplate;
    CString m_strSourceName;
    std::vector<BYTE> m_templateBytes;
    CRect m_rcTemplate;
    // Per template form.
    CDWordArray m_aFormOffsets;
    CUIntArray m_aFormColumnCounts;
    CUIntArray m_aFormKinds;
    std::vector<std::unique_ptr<CContentBlock>> m_formBlocks;
    CUIntArray m_aFormHeights;
    CUIntArray m_aFormGaps;
    std::vector<std::unique_ptr<CStringList>> m_lookupLists;
    CUIntArray m_aKeyColumns;
    int m_nTemplateWidth = 0;
    int m_bInnerActive = 0;
    CRegularForm* m_pInnerForm = nullptr;
    int m_bInnerTracking = 0;
    CUIntArray m_aFormRects;
    int m_bUnitsBound = 0;
    int m_bCachesDrawn = 0;
    // The current row and column are the regular form's (GetCurrentPosition,
    // GetCurrentColumnIndex): its record moves and the combined form's cell
    // moves see one cell.
    CPoint m_ptInnerCell{0, 0};
    int m_nFirstVisibleRow = 0;
    int m_nHoverCode = -1;
    // The edge being dragged (its hover code) and where the drag began.
    int m_nAreaDrag = -1;
    CPoint m_areaDragFrom;
    int m_nAreaDragLine = 1;
    // Template forms taken out as bands before the first form that stays:
    // calculations name the template's forms by their stored places.
    int m_nBandsBefore = 0;
    std::vector<CCellCalc*> m_exportedCalcs; // held by the calculation list
    // Per regular template form: where its shown rectangle stands now.
    std::vector<std::pair<CRegularForm*, CPoint>> m_innerPlaces;
    int m_nSelectionKind = 0;
    int m_nRowDragAnchor = -1;
    // An empty record's row block as stored: what a reset row takes.
    std::vector<BYTE> m_blankRow;
};
