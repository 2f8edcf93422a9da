// This test program started again beside a running test, as a second
// program on the same files: it runs one test of its own (chosen by a
// filter) with some variables added to the environment, prints a marker
// line once it has done its part, and ends when a file appears.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace SecondProgram {

constexpr int kWaitMs = 120000;
constexpr int kPollMs = 20;

using Variables = std::vector<std::pair<const char*, QString>>;

// Starts `program` on the test `filter` names; true once it printed `marker`,
// else false with what it printed in `said`.
inline bool Start(QProcess& program, const QString& filter, const Variables& variables, const char* marker,
                  std::string& said)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains(marker) && program.state() != QProcess::NotRunning && waited.elapsed() < kWaitMs) {
        program.waitForReadyRead(kPollMs);
        out += program.readAllStandardOutput();
    }
    if (out.contains(marker))
        return true;
    said = out.toStdString() + program.readAllStandardError().toStdString();
    return false;
}

// In the second program: prints `marker`, then handles events until `ends` exists.
inline void SayDoneAndWait(const char* marker, const QString& ends)
{
    std::printf("%s\n", marker);
    std::fflush(stdout);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(ends) && waited.elapsed() < kWaitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(kPollMs);
    }
}

// In the first program: lets the second end, and waits until it has; true
// when it ended well.
inline bool End(QProcess& program, const QString& ends)
{
    QFile(ends).open(QIODevice::WriteOnly);
    return program.waitForFinished(kWaitMs) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

} // namespace SecondProgram
