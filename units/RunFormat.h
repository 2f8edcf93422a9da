// One run of a layout line: the format of a stretch of the line's bytes.
#pragma once

#include "platform/core/LogFont.h"
#include "units/FillBlock.h"

class CObjectInRect;

enum RunEffect : BYTE { kEffectNone = 0, kEffectShadow = 1, kEffectRelief = 2 };
// Where a run sits in its line.
enum RunVerticalPosition : BYTE { kRunBottom = 0, kRunTop = 1, kRunBaseline = 2 };

struct RunFormat {
    LOGFONTA font;            // lfHeight, lfWidth: device units at the owner's zoom
    float pointSize;
    float pointWidth;         // 0: the font's own width
    COLORREF textColor;
    COLORREF backColor;       // (COLORREF)-1: none
    int32_t extraPixels;      // character extra at the zoom
    int32_t extraPoints;
    BYTE effect;
    BYTE pad1[3];
    int32_t effectXPixels;
    int32_t effectYPixels;
    int32_t effectXPoints;
    int32_t effectYPoints;
    COLORREF effectColor;
    FillBlock backFill;       // hatch style and colour behind the characters
    FillBlock textFill;       // style >= 1 fills the glyphs
    BYTE vertPos;
    BYTE pad2[3];
    int32_t charCount;        // bytes of the line string the run covers
    CObjectInRect* object;    // an inline object shown at the run; not owned
};

// Equal formats: everything but the device height and width of the font and
// the character count.
bool SameRunFormat(const RunFormat& a, const RunFormat& b);
// Equal in every field but the character count.
bool SameRunFormatExactly(const RunFormat& a, const RunFormat& b);
