// The diagonal-lines dialog from its layout: what it opens with, how ticks
// on the far sides of the corner become end points, and what it hands back.
#include "dialogs/DlgOblique.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>

namespace {

int Beeps()
{
    int n = 0;
    for (const MessageBoxRequest& r : RecordedMessages())
        n += r.kind == MessageBoxRequest::Beep;
    return n;
}

// The tick area's point over tick k of a side of the preview.
CPoint OverTick(CDlgOblique& dlg, int side, int k)
{
    CRect preview, area;
    dlg.GetDlgItem(1034)->GetWindowRect(&preview);
    dlg.GetDlgItem(1037)->GetWindowRect(&area);
    preview.OffsetRect(-area.left, -area.top);
    const int x = preview.left + k * (preview.Width() / 8), y = preview.top + k * (preview.Height() / 8);
    switch (side) {
    case CDlgOblique::kTop: return CPoint(x, preview.top - 3);
    case CDlgOblique::kBottom: return CPoint(x, preview.bottom + 3);
    case CDlgOblique::kLeft: return CPoint(preview.left - 3, y);
    default: return CPoint(preview.right + 3, y);
    }
}

TEST(DlgOblique, AUnitWithoutLinesOpensOnTwoBlackLinesOfOnePointFromTopLeft)
{
    CDlgOblique dlg;
    DiagonalLineStyle none;
    none.color = RGB(1, 2, 3);
    dlg.LoadFromRecord(none);
    ASSERT_TRUE(dlg.Create(CDlgOblique::IDD));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1041), BST_CHECKED);
    EXPECT_EQ(dlg.GetLineCount(), 2);
    EXPECT_EQ(dlg.GetCorner(), 0);
    EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 0));
    EXPECT_FLOAT_EQ(dlg.GetPointWidth(), 1.0f);
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(dlg.GetSidePosition(side), 4);
    auto* widths = qobject_cast<QComboBox*>(dlg.GetDlgItem(1177)->GetWidget());
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ(widths->count(), CDlgOblique::kWidthCount);
    EXPECT_EQ(widths->currentText(), QString("1"));
    EXPECT_EQ(qobject_cast<QComboBox*>(dlg.GetDlgItem(1036)->GetWidget())->currentIndex(), 0) << "black";
}

TEST(DlgOblique, AStoredRecordPresetsCornerEndPointsAndColour)
{
    struct Case {
        int count;
        float points;
        int countIndex;
        int widthIndex;
    } cases[] = {
        {3, 2.0f, 2, 4},
        {0, 0.5f, 0, 1}, // a stored "无" reopens as one line
        {1, 0.7f, 0, 2}, // a width outside the table leaves "1"
    };
    for (const Case& c : cases) {
        DiagonalLineStyle record;
        record.present = 1;
        record.count = BYTE(c.count);
        record.startCorner = 1;
        record.color = RGB(255, 0, 0);
        record.penPoints = c.points;
        record.firstEighths = 2;
        record.secondEighths = 6;
        CDlgOblique dlg;
        dlg.LoadFromRecord(record);
        EXPECT_EQ(dlg.GetCountIndex(), c.countIndex) << c.count;
        EXPECT_EQ(dlg.GetWidthIndex(), c.widthIndex) << c.points;
        EXPECT_EQ(dlg.GetSidePosition(CDlgOblique::kBottom), 2) << "top right: first end on the bottom";
        EXPECT_EQ(dlg.GetSidePosition(CDlgOblique::kLeft), 6);
        BYTE first = 0, second = 0;
        dlg.GetEndPoints(&first, &second);
        EXPECT_EQ(first, 2);
        EXPECT_EQ(second, 6);
    }
}

TEST(DlgOblique, TicksOnAFarSideBecomeEndPointsAndOthersBeep)
{
    CDlgOblique dlg;
    ASSERT_TRUE(dlg.Create(CDlgOblique::IDD));
    ClearRecordedMessages();

    // Top left: the right side is a far side.
    dlg.HoverTickArea(OverTick(dlg, CDlgOblique::kRight, 6));
    EXPECT_EQ(dlg.GetHotSide(), CDlgOblique::kRight);
    EXPECT_EQ(dlg.GetHotTick(), 6);
    dlg.ClickTickArea();
    BYTE first = 0, second = 0;
    dlg.GetEndPoints(&first, &second);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(second, 4);
    EXPECT_EQ(Beeps(), 0);

    // The left side is not one of the corner's far sides.
    dlg.HoverTickArea(OverTick(dlg, CDlgOblique::kLeft, 3));
    EXPECT_EQ(dlg.GetHotSide(), CDlgOblique::kLeft);
    dlg.ClickTickArea();
    EXPECT_EQ(dlg.GetSidePosition(CDlgOblique::kLeft), 4);
    EXPECT_EQ(Beeps(), 1);

    // With one line no tick applies; with none a far-side tick is kept.
    dlg.CheckDlgButton(1040, BST_CHECKED);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1040, BN_CLICKED), 0);
    EXPECT_EQ(dlg.GetLineCount(), 1);
    dlg.HoverTickArea(OverTick(dlg, CDlgOblique::kBottom, 2));
    dlg.ClickTickArea();
    EXPECT_EQ(dlg.GetSidePosition(CDlgOblique::kBottom), 4);
    EXPECT_EQ(Beeps(), 2);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1043, BN_CLICKED), 0);
    EXPECT_EQ(dlg.GetLineCount(), 0);
    dlg.ClickTickArea();
    EXPECT_EQ(dlg.GetSidePosition(CDlgOblique::kBottom), 2);

    // Inside the preview there is no hot side.
    CRect preview;
    dlg.GetDlgItem(1034)->GetWindowRect(&preview);
    CRect area;
    dlg.GetDlgItem(1037)->GetWindowRect(&area);
    dlg.HoverTickArea(CPoint(preview.CenterPoint().x - area.left, preview.CenterPoint().y - area.top));
    EXPECT_EQ(dlg.GetHotSide(), CDlgOblique::kNoSide);
}

TEST(DlgOblique, CornerPatternsEndWhereTheSidePositionsSay)
{
    QImage image(81, 81, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachSurface(&image);
    const int sides[4] = {4, 2, 6, 4}; // left, top, right, bottom
    CDlgOblique::DrawCornerPattern(&dc, CRect(0, 0, 80, 80), 0, CDlgOblique::kTwoLines, sides, RGB(255, 0, 0), 1);
    // From the top left to the right side at 6/8 and the bottom at 4/8.
    EXPECT_EQ(image.pixel(40, 30), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 40), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(40, 40), qRgb(255, 255, 255)) << "no line to the opposite corner";
}

} // namespace
