// The record list as a control of a dialog: smaller rows, a dotted focus
// rectangle on the current cell while it has the focus, a double click told
// to the parent as NM_DBLCLK, and no context menu, column selection or
// status bar texts.
#pragma once

#include "recview/RecordsetView.h"

class CRecViewForDlg : public CRecordsetView {
    DECLARE_DYNCREATE(CRecViewForDlg)

public:
    static constexpr int kRowHeight = 16;
    // The notification code of a double click.
    static constexpr UINT kNotifyDoubleClick = UINT(-3);

    CRecViewForDlg();

    BOOL HasFocus() const { return m_bHasFocus; }
    // The rectangle the focus rectangle was last drawn on; empty when none.
    const CRect& GetFocusRect() const { return m_rcFocus; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;
    CDaoRecordset* AttachRecordset(CDaoRecordset* recordset, BOOL rebuild, BOOL reportEmpty, CViewRequest* request,
                                   BOOL skipSavedLayout) override;
    void ShowEditState() override {}
    void ShowCellPosition() override {}
    void SelectColumnRange(int, int) override {}
    void ToggleColumnSelection(int) override {}
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    int m_bHasFocus = 0;
    CRect m_rcFocus;
};
