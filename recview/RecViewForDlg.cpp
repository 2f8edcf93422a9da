#include "recview/RecViewForDlg.h"

#include "platform/gdi/DC.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/UiConstants.h"

IMPLEMENT_DYNCREATE(CRecViewForDlg, CRecordsetView)

namespace {

constexpr DWORD kStaticEdge = 0x00020000;

} // namespace

CRecViewForDlg::CRecViewForDlg()
{
    m_nRowHeight = kRowHeight;
    m_nTitleHeight = kRowHeight;
}

BOOL CRecViewForDlg::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= kStaticEdge;
    cs.style &= ~WS_BORDER;
    return CRecordsetView::PreCreateWindow(cs);
}

// A dialog's grid has no request and no saved layout; its rows stay small.
CDaoRecordset* CRecViewForDlg::AttachRecordset(CDaoRecordset* recordset, BOOL rebuild, BOOL reportEmpty,
                                               CViewRequest*, BOOL)
{
    CDaoRecordset* attached = CRecordsetView::AttachRecordset(recordset, rebuild, reportEmpty, nullptr, TRUE);
    m_nRowHeight = kRowHeight;
    m_nTitleHeight = kRowHeight;
    if (attached && GetSafeHwnd())
        Invalidate();
    return attached;
}

// The focus rectangle is part of each fresh drawing while the grid has the
// focus, on the current cell only.
void CRecViewForDlg::OnDraw(CDC* pDC)
{
    CRecordsetView::OnDraw(pDC);
    m_rcFocus.SetRectEmpty();
    if (!GetRecordset() || !m_bHasFocus)
        return;
    const CRect cell = CurrentCellRect();
    if (cell.IsRectEmpty())
        return;
    pDC->DrawFocusRect(&cell);
    m_rcFocus = cell;
}

void CRecViewForDlg::OnLButtonDblClk(UINT, CPoint)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMHDR header;
    header.hwndFrom = m_hWnd;
    header.idFrom = UINT_PTR(GetDlgCtrlID());
    header.code = kNotifyDoubleClick;
    parent->SendMessage(WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

// A dialog's grid has no menu: a right click only selects its cell.
void CRecViewForDlg::OnContextMenu(CWnd*, CPoint) {}

void CRecViewForDlg::OnSetFocus(CWnd* pOldWnd)
{
    CRecordsetView::OnSetFocus(pOldWnd);
    m_bHasFocus = 1;
    Invalidate();
}

void CRecViewForDlg::OnKillFocus(CWnd* pNewWnd)
{
    CRecordsetView::OnKillFocus(pNewWnd);
    m_bHasFocus = 0;
    // The repaint erases it.
    m_rcFocus.SetRectEmpty();
    Invalidate();
}
