/*
 * Works out the command line that opens a file with the desktop's default program for its media
 * type. xdg-mime names the desktop entry, the application folders are searched for it, and its
 * Exec value is unescaped, split into words, checked and filled with the file. The result is a
 * word list, program first, so a file name with blanks stays one argument. An empty list or string
 * means that no usable program was found; the command itself is not started here.
 */
#include "platform/shell/DesktopPrograms.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// In milliseconds; the calling thread is blocked while it waits for xdg-mime.
constexpr int kDesktopQueryMs = 3000;

// The folders holding desktop entries, the user's first.
QStringList ApplicationFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + "/.local/share";
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = "/usr/local/share:/usr/share";
    QStringList folders{home + "/applications"};
    // Empty parts are skipped: "/a::/b" gives two folders, where an empty part would have added
    // "/applications" at the root.
    for (const QString& dir : system.split(':', Qt::SkipEmptyParts))
        folders << dir + "/applications";
    return folders;
}

// The keys of the entry's "[Desktop Entry]" group.
QMap<QString, QString> ReadDesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('[')) {
            // Other groups, such as those for extra actions, may have an Exec of their own;
            // leaving the group here keeps it from replacing the main one.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const int equals = line.indexOf('=');
        if (inGroup && equals > 0 && !line.startsWith('#'))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// A string value with its escapes (\s \n \t \r \\) read; other backslashes stay.
QString Unescaped(const QString& value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // The two strings run in parallel: the position of a letter in the first is that of its
        // meaning in the second, so both must change together.
        static const QString kEscaped = QStringLiteral("sntr\\");
        static const QString kMeant = QStringLiteral(" \n\t\r\\");
        const int known = kEscaped.indexOf(value[i + 1]);
        if (known < 0) {
            out += value[i]; // the Exec line's own quoting reads it
            continue;
        }
        out += kMeant[known];
        ++i;
    }
    return out;
}

// The words of an Exec line: blanks part them, double quotes hold a word
// whose \" \` \$ \\ stand for the character. Each word says whether it was quoted.
bool SplitExecLine(const QString& line, QStringList& words, QList<bool>& quoted)
{
    QString word;
    bool inWord = false;
    bool inQuotes = false;
    bool wasQuoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            // Inside quotes a backslash gives way to whatever character follows; outside them it
            // is an ordinary character.
            if (c == '\\' && i + 1 < line.size())
                word += line[++i];
            else if (c == '"')
                inQuotes = false;
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words << word;
                quoted << wasQuoted;
            }
            word.clear();
            inWord = wasQuoted = false;
        } else {
            inWord = true;
            // A quote may open in mid-word: a"b c"d is the one word "ab cd", marked quoted. A bare
            // "" still counts as a word, because inWord is set.
            if (c == '"')
                inQuotes = wasQuoted = true;
            else
                word += c;
        }
    }
    // An unclosed quote makes the whole line unusable; words already stored must then be ignored.
    if (inQuotes)
        return false;
    if (inWord) {
        words << word;
        quoted << wasQuoted;
    }
    return true;
}

// A file code in a quoted word or inside a larger one: the file's name would
// become part of a word a program may read as code (sh -c "viewer %f").
bool HasFileCodeInsideAWord(const QString& word, bool quoted)
{
    for (int i = 0; i + 1 < word.size(); ++i) {
        if (word[i] != '%')
            continue;
        // Steps over the code as well, so "%%f" is read as a percent sign and a plain f, not as a
        // file code.
        const QChar code = word[++i];
        // An unquoted %f passes, while --in=%f or a quoted "%f" is refused.
        if (QStringLiteral("fFuU").contains(code) && (quoted || word.size() != 2))
            return true;
    }
    return false;
}

// The word with its field codes read: the first file code becomes `file`.
QString ExpandFieldCodes(const QString& word, const QString& file, bool& fileUsed)
{
    QString out;
    for (int i = 0; i < word.size(); ++i) {
        if (word[i] != '%' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const QChar code = word[++i];
        if (code == '%')
            out += '%';
        else if (QStringLiteral("fFuU").contains(code) && !fileUsed) {
            // The name goes straight to the output and is not scanned again, so a % in it stays.
            // Later file codes and other codes such as %i vanish.
            out += file;
            fileUsed = true;
        }
    }
    return out;
}

} // namespace

QString DesktopEntryFor(const QString& mediaType)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mediaType.isEmpty() || tool.isEmpty())
        return QString();
    QProcess query;
    query.start(tool, QStringList{QStringLiteral("query"), QStringLiteral("default"), mediaType});
    // A tool that cannot start, runs too long, crashes or reports an error counts as no answer.
    if (!query.waitForFinished(kDesktopQueryMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed().section(';', 0, 0);
    // The name is joined to folder paths later; without a slash or leading dot it stays a plain
    // file name within them.
    if (!entry.endsWith(".desktop") || entry.startsWith('.') || entry.contains('/'))
        return QString();
    return entry;
}

QStringList ExecLineCommand(const QString& execLine, const QString& file)
{
    QStringList words;
    QList<bool> quoted;
    // Escapes come off before the split, as the value's escaping lies outside the Exec line's own
    // quoting.
    if (!SplitExecLine(Unescaped(execLine), words, quoted))
        return QStringList();
    QStringList command;
    bool fileUsed = false;
    for (int i = 0; i < words.size(); ++i) {
        if (HasFileCodeInsideAWord(words[i], quoted[i]))
            return QStringList();
        const QString word = ExpandFieldCodes(words[i], file, fileUsed);
        // A word emptied by its codes, such as a lone %i, is dropped, but a quoted "" remains as
        // an empty argument.
        if (!word.isEmpty() || quoted[i])
            command << word;
    }
    if (command.isEmpty())
        return QStringList();
    // An Exec line without a file code gets the file last: "viewer -n" becomes viewer, -n, file.
    if (!fileUsed)
        command << file;
    return command;
}

QStringList DesktopCommandFor(const QString& mediaType, const QString& file)
{
    const QString entry = DesktopEntryFor(mediaType);
    if (entry.isEmpty())
        return QStringList();
    for (const QString& folder : ApplicationFolders()) {
        const QString path = folder + "/" + entry;
        if (!QFile::exists(path))
            continue;
        const QMap<QString, QString> keys = ReadDesktopEntry(path);
        // The first folder that has the entry decides: a user's entry marked Hidden ends the
        // search instead of falling back to the system's.
        if (keys.value("Hidden") == "true" || keys.value("Terminal") == "true")
            return QStringList();
        return ExecLineCommand(keys.value("Exec"), file);
    }
    return QStringList();
}
