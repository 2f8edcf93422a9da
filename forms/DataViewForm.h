// The form of a designed view in the runtime: the view's stored layout as a
// combined form whose rows are the master records. A view with a sub-view
// (从视) has it as its template's last form: it lists, inside the master row,
// the detail records that belong to that row's master record, and a line
// typed there stores the master's key. With a sub-view one master record is
// shown at a time.
#pragma once

#include "forms/CombinedForm.h"
#include "forms/DataViewDetails.h"

#include <memory>
#include <vector>

class CContentBlock;
class CDaoRecordset;
class CViewRequest;
class CZarnDoc;

class CDataViewForm : public CCombinedForm {
public:
    CDataViewForm(IFormHostView* view, CDC* dc, float zoom);

    // Places the view after the current form of the list and reads its
    // master records. Null, with the reason in the message batch and nothing
    // left in the list, when it cannot be shown.
    static CDataViewForm* OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                      int visibleRows);
    // The design of the request's table or view is there, readable, names
    // its master table, and the user may see it; the reason in the message
    // batch otherwise.
    static BOOL CanOpen(CZarnDoc& doc, const CViewRequest& request);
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
    CRegularForm* GetSubViewForm() const;
    int GetSubViewColumn() const { return GetColumnCount() - 1; }
    // The binding of the column's template unit; null without a unit.
    CUnitField* GetColumnBinding(int column) const override;
    // The record set of the inner form being edited, else the form's own.
    CDaoRecordset* GetCurrentRecordset() const;
    BOOL IsUpdatable() const;

    // Pane 1: "记录13 ; 单元4" on a master cell, "记录13 ; 从视(5行,3列)" in
    // the sub-view (record numbers from 1; -1 without records).
    static CString FormatStatus(int record, const CPoint* subViewCell, int column);
    void UpdateCellSizeIndicator() override;
    void OnInnerFormSwitched() override { UpdateCellSizeIndicator(); }
    // A view's type check says 550, with the field in 551.
    int CheckFieldTypes(UINT titleId, UINT textId) override;
    // The master's current record is saved and has a key: its sub-view may
    // be entered.
    int IsReadyForSubView();
    int RefusesInnerColumn(int column) override;
    // A record move reloads the rows whose cells hold the sub-view's lines:
    // the cursor leaves the sub-view for the master's cell first.
    CUnit* MoveToCell(int row, int column, int flags) override;
    // A key passes over the cells of the design's fixed texts (titles).
    int MoveActiveByKey(UINT key, int unused = 0) override;
    int MoveFirstRecord(int force, int redraw, int save) override;
    int MoveLastRecord(int force, int redraw) override;
    int OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel) override;
    void AppendPropertyLines(CStringArray* lines, CString* query) override;


    // ---- spreadsheets (DataViewExport.cpp) ----
    // Each master record followed by its sub-view's title row and records;
    // with 只针对当前从视图 the records of the sub-view alone.
    int ExportToSheetor(const CDlgListExcelRange* range, int statisticsRow, const CString* fileName) override;
    // The sub-view's records of the master's current record, read only; null
    // when it has none to read.
    CDaoRecordset* OpenSubViewRecordset();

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
    // A new master record's row lists its lines from now on.
    void RecordAdded() override;
    int ExportRowsBelowRecord(int firstRow, SheetorEntry sheetor, int statisticsRow, CFromSheetor* writer) override;
    int GetExportColumnCount() const override;

private:
    CRegularForm* ShownInnerForm() const { return GetActiveInnerForm(); }
    void LeaveSubView();
    BOOL Open(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows);
    static BOOL ReadDesign(CZarnDoc& doc, int kind, const CString& name, std::unique_ptr<CFormList>* design,
                           CString* master, WORD* right);
    int BindMasterColumns(CZarnDoc& doc);
    void KeepFixedCells();
    void FillFixedCells(int row);
    int IsFixedColumn(int column) const;
    BOOL BindSubView(CZarnDoc& doc, CStringArray& masterFields);
    // The sub-view's records of the master record of the row the record set
    // stands on, into that row's cell.
    void LoadSubViewOfRow(int row);
    BOOL ReadMasterKeyValues(std::vector<COleVariant>& values);
    void NoteImportSource(CRegularForm& subView);
    // The sub-view imports the master record's lines.
    void PrepareSubViewImport(CRegularForm& subView);

    int m_nSourceKind = 0;
    CString m_strSourceName;
    CString m_strTable;
    int m_bHasSubView = 0;
    CDataViewDetails m_details;
    CString m_strSubViewImportSource;
    CString m_strSubViewImportCondition;
    int m_bImportSourceSet = 0;
    // Filled by the sub-view form: the source's key fields and the sub-view's
    // fields they feed, index by index.
    CStringArray m_aImportSourceFields;
    CStringArray m_aImportTargetFields;
    // Per column, the design's content of a column without a field; null for others.
    std::vector<std::unique_ptr<CContentBlock>> m_fixedCells;
};
