// Owner-drawn menu items: sized and drawn by the menu object that appended
// them, highlighted while active, chosen by a click.
#include "UiTestSupport.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidgetAction>

namespace {

// Items 30 wide; each filled with the colour in its data, dark blue while
// highlighted.
class CSwatchMenu : public CMenu {
public:
    // The height is read and left as it arrives, so the row keeps the height the caller filled in
    // before asking; only the width is replaced. The test checks the recorded value to see that a
    // height was there.
    void MeasureItem(LPMEASUREITEMSTRUCT m) override
    {
        m->itemWidth = 30;
        measuredHeight = int(m->itemHeight);
    }
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        const auto colour = COLORREF(d->itemData);
        d->hDC->FillSolidRect(&d->rcItem, (d->itemState & ODS_SELECTED) ? RGB(0, 0, 128) : colour);
        drawnIds.push_back(d->itemID);
    }
    int measuredHeight = 0;
    std::vector<UINT> drawnIds;
};

// The row's own widget, asked for through its action so that it can be grabbed or sent events
// directly. An index past the end gives a null action, and an action of another kind fails the
// cast, so both return null.
QWidget* ItemWidget(QMenu* menu, int index)
{
    auto* action = qobject_cast<QWidgetAction*>(menu->actions().value(index));
    return action ? action->requestWidget(menu) : nullptr;
}

} // namespace

TEST(OwnerDrawMenu, ItemsAreMeasuredAndDrawnByTheirMenu)
{
    CSwatchMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The colour travels in the text argument: with MF_OWNERDRAW the pointer is plain item data,
    // not a string. RGB(255, 0, 0) is the number 255, and DrawItem casts it back to a COLORREF.
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 700, reinterpret_cast<const char*>(uintptr_t(RGB(255, 0, 0)))));
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 701, reinterpret_cast<const char*>(uintptr_t(RGB(0, 255, 0)))));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(1), 701u);
    QWidget* first = ItemWidget(menu.GetQMenu(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sizeHint().width(), 30);
    EXPECT_GT(menu.measuredHeight, 0) << "the system's height comes first";
    // The widget is grabbed outside an open menu, so it gets its size here; the pixel at (5, 5)
    // has to fall inside it.
    first->resize(first->sizeHint());
    EXPECT_EQ(first->grab().toImage().pixel(5, 5), qRgb(255, 0, 0));
    // The second grab paints again, now with ODS_SELECTED set, so the same pixel turns from the
    // item's red to dark blue.
    menu.GetQMenu()->setActiveAction(menu.GetQMenu()->actions()[0]);
    EXPECT_EQ(first->grab().toImage().pixel(5, 5), qRgb(0, 0, 128)) << "highlighted";
    EXPECT_EQ(menu.drawnIds.back(), 700u);
}

TEST(OwnerDrawMenu, AClickedItemIsTheCommandTrackingAnswers)
{
    CSwatchMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 700, reinterpret_cast<const char*>(uintptr_t(RGB(255, 0, 0))));
    menu.AppendMenu(MF_OWNERDRAW, 701, reinterpret_cast<const char*>(uintptr_t(RGB(0, 255, 0))));
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    // Set before tracking starts, because TrackPopupMenu does not return until the menu closes;
    // the timer fires inside the menu's own event loop.
    QTimer::singleShot(20, [&menu] {
        QWidget* second = ItemWidget(menu.GetQMenu(), 1);
        ASSERT_NE(second, nullptr);
        const QPointF at(3, 3);
        QMouseEvent release(QEvent::MouseButtonRelease, at, second->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(second, &release);
    });
    // TPM_RETURNCMD makes the chosen id the return value, here 701 for the second row.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 701);
    owner.DestroyWindow();
}
