// The form that shows a browse request's records in the form view. In its
// least form it serves table requests: one regular form whose columns are
// the table's fields, under a row of their titles, bound to the records the
// request selects (its condition, or the rest of its own statement from
// FROM on). Views with detail parts, statistics and events are not built.
#pragma once

#include "forms/RegularForm.h"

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
    // The statement a request reads: its own SQL text, else its source with
    // the condition.
    static CString StatementOf(const CViewRequest& request);

    int GetSourceKind() const { return m_nSourceKind; }
    const CString& GetSourceName() const { return m_strSourceName; }
    const CString& GetTableName() const { return m_strSourceName; }
    BOOL IsUpdatable() const;
    // The record set of the inner form being edited, else the form's own.
    CDaoRecordset* GetCurrentRecordset() const { return GetRecordset(); }
    int IsInnerFormActive() const { return GetActiveInnerForm() != nullptr; }
    // The form's own record cells take pictures, metafiles and files.
    int TakesLongBinaryValues() const override { return 1; }
    int CanImportPictures() override;
    int CanImportMetafiles() override;
    int CanImportDocuments() override;
    int CanImportOleFiles() override;

    // The steps of the record commands; without inner forms they are the
    // regular form's own moves.
    int GoToFirstRecord() { return MoveFirstRecord(IsIndexOrderMode(), 1, 1); }
    void PrepareNextRecord() {}
    void LeaveInnerForm() {}
    int GoToLastRecord() { return MoveLastRecord(0, 1); }

private:
    // Columns for the fields, their units, and the records; FALSE when the
    // table has no fields the project knows or nothing could be read.
    BOOL BindTable(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows, CTableForm** titleRow);

    int m_nSourceKind = 0;
    CString m_strSourceName;
};
