// Enhanced metafiles: bytes kept and validated, common records played scaled
// into a rectangle, a placeholder for what cannot be played.
#include "tests/gdi/Canvas.h"
#include "tests/gdi/EmfBuilder.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/EnhMetaFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kStock = 0x80000000u;

QByteArray RedSquare()
{
    return EmfBuilder()
        .Add(39, {1, BS_SOLID, RGB(255, 0, 0), 0})       // CREATEBRUSHINDIRECT #1
        .Add(37, {1})                                    // SELECTOBJECT #1
        .Add(37, {kStock | NULL_PEN})                    // SELECTOBJECT stock null pen
        .Add(43, {10, 10, 50, 50})                       // RECTANGLE
        .Add(38, {2, PS_SOLID, 1, 0, RGB(0, 0, 255)})    // CREATEPEN #2
        .Add(37, {2})
        .Add(27, {60, 80})                               // MOVETOEX
        .Add(54, {90, 80})                               // LINETO
        .Add(40, {1})                                    // DELETEOBJECT #1
        .Finish();
}

TEST(EnhMetaFile, PlaysRecordsScaledFromItsFrameIntoTheRectangle)
{
    const QByteArray emf = RedSquare();
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(emf.size()), reinterpret_cast<const BYTE*>(emf.constData()));
    ASSERT_NE(h, nullptr);
    Canvas cv(220, 220);
    cv.dc.SetTextColor(RGB(9, 9, 9));
    const CRect rc(10, 10, 210, 210); // twice the picture's size
    ASSERT_TRUE(PlayEnhMetaFile(cv.dc, h, &rc));
    EXPECT_EQ(cv.At(35, 35), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(100, 100), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(115, 115), RGB(255, 255, 255));
    EXPECT_EQ(cv.At(25, 25), RGB(255, 255, 255));
    EXPECT_EQ(cv.At(150, 170), RGB(0, 0, 255)) << "the line at y=80 lands at 10 + 160";
    EXPECT_EQ(cv.dc.GetTextColor(), RGB(9, 9, 9)) << "the DC's state comes back";
    LOGPEN lp;
    cv.dc.GetCurrentPen()->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
    DeleteEnhMetaFile(h);
}

TEST(EnhMetaFile, BytesAndHeaderRoundTrip)
{
    const QByteArray emf = RedSquare();
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(emf.size()), reinterpret_cast<const BYTE*>(emf.constData()));
    ASSERT_NE(h, nullptr);
    const UINT n = GetEnhMetaFileBits(h, 0, nullptr);
    ASSERT_EQ(n, UINT(emf.size()));
    QByteArray back(qsizetype(n), '\0');
    EXPECT_EQ(GetEnhMetaFileBits(h, n, reinterpret_cast<BYTE*>(back.data())), n);
    EXPECT_EQ(back, emf);
    ENHMETAHEADER hd;
    ASSERT_EQ(GetEnhMetaFileHeader(h, sizeof hd, &hd), UINT(sizeof hd));
    EXPECT_EQ(CRect(hd.rclFrame), CRect(0, 0, 2645, 2645));
    HENHMETAFILE copy = CopyEnhMetaFile(h, nullptr);
    EXPECT_EQ(CEnhMetaFile::BytesOf(copy), emf);
    DeleteEnhMetaFile(copy);
    DeleteEnhMetaFile(h);
}

TEST(EnhMetaFile, UnknownRecordShowsAFramedPlaceholder)
{
    const QByteArray emf = EmfBuilder()
                               .Add(41, {50, 50, 10, 0, 0x43340000}) // ANGLEARC: not played
                               .Add(43, {10, 10, 50, 50})
                               .Finish();
    Canvas cv(120, 120);
    const CRect rc(10, 10, 110, 110);
    ASSERT_TRUE(CEnhMetaFile::Play(cv.dc, emf, rc));
    EXPECT_EQ(cv.At(10, 60), RGB(128, 128, 128));
    EXPECT_EQ(cv.At(109, 60), RGB(128, 128, 128));
    EXPECT_EQ(cv.At(60, 60), RGB(128, 128, 128)) << "the cross";
    EXPECT_EQ(cv.At(30, 60), RGB(255, 255, 255)) << "no half-drawn rectangle";
}

TEST(EnhMetaFile, DamagedBytesAreRefused)
{
    const QByteArray good = RedSquare();
    struct Damage {
        const char* name;
        QByteArray bytes;
    };
    QByteArray pastEnd = good;
    const DWORD huge = 0x7FFFFFF0;
    std::memcpy(pastEnd.data() + 88 + 4, &huge, 4);
    QByteArray badSize = good;
    const DWORD odd = 6;
    std::memcpy(badSize.data() + 88 + 4, &odd, 4);
    QByteArray badSignature = good;
    badSignature[40] = 'X';
    const Damage cases[] = {{"record past the end", pastEnd}, {"record size below 8", badSize},
                            {"signature", badSignature}, {"truncated", good.left(60)}, {"empty", QByteArray()}};
    for (const Damage& c : cases) {
        QString error;
        EXPECT_FALSE(CEnhMetaFile::Validate(c.bytes, &error)) << c.name;
        EXPECT_EQ(SetEnhMetaFileBits(UINT(c.bytes.size()), reinterpret_cast<const BYTE*>(c.bytes.constData())), nullptr)
            << c.name;
        Canvas cv(20, 20);
        EXPECT_FALSE(CEnhMetaFile::Play(cv.dc, c.bytes, CRect(0, 0, 20, 20))) << c.name;
        EXPECT_EQ(cv.Ink(), QRect()) << c.name;
    }
}

// Thin lines to far away play at once: one to 800 million pixels away shows
// one pixel a column along its slope of one half, one past the int range
// runs on to the edge of the surface.
TEST(EnhMetaFile, FarReachingLinesAreWalkedOnlyWhereTheyShow)
{
    auto line = [](DWORD x, DWORD y) {
        return EmfBuilder()
            .Add(38, {1, PS_SOLID, 1, 0, RGB(0, 0, 255)})
            .Add(37, {1})
            .Add(27, {0, 0})
            .Add(54, {x, y})
            .Finish();
    };
    const CRect rc(10, 10, 210, 210); // twice the picture's size
    Canvas slope(200, 200);
    ASSERT_TRUE(CEnhMetaFile::Play(slope.dc, line(400000000, 200000000), rc));
    for (int x = 10; x < 200; ++x) {
        int inked = 0;
        for (int y = 0; y < 200; ++y)
            if (slope.At(x, y) == RGB(0, 0, 255)) {
                ++inked;
                EXPECT_LE(std::abs(y - (10 + (x - 10) / 2)), 1) << x;
            }
        EXPECT_EQ(inked, 1) << x;
    }
    Canvas level(200, 200);
    ASSERT_TRUE(CEnhMetaFile::Play(level.dc, line(1500000000, 0), rc));
    for (int x = 10; x < 200; ++x)
        ASSERT_EQ(level.At(x, 10), RGB(0, 0, 255)) << x;
    EXPECT_EQ(level.Ink(), QRect(10, 10, 190, 1));
}

// A curve record needs a start and three points a segment: with fewer it
// draws nothing, from the current position or not.
TEST(EnhMetaFile, CurvesWithTooFewPointsDrawNothing)
{
    const struct {
        DWORD type;
        DWORD point;
    } records[] = {{2, 50}, {5, 50}, {85, 0x00320032}, {88, 0x00320032}};
    for (const auto& rec : records) {
        SCOPED_TRACE(rec.type);
        std::vector<DWORD> fields = {0, 0, 100, 100, 1, rec.point};
        if (rec.type < 85)
            fields.push_back(50);
        const QByteArray emf = EmfBuilder().Add(27, {10, 10}).Add(rec.type, fields).Finish();
        Canvas cv(120, 120);
        ASSERT_TRUE(CEnhMetaFile::Play(cv.dc, emf, CRect(10, 10, 110, 110)));
        EXPECT_EQ(cv.Ink(), QRect());
    }
}

// A record of several figures: counts that add up to the points while one
// of them is negative would step outside the points.
TEST(EnhMetaFile, FigureCountsSteppingOutsideTheirPointsDrawNothing)
{
    for (DWORD type : {90u, 91u}) { // POLYPOLYLINE16, POLYPOLYGON16
        SCOPED_TRACE(type);
        const QByteArray emf =
            EmfBuilder().Add(type, {0, 0, 100, 100, 2, 2, 0xFFFFFFFFu, 3, 0x000A000A, 0x00500050}).Finish();
        Canvas cv(120, 120);
        ASSERT_TRUE(CEnhMetaFile::Play(cv.dc, emf, CRect(10, 10, 110, 110)));
        EXPECT_EQ(cv.Ink(), QRect());
    }
}

// Records whose values reach the ends of the int range on the surface: no sum or
// difference overflows, and what lands far off draws nothing here.
TEST(EnhMetaFile, ValuesAtTheEndsOfTheIntRangeDrawOnlyWhatShows)
{
    constexpr DWORD kMax = 0x7FFFFFFF, kMin = 0x80000000u;
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(200, 0, 0));
    const QByteArray dib = CDib::EncodePacked(picture, 24);
    const DWORD bits = DWORD(dib.size() - 40);
    // Each a quarter of the int range, twice that on the surface.
    constexpr DWORD kQuarter = 0x1FFFFFFF;
    QByteArray text("ABC", 4);
    for (int i = 0; i < 3; ++i)
        text.append(reinterpret_cast<const char*>(&kQuarter), 4);
    // Half the int range: a rectangle twice that wide on the surface.
    constexpr DWORD kHalf = 1073741000, kMinusHalf = DWORD(-1073741000);
    QByteArray face(64, '\0');
    // EXTTEXTOUTA at (10, 10): "ABC" at offset 76, advances at 80 (or none).
    auto textOut = [&](DWORD advancesAt) {
        return std::vector<DWORD>{0, 0, 100, 100, 1, 0, 0, 10, 10, 3, 76, 0, 0, 0, 0, 0, advancesAt};
    };
    const struct {
        const char* what;
        QByteArray emf;
        bool shows;
    } cases[] = {
        {"source rows counted past the range",
         EmfBuilder()
             .Add(81, {0, 0, 100, 100, 10, 10, 0, kMax - 15, 2, 100, 80, 40, 120, bits, 0, SRCCOPY, 40, 40}, dib)
             .Finish(),
         false},
        {"an arc around the whole plane",
         EmfBuilder().Add(45, {kMinusHalf, kMinusHalf, kHalf, kHalf, 0, 0, 100, 100}).Finish(), false},
        {"advances summing past the range", EmfBuilder().Add(83, textOut(80), text).Finish(), true},
        {"a font stretched past the range",
         EmfBuilder()
             .Add(82, {1, DWORD(-16), 500000000, 0, 0, 400, 0, 0}, face)
             .Add(37, {1})
             .Add(83, textOut(0), text.left(4))
             .Finish(),
         true},
        {"a font turned by the least int",
         EmfBuilder()
             .Add(82, {1, DWORD(-16), 0, kMin, 0, 400, 0, 0}, face)
             .Add(37, {1})
             .Add(83, textOut(0), text.left(4))
             .Finish(),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas cv(200, 200);
        ASSERT_TRUE(CEnhMetaFile::Play(cv.dc, c.emf, CRect(10, 10, 210, 210)));
        if (c.shows)
            EXPECT_TRUE(cv.Ink().intersects(QRect(0, 20, 200, 40))) << "the text at (30, 30)";
        else
            EXPECT_EQ(cv.Ink(), QRect());
    }
}

} // namespace
