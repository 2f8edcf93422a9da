// The record list of the runtime's screen tests: a table opened with
// 打开(栅格) from the navigator's menu, as a person does it.
#pragma once

#include "app/MainFrame.h"
#include "app/NavigatorHost.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "recview/RecordsetView.h"
#include "tests/app/ScreenUser.h"

#include <QTreeWidget>

// The list shown afterwards; null when the table or the list is missing.
inline CRecordsetView* OpenTableInGrid(CMainFrame* frame, const char* table)
{
    auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
    QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, table) : nullptr;
    if (!item)
        return nullptr;
    Screen::Click(nav, item);
    Screen::Settle();
    Screen::ChooseInNextPopup("打开(栅格)");
    Screen::RightClick(nav, item);
    for (int i = 0; i < 100 && !dynamic_cast<CRecordsetView*>(frame->GetHostedView()); ++i)
        Screen::WaitIdle();
    Screen::Settle();
    return dynamic_cast<CRecordsetView*>(frame->GetHostedView());
}

// The table's record list through the navigator's request at once, without
// the idle time a person's clicks leave; null when it did not open.
inline CRecordsetView* RequestTableInGrid(CMainFrame* frame, CZarnDoc* doc, const char* table)
{
    CNavigatorHost host;
    NavigatorRequest grid;
    grid.view = NavigatorRequest::kRecordGrid;
    grid.sourceName = CString::FromUtf8(table);
    if (host.OpenRequest(doc, grid) != 1)
        return nullptr;
    CRecordsetView* list = frame->GetRecordList();
    if (list) {
        list->SetFocus();
        Screen::Settle();
    }
    return list;
}

// Chooses `path` in the list's context menu, opened on its current cell; the
// items the menu lacked, empty when all were found.
inline QString ChooseInListContextMenu(CRecordsetView* list, std::initializer_list<const char*> path)
{
    QString missed;
    Screen::ChooseInNextPopup(path, &missed);
    CRect cell = list->CurrentCellClientRect();
    CPoint at = cell.CenterPoint();
    list->ClientToScreen(&at);
    list->SendMessage(WM_CONTEXTMENU, WPARAM(list->GetSafeHwnd()), MAKELPARAM(WORD(at.x), WORD(at.y)));
    Screen::Settle();
    return missed;
}
