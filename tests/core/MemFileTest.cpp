/*
 * Checks a file kept in memory: how its block grows, who owns the block, and how seeking and
 * length changes affect position and content. The tests write through CMemFile, read back with
 * Contents or look straight into the attached array, and take the block out with Detach. A block
 * the file allocated becomes the caller's to free, while an attached one stays the caller's
 * throughout.
 */
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads from the start and leaves the position at the end, so a write after this call appends.
std::string Contents(CMemFile& f)
{
    const ULONGLONG len = f.GetLength();
    std::string out(size_t(len), '\0');
    f.SeekToBegin();
    EXPECT_EQ(f.Read(out.data(), UINT(len)), len);
    return out;
}

TEST(MemFile, GrowsAndDetachesAMallocBlock)
{
    CMemFile f; // grow step 1024
    std::string data;
    for (int i = 0; i < 3000; ++i)
        data += char('a' + i % 26);
    // Pieces of 100 do not divide the step of 1024, so single writes straddle 1024 and 2048 and
    // the bytes before them have to survive the growth.
    for (size_t i = 0; i < data.size(); i += 100)
        f.Write(data.data() + i, UINT(std::min<size_t>(100, data.size() - i)));
    EXPECT_EQ(f.GetLength(), 3000u);
    EXPECT_EQ(Contents(f), data);

    const ULONGLONG len = f.GetLength();
    BYTE* block = f.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size_t(len)), data);
    std::free(block); // the block is the caller's, freed with free()
    EXPECT_EQ(f.GetLength(), 0u);
    EXPECT_EQ(f.Detach(), nullptr);

    // The file is usable again after Detach.
    f.Write("xy", 2);
    EXPECT_EQ(Contents(f), "xy");
}

TEST(MemFile, AttachReadsAndWritesTheCallersBlockInPlace)
{
    BYTE block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    {
        CMemFile f(block, sizeof block);
        EXPECT_EQ(f.GetLength(), 6u);
        f.Seek(2, CFile::begin);
        f.Write("XY", 2);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 6), "abXYef"); // no copy
        f.SeekToEnd();
        try {
            f.Write("!", 1); // a fixed block cannot grow
            ADD_FAILURE() << "no exception";
        } catch (CMemoryException* e) {
            // Exceptions are thrown as pointers, so the handler that stops one releases it with
            // Delete.
            e->Delete();
        }
        EXPECT_EQ(f.Detach(), block);
    }
    // The block outlived the file: it was never freed by it.
    EXPECT_EQ(block[0], 'a');
}

TEST(MemFile, GrowableAttachLeavesTheCallersBlockAlone)
{
    BYTE block[4] = {'1', '2', '3', '4'};
    CMemFile f;
    f.Attach(block, sizeof block, 16);
    EXPECT_EQ(f.GetLength(), 0u); // room to write into, not content
    f.Write("ab", 2);
    EXPECT_EQ(block[0], 'a');
    // Position 2 plus 6 bytes needs 8, and the attached block has 4. The "ab" already written has
    // to move along.
    f.Write("cdefgh", 6); // past the block: moves to a block of its own
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "ab34");
    EXPECT_EQ(Contents(f), "abcdefgh");
    BYTE* own = f.Detach();
    EXPECT_NE(own, block);
    std::free(own);
}

TEST(MemFile, SeekPastTheEndAndSetLength)
{
    CMemFile f(8);
    f.Write("abc", 3);
    // 3 + 5 = 8 lies past the end, which is allowed. The write then makes the length 9, and the
    // gap at 3 to 7 reads as zeros.
    EXPECT_EQ(f.Seek(5, CFile::current), 8u);
    f.Write("z", 1);
    EXPECT_EQ(Contents(f), std::string("abc\0\0\0\0\0z", 9));
    // Contents left the position at 9; shortening the file pulls it back to the new end.
    f.SetLength(2);
    EXPECT_EQ(f.GetPosition(), 2u);
    // Growing again must give zeros: the old 'c' at index 2 may not come back.
    f.SetLength(4);
    EXPECT_EQ(Contents(f), std::string("ab\0\0", 4));
    EXPECT_EQ(f.Seek(-1, CFile::end), 3u);
    try {
        // 4 - 5 would land before the start, so the seek throws and the position stays at 3.
        f.Seek(-5, CFile::end);
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    EXPECT_EQ(f.GetPosition(), 3u);
}

} // namespace
