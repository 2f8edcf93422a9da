#include "platform/shell/DocumentOpener.h"

#include "platform/core/File.h"
#include "platform/shell/DesktopPrograms.h"
#include "platform/shell/DocumentTypes.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <utility>
#include <sys/stat.h>

namespace {

ProgramStartWatcher& Watcher()
{
    static ProgramStartWatcher watcher;
    return watcher;
}

// Starts the command's program with its arguments; `document` is the one
// that names the file.
int Start(QStringList command, const std::string& document)
{
    const QString program = command.takeFirst();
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
        Watcher()(local.c_str(), document.c_str());
    return QProcess::startDetached(found, command) ? kOpenStarted : kOpenAccessDenied;
}

} // namespace

ProgramStartWatcher SetProgramStartWatcher(ProgramStartWatcher watcher)
{
    ProgramStartWatcher previous = std::move(Watcher());
    Watcher() = std::move(watcher);
    return previous;
}

int OpenDocument(const char* path, const char* program)
{
    if (!path || !*path)
        return kOpenFileNotFound;
    const std::string local = CFile::ToSystemPath(path);
    // A relative name would be found in whatever folder is current, and one
    // such as "-x.pdf" would reach the program as an option.
    if (local.empty() || local[0] != '/')
        return kOpenFileNotFound;
    const bool named = program && *program;
    std::string type;
    switch (named ? CheckFileForNamedProgram(local) : CheckDocumentFile(local, type)) {
    case DocumentCheck::NoFile: return kOpenFileNotFound;
    case DocumentCheck::Refused: return kOpenTypeRefused;
    case DocumentCheck::NoTypeReader: return kOpenNoTypeReader;
    case DocumentCheck::Document: break;
    }
    const QString document = QString::fromStdString(local);
    if (named)
        return Start(QStringList{QString::fromStdString(CFile::ToSystemPath(program)), document}, local);
    const QStringList command = DesktopCommandFor(QString::fromStdString(type), document);
    return command.isEmpty() ? kOpenNoAssociation : Start(command, local);
}

BOOL HasDesktopProgramFor(const char* mediaType)
{
    return mediaType && !DesktopEntryFor(QString::fromLatin1(mediaType)).isEmpty();
}

BOOL IsDocumentExtension(const char* extension)
{
    return extension && !DocumentTypeOfExtension(extension).empty();
}

BOOL IsPlainExtension(const char* extension)
{
    constexpr size_t kLongestExtension = 16;
    const std::string text = extension ? extension : "";
    return text.size() > 1 && text.size() <= kLongestExtension + 1 && text[0] == '.'
           && std::all_of(text.begin() + 1, text.end(), [](char c) {
                  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
              });
}

CString DocumentTypeReaderProblem() { return CString::FromUtf8(DocumentTypeReaderFailure()); }
