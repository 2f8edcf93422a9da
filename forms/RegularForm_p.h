// What the files of CRegularForm share and its callers never see: the
// helpers that keep a topic's state, and the types of its inner workings.
#pragma once

#include "forms/RecordHintRequest.h"
#include "forms/RecordPrintJob.h"
#include "forms/RegularForm.h"
#include "platform/core/OleVariant.h"
#include "platform/core/Point.h"
#include "platform/core/PtrArray.h"
#include "platform/core/PtrList.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

#include <chrono>
#include <utility>
#include <vector>

struct SheetRow;

// The cell-range selection as the undo records and the combined forms keep it.
struct CellSelection {
    int shown = 0;
    int lastRow = 0;
    int anchorRow = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int firstColumn = 0;
};

// What sorting rows hands to its undo record: the sort, and per block in
// its new order where it stood before, and per block in the old order the
// further rows it covered.
struct RowSortUndo {
    int ascending = 1;
    int asText = 1;
    int column = 0;
    int ranged = 0;
    std::vector<int> order;
    std::vector<int> furtherRows;
};

// The lists the column definitions are appended to (the combined form builds
// its inner forms from them).
struct ColumnDefinitionLists {
    CStringArray* sources = nullptr;
    CUIntArray* valueKinds = nullptr;
    CUIntArray* textLengths = nullptr;
    CStringArray* inputMasks = nullptr;
    CWordArray* placeholders = nullptr;
    CUIntArray* optionFlags = nullptr;
    CStringArray* hintSources = nullptr;
    CUIntArray* firstInts = nullptr;
    CUIntArray* secondInts = nullptr;
    CStringArray* firstTexts = nullptr;
    CStringArray* secondTexts = nullptr;
    CUIntArray* hasSource = nullptr;
    CPtrArray* objects = nullptr;
    CUIntArray* marks = nullptr;
};

// Row blocks taken off the list, to be renewed for the next page; those not
// taken back go with it.
struct CRegularForm::RowBlocks {
    RowBlocks() = default;
    RowBlocks(const RowBlocks&) = delete;
    RowBlocks& operator=(const RowBlocks&) = delete;
    ~RowBlocks();
    CPtrList blocks;
};

// What loading a page works with, kept for the next page so that its lists
// are not made and freed every time; taken while a load uses it.
struct CRegularForm::PageScratch {
    RecordRowLayout layout;
    NewCellLooks looks;
};

// Printing the form: with a job over its record set the job's records, read
// one by one into a scratch row, with the title form's row on top of each
// page or above every record and the job's spacing after each record; else
// its rows. Lengths reach the printer through points.
class CRegularFormPrinter {
public:
    explicit CRegularFormPrinter(CRegularForm& form) : m_form(form) {}
    CRegularFormPrinter(const CRegularFormPrinter&) = delete;
    CRegularFormPrinter& operator=(const CRegularFormPrinter&) = delete;
    // The rows, or the job's records, on the page from the state's first:
    // the height in form pixels of those that fit, or -1.
    int FitRows(const RECT* page, FormPrintState* state, int verticalCheck);
    int FitRecords(const RECT* page, FormPrintState* state, int verticalCheck);
    int PrintRows(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                  int* height, int dataOnly);
    int PrintRecords(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                     int* height, int dataOnly);

    RecordPrintJob job;
    CTableForm* titleForm = nullptr; // the form above that holds the column titles
    double rowSpacingPt = 0;         // after each record; not stored with the form

private:
    // The cells of one row block, lefts being the columns' edges on the page,
    // top in printer pixels and the row's height in form pixels; withBindings
    // lets the columns' bindings choose the cells of fill-in printing.
    void PrintRow(CDC* dc, CDC* screen, CUnitArray* block, const std::vector<int>& lefts, int top, int rowHeight,
                  POINT fix, int dataOnly, int withBindings);
    void PrintCell(CDC* dc, CDC* screen, CContentBlock* cell, int column, const std::vector<int>& lefts, int top,
                   int rowHeight, const CUnitField* fillIn, POINT fix, int dataOnly);
    std::vector<int> ColumnEdges(int left) const;
    void ListLines(CDC* dc, const std::vector<int>& lefts, int top,
                   const std::vector<std::pair<int, const CLineStyle*>>& bottoms);
    void RowLines(CDC* dc, const std::vector<int>& lefts, int top, int bottom);

    CRegularForm& m_form;
};

// The hover tip: when the mouse rests on the current cell of a form bound to
// a database, the column's tip text shows after a while and goes again
// later; on any cell whose number shows as a fill of '#', its whole value.
class CRegularFormTip {
public:
    explicit CRegularFormTip(CRegularForm& form) : m_form(form) {}
    CRegularFormTip(const CRegularFormTip&) = delete;
    CRegularFormTip& operator=(const CRegularFormTip&) = delete;
    // point: the mouse moved there (or null); message: a window message that
    // hides the tip (0 for the periodic call).
    void Handle(const POINT* point, UINT message);
    int State() const { return m_state; }
    void SetClock(CRegularForm::TipClock clock) { m_clock = std::move(clock); }

private:
    // The tip of the place under a logical point and the rectangle it
    // belongs to; FALSE where none belongs.
    BOOL TipAt(POINT logical, CString* text, CRect* place) const;

    CRegularForm& m_form;
    CRegularForm::TipClock m_clock = &std::chrono::steady_clock::now;
    std::chrono::steady_clock::time_point m_time;
    int m_state = kTipWaiting;
    CPoint m_point{-1, -1};
    CRect m_place; // where the pointer rests: the tip's cell or the active unit
};

// The independent statistics columns: a column whose binding carries a
// SELECT of its own shows that statement's first value in each row; [n] in
// it names a cell of the row, {n} in a detail form a cell of the master row
// its lines belong to, each put in as a literal.
class CRegularFormStatistics {
public:
    explicit CRegularFormStatistics(CRegularForm& form) : m_form(form) {}
    CRegularFormStatistics(const CRegularFormStatistics&) = delete;
    CRegularFormStatistics& operator=(const CRegularFormStatistics&) = delete;
    // The statements of the form's columns read again.
    void Collect();
    // The references of the statements mapped to columns, once per set of
    // statements; FALSE (with the message batched) when one names none.
    int Prepare();
    int RefsBuilt() const { return m_refsBuilt; }
    // The statistics of the first `rows` loaded rows, then what depends on them.
    void FillLoaded(int rows);
    // The statistics of a row outside the loaded ones (exported, printed),
    // read from its block, then what depends on them.
    int FillBlock(CUnitArray* block, int statisticsRow);
    // The statistics' columns, and per statement the value it gave the row
    // filled last.
    const CUIntArray& Columns() const { return m_columns; }
    const std::vector<COleVariant>& Values() const { return m_values; }

private:
    // FALSE, with a message naming the column, when a value is no literal of its kind.
    int BuildReplacements(int row, int masterRow);
    int Fill(CUnitArray* block, int rowIndex, int targetRow);

    CRegularForm& m_form;
    CStringArray m_sql;
    CUIntArray m_columns;
    std::vector<COleVariant> m_values;
    // The placeholders and literals of the row being filled.
    CStringArray m_replacements;
    CUIntArray m_refColumns;
    CUIntArray m_refNumbers;
    CUIntArray m_masterColumns;
    CUIntArray m_masterNumbers;
    int m_refsBuilt = 0;
};

// The undo records of a column's binding and input list: they name the
// column, so that a replay loads the binding back and leaves the rows alone.
// Holds no state of its own: made where a record is written or replayed.
class CRegularFormBindingUndo {
public:
    explicit CRegularFormBindingUndo(CRegularForm& form) : m_form(form) {}
    CRegularFormBindingUndo(const CRegularFormBindingUndo&) = delete;
    CRegularFormBindingUndo& operator=(const CRegularFormBindingUndo&) = delete;
    // The input list's record (0x19C0); an empty list stands for none.
    void PushInputList(int column, const std::vector<BYTE>& oldList, const std::vector<BYTE>& newList);
    // Undo takes the old state, redo the new.
    int ReplayBinding(const BYTE* record, bool undo);
    int ReplayInputList(const BYTE* record, bool undo);

private:
    // The column's binding back to the blank one a new column has.
    void Blank(int column);
    void EndReplay(int column, bool activateOther);

    CRegularForm& m_form;
};

// Record hints: the binding of the active column, the typed value, the unit
// on the screen and the popup's request. Holds no state of its own.
class CRegularFormRecordHint {
public:
    explicit CRegularFormRecordHint(CRegularForm& form) : m_form(form) {}
    CRegularFormRecordHint(const CRegularFormRecordHint&) = delete;
    CRegularFormRecordHint& operator=(const CRegularFormRecordHint&) = delete;
    // The active column's binding when it is a field definition; else null.
    CUnitField* ActiveBinding() const;
    // The hint's statement and what a pick fills, for the active unit.
    void MakeRequest(RecordHintRequest& request) const;

private:
    COleVariant TypedValue() const;
    CRect UnitScreenRect() const;

    CRegularForm& m_form;
};

// Dragging a line of the record area: the line a press caught, the cursor
// kept where it can go, and the dotted line that follows the mouse.
class CRegularFormLineDrag {
public:
    explicit CRegularFormLineDrag(CRegularForm& form) : m_form(form) {}
    CRegularFormLineDrag(const CRegularFormLineDrag&) = delete;
    CRegularFormLineDrag& operator=(const CRegularFormLineDrag&) = delete;
    // The dotted line of a line of that kind at the mouse; drawn again it goes.
    void Draw(int kind, int x, int y);
    int Erase();
    // The cursor kept inside what the caught line may reach (RegularFormSizes.cpp).
    int ConfineCursor(int flags, int direction);

    int line = kLineNone; // the line the press caught
    int origin = 0;       // where the drag started, across the line

private:
    CRegularForm& m_form;
    int m_shown = 0;
    CPoint m_from;
    CPoint m_to;
};

// Export rows: the block of one record as the area shows it, the titles, and
// each cell as the sheet's value. Holds no state of its own.
class CRegularFormExport {
public:
    explicit CRegularFormExport(CRegularForm& form) : m_form(form) {}
    CRegularFormExport(const CRegularFormExport&) = delete;
    CRegularFormExport& operator=(const CRegularFormExport&) = delete;
    // The field read for the row, or the independent statistic filled into
    // it; neither where the cell's text is all it holds (a union, a calculation).
    struct Source {
        int field = -1;
        int statistic = -1;
    };
    // The columns a union shows in its first one.
    static std::vector<bool> UnionMemberColumns(const CRegularForm& form);
    void AddTitles(SheetRow& row, CDaoRecordset* rs, const std::vector<bool>* skipped) const;
    std::vector<Source> Sources() const;
    // The column's cell of the row: the stored value its source gives as
    // the sheet's number or date under the column's format; else a number,
    // amount or date read from its text; anything else as its text.
    void AddCell(SheetRow& row, int column, const CString& text, const RecordRowLayout& layout,
                 const Source& source) const;
    void LoadRow(CUnitArray* block, CDaoRecordset* rs, const RecordRowLayout& layout, int statisticsRow);

private:
    CRegularForm& m_form;
};

// The property grid's edits of the current column's binding, each one undo
// step. Holds no state of its own.
class CRegularFormGridEdits {
public:
    explicit CRegularFormGridEdits(CRegularForm& form) : m_form(form) {}
    CRegularFormGridEdits(const CRegularFormGridEdits&) = delete;
    CRegularFormGridEdits& operator=(const CRegularFormGridEdits&) = delete;
    // The grid's edits into the current column's binding.
    BOOL ApplyColumnEdits();
    int SetRecordHintSource(const CString& source, int flag, const CString& textA, const CString& textB, int value);
    // The current column's binding as it stood before the grid's edits.
    struct BindingCopy;

private:
    // The column's binding changed since `before`: its undo step, and the
    // columns bound again when the source texts changed. 0 when unchanged.
    int ApplySourceEdits(const BindingCopy& before);

    CRegularForm& m_form;
};
