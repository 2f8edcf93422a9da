// A change of character format: either a whole run format used unchanged, or
// single attributes, each applied only when its own test holds. Undo records
// carry it as a 168-byte block:
//   0 full format (pointer slot, 0), 4 style values, 8 style mask,
//   12 point size (float), 16 face (pointer slot, 0), 20 set text colour,
//   24 set background colour, 28 text colour, 32 background colour,
//   36 point width (float), 40 hatch block (44), 84 text fill (44),
//   128 set effect, 132 clear effect, 136 effect block (24: kind byte and
//   3 pad, x and y in pixels, x and y in points, colour), 160 character
//   spacing, 164 vertical placement (int8) and 3 pad.
#pragma once

#include "platform/core/LogFont.h"
#include "units/FillBlock.h"
#include "units/RunFormat.h"

struct CharFormatChange {
    const RunFormat* fullFormat = nullptr; // not null: replaces the whole format
    int styleValues = 0;                   // 1 bold, 2 italic, 4 underline, 8 strike-out
    int styleMask = 0;                     // which style bits to set
    float pointSize = -1.0f;               // above 0: the font height in points
    const LOGFONTA* face = nullptr;        // the face; the run keeps its size and style
    int setTextColour = 0;
    int setBackColour = 0;
    COLORREF textColour = 0;
    COLORREF backColour = 0;               // all bits set: no background
    float pointWidth = -1.0f;              // 0 or above: the font width in points
    FillBlock hatch;                       // style 0 or above: the background hatch
    FillBlock textFill;                    // style 0 or above: the glyph fill
    int setEffect = 0;
    int clearEffect = 0;                   // selections only
    BYTE effectKind = 0;
    int32_t effectPoints[2] = {};          // x and y offsets in points
    COLORREF effectColour = 0;
    int characterSpacing = -1;             // 0 or above: points
    int8_t vertPos = -1;                   // 0 or above: the run's vertical placement
};

constexpr int kCharFormatChangeBytes = 168;
// The face block a record keeps beside the change: the LOGFONT first.
constexpr int kFaceBlockBytes = 188;

// The style bits of a change into a run: weight 700 or 200, italic,
// underline and strike-out.
void SetFontStyleFlags(RunFormat* run, int values, int mask);

// The members of a change but the full format on one run; whether its device
// sizes must be worked out again. In a selection a colour switches the fill
// it would hide off, and an effect may be cleared.
bool ApplyChangeToRun(RunFormat* run, const CharFormatChange& change, bool inSelection);

// The change as the 168-byte block above; the pointer slots are written 0.
void StoreCharFormatChange(const CharFormatChange& change, BYTE* out168);
// The pointers come back null: the caller gives the full format and the face.
void LoadCharFormatChange(const BYTE* in168, CharFormatChange* change);
