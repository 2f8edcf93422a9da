// CTableForm: the root of every form. A form is a lattice of grid nodes
// joined by table-line segments in their styles (grid/GridLattice.h); every
// cell is a unit held by the node at its top-left corner.
//
// The helpers the class's own files share stand in grid/TableForm_p.h.
#pragma once

#include "calc/CalcForm.h"
#include "calc/CellCalc.h"
#include "grid/GridNode.h"
#include "grid/InputListOwner.h"
#include "units/UnitHostForm.h"
#include "grid/SubStructDesign.h"
#include "platform/core/PtrArray.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CArchiveRecordPool;
class CDC;
class CFileException;
struct CLineStyle;
class CObArray;
class COleDataObject;
class COleDateTime;
class CPen;
class CProgressCtrl;
class CStatic;
class CRgn;
class CUIntArray;
class CDWordArray;
struct OptionButtonTexts;
struct VerticalTextSettings;
class CStringArray;
struct UnitColumnLists;
struct LatticeAxis;
struct LineStyleSettings;
struct PrintRepeatItem;
struct FormPrintState;
struct FormPrintContext;
class CPrintInfo;
class CUnit;
class CUnitField;
class CWnd;
class CFormDocument;
class IFormHostView;
class IUnitPropertyGrid;
class IUndoLogAccess;
class CFormList;
class COleClientItem;
struct CharFormatChange;
struct CharFormatSummary;
struct FillBlock;
struct LOGFONTA;

// Kind codes; the high nibble is the family (0x10 plain tables, 0x20 bound
// to records, 0x30 combined).
constexpr int FORM_KIND_TABLE = 16;
inline bool IsCombinedFamily(int kind) { return (kind & 0xF0) == 0x30; }

// The XOR frame around a rectangle (the selection frame of the active cell).
void DrawXorFrame(CDC* dc, RECT rect);

class CTableFormPrivate;

class CTableForm : public ICalcForm, public IInputListOwner, public IUnitHostForm {
public:
    CTableForm();
    CTableForm(IFormHostView* view, CDC* dc, float zoom);
    virtual ~CTableForm();
    CTableForm(const CTableForm&) = delete;
    CTableForm& operator=(const CTableForm&) = delete;

    // ---- kind and identity ----------------------------------------------
    int GetKind() const override { return FORM_KIND_TABLE; }
    virtual int IsRecordBoundForm() const { return 0; }
    // An event's or a statistics' form: the view's respond button asks them.
    virtual BOOL IsEventForm() const { return FALSE; }
    virtual BOOL IsStatForm() const { return FALSE; }
    // The form has something to measure and draw: a lattice, or a record area.
    virtual int IsLaidOut() const;

    // ---- what the record-bound and other forms answer otherwise ----------------
    virtual int GetTitleRowFlag() const { return 0; }
    virtual int IsRecordSetEmpty() { return 0; }
    virtual int CanEditRecords() { return 1; }
    virtual int CanMoveRecord() { return 0; }
    virtual int CanPaste();
    virtual int CanDeleteRecord() { return 0; }
    virtual int IsFormEditable() { return 1; }
    virtual int CanEditActiveUnit(int key) { (void)key; return 1; }
    virtual int GetRecordHintSetting() { return 0; }
    virtual void CancelRecordHint() {}
    virtual CString BuildKeyCondition() { return CString(); }
    virtual CString GetActiveFieldName() { return CString(); }
    virtual CString ExpandFieldReferences(CString text) { (void)text; return CString(); }
    virtual COleVariant GetActiveFieldValue();
    virtual int GetGeneratorFlag() const;
    virtual int ValidateActiveUnit();
    virtual int ValidateBeforeLeave() { return ValidateActiveUnit(); }
    // A form may refuse to become current under the pointer (a part that
    // lists what another form's current record holds, while that has none).
    virtual int RefusesActivation() { return 0; }
    virtual int IsRecordBound() const { return 0; }
    virtual int HasRecordBinding() const { return 0; }
    virtual int GetRecordSource() { return 0; }
    // The record area's own menu at a screen point; 0 when the form has none.
    virtual int ShowRecordMenu(POINT screen) { (void)screen; return 0; }
    // The menu a form that takes no edits shows for its current cell; -1 for
    // the view's read-only menu. Statistics and events have their own.
    virtual int GetContextMenuId() { return -1; }
    // Only statistics make trend charts.
    virtual BOOL CanMakeTrendChart() { return FALSE; }
    // The help topic of table design.
    virtual int GetHelpTopic(int* id) const { *id = 645; return 1; }
    virtual int IsActiveUnitEditable();
    virtual int IsPageHeader() const { return 0; }
    virtual int IsPageFooter() const { return 0; }
    // A form that holds its own page bands (a combined form of a record
    // page): each band, null where there is none, and the left edge in
    // stored pixels the bands print from.
    virtual CTableForm* GetHeaderBand() const { return nullptr; }
    virtual CTableForm* GetFooterBand() const { return nullptr; }
    virtual int GetBandLeft() const { return 0; }
    // No form is marked as built for a query yet, so every form may go.
    virtual int CanDeleteForm() const { return 1; }
    // Combined forms edit the rows of an inner form inside the current
    // record; the base has none, and every answer is "not here".
    virtual CTableForm* GetActiveInnerForm() { return nullptr; }
    virtual int InsertInnerRows(int position, int, int) { (void)position; return 0; }
    virtual int DeleteInnerRow() { return 0; }
    virtual int SetInnerRowHeights(const CUIntArray& heights) { (void)heights; return 0; }
    virtual int HasBlankRowSnapshot() const { return 0; }
    virtual int GetRowSpacing() const { return -1; }
    // What the environment keeps of a form's layout: records side by side,
    // the gap between them, the spacing in points (one record, none, none
    // for every form but the data view).
    virtual int GetRecordsPerLine() const { return 1; }
    virtual int GetRecordGap() const { return 0; }
    virtual double GetRowSpacingPoints() const { return 0.0; }
    // The key the environment keeps the form's layout and keyboard layouts
    // under: its place in the list.
    virtual int GetSettingsKey(int listIndex) const { return listIndex; }
    // The keyboard layout of each column appended; 0 for a form without one.
    virtual int AppendKeyboardLayouts(CDWordArray* layouts) const { (void)layouts; return 0; }
    // Browse forms: reading the project database, and the picture of the
    // current unit, which the combined form saves as a picture file.
    virtual int IsBoundToProjectDatabase() const { return 0; }
    virtual int HasCurrentStoredPicture() { return 0; }
    // 1 when written; on failure `error` tells why.
    virtual int SaveCurrentPicture(const CString& path, int format, CFileException* error);
    // The tracked position as 8 raw bytes, x then y.
    virtual void SerializeTrackedPosition(CArchive& ar);

    // ---- place in the form list and storage (TableFormSerialize.cpp) -------
    int GetFormId() const override;
    void SetFormId(int id);
    void SetLatticeReady(int ready);
    void SetGeneratorTexts(const CString& first, const CString& second);
    void SetGeneratorFlag(int flag);
    CString GetFirstGeneratorText() const;
    // The whole form: pooled (a Tables file) stores runs by pool index and
    // rescales what was written at another resolution; version is the Tables
    // file's (null for copies). Throws archive exceptions on damaged data.
    virtual int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version);
    virtual void SerializeVersionBlock(CArchive& ar, const char* version);
    void SerializeUnions(CArchive& ar);
    void SerializeButtons(CArchive& ar);
    // Every run format of every unit into the pool; the nodes in use.
    virtual int AddFormatsToPool(CArchiveRecordPool* pool);
    virtual void SerializeCalculations(CArchive& ar, ICalcFormList* forms);
    // Attaches a form just read to its view; dc to lay the units out against
    // (the form's own when null). Nothing when the form has a view.
    virtual void PrepareForDisplay(IFormHostView* view, float zoom, CDC* dc = nullptr);
    virtual int RelayoutUnits(CDC* dc);
    // The form as the calculations see it.
    virtual ICalcForm* GetCalcForm() { return this; }
    // The calculations whose target is in this form (owned), and those of
    // other forms that read cells of it.
    CObArray* GetCalculations() const;
    // The buttons placed on the form (CZarnButtonCtrl), owned and stored with it.
    CPtrArray* GetButtons();
    const CPtrArray& GetForeignCalculations() const;
    // Deletes the form's own calculations and those of other forms that read
    // it, without undo records; 1.
    virtual int ReleaseAllCalculations();
    // Union records: member nodes, then code and style.
    const CPtrArray& GetUnions() const;
    void AddUnion(CUIntArray* words);
    // Moves the form down by dy stored pixels with its units.
    virtual void ShiftFormVertically(int dy);

    // ---- unit numbering and kinds of the columns (TableFormConvert.cpp) ----
    // The (number, node) pairs of the numbered units, sorted by number as
    // unsigned, in a new[] block of 2 x n ints; count receives 2 x n. Null
    // when nothing is numbered or the form has a title row.
    int* GetNumberedUnits(int* count, CUIntArray* subStructures = nullptr);
    // The columns, in number order, of the given cells among the numbered
    // units (column = columnOffset + place); unnumbered cells give none. The
    // numbered-units block (the caller frees it with delete[]), or null.
    int* MapCellsToColumns(const CUIntArray* cells, int columnOffset, CUIntArray* columns, int* pairCount);
    // The unit of the last cell when that cell spans the width and is bound
    // to an editable formatted-text field, with *offset its top below the
    // form's top; null and -1 otherwise.
    CUnit* GetLastFormattedTextUnit(int* offset);
    // This form's calculations made again over a combined form's record
    // block, owned by the combined form: cells become columns (columnCounts
    // per template form, indexed by formBase plus a form's index as stored;
    // formIndex is this form's). A calculation over a cell that is no column
    // is left out; this form keeps its own.
    virtual void ExportCalculationsToCombinedForm(ICalcForm* combined, int formIndex, const CUIntArray* columnCounts,
                                                  int formBase);
    // Prints the last cell on a combined form's page: its unit when the cell
    // spans the width, and its borders as if the cell began at the form's top.
    int PrintLastCell(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state);
    // One column per numbered unit into the lists given; with valueKinds each
    // unit also takes the kind its binding asks for. 0 without a numbering.
    virtual int CollectUnitColumns(int firstColumn, const UnitColumnLists& lists, int mode);
    // The unit of a node (and its companion) in the kind its binding asks
    // for; the unit the node holds afterwards.
    CUnit* ConvertUnitToBoundKind(int node);
    // Column width values and source texts of the numbered units in number
    // order; 0 without a numbering.
    virtual int GetNumberedUnitWidths(CUIntArray* widths, CStringArray* sources);
    virtual int SetNumberedUnitWidths(const CUIntArray* widths, int ignored);
    void CollectUnitColumn(int node, const UnitColumnLists& lists, int mode);

    // ---- lattice -----------------------------------------------------------
    // A regular lattice of rows x columns cells; see TableFormLattice.cpp.
    // 1, or 0 with nothing built (nodeCount 0).
    virtual int BuildLattice(int* rows, int* columns, int columnWidth, int rowHeight, int* rowHeightIn = nullptr,
                             const int* columnWidths = nullptr, CUnit* const* units = nullptr, int redraw = 0);
    virtual void RedrawAfterBuild();
    CPoint GetOrigin() const;
    void SetOrigin(int x, int y);

    // ---- node pool ---------------------------------------------------------
    int NewGridNode();
    void FreeGridNode(int node);
    int GetNodeSlotsInUse() const;
    int FindNodeByPosition(const POINT* position) const;
    CGridNode* GetGridNodes();
    const CGridNode* GetGridNodes() const;
    int GetTopLeftNode() const;
    int GetBottomRightNode() const;
    int GetNodeCount() const;
    int GetNodeCapacity() const;
    // Calls f(index, node) for every node in use.
    void ForEachNode(const std::function<void(int, CGridNode&)>& f);

    // ---- cell geometry -------------------------------------------------------
    // The lattice's walks (grid/GridLattice.h).
    int GetCellRectFromTopLeft(int node, RECT* rect, int corners[4]) const;
    int GetCellRectFromTopRight(int node, RECT* rect, int corners[4]) const;
    int GetCellRectFromBottomLeft(int node, RECT* rect, int corners[4]) const;
    int GetCellRectFromBottomRight(int node, RECT* rect, int corners[4]) const;
    int GetCellRectFromCorner(int corner, int node, RECT* rect, int corners[4]) const;
    int FindNextJunction(int node, int direction) const;
    // The rectangle inside the borders and margins of the cell; its outline
    // goes to the unit when tl holds one, else a non-rectangular outline is
    // returned (the caller deletes it).
    CUIntArray* GetUnitInnerRect(RECT* inner, int topLeft, int bottomRight, RECT* outlineBounds = nullptr,
                                 int* outlineFlag = nullptr);
    // The cell's rectangles in points relative to an origin (stored positions).
    void GetUnitRectInPoints(int topLeft, int bottomRight, const POINT* origin, float inner[4], float outer[4]);
    virtual void GetTopLeftPosition(POINT* p) const;
    virtual void GetBottomRightPosition(POINT* p) const;
    virtual void GetBottomRightDisplayPosition(POINT* p) const;
    virtual int GetFormBottom() const;
    virtual int GetActiveCellRect(RECT* rect) const;
    virtual int GetTopEdgeDeviceY(CDC* dc);

    // ---- protection and small state -------------------------------------------
    int IsLinesProtected() const;
    int IsCalculationProtected() const;
    int IsSortProtected() const;
    void SetProtection(int lines, int calculation, int sort);
    int IsPenMode() const;
    int IsEraserMode() const;
    int IsLatticeReady() const;
    float GetZoom() const;
    CFormDocument* GetDocument() const;
    IFormHostView* GetView() const;
    CDC* GetDC() const;
    virtual void SetDC(CDC* dc);
    CString GetLabelName() const;
    int GetMinGridPartSize() const;
    int GetSelectedLinePosition(int* position) const;
    void SetInnerForm(int inner);
    int IsInnerForm() const;
    // How near a line the pointer grips it, in pixels.
    int GetGripTolerance() const;
    void SetCompanionForm(CTableForm* form);

    // Insert tests of the line commands, on the selected table line.
    virtual int CanInsertColumnLikeLeft() const;
    virtual int CanInsertColumnLikeRight() const;
    virtual int CanInsertEmptyColumn() const;
    virtual int CanInsertRowLikeAbove() const;
    virtual int CanInsertRowLikeBelow() const;
    virtual int CanInsertEmptyRow() const;
    // Selects the table line between two nodes (the mouse tools do this).
    void SetSelectedLine(int first, int second);
    virtual int CanSplitActiveByVerticalLine() const;
    virtual int CanSplitActiveByHorizontalLine() const;

    // ---- active unit, focus and screen updates -----------------------------------
    void SetActive(int node, int quiet = 0);
    virtual void Activate(CDC* dc, int showProperties);
    virtual void Deactivate();
    // The view showing the form was activated or deactivated; forms that
    // keep a record set or inner forms follow it.
    virtual void NotifyViewActivation(BOOL activate) { (void)activate; }
    int BeginUpdate() override;
    int EndUpdate() override;
    virtual void DrawSelectionFrame(CDC* dc);
    virtual void RedrawForm(CDC* dc, const RECT* context, int drawAll);
    virtual void UpdateCellSizeIndicator();
    CUnit* GetActiveUnit() const override;
    int GetActiveNode() const;
    int IsFocused() const;
    int IsCellUnderSelectionFrame(int node) const;
    void PlaceActiveCaret();
    int MessageBoxAndRepaint(UINT stringId, UINT type) override;
    int MessageBoxTextAndRepaint(const char* text, UINT type) override;
    void PostMouseMoveAtCursor();
    // The designer's property grid (TableFormPropertyGrid.cpp): shows the
    // active unit's binding while the project window follows the form's view.
    virtual void ShowActiveUnitProperties(int fromSelection);
    // Writes the grid's edits into the active unit's binding, one undo step
    // when anything changed; FALSE when the grid shows no unit of this form.
    virtual BOOL ApplyGridEdits();
    BOOL SaveUnitInputList() override;
    // The unit whose binding the grid shows for the active unit, and the
    // index the grid knows it by; null for none.
    virtual CUnit* PropertyGridUnit(int* index);
    // A formula the form built for its active unit goes through the grid's
    // formula row into the binding.
    virtual void DrawLineSelectionMarks(int show);
    virtual void RecalcActiveUnitDependents();
    // The program-wide screen-update nesting counter.
    static int s_nUpdateCounter;

    // ---- table lines ---------------------------------------------------------------
    void DrawHorizontalSegments(int from, int to, int erase);
    void DrawVerticalSegments(int from, int to, int erase);
    // ---- printing (TableFormPrint.cpp) ----------------------------------
    // Measures the form against the page (printer pixels) and fills the
    // state: whether all its columns fit, whether it ends on this page.
    virtual int ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck);
    // Prints the form's units and lines at the entry's place, clipped to
    // clip; the printed height goes to *height. 1, or 0 after a failure.
    virtual int PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                          int* height, int dataOnly);
    // The pages after this one that the detail rows of the records ending
    // on the page need beyond their cells; a form without details has none.
    virtual int CountSubStructurePages(const FormPrintState& state) const
    {
        (void)state;
        return 0;
    }
    // The form's width and height in printer pixels, each with half its
    // right (bottom) border.
    CSize GetPrintExtent() const;
    // The units (less those `skip` names by node) and then the lines, the
    // form's top-left corner at `offset` on the page. Throws what printing throws.
    void PrintCellsAt(CDC* dc, POINT offset, const FormPrintContext* context, const FormPrintState* state,
                      int dataOnly, const std::function<bool(int, CUnit*)>& skip);

    // What the form list tells its forms around printing (record forms act
    // on it): 0 printing is prepared, 1 a layout starts, 2 it ended, 3 pages
    // were laid out, 4 the view prints from another form.
    virtual void OnPrintNotify(int event, CDC* dc, CPrintInfo* info) { (void)event; (void)dc; (void)info; }
    // The form that prints as this form's column titles (a record form's
    // title row); the layout leaves it to this form. Null for plain forms.
    virtual CTableForm* GetPrintTitleForm() const { return nullptr; }
    // A selection print: the form prints only its selected rows; 0 when they
    // hold nothing to print. Plain forms print whole.
    virtual int LimitPrintToSelection() { return 1; }
    // A record form's selected rows as records first .. end-1 (end == first:
    // none holds a record); 0 when the form has no row selection.
    virtual int GetSelectedRecordRange(int* first, int* end) const { (void)first; (void)end; return 0; }
    // The print job ended: record forms go back to the record they showed.
    virtual void EndPrinting(CPrintInfo* info) { (void)info; }
    void PrintRowSegment(CDC* dc, int node, POINT offset, int preview, int end = -1);
    void PrintColumnSegment(CDC* dc, int node, POINT offset, int preview, int end = -1);
    void ClipVerticalRunToView(int from, int to, int* first, int* last) const;
    void ClipHorizontalRunToView(int from, int to, int* first, int* last) const;
    void DrawUnitBorders(const int corners[4], int erase);
    void EraseLine(int from, int to, int redrawCrossing);
    void RedrawLineWithCrossings(int from, int to, int side);
    void DrawVisibleArea(int erase);
    virtual void DrawForm(CDC* dc, const RECT* context, int drawAll);

    // ---- segment outlines and joins ---------------------------------------------------
    // The device rectangle of the segment between two adjacent nodes; leaves
    // the segment's outline with its joins as a closed path in dc.
    CRect GetSegmentOutline(CDC* dc, int from, int to, int scaled = 0, const POINT* offset = nullptr);
    void GetNodeLineWidths(int node, int widths[4], int scaled) const;
    int GetJoinPriority(int node, int side, int crossing) const;

    // ---- keys, cell navigation and cell-side commands (TableFormKeys.cpp) ----
    // Sides: 0 left, 1 top, 2 right, 3 bottom.
    // 1 when the active unit used the key.
    virtual int OnKeyDown(UINT key);
    virtual int OnChar(UINT ch);
    // 1 when the active cell changed or the view scrolled.
    int MoveActiveByKey(UINT key, int unused = 0) override;
    virtual int SelectCellSideLine(int node, int side, int clearFirst);
    virtual int IsCellSideInnerLine(int side);
    virtual int InsertLineAtCellSide(int side);
    virtual int DeleteLineAtCellSide(int side);
    virtual int CanDeleteLineAtCellSide(int side);
    virtual void ShowInputPanel(int fromTyping);
    virtual int HideInputPanel();
    virtual void HidePopupPanels(int keep);
    // The view's choice list picked a label, its calendar a day, for the
    // active unit; 0 when the form takes none.
    virtual int OnChoiceListPick(const CString& label) { (void)label; return 0; }
    virtual int OnCalendarPick(const COleDateTime& date) { (void)date; return 0; }
    virtual int ShowRecordHint(UINT key, int* result, int fromKeyDown, int keyAlreadyHandled, int force);
    virtual void ShowDictionaryPrompt();
    // A character typed into the active unit as the keyboard types it, a
    // refused one said at once; `refused` set for it. The unit's answer.
    int TypeIntoActiveUnit(UINT ch, int* refused);
    // Back or Delete into the active unit; 1 when the unit took the key.
    int EraseInActiveUnit(UINT key);
    // Before an edit: when the active unit is not the one last noted, records
    // the move (0x1010) and notes the active unit's position.
    virtual void RecordActivePositionUndo();

    // ---- the active unit's formats and the clipboard (TableFormClipboard.cpp) ----
    // The font at the active unit's caret; null without an active unit.
    const LOGFONTA* GetActiveUnitFont();
    BOOL ActiveUnitHasSelection();
    // While the active unit's selection is made, its summary describes it.
    int IsActiveSelectionFormatUniform();
    void GetActiveSelectionFormat(CharFormatSummary* out);
    BYTE GetActiveUnitParagraphFormat();
    // The formats of all selected units' whole texts merged; 0 without a selection.
    int GetSelectionCharFormat(CharFormatSummary* summary);
    // Gives every selected unit (or the active unit) the change (0x11D0);
    // 0 without a selection.
    virtual int ApplyFormatToSelection(const CharFormatChange* change);
    // The fill for the selected units (0x1201 ... 0x1230), or the active unit.
    virtual int SetFillOfSelection(const FillBlock& fill);
    // 剪切: the selected units emptied (0x1370 ... 0x1230), or the active
    // unit's text selection cut to the clipboard; 118 when the clipboard
    // refused it, the text then staying.
    virtual int CutActiveUnit();
    // Whether 剪切 has a selection of the form's own to empty.
    virtual int CanCutSelection() const { return HasUnitSelection(); }
    // 复制 of the active unit's text selection; 243 when the clipboard refused.
    int CopyActiveUnit(COleClientItem* item);
    // 粘贴 in the format (the private one or CF_TEXT) from the data object,
    // the clipboard when null.
    virtual int PasteIntoActiveUnit(COleDataObject* data, int format);

    // ---- undo records and their replay (TableFormUndo*.cpp) ----
    // Builds the form record of a type from the form's state and the
    // arguments (their meaning depends on the type) and appends it to the
    // document's log. 1; a type the form core does not build goes to
    // SecondRecordUndo, whose result is returned. Nothing while replaying.
    virtual int RecordUndo(int type, const void* a1 = nullptr, const void* a2 = nullptr, const void* a3 = nullptr,
                           const void* a4 = nullptr, const void* a5 = nullptr);
    // The builder of binding, union, vertical-text, option-button,
    // sub-structure and label records (0x19B0 to 0x1AB0), which the form
    // core hands on; 1.
    virtual int SecondRecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4,
                                 const void* a5);
    // The 20-byte record of a move of the active unit to position (two ints).
    virtual void RecordPositionUndo(int type, const void* position);
    // Makes the unit at the current point active when the active node lies elsewhere.
    virtual void ReplayPosition();
    // One step back (forward) in the document's log for a record of this
    // form: 1 when nothing was done, else the replay's result (0: refused).
    int Undo() override;
    int Redo() override;
    // Replays a form record (not a unit record): 1 done, 0 refused.
    virtual int DispatchUndo(const BYTE* record);
    virtual int DispatchRedo(const BYTE* record);
    // Replays of the records the second builder makes.
    virtual int DispatchSecondUndo(const BYTE* record);
    virtual int DispatchSecondRedo(const BYTE* record);
    // The position of the unit last noted for undo; x < 0 for none.
    CPoint GetCurrentPoint() const;
    void SetCurrentPoint(POINT p);
    // Makes the unit whose node lies at a stored position active; 0 when none does.
    int SetActiveAt(const POINT* position);
    // Appends a record through the view; 0 when nothing was stored.
    int PushUndoData(const void* record, int length) const;
    // Writes the snapshot of the unit at a node (which must hold one) into
    // the 224 bytes at recordOffset (made when the block is shorter) and
    // appends its variable parts to the block (TableFormSnapshot.cpp).
    static constexpr size_t kUnitSnapshotBytes = 224;
    void AppendUnitSnapshot(int node, size_t recordOffset, std::vector<BYTE>& block);

    // ---- mouse tools, hit classification, line selection (TableFormMouse.cpp) ----
    // Coordinates are the view's logical ones; flags are MK_ flags.
    virtual int SetToolCursor(int kind);
    virtual void OnMouseMove(int x, int y);
    virtual int OnLButtonDown(int flags, int x, int y);
    virtual int OnMouseDrag(int flags, int x, int y);
    virtual int OnLButtonUp(int flags, int x, int y);
    // A plain table has no double-click handling of its own.
    virtual int OnLButtonDblClk(int flags, int x, int y) { (void)flags, (void)x, (void)y; return 0; }
    virtual void DrawDragFeedback(int kind, int x, int y);
    int IsSelectedLineMovable() const;
    virtual void ClearLineSelection();
    void ClearLineSelectionState();
    virtual void OnTimerTick();
    int CancelMouseOperation(int keepPainter);
    void TogglePen();
    void ToggleEraser();
    template <class Change>
    void RestyleSelectedLine(Change change);
    void SetSelectedLineColor(COLORREF colour);
    void SetSelectedLineWidth(int width);
    virtual int NudgeLine(int unused, int direction);
    int IsArrowCursor() const;
    int IsToolCursorShown() const;
    int GetLineSelState() const;
    int GetLineSelFirst() const;
    int GetLineSelSecond() const;
    int GetHoverNode() const;
    // Form extents (TableFormExtents.cpp): stored positions unless "Display".
    virtual int IsPointInForm(int x, int y) const;
    virtual void GetFormOuterRect(RECT* rect) const;
    virtual void GetFormRect(RECT* rect) const;
    virtual void GetFormDrawnRect(RECT* rect) const;
    virtual int GetTopBorderWidth() const;
    // The widest segment of the left (bottom) border, in stored pixels.
    int GetLeftBorderWidth() const;
    int GetBottomBorderWidth() const;
    virtual void GetFormDisplayOuterRect(RECT* rect) const;
    virtual void GetFormDisplayRect(RECT* rect, POINT* topLeft, POINT* halfWidths) const;
    virtual int OffsetForm(POINT delta);
    // The node holding the cell under a displayed point; -1 for none.
    int FindCellAtPoint(int x, int y) const;

    // ---- the unit selection and its edges (TableFormSelection*.cpp) ----
    // The selected units in selection order, by the node that holds them.
    const std::vector<int>& GetSelectedNodes() const;
    virtual int HasUnitSelection() const;
    int IsUnitSelected(int node) const;
    // Adds the unit a node holds; nothing for a node without a unit or one
    // selected already.
    void SelectUnit(int node);
    void DeselectUnit(int node);
    void ToggleUnitSelection(int node);
    // redraw: the units are shown unselected on the screen again.
    virtual void ClearUnitSelection(int redraw);
    virtual void SelectAllUnits();
    // The rectangle of cells from the anchor to the cell under the point.
    virtual void ExtendSelectionToPoint(int x, int y);
    // A column or row selection dragged across the header zone to the point.
    void ExtendHeaderSelection(int x, int y);
    virtual CUnit* ActivateNodeAtPosition(const POINT* position);
    // The selection's edges with collinear touching edges joined; 0 when
    // there is no edge to join.
    int MergeSelectionLeftEdges();
    int MergeSelectionTopEdges();
    const std::vector<int>& GetVerticalEdges() const;
    const std::vector<int>& GetHorizontalEdges() const;
    // The edge lists are kept for at most this many selected units.
    static constexpr int kMaxEdgeUnits = 1000;
    int HasSelectionEdges() const;
    virtual int CanMoveSelectionVerticalEdges();
    virtual int CanMoveSelectionHorizontalEdges();
    virtual int IsSelectionFusible(int ignoreStyles);
    // Orientation 0 moves the vertical edges sideways, 1 the horizontal ones.
    void MoveSelectionEdges(int orientation, int distance);
    // The left-button press by the current tool kind, and the right button.
    virtual int OnSelectionButtonDown(int flags, POINT point);
    virtual int ActivateCellAtPoint(int flags, int x, int y);
    virtual int ResetToolCursor();
    // Selects the table line between two nodes (state 2).
    void SelectLine(int first, int second);
    void SetTrackedPosition(POINT p);
    CPoint GetTrackedPosition() const;
    void ShiftTrackedPosition(int dx, int dy);

    // ---- rows and columns of a rectangular selection (TableFormBlock.cpp) ----
    virtual int IsSelectionRectangular();
    virtual int CanSetRowHeights();
    virtual int CanSetColumnWidths();
    // The node's unit is calculated or has units calculated from it.
    int TakesPartInCalculation(int node) const;
    // 水平合并 and 垂直合并 on the selection: its inner vertical (horizontal) lines go.
    int MergeRows();
    int MergeColumns();

    // ---- inserting rows and columns (TableFormInsert.cpp) ----
    // Modes: 0 like the row above (column left), 1 empty, 2 like the row
    // below (column right); size 0 takes the mode's size. The further
    // arguments are the record-bound forms'. 1 when inserted.
    virtual int InsertRowAtLine(int mode, int height = 0, int a3 = 1, int a4 = -1, int a5 = -1, int a6 = 1,
                                int a7 = 0);
    virtual int InsertColumnAtLine(int mode, int width = 0, int a3 = 1, int a4 = 0);
    // Whether the view may grow by a distance; widens its scroll sizes when
    // needed. 0 after a message.
    int CanGrowDown(int distance);
    int CanGrowRight(int distance);
    // The form list lays its forms out again after the form changed size.
    void RelayoutDocumentForms();

    // ---- deleting columns, rows and lines (TableFormDelete.cpp) ----
    virtual int CanDeleteLeftColumn();
    virtual int CanDeleteRowAbove();
    virtual int CanDeleteRightColumn();
    virtual int CanDeleteRowBelow();
    virtual int CanDeleteSelectedLine();
    virtual int DeleteLeftColumn();
    virtual int DeleteRowAbove();
    virtual int DeleteRightColumn();
    virtual int DeleteRowBelow();
    virtual int DeleteSelectedLine(int unused = 1);
    virtual int CanMergeWithRightCell();
    virtual int CanMergeWithLowerCell();
    int MergeWithRightUnit();
    int MergeWithLowerUnit();

    // ---- fusing and refitting units (TableFormFuse.cpp) ----
    int FuseSelectedUnits();
    // Sides: 0 left of a vertical line, 1 above a horizontal one, 2 right,
    // 3 below, 5 both sides of a vertical line, 6 of a horizontal one. The
    // selected line when no ends are given.
    void RefitUnitsOnLineSide(int side, int first = -1, int second = -1);
    // The unit the node holds gets its cell's inner rectangle; redrawn (with
    // the cell's borders when asked) when it changed and shows. 1 when changed.
    int RefitUnit(int node, int drawBorders = 0);

    // ---- splitting units, edge columns and rows, margins (TableFormSplit.cpp) ----
    // Kind 1: top and bottom halves; kind 2: left and right halves.
    virtual int SplitActiveUnit(int kind, const CLineStyle* style);
    virtual int AddEdgeColumn(int side, int width);
    virtual int AddEdgeRow(int side, int height);
    virtual int CanAddEdgeColumn();
    virtual int CanAddEdgeRow();
    BOOL SplitUnitHorizontally(int node, int y, int redraw, const CLineStyle* style);
    BOOL SplitUnitVertically(int node, int x, int redraw, const CLineStyle* style);
    int SplitActiveUnitIntoGrid(int rows, int columns, const CLineStyle* vertical, const CLineStyle* horizontal);
    // Margins left, top, right, bottom; scope 0 the active unit, 1 the
    // selected units, 2 every unit.
    int SetUnitInnerMargins(const RECT& margins, int scope);

    // ---- unions (TableFormUnions.cpp) ----
    // The selection may become an option-button or digit union, or a
    // character union.
    virtual int CanCreateUnion();
    virtual int CanCreateCharUnion();
    // A union of the selected units in selection order: code 0xFF00 option
    // buttons, 0xF000 characters, else the head's digit place; style the
    // digit style. A selected member of another union takes that union
    // apart first. 1 when made; nothing changes when memory runs out.
    virtual int CreateUnion(int code, int style);
    virtual int IsActiveUnitInUnion();
    int DeleteUnionOfNode(int node, int recordUndo);
    int DeleteActiveUnion(int recordUndo);
    virtual int DeleteAllUnions(int recordUndo);
    int HasUnions() const;
    // The unions by their members' positions, a block to free(); null and
    // length 0 without unions. Loading makes them again by position.
    BYTE* SaveUnionsToBuffer(int* length);
    int LoadUnionsFromBuffer(const void* buffer, int length);
    // One union (member count, positions, code, style), as the property
    // edits keep it.
    BYTE* SaveUnionOfNodeToBuffer(int node, int* length);
    int LoadUnionFromBuffer(const void* buffer, int length);
    int IsNodeInUnion(int node) const;

    // ---- the kind of the active unit (TableFormUnitKinds.cpp) ----
    // Vertical text on or off, or its text and direction changed.
    void SetActiveUnitVertical(const VerticalTextSettings& settings);
    // An option button with these texts; an empty checked value turns an
    // option button back into a plain unit.
    void SetActiveUnitOptionButton(const OptionButtonTexts& texts);

    // ---- design settings of bindings (TableFormDesignSettings.cpp) ----
    // Each selected unit takes its field name from the text of the cell on a
    // side (0 left, 1 above, 2 right, 3 below); the number of units changed.
    int SetFieldNamesFromNeighbours(int side);
    // The selected units numbered from start in selection order; an unbound
    // unit with text uses up its number.
    int NumberSelectedUnits(int start);
    // Own field kind 0 to 15 with its default length, format and placeholder.
    int SetSelectedFieldKind(int kind);
    // The active unit's named table field: its dictionary (recorded even
    // unchanged) and, for a text field, its automatic user name.
    int SetActiveUnitDictionary(const CString& table, const CString& indexField, const CString& textField);
    int SetActiveUnitAutoUserName(int value);

    // ---- sub-structures (TableFormSubStructures.cpp) ----
    int HasSubStructMarkAt(int node) const;
    // The selection is a full rectangle whose columns' top cells take input
    // (or are empty and unbound).
    int CanSetSubStructure();
    // Marks the selected block; a selection already holding one is refused
    // (message 671 in the batch) unless an undo is replayed. 1 when set.
    int SetSubStructure(int kind, int replaying);
    // Removes the block holding node; 0 when node carries no mark.
    int DeleteSubStructure(int node, int recordUndo);
    int DeleteActiveSubStructure(int recordUndo);
    // The binding of the head of the block holding node; null for none.
    CUnitField* GetSubStructureField(int node) const;
    virtual int DeleteAllSubStructures(int recordUndo);
    // The snapshot of a block (tag, kind, head position, extent, the head's
    // four texts): a block to free(); null and length 0 without a block.
    BYTE* GetSubStructureSnapshot(int node, int* length);
    // The selected units' bindings in selection order, each after a 1 (a 0
    // for none); a block to free(). Loading puts them back.
    BYTE* SaveSelectedBindings(int* length);
    void LoadSelectedBindings(const BYTE* block, int length);
    // Every block whose head is listed described for a sub-structure form
    // (appended to designs) and its head's place in the form appended to
    // origins (two ints); the page-sum columns and formulas become the
    // totals of the first one only. The number of blocks described.
    int CollectSubStructureColumns(const CUIntArray& heads, std::vector<SubStructDesign>* designs,
                                   CUIntArray* origins, int mode, const CUIntArray* pageSumColumns,
                                   const CStringArray* pageSumFormulas) const;

    // ---- the status-bar progress display (TableFormProgress.cpp) ----
    CProgressCtrl* ShowStatusProgress(const CString& text);
    void HideStatusProgress(CProgressCtrl* progress);

    // ---- label, painter, fill bottle and unit commands (TableFormUnitCommands.cpp) ----
    // The label (标签), undone by 0x1AB0.
    void SetLabelName(const CString& text);
    // 格式刷 and 填充瓶: at most one is armed; arming takes the active
    // unit's caret format or fill and fails without an active unit. The new state.
    int ToggleFormatPainter();
    int IsFormatPainterArmed() const;
    int ToggleFillBottle();
    int IsFillBottleArmed() const;
    // What the armed fill bottle carries.
    static const FillBlock& GetBottleFill();
    // Both put away, as browse mode starts: records are not painted.
    static void DisarmPaintingTools();
    // The armed bottle's fill into the selected units (or the active unit,
    // which takes a bottled picture); nothing when it has that fill already.
    virtual int ApplyFillBottle();
    // Mode 0 the active unit, 1 the selected calculated units (181 when the
    // selection holds others).
    virtual void SetCalculatedDecimals(int mode, int decimals);
    void SetSelectionLineSpacing(int spacing);
    virtual void SetAlignmentOfSelection(int alignment);
    virtual void SetVerticalAlignmentOfSelection(int alignment);
    // The two event texts of every binding.
    void SetBindingTexts(const CString& first, const CString& second);
    // The record hint of the active unit's binding (TableFormRecordHint.cpp).
    virtual int CanSetRecordHint();
    // 0 when refused or nothing changed; the change is undone by 0x19B0.
    virtual int SetRecordHint(const CString* source, int flag, const CString* textA, const CString* textB, int value);

    // ---- dragging a table line (TableFormLineDrag.cpp) ----
    // Orientation 0 moves the selected vertical line to the stored x
    // position, 1 the horizontal line to that y; the styles, when given,
    // become the crossing segments' after the line's new ends. 1 when done
    // or when there was nothing to move; 0 when refused.
    virtual int DragGridLine(int orientation, int position, int recordUndo, int unused = 0,
                             const CLineStyle* firstEndStyle = nullptr, const CLineStyle* secondEndStyle = nullptr);

    // ---- moving a line with everything beyond it (TableFormWholeLine.cpp) ----
    // The release of a whole-line drag: the line goes where the feedback line is.
    virtual int EndDragFeedback();
    // Orientation 0: the selected vertical line and everything right of it to
    // the stored x position; 1: the horizontal line and everything below.
    virtual int MoveWholeLine(int orientation, int position, int a3 = 0, int a4 = 0);
    // Keeps the pointer within the range of the drag the press starts.
    virtual int ConfineCursorToForm(int flags, int kind);

    // ---- moving a cell side by a distance (TableFormCellSide.cpp) ----
    // The ranges of the line from first to second (the selected line when
    // useSelection), moved with the table beyond it or alone.
    RECT* GetWholeLineRangeX(RECT* out, int useSelection, int first, int second);
    RECT* GetWholeLineRangeY(RECT* out, int useSelection, int first, int second);
    RECT* GetLineRangeX(RECT* out, int useSelection, int first, int second);
    RECT* GetLineRangeY(RECT* out, int useSelection, int first, int second);
    // Side 0 the selected line, 1 to 4 the active cell's left, right, top
    // and bottom side; direction 0 left, 1 right, 2 up, 3 down.
    void MoveActiveCellSide(int side, int direction, int distance, int withTable);

    // ---- hidden lines (TableFormLineHide.cpp) ----
    int HideSelectedLine();
    int ShowSelectedLine();
    virtual int HideAllLines();
    virtual int ShowAllLines();

    // ---- line styles by scope (TableFormLineStyles.cpp) ----
    // Direction 0 vertical segments only, 1 horizontal only, 2 both. 1 when
    // lines changed.
    virtual int ApplyLineStyleChange(const LineStyleSettings& settings, int direction);
    virtual void InvalidateLineArea();
    int IsLineSelected() const;

    // ---- row heights, column widths and scaling (TableFormSizes.cpp, TableFormScale.cpp) ----
    // The sizes the header-selection commands give, in row (column) order.
    void SetRowHeightList(const CUIntArray& heights);
    void SetColumnWidthList(const CUIntArray& widths);
    // The rows (columns) of a header selection, from its anchor to its end,
    // take the listed sizes; 0 when nothing changed.
    int SetSelectedRowHeightsInHeader();
    int SetSelectedColumnWidthsInHeader();
    // The sizes of a selected block's rows (columns), top to bottom; 0 when
    // the selection is no such block.
    virtual int GetSelectedRowHeights(CUIntArray* heights, int unused1 = 0, int unused2 = 0);
    virtual int GetSelectedColumnWidths(CUIntArray* widths);
    // Gives the block's rows (columns) the sizes; 1 when a row (column)
    // could not shrink as asked (those before it keep their new sizes) or
    // nothing could be done, 0 when done or the lines are protected.
    virtual int SetSelectedRowHeightsInBlock(const CUIntArray& heights);
    virtual int SetSelectedColumnWidthsInBlock(const CUIntArray& widths);
    // 平均行高 and 平均列宽: the block keeps its size, its rows (columns) share it.
    int EqualizeRowHeights();
    int EqualizeColumnWidths();
    // Stretching about the top-left corner by a factor (new size over old);
    // scaleText scales the units' fonts too. 0 when refused.
    int ScaleHorizontally(float factor, int scaleText);
    int ScaleVertically(float factor, int scaleText);
    int ScaleBoth(float factor, int scaleText);

    // ---- sorting the rows of a block (TableFormSort.cpp) ----
    virtual int CanSortSelection(int* firstNode, int* lastNode);
    // By the active unit's column; byText compares the texts' bytes, else
    // their numbers. 1 when done.
    virtual int SortSelectionRows(int ascending, int byText, int a3 = -1, int a4 = -1, int a5 = -1);


    // ---- the form as calculations see it (TableFormCalc.cpp) ----
    // Cells are node indexes. A plain table has no content blocks, no rows
    // and no variables: what asks for them gets nothing.
    CString GetCellText(int cell, COleVariant* value) override;
    CString GetRowCellText(int row, int cell, COleVariant* value) override;
    CString GetBlockCellText(CContentBlock* block, int cell, COleVariant* value) override;
    BOOL HasVariableSource() const override { return FALSE; }
    void GetVariableValue(int variable, int row, COleVariant* value) override;
    void AddCellDependent(int cell, CCellCalc* calc) override;
    void RemoveCellDependent(int cell, CCellCalc* calc) override;
    void SetCellCalculation(int cell, int kind, CCellCalc* calc) override;
    int GetCellDecimals(int cell) override;
    int SetCalculatedText(CDC* dc, int cell, const CString& text) override;
    void KeepFirstParagraph(CDC* dc, int cell) override;
    BOOL TouchesActiveCell(int cell) override { return IsCellUnderSelectionFrame(cell); }
    int GetActiveCell() const override;
    // flag 0: the calculation computes a cell of this form; 1: it reads one.
    void AddCalculation(CCellCalc* calc, int flag) override;
    void RemoveCalculation(CCellCalc* calc, int flag) override;
    int WriteBlockCellText(CDC* dc, int row, int cell, const CString& text) override;
    int WriteBlockCellValue(CDC* dc, int row, int cell, const CFormulaValue& value, CContentBlock* block) override;
    void OnBlockCellWritten(int row) override;
    double AggregateBlockRect(int kind, const int rect[4], int* allEmpty) override;
    double AggregateRectList(int kind, int row, const std::vector<UINT>& records, int* allEmpty,
                             int* cells) override;
    void TrimBlockCells(const std::vector<UINT>& cells) override;
    void TrimBlockRect(CDC* dc, const int rect[4]) override;
    // The unit of a cell; null for a number that names none.
    CUnit* GetCellUnit(int cell) const;

    // ---- aggregate calculations set from the selection (TableFormCalcSettings.cpp) ----
    // Kinds are the CalcKind numbers. Every form of the document takes part
    // through its selection; the focused form's active unit is the target.
    int SetCountCalculation(int set) { return SetAggregateCommand(6, set); }
    int SetSumCalculation(int set) { return SetAggregateCommand(5, set); }
    int SetAverageCalculation(int set) { return SetAggregateCommand(1, set); }
    int SetProductCalculation(int set) { return SetAggregateCommand(2, set); }
    int SetMaximumCalculation(int set) { return SetAggregateCommand(3, set); }
    int SetMinimumCalculation(int set) { return SetAggregateCommand(4, set); }
    // set 1: an aggregate of the kind from the selections (127 first when the
    // active unit is calculated); set 0: the active unit's calculation
    // removed after 130. 0 when refused or cancelled.
    virtual int SetAggregateCommand(int kind, int set);
    // 计算公式: one calculation per row or column of the selected block;
    // output 0 right column, 1 bottom row, 2 left column, 3 top row.
    int SetLineCalculations(int typeIndex, int output);
    // The calculation whose target is the active unit goes (0x1302).
    virtual int RemoveActiveCalculation();
    // This form's selection as one entry (without the active unit of the
    // focused form); 1, also when there is nothing to add.
    virtual int AppendSelectionSource(CCellCalc::EntryList* entries);
    virtual int CanSetAggregate();
    virtual int HasCalculationSelection() const { return HasUnitSelection(); }
    // Units are selected and form one rectangular block (计算公式).
    virtual int CanSetFormulas() { return HasUnitSelection() && IsSelectionRectangular(); }
    // Whether a target cell of targetForm is already, through a chain of
    // calculations, a source of the entries' cells (132 when showMessage).
    virtual int HasAnyCalculation() const;
    int GetCalculationCount() const;
    virtual int GetActiveAggregateKind() const;
    // Without a selection 1 when the active unit is calculated; with one 2
    // when every selected unit is, 1 when some are, 0 when none is.
    virtual int GetCalculatedState() const;
    // The source units of the active unit's calculation selected in every form.
    virtual void SelectCalculationSources();
    virtual void SelectCalculationTargets();
    // The form list of the document the form's view shows; null for none.
    CFormList* GetFormList() const;
    int GetFormIndex() const;

    // ---- what the form list asks of every form (TableFormListServices.cpp) ----
    // The form from a clipboard block of the format, or from bytes that stay
    // the caller's; 0 after a message when the data is missing or damaged.
    int ReadFromDataObject(const COleDataObject* data, UINT format);
    int ReadFromBuffer(const BYTE* bytes, int length);
    // Searches the units' texts from the active unit on (or from the first or
    // last one); 1 when found, that unit active.
    virtual int FindTextInForm(const char* text, int forward, int continueFromActive);
    // A calculation for every bound unit with a formula (TableFormFormulas.cpp);
    // problems go to the message batch, 512 once while *errorShown is 0. 0
    // when a binding of a source kind without formulas ends the walk.
    virtual int SetFormulaCalculations(int* errorShown, int checkNumbers);
    // The aggregate commands write a formula instead into a view field's
    // unit of the right source mode while units are selected.
    virtual int IsFormulaAggregateTarget();
    // [n] of every selected unit of every form joined for the kind (5 sum,
    // 1 average, 2 product) into the active unit's formula; 0 for none.
    virtual int WriteAggregateFormula(int kind);
    virtual int DeleteFormulaCalculations();
    // The source kind of the first field definition a unit is bound to; 9 for none.
    virtual int GetFirstBindingSourceKind();
    virtual void DeleteAllBindings();
    // Writes one field record to the archive for every unit bound to a named
    // field (keyed by its field number; secondary union members left out) and
    // for every empty unbound unit (keyed by its node index), in ascending
    // order of the keys. count receives their number; distinct becomes 0 when
    // two keys are equal and is left alone otherwise. Returns the records'
    // names in order; none, and count 0, when there are none or writing failed.
    virtual std::vector<CString> ListFieldEntries(CArchive* archive, int* count, int* distinct);
    virtual int WriteViewFieldEntries(CArchive& ar, int* count);
    // 复制表单: the form's stored image under its family's clipboard format
    // (TableFormCopy.cpp); 0 after a message, or when the clipboard is busy.
    int CopyFormToClipboard();
    // Every unit bound to the generator text of a design item: empty units
    // read it, labels keep their text (source kind 5); no undo.
    void ApplyGeneratorText(const CString* text);

    // ---- cell texts from outside the form (TableFormCellTexts.cpp) ----
    // 1 when the node is live and holds an empty unit.
    int IsNodeUnitEmpty(int node) const;
    // The item's cell shows the number of copy `copy` of `count` copies.
    void StepPrintRepeatItem(const PrintRepeatItem& item, int copy, int count);
    void ClearPrintRepeatItem(const PrintRepeatItem& item);
    // The texts in order into the cells that hold units, in node order.
    void SetCellTexts(const CStringArray& texts);
    // Two texts of a form bound to records; a plain table has none.
    virtual CString GetRecordTableText() const { return CString(); }
    virtual CString GetRecordSourceText() const { return CString(); }

    // The topics the class's own files share (TableForm_p.h).
    friend class CTableFormAxisEdits;
    friend class CTableFormLineMoves;
    friend class CTableFormUndoReplay;
    friend class CTableFormSelectionDrag;
    friend class CTableFormStructures;
    friend class CTableFormStorage;
    friend class CTableFormCalcs;
    friend class CTableFormInner;
    friend class CTableFormUnitEdits;

protected:
    // ---- for the forms derived from this one and the class's own files ----
    // The designer's grid while it follows this form's view; the form list
    // whose texts the grid shows beside a unit's binding.
    IUnitPropertyGrid* FollowingPropertyGrid() const;
    CFormList* PropertyTexts() const;
    // The unit the grid shows for this form; null when the grid shows another.
    CUnit* GridShownUnit(IUnitPropertyGrid* grid, int* index);
    int MoveTo(int node);
    int ClassifyKind(int kind, UINT stringId);

    // ---- small lattice services of the structure edits (TableFormNodes.cpp) ----
    inline CGridNode& Node(int n);
    inline const CGridNode& Node(int n) const;
    inline int ZoomOf(int stored) const;
    inline void LinkRight(int left, int right);
    inline void LinkDown(int upper, int lower);
    inline int NewNodeAt(int x, int y);
    inline int NewNodeLike(int from);
    // The binding of the unit a node holds; null for none.
    const CUnitField* BindingAt(int node) const;
    inline void UnlinkVerticallyAndFree(int node);
    inline void UnlinkHorizontallyAndFree(int node);
    // A new plain unit for the cell whose top-left corner the node is;
    // drawn with the cell's borders when draw is set and the cell shows.
    CUnit* MakeCellUnit(int node, int draw);
    void DeleteCellUnit(int node);
    // The unit redrawn, its selection shown again.
    void RedrawUnit(CUnit* unit);
    int IsShown(const RECT& rect) const;
    inline int LineEndFrom(int from, int direction) const;
    // Whether a unit on the run from first to the node before last takes
    // part in a calculation, a union or a sub-structure.
    void NoteRunInvolvement(int first, int last, int direction, int* calc, int* unions, int* subs) const;
    // A table line is selected and both its ends are nodes in use.
    int HasLineSelection() const;
    // An edit that deleted the active unit makes the first cell active.
    void KeepActiveUnit();
    // Shows a unit's selection mark after it was drawn; units with an
    // object draw their mark themselves.
    void ShowSelectionMark(CUnit* unit);
    // Releases calculations, unions and sub-structures as noted.
    void DropNotedStructures(int calc, int unions, int subs);
    // Moves a unit's rectangle, outline and text by a displayed distance.
    void MoveUnitBy(CUnit* unit, int dx, int dy);
    inline int IsOnRun(int node, int first, int last, int direction) const;
    inline int IsStraightRun(int first, int last, int direction) const;
    inline int IsWholeLine(const LatticeAxis& axis, int first, int last) const;

    // ---- the lattice and its drawing ----
    CWnd* GetFormWnd() const;
    void InitDefaults();
    inline int WalkToCrossing(int node, int direction, int crossing) const;
    inline int LinkOf(int node, int direction) const;
    int BorderMaxWidth(int from, int direction, int stopNode, bool vertical) const;
    void FailBuild(int stringId);
    void DeleteNodeUnits();
    void PlaceActiveCaretAt(CDC* dc);
    void RestoreViewClip(CDC* dc);
    void DrawRun(int from, int to, int erase, bool vertical);
    void DrawOuterEdges(int erase);
    POINT NodePosition(int node, bool scaled) const;
    int SegmentWidth(const CLineStyle& style, bool vertical, bool scaled) const;

    // ---- the form's state (grid/TableFormPrivate.h) ----
    std::unique_ptr<CTableFormPrivate> d;
};
