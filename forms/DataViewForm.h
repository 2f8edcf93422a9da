// The form that shows a browse request's records in the form view: one
// regular form whose columns are the table's fields, under a row of their
// titles, bound to the records the request selects (its condition, or the
// rest of its own statement from FROM on). A view opens its master table so,
// and a view with a sub-view (从视) a second such form below it, bound to the
// sub-view's fields of the detail table, that lists the detail records of
// the master's current record. Designed layouts, detail forms, statistics
// and events are not built here.
#pragma once

#include "forms/DataViewDetails.h"
#include "forms/RegularForm.h"

#include <functional>
#include <memory>
#include <vector>

class CFormList;
class CViewRequest;
class CZarnDoc;

class CDataViewForm : public CRegularForm {
public:
    CDataViewForm(IFormHostView* view, CDC* dc, float zoom);

    // Places the title row and the form after the current form of the list,
    // binds it to the request's table and reads its records. The form stays
    // the list's; null (nothing left in the list) when the request cannot be
    // shown, with the reason in the message batch.
    static CDataViewForm* OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                      int visibleRows);
    // A view's design can be shown: it is there, readable, the user may see
    // it and it is a master table with its sub-view. The reason otherwise.
    static BOOL CanOpenView(CZarnDoc& doc, const CString& name);
    // The statement a request reads: its own SQL text, else its source with
    // the condition.
    static CString StatementOf(const CViewRequest& request);

    int GetSourceKind() const { return m_nSourceKind; }
    const CString& GetSourceName() const { return m_strSourceName; }
    // The table records are written to: the table, or a view's master table.
    const CString& GetTableName() const { return m_strTable; }
    // The sub-view below a master view, and the master of a sub-view.
    CDataViewForm* GetSubView() const { return m_pSubView; }
    CDataViewForm* GetMasterView() const { return m_pMaster; }
    int HasSubView() const { return m_pSubView != nullptr; }
    const CString& GetSubViewTable() const { return m_details.GetDetailTable(); }
    // The sub-view lists the detail records of the master's current record.
    int LoadSubViewRecords();
    void SetCurrentCell(int row, int column, const RECT& rect, int flags) override;
    CUnit* MoveToCell(int row, int column, int flags) override;
    int MoveFirstRecord(int force, int redraw, int save) override;
    int MoveLastRecord(int force, int redraw) override;
    int OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel) override;
    // Pane 1: "记录13 ; 单元4" in the master, "记录13 ; 从视(5行,3列)" in its
    // sub-view (record numbers from 1, the master's; -1 without records).
    static CString FormatStatus(int record, const CPoint* subViewCell, int column);
    void UpdateCellSizeIndicator() override;
    BOOL IsUpdatable() const;
    // The record set of the inner form being edited, else the form's own.
    CDaoRecordset* GetCurrentRecordset() const { return GetRecordset(); }
    int IsInnerFormActive() const { return GetActiveInnerForm() != nullptr; }
    // Kind and type of the record set, the item's name and whether it can be
    // updated, of the active inner form's when it has one; then its columns'.
    void AppendPropertyLines(CStringArray* lines, CString* query) override;
    // The form's own record cells take pictures, metafiles and files.
    int TakesLongBinaryValues() const override { return 1; }
    int CanImportPictures() override;
    int CanImportMetafiles() override;
    int CanImportDocuments() override;
    int CanImportOleFiles() override;
    // A view's own type check says 550, with the field in 551; the sub-view
    // keeps the regular form's texts.
    int CheckFieldTypes(UINT titleId, UINT textId) override;
    // The sub-view takes no pointer while its master's current record cannot
    // be saved or has empty key cells.
    int RefusesActivation() override;
    int HasMasterRecord() const override { return m_pMaster != nullptr || CRegularForm::HasMasterRecord(); }
    // The master's current record is saved and has a key: its sub-view may be
    // entered.
    int IsReadyForSubView();

    // The steps of the record commands; without inner forms they are the
    // regular form's own moves.
    int GoToFirstRecord() { return MoveFirstRecord(IsIndexOrderMode(), 1, 1); }
    void PrepareNextRecord() {}
    void LeaveInnerForm() {}
    int GoToLastRecord() { return MoveLastRecord(0, 1); }

    // ---- spreadsheets (DataViewExport.cpp) ----
    // Each master record followed by its sub-view's title row and records;
    // with 只针对当前从视图 the records of the sub-view alone.
    int ExportToSheetor(const CDlgListExcelRange* range, int statisticsRow, const CString* fileName) override;
    // The sub-view's records of the master's current record, read only; null
    // when it has none to read.
    CDaoRecordset* OpenSubViewRecordset();

    // ---- import into the sub-view (DataViewImport.cpp) ----
    // The sub-view's import source as its design gives it, handed to the
    // sub-view once: a project table (emptied when the project has no such
    // table) or a "<SQL>" text.
    void ResolveImportSource();
    const CString& GetSubViewImportSource() const { return m_strSubViewImportSource; }
    // The import condition of the master record with these key values:
    // " WHERE [source key]=value AND ..." for the keys the import fills, and
    // the design's condition.
    CString BuildImportFilter(const std::vector<COleVariant>& masterValues) const;

protected:
    // Once a move has ended: the sub-view lists the details of the record
    // the form stands on.
    virtual void FollowCurrentRecord();
    // Columns for the fields (the named ones in their order when `only` is
    // given) and their units; FALSE when the table has no fields the project
    // knows. The title row and the form go after the current form of the list.
    BOOL BindTable(CZarnDoc& doc, const CString& table, const CStringArray* only, WORD right, int openOptions,
                   CDC* dc, int visibleRows, std::vector<CTableForm*>& placed);
    BOOL OpenTable(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                   std::vector<CTableForm*>& placed);
    // A row of `titles` and below it this form with `rows` rows, the columns
    // `widths` wide, both after the current form of the list, which then
    // makes this form its current one.
    // Runs `open`, which places forms after the list's current one into its
    // argument, with any exception said in the message batch. On failure the
    // placed forms leave the list and `form` is deleted: the form, or null.
    static CDataViewForm* KeepIfOpened(CZarnDoc& doc, CDC* dc, CDataViewForm* form,
                                       const std::function<BOOL(std::vector<CTableForm*>&)>& open);
    BOOL PlaceUnderTitleRow(CZarnDoc& doc, CDC* dc, const CStringArray& titles, const std::vector<int>& widths,
                            int titleHeight, int rowHeight, int rows, std::vector<CTableForm*>& placed);
    // A new master record has no lines yet.
    void RecordAdded() override;
    // A row of condition cells without records keeps the cell on its one
    // row: Enter, Down and Tab move right, Up left, and neither passes the
    // row's ends (0 then).
    int MoveAlongConditionRow(UINT key);
    // The design item the form stands for when it shows another item's
    // records, as an event shows its table's.
    void SetShownItem(int sourceKind, const CString& name);

    int ExportRowsBelowRecord(int firstRow, SheetorEntry sheetor, int statisticsRow, CFromSheetor* writer) override;
    int GetExportColumnCount() const override;

private:
    void NoteImportSource(CRegularForm& designedSubView);
    // The sub-view imports the current master record's lines.
    void PrepareSubViewImport();
    BOOL OpenView(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                  std::vector<CTableForm*>& placed);
    // The sub-view's relation key columns show, and a new line stores, the
    // master's key values; those it shows in no column are read and written
    // after its fields.
    void TakeKeysFromMaster();
    BOOL ReadMasterKeyValues(std::vector<COleVariant>& values);
    static BOOL ReadViewDesign(CZarnDoc& doc, const CString& name, std::unique_ptr<CFormList>* design,
                               CString* master, WORD* right);
    BOOL OpenSubView(CZarnDoc& doc, CFormList& design, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed);

    int m_nSourceKind = 0;
    CString m_strSourceName;
    CString m_strTable;
    CDataViewForm* m_pSubView = nullptr;
    CDataViewForm* m_pMaster = nullptr;
    CDataViewDetails m_details;
    // The master record whose details the sub-view lists; -1 before the first.
    int m_nDetailsOfRecord = -1;
    CString m_strSubViewImportSource;
    CString m_strSubViewImportCondition;
    int m_bImportSourceSet = 0;
    // Filled by the sub-view: the source's key fields and the sub-view's
    // fields they feed, index by index.
    CStringArray m_aImportSourceFields;
    CStringArray m_aImportTargetFields;
};
