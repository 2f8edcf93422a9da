// The window system of the process: made once in main, before the
// application object and any window, with the real message box installed.
#pragma once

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
