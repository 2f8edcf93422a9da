// Padding a text on the left by a format "width;pad" such as "6;0".
#pragma once

#include "platform/core/String.h"

// Puts the single pad character in front of the text until it is `width`
// bytes long. FALSE, text unchanged, when the format is empty, has no ';'
// after its first character, or its pad (blanks trimmed) is not one character.
BOOL PadTextByFormat(CString& text, const CString& format);
