/*
 * Creates a dialog layout as a plain widget and moves it into a new last row of the file box's
 * grid.
 */
#include "platform/ui/FileBoxPanel.h"

#include <QGridLayout>
#include <QWidget>

IMPLEMENT_DYNAMIC(CFileBoxPanel, CDialog)

CFileBoxPanel::CFileBoxPanel(UINT nIDTemplate) : CDialog(nIDTemplate) {}

QWidget* CFileBoxPanel::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    // A plain child: Enter and Esc go on to the box.
    return new QWidget(parent);
}

BOOL CFileBoxPanel::CreateIn(QWidget* box)
{
    if (!CreateWindowOnly(nullptr, WS_CHILD | WS_VISIBLE))
        return FALSE;
    QWidget* panel = GetWidget();
    // Changing the parent hides a widget, so show() has to come after it.
    panel->setParent(box, Qt::Widget);
    // Keeps the grid from squeezing the layout below its created size.
    panel->setMinimumSize(panel->size());
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    panel->show();
    SendMessage(WM_INITDIALOG);
    return TRUE;
}
