// Reads the first sheet of an .xlsx file back as rows of texts, or as cells
// with their types and number formats (an .xlsx is a zip of XML parts; unzip
// lists them), for the tests of the spreadsheet exports.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <ostream>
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

// A cell without a type, or of type "n", holds a number.
inline bool IsNumberType(const QString& type) { return type.isEmpty() || type == QLatin1String("n"); }

// A stored number as the sheet shows it in General: 15 significant digits,
// so that 8.8 reads 8.8 however many digits the writer kept.
inline QString GeneralNumberText(const QString& stored)
{
    bool number = false;
    const double value = stored.toDouble(&number);
    return number ? QString::number(value, 'g', 15) : stored;
}

// A cell as the sheet's part writes it: its name ("B2"), type attribute,
// style index and value, a shared string's text for a shared string.
struct SheetCell {
    QString ref;
    QString type;
    size_t style = 0;
    QString value;
    bool hasValue = false;
};

inline std::vector<SheetCell> SheetCells(const QString& file, const QString& sheetPart)
{
    const std::vector<QString> strings = SharedStrings(file);
    std::vector<SheetCell> cells;
    QXmlStreamReader xml(ReadPart(file, sheetPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("c")) {
            cells.push_back({xml.attributes().value("r").toString(), xml.attributes().value("t").toString(),
                             size_t(xml.attributes().value("s").toInt()), QString(), false});
        } else if (cells.empty()) {
            continue;
        } else if (xml.name() == QLatin1String("v")) {
            SheetCell& cell = cells.back();
            cell.value = xml.readElementText();
            const size_t index = size_t(cell.value.toInt());
            if (cell.type == "s")
                cell.value = index < strings.size() ? strings[index] : QString();
            cell.hasValue = true;
        } else if (xml.name() == QLatin1String("t") && cells.back().type == "inlineStr") {
            cells.back().value = xml.readElementText();
            cells.back().hasValue = true;
        }
    }
    return cells;
}

} // namespace xlsx_read_back

// The cells of the sheet, row by row, numbers as the sheet shows them in
// General; missing cells are empty texts and every row runs to its last
// written cell. Empty when the file cannot be read.
inline std::vector<QStringList> ReadXlsxSheet(const QString& file, const QString& sheetPart = "xl/worksheets/sheet1.xml")
{
    using namespace xlsx_read_back;
    std::map<int, std::map<int, QString>> cells;
    for (const SheetCell& cell : SheetCells(file, sheetPart))
        if (cell.hasValue)
            cells[RowOf(cell.ref)][ColumnOf(cell.ref)] =
                IsNumberType(cell.type) ? GeneralNumberText(cell.value) : cell.value;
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

// A written cell as the sheet keeps it: its type ("text" for shared, inline
// and formula strings, "number", "bool"), its value as stored and its number
// format ("General" when it has none).
struct XlsxTypedCell {
    QString type;
    QString value;
    QString format;
    bool operator==(const XlsxTypedCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const XlsxTypedCell& cell)
{
    return out << cell.type.toStdString() << " " << cell.value.toStdString() << " [" << cell.format.toStdString()
               << "]";
}

namespace xlsx_read_back {

// The number format code of each cell style, built-in ones by their number.
inline std::vector<QString> StyleFormats(const QString& file)
{
    static const std::map<int, QString> builtIn = {
        {0, "General"},   {1, "0"},        {2, "0.00"},      {3, "#,##0"},   {4, "#,##0.00"}, {9, "0%"},
        {10, "0.00%"},    {11, "0.00E+00"}, {12, "# ?/?"},    {13, "# ?\?/?\?"}, {14, "m/d/yy"},  {15, "d-mmm-yy"},
        {16, "d-mmm"},    {17, "mmm-yy"},  {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},           {20, "h:mm"},
        {21, "h:mm:ss"},  {22, "m/d/yy h:mm"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mm:ss.0"},
        {48, "##0.0E+0"}, {49, "@"}};
    std::map<int, QString> custom;
    std::vector<QString> styles;
    QXmlStreamReader xml(ReadPart(file, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("numFmt")) {
            custom[xml.attributes().value("numFmtId").toInt()] = xml.attributes().value("formatCode").toString();
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = xml.attributes().value("numFmtId").toInt();
            const auto own = custom.find(id);
            const auto known = builtIn.find(id);
            styles.push_back(own != custom.end()     ? own->second
                             : known != builtIn.end() ? known->second
                                                      : QString("#%1").arg(id));
        }
    }
    return styles;
}

} // namespace xlsx_read_back

// Every written cell of the first sheet by its name ("B2"), with its type,
// stored value and number format.
inline std::map<QString, XlsxTypedCell> XlsxTypedCells(const QString& file)
{
    using namespace xlsx_read_back;
    const std::vector<QString> styles = StyleFormats(file);
    std::map<QString, XlsxTypedCell> cells;
    for (const SheetCell& cell : SheetCells(file, QStringLiteral("xl/worksheets/sheet1.xml")))
        cells[cell.ref] = {cell.type == "b" ? "bool" : IsNumberType(cell.type) ? "number" : "text", cell.value,
                           cell.style < styles.size() ? styles[cell.style] : QString("General")};
    return cells;
}

// The first cell below and right of the frozen rows and columns ("A2" when
// the first row stays in sight); empty when nothing is frozen.
inline QString XlsxFrozenCell(const QString& file)
{
    QXmlStreamReader xml(xlsx_read_back::ReadPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("pane")
            && xml.attributes().value("state") == QLatin1String("frozen"))
            return xml.attributes().value("topLeftCell").toString();
    }
    return QString();
}

// The width of each column the sheet sets one for, by 0-based column.
inline std::map<int, double> XlsxColumnWidths(const QString& file)
{
    std::map<int, double> widths;
    QXmlStreamReader xml(xlsx_read_back::ReadPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("col"))
            continue;
        const double width = xml.attributes().value("width").toDouble();
        for (int c = xml.attributes().value("min").toInt(); c <= xml.attributes().value("max").toInt(); ++c)
            widths[c - 1] = width;
    }
    return widths;
}
