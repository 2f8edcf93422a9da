/*
 * Keeps one on/off flag that stands for the active layout and maps it to two handles. Switching
 * sets the flag and then refreshes the focused widget when it is a WndHost. SwitchColumnLayout
 * saves and restores such handles per column, with 0 meaning that none is kept.
 */
#include "platform/ui/KeyboardLayout.h"

#include "platform/core/DWordArray.h"
#include "platform/ui/WndHost_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>

namespace {

constexpr DWORD kChineseLayout = 0x08040804;
constexpr DWORD kWesternLayout = 0x04090409;
constexpr DWORD kPrimaryLanguageMask = 0x3ff;
constexpr DWORD kLangChinese = 0x04;

bool g_inputMethodOn = true;

// The low ten bits are the primary language: 0x08040804 gives 0x04, 0x04090409 gives 0x09.
bool IsChinese(DWORD layout) { return (layout & kPrimaryLanguageMask) == kLangChinese; }

} // namespace

DWORD GetKeyboardLayout(DWORD thread)
{
    (void)thread;
    return g_inputMethodOn ? kChineseLayout : kWesternLayout;
}

DWORD ActivateKeyboardLayout(DWORD layout, UINT flags)
{
    (void)flags;
    const DWORD previous = GetKeyboardLayout(0);
    if (layout == 0)
        return previous;
    g_inputMethodOn = IsChinese(layout);
    // Only the program's own windows switch: edits of dialogs keep theirs.
    if (auto* focus = qobject_cast<WndHost*>(QApplication::focusWidget())) {
        focus->setAttribute(Qt::WA_InputMethodEnabled, g_inputMethodOn);
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
    return previous;
}

int SwitchColumnLayout(CDWordArray& layouts, int from, int to)
{
    while (layouts.GetSize() <= to)
        layouts.Add(0);
    // Must come before the switch below, which changes what GetKeyboardLayout returns.
    if (from >= 0 && from < layouts.GetSize())
        layouts[from] = GetKeyboardLayout(0);
    if (to < 0)
        ActivateKeyboardLayout(kWesternLayout, 0);
    else if (const DWORD layout = layouts[to])
        ActivateKeyboardLayout(layout, 0);
    return to;
}
