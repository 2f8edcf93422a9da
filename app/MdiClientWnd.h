// The main frame's client area behind the document windows: the background
// picture of the settings tiled from the top-left corner, else the button
// shadow colour.
#pragma once

#include "platform/core/String.h"

class CMDIFrameWnd;

class CMdiClientWnd {
public:
    // Takes over the frame's client area; FALSE when the frame has none.
    BOOL SubclassWindow(CMDIFrameWnd* frame);
    // Paints with `picture` (a file path; empty or unreadable: the plain colour).
    void SetBackground(const CString& picture);
    // TRUE when the picture could be read and is tiled.
    BOOL HasPicture() const { return m_bPicture; }

private:
    CMDIFrameWnd* m_pFrame = nullptr;
    BOOL m_bPicture = FALSE;
};
