// The record list inside the record-hint popup: the hint's records, read-only,
// positioned on what is typed. The column layout a person gives each hint is
// kept per asking source in the database's .pmt file and comes back the next
// time the same hint shows, as long as its SQL is unchanged.
#pragma once

#include "platform/core/OleVariant.h"
#include "recview/HintLayoutFile.h"
#include "recview/RecordsetView.h"

#include <vector>

class CRecViewForSelCtrl : public CRecordsetView {
    DECLARE_DYNCREATE(CRecViewForSelCtrl)

public:
    CRecViewForSelCtrl();

    // Opens the request unless it is the SQL shown now; `kind` and `source`
    // name the asker (its form's source kind and text, or 255 and the SQL
    // for a record list) and pick the saved layout. FALSE when it failed.
    BOOL OpenForHint(CViewRequest& request, int kind, const CString& source);
    // Makes the first record whose `field` begins with a typed text, or is
    // at least the typed value, current; the last record when none is.
    // FALSE without records or when the condition cannot be searched.
    BOOL PositionOnValue(const CString& field, const COleVariant& value);
    // The current record's values of the named fields (Null for a name the
    // records lack); FALSE without a current record.
    BOOL GetCurrentValues(const CStringArray& names, std::vector<COleVariant>& values);
    // Keeps a changed layout as the entry of the asker shown now.
    void StoreLayout();
    void MarkReopen() { m_bMustReopen = 1; }
    // Reads the .pmt file of the database at that path.
    void LoadSettings(const CString& databasePath);
    // Writes the entries when they changed; FALSE when nothing was written.
    BOOL SaveSettings();
    const CString& GetSettingsPath() const { return m_strPmtPath; }
    void ClearSettings();
    CHintLayoutFile& Settings() { return m_settings; }
    const CString& GetCurrentSql() const { return m_strCurSql; }
    // The document whose user's rights the hint table is checked against.
    void SetRightsDoc(CZarnDoc* doc) { m_pRightsDoc = doc; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A double click takes the record and hides the popup.
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    CDaoRecordset* AttachRecordset(CDaoRecordset* recordset, BOOL rebuild, BOOL reportEmpty, CViewRequest* request,
                                   BOOL skipSavedLayout) override;
    BOOL IsLargeRecordset() override { return TRUE; }
    CString GetScrollTipText(int row) override;
    void ShowEditState() override {}
    void ShowCellPosition() override {}
    void StoreLayoutInHistory() override {}
    CZarnDoc* GetRightsDoc() override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

protected:
    void OnDestroy() override;

private:
    // Opens with the entry's image; a damaged image is reported once and
    // passed over.
    BOOL OpenWithEntry(CViewRequest& request, HintLayoutEntry& entry);

    CHintLayoutFile m_settings;
    CString m_strCurSql;
    CString m_strPmtDatabase;
    int m_bPmtChanged = 0;
    CString m_strPmtPath;
    int m_bMustReopen = 1;
    int m_nCurKind = 0;
    CString m_strCurSource;
    CZarnDoc* m_pRightsDoc = nullptr;
};
