// The view through which the forms of a document are seen and worked: a
// scroll view over the document's form list that draws the forms and hands
// keys, mouse, wheel and timer ticks to the current form. It answers the
// forms' and the units' questions about their view.
#pragma once

#include "grid/FormHostView.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/ScrollView.h"
#include "units/UnitHostView.h"

class CCmdUI;
class CFormList;
class CTableForm;
class CZarnDoc;

class CZarnView : public CScrollView, public IFormHostView, public IUnitHostView {
    DECLARE_DYNCREATE(CZarnView)

public:
    CZarnView();
    ~CZarnView() override;

    // The project document and the forms it shows. The document does not
    // own its form list yet, so whoever makes the view hands both over
    // before the initial update.
    void SetForms(CZarnDoc* doc, CFormList* list);
    CZarnDoc* GetDocument() const { return m_pZarnDoc; }
    CFormList* GetFormList() const { return m_pFormList; }
    // The document's current form (the one with the focus); null for none.
    CTableForm* GetCurrentForm() const;
    // Puts away the current form's pending mouse operation.
    void CancelCurrentOperation();
    // The viewport origin of the last drawing.
    CPoint GetSavedViewportOrg() const { return m_ptViewportOrg; }

    // IFormHostView
    CWnd* GetFormWnd() override { return this; }
    CZarnDoc* GetFormDocument() override { return GetDocument(); }
    void PaintWindowBackground(CDC* dc, const RECT& rect) override;
    CRgn* GetFormClipRgn() override { return PaintClipRgn(); }
    BOOL IsActiveFormView() override;
    int GetLastFormBottom() override;
    void SetFormExtent(SIZE extent) override;
    void ScrollAndSyncRulers(POINT position) override { ScrollToPosition(position); }

    // IUnitHostView
    float GetUnitZoom() const override;
    CZarnDoc* GetUnitDocument() const override { return GetDocument(); }
    BOOL HasUnitFocus() const override { return m_bHasFocus; }
    CRgn* GetUnitClipRgn() const override { return PaintClipRgn(); }
    CSize ScrollUnitView(CSize amount) override;

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    void OnEscape();
    void OnUpdateNotBuilt(CCmdUI* pCmdUI);

private:
    class FormDC;
    CRgn* PaintClipRgn() const;
    // No form keeps a DC that is about to go.
    void ForgetDC(CDC* dc);

    CZarnDoc* m_pZarnDoc = nullptr;
    CFormList* m_pFormList = nullptr;
    // 0 while a paint with a real update region runs: forms select
    // m_rgnUpdate again after clipping instead of removing the clip.
    int m_bPaintAll = 1;
    mutable CRgn m_rgnUpdate;
    int m_cxScreen = 0;
    int m_cyScreen = 0;
    int m_bHasFocus = 0;
    CRect m_rcUpdate;
    CPoint m_ptViewportOrg;
};
