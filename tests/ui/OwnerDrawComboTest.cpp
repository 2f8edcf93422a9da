// A box made in code whose owner draws it (the designer's face and line
// boxes): the closed box and its open list show what the owner draws, the
// list's rows have the height the owner gives, and the owner hears that the
// list closed only after it was open.
#include "UiTestSupport.h"

#include "platform/gdi/DC.h"
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kBoxId = 78;
constexpr int kRowHeight = 23;
constexpr COLORREF kInk[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};

class PaintedBox : public CComboBox {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = kRowHeight; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        if (dis->itemID < std::size(kInk))
            dis->hDC->FillSolidRect(&dis->rcItem, kInk[dis->itemID]);
    }
};

class Owner : public CWnd {
public:
    std::vector<int> notices;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kBoxId)
            notices.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    long CloseUps() const { return std::count(notices.begin(), notices.end(), CBN_CLOSEUP); }
};

QRgb Pixel(QWidget* widget, const QPoint& at) { return widget->grab().toImage().pixel(at); }

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace

TEST(OwnerDrawCombo, TheClosedBoxAndTheOpenListShowWhatTheOwnerDraws)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
    PaintedBox box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(10, 10, 200, 160), &owner, kBoxId));
    for (const char* text : {"a", "b", "c"})
        box.AddString(text);
    box.SetCurSel(1);
    owner.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(box.GetWidget());
    ASSERT_NE(combo, nullptr);

    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    EXPECT_EQ(Pixel(combo, field.center()), Rgb(kInk[1])) << "the closed box shows the chosen item as drawn";

    // Hiding a box whose list never opened is no closing of the list.
    box.ShowWindow(SW_HIDE);
    box.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    EXPECT_EQ(owner.CloseUps(), 0);

    box.ShowDropDown(TRUE);
    QApplication::processEvents();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the list opens";
    EXPECT_TRUE(box.GetDroppedState());
    for (int row = 0; row < int(std::size(kInk)); ++row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        EXPECT_EQ(r.height(), kRowHeight) << "row " << row;
        EXPECT_EQ(Pixel(list->viewport(), r.center()), Rgb(kInk[row])) << "row " << row;
    }

    box.ShowDropDown(FALSE);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(owner.CloseUps(), 1);
    owner.DestroyWindow();
}
