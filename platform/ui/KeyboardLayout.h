// Keyboard layouts per thread do not exist here: the input method being on
// or off stands for a Chinese or a Western layout. A layout handle read or
// set keeps its value, so stored handles go back as they came.
#pragma once

#include "platform/core/Types.h"

// The handle of the layout in use: Chinese (0x08040804) while the input
// method is on, US (0x04090409) while it is off. thread is ignored.
DWORD GetKeyboardLayout(DWORD thread);
// A Chinese handle turns the input method on, any other non-zero handle
// turns it off; 0 changes nothing. The handle in use before.
DWORD ActivateKeyboardLayout(DWORD layout, UINT flags);
