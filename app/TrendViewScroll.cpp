// The scroll bars of a trend chart: the horizontal one moves the first
// bucket shown, the vertical one reaches the legend below the plot.
#include "app/TrendView.h"

#include "platform/ui/UiConstants.h"

#include <algorithm>

int CTrendView::BucketsPerPage() const
{
    if (m_nXStep <= 0)
        return 0;
    const int width = std::max(GetPlotRect().Width(), 0);
    const int page = width / m_nXStep;
    // A bucket less than half shown does not count.
    return width % m_nXStep < m_nXStep / 2 ? std::max(page - 1, 0) : page;
}

void CTrendView::UpdateScrollBar()
{
    if (!GetSafeHwnd())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = std::max(m_nBucketCount - 1, 0);
    info.nPage = UINT(BucketsPerPage());
    info.nPos = m_nFirstBucket;
    SetScrollInfo(SB_HORZ, &info, TRUE);
}

void CTrendView::SetLegendScrollBar(int legendBottom)
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = m_nBucketCount > 0 ? std::max(legendBottom - 1, 0) : 0;
    info.nPage = UINT(std::max(client.Height(), 0));
    info.nPos = m_nScrollY;
    SetScrollInfo(SB_VERT, &info, TRUE);
    // Everything fits: a view scrolled down comes back to the top.
    if (int(info.nPage) > info.nMax - info.nMin && m_nScrollY != 0) {
        m_nScrollY = 0;
        SetScrollPos(SB_VERT, 0, TRUE);
        Invalidate();
    }
}
