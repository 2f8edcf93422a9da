// The rebar of the main frame's browse bar: besides its bands it keeps one
// window (the busy animation) at its right edge, with an etched line before it.
#pragma once

#include "forms/CaptionStatic.h"
#include "platform/ui/ReBar.h"

class CBrowseReBar : public CReBar {
public:
    static constexpr UINT kCaptionId = 0xFFFF;

    CBrowseReBar();
    // The window is not owned; with show FALSE it stays hidden whatever the bar's size.
    void SetRightWindow(CWnd* window, BOOL show);
    CWnd* GetRightWindow() const { return m_pRightWnd; }
    CCaptionStatic& CaptionLine() { return m_wndCaption; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CWnd* m_pRightWnd = nullptr;
    CCaptionStatic m_wndCaption;
    int m_bShowRight = 1;
};
