#include "platform/ui/WindowSystem.h"

#include "platform/ui/MessageBoxDialog.h"

#include <QApplication>

struct CWindowSystem::Host {
    Host(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

CWindowSystem::CWindowSystem(int& argc, char** argv) : m_host(std::make_unique<Host>(argc, argv))
{
    MessageBoxDialog::Install();
}

CWindowSystem::~CWindowSystem() = default;
