// CView: a window that shows a document. It draws in OnDraw through the DC it
// is given (the surface in a paint, a printer page when printing); OnPrepareDC
// sets the DC up first (a scroll view moves the viewport origin there).
// Commands go to the view's own handlers, then to its document's.
#pragma once

#include "platform/ui/Wnd.h"

class CDocument;
class CPrintInfo;

// Ids of a frame's parts.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900; // 59648
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;

// Creation of a frame's view for a document.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    class CDocTemplate* m_pNewDocTemplate = nullptr;
    class CView* m_pLastView = nullptr;
    class CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* pDC) = 0;
    // With a print job of unknown length, only page 1 is printed.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // The print loop's steps (platform/ui/PrintJob.h); FALSE from
    // OnPreparePrinting cancels the job.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC; (void)pInfo; }
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC; (void)pInfo; }
    // The preview closed; the default ends the job as printing does.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, class CPreviewView* pView);
    // Shows the print dialog unless the job is direct or a preview; FALSE
    // on Cancel or without a printer.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // After the view's first document is attached; the default calls OnUpdate(0, 0, 0).
    virtual void OnInitialUpdate();
    // The document changed; the default repaints everything.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    // A click into the view makes it the frame's active view and gives it the focus.
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    // Views belong to their frame: they delete themselves when destroyed.
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;
};
