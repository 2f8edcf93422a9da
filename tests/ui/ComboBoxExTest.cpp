// The query box's list: made when first opened, it opens with the box's
// entries in the box's font, and the entry a person clicks becomes the text
// and is announced. Typing the start of an entry completes it.
#include "UiTestSupport.h"

#include "platform/core/String.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ComboBoxEx.h"
#include "tests/KeptPointer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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
    const KeptPointer pointer;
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

// The box made in a window of another font (the browse bar's) shows that font,
// in its field and in its list.
TEST(ComboBoxEx, TheListOpensInTheFontOfTheBoxInAWindowOfAnotherFont)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
    owner.SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    CComboBoxEx box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 250, 34), &owner, kBoxId));
    for (const char* e : {"单价>10", "名称=钢笔"})
        box.AddString(CString::FromUtf8(e));
    owner.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(box.GetWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->font(), QApplication::font()) << "the window's font is another";
    EXPECT_EQ(combo->font(), owner.GetClientWidget()->font());
    EXPECT_EQ(combo->lineEdit()->font(), combo->font());

    combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->font(), combo->font());
    combo->hidePopup();
    owner.DestroyWindow();
}

TEST(ComboBoxEx, TypingTheStartOfAnEntryCompletesIt)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
    CComboBoxEx box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 250, 34), &owner, kBoxId));
    box.AddString(CString::FromUtf8("单价>10"));
    box.AddString(CString::FromUtf8("kc=钢笔"));
    ASSERT_TRUE(ShowFocused(owner));
    auto* combo = qobject_cast<QComboBox*>(box.GetWidget());
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(combo->hasFocus());
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "K");
    EXPECT_EQ(box.GetEditText(), CString::FromUtf8("Kc=钢笔")) << "the case typed stays";
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("c=钢笔"));
    owner.DestroyWindow();
}
