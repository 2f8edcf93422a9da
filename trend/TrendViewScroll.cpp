// The scroll bars of a trend chart: the horizontal one moves the first
// bucket shown, the vertical one reaches the legend below the plot.
#include "trend/TrendView.h"

#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/UiConstants.h"

#include <algorithm>

// Gives the page size of the horizontal bar; a step of 0 or less yields 0 instead of a division by
// zero. With a width of 110 and a step of 30 three buckets fit and 20 is left, not less than 15,
// so the page is 3. With a width of 100 only 10 is left and the page is 2.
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
    // The range holds bucket indexes, so the furthest position is nMax - nPage + 1: 100 buckets
    // with a page of 20 give nMax 99 and a last position of 80.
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
    // legendBottom is measured from the unscrolled top, so the range does not change with
    // m_nScrollY. A chart without buckets gets an empty range.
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

namespace {

// The horizontal bar goes through the view's own handler from this many buckets on.
constexpr int kTrendDirectScrollBuckets = 256;
// The thumb's place: the message carries 16 bits of it, the bar all of it.
int TrendThumbPosition(const CWnd& view, int bar, UINT nPos)
{
    // The bar's 32-bit position is trusted only if its low 16 bits match the message. A thumb at
    // 70000 arrives as 4464, which matches, and 70000 is returned; on a mismatch or a failed query
    // the message's value is used.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    if (!view.GetScrollInfo(bar, &info, SIF_TRACKPOS) || (UINT(info.nTrackPos) & 0xFFFF) != (nPos & 0xFFFF))
        return int(nPos);
    return info.nTrackPos;
}

// A scroll bar's new position for a scroll code by the chart's rules; -1 when
// it stays. `boxOnly` tells that only the box moves.
int TrendScrolledPosition(const SCROLLINFO& info, UINT code, int thumb, bool* boxOnly)
{
    const int page = int(info.nPage);
    const int pos = info.nPos;
    *boxOnly = false;
    switch (code) {
    // With nMax 99 and a page of 20, a step right from 79 gives 80, while from 80 it gives -1,
    // because 99 is less than 100.
    case SB_LINELEFT: return pos - 1 < info.nMin ? -1 : pos - 1;
    case SB_LINERIGHT: return info.nMax < page + pos ? -1 : pos + 1;
    case SB_PAGELEFT: return std::max(info.nMin, pos - page);
    // Goes negative when the page is larger than the range: nMax 4 and a page of 20 give -15 at
    // most. The callers take a negative result as no move.
    case SB_PAGERIGHT: return std::min(info.nMax - page + 1, pos + page);
    case SB_THUMBPOSITION:
    // The upper bound is raised to nMin because std::clamp needs its low bound not to exceed the
    // high one.
    case SB_THUMBTRACK: return std::clamp(thumb, info.nMin, std::max(info.nMax - page + 1, info.nMin));
    case SB_LEFT: *boxOnly = true; return info.nMin;
    case SB_RIGHT: *boxOnly = true; return info.nMax - page + 1;
    default: return -1;
    }
}

} // namespace

void CTrendView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_aRecordsets.empty())
        return;
    const int thumb = TrendThumbPosition(*this, SB_HORZ, nPos);
    // Longer axes go to ScrollHorizontally, which puts off the costly record moves while the thumb
    // is dragged.
    if (m_nBucketCount > kTrendDirectScrollBuckets) {
        ScrollHorizontally(nSBCode, thumb);
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollInfo(SB_HORZ, &info, SIF_ALL)) {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    bool boxOnly = false;
    const int to = TrendScrolledPosition(info, nSBCode, thumb, &boxOnly);
    if (to < 0)
        return;
    SetScrollPos(SB_HORZ, std::max(to, 0), TRUE);
    if (!boxOnly)
        ScrollTo(std::max(to, 0), TRUE);
}

void CTrendView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    if (m_aRecordsets.empty() || !GetScrollInfo(SB_VERT, &info, SIF_ALL)) {
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    bool boxOnly = false;
    const int to = TrendScrolledPosition(info, nSBCode, TrendThumbPosition(*this, SB_VERT, nPos), &boxOnly);
    if (to < 0)
        return;
    SetScrollPos(SB_VERT, std::max(to, 0), TRUE);
    if (boxOnly)
        return;
    const int now = std::max(to, 0);
    // The shift is the old offset minus the new one, so it must be computed before m_nScrollY
    // changes: going from 40 to 100 moves the content up by 60.
    ScrollWindow(0, m_nScrollY - now);
    m_nScrollY = now;
    Invalidate();
}

BOOL CTrendView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (m_aRecordsets.empty())
        return TRUE;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollInfo(SB_HORZ, &info, SIF_ALL))
        return TRUE;
    int to = info.nPos;
    // One bucket per message, whatever the size of zDelta. The right end is tested as for
    // SB_LINERIGHT, so the wheel cannot pass the last full page.
    if (zDelta < 0 && info.nMax >= info.nPos + int(info.nPage))
        ++to;
    else if (zDelta > 0 && info.nPos > 0)
        --to;
    if (to != info.nPos) {
        SetScrollPos(SB_HORZ, to, TRUE);
        ScrollTo(to, TRUE);
    }
    return TRUE;
}

// Makes the given bucket the first one shown: the record sets are moved there first, then the
// marker and the window follow. Without repaint or without a window only the records and
// m_nFirstBucket change.
void CTrendView::ScrollTo(int bucket, BOOL repaint)
{
    if (bucket == m_nFirstBucket)
        return;
    if (m_bDateAxis) {
        // On a date axis buckets without records leave gaps, so the bucket number is no record
        // number and each set has to be searched by date. Otherwise record and bucket numbers
        // agree and a plain Move is enough.
        for (size_t a = 0; a < m_aRecordsets.size(); ++a)
            AlignRecordset(a, bucket);
    } else if (!m_aRecordsets.empty() && m_aRecordsets[0]) {
        CDaoRecordset* records = m_aRecordsets[0].get();
        try {
            // BOF and EOF together mean an empty set, on which MoveFirst would throw.
            if (!(records->IsBOF() && records->IsEOF())) {
                records->MoveFirst();
                if (bucket > 0)
                    records->Move(bucket);
            }
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!repaint || !GetSafeHwnd()) {
        m_nFirstBucket = bucket;
        return;
    }
    {
        CClientDC dc(this);
        dc.SetViewportOrg(0, -m_nScrollY);
        m_rcPlot = GetPlotRect();
        // The marker is hidden while m_nFirstBucket still has the old value and shown after it
        // changes, so that each call works with the bucket its drawing belongs to.
        HideMarker(&dc);
        m_nFirstBucket = bucket;
        ShowMarker(&dc);
    }
    // The plot with the marker above it and the x labels below it.
    CRect area = GetPlotRect();
    area.top = 0;
    area.bottom = m_nPlotBottom + m_nXAxisHeight + m_nLegendGap;
    area.OffsetRect(0, -m_nScrollY);
    InvalidateRect(&area, FALSE);
    UpdateScrollBar();
}

// Puts a record set of a date axis on its first record at or after the first
// shown bucket, with the gap before it counted from that bucket.
void CTrendView::AlignRecordset(size_t a, int first)
{
    CDaoRecordset* records = m_aRecordsets[a].get();
    if (!records)
        return;
    auto bucketOf = [&] { return BucketDistance(m_dtStart, BucketDate(records)); };
    try {
        if (records->IsBOF() && records->IsEOF())
            return;
        // From behind the last record the search starts at the last one, so that bucketOf has a
        // current record to read.
        if (records->IsEOF())
            records->MoveLast();
        // Back while the record before is still at or after the first bucket.
        for (;;) {
            records->MovePrev();
            if (records->IsBOF()) {
                records->MoveFirst();
                break;
            }
            if (bucketOf() < first) {
                records->MoveNext();
                break;
            }
        }
        // The way back stops at once if the set stood before the first bucket, so the search may
        // still have to go forward.
        while (!records->IsEOF() && bucketOf() < first)
            records->MoveNext();
        // No record is left at or after the first bucket, hence there is no gap to count.
        if (records->IsEOF()) {
            m_aGapSize[a] = 0;
            m_aGapDone[a] = 0;
            return;
        }
        const int here = bucketOf();
        int before = 0;
        // Looks at the record before and returns to the found one. If there is none, MoveFirst
        // restores the position and the gap is counted from bucket 0.
        records->MovePrev();
        if (records->IsBOF())
            records->MoveFirst();
        else {
            before = bucketOf();
            records->MoveNext();
        }
        // With first 10, the found record in bucket 12 and the one before in bucket 7, the gap is
        // 5 and 3 of it are done, which leaves the 2 buckets up to the record.
        m_aGapSize[a] = here - before;
        m_aGapDone[a] = m_aGapSize[a] - (here - first);
    } catch (CException* e) {
        e->Delete();
    }
}

void CTrendView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_nYLabelWidth < 0)
        return;
    const CRect before = m_rcPlot;
    m_rcPlot = GetPlotRect();
    CRect client;
    GetClientRect(&client);
    CRect title(client.left, 0, client.right, m_rcPlot.top);
    title.OffsetRect(0, -m_nScrollY);
    InvalidateRect(&title, TRUE);
    if (!before.IsRectEmpty() && m_rcPlot.Width() > 0) {
        // Starts at the smaller of the old and new right edges, so both are repainted: growing
        // from 400 to 500 invalidates from 400 on.
        CRect strip(std::min(before.right, m_rcPlot.right), 0, client.right, client.bottom);
        InvalidateRect(&strip, TRUE);
    }
    CRect below(client.left, m_nPlotBottom - m_nScrollY, client.right, client.bottom);
    InvalidateRect(&below, TRUE);
    // The plot's width decides how many buckets make a page, so the bar has to follow.
    UpdateScrollBar();
}

// The thumb of a long axis shows where it would go and scrolls when let go.
void CTrendView::ScrollHorizontally(UINT code, int thumb)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollInfo(SB_HORZ, &info, SIF_ALL))
        return;
    CTipWnd* tip = GetProgramTextTip();
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        bool boxOnly = false;
        thumb = TrendScrolledPosition(info, code, thumb, &boxOnly);
        // Only the box moves during the drag, and the tip tells the position. The records stay
        // where they are until SB_ENDSCROLL.
        SetScrollPos(SB_HORZ, thumb, FALSE);
        CRect client;
        GetClientRect(&client);
        CPoint at(client.left, client.bottom);
        ClientToScreen(&at);
        if (tip)
            tip->ShowTip(GetPositionTip(thumb), at);
        return;
    }
    if (code == SB_ENDSCROLL) {
        if (tip)
            tip->HideTip();
        // Reads back the position the drag left in the bar. After a line or page step the chart is
        // already there and ScrollTo returns at once.
        ScrollTo(GetScrollPos(SB_HORZ), TRUE);
        return;
    }
    bool boxOnly = false;
    const int to = TrendScrolledPosition(info, code, thumb, &boxOnly);
    if (to < 0)
        return;
    SetScrollPos(SB_HORZ, std::max(to, 0), TRUE);
    if (!boxOnly)
        ScrollTo(std::max(to, 0), TRUE);
}
