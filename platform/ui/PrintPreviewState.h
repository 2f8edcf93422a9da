// CPrintPreviewState: what a frame keeps while a view of its own takes the
// place of its usual contents (a print preview, or browse mode), to put it
// back when that ends: the menu and accelerators it took off, the bars it hid,
// the view that was active, and what closing the frame meanwhile does.
#pragma once

#include "platform/ui/UiConstants.h"

#include <vector>

class CControlBar;
class CFrameWnd;
class CView;

struct CPrintPreviewState {
    // Closing the frame in this state runs this instead; TRUE when it was handled.
    using CloseProc = BOOL (*)(CFrameWnd* frame);
    CloseProc lpfnCloseProc = nullptr;
    // The view that was active before (a document window's view), or null.
    CView* pViewActiveOld = nullptr;
    HMENU hMenu = nullptr;
    HACCEL hAccelTable = nullptr;
    // Which of the caller's bars were hidden and must show again (its own flags).
    DWORD dwStates = 0;
    // Bars hidden on entry that show again on leaving.
    std::vector<CControlBar*> hiddenBars;
};
