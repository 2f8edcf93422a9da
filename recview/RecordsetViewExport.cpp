// The records of the list out of the program: 输出到Excel... into a new
// workbook of the bridge library, 保存为Excel文件... into a spreadsheet file
// and 保存为文本文件... into a text file. The record set is read record by
// record with the columns' formats and put back on the record it was on.
#include "recview/RecordsetView.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "dialogs/DlgListExcelRange.h"
#include "db/FromSheetor.h"
#include "db/ProgressHolder.h"
#include "db/SheetRow.h"
#include "forms/SheetorBridge.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PartialFile.h"
#include "platform/core/StringTable.h"
#include "platform/core/TextCodec.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoReadHold.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "recview/CurrentRecordKept.h"
#include "recview/RecordListHost.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr UINT kIdsListBridgeFailed = 529;   // "调用动态连接库Sheetor.dll失败。"
constexpr UINT kIdsListExportNoMemory = 235; // "内存空间不够！"
constexpr UINT kIdsListWritingFile = 703;    // "数据写入Excel文件，请稍候..."
constexpr UINT kIdsListSendingToSheet = 704; // "传输数据到Excel，请稍候..."
constexpr UINT kIdsListSentToSheet = 705;    // "数据传输到Excel完毕!"
constexpr UINT kIdsListFileWritten = 706;    // "写入到Excel文件完毕!"
constexpr int kListRangeFromCurrent = 1;
constexpr const char* kListSheetFilter = "Excel(*.xlsx)|*.xlsx||";
constexpr const char* kListSheetExtension = "xlsx";
constexpr const char* kListTextFilter = "制表符分隔的文本文件(*.txt)|*.txt||";
constexpr const char* kListTextExtension = "txt";
constexpr const char kLineBreak[] = "\r\n";
constexpr char kCellSeparator = '\t';
constexpr char kQuote = '"';
// Lines are gathered and written this many bytes at a time, not cell by cell.
constexpr size_t kTextWriteSize = 1 << 16;

// A cell holding a separator, a quote or a line break is quoted, so that
// readers split it whole.
bool NeedsQuotes(std::string_view cell)
{
    // One look at each byte: find_first_of looked each one up in the set by a call.
    for (const char ch : cell)
        if (ch == kCellSeparator || ch == kQuote || ch == '\r' || ch == '\n')
            return true;
    return false;
}

// The cell text from `start` of `line` between quotes, its own quotes
// doubled, when it holds a separator, a quote or a line break.
void QuoteCellFrom(size_t start, std::string& line)
{
    if (!NeedsQuotes(std::string_view(line).substr(start)))
        return;
    const std::string cell = line.substr(start);
    line.resize(start);
    line += kQuote;
    for (const char ch : cell) {
        if (ch == kQuote)
            line += kQuote;
        line += ch;
    }
    line += kQuote;
}

} // namespace

// The list's records as the exports hand them on: the columns shown as
// text, each record's cells as the list shows them.
class CRecordListExport {
public:
    explicit CRecordListExport(const CRecordsetView& view);

    void AddExportTitles(SheetRow& row) const;
    // The current record's cells of every field's column, shown or not,
    // apart by tabs and quoted where they must be, after `out`.
    void AppendTextLine(COleVariant& value, std::string& out) const;
    // Hands on the records from the record set's position, at most `count`
    // (-1 all), each as a row at its sheet row with its sequence number; the
    // records sent.
    long SendRecordRows(const std::function<void(SheetRow&)>& send, long count, CProgressHolder& progress) const;

private:
    // A field's column shown as text and visible.
    BOOL IsExportedColumn(int column) const;
    // The current record's text of a field's column as the list shows it, in
    // UTF-8 after `out`, quoted where it must be; `value` is the variant it
    // is read into. A value that cannot be read throws its error.
    void AppendTextCell(int column, COleVariant& value, std::string& out) const;
    // The current record's cell of a column: its value with the text its
    // format gives it, or the error that met reading it.
    void AddExportCell(SheetRow& row, int column) const;

    const CRecordsetView& m_view;
    // By column, worked out once: the format its values show through, and
    // whether they are described rather than shown.
    std::vector<CString> m_shownFormats;
    std::vector<bool> m_described;
    // A formatted number's text before it goes to UTF-8, kept from cell to cell.
    mutable std::string m_numberText;
};

CRecordListExport::CRecordListExport(const CRecordsetView& view) : m_view(view)
{
    for (int c = 0; c < m_view.GetColumnCount(); ++c) {
        const bool field = m_view.FieldOfColumn(c) >= 0;
        m_shownFormats.push_back(field ? m_view.ShownFormat(c) : CString());
        m_described.push_back(field && m_view.IsDescribedColumn(c));
    }
}

void CRecordsetView::MapExportCommands()
{
    MapCommand(Cmd::kOutputExcel, &CRecordsetView::OnExcelExport);
    MapUpdateUI(Cmd::kOutputExcel, &CRecordsetView::OnUpdateExcelExport);
    MapCommand(Cmd::kSaveExcelFile, &CRecordsetView::OnSaveAsExcelFile);
    MapUpdateUI(Cmd::kSaveExcelFile, &CRecordsetView::OnUpdateExportRecords);
    MapCommand(Cmd::kSaveTextFile, &CRecordsetView::OnSaveAsTextFile);
    MapUpdateUI(Cmd::kSaveTextFile, &CRecordsetView::OnUpdateExportRecords);
}

void CRecordsetView::OnUpdateExportRecords(CCmdUI* pCmdUI) { pCmdUI->Enable(HasRecords()); }

void CRecordsetView::OnUpdateExcelExport(CCmdUI* pCmdUI)
{
    const RecordListHost& host = GetRecordListHost();
    pCmdUI->Enable(HasRecords() && host.spreadsheetProgram && host.spreadsheetProgram());
}

BOOL CRecordListExport::IsExportedColumn(int column) const
{
    // The list's own sequence column stays out: a sheet numbers its records.
    return m_view.m_arrShowText[column] && m_view.m_arrVisible[column] && m_view.FieldOfColumn(column) >= 0;
}

void CRecordListExport::AddExportTitles(SheetRow& row) const
{
    row.sheetRow = 1;
    for (int c = 0; c < m_view.GetColumnCount(); ++c)
        if (IsExportedColumn(c))
            row.AddText(m_view.m_arrTitles[c]);
}

// The values most cells hold are written as they are: record after record
// makes no string for them, and the numbers' texts hold nothing to quote.
void CRecordListExport::AppendTextCell(int column, COleVariant& value, std::string& out) const
{
    const size_t start = out.size();
    m_view.m_pRecordset->GetFieldValue(m_view.FieldOfColumn(column), value);
    if (m_described[size_t(column)]) {
        out += m_view.ValueText(column, value).ToUtf8();
        QuoteCellFrom(start, out);
        return;
    }
    // ValueText's text, the column's format worked out once.
    const CString& format = m_shownFormats[size_t(column)];
    m_numberText.clear();
    if (!format.IsEmpty() && AppendFormattedCellText(value, format, m_numberText)) {
        TextCodec::AppendGbkAsUtf8(m_numberText, out); // a currency symbol may be GBK
        return;
    }
    char buffer[kScientificChars];
    std::string_view plain;
    const bool isPlain = PlainCellText(value, format.GetString(), buffer, plain);
    if (isPlain && value.vt != VT_BSTR) {
        out += plain; // ASCII digits, or nothing
        return;
    }
    if (isPlain)
        TextCodec::AppendGbkAsUtf8(plain, out);
    else
        TextCodec::AppendGbkAsUtf8(VariantToCellText(value, format.GetString()).str(), out);
    QuoteCellFrom(start, out);
}

void CRecordListExport::AppendTextLine(COleVariant& value, std::string& out) const
{
    bool first = true;
    for (int c = 0; c < m_view.GetColumnCount(); ++c) {
        if (m_view.FieldOfColumn(c) < 0)
            continue;
        if (!first)
            out += kCellSeparator;
        first = false;
        AppendTextCell(c, value, out);
    }
}

// The stored value under the sheet's form of the column's format; its text
// as the list shows it only sizes the column.
void CRecordListExport::AddExportCell(SheetRow& row, int column) const
{
    try {
        const COleVariant value = m_view.m_pRecordset->GetFieldValue(m_view.FieldOfColumn(column));
        row.AddValue(value, m_view.UnitFormat(column), m_view.ValueText(column, value));
    } catch (CDaoException* e) {
        row.AddText(GetDaoExceptionText(e, FALSE, FALSE));
        e->Delete();
    }
}

long CRecordListExport::SendRecordRows(const std::function<void(SheetRow&)>& send, long count,
                                       CProgressHolder& progress) const
{
    SheetRow row;
    long sent = 0;
    try {
        while (!m_view.m_pRecordset->IsEOF() && (count < 0 || sent < count)) {
            row.sheetRow = int(sent + 2);
            row.sequence = int(sent + 1);
            for (int c = 0; c < m_view.GetColumnCount(); ++c)
                if (IsExportedColumn(c))
                    AddExportCell(row, c);
            send(row);
            row.Clear();
            progress.SetPos(int(sent));
            ++sent;
            m_view.m_pRecordset->MoveNext();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddText(GetDaoExceptionText(e, FALSE, TRUE));
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsListExportNoMemory);
    } catch (CException* e) {
        e->Delete();
    }
    return sent;
}

void CRecordsetView::OnExcelExport()
{
    if (!HasRecords())
        return;
    CDlgListExcelRange range(this);
    if (range.DoModal() != IDOK || (range.m_nRange == kListRangeFromCurrent && range.m_nRows == 0))
        return;
    CMsgBatch batch;
    SheetorBridge bridge;
    if (!bridge.Load()) {
        AfxMessageBox(kIdsListBridgeFailed, MB_OK);
        return;
    }
    if (!bridge.bringTop())
        return;
    FinishCount();
    CProgressHolder progress;
    {
        CurrentRecordKept kept(*m_pRecordset);
        const CDaoReadHold hold(m_pRecordset->m_pDatabase);
        const long records = m_nRecordCount - m_nNewRows;
        long count = records;
        try {
            m_pRecordset->MoveFirst();
            if (range.m_nRange == kListRangeFromCurrent) {
                if (m_nCurRow > 0)
                    m_pRecordset->Move(m_nCurRow);
                count = std::min<long>(range.m_nRows, records - m_nCurRow);
            }
        } catch (CDaoException* e) {
            CMsgBatch::AddText(GetDaoExceptionText(e, FALSE, TRUE));
            e->Delete();
            count = 0;
        }
        progress.Start(LoadStringById(kIdsListSendingToSheet), LoadStringById(kIdsListSentToSheet), int(count),
                       AfxGetMainWnd());
        const CRecordListExport exported(*this);
        SheetRow titles;
        exported.AddExportTitles(titles);
        bridge.Send(titles, 0);
        if (count > 0)
            exported.SendRecordRows([&](SheetRow& row) { bridge.Send(row, 0); }, count, progress);
    }
    if (bridge.finish)
        bridge.finish();
}

void CRecordsetView::OnSaveAsExcelFile()
{
    if (!HasRecords())
        return;
    CFileDialog dialog(FALSE, kListSheetExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kListSheetFilter,
                       this);
    const INT_PTR answer = dialog.DoModal();
    UpdateWindow();
    if (answer != IDOK || dialog.GetPathName().IsEmpty())
        return;
    CMsgBatch batch;
    WriteExcelFile(dialog.GetPathName());
}

BOOL CRecordsetView::WriteExcelFile(const CString& path)
{
    if (!HasRecords())
        return FALSE;
    FinishCount();
    CurrentRecordKept kept(*m_pRecordset);
    const CRecordListExport exported(*this);
    SheetRow titles;
    exported.AddExportTitles(titles);
    CFromSheetor writer;
    CString file = path;
    // The sequence column, then the titles.
    if (!writer.Open(&file, int(titles.cells.size()) + 1))
        return FALSE;
    CProgressHolder progress;
    progress.Start(LoadStringById(kIdsListWritingFile), LoadStringById(kIdsListFileWritten),
                   m_nRecordCount - m_nNewRows, AfxGetMainWnd());
    writer.AddRow(titles);
    try {
        const CDaoReadHold hold(m_pRecordset->m_pDatabase);
        m_pRecordset->MoveFirst();
        exported.SendRecordRows([&](SheetRow& row) { writer.AddRow(row); }, -1, progress);
    } catch (CDaoException* e) {
        CMsgBatch::AddText(GetDaoExceptionText(e, FALSE, TRUE));
        e->Delete();
    }
    // The file is whole before the final message says so.
    if (writer.Close())
        return TRUE;
    progress.Fail();
    return FALSE;
}

void CRecordsetView::OnSaveAsTextFile()
{
    if (!HasRecords())
        return;
    CFileDialog dialog(FALSE, kListTextExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       CString::FromUtf8(kListTextFilter), this);
    const INT_PTR answer = dialog.DoModal();
    UpdateWindow();
    if (answer != IDOK || dialog.GetPathName().IsEmpty())
        return;
    CMsgBatch batch;
    WriteTextFile(dialog.GetPathName(), TRUE);
}

// A record a line, its cells as the list shows them, tab-separated and quoted
// as spreadsheet and CSV readers take them.
BOOL CRecordsetView::WriteTextFile(const CString& path, BOOL withLineBreaks)
{
    if (!HasRecords())
        return FALSE;
    // Written beside and put in place once whole: a kill or a full disk
    // midway leaves an older file as it was.
    CPartialFile file;
    if (!file.Create(CFile::ToSystemPath(path))) {
        const CFileException error(CFileException::OsErrorToException(file.Error()), file.Error(), path);
        CMsgBatch::AddText(GetFileExceptionText(&error));
        return FALSE;
    }
    const auto write = [&](const std::string& bytes) {
        if (!file.Write(bytes.data(), bytes.size()))
            CFileException::ThrowOsError(file.Error(), path);
    };
    FinishCount();
    CurrentRecordKept kept(*m_pRecordset);
    CProgressHolder progress;
    progress.Start(CString::FromUtf8("保存为文本文件:") + path, CString::FromUtf8("文件保存完毕!"),
                   m_nRecordCount - m_nNewRows, AfxGetMainWnd());
    BOOL whole = TRUE;
    const CRecordListExport exported(*this);
    std::string lines;
    COleVariant value;
    try {
        const CDaoReadHold hold(m_pRecordset->m_pDatabase);
        m_pRecordset->MoveFirst();
        for (int record = 0; !m_pRecordset->IsEOF(); ++record) {
            exported.AppendTextLine(value, lines); // the desktop's text files are UTF-8
            if (withLineBreaks)
                lines += kLineBreak;
            if (lines.size() >= kTextWriteSize) {
                write(lines);
                lines.clear();
            }
            progress.SetPos(record);
            m_pRecordset->MoveNext();
        }
        write(lines);
        if (!file.Commit())
            CFileException::ThrowOsError(file.Error(), path);
    } catch (CDaoException* e) {
        CMsgBatch::AddText(GetDaoExceptionText(e, FALSE, TRUE));
        e->Delete();
        whole = FALSE;
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
        whole = FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsListExportNoMemory);
        whole = FALSE;
    }
    if (!whole)
        progress.Fail();
    return whole;
}
