/*
 * Keeps accelerator tables by id and turns key messages into commands. Registering fills a table,
 * loading hands out a pointer to it as the handle, and translating sends WM_COMMAND for the first
 * entry that matches.
 */
#include "platform/ui/Accelerator.h"

#include "platform/ui/Wnd.h"

#include <map>
#include <memory>
#include <vector>

struct HACCEL__ {
    std::vector<ACCEL> entries;
};

namespace {
std::map<UINT, std::unique_ptr<HACCEL__>>& Tables()
{
    // Built on first use, so tables can be registered even during static initialisation.
    static std::map<UINT, std::unique_ptr<HACCEL__>> tables;
    return tables;
}

bool Down(int vk) { return GetKeyState(vk) < 0; }
} // namespace

void RegisterAcceleratorResource(UINT id, std::span<const ACCEL> entries)
{
    // Registering an id again refills the same object, so handles already loaded stay valid and
    // see the new entries.
    auto& slot = Tables()[id];
    if (!slot)
        slot = std::make_unique<HACCEL__>();
    slot->entries.assign(entries.begin(), entries.end());
}

HACCEL LoadAccelerators(UINT id)
{
    auto it = Tables().find(id);
    return it == Tables().end() ? nullptr : it->second.get();
}

std::span<const ACCEL> AcceleratorEntries(HACCEL hAccel)
{
    return hAccel ? std::span<const ACCEL>(hAccel->entries) : std::span<const ACCEL>();
}

BOOL TranslateAccelerator(CWnd* pWnd, HACCEL hAccel, MSG* pMsg)
{
    if (!pWnd || !hAccel || !pMsg)
        return FALSE;
    const bool keyDown = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    const bool charMsg = pMsg->message == WM_CHAR || pMsg->message == WM_SYSCHAR;
    if (!keyDown && !charMsg)
        return FALSE;
    const bool shift = Down(VK_SHIFT);
    const bool ctrl = Down(VK_CONTROL);
    const bool alt = Down(VK_MENU);
    for (const ACCEL& a : hAccel->entries) {
        if (a.fVirt & FVIRTKEY) {
            if (!keyDown || a.key != WORD(pMsg->wParam))
                continue;
            // Modifiers must match exactly: an entry for Ctrl+S ignores Ctrl+Shift+S.
            if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl || bool(a.fVirt & FALT) != alt)
                continue;
        } else {
            if (!charMsg || a.key != WORD(pMsg->wParam) || bool(a.fVirt & FALT) != alt)
                continue;
        }
        // The 1 in the high word marks the command as coming from an accelerator.
        pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}
