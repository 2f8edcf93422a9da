/*
 * Divides the pane's client area between the rulers and the hosted view, again on every resize.
 * The rulers are placed first, and the rectangle they leave goes to the view.
 */
#include "app/BrowsePane.h"

#include "app/RulerPair.h"
#include "platform/ui/View.h"

namespace {

constexpr UINT kBrowsePaneId = 59647;

} // namespace

BOOL CBrowsePane::Create(CWnd* parent)
{
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent,
                        kBrowsePaneId);
}

void CBrowsePane::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const CRect rest = m_rulers.Layout(client);
    // Without a hosted view only the rulers are laid out.
    if (CWnd* pane = GetDlgItem(int(AFX_IDW_PANE_FIRST)))
        pane->MoveWindow(&rest, TRUE);
}

void CBrowsePane::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}
