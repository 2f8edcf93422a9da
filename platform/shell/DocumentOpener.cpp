#include "platform/shell/DocumentOpener.h"

#include "platform/core/File.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <sys/stat.h>

namespace {

constexpr size_t kMaxExtensionChars = 16;
constexpr int kDesktopQueryMs = 3000;

// Types the desktop or a shell runs rather than shows.
constexpr std::array<const char*, 28> kRunnableTypes = {
    "exe", "com", "bat", "cmd", "scr", "pif", "msi", "vbs", "vbe", "js", "jse", "wsf", "wsh", "ps1",
    "sh",  "bash", "csh", "zsh", "ksh", "py", "pl", "rb", "jar", "run", "bin", "appimage", "desktop", "command"};

ProgramStartWatcher& Watcher()
{
    static ProgramStartWatcher watcher;
    return watcher;
}

QString SystemPath(const char* path) { return QString::fromStdString(CFile::ToSystemPath(path)); }

int Start(const QString& program, const QString& argument)
{
    const QString found = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return kOpenFileNotFound;
    struct stat st;
    const std::string local = found.toStdString();
    if (::stat(local.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return kOpenFileNotFound;
    if (!(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return kOpenAccessDenied;
    if (Watcher())
        Watcher()(local.c_str(), argument.toStdString().c_str());
    return QProcess::startDetached(found, QStringList{argument}) ? kOpenStarted : kOpenAccessDenied;
}

} // namespace

ProgramStartWatcher SetProgramStartWatcher(ProgramStartWatcher watcher)
{
    ProgramStartWatcher previous = std::move(Watcher());
    Watcher() = std::move(watcher);
    return previous;
}

int StartProgramWithFile(const char* program, const char* path)
{
    if (!program || !*program || !path || !*path)
        return kOpenFileNotFound;
    return Start(SystemPath(program), SystemPath(path));
}

int OpenWithDesktop(const char* path)
{
    if (!path || !*path)
        return kOpenFileNotFound;
    const int result = Start(QStringLiteral("xdg-open"), SystemPath(path));
    return result == kOpenFileNotFound ? kOpenNoAssociation : result;
}

BOOL HasDesktopProgramFor(const char* mediaType)
{
    if (!mediaType || !*mediaType)
        return FALSE;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return FALSE;
    QProcess query;
    query.start(tool, QStringList{QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(mediaType)});
    if (!query.waitForFinished(kDesktopQueryMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return FALSE;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

BOOL IsOpenableDocument(const char* path)
{
    if (!path || !*path)
        return FALSE;
    struct stat st;
    const std::string local = CFile::ToSystemPath(path);
    return ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

BOOL IsSafeDocumentExtension(const char* extension)
{
    if (!extension || extension[0] != '.')
        return FALSE;
    std::string name(extension + 1);
    if (name.empty() || name.size() > kMaxExtensionChars)
        return FALSE;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)
            return FALSE;
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::none_of(kRunnableTypes.begin(), kRunnableTypes.end(), [&](const char* t) { return name == t; });
}
