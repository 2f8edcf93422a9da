// What the files of CTableForm share and its callers need not see: the
// topics whose routines work on a form's lattice from outside its public
// face. Each helper is a friend of the form and holds no state of its own;
// the form's public operations forward to it.
#pragma once

#include "calc/CellCalc.h"
#include "grid/LatticeAxis.h"
#include "units/LineStyle.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Rect.h"

#include <functional>
#include <vector>

class CArchive;
class CArchiveRecordPool;
class CDC;
class CStringArray;
class CUIntArray;
class CUnit;
class CUnitField;
class UndoRecordWriter;
struct CharFormatChange;
struct FormPrintContext;
struct FormPrintState;

// Records of settings kept without a form image (TableFormSettingsUndo.cpp).
constexpr int kNoFormImage = -2;
// The character format of the selected units (TableFormFormat.cpp).
constexpr int kUnitFormatUndo = 0x11D0;

// Keeps the selection frame off the screen for the length of an edit.
class TableFormUpdateScope {
public:
    explicit TableFormUpdateScope(CTableForm* form) : m_form(form) { m_form->BeginUpdate(); }
    ~TableFormUpdateScope() { m_form->EndUpdate(); }
    TableFormUpdateScope(const TableFormUpdateScope&) = delete;
    TableFormUpdateScope& operator=(const TableFormUpdateScope&) = delete;

private:
    CTableForm* m_form;
};

// The row and column edits, once for both orientations (the insert, delete,
// merge, split, size and scale commands and the selection's edges).
class CTableFormAxisEdits {
public:
    CTableFormAxisEdits() = delete;

    static int InsertTestAt(const CTableForm& form, const LatticeAxis& axis, int mode);
    static int InsertAtLine(CTableForm& form, const LatticeAxis& axis, int mode, int size);
    static int CanGrow(CTableForm& form, const LatticeAxis& axis, int distance);
    static void ShiftBeyondLine(CTableForm& form, const LatticeAxis& axis, POINT start, POINT startZoom, int newPos,
                                int refit);
    static void ScrollBeyondLine(CTableForm& form, const LatticeAxis& axis, int lineZoom, int distance);
    static int CanDeleteStrip(CTableForm& form, const LatticeAxis& axis, bool before);
    static int DeleteStripAfter(CTableForm& form, const LatticeAxis& axis);
    static int DeleteStripBefore(CTableForm& form, const LatticeAxis& axis);
    static void MakeAfterLineLikeBefore(CTableForm& form, const LatticeAxis& axis);
    static void RemoveUnitsAfterLine(CTableForm& form, const LatticeAxis& axis);
    static int DeleteLine(CTableForm& form, const LatticeAxis& axis);
    static int CanMergeWithNeighbour(CTableForm& form, const LatticeAxis& axis);
    static int MergeWithNeighbour(CTableForm& form, const LatticeAxis& axis);
    static int MergeBlock(CTableForm& form, const LatticeAxis& axis);
    static int HasFullBlock(CTableForm& form, const LatticeAxis& axis);
    static int CanSetBlockSizes(CTableForm& form, const LatticeAxis& axis);
    static int AddEdgeStrip(CTableForm& form, const LatticeAxis& axis, int side, int size);
    static BOOL SplitUnitAt(CTableForm& form, const LatticeAxis& axis, int node, int position, int redraw,
                            const CLineStyle* style);
    static int CanMoveSelectionEdges(CTableForm& form, const LatticeAxis& axis);
    static int GetSelectionEdgeDragRange(CTableForm& form, int orientation, int* before, int* after);
    static void AddUnitEdges(CTableForm& form, int node);
    static void RebuildSelectionEdges(CTableForm& form);
    static int SetHeaderSizes(CTableForm& form, const LatticeAxis& axis);
    static void FinishSizeChange(CTableForm& form, const LatticeAxis& axis, int from, int oldFar, const RECT& oldExtent,
                                 int trackedNode);
    static int GetBlockSizes(CTableForm& form, const LatticeAxis& axis, CUIntArray* sizes);
    static int SetBlockSizes(CTableForm& form, const LatticeAxis& axis, const CUIntArray& sizes);
    static int CanShrink(const CTableForm& form, const LatticeAxis& axis, const int corners[4], int size);
    static int EqualizeBlock(CTableForm& form, const LatticeAxis& axis);
    static int Scale(CTableForm& form, float factorX, float factorY, int scaleText, int type);
    static int WouldScalingCollapse(CTableForm& form, float factorX, float factorY);

    // The index of the edge pair under the point (vertical 1: among the
    // vertical edges), -1 for none.
    static int FindSelectionEdgePair(const CTableForm& form, int x, int y, int vertical);
    static int HasFullRows(CTableForm& form);
    static int HasFullColumns(CTableForm& form);
    static int CanMergeRows(CTableForm& form);
    static int CanMergeColumns(CTableForm& form);
    // Whether the cell of the corners (TL, TR, BR, BL) may become size high (wide).
    static int CanShrinkRow(const CTableForm& form, const int corners[4], int size);
    static int CanShrinkColumn(const CTableForm& form, const int corners[4], int size);
    // Moves the selected line and everything beyond it to the new
    // coordinate (from the remembered start position); refit gives the cells
    // that end on the line their new rectangles.
    static void ShiftColumnsRight(CTableForm& form, POINT start, POINT startZoom, int newX, int refit, int a5 = 0,
                                  int a6 = 0);
    static void ShiftRowsDown(CTableForm& form, POINT start, POINT startZoom, int newY, int refit, int a5 = 0,
                              int a6 = 0);
    static int IsSelectedLineVertical(const CTableForm& form);
    static int IsSelectedLineHorizontal(const CTableForm& form);
    // The lattice surgery under the delete and fuse commands: no undo, no drawing.
    static int DeleteLineSeg(CTableForm& form, int a, int b);
    static void MakeRightGridLikeLeft(CTableForm& form);
    static void MakeGridBellowLikeAbove(CTableForm& form);
    static void RemoveUnitsRightOfLine(CTableForm& form);
    static void RemoveUnitsBelowLine(CTableForm& form);
    static void RefitUnitsAroundRect(CTableForm& form, int topLeft, int topRight, int bottomRight, int bottomLeft);
    static void RemovePlainNodesRight(CTableForm& form, int a, int b);
    static void RemovePlainNodesDown(CTableForm& form, int a, int b);
    // Moves the whole content by a stored distance (axis 0 across, 1 down).
    static void ShiftFormContent(CTableForm& form, int axis, int distance);
    static void RedrawRightSegment(CTableForm& form, int node);
    static void RedrawLowerSegment(CTableForm& form, int node);
};

// Moving, hiding and restyling table lines: the drags of a line or a cell's
// side, with or without the table beyond it, the mouse's line tools, the pen
// and the eraser.
class CTableFormLineMoves {
public:
    CTableFormLineMoves() = delete;

    static CRect GetViewRectLogical(const CTableForm& form);
    static void GetLineLimits(const CTableForm& form, const LatticeAxis& axis, int node, int* lo, int* hi, int* loNode,
                              int* hiNode);
    static int LineDragRange(const CTableForm& form, const LatticeAxis& axis, int first, int second, int ignoreStyles,
                             RECT* range);
    static int CanMoveWholeLineTo(const CTableForm& form, const LatticeAxis& axis, int first, int second,
                                  int position);
    static void ReplaceNodeReferences(CTableForm& form, int from, int to);
    static void HandOverUnit(CTableForm& form, int from, int to);
    static int SlideLineEnd(CTableForm& form, const LatticeAxis& axis, int end, bool upper, int position,
                            const CLineStyle& runStyle);
    static void InvalidateDisplayRect(CTableForm& form, const RECT& rect);
    static RECT* LineRange(CTableForm& form, const LatticeAxis& axis, RECT* out, int useSelection, int first,
                           int second, bool whole);
    static int MoveLineBetween(CTableForm& form, int first, int second, int orientation, int position,
                               int withTable);
    static void ReleaseLineDrag(CTableForm& form, int orientation, int position, bool whole);
    static int SetSelectedLineHidden(CTableForm& form, int hidden);
    static int SetAllLinesHidden(CTableForm& form, int hidden);
    static void ApplyChangeToSides(CTableForm& form, const int corners[4], const LineStyleChange& change,
                                   int direction);
    static void ApplyChangeToRun(CTableForm& form, int from, int to, const LineStyleChange& change, bool vertical,
                                 bool erase);

    // Ranges are displayed positions. 1 when the line is pinned by the
    // styles of the lines crossing its ends; its range is then its own place.
    static int GetLineDragRange(CTableForm& form, RECT* range, int ignoreStyles);
    static int GetLineDragRangeFor(CTableForm& form, RECT* range, int first, int second);
    static void GetVerticalLineLimits(const CTableForm& form, int node, int* minX, int* maxX, int* leftNode,
                                      int* rightNode);
    static void GetHorizontalLineLimits(const CTableForm& form, int node, int* minY, int* maxY, int* upperNode,
                                        int* lowerNode);
    // The side of the active cell the mouse took, moved to a stored position.
    static int MoveRememberedSideWithTable(CTableForm& form, int orientation, int position);
    static int DragRememberedSide(CTableForm& form, int orientation, int position);
    static RECT GetRememberedSideRangeX(CTableForm& form);
    static RECT GetRememberedSideRangeY(CTableForm& form);

    // Hidden lines.
    static int AreAllLinesHidden(const CTableForm& form);
    static int AreAllLinesShown(const CTableForm& form);
    // The cells along the selected line and the screen after the line moved
    // by value (stored pixels) or, with store, took value as its width.
    static void UpdateAroundSelectedLine(CTableForm& form, int value, int store);
    // Line styles.
    static void RefitAllUnits(CTableForm& form);
    static void RefitUnitsAlongSelectedLine(CTableForm& form);

    // The mouse's line tools: choosing a line, its marks, the drag feedback.
    static void ChooseLineEnd(CTableForm& form, int node);
    static void RedrawLineSelectionMarks(CTableForm& form);
    static bool ArmLineTool(CTableForm& form, int mode, int cursor);
    static int NodeNearPoint(const CTableForm& form, int x, int y);
    static void XorDragFeedback(CTableForm& form, int kind, int x, int y);

    // The pen and the eraser.
    static void TrackPenLine(CTableForm& form, POINT p);
    static void TrackEraserLine(CTableForm& form, POINT p);
    static void DrawPenRubberLine(CTableForm& form);
    static void ErasePenRubberLine(CTableForm& form);
    // The run of nodes along the line under the eraser; 0 when it is empty.
    static int DrawEraserRubberLine(CTableForm& form, int* start, int* end);
    static void EraseEraserRubberLine(CTableForm& form);
    static int DropPenLine(CTableForm& form);
    static int EraseLineRun(CTableForm& form, int a, int b, int hide);
};

// Choosing units, rows and columns with the pointer.
class CTableFormSelectionDrag {
public:
    CTableFormSelectionDrag() = delete;

    // Hit code 6 to 9 of the header zones beside the table, with the node
    // where the column's left line (the row's upper line) starts; -1 for none.
    static int HitTestHeaderArea(const CTableForm& form, int x, int y, int* node);
    static void SelectColumnOrRowAt(CTableForm& form, int node, int hit);
    static void DeselectColumnOrRowAt(CTableForm& form, int node, int hit);
    static void EndSelectionDrag(CTableForm& form);
    // Scrolls the view so that the unit shows; the amount scrolled.
    static CSize ScrollToUnit(CTableForm& form, int node, int scroll, int vertical, int horizontal);
    static int UnitAtPoint(const CTableForm& form, POINT p);
};

// Unions and sub-structures: finding, storing and taking them apart.
class CTableFormStructures {
public:
    CTableFormStructures() = delete;

    // The union having node among its members, its index in *index (-1).
    static CUIntArray* FindUnionOfNode(const CTableForm& form, int node, int* index);
    static void DissolveUnion(CTableForm& form, int index);
    static void StoreUnionMembers(const CTableForm& form, CArchive& ar, const CUIntArray& words, bool withCount);
    static int LoadOneUnion(CTableForm& form, CArchive& ar, int members);
    static int ReadUnionBlock(CTableForm& form, const void* buffer, int length,
                              const std::function<void(CArchive&)>& read);

    static BYTE* MakeSubStructureSnapshot(CTableForm& form, int head, int kind, int* length);
    // The block's cells row by row, four ints each relative to the head
    // cell's top-left: the units' own rectangles and the cells'.
    static void GetSubStructureCellRects(const CTableForm& form, int head, int rows, int columns,
                                         CUIntArray* unitRects, CUIntArray* cellRects);
    static int FindSubStructureHead(const CTableForm& form, int node);
    static std::vector<int> SubStructureCells(const CTableForm& form, int head);
    static void ClearSubStructMarks(CTableForm& form, const std::vector<int>& cells);
};

// Reading the form's storage.
class CTableFormStorage {
public:
    CTableFormStorage() = delete;

    static void DeleteStoredParts(CTableForm& form);
    static void ReadNodes(CTableForm& form, CArchive& ar, int slots, bool rescale);
    static void CheckReadLattice(const CTableForm& form, int activeNode);
    static void ReadUnits(CTableForm& form, CArchive& ar, int pooled, CArchiveRecordPool* pool);
    static bool IsHeldByTargetForm(const CCellCalc* calc);
};

// Calculations set from the selections of the document's forms.
class CTableFormCalcs {
public:
    CTableFormCalcs() = delete;

    // The aggregate into the active unit (entries null: from every form's
    // selection), or into the target given with its entries, which it takes
    // over. 0 after a refusal, nothing changed.
    static int SetAggregateCalculation(CTableForm& form, int kind, CCellCalc::EntryList* entries = nullptr,
                                       const CCellCalc::Target* target = nullptr);
    static int HasSelectionBesidesActive(const CTableForm& form);
    static int AnyFormHasSelection(const CTableForm& form);
    static int SelectionHasOleUnit(const CTableForm& form);
    static void JoinWrappedLinesOfSelection(CTableForm& form, CDC* dc);
    static void SetSelectionWordWrap(CTableForm& form, int wrap);
    // Whether a target cell of targetForm is already, through a chain of
    // calculations, a source of the entries' cells (132 when showMessage).
    static int FindCalculationCycle(CTableForm* targetForm, int targetCell, const CCellCalc::EntryList& entries,
                                    int showMessage);
    static void SelectCells(CTableForm& form, const CUIntArray* nodes, int ignored);
    // The calculation of this form whose target is the node; null for none.
    static CCellCalc* FindCalculationOfCell(const CTableForm& form, int node);
    // One formula into the node's unit; 0 after its detail lines.
    static int SetFormulaCalculation(CTableForm& form, int number, int node, const CString& formula,
                                     int checkNumbers);
    // This form's units numbered in the references go to the entry (and
    // leave the references); every number found to numbers, the form's
    // smallest and largest (or -1, -1) to ranges.
    static int CollectFormulaSources(CTableForm& form, CCellCalc::Entry* entry, CUIntArray* references,
                                     CUIntArray* numbers, CUIntArray* ranges);
    static void DeleteCalculations(CTableForm& form, bool (*pick)(const CCellCalc*));
};

// The form as a template of a combined form's record block.
class CTableFormInner {
public:
    CTableFormInner() = delete;

    static bool AppendCombinedSources(const CCellCalc& calc, const CUIntArray* columnCounts, int formBase,
                                      CUIntArray& records);
    static int CombinedTargetColumn(CTableForm& form, const CCellCalc& calc, const CUIntArray* columnCounts,
                                    int formBase, int formIndex);
    static void PrintLastCellUnit(CTableForm& form, CDC* dc, const int corners[4], POINT origin,
                                  const FormPrintContext* context, const FormPrintState* state);
    static void PrintLastCellBorders(CTableForm& form, CDC* dc, const RECT* clip, const int corners[4], POINT origin,
                                     int preview);
};

// The units' texts, kinds and bindings as the commands change them.
class CTableFormUnitEdits {
public:
    CTableFormUnitEdits() = delete;

    static void PutActiveUnit(CTableForm& form, CUnit* unit, int wordWrap, bool edit);
    static int RunSelectionSetting(CTableForm& form, int type, const std::function<bool(int node, CUnit& unit)>& step);
    static CUnitField* ActiveTableField(const CTableForm& form);
    // The first paragraph of the node's unit.
    static CString GetNodeUnitText(const CTableForm& form, int node);
    static void SetNodeUnitText(CTableForm& form, int node, const CString& text);
    static void DeselectOleUnits(CTableForm& form);
    static void CollectOptionValues(const CTableForm& form, int node, CStringArray* values);
    static int ReplaceActiveUnitText(CTableForm& form, const CString& text);
    // A formula the form built for its active unit goes through the grid's
    // formula row into the binding.
    static BOOL SetActiveUnitFormula(CTableForm& form, const CString& formula);
};

// The form core's undo records: their builders and replays.
class CTableFormUndoReplay {
public:
    CTableFormUndoReplay() = delete;

    // The form core's replays (TableFormUndoRecords.cpp).
    static int ReplayFormRecord(CTableForm& form, const BYTE* record, bool undo);
    static int ReplayLineRestyle(CTableForm& form, const BYTE* record, bool undo);
    static int ReplayUnitAlignment(CTableForm& form, const BYTE* record, bool undo);
    static int ReplayMargins(CTableForm& form, const BYTE* record, bool undo);
    static int ReplayGroupOfUnits(CTableForm& form, const BYTE* record, bool undo);
    // The aggregate calculation records (TableFormCalcUndo.cpp).
    static int RecordCalculationUndo(CTableForm& form, int type, const CCellCalc* made, const CCellCalc* old);
    static int ReplayCalculationRecord(CTableForm& form, const BYTE* record, bool undo);
    // A calculation of this form deleted: a one-form one leaves the list itself.
    static void DeleteOwnCalculation(CTableForm& form, CCellCalc* calc);
    // Records of settings kept without a form image (TableFormSettingsUndo.cpp).
    static int RecordSettingUndo(CTableForm& form, int type, const void* a1);
    static int ReplaySettingRecord(CTableForm& form, const BYTE* record, bool undo);
    static int RecordDefinitionEditUndo(CTableForm& form, const void* edit);
    static int ReplayDefinitionEdit(CTableForm& form, const BYTE* record, bool undo);
    // The character format of the selected units (TableFormFormat.cpp).
    static void RecordFormatUndo(CTableForm& form, const CharFormatChange& change);
    static int ReplayFormatUndo(CTableForm& form, const BYTE* record, bool undo);
    static void ApplyFormatToSelectedUnits(CTableForm& form, const CharFormatChange& change);
    static std::vector<POINT> SelectedUnitPositions(const CTableForm& form);
    static CUnit* UnitAtPosition(const CTableForm& form, const POINT& position);
    // Selects the units at the n positions a record keeps.
    static void ReselectUnits(CTableForm& form, const BYTE* record, int countOffset, int positionsOffsetField);
    static std::vector<int> LineNodes(const CTableForm& form, int first, int last);
    // The lattice edits' records (TableFormUndoStructure.cpp).
    static BOOL IsStructuralUndoType(int type);
    static BOOL IsSecondBuilderType(int type);
    // The record of a type with the form's image; `before` gives the image
    // taken before an edit that could not record first.
    static int RecordStructuralUndo(CTableForm& form, int type, const void* a1, const void* a2,
                                    const std::vector<BYTE>* before = nullptr);
    static int ReplayStructural(CTableForm& form, const BYTE* record, int length, bool undo);
    // The image behind a record's head, then what it is and where it lies.
    static void WriteImageAndTrailer(UndoRecordWriter& w, const std::vector<BYTE>& image, int held);
    // The form list's texts a grid commit's record keeps, put back after its image.
    static void ReplayFormTexts(CTableForm& form, const BYTE* record, int imageAt, bool undo);
    // The form as its own storage writes it, and the form put back from such
    // bytes (0, changing nothing, when they do not read).
    static std::vector<BYTE> SaveFormImage(CTableForm& form);
    static int RestoreFormImage(CTableForm& form, const BYTE* bytes, int length);
};
