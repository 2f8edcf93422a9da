// The record list that browse mode hosts (kind 16): typed queries, the
// record-list answers of the query dialogs and cross statistics. In its
// least form it opens the request's records read-only and shows them as a
// grid under a row of field names, reading only the rows in sight; its
// column layout, editing and searches are not built.
#pragma once

#include "app/RecordListPrint.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/ui/ScrollView.h"

#include <memory>

class CCmdUI;
class CDaoRecordset;
class CViewRequest;

class CRecordsetView : public CScrollView {
    DECLARE_DYNCREATE(CRecordsetView)

public:
    static constexpr int kRowHeight = 20;
    static constexpr int kColumnWidth = 80;

    CRecordsetView();
    ~CRecordsetView() override;

    // Opens the request's statement; FALSE with the reason in the message
    // batch. With `addToHistory` a copy of the opened request becomes the
    // document's newest history entry and the window title its title.
    BOOL OpenRequest(CViewRequest& request, BOOL addToHistory = FALSE);
    // Finds the text in the rows after the one found last; 1 when found.
    int FindText(const CString& text);
    // The column layout is not built: there is nothing to save.
    void SaveRecordListIfModified() { ++m_nLayoutChecks; }
    int GetLayoutChecks() const { return m_nLayoutChecks; }
    void ResetContents();
    CDaoRecordset* GetRecordset() const { return m_pRecordset.get(); }
    const CString& GetStatement() const { return m_strStatement; }

    long GetRecordCount() const { return m_nRecordCount; }
    int GetColumnCount() const { return int(m_titles.GetSize()); }
    CString GetColumnTitle(int column) const;
    // The text shown in a cell; empty outside the records.
    CString GetCellText(long row, int column) const;

    void OnDraw(CDC* pDC) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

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
    // 33080 添加到...: dialog 393 with the list's records from its current one.
    void OnAddTo();
    void OnUpdateAddTo(CCmdUI* pCmdUI);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPrintFromPreview();
    BOOL RunPrintDialog(BOOL preview);
    CPreviewView* m_pPreview = nullptr;
    void PrintRows(CDC* dc, int firstRow, int endRow, const RecordListPrint::Slice& slice);
    RecordListPrint m_print;
    UINT m_nPrintCommand = 0;
    void ReadColumns();
    void DrawTitles(CDC* pDC, const CRect& area);
    void DrawRows(CDC* pDC, const CRect& area, long first, long last);

    std::unique_ptr<CDaoRecordset> m_pRecordset;
    CString m_strStatement;
    CStringArray m_titles;
    long m_nRecordCount = 0;
    int m_nLayoutChecks = 0;
    long m_nFoundRow = -1; // the row the last find stopped at
};
