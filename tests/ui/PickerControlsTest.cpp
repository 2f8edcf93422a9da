// The date picker hands back the day shown at midnight and refuses an
// invalid date; a list with editable labels keeps an edit as typed, GBK
// bytes and all, and tells a double click without starting an edit.
#include "platform/core/String.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/ListCtrl.h"

#include <QApplication>
#include <QDateEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <vector>

TEST(PickerControls, TheDatePickerKeepsTheDayAlone)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 24), &top, 1));
    EXPECT_TRUE(picker.SetTime(COleDateTime(2026, 3, 20, 15, 30, 0)));
    COleDateTime shown;
    ASSERT_TRUE(picker.GetTime(shown));
    EXPECT_EQ(shown, COleDateTime(2026, 3, 20, 0, 0, 0));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(picker.SetTime(invalid));
    ASSERT_TRUE(picker.GetTime(shown));
    EXPECT_EQ(shown, COleDateTime(2026, 3, 20, 0, 0, 0)) << "the shown day stays";
    EXPECT_TRUE(qobject_cast<QDateEdit*>(picker.GetWidget())->calendarPopup());
}

namespace {

class NotedList : public CListCtrl {
public:
    void OnListItemDoubleClicked(int nItem) override { clicked.push_back(nItem); }
    std::vector<int> clicked;
};

} // namespace

TEST(PickerControls, AnEditedLabelIsKeptAsTyped)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    NotedList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &top, 2));
    list.InsertColumn(0, "lines");
    list.InsertItem(0, CString::FromUtf8("([店]=\"甲\")"));
    auto* tree = qobject_cast<QTreeWidget*>(list.GetWidget());
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    list.SetLabelsEditable(TRUE);
    list.InsertItem(1, "second");
    EXPECT_TRUE(tree->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(tree->topLevelItem(1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(tree->editTriggers() & QAbstractItemView::DoubleClicked);
    // What the editor commits lands in the item's text.
    tree->topLevelItem(0)->setText(0, QString::fromUtf8("([店]=\"乙\")"));
    EXPECT_EQ(list.GetItemText(0, 0), CString::FromUtf8("([店]=\"乙\")"));
    EXPECT_EQ(list.GetItemText(1, 0), CString("second"));
    emit tree->itemDoubleClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(list.clicked, (std::vector<int>{1}));
}
