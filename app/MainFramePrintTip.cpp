// The browse bar's prompts and tool tips that follow the program's state: the
// print button says what it prints (the record, the record list, the trend
// chart) and its tip names the printer the program knows of, without asking
// the system for one; the respond button's tip follows its text.
#include "app/MainFrame.h"

#include "app/ZarnApp.h"
#include "forms/RegularForm.h"
#include "recview/RecordsetView.h"
#include "trend/TrendView.h"
#include "view/ZarnView.h"
#include "res/ResourceIds.h"

namespace {

// The tip's room: a name that would make it this long is left out.
constexpr int kTipRoom = 77;

} // namespace

CMainFrame::PrintTarget CMainFrame::GetPrintTarget() const
{
    const CView* hosted = IsBrowseMode() ? GetHostedView() : nullptr;
    if (!hosted)
        return PrintTarget::None;
    if (hosted == m_pRecordList)
        return PrintTarget::RecordList;
    if (hosted == m_pTrendView)
        return PrintTarget::TrendChart;
    auto* view = dynamic_cast<const CZarnView*>(hosted);
    auto* form = view ? dynamic_cast<CRegularForm*>(view->GetCurrentForm()) : nullptr;
    return form && form->GetRecordset() ? PrintTarget::Record : PrintTarget::None;
}

BOOL CMainFrame::PrintButtonPrompt(CString* prompt) const
{
    switch (GetPrintTarget()) {
    case PrintTarget::Record: *prompt = CString::FromUtf8("打印当前记录"); return TRUE;
    case PrintTarget::RecordList: *prompt = CString::FromUtf8("打开打印会话框，打印当前记录列表"); return TRUE;
    case PrintTarget::TrendChart: *prompt = CString::FromUtf8("打开打印会话框，打印当前走势图"); return TRUE;
    case PrintTarget::None: break;
    }
    return FALSE;
}

CString CMainFrame::PrintButtonTip(const CString& text, const CString& printer)
{
    if (printer.IsEmpty())
        return text + CString::FromUtf8(" [无打印机]");
    if (printer.GetLength() + text.GetLength() < kTipRoom)
        return text + " [" + printer + "]";
    return text;
}

void CMainFrame::GetToolTipString(UINT nID, CString& rTip) const
{
    if (nID == Cmd::kRespond && ShownRespondHelp(TRUE, &rTip))
        return;
    if (!IsBrowseMode() || nID != Cmd::kFilePrintDirect) {
        CMDIFrameWnd::GetToolTipString(nID, rTip);
        return;
    }
    const char* text = "打印";
    switch (GetPrintTarget()) {
    case PrintTarget::Record: text = "打印当前记录"; break;
    case PrintTarget::RecordList: text = "打印记录列表"; break;
    case PrintTarget::TrendChart: text = "打印走势图"; break;
    case PrintTarget::None: break;
    }
    const CZarnApp* app = CZarnApp::Get();
    rTip = PrintButtonTip(CString::FromUtf8(text), app ? app->m_strPrinterName : CString());
}
