/*
 * Turns the statistics form on view into a trend chart. The command asks for a title, save name,
 * condition and tip, lets the form build a definition from them, and copies that into a trend
 * dialog object. That dialog is not run here; it only carries the settings to the main frame,
 * which opens the trend view. The update handler and the command pick their form in the same way,
 * so the menu state matches what the command accepts.
 */
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgTrendFromStat.h"
#include "forms/TableListForm.h"
#include "forms/StatForm.h"
#include "platform/ui/CmdUI.h"
#include "trend/DlgTrendDef.h"

namespace {

constexpr UINT kCmdTrendFromStatistics = 33062; // 走势图...

CStatForm* TrendStatisticsForm(CTableForm* current)
{
    // The cast gives null both for no form and for a form of another class, so callers need only
    // one test.
    auto* form = dynamic_cast<CStatForm*>(current);
    return form && form->CanMakeTrendChart() ? form : nullptr;
}

// The trend view takes a statistics' definition as it takes the dialog's:
// the grouping items along the axis, the statistic columns up it, and the
// statistics' own source, condition and grouping.
void FillTrendFromStatistics(const StatTrendDefinition& stat, CDlgTrendDef& dlg)
{
    // The three axis arrays stay parallel, one entry per grouping item: two items give two fields,
    // two names equal to the fields, and two empty formats.
    for (const CString& x : stat.xFields) {
        dlg.m_saXFields.Add(x);
        dlg.m_saXNames.Add(x);
        dlg.m_saXFormats.Add(CString());
    }
    for (const CString& y : stat.yExpressions) {
        dlg.m_saYFields.Add(y);
        dlg.m_saYFormats.Add(CString());
    }
    dlg.m_strWhere = stat.condition;
    dlg.m_strWhere.Trim();
    dlg.m_strGroupBy = stat.grouping;
    dlg.m_strTable = stat.table;
    dlg.m_strTable.Trim();
    dlg.m_bPlainTable = 0;
    // The statistic columns are aggregates already: no aggregate of the chart's own.
    dlg.m_bGroupByX = 0;
    dlg.m_strTitle = stat.title;
    dlg.m_strName = stat.saveName;
    dlg.m_strCondText = stat.extraCondition;
    dlg.m_strTip = stat.tip;
}

} // namespace

void CZarnView::MapStatTrendCommands()
{
    MapCommand(kCmdTrendFromStatistics, &CZarnView::OnTrendFromStatistics);
    MapUpdateUI(kCmdTrendFromStatistics, &CZarnView::OnUpdateTrendFromStatistics);
}

void CZarnView::OnUpdateTrendFromStatistics(CCmdUI* pCmdUI)
{
    // A browse form takes precedence over the current form; OnTrendFromStatistics must keep the
    // same choice.
    pCmdUI->Enable(TrendStatisticsForm(GetBrowseForm() ? GetBrowseForm() : GetCurrentForm()) != nullptr);
}

void CZarnView::OnTrendFromStatistics()
{
    CStatForm* form = TrendStatisticsForm(GetBrowseForm() ? GetBrowseForm() : GetCurrentForm());
    if (!form)
        return;
    CDlgTrendFromStat ask(this);
    ask.m_strTitle = form->GetStatName();
    if (ask.DoModal() != IDOK)
        return;
    CMsgBatch batch;
    StatTrendDefinition stat;
    // A definition the form cannot make ends the command before any trend object is built.
    if (!form->MakeTrendDefinition(ask.m_strTitle, ask.m_strSaveName, ask.m_strCondition, ask.m_strTip, stat))
        return;
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame)
        return;
    CDlgTrendDef definition(GetDocument(), this);
    FillTrendFromStatistics(stat, definition);
    // The definition is a local object, so the pointer is valid only until this handler returns.
    frame->OpenTrendView(&definition);
}
