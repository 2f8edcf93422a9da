// 走势图... of a statistics form: the statistics' grouping along the x axis
// and its numeric columns as the series, opened as a trend chart.
#include "app/MainFrame.h"
#include "app/TrendView.h"
#include "app/ZarnApp.h"
#include "app/ZarnView.h"
#include "calc/MsgBatch.h"
#include "forms/StatForm.h"
#include "platform/ui/CmdUI.h"
#include "recview/DlgTrendDef.h"

namespace {

// Turns the current statistics form into a trend chart: the form describes the chart as a
// StatTrendDefinition, FillTrendDefinitionFromStat copies that into a dialog object, and the main
// frame opens the view from it. TrendStatForm is the test shared by the menu state and the
// command.
constexpr UINT kCmdStatTrend = 33062;

// The cast gives null for no form as well as for a form of another class, so callers need only one
// null test.
CStatForm* TrendStatForm(CZarnView* view)
{
    auto* form = dynamic_cast<CStatForm*>(view->GetCurrentForm());
    return form && form->CanMakeTrendChart() ? form : nullptr;
}

} // namespace

// A field adds one entry to each array filled for its axis, which keeps them parallel: two x
// fields add two fields, two names and two empty formats.
void FillTrendDefinitionFromStat(const StatTrendDefinition& stat, CDlgTrendDef& dlg)
{
    for (const CString& x : stat.xFields) {
        dlg.m_saXFields.Add(x);
        dlg.m_saXNames.Add(x);
        dlg.m_saXFormats.Add(CString());
    }
    for (const CString& y : stat.yExpressions) {
        dlg.m_saYFields.Add(y);
        dlg.m_saYFormats.Add(CString());
    }
    // The table text may be a whole FROM text; the grouping is the statistics' own.
    dlg.m_bPlainTable = 0;
    dlg.m_bGroupByX = 0;
    dlg.m_bDateAxis = 0;
    dlg.m_strTable = stat.table;
    dlg.m_strGroupBy = stat.grouping;
    dlg.m_strWhere = stat.condition;
    dlg.m_strTitle = stat.title;
    dlg.m_strName = stat.saveName;
    dlg.m_strFilter = stat.extraCondition;
    dlg.m_strTip = stat.tip;
}

void CZarnView::MapTrendCommands()
{
    MapCommand(kCmdStatTrend, &CZarnView::OnStatTrend);
    MapUpdateUI(kCmdStatTrend, &CZarnView::OnUpdateStatTrend);
}

void CZarnView::OnStatTrend()
{
    CStatForm* form = TrendStatForm(this);
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!form || !frame)
        return;
    // The title starts as the form's source name; the other three texts start empty.
    CString title = form->GetSourceName(), condition, saveName, tip;
    if (!AskStatTrendTexts(title, condition, saveName, tip))
        return;
    CMsgBatch batch;
    StatTrendDefinition stat;
    if (!form->MakeTrendDefinition(title, saveName, condition, tip, stat))
        return;
    // The dialog object only carries the definition to the frame; DoModal is not called here.
    CDlgTrendDef dlg(GetDocument(), frame);
    FillTrendDefinitionFromStat(stat, dlg);
    CBusyAnimGuard busy;
    frame->OpenTrendView(&dlg);
}

void CZarnView::OnUpdateStatTrend(CCmdUI* pCmdUI) { pCmdUI->Enable(TrendStatForm(this) != nullptr); }

BOOL CZarnView::AskStatTrendTexts(CString& title, CString& condition, CString& saveName, CString& tip)
{
    (void)title;
    (void)condition;
    (void)saveName;
    (void)tip;
    return TRUE;
}
