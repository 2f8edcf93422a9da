// What the files of CTableForm share and its callers need not see: the
// topics whose routines work on a form's lattice from outside its public
// face. Each helper is a friend of the form and holds no state of its own;
// the form's public operations forward to it.
#pragma once

#include "calc/CellCalc.h"
#include "grid/LatticeAxis.h"
#include "grid/LineStyle.h"
#include "grid/TableForm.h"
#include "platform/core/Rect.h"

#include <vector>

class CUIntArray;
class CUnit;
struct CharFormatChange;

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
    static int NeighbourStripSize(const CTableForm& form, const LatticeAxis& axis, int start, bool before);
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
    static void RemovePlainNodes(CTableForm& form, const LatticeAxis& axis, int a, int b);
    static int AddEdgeStrip(CTableForm& form, const LatticeAxis& axis, int side, int size);
    static BOOL SplitUnitAt(CTableForm& form, const LatticeAxis& axis, int node, int position, int redraw,
                            const CLineStyle* style);
    static int IsEdgeMovable(const CTableForm& form, const LatticeAxis& axis, int a, int b, int ignoreStyles);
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
};

// Moving, hiding and restyling table lines: the drags of a line or a cell's
// side, with or without the table beyond it, and the pen's rubber lines.
class CTableFormLineMoves {
public:
    CTableFormLineMoves() = delete;

    static CRect GetViewRectLogical(const CTableForm& form);
    static void GetLineLimits(const CTableForm& form, const LatticeAxis& axis, int node, int* lo, int* hi, int* loNode,
                              int* hiNode);
    static int IsLineEndPinned(const CTableForm& form, const LatticeAxis& axis, int end);
    static int LineDragRange(const CTableForm& form, const LatticeAxis& axis, int first, int second, int ignoreStyles,
                             RECT* range);
    static int CanDragLineTo(const CTableForm& form, const LatticeAxis& axis, int first, int second, int position);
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
    static void ErasePenRubberLine(CTableForm& form);
    static void EraseEraserRubberLine(CTableForm& form);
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
    // The form list's texts a grid commit's record keeps, put back after its image.
    static void ReplayFormTexts(CTableForm& form, const BYTE* record, int imageAt, bool undo);
    // The form as its own storage writes it, and the form put back from such
    // bytes (0, changing nothing, when they do not read).
    static std::vector<BYTE> SaveFormImage(CTableForm& form);
    static int RestoreFormImage(CTableForm& form, const BYTE* bytes, int length);
};
