// Stands in for the desktop while it lives: an "xdg-mime", found first on
// PATH, that registers one desktop entry for every type, and that entry's
// program, which records the files it is given.
#pragma once

#include "tests/RecordedLines.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

class RecordingDesktopOpener {
public:
    RecordingDesktopOpener()
    {
        m_log = m_dir.filePath("opened.txt");
        Write("record-opened", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log + "'\n", true);
        Write("xdg-mime", "#!/bin/sh\necho orvane-recorder.desktop\n", true);
        QDir(m_dir.path()).mkpath("applications");
        Write("applications/orvane-recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + m_dir.filePath("record-opened") + " %f\n",
              false);
        m_previousPath = Prepend("PATH", m_dir.path());
        m_previousDataDirs = Prepend("XDG_DATA_DIRS", m_dir.path());
    }
    ~RecordingDesktopOpener()
    {
        PutBack("PATH", m_previousPath);
        PutBack("XDG_DATA_DIRS", m_previousDataDirs);
    }
    RecordingDesktopOpener(const RecordingDesktopOpener&) = delete;
    RecordingDesktopOpener& operator=(const RecordingDesktopOpener&) = delete;

    // The files opened once `count` arrived (waits up to 10 s), or all so far for 0.
    QStringList Opened(int count = 0) const { return RecordedLines(m_log, count); }

private:
    void Write(const char* name, const QString& text, bool program)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        f.close();
        if (program)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // `folder` first in the list the variable holds; what it held before, none when unset.
    static std::optional<std::string> Prepend(const char* variable, const QString& folder)
    {
        const char* value = std::getenv(variable);
        const std::optional<std::string> previous = value ? std::optional<std::string>(value) : std::nullopt;
        const std::string rest = previous && !previous->empty() ? ":" + *previous : "";
        ::setenv(variable, (folder.toStdString() + rest).c_str(), 1);
        return previous;
    }
    static void PutBack(const char* variable, const std::optional<std::string>& previous)
    {
        if (previous)
            ::setenv(variable, previous->c_str(), 1);
        else
            ::unsetenv(variable);
    }

    QTemporaryDir m_dir;
    QString m_log;
    std::optional<std::string> m_previousPath;
    std::optional<std::string> m_previousDataDirs;
};
