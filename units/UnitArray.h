// CUnitArray: one row block of a record-bound form. It holds the cells of its
// first row, one content block per column, and stands for that row and a
// number of further, empty rows after it. It fills its cells from a record,
// writes them back, keeps the cells of a union (one field shown over several
// cells) in step with the field's text, and stores itself in the form's file.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/PtrArray.h"
#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/UIntArray.h"
#include "units/LineStyle.h"

#include <vector>

class CArchive;
class CArchiveRecordPool;
class CContentBlock;
class CDaoDatabase;
class CDaoRecordset;
struct CellStart;

// Union codes in a union descriptor: the members' cell numbers, then the
// code and an extra code. Any other code is a digit union: the place of its
// last integer digit, counted from the first member; its extra code, when
// not 0, is the numeral style of its digits.
constexpr UINT kUnionOptionGroup = 0xFF00;
constexpr UINT kUnionCharacters = 0xF000;

// A value looked up in another table for the row: a query on the table by
// key fields whose values are columns of the row, whose result fields fill
// columns of the row.
struct RowLookup {
    CString table;
    std::vector<CString> keyFields;
    std::vector<int> keyColumns;
    std::vector<CString> resultFields;
    std::vector<int> resultColumns;
};

// How a form's record fields meet the cells of a row. Columns are the form's
// fields in record-set order; cells are indexed by cell number.
struct RecordRowLayout {
    std::vector<int> columnKinds;       // the field kind of each column (0 text ... 17)
    std::vector<int> columnCells;       // the cell each column shows
    std::vector<int> columnRead;        // the column is a field of the record set
    std::vector<int> columnWrite;       // the column is written back
    std::vector<CString> defaultTexts;  // per column: the text an empty cell stores
    std::vector<CString> cellFormats;   // per cell: its display format
    std::vector<const CUIntArray*> cellUnions; // per cell: the union it heads, or null
    std::vector<CString> optionTexts;   // per cell: the option text of an option member
    std::vector<RowLookup> lookups;
    // The values of the row being loaded: one vector for a whole page.
    mutable std::vector<COleVariant> rowValues;

    const CString& FormatOf(int cell) const
    {
        static const CString none;
        return cell >= 0 && size_t(cell) < cellFormats.size() ? cellFormats[size_t(cell)] : none;
    }
    const CUIntArray* UnionOf(int cell) const
    {
        return cell >= 0 && size_t(cell) < cellUnions.size() ? cellUnions[size_t(cell)] : nullptr;
    }
    // The record-set field index of a column: the read columns before it.
    int FieldIndexOf(int column) const;
    // Whether column j fills cell j for each of the cells and no cell heads a union.
    bool FillsCellsOneByOne(int cells) const;
};

class CUnitArray : public CPtrArray {
public:
    // No cells and no further rows; the line style is the caller's.
    explicit CUnitArray(int firstRowHeight = 0);
    ~CUnitArray() override;
    CUnitArray(const CUnitArray&) = delete;
    CUnitArray& operator=(const CUnitArray&) = delete;

    CContentBlock* GetCell(int index) const
    {
        return index >= 0 && index < GetSize() ? static_cast<CContentBlock*>(GetAt(index)) : nullptr;
    }
    int GetHeight() const { return m_nHeight; }
    void SetHeight(int height) { m_nHeight = height; }
    int GetFurtherRows() const { return m_nFurtherRows; }
    void SetFurtherRows(int rows) { m_nFurtherRows = rows; }
    // The rows the block stands for.
    int GetRowSpan() const { return m_nFurtherRows + 1; }
    CLineStyle& LineStyle() { return m_lineStyle; }
    const CLineStyle& LineStyle() const { return m_lineStyle; }

    int IsEmpty() const;
    // Clears the cells without nested rows or record counters, or every cell.
    void ClearCells(int all);
    void CollectFormats(CArchiveRecordPool* pool, int count) const;
    // Height, further rows, line style, then `count` cells. pooled: runs are
    // pool indexes and what a file written at another resolution holds is
    // rescaled. Throws CArchiveException* on damaged data.
    virtual void Serialize(CArchive& ar, int count, int pooled, CArchiveRecordPool* pool);

    // ---- unions (UnitArrayUnion.cpp) ----
    CString GetUnionText(const CUIntArray& descriptor, const RecordRowLayout& layout) const;
    void SetUnionText(const CUIntArray& descriptor, const CString& text, const RecordRowLayout& layout);
    void SetCellsNumber(int number, const CUIntArray& cells);
    // Whether any member cell is marked changed.
    bool IsUnionModified(const CUIntArray& descriptor) const;

    // ---- records (UnitArrayRecord.cpp) ----
    // The cells from the current record and the lookups on database; DAO
    // exceptions of the record set pass to the caller. 1.
    // With starts, the block is one reused for the record: each cell is
    // renewed from its column's start (CContentBlock::Renew) as the record
    // fills it, so a page touches each cell once; an exception leaves every
    // cell renewed.
    int LoadFromRecord(CDaoRecordset* recordset, const RecordRowLayout& layout, CDaoDatabase* database,
                       const std::vector<CellStart>* starts = nullptr);
    // Whether the record set's current record (its edit buffer once an edit
    // began) still holds the values this block was last filled from, so that
    // writing it replaces nothing another program or record set stored since.
    // True for a block filled from no record.
    bool ShowsStoredRecord(CDaoRecordset* recordset, const RecordRowLayout& layout) const;
    // The cells were copied from `fresh`, just filled from the record.
    void TakeShownRecord(const CUnitArray& fresh) { m_shownRecord = fresh.m_shownRecord; }
    // Every cell renewed from its column's start.
    void RenewCells(const std::vector<CellStart>& starts);
    CContentBlock* SetCellFromVariant(const COleVariant& value, int cell, const CString& format, int fieldKind,
                                      const CUIntArray* descriptor, const RecordRowLayout& layout);
    // Which written columns a write takes: every one (a new record takes
    // what was entered and the defaults of the empty cells), or only those
    // whose cells were changed, so that a stored value nobody touched is
    // never replaced by the text its cell shows (fewer decimals, no time).
    enum WrittenColumns { kEveryColumn, kChangedColumns };
    // Edit, the changed columns, Update; DAO exceptions pass to the caller. 1.
    int SaveToRecord(CDaoRecordset* recordset, const RecordRowLayout& layout);
    // The written columns into the record being edited or added; a cell
    // whose text is no value of its field leaves that field alone.
    void WriteFields(CDaoRecordset* recordset, const RecordRowLayout& layout, WrittenColumns which);
    // Whether a written column's cells were changed (typed, pasted, picked,
    // filled: the cell is marked) to other than what the record's stored
    // value shows; a changed long binary or union always counts.
    bool IsColumnChanged(size_t column, CDaoRecordset* recordset, const RecordRowLayout& layout) const;
    // Whether every marked cell is a read column's own cell that shows the
    // record's stored value again (IsColumnChanged): a write would change
    // nothing. A marked union or a cell of no field counts as changed.
    bool MarksOnlyStoredValues(CDaoRecordset* recordset, const RecordRowLayout& layout) const;
    // 0 with string 362 in message when a required field's cell is empty.
    int CheckRequiredFields(CDaoRecordset* recordset, const RecordRowLayout& layout, CString* message);
    // 0, with a message naming the field and the text, when a written
    // column's text is no value of its field (no date, beyond the range).
    int CheckFieldValues(CDaoRecordset* recordset, const RecordRowLayout& layout, CString* message,
                         WrittenColumns which);

private:
    // The row's values into layout.rowValues, the lookups run; answers the
    // record's fingerprint (RecordFingerprint).
    static size_t ReadRowValues(CDaoRecordset* recordset, const RecordRowLayout& layout, CDaoDatabase* database);
    // The read columns' values into `values`, the others cleared.
    static void ReadFieldValues(CDaoRecordset* recordset, const RecordRowLayout& layout,
                                std::vector<COleVariant>& values);
    // The cells from layout.rowValues; with starts, renewed as they are filled.
    void FillCells(const RecordRowLayout& layout);
    void FillCellsRenewing(const RecordRowLayout& layout, const std::vector<CellStart>& starts);
    CString CellText(int cell) const;
    // Whether column j is written: read and writable, and, with
    // kChangedColumns, changed.
    bool TakesColumn(size_t column, CDaoRecordset* recordset, const RecordRowLayout& layout,
                     WrittenColumns which) const;
    // The text a written column stores: its union's, else its cell's.
    CString ColumnText(int column, const RecordRowLayout& layout) const;

    int m_nHeight;
    int m_nFurtherRows = 0;
    CLineStyle m_lineStyle;
    // The fingerprint of the record the block was last filled from; 0 for none.
    size_t m_shownRecord = 0;
};

// Values folded one by one into the aggregate of a kind (numbered as below);
// a count takes one per value. *allEmpty is cleared by every value taken.
class CAggregateFold {
public:
    CAggregateFold(int kind, int* allEmpty, int emptyEndsProduct);
    // A cell's text; an empty one is skipped, or with emptyEndsProduct ends
    // a product at 0 and gives false.
    bool TakeText(const CString& text);
    bool Take(const CContentBlock* cell);
    void TakeValue(double value);
    // A part already folded over some cells of its own (a rectangle's):
    // a count adds the cells it counted, the other kinds fold it as a value.
    void TakePart(double part);
    double Result() const { return m_result; }

private:
    int m_kind;
    int* m_allEmpty;
    int m_emptyEndsProduct;
    double m_result;
    bool m_taken = false;
};

// The aggregate of a kind (1 average's sum, 2 product, 3 maximum, 4 minimum,
// 5 sum, 6 count) over the cells of a list of row blocks in a rectangle
// {first column, first row, last column, last row}, either order. Empty
// cells are skipped; *allEmpty is cleared when a cell had text. The division
// of an average is the caller's.
// emptyEndsProduct: an empty cell makes a product 0 (the record area's
// rectangles); otherwise empty cells are skipped.
double AggregateRowBlocks(const CPtrList& rows, int kind, const int rect[4], int* allEmpty, int emptyEndsProduct = 0);
// The same over the cells of one row block at the columns listed; a column
// the block has not counts as an empty cell.
double AggregateBlockCells(const CUnitArray& block, int kind, const std::vector<int>& columns, int* allEmpty,
                           int emptyEndsProduct = 0);

// The digit text of a digit union: the format's currency symbol and percent
// sign taken off (the percent sign kept in suffix), separators and point
// removed, the integer part brought to code + 1 digits and the whole to the
// number of members.
void NormalizeDigitUnionText(const CUIntArray& descriptor, const CString& format, CString& text, CString& suffix);
