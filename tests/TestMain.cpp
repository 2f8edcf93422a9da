// Shared test main: a private settings and data home for each test, a check
// that each test leaves the process as it found it, and the Qt application
// object the tests of windows and drawing need, its painted texts held
// against the sources.
#include "ProcessStateCheck.h"
#include "SourceDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <utility>
#ifdef ORVANE_TEST_GUI
#include "ShownTextWatch.h"

#include <QApplication>
#endif

const char* TestSourceDir()
{
    return ORVANE_SOURCE_DIR;
}

namespace {

// Each test finds the data and the cache of a new user, as when it runs
// alone: what the programs keep per user (a project's environment, its last
// views) does not reach the next test. The settings file stays the
// process's: the toolkit fixes its place at the first use, and the tests of
// the programs start each on a fresh one.
class FreshHomeForEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_home = std::make_unique<QTemporaryDir>();
        for (const auto& [variable, folder] : kFolders)
            setenv(variable, (m_home->path() + folder).toLocal8Bit().constData(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_home.reset(); }

private:
    static constexpr std::pair<const char*, const char*> kFolders[] = {{"XDG_DATA_HOME", "/data"},
                                                                      {"XDG_CACHE_HOME", "/cache"}};
    std::unique_ptr<QTemporaryDir> m_home;
};

// A run in which every selected test skipped passed nothing: it ends with the
// code the caller asks for in ORVANE_TEST_SKIP_CODE (CTest's entries do, to
// show such a suite as skipped, not passed). A failure keeps its own code.
int SkipAwareResult(int result)
{
    const char* code = std::getenv("ORVANE_TEST_SKIP_CODE");
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result != 0 || !code || run.successful_test_count() != 0 || run.skipped_test_count() == 0)
        return result;
    return std::atoi(code);
}

} // namespace

int main(int argc, char** argv)
{
    // The process's own home until the first test starts.
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit().constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeForEachTest);
    // After the fresh home: each test's own home is part of what it finds.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessState::Check);
#ifdef ORVANE_TEST_GUI
    // The faces the programs' window system chooses (PreferChineseFaces).
    setenv("FC_LANG", "zh-cn", 0);
    QApplication app(argc, argv);
    // The sources are read now, not inside the first test that paints.
    SourceTexts::AllRuns();
    ShownTextWatch shownTexts;
    app.installEventFilter(&shownTexts);
#else
    QCoreApplication app(argc, argv);
#endif
    return SkipAwareResult(RUN_ALL_TESTS());
}
