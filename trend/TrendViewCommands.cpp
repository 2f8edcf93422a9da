// The commands of a trend chart: the record commands move the current
// bucket, the menus switch lines and bars and open the parameter, y-axis,
// sort, title-font and properties dialogs, a colour of the picker recolours
// a line, 刷新 runs the definition again and 关闭浏览 empties the view.
#include "trend/TrendView.h"

#include "analysis/DlgRecordsetInfo.h"
#include "analysis/DlgSort.h"
#include "calc/MsgBatch.h"
#include "dialogs/ColorTable.h"
#include "dialogs/DlgParamForTrend.h"
#include "dialogs/DlgYAxis.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FocusEdit.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WaitCursor.h"
#include "trend/DlgTrendDef.h"
#include "recview/RecordListHost.h"
#include "res/ResourceIds.h"

#include <algorithm>

namespace {

constexpr UINT kCmdTrendLines = 33052;
constexpr UINT kCmdTrendBars = 33053;
constexpr UINT kCmdTrendParameters = 33054;
constexpr UINT kCmdTrendYAxis = 33055;
constexpr UINT kCmdTrendSort = 33056;
constexpr UINT kCmdTrendTitleFont = 33059;
constexpr UINT kCmdTrendXNames = 33073;
constexpr UINT kCmdTrendTitleText = 33102;
// Ids 202 to 217 pick entries 0 to 15 of the colour table and 218 opens the colour dialog.
// OnLineColour works out the table index by subtraction, so the ids must stay consecutive.
constexpr UINT kCmdTrendFirstColour = 202;
constexpr UINT kCmdTrendCustomColour = 218;
constexpr UINT kCmdEditCopy = 57634;
constexpr UINT kCmdEditCut = 57635;
constexpr UINT kCmdEditPaste = 57637;
constexpr UINT kCmdInsertPicture = 32866;
constexpr UINT kCmdInsertMeta = 32986;
constexpr UINT kCmdInsertObject = 57856;
constexpr UINT kIdsTrendKind = 494;      // "走势图"
constexpr UINT kIdsTrendNotUpdated = 521; // "否"
constexpr UINT kIdsTrendBrowse = 516;     // "浏览"
constexpr int kTrendRespondImage = 21;
const char kTrendSortDetail[] = "排序字串为: ";

} // namespace

// Ties command ids to handlers and, for most of them, to an update handler that greys or checks
// the item. Several update handlers repeat the guard of their command handler, so a changed
// condition has to be changed in both places.
void CTrendView::MapTrendCommands()
{
    MapCommand(Cmd::kFirstRecord, &CTrendView::OnFirstRecord);
    MapCommand(Cmd::kPrevRecord, &CTrendView::OnPrevRecord);
    MapCommand(Cmd::kNextRecord, &CTrendView::OnNextRecord);
    MapCommand(Cmd::kLastRecord, &CTrendView::OnLastRecord);
    MapUpdateUI(Cmd::kFirstRecord, &CTrendView::OnUpdateRecordBack);
    MapUpdateUI(Cmd::kPrevRecord, &CTrendView::OnUpdateRecordBack);
    MapUpdateUI(Cmd::kNextRecord, &CTrendView::OnUpdateRecordOn);
    MapUpdateUI(Cmd::kLastRecord, &CTrendView::OnUpdateRecordOn);
    MapCommand(Cmd::kRefresh, &CTrendView::OnRefresh);
    MapUpdateUI(Cmd::kRefresh, &CTrendView::OnUpdateHasRecords);
    MapCommand(kCmdTrendLines, &CTrendView::OnLineChart);
    MapUpdateUI(kCmdTrendLines, &CTrendView::OnUpdateLineChart);
    MapCommand(kCmdTrendBars, &CTrendView::OnHistogram);
    MapUpdateUI(kCmdTrendBars, &CTrendView::OnUpdateHistogram);
    MapCommand(kCmdTrendParameters, &CTrendView::OnParameters);
    MapUpdateUI(kCmdTrendParameters, &CTrendView::OnUpdateAlways);
    MapCommand(kCmdTrendYAxis, &CTrendView::OnYAxis);
    MapUpdateUI(kCmdTrendYAxis, &CTrendView::OnUpdateAlways);
    MapCommand(kCmdTrendSort, &CTrendView::OnSort);
    MapUpdateUI(kCmdTrendSort, &CTrendView::OnUpdateSort);
    MapCommand(kCmdTrendXNames, &CTrendView::OnXAxisNames);
    MapUpdateUI(kCmdTrendXNames, &CTrendView::OnUpdateXAxisNames);
    MapCommand(kCmdTrendTitleFont, &CTrendView::OnTitleFont);
    MapUpdateUI(kCmdTrendTitleFont, &CTrendView::OnUpdateAlways);
    MapCommand(kCmdTrendTitleText, &CTrendView::OnTitleText);
    MapUpdateUI(kCmdTrendTitleText, &CTrendView::OnUpdateAlways);
    // Both ends belong to the range. No update handler is mapped for the colours; OnLineColour
    // itself ignores a choice when no line is hit.
    MapCommandRange(kCmdTrendFirstColour, kCmdTrendCustomColour, &CTrendView::OnLineColour);
    MapCommand(Cmd::kProperties, &CTrendView::OnProperties);
    MapUpdateUI(Cmd::kProperties, &CTrendView::OnUpdateHasRecords);
    MapCommand(Cmd::kOutputExcel, &CTrendView::OnExcelExport);
    MapUpdateUI(Cmd::kOutputExcel, &CTrendView::OnUpdateExcelExport);
    MapCommand(Cmd::kCloseBrowse, &CTrendView::OnCloseBrowse);
    MapUpdateUI(Cmd::kCloseBrowse, &CTrendView::OnUpdateHasRecords);
    MapUpdateUI(Cmd::kRespond, &CTrendView::OnUpdateRespond);
    // These ids get only an update handler in this map, which keeps the insert commands disabled
    // on a chart.
    for (UINT id : {kCmdInsertPicture, kCmdInsertMeta, kCmdInsertObject})
        MapUpdateUI(id, &CTrendView::OnUpdateNever);
    for (UINT id : {kCmdEditCopy, kCmdEditCut, kCmdEditPaste}) {
        MapCommandEx(id, &CTrendView::OnClipboard);
        MapUpdateUI(id, &CTrendView::OnUpdateClipboard);
    }
    MapPrintCommands();
}

void CTrendView::OnUpdateRecordBack(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurBucket != 0 && !m_aRecordsets.empty()); }

void CTrendView::OnUpdateRecordOn(CCmdUI* pCmdUI)
{
    // With 5 buckets the last index is 4, so the forward commands go grey there. A count of 0
    // gives -1 and disables them as well.
    pCmdUI->Enable(m_nCurBucket < m_nBucketCount - 1 && !m_aRecordsets.empty());
}

void CTrendView::OnUpdateHasRecords(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_aRecordsets.empty()); }

void CTrendView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CTrendView::OnUpdateNever(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CTrendView::OnUpdateLineChart(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_nChartKind == kLineChart);
}

void CTrendView::OnUpdateHistogram(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_nChartKind == kHistogram);
}

// On a date axis a bucket's place follows from its date, so only a field axis can be sorted.
// OnSort makes the same checks.
void CTrendView::OnUpdateSort(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_aRecordsets.empty() && !m_bDateAxis); }

void CTrendView::OnUpdateXAxisNames(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_aRecordsets.empty() && m_saXNames.GetSize() > 0);
}

// The browse tool bar's button reads 浏览 and stays disabled on a chart.
void CTrendView::OnUpdateRespond(CCmdUI* pCmdUI)
{
    // The host may leave setRespondButton unset, so it is tested before the call.
    if (const RecordListHost& host = GetRecordListHost(); host.setRespondButton)
        host.setRespondButton(LoadStringById(kIdsTrendBrowse), kTrendRespondImage);
    pCmdUI->Enable(FALSE);
}

// The chart has no clipboard: the commands go to a focused edit box.
BOOL CTrendView::OnClipboard(UINT id) { return RunFocusEditCommand(id); }

void CTrendView::OnUpdateClipboard(CCmdUI* pCmdUI)
{
    // A false result leaves the state to this handler, which then disables the item.
    if (!UpdateFocusEditCommand(pCmdUI, pCmdUI->m_nID))
        pCmdUI->Enable(FALSE);
}

void CTrendView::OnFirstRecord()
{
    if (m_aRecordsets.empty())
        return;
    SelectBucket(0, 0);
}

// Goes through OnKeyDown as one press of the left arrow, so the command and the key share the same
// code and the same limits.
void CTrendView::OnPrevRecord() { OnKeyDown(VK_LEFT, 1, 0); }

void CTrendView::OnNextRecord() { OnKeyDown(VK_RIGHT, 1, 0); }

void CTrendView::OnLastRecord()
{
    if (m_aRecordsets.empty())
        return;
    // Without buckets the index would be -1; max holds it at 0.
    const int last = std::max(m_nBucketCount - 1, 0);
    // The last bucket shows at the right.
    const int right = m_nBucketCount - PageWidth();
    // With 50 buckets and a page of 20 the first visible bucket becomes 30. If the chart already
    // starts further right, or all buckets fit on the page (10 - 20 gives -10), the present first
    // bucket stays.
    SelectBucket(last, right > m_nFirstBucket ? right : m_nFirstBucket);
}

void CTrendView::OnLineChart() { SetChartKind(kLineChart); }

void CTrendView::OnHistogram() { SetChartKind(kHistogram); }

// Both kinds use the same data and scale, so a switch needs only a repaint. Choosing the present
// kind returns early and does not mark the chart as modified.
void CTrendView::SetChartKind(int kind)
{
    if (m_nChartKind == kind)
        return;
    m_nChartKind = kind;
    m_bModified = 1;
    Invalidate();
}

// Fills the dialog from the members and copies the values back only after OK, so a cancelled
// dialog leaves the chart as it was. A new setting needs a line in both blocks: without the first
// the dialog shows a wrong value, without the second the choice is lost.
void CTrendView::OnParameters()
{
    CDlgParamForTrend dlg(this);
    dlg.m_bShowMax = m_bShowMax;
    dlg.m_bShowMin = m_bShowMin;
    dlg.m_nGridStyle = m_nGridStyle;
    dlg.m_nUnitWidth = m_nLegendColWidth;
    dlg.m_fLineWidth = m_fLineWidth;
    dlg.m_nXStep = m_nXStep;
    // The dialog asks the opposite question, hide instead of show, so the flag is negated here and
    // again on the way back.
    dlg.m_bHideXGrid = !m_bXGrid;
    dlg.m_crGrid = m_crGrid;
    dlg.m_crXAxis = m_crXAxis;
    dlg.m_crYAxis = m_crYAxis;
    dlg.m_crLine = m_crLegendLine;
    dlg.m_crFont = m_crLegendText;
    if (dlg.DoModal() != IDOK)
        return;
    m_bShowMax = dlg.m_bShowMax;
    m_bShowMin = dlg.m_bShowMin;
    m_nGridStyle = dlg.m_nGridStyle;
    m_nLegendColWidth = dlg.m_nUnitWidth;
    m_fLineWidth = dlg.m_fLineWidth;
    m_nXStep = dlg.m_nXStep;
    m_bXGrid = !dlg.m_bHideXGrid;
    m_crGrid = dlg.m_crGrid;
    m_crXAxis = dlg.m_crXAxis;
    m_crYAxis = dlg.m_crYAxis;
    m_crLegendLine = dlg.m_crLine;
    m_crLegendText = dlg.m_crFont;
    m_bModified = 1;
    Invalidate();
    // m_nXStep is the width of a bucket in pixels, so a new value changes how many buckets fit and
    // the scroll bar has to follow.
    UpdateScrollBar();
}

void CTrendView::OnYAxis()
{
    const int series = int(m_saYFields.GetSize());
    if (m_aRecordsets.empty() || !m_aRecordsets[0] || series == 0)
        return;
    const int i = m_nHitColumn % series;
    // Stays 0 when the field's type cannot be read; the dialog opens all the same.
    int daoType = 0;
    try {
        CDaoFieldInfo info;
        m_aRecordsets[0]->GetFieldInfo(GetValueColumn(i), info);
        daoType = info.m_nType;
    } catch (CException* e) {
        e->Delete();
    }
    CDlgYAxis dlg(m_saYFields[i], i < m_saYAliases.GetSize() ? m_saYAliases[i] : CString(),
                  i < m_saYFormats.GetSize() ? m_saYFormats[i] : CString(), daoType, this);
    if (dlg.DoModal() != IDOK)
        return;
    // Both arrays may be shorter than m_saYFields, as the checks for the dialog allow, so
    // SetAtGrow extends them as far as i.
    m_saYFormats.SetAtGrow(i, dlg.m_strFormat);
    m_saYAliases.SetAtGrow(i, dlg.m_strAlias);
    m_bModified = 1;
    Invalidate();
}

void CTrendView::OnSort()
{
    if (m_aRecordsets.empty() || !m_aRecordsets[0] || m_bDateAxis)
        return;
    CDaoRecordset* records = m_aRecordsets[0].get();
    CDlgSort dlg(nullptr, this);
    // In a plain table the names go in brackets, so that a field name with a space, such as [Unit
    // Price], still reads as one name in the sort text.
    for (int j = 0; j < m_saXFields.GetSize(); ++j)
        dlg.m_aNames.Add(m_bPlainTable ? "[" + m_saXFields[j] + "]" : m_saXFields[j]);
    dlg.m_strOrderBy = records->m_strSort;
    if (dlg.DoModal() != IDOK)
        return;
    CMsgBatch batch;
    CWaitCursor wait;
    CBusyAnimGuard busy;
    // DAO applies m_strSort when the query runs, so it must be set before Requery.
    records->m_strSort = dlg.m_strOrderBy;
    try {
        if (records->CanRestart()) {
            records->Requery();
            // Requery puts the recordset back on its first record, and the drawing starts from the
            // current record. Both indices must return to 0 with it, or labels and marker would no
            // longer match the data.
            m_nFirstBucket = 0;
            m_nCurBucket = 0;
            Invalidate();
            ShowBucketInStatus();
        }
    } catch (CDaoException* e) {
        // The error text has to be taken before Delete frees the exception. OnRefresh then runs
        // the stored definition again and may replace the recordsets, so the records pointer is
        // not used after it.
        CMsgBatch::AddDaoError(e);
        CMsgBatch::AddDetail(CString::FromUtf8(kTrendSortDetail) + dlg.m_strOrderBy);
        e->Delete();
        OnRefresh();
    }
}

void CTrendView::OnTitleFont()
{
    LOGFONTA lf{};
    m_fontTitle.GetLogFont(&lf);
    CFontDialog dlg(&lf, this);
    dlg.m_color = m_crTitle;
    if (dlg.DoModal() != IDOK)
        return;
    m_crTitle = dlg.m_color;
    // The old font handle is released before the same object receives a new one; otherwise it
    // would leak.
    m_fontTitle.DeleteObject();
    m_fontTitle.CreateFontIndirect(&dlg.m_lf);
    // Font and colour concern the title alone, so only its band is repainted and not the whole
    // chart.
    RepaintTitle();
    m_bModified = 1;
}

void CTrendView::OnLineColour(UINT id)
{
    COLORREF colour = 0;
    if (id == kCmdTrendCustomColour) {
        CColorDialog dlg(0, 0, this);
        if (dlg.DoModal() != IDOK)
            return;
        colour = dlg.GetColor();
    } else {
        const CColorTable table;
        table.GetColor(&colour, int(id - kCmdTrendFirstColour));
    }
    // m_nHitColumn is the same line index with which DrawSeriesLine reads m_aColors. With no line
    // hit, or an index past the array, the chosen colour is dropped.
    if (m_nHitColumn < 0 || size_t(m_nHitColumn) >= m_aColors.size())
        return;
    m_aColors[size_t(m_nHitColumn)] = colour;
    m_bModified = 1;
    Invalidate();
}

// Shows the kind, the name and the text 否 as fixed lines, followed by the SQL of each open
// recordset. Null entries of m_aRecordsets are passed over.
void CTrendView::OnProperties()
{
    if (m_aRecordsets.empty())
        return;
    CStringArray lines;
    lines.Add(LoadStringById(kIdsTrendKind));
    lines.Add(m_strName);
    lines.Add(LoadStringById(kIdsTrendNotUpdated));
    CDlgRecordsetInfo dlg(&lines, nullptr, CString(), this);
    for (const auto& records : m_aRecordsets)
        if (records)
            dlg.m_aStatements.Add(records->GetSQL());
    dlg.DoModal();
}

void CTrendView::OnCloseBrowse()
{
    if (m_aRecordsets.empty())
        return;
    // Comes first, because the scroll bar and the repaint work from the members it resets. Once
    // there are no recordsets, OnDraw stops after its white fill.
    ResetDefinition();
    UpdateScrollBar();
    Invalidate();
}

// The dialog as the definition would fill it, for a build without showing it.
void CTrendView::FillDefinitionDialog(CDlgTrendDef& dlg) const
{
    // Copy duplicates the contents, so the dialog's lists and the view's stay independent. Aliases
    // and line colours are not handed over here; OnRefresh carries them across itself.
    dlg.m_aYColumns.Copy(m_aYColumns);
    dlg.m_aYColumnsMore.Copy(m_aYColumnsMore);
    dlg.m_strSQL = m_strSQL;
    dlg.m_strGroupBy = m_strGroupBy;
    dlg.m_strAggregate = m_strAggregate;
    dlg.m_bGroupByX = m_bGroupByX;
    dlg.m_saClues.Copy(m_saClues);
    dlg.m_saClueNames.Copy(m_saClueNames);
    dlg.m_bPlainTable = m_bPlainTable;
    dlg.m_strTitle = m_strTitle;
    dlg.m_strTable = m_strTable;
    dlg.m_strWhere = m_strWhere;
    dlg.m_strFilter = m_strFilter;
    dlg.m_bDateAxis = m_bDateAxis;
    dlg.m_strDateField = m_strDateField;
    dlg.m_nGranularity = m_nGranularity;
    dlg.m_saYFields.Copy(m_saYFields);
    dlg.m_saXFields.Copy(m_saXFields);
    dlg.m_saXNames.Copy(m_saXNames);
    dlg.m_saReserved.Copy(m_saReserved);
    dlg.m_aReserved.Copy(m_aReserved);
    dlg.m_saLines.Copy(m_saLines);
    dlg.m_saXFormats.Copy(m_saXFormats);
    dlg.m_saYFormats.Copy(m_saYFormats);
}

// The definition runs again; the chart comes back without its name.
void CTrendView::OnRefresh()
{
    if (m_aRecordsets.empty())
        return;
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    CDlgTrendDef dlg(doc, this);
    FillDefinitionDialog(dlg);
    CStringArray aliases;
    // Aliases and colours are saved before the load, which may reset them, and put back before
    // BuildChart runs, so the chart is built with the user's choices.
    aliases.Copy(m_saYAliases);
    const std::vector<COLORREF> colours = m_aColors;
    CMsgBatch batch;
    CWaitCursor wait;
    if (!LoadFromDefinitionDialog(&dlg, 0, 0))
        return;
    m_saYAliases.Copy(aliases);
    m_aColors = colours;
    BuildChart(0);
}
