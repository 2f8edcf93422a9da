// The text tip and the hover tip as real windows offscreen; the hover tip's
// timing runs on a clock the test sets.
#include "forms/HoverTipWnd.h"
#include "forms/TipWnd.h"
#include "platform/gdi/StockObjects.h"
#include "tests/KeptPointer.h"

#include <QApplication>

#include <memory>
#include <gtest/gtest.h>

namespace {

// Checks how SplitTipLines cuts a text, where CalcTipRect places a tip, and when the live tip
// windows show and hide. The text tip belongs to an owner window and ignores a hide call made for
// another one. The hover tip is armed by SetTip, and OnIdleCheck then compares the clock and the
// cursor with what it was armed with, so its tests step the clock and call OnIdleCheck by hand.
CString Repeat(const char* piece, int times)
{
    CString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

struct OwnerWindow {
    CWnd wnd;
    explicit OwnerWindow(const CRect& rect)
    {
        // EXPECT, since the fatal ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(wnd.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, rect, nullptr, 0));
    }
};

CRect WindowRect(CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

SYSTEMTIME At(int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 7;
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    return t;
}

} // namespace

// Empty pieces are dropped wherever they stand. A carriage return goes with its line feed, so a
// piece of nothing but \r\n is no line either.
TEST(TipWindows, LineFeedsAloneMakeNoLine)
{
    struct Case {
        const char* text;
        std::vector<const char*> lines;
    } cases[] = {
        {"甲\n\n乙\n", {"甲", "乙"}},
        {"\n\n\n", {}},
        {"", {}},
        {"one", {"one"}},
        {"\na\nb", {"a", "b"}},
        {"一\r\n二\r\n\r\n", {"一", "二"}},
    };
    for (const Case& c : cases) {
        CStringArray lines;
        // A leftover entry shows that the array is emptied first, even for a text without lines.
        lines.Add("stale");
        SplitTipLines(CString::FromUtf8(c.text), lines);
        ASSERT_EQ(lines.GetSize(), int(c.lines.size())) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[int(i)], CString::FromUtf8(c.lines[i])) << c.text;
    }
}

TEST(TipWindows, TextTipPlacementFollowsOwnerPointAndDesktop)
{
    const CRect desktop(0, 0, 1000, 800);
    TipExtent extent;
    extent.width = 100;
    extent.lineHeight = 15;
    extent.height = 30;
    const CRect lowOwner(200, 500, 300, 560);  // top below the desktop's middle
    const CRect highOwner(200, 100, 300, 160);
    // Beside it on the right the tip would reach 950 + 10 + 100 = 1060, past the desktop's 1000,
    // so it goes to the left: 850 - 100 - 10 = 740.
    const CRect rightOwner(850, 100, 950, 160);
    const POINT point{400, 300};
    // Without an owner or a point the tip goes 20 pixels below the cursor, unless that passes the
    // bottom: 760 + 20 + 30 = 810 is over 800, so it sits at 760 - 30 - 10 = 720.
    struct Case {
        const char* what;
        const RECT* owner;
        const POINT* point;
        BOOL follow, aboveBelow;
        POINT cursor;
        POINT topLeft;
    } cases[] = {
        {"above a low owner at the cursor", &lowOwner, nullptr, TRUE, TRUE, {250, 520}, {250, 500 - 30 - 2}},
        {"below a high owner", &highOwner, nullptr, TRUE, TRUE, {250, 120}, {250, 160 + 10}},
        {"below, kept off the right edge", &highOwner, nullptr, TRUE, TRUE, {950, 120}, {1000 - 100, 170}},
        {"below, at the present left edge", &highOwner, nullptr, FALSE, TRUE, {950, 120}, {7, 170}},
        {"beside the owner", &highOwner, nullptr, TRUE, FALSE, {250, 120}, {300 + 10, 120}},
        {"beside, left of an owner at the right edge", &rightOwner, nullptr, TRUE, FALSE, {900, 790},
         {850 - 100 - 10, 800 - 30}},
        {"no owner: below the cursor", nullptr, nullptr, TRUE, FALSE, {10, 10}, {10, 30}},
        {"no owner: above the cursor near the bottom", nullptr, nullptr, TRUE, FALSE, {10, 760}, {10, 760 - 30 - 10}},
        {"no owner, at a point above", nullptr, &point, TRUE, TRUE, {50, 60}, {50, 300 - 30 - 10}},
        {"no owner, left of a point", nullptr, &point, TRUE, FALSE, {50, 60}, {400 - 100 - 10, 60}},
    };
    for (const Case& c : cases) {
        TipPlacement place;
        place.extent = extent;
        place.cursor = c.cursor;
        place.desktop = desktop;
        place.owner = c.owner;
        place.point = c.point;
        place.followCursor = c.follow;
        place.aboveBelow = c.aboveBelow;
        // A left edge of 7 can come from nowhere else, so it shows that a tip not following the
        // cursor keeps its present one.
        place.present = POINT{7, 9};
        const CRect rc = CTipWnd::CalcTipRect(place);
        EXPECT_EQ(rc.TopLeft(), CPoint(c.topLeft)) << c.what;
        // The rectangle is 2 pixels larger each way than the extent, while the placement reckons
        // with the bare 100 and 30.
        EXPECT_EQ(rc.Width(), 102) << c.what;
        EXPECT_EQ(rc.Height(), 32) << c.what;
    }
}

TEST(TipWindows, TextTipStaysForItsOwnerAndWithinItsWidth)
{
    const KeptPointer pointer;
    OwnerWindow x(CRect(10, 10, 110, 60));
    OwnerWindow y(CRect(300, 10, 400, 60));
    auto tip = std::make_unique<CTipWnd>();
    ASSERT_TRUE(tip->Create(CRect(0, 0, 10, 10), 270));

    tip->SetTipText(&y.wnd, Repeat("很长的提示", 60) + "\nshort", TRUE, FALSE, nullptr);
    tip->ShowTip(&y.wnd, TRUE, FALSE, nullptr);
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_TRUE(tip->IsShownFlag());
    EXPECT_EQ(tip->GetLines().GetSize(), 2);
    EXPECT_EQ(WindowRect(*tip).Width(), kTipMaxTextWidth + 2) << "a long line is cut, not widened";

    const CRect placed = WindowRect(*tip);
    // The cursor moves so that a tip placed afresh could land elsewhere; an unchanged rectangle
    // means it was not placed again.
    SetCursorPos(placed.left + 200, placed.top + 150);
    tip->ShowTip(&y.wnd, TRUE, FALSE, nullptr);
    EXPECT_EQ(WindowRect(*tip), placed) << "shown again for the same owner, it stays put";

    tip->ShowTip(&x.wnd, FALSE, FALSE, nullptr);
    EXPECT_TRUE(tip->IsWindowVisible()) << "another owner's hide leaves the tip";
    EXPECT_EQ(tip->GetTipOwner(), &y.wnd);

    tip->ShowTip(&y.wnd, FALSE, FALSE, nullptr);
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_FALSE(tip->IsShownFlag());

    tip->SetTipText(&y.wnd, "a", TRUE, FALSE, nullptr);
    EXPECT_TRUE(tip->IsWindowVisible());
    tip->SetTipText(&y.wnd, CString(), TRUE, FALSE, nullptr);
    EXPECT_FALSE(tip->IsWindowVisible()) << "an empty text hides";
}

TEST(TipWindows, TextTipHidesWhileAnotherWindowHoldsTheCapture)
{
    OwnerWindow owner(CRect(10, 10, 110, 60));
    OwnerWindow other(CRect(300, 10, 400, 60));
    auto tip = std::make_unique<CTipWnd>();
    ASSERT_TRUE(tip->Create(CRect(0, 0, 10, 10), 270));
    tip->SetTipText(&owner.wnd, "tip", TRUE, FALSE, nullptr);
    ASSERT_TRUE(tip->IsWindowVisible());
    other.wnd.SetCapture();
    // Asks for the tip to be shown, yet the capture held by the other window makes this call hide
    // it.
    tip->ShowTip(&owner.wnd, TRUE, FALSE, nullptr);
    EXPECT_FALSE(tip->IsWindowVisible());
    ReleaseCapture();
}

TEST(TipWindows, TextTipDrawsItsColoursAndEdges)
{
    auto tip = std::make_unique<CTipWnd>();
    ASSERT_TRUE(tip->Create(CRect(0, 0, 10, 10), 270));
    tip->SetTipText(nullptr, "x", TRUE, FALSE, nullptr);
    // Paints now, without waiting for the message loop, so that the pixels read below are there.
    tip->UpdateWindow();
    QImage shot = tip->GetSurface()->copy();
    const CRect rc = WindowRect(*tip);
    // A COLORREF keeps red in its lowest byte, so the channels are taken out one by one.
    const auto colour = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    EXPECT_EQ(shot.pixelColor(rc.Width() - 3, rc.Height() - 3), QColor(255, 255, 230));
    EXPECT_EQ(shot.pixelColor(0, 0), colour(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(shot.pixelColor(rc.Width() - 1, rc.Height() - 1), colour(GetSysColor(COLOR_3DDKSHADOW)));
}

TEST(TipWindows, HoverTipShowsAfterItsDelayAndHidesAfterTheOther)
{
    const KeptPointer pointer;
    SYSTEMTIME now = At(10, 15, 30);
    auto tip = std::make_unique<CHoverTipWnd>();
    // The clock reads `now` by reference, so each assignment below moves the tip's time; `now` is
    // declared first and outlives the tip.
    tip->SetClock([&now] { return now; });
    ASSERT_TRUE(tip->Create(CRect(0, 0, 10, 10), 520));
    const CRect hot(100, 100, 300, 140);
    SetCursorPos(150, 120);
    tip->SetTip(Repeat("栏目标题", 80), hot, 0, 2000);

    // A delay must be exceeded, not just reached: 0 ms is not above 0, while the 1000 ms of one
    // second later are.
    tip->OnIdleCheck();
    EXPECT_FALSE(tip->IsWindowVisible()) << "no whole second has passed";
    now = At(10, 15, 31);
    tip->OnIdleCheck();
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(WindowRect(*tip).TopLeft(), hot.TopLeft());
    EXPECT_LE(WindowRect(*tip).Width(), kTipMaxTextWidth);

    now = At(10, 15, 32);
    tip->OnIdleCheck();
    EXPECT_TRUE(tip->IsWindowVisible()) << "2000 ms is not above the hide delay";
    // Both delays count from the arming at 10:15:30, not from the showing at 10:15:31: the 3000 ms
    // passed by now are above 2000.
    now = At(10, 15, 33);
    tip->OnIdleCheck();
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetLines().GetSize(), 0);
}

TEST(TipWindows, HoverTipKeepsItsTimeWhenArmedAgainAndRestartsOnANewHour)
{
    const KeptPointer pointer;
    SYSTEMTIME now = At(10, 59, 58);
    auto tip = std::make_unique<CHoverTipWnd>();
    tip->SetClock([&now] { return now; });
    ASSERT_TRUE(tip->Create(CRect(0, 0, 10, 10), 520));
    const CRect hot(100, 100, 300, 140);
    SetCursorPos(150, 120);
    tip->SetTip("title", hot, 1000, 5000);
    now = At(10, 59, 59);
    tip->SetTip("title", hot, 1000, 5000);
    EXPECT_EQ(tip->GetReferenceTime().wSecond, 58) << "the same text and rectangle change nothing";

    // Three seconds after 10:59:58 would be enough to show, but the changed hour moves the
    // reference to 11:00:01. At 11:00:02 the 1000 ms only equal the delay; at 11:00:03 the 2000 ms
    // exceed it.
    now = At(11, 0, 1);
    tip->OnIdleCheck();
    EXPECT_FALSE(tip->IsWindowVisible()) << "a new hour restarts the wait";
    EXPECT_EQ(tip->GetReferenceTime().wHour, 11);
    now = At(11, 0, 2);
    tip->OnIdleCheck();
    EXPECT_FALSE(tip->IsWindowVisible());
    now = At(11, 0, 3);
    tip->OnIdleCheck();
    EXPECT_TRUE(tip->IsWindowVisible());

    // Leaving hides the tip at the next check, well within its 5000 ms, and empties the hot
    // rectangle.
    SetCursorPos(10, 10);
    tip->OnIdleCheck();
    EXPECT_FALSE(tip->IsWindowVisible()) << "the cursor left the hot rectangle";
    EXPECT_TRUE(tip->IsHotRectEmpty());
}

TEST(TipWindows, HoverTipUnderTheMouseDoesNotTimeOut)
{
    const KeptPointer pointer;
    SYSTEMTIME now = At(8, 0, 0);
    auto tip = std::make_unique<CHoverTipWnd>();
    tip->SetClock([&now] { return now; });
    ASSERT_TRUE(tip->Create(CRect(0, 0, 10, 10), 520));
    SetCursorPos(150, 120);
    tip->SetTip("title", CRect(100, 100, 300, 140), 0, 2000);
    now = At(8, 0, 1);
    tip->OnIdleCheck();
    ASSERT_TRUE(tip->IsWindowVisible());
    // The move sets the reference to 8:00:03, so at 8:00:04 only 1000 ms have passed; counted from
    // 8:00:00 it would be 4000, above the 2000 allowed.
    now = At(8, 0, 3);
    tip->SendMessage(WM_MOUSEMOVE, 0, 0);
    now = At(8, 0, 4);
    tip->OnIdleCheck();
    EXPECT_TRUE(tip->IsWindowVisible()) << "the time restarted at the mouse move";
}
