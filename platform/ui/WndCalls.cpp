/*
 * Free functions in the Win32 style for callers that hold an HWND rather than a CWnd. Those that
 * act on a window look the handle up with CWnd::FromHandle at the time of the call and forward to
 * the method; when nothing is found they answer FALSE, null or 0. The caret calls work on the
 * single Caret instance, and the capture calls on the slot behind CaptureWindow(). A list of
 * dropped files lives on the heap from MakeDrop until DragFinish.
 */
#include "platform/core/String.h"
#include "platform/ui/Wnd.h"

#include "platform/gdi/Rgn.h"
#include "platform/ui/Caret.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/WndRegistry.h"
#include "platform/ui/WndState_p.h"

#include <QApplication>
#include <QWidget>

#include <vector>

// ---------------------------------------------------------------- Win32-style calls

namespace {

// Runs call on the window of hWnd; FALSE when there is none.
template <class Call>
BOOL OnWindow(HWND hWnd, Call call)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    call(w);
    return TRUE;
}

} // namespace

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandle(hWnd) != nullptr; }

HWND GetFocus()
{
    CWnd* w = CWnd::GetFocus();
    return w ? w->m_hWnd : nullptr;
}

HWND SetFocus(HWND hWnd)
{
    // Read before the change, because afterwards the previous holder can no longer be asked for. A
    // handle without a window leaves the focus where it is.
    HWND old = GetFocus();
    if (CWnd* w = CWnd::FromHandle(hWnd))
        w->SetFocus();
    return old;
}

HWND GetCapture() { return CaptureWindow() ? CaptureWindow()->m_hWnd : nullptr; }

BOOL ReleaseCapture()
{
    CWnd* old = CaptureWindow();
    // Emptied before the old window hears of it: a WM_CAPTURECHANGED handler that calls
    // ReleaseCapture again then finds nothing to release instead of recursing.
    CaptureWindow() = nullptr;
    if (old) {
        if (QWidget* c = old->GetClientWidget())
            c->releaseMouse();
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

BOOL CreateCaret(HWND hWnd, void*, int nWidth, int nHeight)
{
    return OnWindow(hWnd, [&](CWnd* w) { w->CreateSolidCaret(nWidth, nHeight); });
}

BOOL DestroyCaret()
{
    Caret::Instance().Destroy();
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    Caret::Instance().SetPos(CPoint(x, y));
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    *lpPoint = Caret::Instance().Pos();
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    // A null handle means whichever window owns the caret now.
    Caret::Instance().Hide(hWnd ? CWnd::FromHandle(hWnd) : Caret::Instance().Owner());
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    Caret::Instance().Show(hWnd ? CWnd::FromHandle(hWnd) : Caret::Instance().Owner());
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    // Qt gives the whole on-and-off cycle, the caller wants half of it: 1000 ms becomes 500. Zero
    // or less, Qt's sign for a cursor that does not flash, becomes 530.
    const int t = QApplication::cursorFlashTime();
    return t > 0 ? UINT(t / 2) : 530;
}

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w && w->IsWindowVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w && w->IsWindowEnabled();
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->EnableWindow(bEnable) : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->PostMessage(message, wParam, lParam) : FALSE;
}

BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase)
{
    return OnWindow(hWnd, [&](CWnd* w) { w->InvalidateRect(lpRect, bErase); });
}

BOOL UpdateWindow(HWND hWnd)
{
    return OnWindow(hWnd, [&](CWnd* w) { w->UpdateWindow(); });
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    return OnWindow(hWnd, [&](CWnd* w) { w->GetClientRect(lpRect); });
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    return OnWindow(hWnd, [&](CWnd* w) { w->GetWindowRect(lpRect); });
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    return OnWindow(hWnd, [&](CWnd* w) { w->ClientToScreen(lpPoint); });
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    return OnWindow(hWnd, [&](CWnd* w) { w->ScreenToClient(lpPoint); });
}

HWND GetParent(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : nullptr;
}

CWnd* WindowFromPoint(POINT point)
{
    QWidget* w = QApplication::widgetAt(QPoint(point.x, point.y));
    return w ? WndRegistry::Instance().FromWidget(w, false) : nullptr;
}

void PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }


CDC* GetDC(HWND hWnd)
{
    // Null asks for a DC on no window, while a handle that finds no window gets null back. The
    // caller owns the result and ends it with ReleaseDC.
    if (!hWnd)
        return new CClientDC(nullptr);
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->GetDC() : nullptr;
}

int ReleaseDC(HWND, CDC* pDC)
{
    delete pDC;
    return 1;
}

struct HDROP__ {
    std::vector<CString> files;
};

// Whoever receives the handle owns the list and must pass it to DragFinish.
HDROP MakeDrop(std::vector<CString> files) { return new HDROP__{std::move(files)}; }

UINT DragQueryFile(HDROP hDrop, UINT iFile, char* lpszFile, UINT cch)
{
    if (!hDrop)
        return 0;
    // Must come before the range check, which would answer this index with 0 instead of the number
    // of files.
    if (iFile == 0xFFFFFFFF)
        return UINT(hDrop->files.size());
    if (iFile >= hDrop->files.size())
        return 0;
    const CString& f = hDrop->files[iFile];
    // The length leaves out the terminator: a name of 10 bytes answers 10 and needs a buffer of
    // 11.
    if (!lpszFile || cch == 0)
        return UINT(f.GetLength());
    // Never cut a double-byte character in half.
    int n = std::min(f.GetLength(), int(cch) - 1);
    // With cch 6 at most 5 bytes fit; if a character starts at byte 4 and ends at byte 5, n drops
    // to 4.
    n = f.CharStartAtOrBefore(n);
    std::copy_n(f.GetString(), n, lpszFile);
    lpszFile[n] = '\0';
    return UINT(n);
}

void DragFinish(HDROP hDrop) { delete hDrop; }
