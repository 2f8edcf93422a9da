// The record list's exports of a table of 100,000 rows, each beside a plain
// program doing the same work: 保存为Excel文件 against the rows read with the
// plain SQLite C API and written with the same spreadsheet library, cell for
// cell (the sequence number, the numbers with the sheet's form of their
// formats, the texts); 保存为文本文件 against the same rows formatted as
// the list shows them and written with stdio, which must give the same
// bytes. The amounts are shown as 2千位分隔符. Best of three, the two programs in turns, taking
// turns at going first; the verdict: at most 1.2 times the plain program.
// Usage: ExportBenchmark [rows]
#include "BenchProgram.h"
#include "PlainExport.h"
#include "RecordListWindow.h"
#include "calc/MsgBatch.h"
#include "project/ViewRequest.h"

#include <QApplication>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

constexpr int kTurns = 3;
constexpr const char* kAmountFormat = "2千位分隔符";
constexpr const char* kSheetAmountFormat = "#,##0.00";
constexpr const char* kSql = "SELECT [id],[name],[amount] FROM [t]";

// The amount as 2千位分隔符 shows it: the number as it would be typed (its
// shortest text) rounded to two decimals, a tie away from zero (2.675 shows
// 2.68, which printf's rounding of the double would show as 2.67), thousands
// grouped.
std::string GroupedAmount(double amount)
{
    constexpr int kDecimals = 2;
    char shortest[400];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, amount, std::chars_format::fixed).ptr;
    std::string text(shortest, end);
    const bool negative = text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    size_t point = digits.find('.');
    if (point == std::string::npos) {
        point = digits.size();
        digits += '.';
    }
    digits.append(kDecimals, '0');
    const bool up = digits.size() > point + 1 + kDecimals && digits[point + 1 + kDecimals] >= '5';
    digits.resize(point + 1 + kDecimals);
    for (size_t at = digits.size(); up && at-- > 0;) {
        if (digits[at] == '.')
            continue;
        if (digits[at] != '9') {
            ++digits[at];
            break;
        }
        digits[at] = '0';
        if (at == 0) {
            digits.insert(0, "1");
            ++point;
        }
    }
    for (size_t at = point; at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return (negative && digits.find_first_not_of("0.,") != std::string::npos ? "-" : "") + digits;
}

// Every row as its columns' texts separated by tabs, a CR LF after each (no
// text of the table needs quoting); the rows.
long PlainText(const std::string& database, const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, kSql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    long rows = 0;
    for (; file && sqlite3_step(st) == SQLITE_ROW; ++rows)
        std::fprintf(file, "%lld\t%s\t%s\r\n", sqlite3_column_int64(st, 0),
                     reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                     GroupedAmount(sqlite3_column_double(st, 2)).c_str());
    sqlite3_finalize(st);
    sqlite3_close(db);
    return file && std::fclose(file) == 0 ? rows : -1;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : long(size);
}

// Times the list's exports of the table in `path`; 1 when one failed or wrote other cells.
int Measure(const std::string& path, const std::string& folder, int rows)
{
    RecordListWindow window(path);
    CRecordsetView* view = window.view;
    CMsgBatch batch;
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_strSql = kSql;
    view->OpenRequest(request);
    view->SetColumnFormat(view->GetColumnCount() - 1, CString::FromUtf8(kAmountFormat));
    QApplication::processEvents();

    const std::vector<PlainColumn> columns = {{"id", ""}, {"name", ""}, {"amount", kSheetAmountFormat}};
    const std::string sheet = folder + "/list.xlsx", plainSheet = folder + "/plain.xlsx";
    const std::string text = folder + "/list.txt", plainText = folder + "/plain.txt";
    double sheetMs = 1e300, plainSheetMs = 1e300, textMs = 1e300, plainTextMs = 1e300;
    int failed = 0;
    const std::function<void()> listSheet = [&] { sheetMs = std::min(sheetMs, Time([&] { failed |= !view->WriteExcelFile(sheet.c_str()); }, 1)); };
    const std::function<void()> plainSheetTurn = [&] {
        plainSheetMs = std::min(plainSheetMs, Time([&] {
                                    failed |= PlainWorkbook(path, kSql, -1, columns, plainSheet) != rows;
                                }, 1));
    };
    const std::function<void()> listText = [&] { textMs = std::min(textMs, Time([&] { failed |= !view->WriteTextFile(text.c_str(), TRUE); }, 1)); };
    const std::function<void()> plainTextTurn = [&] {
        plainTextMs = std::min(plainTextMs, Time([&] { failed |= PlainText(path, plainText) != rows; }, 1));
    };
    // Who goes first changes from turn to turn, and each starts on a settled
    // heap: what one side leaves behind (a workbook's freed cells) is paid
    // by neither.
    for (int turn = 0; turn < kTurns; ++turn) {
        const bool listFirst = turn % 2 == 0;
        for (const std::function<void()>* work : {listFirst ? &listSheet : &plainSheetTurn, listFirst ? &plainSheetTurn : &listSheet,
                                                  listFirst ? &listText : &plainTextTurn, listFirst ? &plainTextTurn : &listText}) {
            SettleHeap();
            (*work)();
        }
    }
    if (failed)
        std::fprintf(stderr, "an export failed\n");
    if (FileBytes(text) != FileBytes(plainText)) {
        std::fprintf(stderr, "the list's text file differs from the plain program's\n");
        failed = 1;
    }
    std::printf("rows %d; workbooks of %ld and %ld bytes (the list's and the plain one's)\n", rows, FileSize(sheet),
                FileSize(plainSheet));
    PrintPlainExportVerdict("record list saved as a workbook", sheetMs, plainSheetMs);
    PrintPlainExportVerdict("record list saved as text", textMs, plainTextMs);
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProgram();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;
    return MeasureOnNumberedTable("ExportBenchmark", rows, [&](const std::string& path, const std::string& folder) {
        return Measure(path, folder, rows);
    });
}
