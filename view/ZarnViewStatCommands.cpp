// The form view's commands about statistics charts and a bound form's
// properties: 统计图类型... sets the chart a statistics with chart draws,
// 构造统计图... gives a chart statistics item its chart form, and 属性信息...
// shows what the current form's record set and cell are.
#include "view/ZarnView.h"

#include "analysis/DlgRecordsetInfo.h"
#include "dialogs/DlgChartType.h"
#include "dialogs/DlgGraphRpt.h"
#include "explorer/ItemDialogHooks.h"
#include "forms/DataViewForm.h"
#include "forms/StatChartForm.h"
#include "forms/StatForm.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/StandardCommands.h"
#include "res/ResourceIds.h"

namespace {

constexpr UINT kCmdChartType = 33001;
constexpr UINT kCmdMakeStatChart = 32997;
// The chart form's cell rows under its chart, as a new chart item gets them.
constexpr int kStatChartRows = 6;

CStatForm* ChartStatForm(CTableForm* form)
{
    auto* stat = form && form->IsStatForm() ? static_cast<CStatForm*>(form) : nullptr;
    return stat && stat->HasStatChart() ? stat : nullptr;
}

// A multi-query statistics asks its cells' queries itself: it counts as
// bound although the form holds no database of its own.
CRegularForm* BoundRecordForm(CTableForm* form)
{
    auto* regular = dynamic_cast<CRegularForm*>(form);
    return regular && (regular->IsBoundToDatabase() || regular->IsStatForm()) ? regular : nullptr;
}

} // namespace

void CZarnView::MapStatCommands()
{
    MapCommand(kCmdChartType, &CZarnView::OnChartType);
    MapUpdateUI(kCmdChartType, &CZarnView::OnUpdateChartType);
    // Offered only where a chart item has no form yet, so always enabled.
    MapCommand(kCmdMakeStatChart, &CZarnView::OnMakeStatChart);
    MapCommand(Cmd::kProperties, &CZarnView::OnProperties);
    MapUpdateUI(Cmd::kProperties, &CZarnView::OnUpdateProperties);
}

void CZarnView::OnUpdateChartType(CCmdUI* pCmdUI) { pCmdUI->Enable(ChartStatForm(GetCurrentForm()) != nullptr); }

void CZarnView::OnChartType()
{
    CStatForm* stat = ChartStatForm(GetCurrentForm());
    if (!stat)
        return;
    CDlgChartType dlg(stat->GetChartType(), this);
    if (dlg.DoModal() != IDOK)
        return;
    const int type = dlg.m_nType;
    RunOnCurrentForm([type](CTableForm& f) {
        if (CStatForm* chart = ChartStatForm(&f))
            chart->SetChartType(type);
        return 1;
    });
}

void CZarnView::OnMakeStatChart()
{
    CDlgGraphRpt dlg(nullptr, this);
    if (dlg.DoModal() != IDOK)
        return;
    NewFormSettings settings;
    settings.rows = kStatChartRows;
    settings.columns = int(dlg.m_nItems);
    settings.rowHeight = int(dlg.m_nRowHeight);
    settings.columnWidth = int(dlg.m_nColumnWidth);
    InsertNewForm(kStatChartFormKind, settings, 1, 0, 1);
}

void CZarnView::OnUpdateProperties(CCmdUI* pCmdUI) { pCmdUI->Enable(BoundRecordForm(GetCurrentForm()) != nullptr); }

void CZarnView::OnProperties()
{
    CRegularForm* form = BoundRecordForm(GetCurrentForm());
    if (!form)
        return;
    CStringArray lines;
    CString query;
    form->AppendPropertyLines(&lines, &query);
    auto* view = dynamic_cast<CDataViewForm*>(form);
    CDlgRecordsetInfo dlg(&lines, view ? view->GetCurrentRecordset() : form->GetRecordset(), query, this);
    dlg.DoModal();
}
