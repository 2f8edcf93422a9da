// The document window of the document template: one project document shown
// through its form view or its definition list view, with two rulers along
// the top and left edges.
#pragma once

#include "app/RulerPair.h"
#include "platform/ui/MDIChildWnd.h"

class CView;
class CZarnListView;

class CChildFrame : public CMDIChildWnd, public IRulerFrame {
    DECLARE_DYNCREATE(CChildFrame)

public:
    CChildFrame();
    ~CChildFrame() override;

    // Shown maximised while the application's setting asks for it.
    void ActivateFrame(int nCmdShow = -1) override;
    // The active view hears WM_CLOSE before the window goes.
    BOOL DestroyWindow() override;

    // 0 the form view, 1 the definition list view; TRUE.
    BOOL SetViewMode(int mode);
    int GetViewMode() const { return m_nViewMode; }
    // The list view for 1, the put-aside form view for 0.
    CView* GetView(int mode) const;
    CZarnListView* GetListView() const { return m_pListView; }
    int RulersShownBeforeList() const { return m_bRulersShown; }

    // ---- ruler services ----
    CRulerBar* GetVertRuler() const override { return m_rulers.Vertical(); }
    CRulerBar* GetHorzRuler() const { return m_rulers.Horizontal(); }
    CView* GetRulerView() const override;
    CRulerPair& Rulers() { return m_rulers; }
    void SetRulerScroll(CPoint* pos, BOOL horizontal) { m_rulers.SetScroll(pos, horizontal, FALSE); }
    void SetRulerOrigin(const int origin[2]) { m_rulers.SetOrigin(origin, FALSE); }
    void SetRulerZoom(int percent) { m_rulers.SetZoom(percent); }
    short GetRulerOrientation() const { return m_rulers.GetOrientation(); }
    void SetRulerOrientation(short orientation) { m_rulers.SetOrientation(orientation); }
    void SetRulerOrientationFromDevMode(const short* orientationField)
    {
        m_rulers.SetOrientationFromDevMode(orientationField);
    }
    RECT GetRulerMargins(RECT* floats) const { return m_rulers.GetMargins(floats); }
    void SetRulerMargins(const RECT* margins) { m_rulers.SetMargins(margins); }
    BOOL GetRulerPaperSize(float* width, float* height) const { return m_rulers.GetPaperSize(width, height); }
    void FitRulersToPage(const int size[2]) { m_rulers.FitToPage(size); }
    void ToggleRulerTips() { m_rulers.ToggleTips(); }
    void RepaintRulers() { m_rulers.Repaint(); }
    // The idle step: the tips only.
    void UpdateRulerTips() { m_rulers.UpdateIdle(FALSE); }

    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnNcMouseMove(UINT nHitTest, CPoint point) override;
    void OnRulers();
    void OnUpdateRulers(CCmdUI* pCmdUI);

private:
    // Shown before the list view replaced the form view.
    int m_bRulersShown = 1;
    int m_nViewMode = 0;
    CZarnListView* m_pListView = nullptr;
    CView* m_pFormView = nullptr;
    CRulerPair m_rulers;
};
