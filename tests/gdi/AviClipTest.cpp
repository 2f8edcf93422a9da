// The animation control's AVI clips read from their bytes: the frames in
// order, runs drawn over the frame before, palette changes between frames;
// clips of another kind and damaged files give no frames, or those before
// the damage.
#include "platform/gdi/AviClip.h"
#include "tests/gdi/AviBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const QRgb kAviRed = qRgb(255, 0, 0), kAviGreen = qRgb(0, 255, 0), kAviBlue = qRgb(0, 0, 255), kAviWhite = qRgb(255, 255, 255);
const std::vector<QRgb> kAviColours = {qRgb(0, 0, 0), kAviRed, kAviGreen, kAviBlue};

AviClip ReadClip(const QByteArray& file, size_t maxFrames = 100)
{
    return ReadAviClip(reinterpret_cast<const BYTE*>(file.constData()), size_t(file.size()), maxFrames);
}

// A frame's pixels, row by row from the top.
std::vector<QRgb> ClipPixels(const QImage& frame)
{
    std::vector<QRgb> out;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            out.push_back(frame.pixel(x, y) | 0xFF000000);
    return out;
}

// A 4 by 2 frame of 8-bit indexes, its rows given from the bottom.
QByteArray ClipIndexes(const char (&bottom)[5], const char (&top)[5]) { return QByteArray(bottom, 4) + QByteArray(top, 4); }

} // namespace

// Uncompressed frames at 8 and 24 bits come in the file's order, bottom-up
// rows the right way up; the frame time is the main header's.
TEST(AviClip, UncompressedFramesComeInOrder)
{
    const AviClip indexed = ReadClip(AviBuilder(4, 2, 8, BI_RGB, 40000)
                                     .Palette(kAviColours)
                                     .Frame(ClipIndexes("\1\1\1\1", "\2\2\2\2"))
                                     .Frame(ClipIndexes("\3\0\0\0", "\0\0\0\3"))
                                     .Finish());
    ASSERT_EQ(indexed.frames.size(), 2u);
    EXPECT_EQ(indexed.frameMs, 40u);
    const QRgb k = qRgb(0, 0, 0);
    EXPECT_EQ(ClipPixels(indexed.frames[0]), (std::vector<QRgb>{kAviGreen, kAviGreen, kAviGreen, kAviGreen, kAviRed, kAviRed, kAviRed, kAviRed}));
    EXPECT_EQ(ClipPixels(indexed.frames[1]), (std::vector<QRgb>{k, k, k, kAviBlue, kAviBlue, k, k, k}));

    // Two pixels a row, blue-green-red each, rows padded to four bytes.
    const QByteArray bottom("\xff\0\0\0\xff\0\0\0", 8), top("\0\0\xff\xff\xff\xff\0\0", 8);
    const AviClip rgb = ReadClip(AviBuilder(2, 2, 24, BI_RGB).Frame(bottom + top).Finish());
    ASSERT_EQ(rgb.frames.size(), 1u);
    EXPECT_EQ(ClipPixels(rgb.frames[0]), (std::vector<QRgb>{kAviRed, kAviWhite, kAviBlue, kAviGreen}));
}

// An RLE-8 frame after the first draws its runs over the frame before: what
// a delta skips keeps that frame's pixels. A palette change recolours the
// frames after it; an empty frame shows the one before again.
TEST(AviClip, RunsDrawOverTheFrameBeforeAndPaletteChangesRecolour)
{
    const QByteArray key("\4\1\0\0\4\2\0\1", 8);        // red row, green row, end
    const QByteArray delta("\0\2\1\1\1\3\0\1", 8);      // one right and up, one blue, end
    const AviClip clip = ReadClip(AviBuilder(4, 2, 8, BI_RLE8)
                                  .Palette(kAviColours)
                                  .Frame(key)
                                  .Frame(delta)
                                  .PaletteChange(2, {kAviWhite})
                                  .Frame(key)
                                  .Frame(QByteArray())
                                  .Finish());
    ASSERT_EQ(clip.frames.size(), 4u);
    EXPECT_EQ(clip.frameMs, 50u);
    EXPECT_EQ(ClipPixels(clip.frames[0]), (std::vector<QRgb>{kAviGreen, kAviGreen, kAviGreen, kAviGreen, kAviRed, kAviRed, kAviRed, kAviRed}));
    EXPECT_EQ(ClipPixels(clip.frames[1]), (std::vector<QRgb>{kAviGreen, kAviBlue, kAviGreen, kAviGreen, kAviRed, kAviRed, kAviRed, kAviRed}));
    EXPECT_EQ(ClipPixels(clip.frames[2]), (std::vector<QRgb>{kAviWhite, kAviWhite, kAviWhite, kAviWhite, kAviRed, kAviRed, kAviRed, kAviRed}));
    EXPECT_EQ(ClipPixels(clip.frames[3]), ClipPixels(clip.frames[2]));
}

// What the control does not play gives no frames at all.
TEST(AviClip, OtherClipsGiveNoFrames)
{
    const QByteArray frame = ClipIndexes("\1\1\1\1", "\2\2\2\2");
    const DWORD cinepak = 0x64697663; // "cvid"
    const struct {
        const char* why;
        QByteArray file;
    } cases[] = {
        {"with sound", AviBuilder(4, 2, 8, BI_RGB).Palette(kAviColours).WithSound().Frame(frame).Finish()},
        {"another codec", AviBuilder(4, 2, 8, cinepak).Palette(kAviColours).Frame(frame).Finish()},
        {"run-length at 24 bits", AviBuilder(4, 2, 24, BI_RLE8).Frame(frame).Finish()},
        {"no width", AviBuilder(0, 2, 8, BI_RGB).Palette(kAviColours).Frame(frame).Finish()},
        {"wider than any screen", AviBuilder(5000, 2, 8, BI_RGB).Palette(kAviColours).Frame(frame).Finish()},
        {"a sound file", QByteArray("RIFF\4\0\0\0WAVE", 12)},
        {"no movie", AviBuilder::Chunk("RIFF", QByteArray("AVI ", 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(ReadClip(c.file).frames.empty());
    }
}

// A damaged or long file gives the frames before the damage or the limit.
TEST(AviClip, DamageAndTheLimitStopTheFrames)
{
    const QByteArray frame = ClipIndexes("\1\1\1\1", "\2\2\2\2");
    const QByteArray whole =
        AviBuilder(4, 2, 8, BI_RGB).Palette(kAviColours).Frame(frame).Frame(frame).Frame(frame).Finish();
    ASSERT_EQ(ReadClip(whole).frames.size(), 3u);
    QByteArray overlong = AviBuilder(4, 2, 8, BI_RGB).Palette(kAviColours).Frame(frame).Frame(frame).Finish();
    overlong.replace(overlong.lastIndexOf("00dc") + 4, 4, QByteArray("\xff\xff\xff\x7f", 4));
    const struct {
        const char* why;
        QByteArray file;
        size_t maxFrames;
        size_t frames;
    } cases[] = {
        {"cut in the third frame", whole.left(whole.size() - 5), 100, 2},
        {"a frame's size past the end", overlong, 100, 1},
        {"a frame shorter than its rows", AviBuilder(4, 2, 8, BI_RGB).Palette(kAviColours).Frame(frame).Frame(
                                              frame.left(5)).Frame(frame).Finish(),
         100, 1},
        {"two frames asked for", whole, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ReadClip(c.file, c.maxFrames).frames.size(), c.frames);
    }
}
