// A workbook of one sheet, written as an .xlsx file when it is closed (the
// spreadsheet writer of both the file export and the bridge). The workbook is
// written into a new file beside the target and takes its name only when it
// is whole, so a failure leaves no partial file and an older file as it was.
// A replaced file's mode stays (a new file gets the mode the umask gives),
// and a link at the path is written through: the file it leads to is replaced.
// Each column is made as wide as its longest text. Texts and paths are GBK.
#pragma once

#include "platform/core/PartialFile.h"
#include "platform/core/String.h"
#include "platform/shell/XlsxCell.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class CXlsxSheetWriter {
public:
    CXlsxSheetWriter() = default;
    // Closes the workbook when still open.
    ~CXlsxSheetWriter();
    CXlsxSheetWriter(const CXlsxSheetWriter&) = delete;
    CXlsxSheetWriter& operator=(const CXlsxSheetWriter&) = delete;

    // A new workbook that `path` receives on Close, with the one sheet
    // `sheet`; FALSE (with GetLastError) when no file can be made beside it.
    BOOL Create(const char* path, const char* sheet);
    BOOL IsOpen() const { return m_book != nullptr; }
    // The text into the cell at the 0-based row and column; FALSE (with
    // GetLastError) beyond the sheet or when the text is too long for a cell.
    BOOL WriteText(int row, int column, const CString& text);
    // The cell as its kind: a text, or a number or date with its format.
    BOOL WriteCell(int row, int column, const XlsxCell& cell);
    // The first row stays in sight while the rows below it scroll.
    void FreezeTopRow();
    // Writes the file; FALSE when it could not be written, and then no file
    // is left at the path.
    BOOL Close();
    // What the last failing call met: a file's failure in the programs' words,
    // the spreadsheet library's own in English as it reports them.
    CString GetLastError() const { return m_lastError; }

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

private:
    BOOL CheckPlace(int row, int column);
    lxw_format* NumberFormat(const CString& code);
    void NoteWidth(int column, const CString& text);
    void SetColumnWidths();
    // The written workbook takes the target's name; FALSE, the file removed,
    // when it cannot.
    BOOL CommitPartialFile();
    static long long CellKey(int row, int column) { return (long long)row * kMaxColumns + column; }
    // The written sheet's number cells hold the shortest text of their
    // values; FALSE (with GetLastError) when the file cannot be rewritten.
    BOOL ShortenNumberCells();
    std::string ShortestNumbers(const std::string& xml) const;

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    CPartialFile m_partial; // the file the workbook is written into
    std::map<CString, lxw_format*> m_formats; // by their codes
    const std::pair<const CString, lxw_format*>* m_lastFormat = nullptr;
    std::vector<int> m_widths; // per column, its widest text in characters
    std::map<long long, double> m_numbers; // the value of each number cell to rewrite, by CellKey
    std::string m_utf8; // the text of the cell being written
    bool m_rewriteEveryNumber = false;
    CString m_lastError;
};
