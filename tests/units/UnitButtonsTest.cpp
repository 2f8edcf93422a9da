// Formatted-text and OLE units, the form's buttons and their frames, and the
// drop-down button.
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/UiConstants.h"
#include "tests/gdi/Canvas.h"
#include "tests/units/UnitTestSupport.h"
#include "units/BinaryCell.h"
#include "units/ButtonFrames.h"
#include "units/FormattedTextUnit.h"
#include "units/LongBinary.h"
#include "units/OleObjectUnit.h"
#include "units/SpinButton.h"
#include "units/ZarnButtonCtrl.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A window that records the commands it receives.
class Buddy : public CWnd {
public:
    // Keeps the command number and drops the LPARAM. TRUE reports the command as handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(UINT(wParam));
        return TRUE;
    }
    // Kept as a list rather than the last value, so a click that sent its command twice would be
    // noticed.
    std::vector<UINT> commands;
};

std::vector<BYTE> StoreButton(CZarnButtonCtrl& button) { return StoredBytes(button); }

} // namespace

// Key 9 is reported as handled, so the caller has no reason to act on it, but text, caret and
// selection stay as they were. The caret starts between "a" and "b", where an inserted tab or a
// moved caret would show.
TEST(FormattedTextUnit, TabIsTakenAndChangesNothing)
{
    CFormattedTextUnit unit(CRect(0, 0, 200, 60), nullptr, nullptr, 1);
    const CString text("abc");
    unit.SetText(&text);
    unit.SetCaretOffset(1);
    EXPECT_EQ(unit.OnKeyDown(9, nullptr), 1);
    EXPECT_EQ(unit.GetText(), text);
    EXPECT_EQ(unit.GetCaretOffset(), 1);
    EXPECT_FALSE(unit.HasSelection());
    EXPECT_EQ(unit.IsFormattedText(), 1);
}

// Follows one unit from an empty cell to a cell with an OLE value, and from showing the class name
// to showing the content.
TEST(OleObjectUnit, ShowsTheStoredClassOrNothing)
{
    ZoomView view(1.0f);
    COleObjectUnit unit(CRect(0, 0, 200, 30), &view, nullptr, 1);
    CBinaryCell cell;
    // Attached once. The bytes put into the cell later are seen without attaching it again, so the
    // unit reads the live cell.
    unit.AttachBinaryCell(&cell);
    Canvas cv(220, 40);
    unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_TRUE(unit.GetText().IsEmpty());
    EXPECT_EQ(unit.HasOleValue(), 0);

    const char name[] = "CZarnCntrItem";
    const std::vector<BYTE> value = OleValueOfClass(name);
    cell.SetBytes(value.data(), value.size());
    // Already true before the next redraw, as the answer follows the cell's bytes and not what was
    // last painted.
    EXPECT_EQ(unit.HasOleValue(), 1);
    unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(unit.GetText(), CString(name));

    unit.SetDisplayMode(COleObjectUnit::kContent);
    unit.Redraw(&cv.dc, nullptr, 1);
    // Ink looks for pixels that differ from the given background, so this asks that the content
    // mode paint something other than the window colour.
    EXPECT_FALSE(cv.Ink(GetSysColor(COLOR_WINDOW)).isEmpty());
    EXPECT_EQ(unit.IsOleItemModified(), 0);
    EXPECT_EQ(unit.OnLeave(nullptr), 1);
    EXPECT_EQ(unit.OnKeyDown('A', nullptr), 1);
    // The key press is taken but the character is not, so typing cannot put text in place of the
    // object.
    EXPECT_EQ(unit.OnChar('a', nullptr), 0);
}

// A click needs a press inside the rectangle and a release inside it. Each part is tried alone and
// must not count.
TEST(ZarnButtonCtrl, AClickIsAPressAndAReleaseInside)
{
    CZarnButtonCtrl button;
    Canvas cv(80, 40);
    // No rectangle has been set yet, so both forms of Draw must leave the canvas as it was.
    button.Draw(&cv.dc, TRUE);
    button.Draw(&cv.dc, TRUE, TRUE);
    EXPECT_TRUE(cv.Ink().isEmpty()) << "an empty rectangle draws nothing";

    button.SetRect(CRect(10, 10, 60, 30));
    button.OnButtonDown(&cv.dc, 0, 20, 20);
    EXPECT_EQ(button.IsPressed(), 1);
    // (70, 35) lies outside the rectangle, which ends at (60, 30). The press is abandoned there,
    // and the release must still reset the pressed state.
    button.OnMouseMove(&cv.dc, 0, 70, 35);
    EXPECT_EQ(button.OnButtonUp(&cv.dc, CPoint(70, 35)), 0) << "released outside";
    EXPECT_EQ(button.IsPressed(), 0);

    button.OnButtonDown(&cv.dc, 0, 20, 20);
    EXPECT_EQ(button.OnButtonUp(&cv.dc, CPoint(20, 20)), 1);
    // The release before this one used up the press, so a second release finds none and reports no
    // click.
    EXPECT_EQ(button.OnButtonUp(&cv.dc, CPoint(20, 20)), 0) << "one click only";
    button.OnButtonDown(&cv.dc, 0, 5, 5);
    EXPECT_EQ(button.IsPressed(), 0);
}

// Writes a button, loads the bytes into a new one and compares the fields. The order in which
// Serialize reads must match the order in which it writes, or the texts would change places.
TEST(ZarnButtonCtrl, StorageKeepsFiveTextsAndTwoIntegers)
{
    CZarnButtonCtrl button;
    button.m_strFetchSql = CString::FromUtf8("SELECT * FROM 客户 WHERE 编号=?");
    button.m_strHintSql = "SELECT name FROM t";
    button.m_strCaption = CString::FromUtf8("查找");
    button.m_strSearchField = "name";
    // 300 does not fit into a one-byte length, unlike the other texts here, so both ways of
    // storing a length are read back.
    button.m_strWindowTitle = CString(std::string(300, 'w').c_str()); // a long length form
    button.m_nHintColumn = 3;
    button.m_nCellKey = 77;
    button.SetRect(CRect(1, 2, 3, 4));
    std::vector<BYTE> stored = StoreButton(button);
    // The fetch SQL is stored first, and its length fills the first byte.
    EXPECT_EQ(stored[0], BYTE(button.m_strFetchSql.GetLength()));

    CZarnButtonCtrl copy;
    CMemFile file(stored.data(), UINT(stored.size()));
    CArchive ar(&file, CArchive::load);
    copy.Serialize(ar);
    EXPECT_EQ(copy.m_strFetchSql, button.m_strFetchSql);
    EXPECT_EQ(copy.m_strHintSql, button.m_strHintSql);
    EXPECT_EQ(copy.m_strCaption, button.m_strCaption);
    EXPECT_EQ(copy.m_strSearchField, button.m_strSearchField);
    EXPECT_EQ(copy.m_strWindowTitle, button.m_strWindowTitle);
    EXPECT_EQ(copy.m_nHintColumn, 3);
    EXPECT_EQ(copy.m_nCellKey, 77);
    // The rectangle is not stored. The source had a non-empty one, so an empty one here shows it
    // was left out.
    EXPECT_TRUE(copy.GetRect().IsRectEmpty());

    copy.Clear();
    EXPECT_TRUE(copy.m_strCaption.IsEmpty());
    EXPECT_EQ(copy.m_nCellKey, 0);
    copy.CopyFrom(button);
    EXPECT_EQ(copy.m_strCaption, button.m_strCaption);
    // CopyFrom leaves the rectangle out as well, so position stays a matter for whoever places the
    // button.
    EXPECT_TRUE(copy.GetRect().IsRectEmpty());
}

// For a rectangle of 0 to 10 the dark lines lie at x = 10 and y = 10, one pixel past the CRect's
// exclusive edge. The frame thus covers 11 by 11 pixels, and a caller must leave room for that
// extra line.
TEST(ButtonFrames, RaisedFramePaintsItsShadowOutsideAndItsFaceInside)
{
    // A background unlike the system colours, so an untouched pixel can be told from a painted
    // one.
    Canvas cv(20, 20, RGB(1, 2, 3));
    DrawRaisedFrame(&cv.dc, CRect(0, 0, 10, 10));
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(cv.At(10, i), dark) << i;
        EXPECT_EQ(cv.At(i, 10), dark) << i;
    }
    // Across the middle from left to right the columns are face at 0, light at 1, face from 2 to
    // 8, shadow at 9 and dark at 10.
    EXPECT_EQ(cv.At(0, 5), face);
    EXPECT_EQ(cv.At(1, 5), light);
    EXPECT_EQ(cv.At(5, 1), light);
    EXPECT_EQ(cv.At(9, 5), shadow);
    EXPECT_EQ(cv.At(5, 9), shadow);
    EXPECT_EQ(cv.At(2, 2), face);
    EXPECT_EQ(cv.At(8, 8), face);
    EXPECT_EQ(cv.At(11, 11), RGB(1, 2, 3));

    Canvas empty(20, 20, RGB(1, 2, 3));
    // Left equals right, so the width is zero though the height is 4. One empty side is enough to
    // draw nothing, and the header frame must leave out its text too.
    DrawRaisedFrame(&empty.dc, CRect(5, 5, 5, 9));
    DrawSunkenFrame(&empty.dc, CRect(5, 5, 5, 9));
    DrawHeaderFrame(&empty.dc, CRect(5, 5, 5, 9), "x");
    EXPECT_TRUE(empty.Ink(RGB(1, 2, 3)).isEmpty());
}

// The button starts hidden, is shown at a given place and height, and sends its command to the
// buddy and not to its parent.
TEST(SpinButton, AClickAnywhereOpensTheBuddyAndTheArrowFollowsItsHeight)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    Buddy buddy;
    ASSERT_TRUE(buddy.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 7));
    CSpinButton spin;
    ASSERT_TRUE(spin.Create(&parent, 8, &buddy));
    EXPECT_FALSE(spin.IsWindowVisible());
    // The caller chooses the height, 16; the width comes from GetSize.
    spin.ShowAt(CPoint(150, 10), 16);
    CRect client;
    spin.GetClientRect(&client);
    EXPECT_EQ(client.Height(), 16);
    EXPECT_EQ(client.Width(), spin.GetSize());

    Canvas cv(40, 40);
    spin.Paint(&cv.dc);
    // b = 15 / 4 = 3: the triangle's three rows of ink below the arrow's top.
    QRect arrow;
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // Unites the pixels in the text colour into one bounding box. A one-pixel QRect has its right
    // and bottom at that same pixel, so they compare directly with pixel positions.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < spin.GetSize(); ++x)
            if (cv.At(x, y) == ink)
                arrow |= QRect(x, y, 1, 1);
    const int b = 3;
    const int middle = (spin.GetSize() - 1) / 2;
    // With height 16 this is 15 - 12 / 2 = 9, so the arrow's first row is 9 - 3 = 6 and no ink may
    // lie below row 9.
    const int tip = 15 - (15 - b) / 2;
    EXPECT_EQ(arrow.top(), tip - b);
    EXPECT_LE(arrow.bottom(), tip);
    EXPECT_GE(arrow.left(), middle - b);
    EXPECT_LE(arrow.right(), middle + b);

    spin.SendMessage(WM_LBUTTONDOWN, 0, 0); // the border pixel at (0, 0)
    spin.SendMessage(WM_LBUTTONUP, 0, 0);
    // Press and release together send one command, not one each.
    ASSERT_EQ(buddy.commands.size(), 1u);
    EXPECT_EQ(buddy.commands[0], kDropDownCommand);

    auto* list = new CStringList;
    list->AddTail("a");
    // TRUE hands the list over, so the test must not delete it after this call.
    spin.SetValueList(list, TRUE);
    EXPECT_EQ(spin.Hide(), 1);
    EXPECT_EQ(spin.GetValueList(), nullptr) << "an owned list goes with hiding";
    CStringList borrowed;
    spin.SetValueList(&borrowed, FALSE);
    // A second Hide, with the button hidden already, reports 0. FALSE leaves the list with the
    // caller; it is on the stack and must not be deleted by the button.
    EXPECT_EQ(spin.Hide(), 0);
}
