// What the sources say: the texts of every string literal of the code (the
// programs' and the tests', whose data the screens show too), of the dialog
// layouts and of the string table. A text on the screen is what the sources
// say when each of its runs of non-ASCII characters stands in one of them;
// a GBK/UTF-8 mix-up shows runs no source holds (鎵╁睍 for 扩展), nor
// puts together from the end of one source run and the start of another.
#pragma once

#include "tests/SourceDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <vector>

namespace SourceTexts {

// Tables of what was seen, not what the sources say: a fault recorded
// there would pass.
inline bool IsRecordOfShownTexts(const QString& relative) { return relative == "tests/app/CommandCrawl.txt"; }

// The contents of the string literals of C++ source `code`, each as it
// would read (UTF-8), escapes ending a piece.
inline QStringList CodeLiterals(const QByteArray& code)
{
    QStringList out;
    const qsizetype n = code.size();
    auto skipTo = [&](qsizetype from, const char* end) {
        const qsizetype at = code.indexOf(end, from);
        return at < 0 ? n : at + qsizetype(strlen(end));
    };
    for (qsizetype i = 0; i < n;) {
        const char c = code[i];
        if (c == '/' && i + 1 < n && code[i + 1] == '/') {
            i = skipTo(i, "\n");
        } else if (c == '/' && i + 1 < n && code[i + 1] == '*') {
            i = skipTo(i + 2, "*/");
        } else if (c == 'R' && i + 1 < n && code[i + 1] == '"') {
            const qsizetype open = code.indexOf('(', i + 2);
            if (open < 0)
                break;
            const QByteArray close = ")" + code.mid(i + 2, open - i - 2) + "\"";
            const qsizetype end = code.indexOf(close, open + 1);
            const qsizetype stop = end < 0 ? n : end;
            out << QString::fromUtf8(code.mid(open + 1, stop - open - 1));
            i = stop + close.size();
        } else if (c == '"' || c == '\'') {
            QByteArray piece;
            qsizetype j = i + 1;
            for (; j < n && code[j] != c && code[j] != '\n'; ++j) {
                if (code[j] == '\\') {
                    out << QString::fromUtf8(piece);
                    piece.clear();
                    ++j;
                    continue;
                }
                piece += code[j];
            }
            if (c == '"')
                out << QString::fromUtf8(piece);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The texts of a Qt Designer layout (its <string> elements).
inline QStringList LayoutTexts(const QByteArray& ui)
{
    QStringList out;
    QXmlStreamReader xml(ui);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string"))
            out << xml.readElementText();
    return out;
}

// The string table's texts (res/strings.txt: id, tab, text with escapes).
inline QStringList TableTexts(const QByteArray& table)
{
    QStringList out;
    for (const QByteArray& line : table.split('\n'))
        if (!line.startsWith('#') && line.contains('\t'))
            out << QString::fromUtf8(line.mid(line.indexOf('\t') + 1)).split('\\');
    return out;
}

// The source files whose texts count, under `dir` (relative to `root`):
// build trees and hidden folders are not walked.
inline void SourceFiles(const QString& root, const QString& dir, QFileInfoList& out)
{
    static const QStringList kPatterns = {"*.cpp", "*.h", "*.ui", "strings.txt"};
    const QDir d(dir);
    for (const QFileInfo& f : d.entryInfoList(kPatterns, QDir::Files, QDir::Name))
        if (!IsRecordOfShownTexts(f.filePath().mid(root.size() + 1)))
            out << f;
    for (const QFileInfo& sub : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!sub.fileName().startsWith("build") && !sub.fileName().startsWith('.'))
            SourceFiles(root, sub.filePath(), out);
}

// The texts of `files` with a non-ASCII character, each after a newline.
inline QString ReadTexts(const QFileInfoList& files)
{
    QString joined;
    for (const QFileInfo& info : files) {
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        const QString path = info.fileName();
        const QStringList texts = path.endsWith(".ui")    ? LayoutTexts(bytes)
                                  : path.endsWith(".txt") ? TableTexts(bytes)
                                                          : CodeLiterals(bytes);
        for (const QString& t : texts)
            if (std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() > 0x7F; }))
                joined += '\n' + t;
    }
    return joined;
}

// What identifies the sources' state: every file's path, size and time.
inline QByteArray SourcesStamp(const QString& root, const QFileInfoList& files)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QFileInfo& f : files)
        hash.addData(QStringLiteral("%1 %2 %3\n")
                         .arg(f.filePath().mid(root.size() + 1))
                         .arg(f.size())
                         .arg(f.lastModified().toMSecsSinceEpoch())
                         .toUtf8());
    return hash.result().toHex();
}

// Every text of the sources, one after another, each after a newline.
// Reading them costs seconds under the sanitizers and every test process
// needs them, so the first process of a source state keeps them in a file
// beside the test programs and the others read that.
inline const QString& All()
{
    static const QString all = [] {
        const QString root = QString::fromUtf8(TestSourceDir());
        QFileInfoList files;
        SourceFiles(root, root, files);
        const QByteArray stamp = SourcesStamp(root, files);
        const QString cachePath = QCoreApplication::applicationDirPath() + "/source-texts.cache";
        QFile cache(cachePath);
        if (cache.open(QIODevice::ReadOnly) && cache.readLine().trimmed() == stamp)
            return QString::fromUtf8(cache.readAll());
        const QString joined = ReadTexts(files);
        QSaveFile out(cachePath);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(stamp + '\n');
            out.write(joined.toUtf8());
            out.commit();
        }
        return joined;
    }();
    return all;
}

// The runs of non-ASCII characters of `text`.
inline QStringList Runs(const QString& text)
{
    QStringList runs;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].unicode() <= 0x7F) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].unicode() > 0x7F)
            ++end;
        runs << text.mid(i, end - i);
        i = end;
    }
    return runs;
}

// Every run of the sources' texts, each between newlines.
inline const QString& AllRuns()
{
    static const QString all = [] {
        QString joined = "\n";
        for (const QString& run : Runs(All()))
            joined += run + '\n';
        return joined;
    }();
    return all;
}

// A run the program put together from texts of the sources: the end of one
// run, whole runs, then the start of another ("页" then "，文件：").
inline bool Joined(const QString& run)
{
    const QString& runs = AllRuns();
    // reached[k]: run[0, k) is the end of a run followed by whole runs.
    std::vector<bool> reached(size_t(run.size()) + 1, false);
    for (qsizetype k = 1; k < run.size(); ++k)
        reached[size_t(k)] = runs.contains(run.left(k) + '\n');
    for (qsizetype from = 1; from < run.size(); ++from) {
        if (!reached[size_t(from)])
            continue;
        if (runs.contains('\n' + run.mid(from)))
            return true;
        for (qsizetype to = from + 1; to < run.size(); ++to)
            if (!reached[size_t(to)] && runs.contains('\n' + run.mid(from, to - from) + '\n'))
                reached[size_t(to)] = true;
    }
    return false;
}

// The runs of non-ASCII characters of `shown` that no source text holds.
inline QStringList UnknownRuns(const QString& shown)
{
    QStringList unknown;
    for (const QString& run : Runs(shown))
        if (!All().contains(run) && !Joined(run))
            unknown << run;
    return unknown;
}

} // namespace SourceTexts
