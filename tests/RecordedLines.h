// The lines a program started by the code under test writes to a file,
// waited for, since the program runs on its own.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

// The lines of `file` once it holds `count` of them (waits up to 10 s);
// what it holds then otherwise. Count 0 reads it once.
inline QStringList RecordedLines(const QString& file, int count)
{
    QElapsedTimer timer;
    timer.start();
    QStringList lines;
    do {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        if (lines.size() >= count)
            break;
        QThread::msleep(20);
    } while (timer.elapsed() < 10000);
    return lines;
}
