// The record list of the record-set browser. When its records may be edited
// and its table is related to the table of the form that opened it, it is a
// detail list of that form's current record: its link fields show the
// master's keys on the blank row and take no typing, and one column can
// offer the record hint to pick values from another table.
#pragma once

#include "project/ViewRequest.h"
#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "recview/RecSelCtrl.h"
#include "recview/RecordsetView.h"

#include <vector>

class CRecListForm : public CRecordsetView, public IRecordHintTaker {
    DECLARE_DYNCREATE(CRecListForm)

public:
    CRecListForm();

    void SetOwnerDoc(CZarnDoc* doc) { m_pOwnerDoc = doc; }
    void SetHint(const CString& sql, int column, const CString& field);
    // The master's key names and values of its current record; the columns
    // of the relation's detail fields become locked link columns.
    void SetupLink(const CString& masterTable, const CStringArray& keyNames, const std::vector<COleVariant>& keyValues);
    // Nothing can be typed anywhere.
    void LockAllUnits();
    // Every "[n]" replaced by the current row's text of column n, its
    // quotes doubled when it stands inside a quoted text.
    CString ReplaceColumnPlaceholders(const CString& text);
    const CUIntArray& GetLinkColumns() const { return m_arrLinkCols; }

    // IRecordHintTaker
    void TakeRecordValues(CRecordsetView& hintGrid) override;

    CViewRequest* GetViewRequest() override { return &m_request; }
    BOOL OpenRequest(CViewRequest& request, BOOL reportEmpty = TRUE, BOOL addToHistory = FALSE,
                     BOOL skipSavedLayout = FALSE, const CStringArray* paramNames = nullptr,
                     const CStringArray* paramValues = nullptr) override;
    void PrefillNewRow() override;
    int ShowRecordHint() override;
    CZarnDoc* GetOwnerDoc() override { return m_pOwnerDoc; }
    BOOL HasPendingEdits() override;
    void SetCurrentCell(int row, int column) override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    UINT OnGetDlgCode() override;

protected:
    void OnDestroy() override;

private:
    // The popup when it shows records now; null otherwise.
    static CRecSelCtrl* ShownPopup();
    BOOL IsLockedColumn(int column) const;
    // The current column's typed text as a value of its field; the text
    // itself while it is no such value yet.
    COleVariant TypedValue() const;

    CString m_strHintSql;
    CString m_strHintField;
    int m_nHintCol = -1;
    CZarnDoc* m_pOwnerDoc = nullptr;
    CViewRequest m_request;
    CStringArray m_arrKeyNames;
    std::vector<COleVariant> m_keyValues;
    CString m_strMasterTable;
    CUIntArray m_arrLinkCols;
    CUIntArray m_arrLinkValueIdx;
    CStringArray m_arrMasterFields;
    CStringArray m_arrDetailFields;
    int m_bAllLocked = 0;
};
