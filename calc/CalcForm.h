// What formulas and cell calculations ask of a form. The form classes
// implement it: cells are addressed by cell number (the grid-node index of a
// plain form, the column of a record-bound form), content-block cells through
// the block or a row. Calculations stay unaware of how a form stores its
// units, so they work the same over plain, record-bound and combined forms.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

class CDC;
class CContentBlock;
class CCellCalc;
class CFormulaValue;

class ICalcForm {
public:
    virtual ~ICalcForm() = default;

    virtual int GetKind() const = 0;
    virtual int GetFormId() const = 0;

    // ---- cell values: the display text, and the field value of a bound
    // cell in `value` (left empty for a plain cell) ----
    virtual CString GetCellText(int cell, COleVariant* value) = 0;
    virtual CString GetRowCellText(int row, int cell, COleVariant* value) = 0;
    virtual CString GetBlockCellText(CContentBlock* block, int cell, COleVariant* value) = 0;
    // The combined family's variable source: FALSE when the form has none.
    virtual BOOL HasVariableSource() const = 0;
    // Variable n in the current row (or row `row`); empty when unknown.
    virtual void GetVariableValue(int variable, int row, COleVariant* value) = 0;

    // ---- units as calculated cells ----
    virtual void AddCellDependent(int cell, CCellCalc* calc) = 0;
    virtual void RemoveCellDependent(int cell, CCellCalc* calc) = 0;
    // Marks the cell's unit as computed by the calculation with the kind (a
    // formula's kind is 0); a null calculation marks it as not calculated.
    virtual void SetCellCalculation(int cell, int kind, CCellCalc* calc) = 0;
    virtual int GetCellDecimals(int cell) = 0;
    // Gives the unit the text; 0 when the text did not change. On a change
    // the unit is aligned, redrawn, its caret moved home and its dependents
    // recalculated (so a chain of calculated cells follows).
    virtual int SetCalculatedText(CDC* dc, int cell, const CString& text) = 0;
    virtual void KeepFirstParagraph(CDC* dc, int cell) = 0;
    // The active unit's cell is or touches `cell`; writes are then wrapped in
    // BeginUpdate/EndUpdate.
    virtual BOOL TouchesActiveCell(int cell) = 0;
    virtual int BeginUpdate() = 0;
    virtual int EndUpdate() = 0;
    // The form's own cell of the active unit (a single-form target of -1).
    virtual int GetActiveCell() const = 0;

    // ---- registration: flag 1 the calculation reads this form, 0 it writes it ----
    virtual void AddCalculation(CCellCalc* calc, int flag) = 0;
    virtual void RemoveCalculation(CCellCalc* calc, int flag) = 0;

    // ---- content-block cells of the record-bound family ----
    // row -1: the cell of the block; else of row `row`. Non-zero on a change.
    virtual int WriteBlockCellText(CDC* dc, int row, int cell, const CString& text) = 0;
    virtual int WriteBlockCellValue(CDC* dc, int row, int cell, const CFormulaValue& value,
                                    CContentBlock* block) = 0;
    virtual void OnBlockCellWritten(int row) = 0;
    // The aggregate of the kind over a rectangle {first column, first row,
    // last column, last row}; clears *allEmpty when a cell had text.
    virtual double AggregateBlockRect(int kind, const int rect[4], int* allEmpty) = 0;
    // The combined family: the aggregate over records of five integers.
    // *cells receives how many cells an average divides it by: one per cell
    // of the row's own, the cells holding a value in an inner rectangle.
    virtual double AggregateRectList(int kind, int row, const std::vector<UINT>& records, int* allEmpty,
                                     int* cells) = 0;
    virtual void TrimBlockCells(const std::vector<UINT>& cells) = 0;
    virtual void TrimBlockRect(CDC* dc, const int rect[4]) = 0;
};

// The document's list of forms, by position (stored calculations name forms
// by their index).
class ICalcFormList {
public:
    virtual ~ICalcFormList() = default;
    virtual ICalcForm* GetCalcFormAt(int index) = 0;
    virtual int IndexOfCalcForm(const ICalcForm* form) = 0;
};
