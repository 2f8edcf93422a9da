// The picture unit: the modes of showing a picture field, scrolling and descriptions.
#include "platform/ui/ScrollBar.h"
#include "tests/gdi/Canvas.h"
#include "tests/gdi/EmfBuilder.h"
#include "tests/units/PictureTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/BinaryCell.h"
#include "units/ContentBlock.h"
#include "units/LongBinary.h"
#include "units/PictureImage.h"
#include "units/PictureUnit.h"

#include <gtest/gtest.h>

namespace {

// A view with the two picture scroll bars.
class PictureView : public ZoomView {
public:
    PictureView() : ZoomView(1.0f)
    {
        // The view's window comes first because both bars are created as its children.
        CreateEx(0, nullptr, "view", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 300), nullptr, 0);
        vertical.Create(SBS_VERT | WS_CHILD, CRect(0, 0, 17, 100), this, 1);
        horizontal.Create(SBS_HORZ | WS_CHILD, CRect(0, 0, 100, 17), this, 2);
        // A child window counts as visible only while its parent is shown. Without this,
        // IsWindowVisible on a bar would be false whatever the unit did with it.
        ShowWindow(SW_SHOW);
    }
    // Lends the unit one of the view's own bars, which the view keeps owning. The method is const
    // but callers need to change the bar, hence the cast.
    CScrollBar* GetPictureScrollBar(BOOL isVertical) const override
    {
        return const_cast<CScrollBar*>(isVertical ? &vertical : &horizontal);
    }
    CScrollBar vertical;
    CScrollBar horizontal;
};

// Members are built in the order they are declared, so the view stands before the unit, whose
// initialiser takes its address. The cell holds the 400 x 100 picture, twice as wide as the unit
// and half as high.
struct PictureFixture {
    PictureView view;
    CPictureUnit unit{CRect(0, 0, 200, 200), &view, nullptr, 1};
    CBinaryCell cell;
    PictureFixture()
    {
        unit.SetRect(CRect(0, 0, 200, 200), 1, 1);
        const LongBinaryBytes value = WidePicture();
        cell.SetBytes(value.data(), value.size());
        unit.AttachBinaryCell(&cell);
    }
};

} // namespace

TEST(PictureUnit, FitDrawsThePictureAtTheTopAndWhiteBelow)
{
    PictureFixture f;
    // The green ground tells pixels the unit never touched from those it filled with white.
    Canvas cv(220, 220, RGB(0, 255, 0));
    // Fitting 400 x 100 into a width of 200 halves it to 200 x 50, so row 49 is the last of the
    // picture and row 50 the first white one.
    f.unit.SetDisplayMode(CPictureUnit::kFit);
    f.unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(cv.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(199, 49), RGB(0, 0, 255));
    EXPECT_EQ(cv.At(100, 50), RGB(255, 255, 255));
    EXPECT_EQ(cv.At(199, 199), RGB(255, 255, 255));
    EXPECT_EQ(cv.At(205, 100), RGB(0, 255, 0)) << "nothing outside the unit";

    // Stretching gives up the proportions and fills all 200 rows, so row 199, white a moment ago,
    // now shows the picture.
    f.unit.SetDisplayMode(CPictureUnit::kStretch);
    f.unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(cv.At(0, 199), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(199, 199), RGB(0, 0, 255));
}

TEST(PictureUnit, NaturalSizeScrollsByBarAndByDragging)
{
    PictureFixture f;
    Canvas cv(220, 220);
    f.unit.SetDisplayMode(CPictureUnit::kNatural);
    f.unit.Redraw(&cv.dc, nullptr, 1);
    // The left 200 of the 400 columns are visible and they are all red. The picture ends at row
    // 100, so row 150 is white.
    EXPECT_EQ(cv.At(199, 50), RGB(255, 0, 0)) << "the left 200 pixels";
    EXPECT_EQ(cv.At(100, 150), RGB(255, 255, 255));

    // A hit near the lower edge sets up and shows the horizontal bar. Its range covers the
    // picture's columns, 0 to 399, and its page is the unit's width of 200.
    EXPECT_EQ(f.unit.OnScrollBarHit(&cv.dc, CPoint(100, 195)), 1);
    int low = -1, high = -1;
    f.view.horizontal.GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 399);
    SCROLLINFO info;
    f.view.horizontal.GetScrollInfo(&info);
    EXPECT_EQ(info.nPage, 200u);
    EXPECT_TRUE(f.view.horizontal.IsWindowVisible());
    // The same kind of hit near the right edge returns 0, because 100 rows fit into 200 and there
    // is nothing to scroll.
    EXPECT_EQ(f.unit.OnScrollBarHit(&cv.dc, CPoint(195, 50)), 0) << "not taller than the unit";

    // Dragging left by 100 - 70 = 30 scrolls right by 30, and the bar follows. The change from red
    // to blue, at picture column 200, then appears at 200 - 30 = 170.
    f.unit.OnButtonDown(&cv.dc, 0, CPoint(100, 100));
    f.unit.OnMouseMove(&cv.dc, CPoint(70, 100));
    EXPECT_EQ(f.cell.m_nScrollX, 30);
    EXPECT_EQ(f.view.horizontal.GetScrollPos(), 30);
    EXPECT_EQ(cv.At(169, 50), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(170, 50), RGB(0, 0, 255));
    // This drag asks for 100 + 500 = 600 and is held at 199, which is the range's end of 399 less
    // the page of 200.
    f.unit.OnMouseMove(&cv.dc, CPoint(-500, 100));
    EXPECT_EQ(f.cell.m_nScrollX, 199) << "stops one short of the last column";

    f.unit.OnHScrollBar(&f.view.horizontal, &cv.dc, 6, 0); // top
    EXPECT_EQ(f.cell.m_nScrollX, 0);
    // A page of 200 from position 0 runs into the same limit of 199. The line step after it moves
    // by a single pixel.
    f.unit.OnHScrollBar(&f.view.horizontal, &cv.dc, 3, 0); // page right
    EXPECT_EQ(f.cell.m_nScrollX, 199);
    f.unit.OnHScrollBar(&f.view.horizontal, &cv.dc, 0, 0); // line left
    EXPECT_EQ(f.cell.m_nScrollX, 198);

    // The bar was made visible by the hit above. Whatever the mode changes do with it in between,
    // it has to be hidden once the unit is left, and leaving accepts a null device context.
    f.unit.SetDisplayMode(CPictureUnit::kStretch, &cv.dc);
    f.unit.SetDisplayMode(CPictureUnit::kNatural, &cv.dc);
    f.unit.OnLeave(nullptr);
    EXPECT_FALSE(f.view.horizontal.IsWindowVisible());
}

TEST(PictureUnit, DescriptionsNameWhatTheFieldHolds)
{
    PictureView view;
    CPictureUnit unit(CRect(0, 0, 200, 40), &view, nullptr, 1);
    // In this mode the unit shows a text about the value. The checks below read that text after a
    // Redraw, following each change of the cell.
    unit.SetDisplayMode(CPictureUnit::kDescription);
    CBinaryCell cell;
    unit.AttachBinaryCell(&cell);
    Canvas cv(220, 60);

    // The value holds a path and no picture bytes. The test creates no such file, and the
    // description still gives the label followed by the path.
    const LongBinaryBytes named = MakePictureFileNameValue(kPictureBmp, CString("/pictures/a.bmp"));
    cell.SetBytes(named.data(), named.size());
    unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(Utf8(unit.GetText()), "图片: /pictures/a.bmp");

    // A picture stored in the value itself has no name to show, so the label stands alone.
    const LongBinaryBytes picture = WidePicture();
    cell.SetBytes(picture.data(), picture.size());
    unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(Utf8(unit.GetText()), "图片");

    const QByteArray emf = EmfBuilder().Add(43, {10, 10, 50, 50}).Finish();
    const LongBinaryBytes metafile = MakeMetafileValue(reinterpret_cast<const BYTE*>(emf.constData()), size_t(emf.size()));
    cell.SetBytes(metafile.data(), metafile.size());
    // The field type is switched together with the value, so this covers a metafile held in a
    // metafile field.
    unit.SetFieldType(CPictureUnit::kMetafileField);
    unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(Utf8(unit.GetText()), "图元");

    // An empty value must clear the text, or the label of the value before it would remain.
    cell.SetBytes(nullptr, 0);
    unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_TRUE(unit.GetText().IsEmpty());
}

TEST(PictureUnit, ShortOrDamagedValuesDrawNothing)
{
    PictureFixture f;
    const CString compressed = GetCompressedPictureBlobMarker();
    // The value is the marker, a zero and a single further byte, so it ends inside the type and
    // has no picture data.
    std::vector<BYTE> shortValue(compressed.GetString(), compressed.GetString() + compressed.GetLength());
    shortValue.push_back(0);
    shortValue.push_back(2); // the type cut short
    f.cell.SetBytes(shortValue.data(), shortValue.size());
    Canvas cv(220, 220, RGB(0, 255, 0));
    f.unit.Redraw(&cv.dc, nullptr, 1);
    // Nothing is decoded and nothing is painted: the green ground shows that not even a white
    // background is drawn.
    EXPECT_EQ(f.unit.GetDecodedPicture(), nullptr);
    EXPECT_EQ(cv.At(100, 100), RGB(0, 255, 0));

    // A text naming a picture file is drawn stretched through the cache.
    PrivateTempFolder temp;
    const std::string path = WriteFile(temp.Path("p.bmp"), BmpBytes(FlatPicture(2, 2, qRgb(255, 0, 0), qRgb(255, 0, 0))));
    // The binary value is emptied first, so that the text is what remains to be drawn.
    f.cell.SetBytes(nullptr, 0);
    f.cell.SetText(CString(path.c_str()));
    f.unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(cv.At(199, 199), RGB(255, 0, 0));

    // Both temporaries live until the end of the whole statement, so the data pointer stays valid
    // during the call. The image returned belongs to the caller, who deletes it below.
    CPictureImage* image = CreatePictureImageFromBlob(WidePicture().data(), int(WidePicture().size()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 400);
    delete image;
}

TEST(PictureUnit, ShowsTheValueOfTheContentCellItIsAttachedTo)
{
    PictureView view;
    CPictureUnit unit(CRect(0, 0, 200, 200), &view, nullptr, 1);
    CContentBlock cell;
    const LongBinaryBytes value = WidePicture();
    cell.SetContents(value.data(), int(value.size()));
    const RECT rect = {0, 0, 200, 200};
    // Here the unit gets its value from a content cell instead of a binary cell, and the drawing
    // is expected to match.
    unit.AttachContent(&cell, &rect, nullptr, nullptr);
    Canvas cv(220, 220, RGB(0, 255, 0));
    unit.Redraw(&cv.dc, nullptr, 1);
    EXPECT_EQ(cv.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(199, 49), RGB(0, 0, 255));
    ASSERT_NE(unit.GetDecodedPicture(), nullptr);

    // The next record's value is decoded afresh.
    const QByteArray bmp = BmpBytes(FlatPicture(2, 2, qRgb(0, 0, 0), qRgb(0, 0, 0)));
    const LongBinaryBytes black =
        MakePictureValue(kPictureBmp, reinterpret_cast<const BYTE*>(bmp.constData()), size_t(bmp.size()));
    cell.SetContents(black.data(), int(black.size()));
    // Changing the contents is enough to make the decoded picture unavailable, before any redraw.
    // Otherwise the unit could go on showing the previous record.
    EXPECT_EQ(unit.GetDecodedPicture(), nullptr);
    unit.Redraw(&cv.dc, nullptr, 1);
    // A square picture fills the square unit, so the middle must now be black.
    EXPECT_EQ(cv.At(100, 100), RGB(0, 0, 0));
    // Attaching null detaches the unit, which then has no cell to return.
    unit.AttachContent(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(unit.GetBinaryCell(), nullptr);
}
