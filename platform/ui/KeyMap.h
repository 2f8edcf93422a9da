// Qt keys and text to the platform's virtual-key codes, key flags and GBK
// character bytes. Internal to the window layer.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class QKeyEvent;
class QString;

struct KeyInfo {
    UINT vk = 0;        // 0 when the key has no code
    DWORD lParam = 1;   // repeat count 1, scan code, extended, Alt and repeat bits
    bool sys = false;   // Alt held (or F10): WM_SYSKEYDOWN / WM_SYSCHAR
};

class KeyMap {
public:
    static KeyInfo Translate(const QKeyEvent& e);
    // The virtual key of a Qt key code (keypad keys with `keypad`); 0 for none.
    static UINT VirtualKey(int qtKey, bool keypad);
    // The character bytes a key press types (GBK); *refused counts characters
    // outside GBK, which are left out.
    static std::vector<BYTE> Chars(const QKeyEvent& e, const KeyInfo& key, int* refused);
    // GBK bytes of text, character by character; characters outside GBK are
    // left out and counted in *refused.
    static std::vector<BYTE> TextToGbk(const QString& text, int* refused);
};
