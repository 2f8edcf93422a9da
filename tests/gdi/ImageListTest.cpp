/*
 * Exercises CImageList from outside: its serialized form, its refusal of bad input, its editing
 * calls and its drawing. Fill puts generated images into a list, Store turns the list into bytes
 * and Load reads bytes back, so the stream tests compare byte arrays or look up fields at fixed
 * offsets with WordAt and DWordAt. Those offsets rest on a 28-byte header, followed by a bitmap
 * file for the images and, for a masked list, a second one for the masks. The tests share no state
 * beyond the constant colour table.
 */
#include "platform/gdi/ImageList.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Colours every depth keeps exactly (the 16 standard colours).
const QRgb kColours[] = {qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),    qRgb(255, 255, 0),
                         qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255),  qRgb(192, 192, 192),
                         qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 128, 128)};

// Image i: a pattern of standard colours; its mask clears the top-left triangle.
QImage Pattern(int i, int cx, int cy)
{
    QImage img(cx, cy, QImage::Format_RGB32);
    // Colours come in blocks 4 pixels wide and 3 high, and i shifts the sequence. For i = 3 the
    // pixel (8, 6) takes index 3 + 2 + 2 = 7, the light grey. The table has 12 entries, so images
    // 0 and 12 look the same.
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            img.setPixel(x, y, kColours[size_t(i + x / 4 + y / 3) % std::size(kColours)]);
    return img;
}

// White marks transparent pixels and black opaque ones. At cx = 16 the limit is 8, so the top row
// is clear for x = 0 to 7 and each row below has one clear pixel less.
QImage TriangleMask(int cx, int cy)
{
    QImage m(cx, cy, QImage::Format_RGB32);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            m.setPixel(x, y, x + y < cx / 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return m;
}

// Expects an empty list, because the index returned by Add is compared with i counting from 0. A
// failed ASSERT leaves only this function, so the calling test runs on with fewer images.
void Fill(CImageList& list, int count)
{
    const bool masked = list.GetFlags() & ILC_MASK;
    int cx = 0, cy = 0;
    list.GetIconSize(&cx, &cy);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(list.Add(Pattern(i, cx, cy), masked ? TriangleMask(cx, cy) : QImage()), i);
}

// Serializes the list through an in-memory file and returns a copy of the bytes.
QByteArray Store(const CImageList& list)
{
    CMemFile file;
    {
        // The inner scope closes the archive before the length is taken. Bytes still buffered in
        // the archive would otherwise be missing from the file.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(list.Write(&ar));
    }
    const qsizetype size = qsizetype(file.GetLength());
    // Detach hands the memory block over to the caller. The length has to be read first, and the
    // block is freed here once QByteArray has copied it.
    BYTE* block = file.Detach();
    QByteArray bytes(reinterpret_cast<const char*>(block), size);
    std::free(block);
    return bytes;
}

// Reads `bytes` into `list`; false when the stream was refused.
bool Load(CImageList& list, const QByteArray& bytes)
{
    // The memory file wants a writable buffer, so it gets one of its own. Declared first, the copy
    // is destroyed last and outlives the file and the archive that use it.
    QByteArray copy = bytes;
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        return list.Read(&ar);
    } catch (CArchiveException* e) {
        // The exception arrives by pointer and is released with its own Delete. Callers see the
        // same false whether Read threw or returned it.
        e->Delete();
        return false;
    }
}

// Reads a little-endian word: the bytes 11 00 (hex) give 17. The BYTE casts keep a byte of 0x80 or
// more from being sign-extended into the upper bits.
int WordAt(const QByteArray& b, qsizetype at) { return BYTE(b[at]) | BYTE(b[at + 1]) << 8; }
// Both halves become DWORD before the shift, so a high word of 0x8000 or more does not overflow an
// int.
DWORD DWordAt(const QByteArray& b, qsizetype at) { return DWORD(WordAt(b, at)) | DWORD(WordAt(b, at + 2)) << 16; }

// Writes a list, reads it back and compares settings, pixels and finally the bytes themselves, for
// several depths with and without masks.
TEST(ImageList, StreamRoundTripsByteExact)
{
    struct Case {
        UINT flags;
        int count;
        int cx;
    };
    // The counts surround the initial capacity of 17: an empty list, one filled exactly and one of
    // 41 that has to grow. The width of 22 covers images that are not 16 pixels wide.
    const Case cases[] = {
        {ILC_COLOR4, 41, 16},           {ILC_COLOR4 | ILC_MASK, 9, 16}, {ILC_COLOR8 | ILC_MASK, 5, 16},
        {ILC_COLOR24, 17, 16},          {ILC_COLOR32 | ILC_MASK, 3, 22}, {ILC_COLOR24, 0, 16},
        {ILC_COLOR16 | ILC_MASK, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " count " << c.count);
        CImageList list;
        ASSERT_TRUE(list.Create(c.cx, 16, c.flags, 17, 7));
        Fill(list, c.count);
        list.SetBkColor(RGB(1, 2, 3));
        // Image 2 exists only from three images on, so shorter lists keep their overlay slots
        // unset.
        if (c.count > 2)
            list.SetOverlayImage(2, 1);
        const QByteArray first = Store(list);

        CImageList read;
        ASSERT_TRUE(Load(read, first));
        ASSERT_EQ(read.GetImageCount(), c.count);
        EXPECT_EQ(read.GetFlags(), c.flags);
        EXPECT_EQ(read.GetBkColor(), RGB(1, 2, 3));
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(read.GetImage(i), list.GetImage(i)) << "image " << i;
            EXPECT_EQ(read.GetMask(i), list.GetMask(i)) << "mask " << i;
        }
        EXPECT_EQ(Store(read), first) << "read and written back";

        // A changed list is encoded anew, and that again round-trips.
        read.Add(Pattern(7, c.cx, 16), TriangleMask(c.cx, 16));
        // The list just read has been changed, so its old bytes no longer fit. The comparison is
        // therefore with a second reading of the new stream, not with the first one.
        const QByteArray changed = Store(read);
        CImageList again;
        ASSERT_TRUE(Load(again, changed));
        EXPECT_EQ(again.GetImageCount(), c.count + 1);
        EXPECT_EQ(Store(again), changed);
    }
}

TEST(ImageList, StreamLayoutIsAHeaderAndBitmapFiles)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 17, 7));
    Fill(list, 6);
    list.SetOverlayImage(3, 2);
    const QByteArray s = Store(list);
    EXPECT_EQ(s.left(2), QByteArray("IL"));
    EXPECT_EQ(WordAt(s, 2), 0x0101);
    EXPECT_EQ(WordAt(s, 4), 6);   // count
    EXPECT_EQ(WordAt(s, 6), 17);  // capacity
    EXPECT_EQ(WordAt(s, 8), 7);   // growth
    EXPECT_EQ(WordAt(s, 10), 16); // cx
    EXPECT_EQ(WordAt(s, 12), 16); // cy
    EXPECT_EQ(DWordAt(s, 14), CLR_NONE);
    EXPECT_EQ(WordAt(s, 18), int(ILC_COLOR24 | ILC_MASK));
    // Four signed words from offset 20 name the overlay images. Slot 1 was not set and holds -1,
    // while slot 2, at offset 22, holds image 3.
    EXPECT_EQ(short(WordAt(s, 20)), -1);
    EXPECT_EQ(short(WordAt(s, 22)), 3);
    // The images: a 24-bit bitmap of 4 images to a row, two rows.
    ASSERT_EQ(s.mid(28, 2), QByteArray("BM"));
    // The file size stands 2 bytes into a bitmap file, here at 28 + 2 = 30. Adding it to 28 gives
    // the start of the mask bitmap.
    const DWORD imageFile = DWordAt(s, 30);
    // The info header follows the 14-byte file header, with the width at 4, the height at 8 and
    // the bit count at 14. Four images of 16 pixels make 64, two rows make 32.
    EXPECT_EQ(DWordAt(s, 28 + 14 + 4), 64u);
    EXPECT_EQ(DWordAt(s, 28 + 14 + 8), 32u);
    EXPECT_EQ(WordAt(s, 28 + 14 + 14), 24);
    // The mask: a 1-bit bitmap of the same size, ending the stream.
    const qsizetype maskAt = 28 + qsizetype(imageFile);
    ASSERT_EQ(s.mid(maskAt, 2), QByteArray("BM"));
    EXPECT_EQ(WordAt(s, maskAt + 14 + 14), 1);
    EXPECT_EQ(qsizetype(maskAt + DWordAt(s, maskAt + 2)), s.size());
    const QImage mask = CDib::DecodeFile(s.mid(maskAt));
    // Image 4 starts the second row at (0, 16), so this is its own pixel (0, 15), and 15 is not
    // below 8. The next check is pixel (1, 0) of image 5, where 1 is below 8.
    EXPECT_EQ(mask.pixel(0, 31), qRgb(0, 0, 0)) << "bottom-left of image 4: opaque";
    EXPECT_EQ(mask.pixel(17, 16), qRgb(255, 255, 255)) << "top-left of image 5: transparent";
}

TEST(ImageList, ReadsImagesLaidOutInOneRowAndWritesThemBackUnchanged)
{
    // Five images side by side, 8-bit with the standard palette: another writer's layout.
    QImage strip(5 * 16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                strip.setPixel(i * 16 + x, y, Pattern(i, 16, 16).pixel(x, y));
    QByteArray s(28, '\0');
    const WORD header[] = {0x4C49, 0x0101, 5, 5, 4, 16, 16};
    std::memcpy(s.data(), header, sizeof header);
    const DWORD bk = CLR_NONE;
    std::memcpy(s.data() + 14, &bk, 4);
    const WORD flags = ILC_COLOR8;
    std::memcpy(s.data() + 18, &flags, 2);
    // Eight bytes of 0xFF are four overlay words of -1, meaning no overlay images.
    std::memset(s.data() + 20, 0xFF, 8);
    s += CDib::EncodeFile(strip, 8);

    CImageList list;
    ASSERT_TRUE(Load(list, s));
    ASSERT_EQ(list.GetImageCount(), 5);
    EXPECT_EQ(list.GetImage(3), Pattern(3, 16, 16));
    // The strip holds five images in one row, while the layout test above finds four to a row.
    // Equal bytes show that an unchanged list keeps the layout it was read with.
    EXPECT_EQ(Store(list), s);
}

TEST(ImageList, DamagedStreamsAreRefusedAndLeaveTheListAsItWas)
{
    CImageList source;
    ASSERT_TRUE(source.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4));
    Fill(source, 6);
    const QByteArray good = Store(source);
    const qsizetype maskAt = 28 + qsizetype(DWordAt(good, 30));

    // Returns a copy of the good stream with bytes replaced from the given offset on. The offset
    // is a by-value parameter, so advancing it affects this call only.
    auto patched = [&](qsizetype at, std::initializer_list<int> bytes) {
        QByteArray b = good;
        for (int v : bytes)
            b[at++] = char(v);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each entry breaks one rule. The 64 by 32 bitmap has room for 8 images, so a count of 9 is
    // too many while 7 would still fit, and 64 is not a multiple of 15. Offsets such as 28 + 18
    // and 28 + 28 are the width and bit count in the info header of the image bitmap.
    const Case cases[] = {
        {"magic", patched(0, {'I', 'M'})},
        {"version", patched(2, {0x02, 0x01})},
        {"zero width", patched(10, {0, 0})},
        {"huge height", patched(12, {0xFF, 0x7F})},
        {"more images than the bitmap holds", patched(4, {9, 0})},
        {"image size not dividing the bitmap", patched(10, {15, 0})},
        {"bitmap type", patched(28, {'B', 'N'})},
        {"bitmap file size beyond the stream", patched(30, {0xFF, 0xFF, 0xFF, 0x00})},
        {"bitmap file size below a header", patched(30, {20, 0, 0, 0})},
        {"bitmap width out of bounds", patched(28 + 18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"bitmap bit count", patched(28 + 28, {7, 0})},
        {"bits offset past the file", patched(28 + 10, {0xFF, 0xFF, 0, 0})},
        {"mask of another size", patched(maskAt + 18, {32, 0, 0, 0})},
        {"mask missing", good.left(maskAt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target already holds an image and has other flags than the stream, so a reader that
        // stores fields before it has checked everything would show up below.
        CImageList list;
        ASSERT_TRUE(list.Create(16, 16, ILC_COLOR4, 1, 1));
        list.Add(Pattern(1, 16, 16));
        EXPECT_FALSE(Load(list, c.bytes));
        EXPECT_EQ(list.GetImageCount(), 1) << "the list is kept";
        EXPECT_EQ(list.GetFlags(), ILC_COLOR4);
    }
    // Cuts the stream at each length up to 60, which covers the list header and the bitmap's file
    // header byte by byte, then in steps of 131 through the pixels. The full length is left out
    // because it must load.
    for (qsizetype length = 0; length < good.size(); length += length < 60 ? 1 : 131) {
        CImageList list;
        EXPECT_FALSE(Load(list, good.left(length))) << length;
    }
}

TEST(ImageList, BitFlippedStreamsNeverCrash)
{
    CImageList source;
    ASSERT_TRUE(source.Create(16, 16, ILC_COLOR4 | ILC_MASK, 4, 4));
    Fill(source, 9);
    const QByteArray good = Store(source);
    // The fixed seed makes each run try the same damaged streams, so a failure can be repeated.
    std::mt19937 random(41);
    int read = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray b = good;
        for (int flips = 0; flips < 1 + round % 3; ++flips) {
            // Half of the flips hit the headers, where a reader can go wrong.
            const qsizetype at = round % 2 ? qsizetype(random() % 100) : qsizetype(random() % uint32_t(b.size()));
            b[at] = char(b[at] ^ (1 << (random() % 8)));
        }
        CImageList list;
        // A damaged stream may still load, for instance when only pixels changed. The list must
        // then be consistent, with each image it counts readable at the stated size.
        if (Load(list, b)) {
            ++read;
            int cx = 0, cy = 0;
            ASSERT_TRUE(list.GetIconSize(&cx, &cy));
            for (int i = 0; i < list.GetImageCount(); ++i)
                ASSERT_EQ(list.GetImage(i).size(), QSize(cx, cy));
        }
    }
    // Without this a reader that refused all the streams would pass, and the checks on loaded
    // lists would not have run.
    EXPECT_GT(read, 0);
}

TEST(ImageList, AddingRemovingAndGrowing)
{
    CImageList list;
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        EXPECT_FALSE(list.Write(&ar)) << "a list never created writes nothing";
    }
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 17, 7));
    EXPECT_FALSE(list.Create(0, 16, ILC_COLOR24, 1, 1));

    // A tool-bar strip with magenta as its transparent colour.
    QImage strip(48, 16, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    // The strip of 48 pixels splits into three images of 16, so x = 20 falls into image 1 at 20 -
    // 16 = 4.
    strip.setPixel(20, 5, qRgb(0, 0, 255));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(strip));
    EXPECT_EQ(list.Add(&bitmap, RGB(255, 0, 255)), 0);
    ASSERT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.GetImage(1).pixel(4, 5), qRgb(0, 0, 255));
    EXPECT_EQ(list.GetImage(1).pixel(0, 0), qRgb(0, 0, 0)) << "transparent pixels are black in the image";
    EXPECT_EQ(list.GetMask(1).pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(list.GetMask(1).pixel(4, 5), qRgb(0, 0, 0));

    for (int i = 0; i < 15; ++i)
        list.Add(Pattern(i, 16, 16));
    EXPECT_EQ(list.GetImageCount(), 18);
    const QByteArray s = Store(list);
    // Three strip images and 15 patterns make 18, one more than the initial 17. Growing leaves
    // room for the needed count plus the growth step, not for 17 + 7.
    EXPECT_EQ(WordAt(s, 6), 25) << "full at 17: room for 18 + 7";

    CBitmap one;
    ASSERT_TRUE(one.CreateFromImage(Pattern(5, 16, 16)));
    EXPECT_TRUE(list.Replace(0, &one, nullptr));
    EXPECT_EQ(list.GetImage(0), Pattern(5, 16, 16));
    EXPECT_EQ(list.GetImageCount(), 18);
    EXPECT_FALSE(list.Replace(18, &one, nullptr));
    const QImage third = list.GetImage(2);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.GetImage(1), third) << "later images move up";
    EXPECT_EQ(list.GetImageCount(), 17);
    EXPECT_FALSE(list.Remove(17));
    // An index of -1 empties the list, whereas 17 was refused just above because the last valid
    // index is 16.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
    QImage narrow(8, 16, QImage::Format_RGB32);
    EXPECT_EQ(list.Add(narrow), -1) << "narrower than one image";
}

TEST(ImageList, DrawingHonoursMaskBackgroundAndOverlay)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QImage dot(16, 16, QImage::Format_RGB32);
    dot.fill(qRgb(0, 0, 255));
    QImage dotMask(16, 16, QImage::Format_RGB32);
    dotMask.fill(qRgb(255, 255, 255));
    // The dot is opaque in its last pixel only, so as an overlay it can change the bottom-right
    // corner but leaves the top-left one alone.
    dotMask.setPixel(15, 15, qRgb(0, 0, 0));
    list.Add(red, TriangleMask(16, 16));
    list.Add(dot, dotMask);
    list.SetOverlayImage(1, 1);

    QImage surface(40, 20, QImage::Format_RGB32);
    surface.fill(qRgb(0, 255, 0));
    CDC dc;
    dc.AttachSurface(&surface);
    struct Case {
        UINT style;
        COLORREF bk;
        QRgb clearPixel; // at the image's top-left (masked)
        QRgb solidPixel; // at its bottom-right
    };
    // The background colour shows through the mask only for ILD_NORMAL with a real colour.
    // ILD_TRANSPARENT ignores it, and ILD_MASK paints the mask itself in white and black.
    const Case cases[] = {
        {ILD_NORMAL, CLR_NONE, qRgb(0, 255, 0), qRgb(255, 0, 0)},
        {ILD_NORMAL, RGB(9, 9, 9), qRgb(9, 9, 9), qRgb(255, 0, 0)},
        {ILD_TRANSPARENT, RGB(9, 9, 9), qRgb(0, 255, 0), qRgb(255, 0, 0)},
        {ILD_MASK, CLR_NONE, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {ILD_NORMAL | INDEXTOOVERLAYMASK(1), CLR_NONE, qRgb(0, 255, 0), qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        surface.fill(qRgb(0, 255, 0));
        list.SetBkColor(c.bk);
        ASSERT_TRUE(list.Draw(&dc, 0, POINT{10, 2}, c.style));
        EXPECT_EQ(surface.pixel(10, 2), c.clearPixel);
        // Drawn at (10, 2), the image ends at (10 + 15, 2 + 15) = (25, 17).
        EXPECT_EQ(surface.pixel(25, 17), c.solidPixel);
        EXPECT_EQ(surface.pixel(9, 2), qRgb(0, 255, 0)) << "nothing outside the image";
    }
    EXPECT_FALSE(list.Draw(&dc, 2, POINT{0, 0}, ILD_NORMAL));
}

} // namespace
