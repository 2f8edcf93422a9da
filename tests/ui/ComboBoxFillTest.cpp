// Filling a combo box: texts added in one go give the box that adding them
// one at a time gives (items, order, current item, edit text, size and look),
// and the owner hears nothing of either.
#include "UiTestSupport.h"

#include "platform/ui/ComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kFirstBoxId = 81;
constexpr UINT kSecondBoxId = 82;

class FillOwner : public CWnd {
public:
    std::vector<WPARAM> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(wParam);
        return CWnd::OnCommand(wParam, lParam);
    }
};

std::vector<CString> Texts(const CComboBox& box)
{
    std::vector<CString> texts;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        EXPECT_NE(box.GetLBText(i, text), CB_ERR);
        texts.push_back(text);
    }
    return texts;
}

QImage Shown(const CComboBox& box) { return box.GetWidget()->grab().toImage(); }

} // namespace

TEST(ComboBoxFill, TextsAddedInOneGoMakeTheBoxTheyMakeOneAtATime)
{
    const std::vector<CString> first{CString::FromUtf8("缺省"), "8", "10", CString::FromUtf8("七十二号")};
    const std::vector<CString> more{"36", CString::FromUtf8("初号")};
    const struct {
        const char* what;
        DWORD style;
    } cases[] = {{"editable", CBS_DROPDOWN}, {"list only", CBS_DROPDOWNLIST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillOwner owner;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
        CComboBox oneByOne, inOneGo;
        ASSERT_TRUE(oneByOne.Create(WS_VISIBLE | c.style, CRect(10, 10, 110, 160), &owner, kFirstBoxId));
        ASSERT_TRUE(inOneGo.Create(WS_VISIBLE | c.style, CRect(10, 60, 110, 210), &owner, kSecondBoxId));

        int last = CB_ERR;
        for (const CString& text : first)
            last = oneByOne.AddString(text);
        EXPECT_EQ(inOneGo.AddStrings(first), last);
        EXPECT_EQ(Texts(inOneGo), first);
        EXPECT_EQ(inOneGo.GetCurSel(), 0) << "an empty box takes its first item, as with AddString";
        EXPECT_EQ(inOneGo.GetEditText(), first.front());

        // Added to a box with a choice: appended, the choice kept.
        oneByOne.SetCurSel(2);
        inOneGo.SetCurSel(2);
        for (const CString& text : more)
            last = oneByOne.AddString(text);
        EXPECT_EQ(inOneGo.AddStrings(more), last);
        EXPECT_EQ(inOneGo.AddStrings({}), CB_ERR) << "nothing to add";
        EXPECT_EQ(Texts(inOneGo), Texts(oneByOne));
        EXPECT_EQ(inOneGo.GetCurSel(), 2);
        EXPECT_EQ(inOneGo.GetEditText(), oneByOne.GetEditText());
        EXPECT_EQ(inOneGo.GetItemData(4), oneByOne.GetItemData(4));

        owner.ShowWindow(SW_SHOW);
        QApplication::processEvents();
        // The first box takes the focus on showing: its caret is no part of the filling.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QApplication::processEvents();
        EXPECT_EQ(inOneGo.GetWidget()->size(), oneByOne.GetWidget()->size());
        EXPECT_EQ(inOneGo.GetWidget()->sizeHint(), oneByOne.GetWidget()->sizeHint());
        EXPECT_EQ(Shown(inOneGo), Shown(oneByOne));
        EXPECT_TRUE(owner.commands.empty()) << "filling tells the owner nothing";
        owner.DestroyWindow();
    }
}
