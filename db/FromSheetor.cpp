/*
 * Writes rows of texts or typed cells to one sheet of a spreadsheet file. Open sets the column
 * limit and starts the writer, each AddRow takes the next row number, and Close finishes the file;
 * the destructor calls Close too. Rows offered while nothing is open are refused with 0. A failure
 * to create or finish the file is shown at once, while row failures are gathered in the message
 * batch.
 */
#include "db/FromSheetor.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/SheetRow.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CFromSheetor, CObject)

namespace {

constexpr const char* kSheetName = "sheet1";
constexpr const char* kSequenceTitle = "序号";

void ShowSheetFileFailure(const CString& path, const CString& reason)
{
    CString text;
    text.Format(CString::FromUtf8("不能写入Excel文件%s：%s").GetString(), path.GetString(), reason.GetString());
    AfxMessageBox(text);
}

// A file the user may not write is replaced only when the user says so.
bool MayReplace(const CString& path)
{
    if (!CFile::IsReadOnly(path))
        return true;
    CString question;
    question.Format(CString::FromUtf8("“%s”是只读文件。要替换它吗？").GetString(), path.GetString());
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

} // namespace

CFromSheetor::~CFromSheetor()
{
    Close();
}

int CFromSheetor::Open(CString* fileName, int columns)
{
    // An earlier file is finished first, since the writer, path and row count are about to be
    // reused.
    Close();
    m_nColumns = columns;
    m_strPath = fileName ? *fileName : CString();
    if (m_strPath.IsEmpty())
        return m_bOpen = 0;
    // Refused before anything is written: a file already at the path stays.
    if (columns <= 0 || columns > CXlsxSheetWriter::kMaxColumns) {
        ShowSheetFileFailure(m_strPath, CString::FromUtf8("表中的列数必须在1和16384之间。"));
        return m_bOpen = 0;
    }
    if (!MayReplace(m_strPath))
        return m_bOpen = 0;
    if (!m_writer.Create(m_strPath, kSheetName)) {
        ShowSheetFileFailure(m_strPath, m_writer.GetLastError());
        return m_bOpen = 0;
    }
    m_writer.FreezeTopRow();
    m_nNextRow = 0;
    return m_bOpen = 1;
}

int CFromSheetor::AddRow(CStringArray* row)
{
    if (!m_bOpen || !row)
        return 0;
    // The row number is used up even if a cell fails, so later rows keep their places.
    const int sheetRow = m_nNextRow++;
    const int n = std::min(m_nColumns, int(row->GetSize()));
    int written = 1;
    for (int c = 0; c < n; ++c)
        if (!m_writer.WriteText(sheetRow, c, row->GetAt(c)))
            written = 0;
    return NoteRowWritten(sheetRow, written);
}

int CFromSheetor::AddRow(const SheetRow& row)
{
    if (!m_bOpen)
        return 0;
    const int sheetRow = m_nNextRow++;
    XlsxCell sequence;
    // Zero or less marks the title row, which gets the column's title in place of a number.
    if (row.sequence > 0) {
        sequence.kind = XlsxCell::kNumber;
        sequence.value = row.sequence;
        sequence.text = IntegerText(row.sequence);
    } else {
        sequence.text = CString::FromUtf8(kSequenceTitle);
    }
    int written = m_writer.WriteCell(sheetRow, 0, sequence);
    // The sequence takes one of the columns: with 5 columns, at most 4 cells follow it.
    const int n = std::min(m_nColumns - 1, int(row.cells.size()));
    for (int c = 0; c < n; ++c)
        if (!m_writer.WriteCell(sheetRow, c + 1, row.cells[size_t(c)]))
            written = 0;
    return NoteRowWritten(sheetRow, written);
}

int CFromSheetor::NoteRowWritten(int sheetRow, int written)
{
    if (!written) {
        CString text;
        // sheetRow counts from 0, the message from 1.
        text.Format(CString::FromUtf8("Excel文件%s的第%d行没有完整写入：%s").GetString(), m_strPath.GetString(),
                    sheetRow + 1, m_writer.GetLastError().GetString());
        CMsgBatch::AddText(text);
    }
    return written;
}

int CFromSheetor::Close()
{
    if (!m_bOpen)
        return 1;
    // Cleared before the writer closes, so a failed close is not tried again by the destructor.
    m_bOpen = 0;
    if (m_writer.Close())
        return 1;
    ShowSheetFileFailure(m_strPath, m_writer.GetLastError());
    return 0;
}
