// The pattern list: 25 items whose bands show the bitmaps' rows in the
// item's text and background colours, and their bitmap ids.
#include "dialogs/PatternCombo.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "res/PatternBitmaps.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QRgb Shown(int sysColour)
{
    const COLORREF c = GetSysColor(sysColour);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

TEST(PatternCombo, ItemsDrawTheirPatternBandInTheTextAndBackgroundColours)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    CPatternCombo box;
    ASSERT_TRUE(box.Create(WS_VISIBLE, CRect(0, 0, 120, 24), &parent, 3001));
    EXPECT_EQ(box.GetCount(), kPatternCount);
    EXPECT_EQ(box.GetSelectedPatternId(), -1);
    box.SetCurSel(20);
    EXPECT_EQ(box.GetSelectedPatternId(), 185) << "164 and 184 are no patterns";

    QImage image(40, 16, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&image);
    for (int item : {0, 3, 24}) {
        image.fill(Qt::gray);
        box.DrawItemInto(&dc, item, CRect(0, 0, 40, 16), 0);
        const BYTE* rows = PatternBitmapRows(kPatternBitmapIds[size_t(item)]);
        // The band: rows 4 to 11 of the item, the pattern anchored at (0, 0).
        for (int y = 4; y < 12; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool one = rows[y & 7] & (0x80 >> (x & 7));
                ASSERT_EQ(image.pixel(x, y), one ? Shown(COLOR_WINDOW) : Shown(COLOR_WINDOWTEXT)) << item << " " << x << "," << y;
            }
        EXPECT_EQ(image.pixel(5, 1), Shown(COLOR_WINDOW)) << "outside the band: the background";
    }
    dc.DetachTarget();
    parent.DestroyWindow();
}
