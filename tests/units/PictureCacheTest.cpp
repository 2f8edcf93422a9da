// The picture cache: what it keeps, what it evicts, and how it draws.
#include "tests/gdi/Canvas.h"
#include "tests/units/PictureTestSupport.h"
#include "units/PictureCache.h"

#include <gtest/gtest.h>

namespace {

// Draws small BMP files through a picture cache and reads back its order, counts, byte total and
// painted pixels. The files live in a private folder that goes away with the test. A null device
// context still looks a path up and loads it, so the loading and eviction tests need no canvas.
// The drawing test paints one red-cornered tile on a fresh canvas for every mode, where the corner
// shows where a copy begins. The last test calls the file reader directly, without a cache.
std::string Small(const PrivateTempFolder& temp, const char* name)
{
    return WriteFile(temp.Path(name), BmpBytes(FlatPicture(4, 4, qRgb(0, 0, 255), qRgb(255, 0, 0))));
}

} // namespace

TEST(PictureCache, LoadsAPathOnceAndKeepsTheMostRecentFirst)
{
    PrivateTempFolder temp;
    const std::string a = Small(temp, "a.bmp"), b = Small(temp, "b.bmp");
    CPictureCache cache;
    SIZE size = {};
    EXPECT_EQ(cache.DrawPicture(nullptr, a.c_str(), CRect(0, 0, 4, 4), CPictureCache::kStretch, FALSE, nullptr, &size), 1);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(cache.DrawPicture(nullptr, b.c_str(), CRect(0, 0, 4, 4), 0), 1);
    EXPECT_EQ(cache.IndexOf(a.c_str()), 1);
    // Loading b pushed a back to index 1. This draw brings a to the front again without another
    // load, so the load count stays at 2.
    EXPECT_EQ(cache.DrawPicture(nullptr, a.c_str(), CRect(0, 0, 4, 4), 0), 1);
    EXPECT_EQ(cache.GetLoadCount(), 2) << "the second draw of a path finds it";
    EXPECT_EQ(cache.IndexOf(a.c_str()), 0);

    // Paths are compared byte for byte.
    const std::string upper = Small(temp, "A.bmp");
    // The rectangle is empty and the call still returns 1: loading does not depend on there being
    // an area to fill.
    EXPECT_EQ(cache.DrawPicture(nullptr, upper.c_str(), CRect(), 0), 1);
    EXPECT_EQ(cache.GetCount(), 3);

    // An empty path and a missing file both return 0 and leave no entry behind, so the count stays
    // at 3.
    EXPECT_EQ(cache.DrawPicture(nullptr, "", CRect(), 0), 0);
    EXPECT_EQ(cache.DrawPicture(nullptr, temp.Path("gone.bmp").toStdString().c_str(), CRect(), 0), 0);
    EXPECT_EQ(cache.GetCount(), 3);
}

TEST(PictureCache, EvictsTheLeastRecentlyUsedAndKeepsALargePictureAlone)
{
    PrivateTempFolder temp;
    CPictureCache cache;
    std::vector<std::string> paths;
    // The loop includes kMaxEntries itself, which makes one file more than the cache holds. The
    // last one is kept back to force an eviction.
    for (int i = 0; i <= CPictureCache::kMaxEntries; ++i)
        paths.push_back(Small(temp, ("p" + std::to_string(i) + ".bmp").c_str()));
    for (int i = 0; i < CPictureCache::kMaxEntries; ++i)
        ASSERT_EQ(cache.DrawPicture(nullptr, paths[size_t(i)].c_str(), CRect(), 0), 1);
    cache.DrawPicture(nullptr, paths[0].c_str(), CRect(), 0); // p1 is now the least recent
    // Eviction goes by last use, not by loading order: p0 was loaded first but has just been
    // redrawn, so p1 goes.
    ASSERT_EQ(cache.DrawPicture(nullptr, paths.back().c_str(), CRect(), 0), 1);
    EXPECT_EQ(cache.GetCount(), CPictureCache::kMaxEntries);
    EXPECT_EQ(cache.IndexOf(paths[1].c_str()), -1);
    EXPECT_GE(cache.IndexOf(paths[0].c_str()), 0);

    // 1024 x 1024 x 3 bytes: above the byte limit, yet kept, alone.
    const std::string large = WriteFile(temp.Path("large.bmp"), BmpBytes(FlatPicture(1024, 1024, qRgb(1, 2, 3), 0)));
    // Making room pushes out the small pictures but has to stop at the newest entry, or the
    // picture being asked for would itself be dropped.
    ASSERT_EQ(cache.DrawPicture(nullptr, large.c_str(), CRect(), 0), 1);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_GT(cache.GetTotalBytes(), CPictureCache::kMaxTotalBytes);
}

TEST(PictureCache, DrawsStretchedTiledAndAtNaturalSize)
{
    PrivateTempFolder temp;
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    const std::string tile = WriteFile(temp.Path("t.bmp"), BmpBytes(FlatPicture(16, 16, blue, red)));
    CPictureCache cache;

    Canvas aligned(64, 64);
    // With TRUE the tiles lie on a grid counted from the canvas origin. The first one starts at 0,
    // so pixel (0, 0) is painted although the rectangle begins at 5.
    cache.DrawPicture(&aligned.dc, tile.c_str(), CRect(5, 5, 40, 40), CPictureCache::kTile, TRUE);
    for (int at : {0, 16, 32})
        EXPECT_EQ(aligned.At(at, at), RGB(255, 0, 0)) << "tiles start on multiples of 16: " << at;
    // The tile that starts at 32 would reach 47, but the right edge of 40 is exclusive: 39 is
    // painted and 40 stays white.
    EXPECT_EQ(aligned.At(39, 39), RGB(0, 0, 255));
    EXPECT_EQ(aligned.At(40, 20), RGB(255, 255, 255)) << "the last column is cut";

    Canvas free(64, 64);
    // With FALSE the tiles start at the rectangle's own corner: 5, 5 + 16 = 21 and 37. The ink is
    // 40 - 5 = 35 pixels each way.
    cache.DrawPicture(&free.dc, tile.c_str(), CRect(5, 5, 40, 40), CPictureCache::kTile, FALSE);
    for (int at : {5, 21, 37})
        EXPECT_EQ(free.At(at, at), RGB(255, 0, 0)) << at;
    EXPECT_EQ(free.Ink(), QRect(5, 5, 35, 35));

    Canvas natural(64, 64);
    const POINT offset = {1, 0};
    // The offset skips the first picture column, so (10, 10) shows source pixel (1, 0), which is
    // blue. The rectangle limits the width to 10, the picture limits the height to 16.
    cache.DrawPicture(&natural.dc, tile.c_str(), CRect(10, 10, 20, 60), CPictureCache::kNatural, FALSE, &offset);
    EXPECT_EQ(natural.Ink(), QRect(10, 10, 10, 16));
    EXPECT_EQ(natural.At(10, 10), RGB(0, 0, 255)) << "the corner pixel lies before the offset";

    Canvas stretched(64, 64);
    // Going from 16 to 32 pixels doubles every pixel, so the red corner covers 0 and 1 in both
    // directions.
    cache.DrawPicture(&stretched.dc, tile.c_str(), CRect(0, 0, 32, 32), CPictureCache::kStretch);
    EXPECT_EQ(stretched.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(stretched.Ink(), QRect(0, 0, 32, 32));
}

TEST(PictureCache, ReadsWholeFilesBehindRoomForAHeader)
{
    PrivateTempFolder temp;
    WriteFile(temp.Path("w.bin"), "abc");
    int size = 0;
    // The 5 is room left in front of the contents, and the size counts it: 5 + 3 = 8.
    const std::vector<BYTE> bytes = ReadPictureFile(temp.Path("w.bin").toStdString().c_str(), &size, 5);
    ASSERT_EQ(size, 8);
    EXPECT_EQ(std::string(bytes.begin() + 5, bytes.end()), "abc");
    // On failure the size is overwritten with -1, so a caller must check it before using it as a
    // length.
    EXPECT_TRUE(ReadPictureFile(temp.Path("none.bin").toStdString().c_str(), &size, 0).empty());
    EXPECT_EQ(size, -1);
}
