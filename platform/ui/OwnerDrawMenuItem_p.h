// An owner-drawn menu item: a widget in the menu whose size and pixels come
// from the CMenu that appended it (MeasureItem, DrawItem through a CDC).
// Internal to the window layer.
#pragma once

#include "platform/core/Types.h"

#include <QWidget>
#include <QWidgetAction>

class CMenu;
class QMenu;

class OwnerDrawAction : public QWidgetAction {
public:
    OwnerDrawAction(CMenu* owner, QMenu* menu, UINT id, DWORD_PTR itemData);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    CMenu* m_owner;
    UINT m_id;
    DWORD_PTR m_data;
};

class OwnerDrawItem : public QWidget {
public:
    OwnerDrawItem(QWidget* parent, CMenu* owner, QAction* action, UINT id, DWORD_PTR itemData);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QMenu* Menu() const;

    CMenu* m_owner;
    QAction* m_action;
    UINT m_id;
    DWORD_PTR m_data;
};
