// The window system of the process: made once in main, before the
// application object and any window, with the real message box installed.
#pragma once

#include "platform/core/Types.h"

#include <memory>

class CWindowSystem {
public:
    CWindowSystem(int& argc, char** argv);
    ~CWindowSystem();
    CWindowSystem(const CWindowSystem&) = delete;
    CWindowSystem& operator=(const CWindowSystem&) = delete;

private:
    struct Host;
    std::unique_ptr<Host> m_host;
};

// The programs' text is Chinese: text in no named face (menus, dialogs, the
// fallback for Han characters) takes the simplified Chinese forms of the
// system's CJK faces, not the forms of whichever language's face sorts first
// (unless the environment names a language). Before the application object.
void PreferChineseFaces();

// Qt's own dialogs (file, page setup, print) and the window menu speak the
// programs' language: Qt's Chinese catalogues from the system's translation
// folder, installed once, and Chinese month and day names. FALSE when the
// catalogue is not installed.
BOOL InstallToolkitTranslations();
