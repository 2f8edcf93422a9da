// The form of a designed view in the runtime: the view's stored layout as a
// combined form whose rows are the master records. A view with a sub-view
// (从视) has it as its template's last form: it lists, inside the master row,
// the detail records that belong to that row's master record, and a line
// typed there stores the master's key. With a sub-view one master record is
// shown at a time.
#pragma once

#include "forms/CombinedForm.h"
#include "forms/DataViewDetails.h"
#include "platform/core/DWordArray.h"
#include "platform/dao/DaoRecordset.h"

#include <functional>
#include <memory>
#include <vector>

class CContentBlock;
class CDesignTemplateCache;
class CViewRequest;
class CZarnDoc;

class CDataViewForm : public CCombinedForm {
public:
    CDataViewForm(IFormHostView* view, CDC* dc, float zoom);

    // Places the view after the current form of the list and reads its
    // master records. Null, with the reason in the message batch and nothing
    // left in the list, when it cannot be shown.
    // The checks before it and the opening may share a cache, which reads
    // the design once for all of them.
    static CDataViewForm* OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                      int visibleRows, CDesignTemplateCache* cache = nullptr);
    // The design of the request's table or view is there, readable, names
    // its master table, and the user may see it; the reason in the message
    // batch otherwise.
    static BOOL CanOpen(CZarnDoc& doc, const CViewRequest& request, CDesignTemplateCache* cache = nullptr);
    // The project has a design item for the request's table or view.
    static BOOL HasDesign(CZarnDoc& doc, const CViewRequest& request, CDesignTemplateCache* cache = nullptr);
    // A request for a view (CViewRequest::SOURCE_VIEW), else for a table.
    static int SourceKindOf(const CViewRequest& request);

    int GetSourceKind() const { return m_nSourceKind; }
    CString GetSourceName() const override { return m_strSourceName; }
    // The master table, which master records are written to.
    const CString& GetTableName() const { return m_strTable; }
    int HasSubView() const { return m_bHasSubView; }
    const CString& GetSubViewTable() const { return m_details.GetDetailTable(); }
    // The template's last form, which lists the detail records; null
    // without a sub-view.
    virtual CRegularForm* GetSubViewForm() const;
    int GetSubViewColumn() const { return GetColumnCount() - 1; }
    // The binding of the column's template unit; null without a unit.
    CUnitField* GetColumnBinding(int column) const override;
    // The record set of the inner form being edited, else the form's own.
    CDaoRecordset* GetCurrentRecordset() const override;
    BOOL IsUpdatable() const;
    // The master records are the form's own table's: their cells take pictures and files.
    int TakesLongBinaryValues() const override { return 1; }

    // Pane 1: "记录13 ; 单元4" on a master cell, "记录13 ; 从视(5行,3列)" in
    // the sub-view (record numbers from 1; -1 without records).
    static CString FormatStatus(int record, const CPoint* subViewCell, int column);
    void UpdateCellSizeIndicator() override;
    // Pane 2 says whether the part the cursor entered can be updated.
    void OnInnerFormSwitched() override;
    // A view's type check says 550, with the field in 551.
    int CheckFieldTypes(UINT titleId, UINT textId) override;
    // A view over another database reads the tables its fields are looked
    // up in there, never the project's tables of the same names.
    void PrepareAutoFillRules() override;
    // The master's current record is saved and has a key: its sub-view may
    // be entered.
    int IsReadyForSubView();
    int RefusesInnerColumn(int column) override;
    // A record move reloads the rows whose cells hold the sub-view's lines:
    // the cursor leaves the sub-view for the master's cell first.
    CUnit* MoveToCell(int row, int column, int flags) override;
    // A key passes over the cells of the design's fixed texts (titles).
    int MoveActiveByKey(UINT key, int unused = 0) override;
    // With a sub-view or detail forms the inner form being edited moves
    // through its own records; otherwise the master's records.
    int MoveFirstRecord(int force, int redraw, int save) override;
    int MoveLastRecord(int force, int redraw) override;
    int OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel) override;
    void AppendPropertyLines(CStringArray* lines, CString* query) override;
    // The page on working with the data (644), not the regular form's design page.
    int GetHelpTopic(int* id) const override;

    // ---- detail forms (从属, DataViewDetailForms.cpp) ----
    // The template's sub-structures show, in every master row, the records
    // of their table that belong to that row's master record.
    int HasDetailForms() const { return m_bHasDetailForms; }
    // The detail form's table and its relation to the master: FALSE with 613
    // or 614 in *message when its records cannot be read by the master's
    // key, FALSE without a message when it names no table.
    BOOL CheckDetailRelation(CZarnDoc& doc, int index, CString* message);
    // The detail form's records of the master's current record, read only;
    // null when it has none to read.
    virtual CDaoRecordset* OpenDetailRecordset(int ignored, int index);
    // Every detail form of the row reads the records of the row's master
    // record (the record set stands on it) into the row's cell.
    virtual int LoadDetailsForRow(int row, CString* message);
    // A press in a detail form of another row makes that row's record the
    // current one first, as a key would: its lines are written under it.
    int OnLButtonDown(int flags, int x, int y) override;

    // ---- keys, guarded moves and routed deletions (DataViewNavigation.cpp) ----
    // The cursor keys of the record area: 1 when the key was the view's.
    // plainMove: Down and Up go to the next or previous record, never to a
    // cell below or above in the same record.
    int MoveInRecordArea(UINT key, int plainMove);
    int OnKeyHook(UINT key) override { return MoveInRecordArea(key, 0); }
    int OnKeyDown(UINT key) override;
    // 1 when the cursor may not go to that cell now: an edit not accepted,
    // a record of the part it leaves that cannot be saved, an inner part of
    // a master without key or of the new-record row.
    int IsMoveRefused(int row, int column);
    // The form may lose the focus: the edit is accepted and the record the
    // cursor stands in saved.
    int ValidateBeforeLeave() override;
    // Within the form only the edit must be accepted.
    int RefusesToLeaveCell() override { return GetActiveUnit() && !CCombinedForm::ValidateBeforeLeave(); }
    // In the inner part the inner form's records are deleted, never the masters.
    int CanDeleteCurrent() const override;
    int CanDeleteRecords() const override;
    int DeleteRecord() override;
    int DeleteAllRecords() override;
    int DeleteRecordsFromCurrent(int count) override;

    // ---- the view's record moves (DataViewNavigation.cpp) ----
    // 第一个记录 and 末一个记录 go to the master's first or last record,
    // wherever the cursor stands.
    int GoToFirstRecord();
    int GoToLastRecord();
    // Before 下一个记录 on the last saved master: the cursor leaves the inner
    // part, which the new-record row has none of.
    void PrepareNextRecord();
    // The cursor goes to the master's first cell of the row.
    void LeaveSubView();
    // Before the view lets the form go: with cancel the inner form's and
    // then the master's pending record edits are dropped; else the edited
    // unit finishes its edit and the pending marks are cleared.
    void EndEditing(int cancel);

    // ---- operations forwarded to the part the cursor stands in (DataViewForward.cpp) ----
    // While an inner form is being edited these act on its records, else on
    // the master records.
    int SaveRecord() override;
    int Refresh(int announce = 0) override;
    // Master-detail only: where the inner form being edited stands.
    int CanMoveNext() const override;
    int CanMovePrev() const override;
    int IsAtFirstRecord() const override;
    int IsAtLastRecord() const override;
    // The inner form's new-record row while it is edited.
    int AppendNewRecord() override;
    void UndoRowEdits() override;
    int CanCommit() const override;
    int CanSortByColumn() override;
    int CanSort() override;
    int SortAscending() override;
    int SortDescending() override;
    int SetSortText(const CString& sort) override;
    int CanFind() const override;
    int FindRecord(const CString& text, LONG direction, int byColumn) override;
    int FillFindLists(CStringArray& names, std::vector<int>& kinds, CStringArray& formats) override;
    int GetCurrentFieldIndex() override;
    void ClearCurrentRowMarks() override;
    // The inner form's cell takes a paste as the inner form allows it.
    int CanPasteIntoCurrentCell() override;
    // A character typed or a cut in an inner form's cell is taken as that
    // form's records and rights allow it, whatever the master's allow.
    int CanEditActiveUnit(int key) override;
    // Only an inner form imports, into its records of the current master;
    // the master's records take none.
    int CanImport() override;
    int ImportFromSource() override;
    // The inner form's choice condition with a sub-view or detail forms; the
    // master's records need none.
    CString GetCurrentRecordCondition() override;
    // With a sub-view only the sub-view's OLE columns; without one the
    // master's current column.
    int IsOleColumn() const override;
    int IsOleCellCurrent() override;
    // Menu 260 over a dynaset or snapshot, 261 over a table; never the
    // import menu of a detail form.
    int ShowRecordMenu(POINT screen) override;
    // The table records are written to: a table's own name; a view's master
    // table with a sub-view, else its one source table.
    CString GetTriggerTableName() const override;
    // A number keeps its place when no column's unit carries it; 1 when
    // every number was found.
    int MapUnitNumbersToColumns(const CUIntArray& numbers, CUIntArray& columns) const override;
    // The lines the current order's sub-view cell read: released before the
    // order is written when they were read exclusively, and before it is
    // deleted.
    int BeforeSaveRecord() override;
    int BeforeDeleteRecord() override;

    // ---- records per line and remembered settings (DataViewSettings.cpp) ----
    static constexpr int kMaxRecordsPerLine = 50;
    static constexpr int kMaxRecordGap = 200;
    // One with a sub-view or detail forms.
    int GetRecordsPerLine() const override;
    int GetRecordGap() const override { return m_nRecordGap; }
    // Kept within 0 and 200; answers the largest gap.
    int SetRecordGap(int gap) override;
    // A drag of the right edge by pixels: 1 when the records per line
    // changed; 673 in the message batch for a view that shows one only.
    int AdjustRecordsPerLine(int pixels) override;
    // The position, lines, records per line, gap and spacing the view was
    // left with when it closed, kept under key (GetSettingsKey).
    void ApplyViewSettings(CZarnDoc& doc, const CViewRequest& request, int key);
    // The keyboard layout of each column as the view was left.
    void RestoreKeyboardLayouts(CZarnDoc& doc, int kind, const CString& name, int key);
    int AppendKeyboardLayouts(CDWordArray* layouts) const override;
    // The column's own layout comes back when the cursor enters it; the one
    // in use is kept for the column the cursor leaves.
    void SwitchKeyboardLayout(int column);
    const CDWordArray& GetKeyboardLayouts() const { return m_aKeyboardLayouts; }

    // ---- the sub-view's writes (DataViewWriteBack.cpp) ----
    // The master record's key values, in key order; FALSE, with the reason in
    // the message batch when a field could not be read, when it stands on no
    // record or a key is Null.
    BOOL ReadKeyValuesInto(std::vector<COleVariant>& values) { return ReadKeyValuesOf(m_details, values); }
    // The same as a detail part reads them.
    BOOL ReadKeyValuesOf(const CDataViewDetails& link, std::vector<COleVariant>& values);
    // The same, as far as they were read.
    std::vector<COleVariant> ReadKeyValues();
    // The triggers of an operation on the table of the detail form's lines
    // (the sub-view's for null) ran: when a chain of them reaches the master
    // table, the master's cells are read again and recalculated; 1 then.
    int RefreshAfterTrigger(const CString& operation, CTableForm* detailForm);

    // ---- printing (DataViewPrint.cpp) ----
    // The master records of the job's range print from the record set, as
    // many on a line as the view shows when the line fits the paper, each
    // with its lines: the sub-view's run on down the following pages; a
    // master whose lines outgrow a detail form's block prints again on the
    // following pages with the next ones. With 只打印当前从视图 the current master's sub-view prints its
    // lines alone.
    void OnPrintNotify(int event, CDC* dc, CPrintInfo* info) override;
    void EndPrinting(CPrintInfo* info) override;
    int ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck) override;
    int PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                  int* height, int dataOnly) override;
    int CountSubStructurePages(const FormPrintState& state) const override;

    // ---- spreadsheets (DataViewExport.cpp) ----
    // Each master record followed by its sub-view's title row and records;
    // with 只针对当前从视图 the records of the sub-view alone.
    int ExportToSheetor(const ExportRange* range, int statisticsRow, const CString* fileName) override;
    // The sub-view's records of the master's current record, read only; null
    // when it has none to read.
    virtual CDaoRecordset* OpenSubViewRecordset();

    // ---- import into the sub-view (DataViewImport.cpp) ----
    // The sub-view's import source as its design gives it, handed to the
    // sub-view form once: a project table (emptied when the project has no
    // such table) or a "<SQL>" text.
    void ResolveImportSource();
    const CString& GetSubViewImportSource() const { return m_strSubViewImportSource; }
    // The import condition of the master record with these key values:
    // " WHERE [source key]=value AND ..." for the keys the import fills, and
    // the design's condition.
    CString BuildImportFilter(const std::vector<COleVariant>& masterValues) const;

protected:
    // A row's cell of a column without a field shows the design's text there
    // (a title), as every record of the layout does.
    CContentBlock* MakeContentBlock(int column) override;
    // Each loaded master row's sub-view reads that record's detail records.
    int AcceptLoadedRow(int row, CString& message) override;
    // Without records the new record's block stands alone, made without a
    // record: it takes the titles as a loaded row does.
    void RowsLoaded() override;
    // A new master record's row lists its lines from now on.
    void RecordAdded() override;
    int ExportRowsBelowRecord(int firstRow, const SheetorBridge* bridge, int statisticsRow,
                              CFromSheetor* writer) override;
    int GetExportColumnCount() const override;
    std::vector<bool> ColumnsLeftOutOfExport() const override;
    // The sub-view's column or a detail form's.
    int IsInnerPartColumn(int column) const;

    // Runs `open`, which places the form after the list's current one, with
    // any exception said in the message batch; on failure the form leaves
    // the list and is deleted: the form, or null.
    static CDataViewForm* KeepIfOpened(CZarnDoc& doc, CDC* dc, CDataViewForm* form, const std::function<BOOL()>& open);
    BOOL Open(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
              CDesignTemplateCache* cache = nullptr);
    // On a row without records the cursor goes from one of `columns` to the
    // next (Enter, Down and Tab) or the previous (Up), never off their ends
    // (0 then); in another column keys move as in any record.
    int MoveAlongColumns(UINT key, const std::vector<int>& columns);
    // A form that shows no records opens with one blank row of its cells.
    virtual BOOL ShowsRecords() const { return TRUE; }
    // A cell bound so shows what its record holds; otherwise its designed text.
    virtual BOOL ShowsRecordValue(const CUnitField& binding) const;
    // The records of the form standing in the list: the base reads the
    // master records of its table or view.
    virtual BOOL OpenMasterRecords(CZarnDoc& doc, const CViewRequest& request, CDC* dc);
    // The record rows the form opens with where `rows` fit: one with a sub-view.
    virtual int RowsToShow(int rows) const { return m_bHasSubView ? 1 : rows; }
    // The design just read, before its forms become the template.
    virtual void OnTemplateLoaded(CFormList& design) { (void)design; }
    // The template's last form lists the detail records of the master's (从视).
    virtual BOOL HasSubViewIn(const CFormList& design) const;
    // A derived form that binds the detail forms itself says they are there.
    void NoteDetailFormsBound() { m_bHasDetailForms = 1; }

private:
    // The inner form being edited, drawing on the view's device context.
    CRegularForm* ShownInnerForm() const
    {
        CRegularForm* inner = GetActiveInnerForm();
        if (inner)
            inner->SetDC(GetDC());
        return inner;
    }
    // The same, only for a view with a sub-view or detail forms.
    CRegularForm* ShownDetailPart() const { return m_bHasSubView || m_bHasDetailForms ? ShownInnerForm() : nullptr; }
    const CRegularForm* ActiveDetailPart() const
    {
        return m_bHasSubView || m_bHasDetailForms ? GetActiveInnerForm() : nullptr;
    }
    // The current row's sub-view cell holding a record set no form reads now; null otherwise.
    CContentBlock* IdleSubViewCell() const;
    int IsPastLastRecord(int row) const;
    // Tab and Left in tab mode: 0 when a change of tab was the whole move.
    int NextTabTarget(int* row, int* column);
    int PreviousTabTarget(int* row, int* column);
    void GoToCell(int row, int column) override;
    static BOOL ReadDesign(CZarnDoc& doc, int kind, const CString& name, CDesignTemplateCache& cache,
                           CString* master, WORD* right);
    // ---- a view over another database (DataViewExternal.cpp) ----
    // The table every bound field names becomes the master table and its
    // fields the ones read; fields of several tables leave all as they are.
    void FindMainTable();
    // "SELECT [t].[f],... FROM [t] IN path" and the condition; empty, with
    // 496 or 497 in the message batch, when no field or an unnamed one.
    CString BuildExternalSelect(const CString& inPath, const CString& condition, CStringArray& tables);
    int BindMasterColumns(CZarnDoc& doc);
    void KeepFixedCells();
    void FillFixedCells(int row);
    int IsFixedColumn(int column) const;
    CContentBlock* FixedCellOf(int column) override;
    void LeaveFixedCell();
    BOOL BindSubView(CZarnDoc& doc, CStringArray& masterFields);
    BOOL BindDetailForms(CZarnDoc& doc, const CStringArray& masterFields);
    // Its key columns show, and its new records store, the master's key.
    void CollectDetailKeys(int index);
    // The sub-view's records of the master record of the row the record set
    // stands on, into that row's cell.
    void LoadSubViewOfRow(int row);
    void RefreshMasterCells();
    // The table of the detail form's lines; the sub-view's for any other form.
    const CString& InnerTableOf(const CTableForm* form) const;
    int PrintsMasterRecords() const;
    int PrintsSubViewOnly() const;
    // The template forms a printed record holds, first to last.
    void GetPrintedForms(int* first, int* last) const;
    int GetPrintedRecordHeight() const;
    // A record taller than the page prints its forms on pages of their own:
    // the first form of each page's part, none when the record fits a page.
    // A form alone taller than the page throws the user exception.
    std::vector<int> SplitPrintedRecord(int pageHeight) const;
    // The forms of part `part` of a record split by `parts`; all the printed
    // forms when it is not split.
    void GetPrintedPart(const std::vector<int>& parts, int part, int* first, int* last) const;
    int GetPrintedRecordWidth() const;
    // Where a printed form stands across its record, screen pixels.
    int GetPrintedFormLeft(int form) const;
    int GetPrintedLinesPerBlock() const;
    // The sub-view form whose lines run from a printed record's head down to
    // the page's foot and go on at the top of the next page: the last
    // printed form when it is the sub-view; -1 otherwise.
    int GetFlowingLinesForm() const;
    // The height `lines` lines of the sub-view print in, and how many of
    // them print in `room` (printer pixels).
    int GetPrintedLinesHeight(int lines) const;
    int FitPrintedLines(int room) const;
    // Part `part` of a record whose sub-view prints `lines` lines from line
    // `firstLine` on: the forms above the lines only with its first line.
    int GetFlowingPartHeight(int part, int firstLine, int lines) const;
    // Where the first line stands below its form's top, printer pixels.
    int GetPrintedLinesDrop(int form) const;
    // The sub-view lines of the master record the record set stands on.
    int CountSubViewLines();
    // The records a printed line holds on paper of that width.
    int FitRecordsPerLine(int pageWidth, int xOffset) const;
    void MoveToPrintedRecord(int record);
    // The blocks of lines the master record the record set stands on prints.
    int CountLineBlocks();
    int CountDetailBlocks();
    // The lines of the printed master record, whose cells are `master`'s.
    // Lines firstLine on, at most count of them, the first at linesTop.
    void PrintSubViewLines(CDC* dc, const RECT* clip, const FormPrintContext& context, int form, int linesTop,
                           int xOffset, int firstLine, int count, int dataOnly, CUnitArray* master);
    // The detail forms of the template form at corner (printer pixels, on
    // the page) with the master's lines of that block.
    void PrintDetailForms(CDC* dc, const RECT* clip, int form, POINT corner, int lineBlock, int dataOnly,
                          CUnitArray* master);
    // 只打印当前从视图: the current master's lines, read once for the job.
    void BeginSubViewOnlyJob(const PrintSettings* settings);
    void EndSubViewOnlyJob();
    void NoteImportSource(CRegularForm& subView);
    // The sub-view imports the master record's lines.
    void PrepareSubViewImport(CRegularForm& subView);

    int m_nSourceKind = 0;
    CString m_strSourceName;
    CString m_strTable;
    // A view over another database: the " IN " text of its connect string
    // and its own condition; empty for the project's tables.
    CString m_strInPath;
    CString m_strInCondition;
    int m_bHasSubView = 0;
    CDataViewDetails m_details;
    int m_nRecordsPerLine = 1;
    int m_nRecordGap = 4;
    // One layout handle per column, 0 for none; the column whose layout is in use.
    CDWordArray m_aKeyboardLayouts;
    int m_nLayoutColumn = -1;
    CString m_strSubViewImportSource;
    CString m_strSubViewImportCondition;
    int m_bImportSourceSet = 0;
    // Filled by the sub-view form: the source's key fields and the sub-view's
    // fields they feed, index by index.
    CStringArray m_aImportSourceFields;
    CStringArray m_aImportTargetFields;
    int m_bHasDetailForms = 0;
    // Per detail form: how its records hang on the master record; null for
    // one that names no table.
    std::vector<std::unique_ptr<CDataViewDetails>> m_detailLinks;
    // Where the print layout's last page stopped: the master record, its
    // block of lines (detail forms) or its next line (a flowing sub-view).
    int m_nLaidOutRecord = -1;
    int m_nLaidOutLineBlock = 0;
    int m_nLaidOutLine = 0;
    int m_nLaidOutPart = 0;
    // The parts of a record taller than the page, as the layout found them.
    std::vector<int> m_printedParts;
    int m_nPrintedPerLine = 1;
    // 只打印当前标签 in tab mode: the tab whose form alone prints; -1 for all forms.
    int m_nPrintedTab = -1;
    std::unique_ptr<CDaoRecordset> m_printedLines;
    // Per column, the design's content of a column without a field; null for others.
    std::vector<std::unique_ptr<CContentBlock>> m_fixedCells;
    // Per fixed column, the cell a row without cells of its own shows: made
    // as a new row's cell is, once.
    std::vector<std::unique_ptr<CContentBlock>> m_emptyRowCells;
};
