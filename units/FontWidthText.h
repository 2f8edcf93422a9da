// The font-width box's word for a font of its face's own width, which the
// units show and the box reads back as a width of 0.
#pragma once

#include "platform/core/String.h"

inline CString FaceWidthText() { return CString::FromUtf8("缺省"); }

// A typed width of the face's own: the box's word, or "Def" as it read before.
inline bool IsFaceWidthText(const CString& text) { return text == FaceWidthText() || text == "Def"; }
