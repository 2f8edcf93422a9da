#include "platform/ui/WindowSystem.h"

#include "platform/ui/DeferredIconStyle_p.h"
#include "platform/ui/MessageBoxDialog.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>

namespace {
// The Chinese catalogue of the toolkit's base modules (core, widgets, printing):
// the only ones the programs use. The all-modules catalogue pulls in others too.
constexpr const char* kToolkitCatalogue = "qtbase_zh_CN";
// fontconfig's language for text of no named face.
constexpr const char* kFaceLanguage = "zh-cn";
} // namespace

void PreferChineseFaces()
{
    setenv("FC_LANG", kFaceLanguage, 0);
}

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

CWindowSystem::CWindowSystem(int& argc, char** argv)
{
    PreferChineseFaces();
    m_host = std::make_unique<Host>(argc, argv);
    InstallDeferredIconStyle();
    MessageBoxDialog::Install();
    InstallToolkitTranslations();
}

CWindowSystem::~CWindowSystem() = default;
