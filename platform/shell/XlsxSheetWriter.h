// A workbook of one sheet of text cells, written as an .xlsx file when it is
// closed (the spreadsheet writer of both the file export and the bridge).
// Texts and paths are GBK.
#pragma once

#include "platform/core/String.h"

struct lxw_workbook;
struct lxw_worksheet;

class CXlsxSheetWriter {
public:
    CXlsxSheetWriter() = default;
    // Closes the workbook when still open.
    ~CXlsxSheetWriter();
    CXlsxSheetWriter(const CXlsxSheetWriter&) = delete;
    CXlsxSheetWriter& operator=(const CXlsxSheetWriter&) = delete;

    // A new workbook that `path` receives on Close, with the one sheet `sheet`.
    BOOL Create(const char* path, const char* sheet);
    BOOL IsOpen() const { return m_book != nullptr; }
    // The text into the cell at the 0-based row and column; FALSE (with
    // GetLastError) beyond the sheet or when the text is too long for a cell.
    BOOL WriteText(int row, int column, const CString& text);
    // Writes the file; FALSE when it could not be written.
    BOOL Close();
    // What the last failing call met, in English as the writer reports it.
    CString GetLastError() const { return m_lastError; }

    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

private:
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    CString m_lastError;
};
