// A file written through a partial file in many pieces, large enough that
// its bytes go to the disk while it is written.
#include "platform/core/PartialFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Several megabytes of bytes that differ from place to place.
std::string ManyBytes(size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + char(i * 7 + i / 4096));
    return bytes;
}

} // namespace

// Pieces of one byte to a megabyte and more, two files one after the other
// through the same object: each replaces the older file byte for byte, and
// nothing is left beside it.
TEST(PartialFile, ALargeFileWrittenInPiecesReplacesTheOlderFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string target = dir.filePath("list.txt").toStdString();
    std::ofstream(target, std::ios::binary) << "the older file";
    const size_t pieces[] = {1, 65536, 700001, 3, 1 << 20, 524288, 12345, 2 << 20};
    CPartialFile file;
    for (const char seed : {'a', 'q'}) {
        SCOPED_TRACE(seed);
        size_t total = 0;
        for (const size_t piece : pieces)
            total += piece;
        const std::string bytes = ManyBytes(total, seed);
        ASSERT_TRUE(file.Create(target));
        size_t at = 0;
        for (const size_t piece : pieces) {
            ASSERT_TRUE(file.Write(bytes.data() + at, piece)) << file.Error();
            at += piece;
        }
        ASSERT_TRUE(file.Commit()) << file.Error();
        EXPECT_TRUE(Read(target) == bytes) << "the file differs from what was written";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}
