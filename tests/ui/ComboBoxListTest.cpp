// The list of a box made in code, made when it first opens: a box whose
// owner draws it (the designer's face and line boxes) shows what the owner
// draws, closed and open, in rows of the height the owner gives, and the
// owner hears that the list closed only after it was open; an editable box
// (the designer's size and width boxes) opens its list and completes what is
// typed as the toolkit's own editable box does.
#include "UiTestSupport.h"

#include "platform/gdi/DC.h"
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr UINT kListBoxId = 78;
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

class ListOwner : public CWnd {
public:
    std::vector<int> notices;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kListBoxId)
            notices.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    long CloseUps() const { return std::count(notices.begin(), notices.end(), CBN_CLOSEUP); }
};

QRgb Pixel(QWidget* widget, const QPoint& at) { return widget->grab().toImage().pixel(at); }

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace

TEST(ComboBoxList, AnOwnerDrawnBoxShowsWhatTheOwnerDrawsClosedAndOpen)
{
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
    PaintedBox box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(10, 10, 200, 160), &owner, kListBoxId));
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

TEST(ComboBoxList, AnEditableBoxsListOpensAsTheToolkitsEditableBoxDoes)
{
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
    CComboBox box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 120, 160), &owner, kListBoxId));
    auto* combo = qobject_cast<QComboBox*>(box.GetWidget());
    ASSERT_NE(combo, nullptr);
    auto* reference = new QComboBox(combo->parentWidget()); // the owner's window deletes it
    reference->setEditable(true);
    reference->setInsertPolicy(QComboBox::NoInsert);
    // More entries than the list shows at once: the list scrolls.
    for (int size = 8; size < 8 + 2 * reference->maxVisibleItems(); ++size) {
        const CString text = CString::FromQString(QString::number(size));
        box.AddString(text);
        reference->addItem(text.ToQString());
    }
    reference->setGeometry(combo->geometry().translated(0, combo->height() + 40));
    owner.ShowWindow(SW_SHOW);
    reference->show();
    QApplication::processEvents();
    ASSERT_TRUE(combo->isEditable());

    auto openList = [](QComboBox* c) {
        c->showPopup();
        QApplication::processEvents();
        QAbstractItemView* list = c->view();
        EXPECT_TRUE(list->isVisible());
        const QImage shown = list->parentWidget()->grab().toImage();
        c->hidePopup();
        QApplication::processEvents();
        return std::make_pair(shown, list);
    };
    const auto [ours, ourList] = openList(combo);
    const auto [theirs, theirList] = openList(reference);
    EXPECT_EQ(ourList->verticalScrollBarPolicy(), theirList->verticalScrollBarPolicy());
    EXPECT_STREQ(ourList->itemDelegate()->metaObject()->className(), theirList->itemDelegate()->metaObject()->className());
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs) << "the open lists look alike";
    EXPECT_EQ(owner.CloseUps(), 1);

    // Typing the start of an entry completes it in the field, the rest
    // selected, as in the toolkit's box.
    auto type = [](QComboBox* c, const char* keys) {
        c->window()->activateWindow();
        QApplication::setActiveWindow(c->window());
        c->setFocus();
        SpinEvents(10);
        EXPECT_TRUE(c->hasFocus());
        c->lineEdit()->selectAll(); // typing replaces the shown entry
        QTest::keyClicks(c, keys);
        return std::make_pair(c->lineEdit()->text(), c->lineEdit()->selectedText());
    };
    const auto ourField = type(combo, "2");
    EXPECT_EQ(ourField, type(reference, "2"));
    EXPECT_EQ(ourField.first, QStringLiteral("20")) << "the field completes what is typed";
    owner.DestroyWindow();
}
