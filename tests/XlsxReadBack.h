// Reads the first sheet of an .xlsx file back as rows of texts (an .xlsx is a
// zip of XML parts; unzip lists them), for the tests of the spreadsheet exports.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <vector>

namespace xlsx_read_back {

inline QByteArray ReadPart(const QString& file, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    if (!unzip.waitForFinished(30000))
        return {};
    return unzip.readAllStandardOutput();
}

inline std::vector<QString> SharedStrings(const QString& file)
{
    std::vector<QString> strings;
    QXmlStreamReader xml(ReadPart(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.emplace_back();
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && !strings.empty())
            strings.back() += xml.readElementText();
    }
    return strings;
}

// 0-based column of a cell reference such as "AB12".
inline int ColumnOf(const QString& ref)
{
    int column = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.toLatin1() - 'A' + 1);
    }
    return column - 1;
}

inline int RowOf(const QString& ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return ref.mid(i).toInt() - 1;
}

} // namespace xlsx_read_back

// The cells of the sheet, row by row; missing cells are empty texts and every
// row runs to its last written cell. Empty when the file cannot be read.
inline std::vector<QStringList> ReadXlsxSheet(const QString& file, const QString& sheetPart = "xl/worksheets/sheet1.xml")
{
    using namespace xlsx_read_back;
    const std::vector<QString> strings = SharedStrings(file);
    std::map<int, std::map<int, QString>> cells;
    QXmlStreamReader xml(ReadPart(file, sheetPart));
    QString ref;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            type = xml.attributes().value("t").toString();
        } else if (xml.name() == QLatin1String("v")) {
            const QString value = xml.readElementText();
            const size_t index = size_t(value.toInt());
            cells[RowOf(ref)][ColumnOf(ref)] = type == "s" ? (index < strings.size() ? strings[index] : QString()) : value;
        } else if (xml.name() == QLatin1String("t") && type == "inlineStr") {
            cells[RowOf(ref)][ColumnOf(ref)] = xml.readElementText();
        }
    }
    std::vector<QStringList> rows;
    for (const auto& [row, columns] : cells) {
        if (row < 0)
            continue;
        if (rows.size() <= size_t(row))
            rows.resize(size_t(row) + 1);
        QStringList& line = rows[size_t(row)];
        for (const auto& [column, text] : columns) {
            while (line.size() <= column)
                line.append(QString());
            line[column] = text;
        }
    }
    return rows;
}

// Each written cell's text by the cell's own name in the file ("AB12").
inline std::map<QString, QString> XlsxCellsByName(const QString& file)
{
    using namespace xlsx_read_back;
    std::map<QString, QString> named;
    for (size_t row = 0; const QStringList& line : ReadXlsxSheet(file)) {
        for (int column = 0; column < line.size(); ++column) {
            if (line[column].isEmpty())
                continue;
            QString name;
            for (int c = column + 1; c > 0; c = (c - 1) / 26)
                name.prepend(QChar('A' + (c - 1) % 26));
            named[name + QString::number(row + 1)] = line[column];
        }
        ++row;
    }
    return named;
}

// The sheet as one line per row, cells joined by '|', for readable comparisons.
inline QStringList XlsxSheetLines(const QString& file)
{
    QStringList lines;
    for (const QStringList& row : ReadXlsxSheet(file))
        lines.append(row.join('|'));
    return lines;
}
