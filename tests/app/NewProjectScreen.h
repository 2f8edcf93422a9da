// A new user's project made in the started designer: the dialogs of the road
// (a new table and its first form, the file box of 保存, 创建数据库) answered
// by what they show, and the property grid the fields are typed into.
#pragma once

#include "app/MainFrame.h"
#include "explorer/ZarnDockWnd.h"
#include "propgrid/InputForm.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>

namespace Screen {

// The road's modal dialogs as a person answers them: the table's name and
// its form's shape, the project file for 保存 and 创建数据库, 确定 (else
// 关闭) for any other.
inline void AnswerNewProjectRoad(QDialog* d, const QString& project, const char* table, const FormShape& shape)
{
    if (AnswerNewTable(d, table, shape))
        return;
    const QString title = d->windowTitle();
    if (title == Text("创建数据库")) {
        if (auto* path = qobject_cast<QLineEdit*>(Field(d, "数据库项目文件(.DDP)")); path && path->text().isEmpty())
            TypeInto(d, "数据库项目文件(.DDP)", project.toUtf8().constData());
        Press(d, "确定");
    } else if (d->inherits("QFileDialog")) {
        AnswerFileBox(d, project);
    } else if (!Press(d, "确定")) {
        Press(d, "关闭");
    }
}

// In the started designer, its window 1000 x 700: 文件 > 新建, then a new
// table item from the design tree (the caller answers its dialogs); *view
// is the new item's form view.
inline ::testing::AssertionResult NewTableInNewProject(CMainFrame* frame, CZarnView** view)
{
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    Settle();
    if (::testing::AssertionResult chosen = Choose(frame, {"文件", "新建"}); !chosen)
        return chosen;
    Settle();
    *view = ActiveFormView(frame);
    if (!*view)
        return ::testing::AssertionFailure() << "新建 shows no form view";
    return ChooseNewTable(frame);
}

// The designer's property grid.
inline CInputForm* PropertyGrid(CMainFrame* frame)
{
    return dynamic_cast<CInputForm*>(frame->GetProjectWindow()->GetPropertyPane()->PaneWindow());
}

} // namespace Screen
