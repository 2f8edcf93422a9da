// Each number cell of a workbook holds the shortest text that reads back as
// the same double: 99999.99 is stored as "99999.99", not with the writer's
// sixteen digits, and a double that needs seventeen keeps them all.
#include "platform/core/String.h"
#include "platform/shell/XlsxSheetWriter.h"
#include "tests/XlsxReadBack.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

XlsxCell NumberCell(double value)
{
    XlsxCell cell;
    cell.kind = XlsxCell::kNumber;
    cell.value = value;
    return cell;
}

struct NumberCase {
    double value;
    const char* stored;
};

// Each case's number written down column A of a workbook at `path`, then
// `textAfter` (when given) as a text below them.
void WriteNumbers(const QString& path, const std::vector<NumberCase>& cases, const char* textAfter = nullptr)
{
    CXlsxSheetWriter writer;
    ASSERT_TRUE(writer.Create(CString::FromUtf8(path.toUtf8().constData()), "Sheet1"));
    int row = 0;
    for (const NumberCase& c : cases)
        ASSERT_TRUE(writer.WriteCell(row++, 0, NumberCell(c.value)));
    if (textAfter) {
        ASSERT_TRUE(writer.WriteText(row, 0, textAfter));
    }
    ASSERT_TRUE(writer.Close()) << writer.GetLastError().ToUtf8();
}

// Each case's cell, from A1 down, holds its number as its text, which reads back as it.
void ExpectStoredNumbers(const std::map<QString, XlsxTypedCell>& cells, const std::vector<NumberCase>& cases)
{
    int row = 0;
    for (const NumberCase& c : cases) {
        const QString name = QString("A%1").arg(++row);
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(cells.count(name), 1u);
        EXPECT_EQ(cells.at(name).type.toStdString(), "number");
        EXPECT_EQ(cells.at(name).value.toStdString(), c.stored);
        EXPECT_EQ(std::strtod(cells.at(name).value.toUtf8().constData(), nullptr), c.value) << "reads back the same";
    }
}

} // namespace

TEST(XlsxNumberText, EachNumberCellHoldsTheShortestTextOfItsDouble)
{
    const std::vector<NumberCase> cases = {
        {99999.99, "99999.99"},
        {0.1 + 0.2, "0.30000000000000004"},
        {8.8 * 1.1, "9.680000000000001"},
        {12.5, "12.5"},
        {-0.001, "-0.001"},
        {1e21, "1E+21"},
        {123456789012345678.0, "123456789012345680"},
        {0.0, "0"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("numbers.xlsx");
    // A text that looks like a number stays the text it is.
    WriteNumbers(path, cases, "99999.99000000001");

    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(path);
    ExpectStoredNumbers(cells, cases);
    const QString text = QString("A%1").arg(cases.size() + 1);
    ASSERT_EQ(cells.count(text), 1u);
    EXPECT_EQ(cells.at(text), (XlsxTypedCell{"text", "99999.99000000001", "General"}));
}

// A cell written twice holds the text of its last number, whether the first
// or the second needed the rewriting.
TEST(XlsxNumberText, ACellWrittenAgainHoldsItsLastNumber)
{
    const double writes[][2] = {{99999.99, 12.5}, {12.5, 99999.99}};
    QTemporaryDir dir;
    const QString path = dir.filePath("again.xlsx");
    CXlsxSheetWriter writer;
    ASSERT_TRUE(writer.Create(CString::FromUtf8(path.toUtf8().constData()), "Sheet1"));
    int row = 0;
    for (const auto& pair : writes) {
        for (const double value : pair)
            ASSERT_TRUE(writer.WriteCell(row, 0, NumberCell(value)));
        ++row;
    }
    ASSERT_TRUE(writer.Close()) << writer.GetLastError().ToUtf8();

    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(path);
    ASSERT_EQ(cells.count("A1"), 1u);
    ASSERT_EQ(cells.count("A2"), 1u);
    EXPECT_EQ(cells.at("A1").value.toStdString(), "12.5");
    EXPECT_EQ(cells.at("A2").value.toStdString(), "99999.99");
}

// A number the writer spells out in full where the shortest text would take
// an exponent keeps the writer's text: the same number, read back alike.
TEST(XlsxNumberText, ANumberSpelledWithoutItsExponentKeepsThatText)
{
    const std::vector<NumberCase> cases = {
        {100000.0, "100000"},
        {-2500000.0, "-2500000"},
        {1e15, "1000000000000000"},
        {9007199254740991.0, "9007199254740991"},
        {-123456789012345.0, "-123456789012345"},
        {1e16, "1E+16"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {99999.99, "99999.99"}, // written beside them, still shortened
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("spelled.xlsx");
    WriteNumbers(path, cases);
    ExpectStoredNumbers(XlsxTypedCells(path), cases);
}

// Prices and amounts of every size, values a step away from them and values
// that arithmetic left with long tails: each cell holds the writer's own
// sixteen digits when they are the shortest text's number, else the shortest
// text, as two printings of the value tell (both read as long doubles, which
// keep seventeen digits apart).
TEST(XlsxNumberText, DecimalsOfEverySizeKeepTheWritersTextOnlyWhenItIsTheShortest)
{
    std::vector<double> values = {99999.99, 999999999999.99, 0.07, 9.999999999999999, 999.9999999999999,
                                  1000 - 1e-13, 0.3 - 1e-17, 1234567.891, -0.000123, 5e-7};
    std::mt19937_64 random(20261218);
    for (int decimals = 1; decimals <= 8; ++decimals) {
        for (int digits = 1; digits <= 17; ++digits) {
            const unsigned long long bound = (unsigned long long)std::pow(10.0, digits);
            for (int i = 0; i < 30; ++i) {
                const double value = double(random() % bound) / std::pow(10.0, decimals) * (i % 2 ? -1 : 1);
                values.push_back(value);
                values.push_back(std::nextafter(value, std::numeric_limits<double>::infinity()));
            }
        }
    }
    for (int i = 1; i <= 300; ++i)
        values.push_back(i * 0.1 * 3 + i * 0.01);
    const auto expected = [](double value) {
        char writer[32], shortest[32];
        std::snprintf(writer, sizeof writer, "%.16G", value);
        *std::to_chars(shortest, shortest + sizeof shortest - 1, value).ptr = '\0';
        for (char* c = shortest; *c; ++c)
            *c = char(std::toupper(static_cast<unsigned char>(*c)));
        return std::strtold(writer, nullptr) == std::strtold(shortest, nullptr) ? std::string(writer)
                                                                                 : std::string(shortest);
    };
    std::vector<NumberCase> cases;
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const double value : values) {
        texts.push_back(expected(value));
        cases.push_back({value, texts.back().c_str()});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("decimals.xlsx");
    WriteNumbers(path, cases);
    ExpectStoredNumbers(XlsxTypedCells(path), cases);
}
