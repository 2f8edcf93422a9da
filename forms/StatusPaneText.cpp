/*
 * Fits pane 1 of the main window's status bar to a text by measuring it, then shows it there. The
 * text must not be null, since its length is taken.
 */
#include "forms/StatusPaneText.h"

#include "platform/gdi/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <cstring>

CStatusBar* SetStatusPaneText(const char* text)
{
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame)
        return nullptr;
    CStatusBar* bar = dynamic_cast<CStatusBar*>(frame->GetMessageBar());
    if (!bar || bar->GetPaneCount() < 2)
        return bar;
    int width = 30;
    if (CDC* dc = bar->GetDC()) {
        // Measured in the bar's own font, and the former font goes back before the DC is released.
        CFont* old = bar->GetFont() ? dc->SelectObject(bar->GetFont()) : nullptr;
        width = std::max(width, int(dc->GetTextExtent(text, int(std::strlen(text))).cx));
        if (old)
            dc->SelectObject(old);
        bar->ReleaseDC(dc);
    }
    UINT id = 0, style = 0;
    int current = 0;
    bar->GetPaneInfo(1, id, style, current);
    // An unchanged width skips the resizing.
    if (current != width)
        bar->SetPaneInfo(1, id, style, width);
    bar->SetPaneText(1, text);
    return bar;
}
