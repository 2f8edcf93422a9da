// Puts LC_NUMERIC on a locale whose decimal point is a comma while the object
// lives, as a desktop session in such a language does through Qt. When none is
// installed one is compiled with localedef into the run's private cache folder.
#pragma once

#include <QDir>
#include <QString>

#include <clocale>
#include <cstdlib>
#include <string>

class CommaLocale {
public:
    CommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_active = true;
                return;
            }
        const char* cache = std::getenv("XDG_CACHE_HOME");
        if (!cache)
            return;
        const std::string dir = std::string(cache) + "/locales";
        QDir().mkpath(QString::fromStdString(dir));
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0 && !QDir(QString::fromStdString(dir + "/de_DE.UTF-8")).exists())
            return;
        setenv("LOCPATH", dir.c_str(), 1);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
};
