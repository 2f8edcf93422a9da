// CWnd: a window of the system, standing on a Qt widget.
//
// A window owns a raster surface the size of its client area (at the device
// pixel ratio). Everything drawn into the window, in a paint or through a
// client DC, goes into that surface; Qt's paint only copies the surface to the
// screen and draws the caret over it. Qt's key, mouse, wheel, focus and input
// method events are translated once into messages (WindowProc) and from there
// into the handler virtuals below. Coordinates are logical pixels.
#pragma once

#include "platform/core/Rect.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/UiConstants.h"

#include <functional>
#include <map>
#include <memory>

class QWidget;
class QImage;
class CDC;
class CString;
class CRgn;
class CFont;
class CMenu;
class CFrameWnd;
class CScrollBar;
class CBitmap;
class WndHost;
class QRegion;
class QTimer;
struct WndUpdate;

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;

// Where a top-level window sits when it is neither minimised nor maximised,
// and how it is shown.
constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT {
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{0, 0};
    POINT ptMaxPosition{0, 0};
    RECT rcNormalPosition{0, 0, 0, 0};
};

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);
    // The window of a widget: our own window, or a wrapper made for a plain Qt
    // widget (a control of a dialog); null for null.
    static CWnd* FromWidget(QWidget* widget);
    // The outer widget (with scroll bars) and the client widget (the surface host).
    QWidget* GetWidget() const { return m_pWidget; }
    QWidget* GetClientWidget() const;

    // --- creation and destruction
    virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                          DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          void* lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();
    // Called after the window is gone; windows that delete themselves do it here.
    virtual void PostNcDestroy() {}
    // Wraps an existing widget (not owned); the widget's destruction detaches it.
    BOOL Attach(QWidget* widget);
    // Stands this window on the control nID of a dialog's layout, so that its
    // own operations and handlers serve that control. FALSE when there is no
    // such control or a window stands on it already.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    QWidget* Detach();

protected:
    // A control class's hook once it stands on its widget (created or subclassed).
    virtual void OnControlAttached() {}

public:

    // --- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued: delivered from the event loop unless the window is destroyed first.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called for key and mouse messages before dispatch, from the target window
    // up to its top-level window; TRUE swallows the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Sends a message to every descendant (and to their descendants when bDeep).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);

    // --- geometry and state
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    // Position relative to the parent's client area (the screen for top-level windows).
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd) { m_pOwner = pOwnerWnd; }
    BOOL IsChild(const CWnd* pWnd) const;
    int GetDlgCtrlID() const { return int(m_nID); }
    int SetDlgCtrlID(int nID);
    // The child (at any depth) with control id nID, or null.
    CWnd* GetDlgItem(int nID) const;
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // GBK texts: the caption of a top-level window, the text of a control.
    void SetWindowText(const char* lpszString);
    int GetWindowText(char* lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const { return m_pFont; }
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();
    static CWnd* GetActiveWindow();
    // Main-window helpers of the application.
    CWnd* SetActiveWindow();
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The normal position and SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED or
    // SW_SHOWNORMAL; FALSE for a window not created.
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    // Moves to the normal position when it is not empty, then shows as showCmd says.
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    // Shows the picture file as the window's icon; FALSE when it cannot be read.
    BOOL SetIconFromFile(const char* path);
    // A picture control (a label) shows the bitmap; FALSE for other controls.
    BOOL SetPicture(const CBitmap* pBitmap);
    virtual CMenu* GetMenu() const { return nullptr; }
    void DrawMenuBar();
    // Lets the desktop drop files on the window (WM_DROPFILES).
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // --- painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void ValidateRgn(CRgn* pRgn);
    // Paints the invalid part now (synchronously) when there is one.
    void UpdateWindow();
    // The client shows this picture at its top left (white beyond it) instead
    // of painting: no paint messages come, and no surface of its own is kept
    // until a DC draws over it. Null goes back to painting.
    void ShowPicture(const CBitmap* picture);
    // As ShowPicture, but the window lets go of the picture once the screen
    // holds it: a later paint of the window comes as WM_PAINT.
    void ShowPictureOnce(const CBitmap* picture);
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
    // Moves the surface's pixels by (dx, dy) inside lpRect (the client area when
    // null), clipped to lpClipRect, and invalidates what was uncovered. Pending
    // invalid areas and the caret move with the pixels; with no lpRect the child
    // windows move too.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                       LPRECT lpRectUpdate, UINT flags);
    // A DC drawing into the surface outside a paint; each drawing call schedules
    // the repaint of what it touched. Give it back with ReleaseDC.
    CDC* GetDC();
    CDC* GetWindowDC() { return GetDC(); }
    int ReleaseDC(CDC* pDC);
    void SetRedraw(BOOL bRedraw = TRUE);
    // The surface (device pixels; devicePixelRatio set); null before creation.
    QImage* GetSurface();
    // Whether the window has drawn on pixels yet (a window without a surface
    // shows white, or the solid fills it kept).
    bool HasSurface() const { return m_surface != nullptr; }
    // Keeps a solid fill of `area` (client pixels, clipped) as a shape while
    // the window has no surface; false when it cannot, and the fill is drawn
    // on the surface.
    bool KeepSolidFill(const QRegion& area, COLORREF color);
    // Copies the given client rectangle of the surface to the screen soon.
    void PresentRect(const RECT& rc);

    // --- focus, capture, timers
    CWnd* SetFocus();
    static CWnd* GetFocus();
    // TRUE while the keyboard focus is in this window or one of its children.
    BOOL HasFocusInside() const;
    CWnd* SetCapture();
    static CWnd* GetCapture();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // --- caret (one caret in the program, owned by one window)
    void CreateSolidCaret(int nWidth, int nHeight);
    void CreateGrayCaret(int nWidth, int nHeight);
    void CreateCaret(CBitmap* pBitmap);
    static void SetCaretPos(POINT point);
    static CPoint GetCaretPos();
    void HideCaret();
    void ShowCaret();

    // --- scroll bars (windows made with WS_HSCROLL / WS_VSCROLL)
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    int GetScrollLimit(int nBar) const;
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE) { ShowScrollBar(UINT(nBar), bEnable); }

    // --- registered message handlers (ON_MESSAGE)
    template <class T>
    void MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
    {
        static_assert(std::is_base_of_v<CWnd, T>);
        T* self = static_cast<T*>(this);
        m_messageMap[message] = [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); };
    }

    // --- handlers
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // One byte of typed text: a double-byte character arrives as two calls.
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    // The default sends WM_CONTEXTMENU at the cursor.
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    // zDelta is a multiple of WHEEL_DELTA; pt in screen coordinates.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // point in screen coordinates, (-1, -1) from the keyboard. The default passes it to the parent.
    virtual void OnContextMenu(CWnd* pWnd, CPoint point);
    // The default asks the parent first, then shows the arrow.
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    // The mouse over a frame's own parts (its menu bar, its edges); point in screen coordinates.
    virtual void OnNcMouseMove(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnClose();
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // Files dropped from the desktop (after DragAcceptFiles); read them with DragQueryFile.
    virtual void OnDropFiles(HDROP hDropInfo);
    // DLGC_* wishes for keys inside dialogs (Tab, arrows, Enter, Esc).
    virtual UINT OnGetDlgCode();
    // Update-UI at idle for bars and child controls (WM_IDLEUPDATECMDUI).
    virtual void OnIdleUpdateCmdUI() {}

    // For the layer: paints the invalid part into the surface (WM_PAINT).
    void PaintInvalid();
    // For the layer: the client area may have changed size (new surface, WM_SIZE).
    void OnHostResized();
    // For the layer: the wheel delta not yet delivered.
    int& WheelRemainderRef() { return m_wheelRemainder; }
    // For the layer: the outer widget of a subclass (a frame, a dialog).
    virtual QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs);
    // The dispatch of mouse and key messages through PreTranslateMessage; TRUE when swallowed.
    BOOL PreTranslateChain(MSG* pMsg);

    // For CPaintDC: the update region taken by BeginPaint, and whether to erase.
    struct PaintState;
    PaintState* BeginPaintState();
    void EndPaintState();
    const PaintState* CurrentPaint() const { return m_pPaint.get(); }
    static const QRegion& PaintRegion(const PaintState* s);
    static bool PaintErase(const PaintState* s);
    // Key and mouse messages go through PreTranslateMessage first.
    static bool IsInputMessage(UINT message);

protected:
    // Erases the whole client area in one colour, as OnEraseBkgnd answers.
    BOOL FillClient(CDC* pDC, COLORREF colour);
    // The widget of a host that children and events use (frames: the central area).
    virtual QWidget* ClientOf(QWidget* outer);
    // The wheel delta not yet delivered.
    int m_wheelRemainder = 0;
    CWnd* m_pOwner = nullptr;

private:
    friend class WndHost;
    friend class WndRegistry;
    void Bind(QWidget* outer, QWidget* client);
    void OnWidgetGone();
    // Paints the invalid part into the surface; answers what was painted.
    QRegion RenderInvalid();
    void ReleaseWidgets();
    void ResizeSurface();
    LRESULT DispatchMessageToHandler(UINT message, WPARAM wParam, LPARAM lParam);
    void KillAllTimers();

    QWidget* m_pWidget = nullptr;   // outer widget
    QWidget* m_pClient = nullptr;   // surface host (may equal the outer widget)
    bool m_bOwnsWidget = false;
    bool m_bAttached = false;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    CFont* m_pFont = nullptr;
    std::unique_ptr<QImage> m_surface;
    std::unique_ptr<WndUpdate> m_update;
    std::unique_ptr<PaintState> m_pPaint;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageMap;
    std::shared_ptr<bool> m_alive;
    int m_redrawOff = 0;
    std::unique_ptr<CString> m_pText; // the text of a window without a widget
};

// DLGC_* answers of OnGetDlgCode.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_WANTCHARS = 0x0080;

// Win32-style calls on handles and the program-wide input state.
BOOL IsWindow(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
// High bit set (negative) while the key is down, as of the message being handled.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int nVirtKey);
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);
// Confines the cursor to a screen rectangle (null frees it). The cursor cannot
// be held on every platform, so the positions handed to mouse handlers and
// GetCursorPos are clamped into it.
BOOL ClipCursor(LPCRECT lpRect);
BOOL GetClipCursor(LPRECT lpRect);
// Caret calls on the program's one caret.
BOOL CreateCaret(HWND hWnd, void* hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT lpPoint);
BOOL HideCaret(HWND hWnd);
BOOL ShowCaret(HWND hWnd);
UINT GetCaretBlinkTime();
DWORD GetTickCount(); // platform/core/SystemInfo
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
HWND GetParent(HWND hWnd);
// A client DC of a window (the screen's, for measuring, with a null window); give it back with ReleaseDC.
CDC* GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, CDC* pDC);
// The files of a drop: with iFile 0xFFFFFFFF the count; else the GBK path of file
// iFile copied into lpszFile (cch bytes with the terminator; null: only its length).
UINT DragQueryFile(HDROP hDrop, UINT iFile, char* lpszFile, UINT cch);
void DragFinish(HDROP hDrop);
// The window under a screen point (the deepest of ours), or null.
CWnd* WindowFromPoint(POINT point);
// Processes pending events (the class library's PeekMessage pumps).
void PumpMessages();
