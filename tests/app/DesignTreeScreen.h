// A new table item made in the started designer as a person makes it: a
// click on the design tree's 数据表, its context menu's 新建数据表..., the
// item's name, then the rows and columns of its first form.
#pragma once

#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/ScreenUser.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QDialog>
#include <QTreeWidget>

#include <string>

namespace Screen {

// The shape of a new form, as the insert-form dialog takes it.
struct FormShape {
    int rows = 1;
    int columns = 1;
    int rowHeight = 30;
    int columnWidth = 60;
};

// Answers the dialogs of a new table item (its name) and of a new form
// (初始化 or 插入表单); FALSE for any other dialog.
inline bool AnswerNewTable(QDialog* d, const char* name, const FormShape& shape)
{
    const QString title = d->windowTitle();
    if (title == Text("新建数据表")) {
        TypeInto(d, "名称", name);
        return Press(d, "确定");
    }
    if (title != Text("初始化") && title != Text("插入表单"))
        return false;
    TypeInto(d, "行数", std::to_string(shape.rows).c_str());
    TypeInto(d, "列数", std::to_string(shape.columns).c_str());
    TypeInto(d, "行高", std::to_string(shape.rowHeight).c_str());
    TypeInto(d, "列宽", std::to_string(shape.columnWidth).c_str());
    return Press(d, "确定");
}

// 数据表 > 新建数据表... in the design tree; the dialogs it opens are left to
// the caller's answers (AnswerNewTable).
inline ::testing::AssertionResult ChooseNewTable(CMainFrame* frame)
{
    auto* tree = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetDesignTree().GetWidget());
    QTreeWidgetItem* tables = tree ? TreeItem(tree, "数据表") : nullptr;
    if (!tables)
        return ::testing::AssertionFailure() << "the design tree shows no 数据表";
    Click(tree, tables);
    // The menu names the category it makes an item in.
    ChooseInNextPopup("新建数据表...");
    RightClick(tree, tables);
    Settle();
    return ::testing::AssertionSuccess();
}

// The form view of the active document window; null for none.
inline CZarnView* ActiveFormView(CMainFrame* frame)
{
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CZarnView*>(child->GetActiveView()) : nullptr;
}

// A click into the first cell of the view's first record form of `kind`;
// whether that form is then the current one.
inline bool ClickFormOfKind(CZarnView* view, int kind)
{
    CFormList* list = view ? view->GetFormList() : nullptr;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        auto* form = dynamic_cast<CRegularForm*>(list->GetFormAt(i));
        if (!form || form->GetKind() != kind)
            continue;
        CRect cell = form->GetCellRect(0, 0);
        view->LogicalToClient(&cell);
        Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        return view->GetCurrentForm() == form;
    }
    return false;
}

// The design tree's item that reads `name`, opened by a double click: its
// form view, or null.
inline CZarnView* OpenDesignItem(CMainFrame* frame, const char* name)
{
    auto* tree = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetDesignTree().GetWidget());
    QTreeWidgetItem* item = tree ? TreeItem(tree, name) : nullptr;
    if (!item)
        return nullptr;
    DoubleClick(tree, item);
    Settle();
    return ActiveFormView(frame);
}

// The node of the design form's unit bound to the field; -1 for none.
inline int BoundNode(CTableForm* form, const char* field)
{
    int found = -1;
    form->ForEachNode([&](int node, CGridNode& n) {
        const CUnitField* b = n.holdsUnit && n.unit ? n.unit->GetBinding() : nullptr;
        if (b && b->Definition().fieldName == CString::FromUtf8(field) && found < 0)
            found = node;
    });
    return found;
}

} // namespace Screen
