// The values the tool bar's font boxes show: the point size (box 163), the
// font width (box 164) and the face the name box selects. Only the designer
// draws the boxes; the runtime keeps what they would show, so the text at
// the caret is reported the same way in both programs.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CFontBoxes {
public:
    static constexpr UINT kSizeBox = 163;
    static constexpr UINT kWidthBox = 164;

    // Sets a box's text; FALSE when it showed that text already.
    BOOL ShowText(UINT box, const CString& text);
    BOOL SelectFace(const char* face);
    const CString& GetText(UINT box) const { return box == kWidthBox ? m_width : m_size; }
    const CString& GetFace() const { return m_face; }
    void Enable(BOOL enable) { m_bEnabled = enable; }
    BOOL IsEnabled() const { return m_bEnabled; }

private:
    CString m_size;
    CString m_width;
    CString m_face;
    BOOL m_bEnabled = TRUE;
};
