// The colour pickers' items: swatch on the half of their kind, the colour
// looked up by the item's name, navy behind a highlighted item.
#include "dialogs/PickerMenu.h"
#include "platform/gdi/DC.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Paints a single picker item without a real menu: a DRAWITEMSTRUCT is filled by hand, its hDC
// pointing to a CDC that draws into an image, and the test then reads pixels from the returned
// image. itemData carries a raw pointer into name, so name has to live until DrawItem returns. The
// surface is detached before the image is handed back.
QImage DrawPickerItem(int kind, const char* utf8Name, bool highlighted)
{
    QImage image(60, 18, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachSurface(&image);
    CPickerMenu picker(kind);
    const CString name = CString::FromUtf8(utf8Name);
    DRAWITEMSTRUCT d;
    d.CtlType = ODT_MENU;
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = highlighted ? ODS_SELECTED : 0;
    d.hDC = &dc;
    d.rcItem = {0, 0, 60, 18};
    d.itemData = reinterpret_cast<DWORD_PTR>(name.GetString());
    picker.DrawItem(&d);
    dc.DetachTarget();
    return image;
}

} // namespace

// The item is 60 wide, so x = 45 lies in the right half, where kTextColours puts its swatch, and x
// = 15 in the left half, used by kWithAutomatic. The name "..." gives grey in both kinds.
TEST(PickerMenu, ItemsShowTheirColourOnTheHalfOfTheirKind)
{
    struct Case {
        int kind;
        const char* name;
        bool highlighted;
        int swatchX, otherX;
        QRgb swatch, frame;
    } cases[] = {
        {CPickerMenu::kTextColours, "红色", false, 45, 10, qRgb(255, 0, 0), qRgb(0, 0, 0)},
        {CPickerMenu::kTextColours, "...", false, 45, 10, qRgb(128, 128, 128), qRgb(0, 0, 0)},
        {CPickerMenu::kWithAutomatic, "自动", false, 15, 50, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {CPickerMenu::kWithAutomatic, "...", true, 15, 50, qRgb(128, 128, 128), qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const QImage image = DrawPickerItem(c.kind, c.name, c.highlighted);
        EXPECT_EQ(image.pixel(c.swatchX, 9), c.swatch) << c.name;
        EXPECT_EQ(image.pixel(c.swatchX, 1), c.frame) << c.name << ": the frame one pixel in";
        // Row 0 lies outside the frame, which starts at row 1, so the highlight shows there.
        if (c.highlighted) {
            EXPECT_EQ(image.pixel(c.swatchX, 0), qRgb(0, 0, 128)) << "navy behind it";
        }
    }
    CPickerMenu picker(CPickerMenu::kTextColours);
    MEASUREITEMSTRUCT m;
    // Preset as the system would do it. MeasureItem has to fill in the width and leave this value
    // alone.
    m.itemHeight = 19;
    picker.MeasureItem(&m);
    EXPECT_EQ(m.itemWidth, 60u);
    EXPECT_EQ(m.itemHeight, 19u) << "the system's height stays";
}
