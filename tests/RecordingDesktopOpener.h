// Stands in for the desktop's opener while it lives: an "xdg-open" that
// records the files it is given and an "xdg-mime" that names a program for
// every type, found first on PATH.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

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
    QStringList Opened(int count = 0) const
    {
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        do {
            QFile f(m_log);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
            QThread::msleep(20);
        } while (timer.elapsed() < 10000);
        return lines;
    }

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
