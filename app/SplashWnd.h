// The start-up picture: a borderless topmost window shown until the first key
// or mouse press, or for two seconds. The picture is a bitmap file in the
// program's folder; without one there is no splash.
#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Wnd.h"

class CSplashWnd : public CWnd {
public:
    static constexpr UINT kTimerId = 1;
    static constexpr UINT kShowMs = 2000;

    static void EnableSplash(BOOL enable);
    // The new splash window, or null when splashes are off, one is up already or there is no picture.
    static CSplashWnd* ShowSplash(CWnd* parent);
    // TRUE when the message closed the splash window (it is then swallowed).
    static BOOL FilterMessage(MSG* pMsg);
    // The splash window while it is up.
    static CSplashWnd* Current();
    // The picture file of the program's variant (a bitmap file despite its
    // ".dll" name) in the program's folder.
    static CString PicturePath();

    void Close();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void PostNcDestroy() override;

private:
    CSplashWnd() = default;
    ~CSplashWnd() override;
    BOOL Create(CWnd* parent);

    // The picture until the window shows it.
    CBitmap m_picture;
};
