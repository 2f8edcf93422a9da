// The pointer over the record list: its shape and the hint in the first pane
// of the status bar, also over the scroll bars and after a key moved the
// current cell under a resting pointer.
#include "recview/RecordsetView_p.h"

#include "platform/core/StringTable.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT IDS_HELP_PROMPT = 113;   // "如需帮助，请按F1键(鼠标右键单击弹出相关功能菜单)"
constexpr UINT IDS_DRAG_TO_SIZE = 720;  // "按住鼠标左键左右拖动，调整列宽度。"

void ShowHint(UINT id)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(LoadStringById(id));
}

} // namespace

// The text cursor over the typed cell's unit, the sizing cursor over a
// column's right border in the title row, the arrow elsewhere.
void CRecordsetView::ShowPointerAt(CPoint point)
{
    UINT shape = m_drag->SizingColumn() >= 0 ? IDC_SIZEWE : IDC_ARROW;
    if (shape == IDC_ARROW && m_cellUnit->ActiveEditUnit()) {
        CRect cell = CurrentCellClientRect();
        if (cell.PtInRect(point))
            shape = IDC_IBEAM;
    }
    SetCursor(LoadStandardCursor(shape));
    ShowHint(m_drag->SizingColumn() >= 0 ? IDS_DRAG_TO_SIZE : IDS_HELP_PROMPT);
}

void CRecordsetView::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    ShowHint(IDS_HELP_PROMPT);
    CScrollView::OnNcMouseMove(nHitTest, point);
}

void CRecordsetView::RefreshHover()
{
    if (!GetSafeHwnd())
        return;
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(point.x), WORD(point.y)));
}
