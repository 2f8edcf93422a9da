// The exports' plain programs: the rows read with the plain SQLite C API and
// written with the same spreadsheet library, or as text with stdio, cell for
// cell as the program writes them; and the verdict line of their goal.
#pragma once

#include "PlainSqlite.h"

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A column of a plain export: its title and the sheet's number format of
// its values (empty: General); a text column has no format.
struct PlainColumn {
    std::string title;
    std::string format;
};

// The first `rows` rows (negative: all) of `sql` into a workbook at `path`:
// the titles after 序号, then each row after its sequence number, numbers
// as numbers and texts as texts. The rows written.
inline long PlainWorkbook(const std::string& database, const std::string& sql, long rows,
                          const std::vector<PlainColumn>& columns, const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "sheet1");
    std::map<std::string, lxw_format*> formats;
    std::vector<lxw_format*> columnFormats;
    for (const PlainColumn& column : columns) {
        lxw_format*& format = formats[column.format];
        if (!format && !column.format.empty()) {
            format = workbook_add_format(book);
            format_set_num_format(format, column.format.c_str());
        }
        columnFormats.push_back(format);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_write_string(sheet, 0, 0, "序号", nullptr);
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c + 1), columns[c].title.c_str(), nullptr);
    long written = 0;
    for (; (rows < 0 || written < rows) && sqlite3_step(st) == SQLITE_ROW; ++written) {
        const lxw_row_t row = lxw_row_t(written + 1);
        worksheet_write_number(sheet, row, 0, double(written + 1), nullptr);
        for (int c = 0; c < int(columns.size()); ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                worksheet_write_string(sheet, row, lxw_col_t(c + 1),
                                       reinterpret_cast<const char*>(sqlite3_column_text(st, c)), nullptr);
            else
                worksheet_write_number(sheet, row, lxw_col_t(c + 1), sqlite3_column_double(st, c),
                                       columnFormats[size_t(c)]);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return workbook_close(book) == LXW_NO_ERROR ? written : -1;
}

// "what   program x ms   plain y ms   ratio r   verdict met (goal 1.20)".
inline void PrintPlainExportVerdict(const char* what, double program, double plain)
{
    const double ratio = plain > 0 ? program / plain : 0.0;
    std::printf("%-40s program %9.3f ms   plain program %9.3f ms   ratio %5.2f   verdict %s (goal %.2f)\n", what,
                program, plain, ratio, ratio <= kPlainGoal ? "met" : "NOT MET", kPlainGoal);
}
