// CContentBlock: the content of one column cell of a record-bound form. A cell
// keeps no unit of its own: it holds the text model a unit shows (paragraph
// strings, 56-byte layout lines with their 208-byte runs, placed objects) and
// its colour and alignment, and a unit is attached to it to edit, draw or
// print it. A nested cell holds rows of its own instead: row blocks of further
// cells, its own record set and the position a form last stood at in them.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/PtrArray.h"
#include "platform/core/PtrList.h"
#include "platform/core/String.h"
#include "platform/core/StringList.h"
#include "units/BinaryCell.h"
#include "units/MyPtrList.h"
#include "units/RunFormat.h"

#include <memory>
#include <string_view>
#include <vector>

class CArchive;
class CArchiveRecordPool;
class CDaoRecordset;
class CDC;
class COleClientItem;
class CUnit;
class CUnitArray;
struct CharFormatChange;
struct LayoutLine;
struct RunPair;

// Where a form stood in the rows a nested cell holds; the first visible row
// is -1 while nothing was saved.
struct SavedRowPosition {
    POSITION topBlock = nullptr;
    int topRow = -1;
    int topOffset = -1;
    POSITION currentBlock = nullptr;
    int currentOffset = -1;
    int currentColumn = -1;
    int currentRow = -1;
    bool operator==(const SavedRowPosition&) const = default;
};

// The record counters of the form whose rows a nested cell holds.
struct SavedRecordCounters {
    int rowCount = 0;
    int recordCount = 0;
    int currentRecord = 0;
    int topRecord = 0;
};

// What the text-attribute setter takes from the form's settings.
struct CellTextAttributes {
    COLORREF backColour = COLORREF(-1);
    int vertAlignment = 1;
    BYTE horzAlignment = 1;
};

// How the cells of a column start when a page of records reloads them: the
// run (else the default), the attributes (else the cell's own) and the text
// height of an empty line in that run, measured once for all of them.
struct CellStart {
    RunFormat run{};
    bool hasRun = false;
    bool hasAttributes = false;
    CellTextAttributes attributes;
    int textHeight = -1; // -1: not measured
};

// The form that shows a nested cell's rows makes their first block.
class IRowListHost {
public:
    virtual ~IRowListHost() = default;
    // The first block of the list, made and filled when the list is empty.
    virtual CUnitArray* GetFirstRowBlockOf(CPtrList* rows) = 0;
};

class CContentBlock {
public:
    // reload: the cell drops and rebuilds its nested rows each time a form
    // shows it. format: the first run's 208-byte format, or null for the
    // program's default.
    explicit CContentBlock(int reload = 0, const RunFormat* format = nullptr);
    ~CContentBlock();
    CContentBlock(const CContentBlock&) = delete;
    CContentBlock& operator=(const CContentBlock&) = delete;

    // ---- the text (ContentBlock.cpp) ----
    // One empty paragraph in a run of the format (null: the default) and
    // nothing else: no contents, data, record set or saved position.
    void ResetText(const RunFormat* format = nullptr);
    // The cell as a new one (reload 0, the format given) without freeing and
    // making again its line and run: forms renew the cells of the rows they
    // load page after page.
    void Renew(const RunFormat* format = nullptr);
    // The same from a column's start, measured by MeasureStart; the
    // attributes are set on the renewed cell itself.
    void Renew(const CellStart& start);
    // Renew(start) and then SetTextChars(text) in one pass over the cell:
    // a page of records renews each cell as it fills it.
    void RenewWithText(const CellStart& start, std::string_view text);
    static void MeasureStart(CellStart& start);
    // 0 when the text is the same byte for byte; else the paragraphs are
    // made again from the text split at '\n' and 1.
    int SetText(const CString& text);
    // The same from characters not held in a string.
    int SetTextChars(std::string_view text);
    // The paragraphs joined, '\n' after every one that ends a paragraph.
    CString GetText() const;
    CString GetFirstParagraph() const;
    const char* GetFirstParagraphChars() const;
    int KeepFirstParagraph();
    int HasNoText() const;
    int IsEmpty() const;
    void ClearText();
    void FreeContents();
    void ClearContents();
    void ClearCellTexts();
    BOOL CopyFrom(const CContentBlock& other);
    BOOL CopyTextFromUnit(const CUnit& unit);
    // The rectangle-free test of the row block: no nested rows and no record counters.
    int IsBlank() const;

    // ---- long-binary contents and stored data ----
    void SetContents(const BYTE* bytes, int length);
    const std::vector<BYTE>& GetContents() const { return m_contents; }
    // Replaces the stored file or OLE bytes with a copy (null: frees them).
    void SetDataBuffer(const BYTE* bytes, int length);
    const std::vector<BYTE>& GetDataBuffer() const { return m_data; }
    int HasBinaryData() const { return !m_data.empty() || m_pOleItem != nullptr; }
    // The long-binary value a unit shows (the contents, else the data) with
    // its decoded picture and scroll offsets.
    CBinaryCell* GetBinaryCell() { return &m_binary; }
    // The field value the cell holds for a field of the DAO type and field
    // kind: long-binary kinds from the stored bytes, others from the text
    // (TextToVariant with the default text and format). FALSE when refused.
    BOOL TextToVariant(COleVariant& value, short daoType, int fieldKind, const CString& defaultText,
                       const CString& format);
    // Formatted text stored in a long-binary value: the cell loads it; FALSE
    // (the cell left as it was) when the value holds none.
    BOOL LoadFormattedValue(const BYTE* bytes, int length);
    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& text) { m_strDescription = text; }
    int IsModified() const { return m_bModified; }
    void SetModified(int modified) { m_bModified = modified; }
    int GetReloadFlag() const { return m_bReload; }

    // ---- format attributes (ContentBlockFormat.cpp): a leaf itself, else
    // every cell of every nested row ----
    BOOL GetDefaultFormat(RunFormat* out) const;
    int SetDefaultFormat(const RunFormat* format);
    BYTE GetHorzAlignment() const;
    void SetHorzAlignment(BYTE alignment);
    void SetAllLinesAlignment(BYTE alignment);
    std::vector<BYTE> GetLineAlignments() const;
    // Takes the bytes in the order GetLineAlignments gave them; the number used.
    int SetLineAlignments(const BYTE* alignments, int count);
    COLORREF GetBackColour() const { return m_crBack; }
    // The cells set: 1 for a leaf.
    int SetBackColour(COLORREF colour);
    // Word 1 of the block as the colour; what the unit's fill setter passes on.
    int SetTextColour(const FillBlock* fill);
    std::vector<COLORREF> GetBackColours() const;
    int SetBackColours(const COLORREF* colours, int count);
    int GetVertAlignment() const { return m_nVertAlign; }
    int SetVertAlignment(int alignment);
    std::vector<int> GetVertAlignments() const;
    int SetVertAlignments(const int* alignments, int count);
    std::vector<RunPair> GetRunFormats() const;
    // Pairs in the order GetRunFormats gave them; the unit works out the
    // device sizes for its zoom.
    int ApplyRunFormats(CUnit* unit, const RunPair* pairs, int count);
    void ApplyCharFormat(CUnit* unit, const CharFormatChange& change);
    void SetTextAttributes(const CellTextAttributes& attributes, BOOL withHorzAlignment);
    void CopyAttributesFromUnit(const CUnit& unit);
    // The cell's colour and vertical alignment into a unit about to show it.
    CUnit* ApplyToUnit(CUnit* unit) const;
    void WriteFormat(CArchive& ar) const;
    void ReadFormat(CArchive& ar);

    // ---- nested rows (ContentBlockNested.cpp) ----
    int IsLeaf() const { return !m_pRecordset && m_nestedRows.IsEmpty(); }
    CPtrList& NestedRows() { return m_nestedRows; }
    const CPtrList& NestedRows() const { return m_nestedRows; }
    // The nested block whose first row is `row`; null when the row lies inside one.
    CUnitArray* FindRowBlock(int row, POSITION* pos = nullptr) const;
    CString GetCellText(int row, int column) const;
    double AggregateCells(int kind, const int rect[4], int* allEmpty) const;
    int FindText(const char* text, int forward, int* row, int* column) const;
    void InitNestedRows(IRowListHost* host);
    void DeleteNestedRows();
    int RemoveEmptyNestedRows(int keep);
    void SavePosition(const SavedRowPosition& position, const SavedRecordCounters& counters);
    // Gives the saved position back, the head of the rows when none was
    // saved, and hands the cell's own record set over.
    void RestorePosition(SavedRowPosition* position, SavedRecordCounters* counters, CDaoRecordset** recordset);
    void PresetPosition(int row, int column);
    void ResetPosition();
    const SavedRowPosition& GetSavedPosition() const { return m_saved; }
    const SavedRecordCounters& GetSavedCounters() const { return m_counters; }
    CDaoRecordset* GetRecordset() const { return m_pRecordset; }
    // Takes the record set; the cell deletes it.
    void SetRecordset(CDaoRecordset* recordset);
    // Hands the record set over without deleting it.
    CDaoRecordset* TakeRecordset()
    {
        CDaoRecordset* recordset = m_pRecordset;
        m_pRecordset = nullptr;
        return recordset;
    }

    // ---- storage (ContentBlockStorage.cpp) ----
    void CollectFormats(CArchiveRecordPool* pool) const;
    // Throws CArchiveException* on damaged data.
    void Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool);
    std::vector<BYTE> SaveToMemory();
    // FALSE, the cell unchanged, when the bytes are damaged.
    BOOL LoadFromMemory(const BYTE* bytes, int length);
    std::vector<BYTE> SaveNestedToMemory();
    BOOL LoadNestedFromMemory(const BYTE* bytes, int length);

    // ---- the lists a unit shows while attached (CUnit::AttachContent) ----
    CStringList* GetTextList() { return &m_texts; }
    myCPtrList* GetLineList() { return &m_lines; }
    CPtrArray* GetObjects() { return &m_objects; }
    const CStringList& Texts() const { return m_texts; }
    const myCPtrList& Lines() const { return m_lines; }

private:
    // Calls f for the cell itself when a leaf, else for every nested cell.
    template <class F> void ForEachCell(F&& f);
    template <class F> void ForEachCell(F&& f) const;
    void FreeTextModel();
    // The line as a new cell's only line, its one run a copy of the format.
    // textHeight: the line's text height when known, else -1 to measure it.
    static void StartEmptyLine(LayoutLine* line, const RunFormat* format, int textHeight = -1);
    // Renew's resets, the one paragraph taking text (no '\n' in it); false,
    // the text untouched, when the text model is not one line in one run,
    // which ResetText then makes again.
    bool RenewKeepingLine(std::string_view text = {});
    // SetText on a cell of one line in one run and nothing else, with a text
    // of one paragraph; -1, nothing done, for any other cell or text.
    int SetOneRunText(std::string_view text);
    void FreeObjects();
    void FreeData();
    LayoutLine* FirstLine() const;
    RunFormat* FirstRun() const;
    BOOL CopyTextLists(const CStringList& texts, const myCPtrList& lines);
    void ReadNested(CArchive& ar, int pooled, CArchiveRecordPool* pool);
    void ReadLeaf(CArchive& ar, int pooled, CArchiveRecordPool* pool);
    // Moves the other cell's text, rows and attributes here; the other keeps none.
    void TakeFrom(CContentBlock& other);
    // This cell read from stored bytes into a new cell; null when damaged.
    static std::unique_ptr<CContentBlock> ReadFromMemory(const BYTE* bytes, int length);

    // Every page of records renews each cell it shows: what a renewal sets
    // comes first, what it looks at next, the binary cell last (its first
    // words tell whether it holds anything), so a renewal touches few cache
    // lines of the cell.
    CStringList m_texts;
    myCPtrList m_lines;
    COLORREF m_crBack = COLORREF(-1);
    int m_nVertAlign = 1;
    int m_bReload = 0;
    int m_bModified = 0;
    CPtrList m_nestedRows;   // of CUnitArray, owned
    CPtrArray m_objects;     // of CObjectInRect, owned
    std::vector<BYTE> m_contents;
    std::vector<BYTE> m_data;
    CDaoRecordset* m_pRecordset = nullptr;
    COleClientItem* m_pOleItem = nullptr; // OLE has no host here: always null
    CString m_strDescription;
    SavedRecordCounters m_counters;
    SavedRowPosition m_saved;
    CBinaryCell m_binary; // reads m_contents, else m_data
};

// The program's default run of a new cell: 宋体 at 9 points, at zoom 1.0.
const RunFormat& DefaultContentRunFormat();
