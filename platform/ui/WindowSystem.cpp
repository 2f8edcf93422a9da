#include "platform/ui/WindowSystem.h"

#include "platform/ui/MessageBoxDialog.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// The catalogue of every Qt module in Chinese (it pulls in qtbase_zh_CN).
constexpr const char* kToolkitCatalogue = "qt_zh_CN";
} // namespace

BOOL InstallToolkitTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return TRUE;
    // The calendar's month and day names follow the programs' language too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromLatin1(kToolkitCatalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return FALSE;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return TRUE;
}

struct CWindowSystem::Host {
    Host(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

CWindowSystem::CWindowSystem(int& argc, char** argv) : m_host(std::make_unique<Host>(argc, argv))
{
    MessageBoxDialog::Install();
    InstallToolkitTranslations();
}

CWindowSystem::~CWindowSystem() = default;
