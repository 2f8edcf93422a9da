/*
 * Translates Qt key events into virtual-key codes, message flags and GBK bytes, and answers key
 * state queries from Qt's modifier and button state. Translate builds the KeyInfo first; Chars
 * then needs its vk to decide whether the press types nothing, a fixed control code or the
 * converted event text. Key lookup runs from the keypad table through letters, digits and function
 * keys to the named keys, and ends with the punctuation table.
 */
#include "platform/ui/KeyMap.h"

#include "platform/core/String.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"

#include <QKeyEvent>

namespace {

// Shifted symbols name the key they are typed on (a US layout, as the codes assume).
UINT SymbolKey(int key)
{
    // Both characters of a key lead to one code, so ';' and ':' give VK_OEM_1. Plain digits are
    // missing here because VirtualKey has handled them before.
    switch (key) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

UINT KeypadKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return VK_NUMPAD0 + UINT(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
    }
}

bool IsExtended(int key, bool keypad)
{
    // The navigation keys exist twice: those of the separate block are extended, those of the
    // keypad are not. For Enter and Slash it is the keypad one that carries the flag.
    switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return !keypad;
    case Qt::Key_Enter:
    case Qt::Key_Slash: return keypad;
    default: return false;
    }
}

// Keys that type nothing on the platform even when Qt reports text.
bool TypesNothing(UINT vk)
{
    // VK_PRIOR to VK_HELP covers paging, End, Home, the arrows, Insert and Delete. Delete needs
    // this because Qt can report the text 0x7F for it.
    return (vk >= VK_PRIOR && vk <= VK_HELP) || (vk >= VK_F1 && vk < VK_F1 + 24) || vk == VK_SHIFT ||
           vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_PAUSE || vk == VK_NUMLOCK ||
           vk == VK_SCROLL || vk == VK_APPS;
}

} // namespace

UINT KeyMap::VirtualKey(int key, bool keypad)
{
    // Keypad keys come first, or keypad 5 would match the digit range below and give '5' in place
    // of VK_NUMPAD0 + 5. A keypad key without an entry, such as Enter, gives 0 and goes on to the
    // common tables.
    if (keypad)
        if (UINT k = KeypadKey(key))
            return k;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return SymbolKey(key);
    }
}

KeyInfo KeyMap::Translate(const QKeyEvent& e)
{
    KeyInfo k;
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    k.vk = VirtualKey(e.key(), keypad);
    const bool alt = e.modifiers() & Qt::AltModifier;
    // F10, which is VK_F1 + 9, is a system key without Alt, but not while Ctrl is held. The Alt
    // key itself counts even with Ctrl down.
    const bool ctrl = e.modifiers() & Qt::ControlModifier;
    // Ctrl+Alt is AltGr: it types characters, it is no system key.
    k.sys = (alt && !ctrl) || e.key() == Qt::Key_Alt || (k.vk == VK_F1 + 9 && !ctrl);
    DWORD lp = 1;
    // The scan code fills bits 16 to 23, and the KF_ flags are numbered within the high word,
    // hence their shift. An extended key with scan code 0x4D and no other flag gives 0x014D0001.
    lp |= (e.nativeScanCode() & 0xFF) << 16;
    if (IsExtended(e.key(), keypad))
        lp |= DWORD(KF_EXTENDED) << 16;
    if (alt)
        lp |= DWORD(KF_ALTDOWN) << 16;
    if (e.isAutoRepeat())
        lp |= DWORD(KF_REPEAT) << 16;
    k.lParam = lp;
    return k;
}

std::vector<BYTE> KeyMap::TextToGbk(const QString& text, int* refused)
{
    std::vector<BYTE> out;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is converted as one character, since neither half means anything alone.
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bool lossy = false;
        const CString gbk = CString::FromQString(text.mid(i, len), &lossy);
        i += len;
        // A character is taken whole or dropped whole. The count in refused is added to, not
        // reset, so the caller sets its starting value.
        if (lossy || gbk.IsEmpty()) {
            if (refused)
                ++*refused;
            continue;
        }
        for (int b = 0; b < gbk.GetLength(); ++b)
            out.push_back(BYTE(gbk[b]));
    }
    return out;
}

std::vector<BYTE> KeyMap::Chars(const QKeyEvent& e, const KeyInfo& key, int* refused)
{
    if (TypesNothing(key.vk))
        return {};
    const QString text = e.text();
    if (text.isEmpty()) {
        // Platforms differ on the text of these keys; the codes they type are fixed.
        switch (key.vk) {
        case VK_BACK: return {BYTE(8)};
        case VK_TAB: return {BYTE(9)};
        case VK_RETURN: return {BYTE(13)};
        case VK_ESCAPE: return {BYTE(27)};
        default: break;
        }
        // Ctrl with a letter types its place in the alphabet: Ctrl+C is 'C' - 'A' + 1 = 3.
        if ((e.modifiers() & Qt::ControlModifier) && key.vk >= 'A' && key.vk <= 'Z')
            return {BYTE(key.vk - 'A' + 1)};
        return {};
    }
    if (key.vk == VK_BACK)
        return {BYTE(8)};
    if (key.vk == VK_RETURN)
        return {BYTE(13)};
    return TextToGbk(text, refused);
}

#include <QGuiApplication>

SHORT GetKeyState(int nVirtKey)
{
    // The modifiers as of the event being handled.
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    // Only the high bit is given, which makes a pressed key negative as a SHORT. Left and right
    // variants share one answer, since Qt's modifier flags do not tell the sides apart, and a code
    // not listed reads as up.
    switch (UINT(nVirtKey)) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    default: break;
    }
    return down ? SHORT(0x8000) : SHORT(0);
}

SHORT GetAsyncKeyState(int nVirtKey)
{
    // Asks the window system for the present state, where GetKeyState uses that of the event being
    // handled. Mouse buttons and the sided modifier codes still take the GetKeyState answer.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    bool down = false;
    switch (UINT(nVirtKey)) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    default: return GetKeyState(nVirtKey);
    }
    return down ? SHORT(0x8000) : SHORT(0);
}
