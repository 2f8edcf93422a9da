// The query box's list: made when first opened, it opens with the box's
// entries, and the entry a person clicks becomes the text and is announced.
#include "UiTestSupport.h"

#include "platform/core/String.h"
#include "platform/ui/ComboBoxEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class Owner : public CWnd {
public:
    std::vector<std::pair<int, int>> commands; // id, notice
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

constexpr UINT kBoxId = 77;

} // namespace

TEST(ComboBoxEx, TheListOpensWithTheEntriesAndAClickedOneBecomesTheText)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
    CComboBoxEx box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 250, 34), &owner, kBoxId));
    const CString entries[] = {CString::FromUtf8("单价>10"), CString::FromUtf8("名称=钢笔"), CString::FromUtf8("库存<50")};
    for (const CString& e : entries)
        box.AddString(e);
    owner.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(box.GetWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());

    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2)); // the arrow
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the arrow opens the list";
    ASSERT_EQ(list->model()->rowCount(), 3);
    const QRect second = list->visualRect(list->model()->index(1, 0));
    ASSERT_FALSE(second.isEmpty());
    // The hand moves onto the entry before clicking; the move ends the hold
    // the list keeps on a release that could still be the opening click's.
    QTest::mouseMove(list->viewport(), second.center());
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QApplication::processEvents();

    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetEditText(), entries[1]);
    EXPECT_NE(std::find(owner.commands.begin(), owner.commands.end(), std::pair<int, int>(kBoxId, CBN_SELENDOK)),
              owner.commands.end());
    owner.DestroyWindow();
}
