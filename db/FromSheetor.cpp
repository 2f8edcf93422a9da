#include "db/FromSheetor.h"

#include "calc/MsgBatch.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNCREATE(CFromSheetor, CObject)

namespace {

constexpr const char* kSheetName = "sheet1";

void ShowSheetFileFailure(const CString& path, const CString& reason)
{
    CString text;
    text.Format(CString::FromUtf8("不能写入Excel文件%s：%s").GetString(), path.GetString(), reason.GetString());
    AfxMessageBox(text);
}

// Makes `path` new and empty: the workbook is only written on closing, and
// a file that cannot be made must fail now.
BOOL MakeEmptySheetFile(const CString& path, CString* reason)
{
    const std::string local = CFile::ToSystemPath(path);
    std::remove(local.c_str()); // a file that stays fails the creation below
    FILE* file = std::fopen(local.c_str(), "wb");
    if (!file) {
        *reason = CString::FromUtf8(std::strerror(errno));
        return FALSE;
    }
    std::fclose(file);
    return TRUE;
}

} // namespace

CFromSheetor::~CFromSheetor()
{
    Close();
}

int CFromSheetor::Open(CString* fileName, int columns)
{
    Close();
    m_nColumns = columns;
    m_strPath = fileName ? *fileName : CString();
    if (m_strPath.IsEmpty())
        return m_bOpen = 0;
    if (columns <= 0 || columns > CXlsxSheetWriter::kMaxColumns) {
        std::remove(CFile::ToSystemPath(m_strPath).c_str());
        ShowSheetFileFailure(m_strPath, CString::FromUtf8("表中的列数必须在1和16384之间。"));
        return m_bOpen = 0;
    }
    CString reason;
    if (!MakeEmptySheetFile(m_strPath, &reason) || !m_writer.Create(m_strPath, kSheetName)) {
        ShowSheetFileFailure(m_strPath, reason.IsEmpty() ? m_writer.GetLastError() : reason);
        return m_bOpen = 0;
    }
    for (int c = 0; c < columns; ++c) {
        CString name;
        name.Format("Col%d", c);
        m_writer.WriteText(0, c, name);
    }
    m_nNextRow = 1;
    return m_bOpen = 1;
}

int CFromSheetor::AddRow(CStringArray* row)
{
    if (!m_bOpen || !row)
        return 0;
    const int sheetRow = m_nNextRow++;
    const int n = std::min(m_nColumns, int(row->GetSize()));
    int written = 1;
    for (int c = 0; c < n; ++c)
        if (!m_writer.WriteText(sheetRow, c, row->GetAt(c)))
            written = 0;
    if (!written) {
        CString text;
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
    m_bOpen = 0;
    if (m_writer.Close())
        return 1;
    ShowSheetFileFailure(m_strPath, m_writer.GetLastError());
    return 0;
}
