// Keyboard layouts per thread do not exist here: the input method being on
// or off stands for a Chinese or a Western layout. A layout handle read or
// set keeps its value, so stored handles go back as they came.
#pragma once

#include "platform/core/Types.h"

class CDWordArray;

// The handle of the layout in use: Chinese (0x08040804) while the input
// method is on, US (0x04090409) while it is off. thread is ignored.
DWORD GetKeyboardLayout(DWORD thread);
// A Chinese handle turns the input method on, any other non-zero handle
// turns it off; 0 changes nothing. The handle in use before.
DWORD ActivateKeyboardLayout(DWORD layout, UINT flags);
// Typing moves from column `from` to column `to` of a list that keeps one
// layout per column: the layout in use is kept for `from`, the one kept for
// `to`, when any, is switched on. A negative `to` is no field and takes the
// Western layout. Gives `to`.
int SwitchColumnLayout(CDWordArray& layouts, int from, int to);
