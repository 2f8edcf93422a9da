/*
 * Checks how a unit reports its background and alignment and passes them, or its binding, to
 * another unit. The first two tests set values on a unit and read them back through GetFormat into
 * a CUnitFormat, which the second then applies to another unit with SetFormat. The third moves a
 * binding by pointer, outside the format.
 */
#include "platform/gdi/StockObjects.h"
#include "tests/units/UnitTestSupport.h"
#include "units/PicturePathList.h"
#include "units/UnitField.h"
#include "units/UnitFormat.h"

namespace {

const RECT kCell = {0, 0, 120, 30};

TEST(UnitFormat, TheEffectiveBackgroundIsTheFillOrTheColourOrTheWindow)
{
    const struct {
        int32_t fillStyle;
        COLORREF back;
        COLORREF effective;
    } cases[] = {
        {-1, COLORREF(-1), GetSysColor(COLOR_WINDOW)},
        {-1, RGB(1, 2, 3), RGB(1, 2, 3)},
        {7, RGB(1, 2, 3), RGB(4, 5, 6)}, // the fill colour wins
    };
    for (const auto& c : cases) {
        CUnit unit(kCell, nullptr, nullptr, 0);
        FillBlock fill;
        InitFillBlock(&fill);
        fill.style = c.fillStyle;
        fill.color = RGB(4, 5, 6);
        unit.SetFillBlockRaw(&fill);
        unit.SetBackColorRaw(c.back);
        CUnitFormat format;
        // A style of -1 means no fill and a colour of -1 none set, so the choice runs fill,
        // colour, window: style 7 gives RGB(4, 5, 6) although the colour is RGB(1, 2, 3), which
        // backColor still reports.
        unit.GetFormat(&format);
        EXPECT_EQ(COLORREF(format.effectiveBackColor), c.effective);
        EXPECT_EQ(COLORREF(format.backColor), c.back);
        EXPECT_EQ(format.fillStyle, c.fillStyle);
    }
}

TEST(UnitFormat, APictureBackgroundTravelsWithItsPathAndMode)
{
    CUnit from(kCell, nullptr, nullptr, 0), to(kCell, nullptr, nullptr, 0);
    FillBlock fill;
    InitFillBlock(&fill);
    fill.style = 1;
    fill.kind = 5;
    fill.word3 = 1; // stretched
    fill.word10 = CPicturePathList::FindOrAdd(CString("/tmp/back.bmp"));
    from.SetFillBlockRaw(&fill);
    from.SetVerticalAlignmentRaw(2);
    from.SetLineAlignment(0, 2);
    CUnitFormat format;
    from.GetFormat(&format);
    EXPECT_EQ(format.pictureMode, 1);
    EXPECT_EQ(format.firstLineAlignment, 2);
    to.SetFormat(&format);
    EXPECT_EQ(to.GetBackPicturePath(), CString("/tmp/back.bmp"));
    EXPECT_EQ(std::memcmp(&to.GetFill(), &fill, sizeof fill), 0);
    EXPECT_EQ(to.GetVerticalAlignment(), 2);
    EXPECT_EQ(to.GetLineAlignment(0), 2);
}

TEST(UnitFormat, TheBindingMovesWithoutBeingFreed)
{
    CUnit a(kCell, nullptr, nullptr, 0), b(kCell, nullptr, nullptr, 0);
    auto* field = new CUnitField(1, 0);
    field->SetContentType(CUnitField::kPicture);
    a.SetBinding(field);
    EXPECT_TRUE(a.HasPictureContent());
    // DetachBinding gives the pointer up before b takes it, so the two units do not hold the field
    // at the same time.
    b.SetBinding(a.DetachBinding());
    EXPECT_EQ(a.GetBinding(), nullptr);
    EXPECT_EQ(b.GetBinding(), field);
    EXPECT_FALSE(a.HasPictureContent());
}

} // namespace
