// The chart's data sent to a workbook of the bridge library, across (buckets
// in columns) or down (buckets in rows); the x-axis names and the title
// edited in their dialogs.
#include "trend/TrendView.h"

#include "analysis/DlgXAxisNames.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgExcelDirection.h"
#include "db/SheetRow.h"
#include "dialogs/DlgTrendTitle.h"
#include "forms/SheetorBridge.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "recview/CurrentRecordKept.h"
#include "recview/RecordListHost.h"

#include <algorithm>

namespace {

constexpr UINT kIdsTrendBridgeFailed = 529; // "调用动态连接库Sheetor.dll失败。"
constexpr int kTrendDown = 1;
// Row 1 is taken by the titles or the bucket labels. Sheet rows count from 1, while the column
// passed to send counts from 0 for column A.
constexpr int kTrendFirstDataRow = 2;
// A backslash and the letter n, two visible characters and not a line feed, so that several title
// lines can be edited as one text.
const char kTrendTitleBreak[] = "\\n";

} // namespace

CString CTrendView::SeriesTitle(int series, int recordset) const
{
    CString title = m_saYFields[series];
    // At least 1, since it is used as a divisor below.
    const int clues = std::max(int(m_saClues.GetSize()), 1);
    if (m_saLines.GetSize() > 0) {
        const int clue = recordset % clues;
        if (recordset / clues < m_saLines.GetSize())
            title += m_saLines[recordset / clues];
        if (clue < m_saClueNames.GetSize() && !m_saClueNames[clue].IsEmpty())
            title += ",(" + m_saClueNames[clue] + ")";
    } else if (recordset < m_saClueNames.GetSize() && !m_saClueNames[recordset].IsEmpty()) {
        title += "(" + m_saClueNames[recordset] + ")";
    }
    return title;
}

namespace {

// Like the other exports: without a program for workbooks there is nowhere to send the rows.
BOOL HasSpreadsheetProgram()
{
    const RecordListHost& host = GetRecordListHost();
    return host.spreadsheetProgram && host.spreadsheetProgram();
}

} // namespace

void CTrendView::OnUpdateExcelExport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_aRecordsets.empty() && HasSpreadsheetProgram());
}

void CTrendView::OnExcelExport()
{
    if (m_aRecordsets.empty() || !HasSpreadsheetProgram())
        return;
    // Asked before the bridge is loaded, so cancelling has nothing to undo.
    CDlgExcelDirection direction(m_nBucketCount, this);
    if (direction.DoModal() != IDOK)
        return;
    CMsgBatch batch;
    SheetorBridge bridge;
    if (!bridge.Load()) {
        AfxMessageBox(kIdsTrendBridgeFailed, MB_OK);
        return;
    }
    if (!bridge.bringTop())
        return;
    // Clears the row after each send, so the exports can fill the same object again without old
    // cells going out twice.
    auto send = [&](SheetRow& row, int column) {
        bridge.Send(row, column);
        row.Clear();
    };
    try {
        if (direction.m_nDirection == kTrendDown)
            ExportDown(send);
        else
            ExportAcross(send);
    } catch (CException* e) {
        // Ends the export quietly; rows sent before the error stay sent, and finish is still
        // called below.
        e->Delete();
    }
    if (bridge.finish)
        bridge.finish();
}

void CTrendView::AddSeriesValue(SheetRow& row, CDaoRecordset* records, int series) const
{
    const CString format = series < m_saYFormats.GetSize() ? m_saYFormats[series] : CString();
    row.AddValue(records->GetFieldValue(GetValueColumn(series)), format, SeriesText(records, series));
}

// Bucket labels in column A from row 2, each series' title in row 1 and its
// values in its own column.
void CTrendView::ExportDown(const std::function<void(SheetRow&, int)>& send)
{
    SheetRow row;
    for (int i = 0; i < m_nBucketCount; ++i) {
        BOOL end = FALSE;
        const CString label = GetBucketLabel(i, &end);
        if (end)
            break;
        row.sheetRow = i + kTrendFirstDataRow;
        row.AddText(label);
        send(row, 0);
    }
    const int series = int(m_saYFields.GetSize());
    int column = 1;
    // The column advances in the loop header, so a recordset skipped by continue keeps its space.
    // With 2 series recordset 0 fills columns 1 and 2, recordset 1 columns 3 and 4.
    for (int r = 0; r < int(m_aRecordsets.size()); ++r, column += series) {
        for (int j = 0; j < series; ++j) {
            row.sheetRow = 1;
            row.AddText(SeriesTitle(j, r));
            send(row, column + j);
        }
        CDaoRecordset* records = m_aRecordsets[size_t(r)].get();
        // BOF and EOF together mean an empty recordset, on which MoveFirst would throw.
        if (!records || (records->IsBOF() && records->IsEOF()))
            continue;
        // Has to be made before MoveFirst, as the chart draws from the recordset's current record
        // and the export walks all of them.
        CurrentRecordKept kept(*records);
        records->MoveFirst();
        for (int n = kTrendFirstDataRow; !records->IsEOF(); records->MoveNext()) {
            // On a date axis the row moves on by the distance to the previous record before
            // writing, so empty buckets leave blank rows. A field axis has one record per bucket
            // and moves on by one afterwards.
            if (m_bDateAxis)
                n += GapToPrevious(records);
            row.sheetRow = n;
            for (int j = 0; j < series; ++j)
                AddSeriesValue(row, records, j);
            send(row, column);
            if (!m_bDateAxis)
                ++n;
        }
    }
}

// Bucket labels in row 1 from column B, each series' title in column A and
// its values along its row, one cell at a time.
void CTrendView::ExportAcross(const std::function<void(SheetRow&, int)>& send)
{
    SheetRow row;
    row.sheetRow = 1;
    for (int i = 0; i < m_nBucketCount; ++i) {
        BOOL end = FALSE;
        row.AddText(GetBucketLabel(i, &end));
        if (end)
            break;
    }
    // All labels go out as one row starting at column B, since column A holds the series titles.
    send(row, 1);
    const int series = int(m_saYFields.GetSize());
    int base = kTrendFirstDataRow;
    for (int r = 0; r < int(m_aRecordsets.size()); ++r, base += series) {
        for (int j = 0; j < series; ++j) {
            row.sheetRow = base + j;
            row.AddText(SeriesTitle(j, r));
            send(row, 0);
        }
        CDaoRecordset* records = m_aRecordsets[size_t(r)].get();
        if (!records || (records->IsBOF() && records->IsEOF()))
            continue;
        CurrentRecordKept kept(*records);
        records->MoveFirst();
        for (int k = 1; !records->IsEOF(); records->MoveNext()) {
            if (m_bDateAxis)
                k += GapToPrevious(records);
            // The series of a record lie in different sheet rows here, so each value needs a send
            // of its own, whereas ExportDown sends them together.
            for (int j = 0; j < series; ++j) {
                row.sheetRow = base + j;
                AddSeriesValue(row, records, j);
                send(row, k);
            }
            if (!m_bDateAxis)
                ++k;
        }
    }
}

void CTrendView::OnXAxisNames()
{
    CDlgXAxisNames dlg(m_saXFields, m_saXNames, this);
    if (dlg.DoModal() != IDOK)
        return;
    m_saXNames.Copy(dlg.m_saNames);
    m_bModified = 1;
    Invalidate();
}

void CTrendView::OnTitleText()
{
    CString joined;
    for (int i = 0; i < m_saTitleLines.GetSize(); ++i)
        joined += (i > 0 ? kTrendTitleBreak : "") + m_saTitleLines[i];
    CDlgTrendTitle dlg(joined, this);
    if (dlg.DoModal() == IDOK) {
        m_strTitle = dlg.m_strTitle;
        // Needed after each change of m_strTitle, because DrawTitleIn draws m_saTitleLines and not
        // the joined text.
        SplitTitle();
    }
    RepaintTitle();
    m_bModified = 1;
}

void CTrendView::RepaintTitle()
{
    CRect band = GetTitleRect();
    // InvalidateRect expects window coordinates, while OnDraw shifts the chart up by m_nScrollY.
    // Scrolled by 30, a band starting at 10 lies at -20.
    band.OffsetRect(0, -m_nScrollY);
    InvalidateRect(&band, TRUE);
    UpdateWindow();
}
