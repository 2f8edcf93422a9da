// The records of the current form to spreadsheets: 输出到Excel... asks which
// records and sends them to a new workbook the desktop opens; 保存为Excel
// 文件... asks for a file and writes every record into it.
#include "view/ZarnView.h"

#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgExcelRange.h"
#include "forms/CaretGuard.h"
#include "forms/DataViewForm.h"
#include "forms/ExportRange.h"
#include "forms/RegularForm.h"
#include "forms/StatForm.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "res/ResourceIds.h"

#include <memory>

namespace {

constexpr int kRangeAll = 0;
constexpr int kRangeFromCurrent = 1;
constexpr const char* kSheetFileFilter = "Excel(*.xlsx)|*.xlsx||";
constexpr const char* kSheetFileExtension = "xlsx";

// A bound form with records to write.
CRegularForm* ExportableForm(CTableForm* current)
{
    auto* form = dynamic_cast<CRegularForm*>(current);
    return form && form->IsBoundToDatabase() && form->GetRecordset() && !form->IsRecordSetEmpty() ? form : nullptr;
}

constexpr UINT kIdsCurrentSubViewOnly = 677;    // "只针对当前从视图"
constexpr UINT kIdsCurrentClassOnly = 678;      // "只针对当前分类统计"
constexpr UINT kIdsCurrentDetailFormOnly = 679; // "只针对当前从属结构"

// The range dialog as the form asks for it: a view with detail forms or a
// sub-view, or a statistics with a classification, offers to write only
// that part, while the cursor stands in it.
std::unique_ptr<CDlgExcelRange> MakeRangeDialog(CRegularForm* form, CWnd* parent)
{
    auto* view = dynamic_cast<CDataViewForm*>(form);
    if (!view)
        return std::make_unique<CDlgExcelRange>(CDlgExcelRange::kLayoutText, FALSE, parent);
    const auto* statistics = dynamic_cast<CStatForm*>(view);
    const BOOL classified = statistics ? statistics->HasClassification() : view->HasSubView();
    const BOOL inPart = view->IsInnerFormActive() && (classified || view->HasDetailForms());
    UINT text = CDlgExcelRange::kLayoutText;
    if (view->HasDetailForms())
        text = kIdsCurrentDetailFormOnly;
    else if (view->HasSubView())
        text = kIdsCurrentSubViewOnly;
    else if (classified)
        text = kIdsCurrentClassOnly;
    return std::make_unique<CDlgExcelRange>(text, inPart, parent);
}

ExportRange ChosenRange(const CDlgExcelRange& dialog)
{
    return {dialog.m_nRange, dialog.m_nRows, dialog.m_bCurrentPartOnly};
}

} // namespace

void CZarnView::MapExcelCommands()
{
    MapCommand(Cmd::kOutputExcel, &CZarnView::OnOutputExcel);
    MapCommand(Cmd::kSaveExcelFile, &CZarnView::OnSaveExcelFile);
    MapUpdateUI(Cmd::kOutputExcel, &CZarnView::OnUpdateExcelCommand);
    MapUpdateUI(Cmd::kSaveExcelFile, &CZarnView::OnUpdateExcelCommand);
}

void CZarnView::OnUpdateExcelCommand(CCmdUI* pCmdUI)
{
    BOOL enable = ExportableForm(GetCurrentForm()) != nullptr;
    if (enable && pCmdUI->m_nID == Cmd::kOutputExcel) {
        CZarnApp* app = CZarnApp::Get();
        enable = app && app->IsExcelInstalled();
    }
    pCmdUI->Enable(enable);
}

void CZarnView::OnOutputExcel()
{
    CZarnApp* app = CZarnApp::Get();
    CRegularForm* form = ExportableForm(GetCurrentForm());
    if (!form || !app || !app->IsExcelInstalled())
        return;
    std::unique_ptr<CDlgExcelRange> range = MakeRangeDialog(form, this);
    if (range->DoModal() != IDOK || (range->m_nRange == kRangeFromCurrent && range->m_nRows == 0))
        return;
    CMsgBatch batch;
    CCaretGuard caret(this);
    const ExportRange chosen = ChosenRange(*range);
    form->ExportToSheetor(&chosen, -1, nullptr);
}

void CZarnView::OnSaveExcelFile()
{
    CRegularForm* form = ExportableForm(GetCurrentForm());
    if (!form)
        return;
    std::unique_ptr<CDlgExcelRange> range = MakeRangeDialog(form, this);
    range->m_nRange = kRangeAll;
    CFileDialog dialog(FALSE, kSheetFileExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSheetFileFilter,
                       this);
    const INT_PTR answer = dialog.DoModal();
    UpdateWindow();
    if (answer != IDOK || dialog.GetPathName().IsEmpty())
        return;
    const CString path = dialog.GetPathName();
    CMsgBatch batch;
    CCaretGuard caret(this);
    const ExportRange chosen = ChosenRange(*range);
    form->ExportToSheetor(&chosen, -1, &path);
}
