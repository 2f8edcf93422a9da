// The sign that a list in a block of fixed height holds more rows than it
// shows: a small dark triangle in the block's right corner, pointing up to
// rows above the first shown, down to rows below the last.
#pragma once

#include "platform/gdi/GdiDefs.h"

class CDC;

class CMoreRowsSign {
public:
    static constexpr COLORREF kColour = RGB(64, 64, 64);
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 5;
    static constexpr int kInset = 2;

    // Where the sign stands in the block: its top right corner for rows
    // above, its bottom right corner for rows below.
    static RECT Place(const RECT& block, bool below);
    static void Draw(CDC* dc, const RECT& block, bool above, bool below);

private:
    static void DrawOne(CDC* dc, const RECT& block, bool below);
};
