#include "platform/shell/XlsxSheetWriter.h"

#include "platform/core/File.h"

#include <xlsxwriter.h>

CXlsxSheetWriter::~CXlsxSheetWriter()
{
    Close();
}

BOOL CXlsxSheetWriter::Create(const char* path, const char* sheet)
{
    Close();
    m_lastError.Empty();
    const std::string local = CFile::ToSystemPath(path);
    lxw_workbook_options options{};
    m_book = workbook_new_opt(local.c_str(), &options);
    if (!m_book) {
        m_lastError = "Cannot make the workbook.";
        return FALSE;
    }
    m_sheet = workbook_add_worksheet(m_book, CString(sheet).ToUtf8().c_str());
    if (!m_sheet) {
        m_lastError = "Cannot add the sheet.";
        Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CXlsxSheetWriter::WriteText(int row, int column, const CString& text)
{
    if (!m_sheet)
        return FALSE;
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        m_lastError = lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        return FALSE;
    }
    const std::string utf8 = text.ToUtf8();
    const lxw_error error =
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8.c_str(), nullptr);
    if (error != LXW_NO_ERROR) {
        m_lastError = lxw_strerror(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CXlsxSheetWriter::Close()
{
    if (!m_book)
        return TRUE;
    const lxw_error error = workbook_close(m_book); // frees the workbook, also on failure
    m_book = nullptr;
    m_sheet = nullptr;
    if (error != LXW_NO_ERROR) {
        m_lastError = lxw_strerror(error);
        return FALSE;
    }
    return TRUE;
}
