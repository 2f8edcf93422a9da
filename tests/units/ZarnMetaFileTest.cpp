// The metafile holder: bits, markers, storage, files and playing.
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/gdi/Canvas.h"
#include "tests/gdi/EmfBuilder.h"
#include "tests/units/PictureTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/LongBinary.h"
#include "units/ZarnMetaFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Brush 1 has to be created and selected before the rectangle, which is filled with whatever brush
// is current. The corners at 10 and 90 keep the fill away from the origin, and the playing test
// relies on that margin.
QByteArray RedSquare()
{
    return EmfBuilder()
        .Add(39, {1, BS_SOLID, RGB(255, 0, 0), 0}) // CREATEBRUSHINDIRECT #1
        .Add(37, {1})                              // SELECTOBJECT #1
        .Add(43, {10, 10, 90, 90})                 // RECTANGLE
        .Finish();
}

const BYTE* Data(const QByteArray& a) { return reinterpret_cast<const BYTE*>(a.constData()); }

std::vector<BYTE> Stored(CZarnMetaFile& holder) { return StoredBytes(holder); }

void Load(CZarnMetaFile& holder, std::vector<BYTE> bytes) { LoadStoredBytes(holder, std::move(bytes)); }

} // namespace

// Writes a holder out and reads it back twice: once empty, where four zero bytes must give an
// empty holder again, and once full, where the bits must return byte for byte.
TEST(ZarnMetaFile, StoresItsBitsOrFourZeroBytes)
{
    CZarnMetaFile empty;
    EXPECT_EQ(Stored(empty), std::vector<BYTE>(4, 0));
    CZarnMetaFile loaded;
    Load(loaded, std::vector<BYTE>(4, 0));
    EXPECT_TRUE(loaded.IsEmpty());

    const QByteArray emf = RedSquare();
    CZarnMetaFile holder;
    ASSERT_NE(holder.SetBits(Data(emf), int(emf.size()), FALSE), nullptr);
    const std::vector<BYTE> stored = Stored(holder);
    // Four bytes go ahead of the bits; an empty holder writes just these four, as zeros.
    ASSERT_EQ(stored.size(), size_t(4 + emf.size()));
    CZarnMetaFile again;
    Load(again, stored);
    int size = 0;
    const std::vector<BYTE> bits = again.GetBits(&size, FALSE);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bits.data()), size), emf);
}

TEST(ZarnMetaFile, ReadsAndWritesTheLongBinaryMarkers)
{
    const QByteArray emf = RedSquare();
    CZarnMetaFile holder;
    holder.SetBits(Data(emf), int(emf.size()), FALSE);
    int size = 0;
    const std::vector<BYTE> marked = holder.GetBits(&size, TRUE);
    const CString marker = GetMetafileBlobMarker();
    // The marker is followed by one zero byte and then the bits, hence the extra 1.
    ASSERT_EQ(size, int(emf.size()) + marker.GetLength() + 1);
    EXPECT_EQ(marked[size_t(marker.GetLength())], 0);
    // With TRUE the marker is taken off on the way in, so the size read back is that of the bare
    // metafile.
    EXPECT_EQ(holder.SetBits(marked.data(), size, TRUE) != nullptr, true);
    EXPECT_EQ(holder.GetBits(&size, FALSE).size(), size_t(emf.size()));

    PrivateTempFolder temp;
    const std::string path = WriteFile(temp.Path("m.emf"), emf);
    const LongBinaryBytes named = MakeMetafileNameValue(CString(path.c_str()));
    EXPECT_NE(holder.SetBits(named.data(), int(named.size()), TRUE), nullptr);
    // The failed call also drops the metafile loaded just before, as the next check shows.
    EXPECT_EQ(holder.SetBits(named.data(), int(named.size()), FALSE), nullptr) << "the marker is no metafile";
    EXPECT_TRUE(holder.IsEmpty());

    // A name that does not end inside the bytes names nothing.
    LongBinaryBytes cut = named;
    // The last byte is what ends the name, so cutting it leaves the name open.
    cut.pop_back();
    EXPECT_EQ(holder.SetBits(cut.data(), int(cut.size()), TRUE), nullptr);
}

TEST(ZarnMetaFile, PlaysIntoARectangleAndRendersOnce)
{
    const QByteArray emf = RedSquare();
    CZarnMetaFile holder;
    holder.SetBits(Data(emf), int(emf.size()), FALSE);
    Canvas cv(120, 120);
    holder.Play(&cv.dc, CRect(10, 10, 110, 110));
    EXPECT_EQ(cv.At(60, 60), RGB(255, 0, 0));
    // Two pixels inside the target and still white: the margin is scaled along with the square.
    EXPECT_EQ(cv.At(12, 12), RGB(255, 255, 255));

    ASSERT_TRUE(holder.CacheBitmap(&cv.dc, CRect(0, 0, 50, 50)));
    ASSERT_NE(holder.GetCacheDC(), nullptr);
    Canvas copy(50, 50);
    // Copying from the cache DC instead of playing again shows that CacheBitmap itself drew the
    // picture.
    copy.dc.BitBlt(0, 0, 50, 50, holder.GetCacheDC(), 0, 0, SRCCOPY);
    EXPECT_EQ(copy.At(25, 25), RGB(255, 0, 0));

    CZarnMetaFile none;
    EXPECT_FALSE(none.CacheBitmap(&cv.dc, CRect(0, 0, 5, 5)));
}

TEST(ZarnMetaFile, SavesFilesAndGivesItsHandleAway)
{
    PrivateTempFolder temp;
    CZarnMetaFile empty;
    // Saving an empty holder returns 1 but creates no file, so the result alone does not prove
    // that a file exists.
    EXPECT_EQ(empty.SaveFile(temp.Path("e.emf").toStdString().c_str()), 1);
    EXPECT_FALSE(QFile::exists(temp.Path("e.emf")));

    const QByteArray emf = RedSquare();
    CZarnMetaFile holder;
    holder.SetBits(Data(emf), int(emf.size()), FALSE);
    EXPECT_EQ(holder.SaveFile(temp.Path("s.emf").toStdString().c_str()), 1);
    EXPECT_EQ(QFileInfo(temp.Path("s.emf")).size(), emf.size());
    {
        ShownMessages shown;
        EXPECT_EQ(holder.SaveFile(temp.Path("no/dir/s.emf").toStdString().c_str()), 0);
        EXPECT_EQ(shown.texts.size(), 1u);
    }

    HENHMETAFILE handle;
    {
        CZarnMetaFile owner;
        owner.SetBits(Data(emf), int(emf.size()), FALSE);
        // Detach hands ownership to the caller: the destructor at the end of this block must leave
        // the handle alone, and the test deletes it itself.
        handle = owner.Detach();
    }
    EXPECT_EQ(GetEnhMetaFileBits(handle, 0, nullptr), UINT(emf.size())) << "the detached handle outlives its holder";
    DeleteEnhMetaFile(handle);
}
