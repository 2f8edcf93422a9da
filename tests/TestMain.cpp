// Shared test main: a private settings and data home per run, and the Qt
// application object the tests of windows and drawing need.
#include "SourceDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#ifdef ORVANE_TEST_GUI
#include <QApplication>
#endif

const char* TestSourceDir()
{
    return ORVANE_SOURCE_DIR;
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit().constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ORVANE_TEST_GUI
    // The faces the programs' window system chooses (PreferChineseFaces).
    setenv("FC_LANG", "zh-cn", 0);
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
