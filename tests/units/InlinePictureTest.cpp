// Pictures placed in unit text: loading, storing, drawing, and their runs.
#include "calc/MsgBatch.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "tests/gdi/Canvas.h"
#include "tests/units/PictureTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/LongBinary.h"
#include "units/ObjectInRectForPic.h"
#include "units/PictureImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::vector<BYTE> Store(CObjectInRectForPic& object) { return StoredBytes(object); }

void Load(CObjectInRectForPic& object, std::vector<BYTE> bytes) { LoadStoredBytes(object, std::move(bytes)); }

// The result has the layout of a stored picture, marker, NUL, four-byte type code and the BMP's
// bytes, so it can go straight to SetData.
LongBinaryBytes PictureValue(const QImage& image)
{
    const QByteArray bmp = BmpBytes(image);
    return MakePictureValue(kPictureBmp, reinterpret_cast<const BYTE*>(bmp.constData()), size_t(bmp.size()));
}

} // namespace

TEST(InlinePicture, APictureLargerThanItsUnitShrinksInThatDimensionAlone)
{
    PrivateTempFolder temp;
    const std::string path = WriteFile(temp.Path("big.bmp"), BmpBytes(FlatPicture(300, 200, qRgb(1, 2, 3), 0)));
    CObjectInRectForPic object;
    const RECT unit = {0, 0, 150, 400};
    // The display width is cut to the unit's width less 2, 150 - 2 = 148, while the height of 200
    // fits in 400 and stays. The proportions are given up, and the picture's own width of 300 is
    // kept beside the display size.
    ASSERT_EQ(object.LoadFromFile(path.c_str(), &unit), 1);
    EXPECT_EQ(object.GetWidth(), 148);
    EXPECT_EQ(object.GetHeight(), 200);
    EXPECT_EQ(object.GetPictureWidth(), 300);
    EXPECT_FALSE(object.OwnsDecodedCopy()) << "a BMP is drawn from the stored bytes";
    EXPECT_EQ(object.LoadFromFile(temp.Path("none.bmp").toStdString().c_str(), &unit), 0);
}

TEST(InlinePicture, CompressedPicturesOwnADecodedCopyAndStorageKeepsTheDisplaySize)
{
    PrivateTempFolder temp;
    CPictureImage maker;
    const std::string bmp = WriteFile(temp.Path("g.bmp"), BmpBytes(FlatPicture(6, 4, qRgb(0, 0, 255), qRgb(255, 0, 0))));
    // The maker turns the BMP into a GIF; the ending of the name given to SaveFile is its one hint
    // of the format wanted.
    ASSERT_EQ(maker.LoadFile(bmp.c_str()), 1);
    ASSERT_EQ(maker.SaveFile(temp.Path("g.gif").toStdString().c_str()), 1);

    CObjectInRectForPic gif;
    ASSERT_EQ(gif.LoadFromFile(temp.Path("g.gif").toStdString().c_str(), nullptr), 1);
    EXPECT_TRUE(gif.OwnsDecodedCopy());
    EXPECT_EQ(gif.GetPictureType(), kPictureGif);
    // 3 x 2 differs from the picture's own 6 x 4, so the checks on the copy can tell the stored
    // display size from the size of the picture itself.
    gif.SetSize(3, 2);

    CObjectInRectForPic copy;
    Load(copy, Store(gif));
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetHeight(), 2);
    EXPECT_EQ(copy.GetPictureWidth(), 6);
    EXPECT_EQ(copy.GetStoredBytes(), gif.GetStoredBytes());
    copy.Clear();
    EXPECT_FALSE(copy.OwnsDecodedCopy());
    EXPECT_EQ(copy.GetPicture(), nullptr);
    EXPECT_EQ(copy.GetWidth(), 0);
}

TEST(InlinePicture, DamagedStoredBytesAreRefusedOrDrawNothing)
{
    // Shorter than the marker, its NUL and the type: damaged data.
    std::vector<BYTE> stored = {5, 0, 0, 0, 'Z', 'A', 'R', 'N', ' ', 7, 0, 0, 0, 7, 0, 0, 0};
    CObjectInRectForPic object;
    try {
        Load(object, stored);
        ADD_FAILURE() << "short bytes were read";
    } catch (CArchiveException* e) {
        e->Delete();
    }

    // A picture value whose info header lies about its bit count.
    LongBinaryBytes value = PictureValue(FlatPicture(4, 4, qRgb(0, 0, 255), qRgb(0, 0, 255)));
    // The picture's bytes start after the marker, its NUL (1 byte) and the type code (4 bytes),
    // hence the 5.
    const size_t head = size_t(GetPictureBlobMarker().GetLength()) + 5;
    // The bit count lies 14 bytes into the info header, which follows the 14-byte file header. No
    // BMP has 7 bits a pixel, so SetData has to return 0.
    value[head + 14 + 14] = 7;
    CObjectInRectForPic bad;
    EXPECT_EQ(bad.SetData(value.data(), int(value.size())), 0);
    Canvas cv(20, 20);
    // With a size set, a blank canvas shows that the missing picture stops both drawing calls, not
    // a zero width or height.
    bad.SetSize(10, 10);
    bad.DrawAtSize(&cv.dc, nullptr, 0, 0);
    bad.Draw(&cv.dc, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(cv.Ink().isEmpty());
}

TEST(InlinePicture, PrintingCutsThePictureAtTheClipBottom)
{
    const LongBinaryBytes value = PictureValue(FlatPicture(10, 40, qRgb(0, 0, 255), qRgb(255, 0, 0)));
    CObjectInRectForPic object;
    ASSERT_EQ(object.SetData(value.data(), int(value.size())), 1);
    Canvas cv(40, 100);
    const RECT clip = {0, 0, 40, 60};
    // Drawing starts at row 50 and the clip ends at 60, yet one more row stays free at the bottom:
    // 60 - 50 - 1 = 9 rows, 50 to 58, of the picture's 40.
    object.Draw(&cv.dc, nullptr, &clip, 5, 50); // 40 rows high at bottom - 10
    EXPECT_EQ(cv.Ink(), QRect(5, 50, 10, 9));
    EXPECT_EQ(cv.At(5, 50), RGB(255, 0, 0)) << "drawn from the picture's top";

    Canvas below(40, 100);
    object.Draw(&below.dc, nullptr, &clip, 5, 60);
    EXPECT_TRUE(below.Ink().isEmpty());
}

TEST(InlinePicture, AnInsertedPictureSplitsItsRunAndStaysInsideTheUnit)
{
    CUnit unit(CRect(0, 0, 200, 100), nullptr, nullptr, 1);
    const CString text("abcde");
    unit.SetText(&text);
    unit.SetCaretOffset(2);
    auto* object = new CObjectInRectForPic;
    const LongBinaryBytes value = PictureValue(FlatPicture(8, 6, qRgb(0, 0, 255), 0));
    ASSERT_EQ(object->SetData(value.data(), int(value.size())), 1);
    // The caret at 2 cuts the run of five into 2 and 3, with the picture's own run of 1 between
    // them. The unit must hold this very object, not a copy, as the checks below compare and
    // measure it through the same pointer.
    ASSERT_EQ(unit.InsertInlineObject(nullptr, object), 1);

    LayoutLine* line = LineNo(unit, 0);
    ASSERT_EQ(line->runs->GetCount(), 3);
    EXPECT_EQ(RunNo(line, 0)->charCount, 2);
    EXPECT_EQ(RunNo(line, 1)->charCount, 1);
    EXPECT_EQ(RunNo(line, 1)->object, object);
    EXPECT_EQ(RunNo(line, 2)->charCount, 3);
    EXPECT_EQ(RunNo(line, 2)->object, nullptr);
    EXPECT_EQ(unit.GetText(), CString("abpcde"));
    EXPECT_EQ(unit.GetCaretOffset(), 3);
    EXPECT_EQ(unit.GetInlineObjects()->GetSize(), 1);
    ExpectModelConsistent(unit);

    // The picture at the caret is the one right after it: its placeholder p is character 2, so
    // caret 2 finds it.
    unit.SetCaretOffset(2);
    EXPECT_EQ(unit.GetInlineObjectAtCaret(), object);
    unit.SetCaretOffset(6);
    EXPECT_EQ(unit.GetInlineObjectAtCaret(), nullptr) << "the caret at the end";

    // A picture as the last character: still none at the end.
    unit.SetCaretOffset(6);
    auto* last = new CObjectInRectForPic;
    last->SetData(value.data(), int(value.size()));
    unit.InsertInlineObject(nullptr, last);
    EXPECT_EQ(unit.GetInlineObjectAtCaret(), nullptr);

    RECT r;
    unit.GetRect(&r);
    unit.SetCaretOffset(2);
    CMsgBatch batch;
    // A picture may be as high as the unit less 2. The limit is worked out from GetRect, so it
    // holds for whatever height the unit has by now.
    SIZE fits = {8, r.bottom - r.top - 2};
    EXPECT_EQ(unit.ResizeInlineObject(nullptr, &fits), 1);
    EXPECT_EQ(object->GetHeight(), fits.cy);
    EXPECT_TRUE(CMsgBatch::IsEmpty());
    // One more than the limit is refused whole: the call returns 0, one message is queued and the
    // object keeps its height.
    SIZE tooHigh = {8, fits.cy + 1};
    EXPECT_EQ(unit.ResizeInlineObject(nullptr, &tooHigh), 0);
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]), "图片的高度不能超过编辑单元的高度。");
    EXPECT_EQ(object->GetHeight(), fits.cy);
    CMsgBatch::Clear();
}
