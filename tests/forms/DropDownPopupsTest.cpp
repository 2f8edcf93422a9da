// The drop-down choice list and the drop-down calendar as real windows
// offscreen, opened from their drop-down button as the cells open them.
#include "forms/ChoiceListWnd.h"
#include "forms/DropCalendar.h"
#include "forms/DropDownPlacement.h"
#include "forms/TipText.h"
#include "platform/core/StringList.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/SystemMetrics.h"
#include "units/SpinButton.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The cell's owner: counts the picks it hears of and answers the calendar's date.
class OwnerWnd : public CWnd, public ICalendarDateSource {
public:
    // Both counters only grow, so a test that opens the popup twice compares running totals.
    int picks = 0;
    int selects = 0;
    // Handed out through GetCalendarDate. A test that wants another starting date sets it before
    // the calendar opens.
    COleDateTime date{2023, 2, 14, 0, 0, 0};
    COleDateTime GetCalendarDate() override { return date; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only the low word holds the command's id, so the comparison ignores whatever the high
        // word carries. Other commands go on to the base class.
        if (LOWORD(DWORD(wParam)) == kChoicePickedCommand) {
            ++picks;
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The selection is counted and still passed on, so the base class sets the result as it
        // does for other notifications.
        if (reinterpret_cast<NMHDR*>(lParam)->code == MCN_SELECT)
            ++selects;
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// The casts to WORD keep the low 16 bits, so a negative coordinate survives the packing: -1
// travels as 0xFFFF. Tests rely on this for points left of the list.
LPARAM At(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }

// The owner is declared first and so destroyed last, after the list and the button that were
// created as its children.
struct ChoiceFixture {
    OwnerWnd owner;
    CSpinButton button;
    CChoiceListWnd list;
    CStringList values;

    explicit ChoiceFixture(int count, const char* stem = "值")
    {
        EXPECT_TRUE(owner.CreateEx(0, nullptr, "cells", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 600), nullptr, 0));
        // The list and the button refer to each other: the list takes the button's address before
        // the button has a window, and the button then takes the list as its buddy.
        EXPECT_TRUE(list.Create(287, &button, &owner));
        EXPECT_TRUE(button.Create(&owner, 290, &list));
        list.SetNotifyWnd(&owner);
        for (int i = 0; i < count; ++i) {
            CString v;
            v.Format("%s%d", stem, i);
            values.AddTail(v);
        }
        // The button gets the address of the values, and items that a test adds after construction
        // still show up at the next Open. Tests with a count of 0 fill the list that way.
        button.SetValueList(&values, FALSE);
        button.ShowAt(CPoint(300, 40), 18);
    }
    void Open()
    {
        button.ActivateBuddy();
        // Paints at once instead of waiting for the message loop; the tests that copy the surface
        // need the pixels to be there.
        list.UpdateWindow();
    }
    // Counts rows from the top of the visible page, not items from the start of the list: in a
    // scrolled list, visible row 0 is the item at GetTopIndex(). The small offsets keep the point
    // inside the row, clear of its edges.
    CPoint RowPoint(int visibleRow)
    {
        const CRect area = list.ItemArea();
        return CPoint(area.left + 5, area.top + visibleRow * list.GetItemHeight() + 2);
    }
    // Sent straight to the list, so the key is handled before the call returns and does not depend
    // on which window has the focus.
    void Key(UINT vk) { list.SendMessage(WM_KEYDOWN, vk, 0); }
};

} // namespace

TEST(ChoiceList, TenRowsAtMostWithTheScrollBarBeyond)
{
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    // 10 and 11 stand on either side of the limit: ten items still fit without a scroll bar, and
    // the eleventh brings it in.
    for (int count : {1, 10, 11, 40}) {
        ChoiceFixture f(count, "一个相当长的选择项");
        f.Open();
        ASSERT_TRUE(f.list.IsWindowVisible()) << count;
        const int rows = std::min(count, 10);
        CRect rc;
        f.list.GetWindowRect(&rc);
        // The 2 is the frame, one pixel above the rows and one below. With 40 items the height is
        // still that of ten rows plus 2.
        EXPECT_EQ(rc.Height(), rows * f.list.GetItemHeight() + 2) << count;
        EXPECT_EQ(f.list.GetScrollBar().IsWindowVisible() != FALSE, count > 10) << count;
        if (count > 10) {
            EXPECT_GT(rc.Width(), scrollWidth + 1);
            EXPECT_LT(f.list.ItemArea().Width(), rc.Width() - scrollWidth) << "the rows leave room for the bar";
        }
        EXPECT_EQ(CWnd::GetCapture(), &f.list) << "the button hands the capture to the open list";
        EXPECT_EQ(f.list.GetCurSel(), -1);
    }
}

TEST(ChoiceList, WidthStaysBetweenThreeScrollBarsAndItsLimit)
{
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    // The items are just "0", "1" and "2", narrower than three scroll bars, so the lower limit
    // decides the width.
    ChoiceFixture narrow(3, "");
    narrow.Open();
    EXPECT_EQ(narrow.list.GetDropSize().cx, 3 * scrollWidth);

    ChoiceFixture wide(0);
    CString longItem;
    // 400 characters on one line are meant to exceed both upper limits, so the smaller of the two
    // decides the width.
    for (int i = 0; i < 200; ++i)
        longItem += "很长";
    wide.values.AddTail(longItem);
    wide.Open();
    EXPECT_EQ(wide.list.GetDropSize().cx, std::min(CChoiceListWnd::kMaxWidth, DesktopRect().Width() / 2));
}

// The rows leave room for every item's whole text, measured in the list's
// own font: the frame's pixels are not taken from the text.
TEST(ChoiceList, TheRowsHoldTheirWidestText)
{
    // Nine and twelve items cover a list without and with the scroll bar, which takes its width
    // from the window and must not take it from the text.
    const struct {
        int count;
        const char* stem;
    } cases[] = {{9, "无权访问"}, {3, "一个相当长的选择项"}, {12, "一个相当长的选择项"}, {2, "ab"}};
    for (const auto& c : cases) {
        ChoiceFixture f(c.count, c.stem);
        f.Open();
        ASSERT_TRUE(f.list.IsWindowVisible()) << c.stem;
        CClientDC dc(&f.list);
        // A device context starts with a font of its own. Without this selection the widths would
        // be measured in a font other than the one the rows use.
        CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
        int widest = 0;
        // Measures the texts as displayed, not the values: a two-line value is shown joined by a
        // separator and is wider than either of its lines.
        for (int i = 0; i < f.list.GetDisplayItems().GetSize(); ++i)
            widest = std::max(widest, int(dc.GetTextExtent(f.list.GetDisplayItems()[i]).cx));
        dc.SelectObject(old);
        EXPECT_GE(f.list.ItemArea().Width(), widest) << c.count << " x " << c.stem;
    }
}

TEST(ChoiceList, TwoLineItemShowsOnOneRowAndLabelsByItsFirstLine)
{
    ChoiceFixture f(0);
    f.values.AddTail(CString::FromUtf8("男\n男性"));
    f.values.AddTail("plain");
    f.Open();
    EXPECT_EQ(f.list.GetDisplayItems()[0], CString::FromUtf8("男  |  男性"));
    EXPECT_EQ(f.list.GetItemLabel(0), CString::FromUtf8("男"));
    EXPECT_EQ(f.list.GetItemLabel(1), CString("plain"));
}

TEST(ChoiceList, PressHighlightsAndOnlyTheReleaseOnItPicks)
{
    ChoiceFixture f(5);
    f.Open();
    const CPoint third = f.RowPoint(2);
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(third.x, third.y));
    EXPECT_EQ(f.list.GetHotIndex(), 2);
    EXPECT_TRUE(f.list.IsWindowVisible()) << "a press only highlights";
    EXPECT_EQ(f.owner.picks, 0);
    f.list.SendMessage(WM_LBUTTONUP, 0, At(third.x, third.y));
    EXPECT_FALSE(f.list.IsWindowVisible());
    EXPECT_EQ(f.owner.picks, 1);
    EXPECT_EQ(f.list.GetCurSel(), 2);
    EXPECT_FALSE(f.button.IsArrowPressed());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // The same list opens again with item 2 picked before. The -1 at the end shows that the
    // earlier pick does not linger.
    f.Open();
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(third.x, third.y));
    const CPoint first = f.RowPoint(0);
    // The highlight is on row 2, while this release lies at the height of row 0 and 100 pixels to
    // the left, outside the rows.
    f.list.SendMessage(WM_LBUTTONUP, 0, At(first.x - 100, first.y));
    EXPECT_FALSE(f.list.IsWindowVisible());
    EXPECT_EQ(f.owner.picks, 1) << "a release off the highlighted row picks nothing";
    EXPECT_EQ(f.list.GetCurSel(), -1);
}

TEST(ChoiceList, ClosingWithoutAPick)
{
    struct Case {
        const char* what;
        std::function<void(ChoiceFixture&)> close;
    } cases[] = {
        {"losing the focus", [](ChoiceFixture& f) { f.list.SendMessage(WM_KILLFOCUS, 0, 0); }},
        {"Esc", [](ChoiceFixture& f) { f.Key(VK_ESCAPE); }},
        {"the Esc accelerator", [](ChoiceFixture& f) { f.list.SendMessage(WM_COMMAND, 32768, 0); }},
        {"a press outside", [](ChoiceFixture& f) { f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 900)); }},
    };
    for (const Case& c : cases) {
        ChoiceFixture f(5);
        f.Open();
        // Moves the highlight from item 0 to item 1, so the closing has a highlighted item that it
        // could wrongly report as a pick.
        f.Key(VK_DOWN);
        c.close(f);
        EXPECT_FALSE(f.list.IsWindowVisible()) << c.what;
        EXPECT_EQ(f.owner.picks, 0) << c.what;
        // The flag is global and outlives the fixture; left set, it would carry over into the next
        // case.
        EXPECT_FALSE(g_bChoiceListClosing);
    }
    // The counterpart to the cases above: the same steps, ended by Enter, do pick.
    ChoiceFixture f(5);
    f.Open();
    f.Key(VK_DOWN);
    f.Key(VK_RETURN);
    EXPECT_EQ(f.owner.picks, 1) << "Enter picks the highlighted item";
    EXPECT_EQ(f.list.GetCurSel(), 1);
}

TEST(ChoiceList, PagesScrollAndArrowsMoveTheHighlight)
{
    // With 25 items and ten rows the last page starts at 25 - 10 = 15, so the second Page Down
    // stops there instead of at 20, and Page Up then goes back to 5.
    ChoiceFixture f(25);
    f.Open();
    f.Key(VK_NEXT);
    EXPECT_EQ(f.list.GetTopIndex(), 10);
    EXPECT_EQ(f.list.GetHotIndex(), 0) << "Page Down keeps the highlight";
    f.Key(VK_NEXT);
    EXPECT_EQ(f.list.GetTopIndex(), 15) << "no further than the last page";
    f.Key(VK_PRIOR);
    EXPECT_EQ(f.list.GetTopIndex(), 5);
    // The highlight is still on item 0, above the page that starts at 5. This key only brings it
    // back into view; the next one moves it.
    f.Key(VK_DOWN);
    EXPECT_EQ(f.list.GetTopIndex(), 0) << "a highlight above the page scrolls into view first";
    EXPECT_EQ(f.list.GetHotIndex(), 0);
    for (int i = 0; i < 10; ++i)
        f.Key(VK_DOWN);
    // Ten steps from item 0 reach item 10, one past the page of items 0 to 9, so the page becomes
    // 1 to 10. Going up to item 8 stays within that page and scrolls nothing.
    EXPECT_EQ(f.list.GetHotIndex(), 10);
    EXPECT_EQ(f.list.GetTopIndex(), 1) << "leaving the page scrolls one row";
    EXPECT_EQ(f.list.GetScrollBar().GetScrollPos(), 1);
    f.Key(VK_UP);
    f.Key(VK_UP);
    EXPECT_EQ(f.list.GetHotIndex(), 8);
    EXPECT_EQ(f.list.GetTopIndex(), 1);
}

TEST(ChoiceList, WheelMovesOneLineAndPartTurnsGoUp)
{
    ChoiceFixture f(25);
    f.Open();
    ASSERT_TRUE(f.list.GetScrollBar().IsWindowVisible());
    // The wheel's distance is a signed value in the high word of wParam. A turn of -240 moves one
    // line just like -120, so the two messages together reach 2, not 3.
    f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(-120))), 0);
    f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(-240))), 0);
    EXPECT_EQ(f.list.GetTopIndex(), 2);
    f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(-60))), 0);
    EXPECT_EQ(f.list.GetTopIndex(), 1) << "less than a notch towards the user scrolls up";

    ChoiceFixture few(4);
    few.Open();
    few.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(-120))), 0);
    EXPECT_EQ(few.list.GetTopIndex(), 0) << "no scroll bar, no wheel";
}

TEST(ChoiceList, HotRowIsDrawnInTheHighlightColour)
{
    ChoiceFixture f(5);
    f.Open();
    const CPoint second = f.RowPoint(1);
    f.list.SendMessage(WM_MOUSEMOVE, 0, At(second.x, second.y));
    const QImage shot = f.list.GetSurface()->copy();
    // Window coordinates are logical pixels and the image holds device pixels: at a ratio of 2, x
    // = 50 is read at pixel 100.
    const qreal ratio = shot.devicePixelRatio();
    const CRect area = f.list.ItemArea();
    // Two pixels from the right edge the short item texts do not reach, so the sample is the row's
    // background and not a letter.
    const QColor hot = shot.pixelColor(int((area.right - 2) * ratio), int((second.y) * ratio));
    const QColor plain = shot.pixelColor(int((area.right - 2) * ratio), int(f.RowPoint(3).y * ratio));
    EXPECT_EQ(hot, QColor(0, 0, 125));
    EXPECT_EQ(plain, QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 0, 0)) << "the frame";
}

// Chinese characters reach past the cell height their font reports: each
// row leaves them room, so that no row's strip cuts the top or the foot of a
// character (a cut character leaves ink on the strip's first or last line).
TEST(ChoiceList, RowsShowTheirCharactersWhole)
{
    // Grey levels below this count as ink; the fainter smoothing at a character's edge does not.
    constexpr int kDark = 100;
    ChoiceFixture f(0);
    for (const char* item : {"文本", "字节", "整型", "长整型", "单精度型", "双精度型"})
        f.values.AddTail(CString::FromUtf8(item));
    f.Open();
    const QImage shot = f.list.GetSurface()->copy();
    const qreal ratio = shot.devicePixelRatio();
    const CRect area = f.list.ItemArea();
    const int height = f.list.GetItemHeight();
    ASSERT_GT(height, 0);
    const auto inkOnLine = [&](int y) {
        for (int x = area.left; x < area.right; ++x)
            if (qGray(shot.pixel(int(x * ratio), int(y * ratio))) < kDark)
                return true;
        return false;
    };
    // The first row is the highlighted one: the plain rows are looked at.
    for (int row = 1; row < f.values.GetCount(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int top = area.top + row * height;
        EXPECT_FALSE(inkOnLine(top)) << "the strip's first line";
        EXPECT_FALSE(inkOnLine(top + height - 1)) << "the strip's last line";
        // An empty row would pass both edge checks, so some ink must also be found between them.
        bool drawn = false;
        for (int y = top; y < top + height && !drawn; ++y)
            drawn = inkOnLine(y);
        EXPECT_TRUE(drawn) << "the row's text";
    }
}

TEST(DropDownPlacement, OpensAboveWhereTheScreenOrTheParentEnds)
{
    const CRect desktop(0, 0, 1000, 800);
    const CRect parent(100, 100, 700, 600);
    // The popup is 120 wide and 100 high, and its right edge follows the anchor's: 300 - 120 =
    // 180. Below an anchor ending at 568 it would reach 668, past the parent's 600, so it goes
    // above, from 450. Where the parent ends at 260, above would start at 50, over the parent's
    // top of 100, so it stays below. An anchor ending at 130 would give a left edge of 10, which
    // is moved to the parent's 100.
    struct Case {
        const char* what;
        CRect anchor;
        CRect parent;
        CRect expected;
    } cases[] = {
        {"below the anchor", CRect(280, 200, 300, 218), parent, CRect(180, 218, 300, 318)},
        {"above near the screen's bottom", CRect(280, 750, 300, 768), parent, CRect(180, 650, 300, 750)},
        {"above near the parent's bottom with room", CRect(280, 550, 300, 568), parent, CRect(180, 450, 300, 550)},
        {"below when the parent has no room above", CRect(280, 150, 300, 168), CRect(100, 100, 700, 260),
         CRect(180, 168, 300, 268)},
        {"moved right inside the parent", CRect(110, 200, 130, 218), parent, CRect(100, 218, 220, 318)},
        {"kept on the screen's left", CRect(-50, 200, 60, 218), parent, CRect(100, 218, 220, 318)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceDropDown(c.anchor, 120, 100, desktop, c.parent), c.expected) << c.what;
}

namespace {

// The owner serves as parent, as source of the starting date and as receiver of the selection. The
// calendar is created before the button, which takes it as its buddy, and learns its anchor last.
struct CalendarFixture {
    OwnerWnd owner;
    CDropCalendar calendar;
    CSpinButton button;

    CalendarFixture()
    {
        EXPECT_TRUE(owner.CreateEx(0, nullptr, "cells", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 600), nullptr, 0));
        EXPECT_TRUE(calendar.Create(&owner));
        EXPECT_TRUE(button.Create(&owner, CDropCalendar::kAnchorId, &calendar));
        calendar.SetAnchor(&button);
        button.ShowAt(CPoint(300, 40), 18);
    }
    COleDateTime Selected()
    {
        COleDateTime d;
        calendar.GetCurSel(d);
        return d;
    }
    QCalendarWidget* Widget() { return qobject_cast<QCalendarWidget*>(calendar.GetWidget()); }
};

} // namespace

TEST(DropCalendar, OpensOnTheCellsDateAndASecondDropChangesNothing)
{
    CalendarFixture f;
    f.button.ActivateBuddy();
    ASSERT_TRUE(f.calendar.IsWindowVisible());
    EXPECT_EQ(f.Selected().GetYear(), 2023);
    EXPECT_EQ(f.Selected().GetMonth(), 2);
    EXPECT_EQ(f.Selected().GetDay(), 14);
    EXPECT_EQ(CWnd::GetCapture(), &f.calendar);

    // The 20th differs from the owner's 14th, so a second drop that fetched the date again would
    // show.
    f.calendar.SetCurSel(COleDateTime(2023, 2, 20, 0, 0, 0));
    f.calendar.SendMessage(WM_COMMAND, kDropDownCommand, 0);
    EXPECT_EQ(f.Selected().GetDay(), 20) << "open already: the selection stays";
    f.calendar.CloseUp();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(DropCalendar, MonthArrowsKeepItOpenAndAPressOutsideClosesIt)
{
    CalendarFixture f;
    f.button.ActivateBuddy();
    // The arrow is found by the object name Qt gives it inside its calendar widget; the check for
    // null stops the test if that name is not there.
    auto* next = f.Widget()->findChild<QToolButton*>("qt_calendar_nextmonth");
    ASSERT_NE(next, nullptr);
    // Turns the page from February to March, a click inside the popup that must count neither as a
    // pick nor as a press outside.
    next->click();
    int year = 0, month = 0;
    f.calendar.GetShownMonth(year, month);
    EXPECT_EQ(month, 3);
    EXPECT_TRUE(f.calendar.IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), &f.calendar);

    // A real press on the owner's window reaches the calendar through the capture.
    QWidget* cells = f.owner.GetClientWidget();
    const QPoint local(20, 300);
    QMouseEvent press(QEvent::MouseButtonPress, local, cells->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the closing can be checked on the next
    // line and the event may live on the stack.
    QApplication::sendEvent(cells, &press);
    EXPECT_FALSE(f.calendar.IsWindowVisible());
    EXPECT_EQ(f.owner.selects, 0) << "the cell hears of no pick";
    EXPECT_EQ(f.owner.date.GetDay(), 14);
}

TEST(DropCalendar, ADayClickedTellsTheOwner)
{
    CalendarFixture f;
    // Month 13 and day 40 make the date invalid, and the calendar then opens on the current day
    // instead.
    f.owner.date = COleDateTime(2023, 13, 40, 0, 0, 0); // no valid date: today
    f.button.ActivateBuddy();
    const COleDateTime today = COleDateTime::GetCurrentTime();
    EXPECT_EQ(f.Selected().GetDay(), today.GetDay());
    // Emitting Qt's signal stands for the mouse click and spares working out where a day's cell
    // lies. The calendar turns it into an MCN_SELECT notification, which the owner counts.
    emit f.Widget()->clicked(QDate(2024, 1, 5));
    EXPECT_EQ(f.owner.selects, 1);
}
