// Shared by the shell's tests: a clean settings file for each test.
#pragma once

#include "app/ZarnApp.h"
#include "platform/core/Profile.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace AppTest {

// Where the programs' settings live in this test run.
inline QString SettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrin", "Vantu").fileName();
}

inline void FreshSettings()
{
    SetRegistryKey("Kestrin");
    SetProfileName("Vantu");
    QFile::remove(SettingsFile());
}

// A program not yet started on clean settings; its main window is closed
// and its settings file removed after each test.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshSettings();
        m_app = std::make_unique<CZarnApp>();
    }
    void TearDown() override
    {
        if (m_app->m_pMainWnd)
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        m_app.reset();
        QFile::remove(SettingsFile());
    }
    std::unique_ptr<CZarnApp> m_app;
};

} // namespace AppTest
