// The pool of fixed-size records a Tables file keeps its run formats in:
// each distinct record once, its index for good, and the stored form.
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "units/ArchiveRecordPool.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr int kFormatSize = 208;
using Format = std::array<BYTE, kFormatSize>;

Format FormatFilledWith(BYTE value)
{
    Format f;
    f.fill(value);
    return f;
}

std::vector<BYTE> Stored(CArchiveRecordPool& pool)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    pool.Serialize(ar);
    ar.Close();
    const auto length = size_t(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(length));
    return bytes;
}

} // namespace

TEST(ArchiveRecordPool, TheSameFormatAddedTwiceKeepsOneRecordAndItsIndex)
{
    CArchiveRecordPool pool(kFormatSize);
    const Format a = FormatFilledWith(1);
    Format b = a;
    b[kFormatSize - 1] = 2; // differs in the last byte only
    EXPECT_EQ(pool.Find(a.data()), -1) << "an empty pool finds nothing";
    EXPECT_EQ(pool.Add(a.data()), 0);
    EXPECT_EQ(pool.Add(b.data()), 1);
    EXPECT_EQ(pool.Add(a.data()), 0);
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.Find(b.data()), 1);
}

TEST(ArchiveRecordPool, ThreeFormatsStoreInEightPlus624BytesAndReadBack)
{
    CArchiveRecordPool pool(kFormatSize);
    for (BYTE v : {7, 8, 9})
        pool.Add(FormatFilledWith(v).data());
    const std::vector<BYTE> bytes = Stored(pool);
    ASSERT_EQ(bytes.size(), 8u + 3u * kFormatSize);

    // A pool made for another size takes the stored one.
    CArchiveRecordPool read(16);
    read.Add(std::array<BYTE, 16>{}.data());
    CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()), 0);
    CArchive ar(&file, CArchive::load);
    read.Serialize(ar);
    ar.Close();
    file.Detach();
    EXPECT_EQ(read.GetRecordSize(), kFormatSize);
    ASSERT_EQ(read.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read.Find(FormatFilledWith(BYTE(7 + i)).data()), i);
}
