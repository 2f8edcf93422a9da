// Stands in for the desktop's opener while it lives: an "xdg-open" that
// records the files it is given and an "xdg-mime" that names a program for
// every type, found first on PATH.
#pragma once

#include "tests/RecordedLines.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

class RecordingDesktopOpener {
public:
    RecordingDesktopOpener()
    {
        m_log = m_dir.filePath("opened.txt");
        Script("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log + "'\n");
        Script("xdg-mime", "#!/bin/sh\necho sheets.desktop\n");
        const char* path = std::getenv("PATH");
        m_previousPath = path ? path : "";
        ::setenv("PATH", (m_dir.path().toStdString() + ":" + m_previousPath).c_str(), 1);
    }
    ~RecordingDesktopOpener() { ::setenv("PATH", m_previousPath.c_str(), 1); }
    RecordingDesktopOpener(const RecordingDesktopOpener&) = delete;
    RecordingDesktopOpener& operator=(const RecordingDesktopOpener&) = delete;

    // The files opened once `count` arrived (waits up to 10 s), or all so far for 0.
    QStringList Opened(int count = 0) const { return RecordedLines(m_log, count); }

private:
    void Script(const char* name, const QString& text)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir m_dir;
    QString m_log;
    std::string m_previousPath;
};
