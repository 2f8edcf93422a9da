// Accelerator tables: key combinations that send commands. Tables are
// registered by resource id (res/ holds them) and loaded by id:
//
//     static const ACCEL kMainKeys[] = {
//         {FVIRTKEY | FCONTROL, 'C', 57634},
//         {FVIRTKEY, VK_DELETE, 57632},
//     };
//     RegisterAcceleratorResource(128, kMainKeys);
#pragma once

#include "platform/ui/UiConstants.h"

#include <span>

class CWnd;

struct ACCEL {
    BYTE fVirt = 0; // FVIRTKEY with FSHIFT / FCONTROL / FALT
    WORD key = 0;   // virtual key (FVIRTKEY) or character
    WORD cmd = 0;
};

void RegisterAcceleratorResource(UINT id, std::span<const ACCEL> entries);
// The table of resource `id`; null when there is none.
HACCEL LoadAccelerators(UINT id);
// The entries of a loaded table; empty for null.
std::span<const ACCEL> AcceleratorEntries(HACCEL hAccel);
// A key message matching an entry sends WM_COMMAND (high word 1) to pWnd; TRUE then.
BOOL TranslateAccelerator(CWnd* pWnd, HACCEL hAccel, MSG* pMsg);
