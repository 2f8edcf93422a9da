// The record list that browse mode hosts for typed queries (kind 16). In its
// least form it opens and keeps the request's records read-only and shows
// the statement it runs; its rows, column layout and searches are not built.
#pragma once

#include "app/RecordListPrint.h"
#include "platform/core/String.h"
#include "platform/ui/View.h"

#include <memory>

class CDaoRecordset;
class CViewRequest;

class CRecordsetView : public CView {
    DECLARE_DYNCREATE(CRecordsetView)

public:
    CRecordsetView();
    ~CRecordsetView() override;

    // Opens the request's statement; FALSE with the reason in the message batch.
    BOOL OpenRequest(CViewRequest& request);
    // The rows are not built: nothing is found.
    int FindText(const CString& text);
    // The column layout is not built: there is nothing to save.
    void SaveRecordListIfModified() { ++m_nLayoutChecks; }
    int GetLayoutChecks() const { return m_nLayoutChecks; }
    void ResetContents();
    CDaoRecordset* GetRecordset() const { return m_pRecordset.get(); }
    const CString& GetStatement() const { return m_strStatement; }

    void OnDraw(CDC* pDC) override;

    // ---- printing (RecordsetViewPrint.cpp) ----
    // The rows of the records as a table of their fields, all or a range,
    // with the titles and the grid chosen in print dialog 332.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    // The print job of a command (57607, or 33100 without the dialog); the
    // pages printed, -1 when none.
    int PrintWithCommand(UINT command);
    // Dialog 332 for the preview, then the preview over the main window.
    BOOL DoPrintPreview();
    CPreviewView* GetPreview() const { return m_pPreview; }
    const RecordListPrint& GetPrintState() const { return m_print; }

private:
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPrintFromPreview();
    BOOL RunPrintDialog(BOOL preview);
    CPreviewView* m_pPreview = nullptr;
    void PrintRows(CDC* dc, int firstRow, int endRow, const RecordListPrint::Slice& slice);
    RecordListPrint m_print;
    UINT m_nPrintCommand = 0;
    std::unique_ptr<CDaoRecordset> m_pRecordset;
    CString m_strStatement;
    int m_nLayoutChecks = 0;
};
