// The ruler's tips: after the pointer rests on the ruler for a second the
// tip explains the part under it for three seconds, once per visit.
#include "app/RulerBar.h"

#include "app/ZarnApp.h"
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinApp.h"

#include <chrono>

namespace {

// Built on first use, so code running during static initialisation never meets it unconstructed.
// It starts empty, which NowMs takes as no clock set.
CRulerBar::Clock& TheClock()
{
    static CRulerBar::Clock clock;
    return clock;
}

// A steady clock: the wall clock's minute turning over must not end a wait.
long long NowMs()
{
    if (TheClock())
        return TheClock()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

BOOL TipsOff()
{
    CZarnApp* app = CZarnApp::Get();
    return app && app->m_bRulerTipsOff;
}

CString Cm(float value)
{
    CString text;
    text.Format("%.2f", double(value));
    return text;
}

} // namespace

// Hands back the clock that was in force so a test can restore it; an empty one makes NowMs use
// the steady clock again.
CRulerBar::Clock CRulerBar::SetClock(Clock clock)
{
    Clock previous = std::move(TheClock());
    TheClock() = std::move(clock);
    return previous;
}

// Sorts a client point into 3 for the orientation button, 1 for the printable area, 2 for a margin
// and 0 for the rest. The button is tested first, so it wins where areas overlap.
int CRulerBar::RegionType(CPoint point)
{
    if (GetButtonRect().PtInRect(point))
        return 3;
    int start = -1, end = -1;
    GetPrintableRange(&start, &end);
    if (start < 0 && end < 0)
        return 0;
    const int at = Along(point);
    if (at >= start && at < end)
        return 1;
    const float nearMargin = m_bHorizontal ? m_fMarginLeft : m_fMarginTop;
    const float farMargin = m_bHorizontal ? m_fMarginRight : m_fMarginBottom;
    // Margins turn into whole pixels, rounded down: 1.5 cm at 37.8 pixels per cm is 56, so with
    // start at 60 the points 4 to 59 count as margin.
    if ((at < start && at >= start - int(nearMargin * m_fPxPerCm)) || (at >= end && at < end + int(farMargin * m_fPxPerCm)))
        return 2;
    return 0;
}

CString CRulerBar::GetTipText(int type)
{
    if (type == m_nTipType)
        return CString();
    // Marked before the text is built, so a type that gives no text, such as 1 without a printer,
    // also counts as done until another type is asked for or HideTip resets the mark.
    m_nTipType = type;
    CZarnApp* app = CZarnApp::Get();
    float width = 0, length = 0;
    const BOOL printer = GetPaperSize(&width, &length);
    CString text;
    switch (type) {
    case 0: {
        text = CString::FromUtf8(m_bHorizontal ? "水平标尺\n单位：厘米\n打印缩放：" : "垂直标尺\n单位：厘米\n打印缩放：");
        CString zoom;
        zoom.Format("%d%%", m_nZoom);
        text += zoom;
        break;
    }
    case 1:
        if (printer) {
            const float span = m_bHorizontal ? width - m_fMarginLeft - m_fMarginRight
                                             : length - m_fMarginTop - m_fMarginBottom;
            text = CString::FromUtf8(m_bHorizontal ? "横向打印区域：" : "纵向打印区域：") + Cm(span) + "(cm)";
        }
        break;
    case 2:
        if (printer) {
            text = CString::FromUtf8(m_bHorizontal ? "页边界，左右上下分别为：\n" : "页边界，左右上下分别为(cm)：\n");
            // Left, right, top, bottom, as the heading names them; SetMargins takes them in
            // another order.
            text += Cm(m_fMarginLeft) + "," + Cm(m_fMarginRight) + "," + Cm(m_fMarginTop) + "," + Cm(m_fMarginBottom);
            if (m_bHorizontal)
                text += "(cm)";
        }
        break;
    case 3:
        if (printer && app)
            text = CString::FromUtf8("打印机：") + app->m_strPrinterName + CString::FromUtf8("\n打印纸类型：")
                   + app->m_strPaperName + CString::FromUtf8("\n页面方向：")
                   + CString::FromUtf8(m_nOrientation == 2 ? "横向" : "纵向");
        break;
    default: break;
    }
    return text;
}

void CRulerBar::ShowTipAt(int type)
{
    const CString text = GetTipText(type);
    CTipWnd* tip = GetProgramTextTip();
    if (text.IsEmpty() || !tip || !tip->GetSafeHwnd())
        return;
    tip->SetTipText(this, text, TRUE, FALSE, nullptr);
    tip->ShowTip(this, TRUE, FALSE, nullptr);
}

void CRulerBar::HideTip()
{
    // Other windows can own the same tip window, so it is hidden only while this ruler owns it;
    // the marks below are reset either way.
    if (CTipWnd* tip = GetProgramTextTip(); tip && tip->GetSafeHwnd() && tip->GetTipOwner() == this)
        tip->HideTip();
    m_bMouseIn = FALSE;
    m_nTipState = kTipIdle;
    m_nTipType = -1;
}

void CRulerBar::OnMouseMove(UINT nFlags, CPoint point)
{
    SetCursor(LoadStandardCursor(IDC_ARROW));
    CWnd* main = AfxGetMainWnd();
    CWnd* front = CWnd::GetForegroundWindow();
    if (main && front && front != main && !main->IsChild(front))
        return;
    m_bMouseIn = TRUE;
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        HideTip();
    } else if (m_nTipState == kTipShown && !TipsOff()) {
        // Empty while the pointer stays in the same region, so only a change of region rewrites
        // the tip and restarts its three seconds.
        const CString text = GetTipText(RegionType(point));
        CTipWnd* tip = GetProgramTextTip();
        if (!text.IsEmpty() && tip && tip->GetSafeHwnd()) {
            tip->SetTipText(this, text, TRUE, FALSE, nullptr);
            tip->ShowTip(this, TRUE, FALSE, nullptr);
            m_tipStart = NowMs();
        }
    }
    CControlBar::OnMouseMove(nFlags, point);
}

// Moves the state at most one step per call, so the timing depends on being called regularly. With
// a wait begun at 5000 ms the tip comes at the first call after 6000 and goes at the first one
// more than 3000 ms later. Expired has no case here: only HideTip leads back to idle.
void CRulerBar::UpdateTip()
{
    if (TipsOff() || !GetSafeHwnd() || !IsWindowVisible() || !m_bMouseIn)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (!GetWorkRect().PtInRect(cursor) && !GetButtonRect().PtInRect(cursor)) {
        HideTip();
        return;
    }
    const long long now = NowMs();
    switch (m_nTipState) {
    case kTipIdle:
        m_nTipState = kTipWaiting;
        m_tipStart = now;
        break;
    case kTipWaiting:
        if (now - m_tipStart > kTipDelayMs) {
            m_tipStart = now;
            m_nTipState = kTipShown;
            ShowTipAt(RegionType(cursor));
        }
        break;
    case kTipShown:
        if (now - m_tipStart > kTipShowMs) {
            m_nTipState = kTipExpired;
            if (CTipWnd* tip = GetProgramTextTip(); tip && tip->GetSafeHwnd() && tip->GetTipOwner() == this)
                tip->HideTip();
            // Stops the checks until the next mouse move; the state stays expired, so resting on
            // the ruler brings no second tip.
            m_bMouseIn = FALSE;
            m_nTipType = -1;
        }
        break;
    default: break;
    }
}
