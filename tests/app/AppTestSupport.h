// Shared by the shell's tests: a clean settings file for each test.
#pragma once

#include "platform/core/Profile.h"

#include <QFile>
#include <QSettings>
#include <QString>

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

} // namespace AppTest
