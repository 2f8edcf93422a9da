// The print parameters of one printed item as the environment file keeps
// them: the printer's blocks are opaque bytes that come back as they went.
#include "project/PrintParams.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace {

// Writes print parameters through an archive into memory and loads them back, comparing whole byte
// vectors as well as single fields. Store and Load are the two halves, and the tests read or
// damage the bytes in between at offsets added up from the record's layout. Storing a loaded
// object again must give the same bytes, which also covers fields that no test names.
std::vector<BYTE> Store(CPrintParams& params)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        params.Serialize(ar);
        // Flushes the archive's buffer; the length taken below would otherwise miss bytes not yet
        // written.
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Takes the bytes by value because the memory file wants a writable buffer, which has to live as
// long as the archive reads from it.
void Load(CPrintParams& params, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    params.Serialize(ar);
}

// Copies the bytes because the offset need not be aligned: with the name "AB" the sizes start at
// 31.
int32_t WordAt(const std::vector<BYTE>& b, size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

} // namespace

TEST(PrintParams, WithoutPrinterCopiesTheSizesAreZeroAndNoCopyComesBack)
{
    CPrintParams params;
    params.m_strItemName = "AB";
    const std::vector<BYTE> bytes = Store(params);
    // Margins, spacing, normal flag, kind, the name (length byte and two
    // bytes), then the two sizes.
    const size_t sizes = 16 + 4 + 4 + 4 + 1 + 2;
    EXPECT_EQ(WordAt(bytes, sizes), 0);
    EXPECT_EQ(WordAt(bytes, sizes + 4), 0);
    CPrintParams back;
    // Filled beforehand, so that the empty result shows loading clears an old block.
    back.m_devMode = {1, 2, 3};
    Load(back, bytes);
    EXPECT_TRUE(back.m_devMode.empty());
    EXPECT_TRUE(back.m_devNames.empty());
    EXPECT_EQ(Store(back), bytes);
    EXPECT_TRUE(back.GetDevModeHandle().empty());
}

TEST(PrintParams, PrinterCopiesRoundTripByteForByteWithTheOrientationWritten)
{
    std::vector<BYTE> devMode(156);
    // Byte i holds 7 + i, so bytes 44 and 45 start as 51 and 52 and the orientation written over
    // them shows.
    std::iota(devMode.begin(), devMode.end(), BYTE(7));
    const std::vector<BYTE> devNames = {8, 0, 20, 0, 30, 0, 0, 0, 'l', 'p', 0};
    CPrintParams params;
    ASSERT_TRUE(params.SetDevMode(devMode.data(), int(devMode.size()), 2));
    ASSERT_TRUE(params.SetDevNames(devNames.data(), int(devNames.size())));
    short orientation = 0;
    std::memcpy(&orientation, params.m_devMode.data() + CPrintParams::kDevModeOrientation, 2);
    EXPECT_EQ(orientation, 2);
    devMode[44] = 2;
    devMode[45] = 0;
    EXPECT_EQ(params.GetDevModeHandle(), devMode);
    EXPECT_EQ(params.GetDevNamesHandle(), devNames);
    // An empty block changes nothing.
    EXPECT_TRUE(params.SetDevMode(nullptr, 0, 1));
    // The call asked for orientation 1, but with an empty block the stored 2 stays.
    EXPECT_EQ(params.m_devMode, devMode);

    params.m_strPageNumberFormat = "[X]";
    params.m_nCorrectionX = -17;
    const std::vector<BYTE> bytes = Store(params);
    CPrintParams back;
    Load(back, bytes);
    EXPECT_EQ(back.m_devMode, devMode);
    EXPECT_EQ(back.m_devNames, devNames);
    EXPECT_EQ(back.m_nCorrectionX, -17);
    EXPECT_EQ(Store(back), bytes);
}

TEST(PrintParams, ABlockSizePastTheEndIsRefusedBeforeAnythingIsAllocated)
{
    CPrintParams params;
    std::vector<BYTE> bytes = Store(params);
    // The name is empty here and takes only its length byte, so the first size is at 29.
    const size_t sizes = 16 + 4 + 4 + 4 + 1;
    for (int32_t damaged : {-1, 0x7FFFFFFF}) {
        SCOPED_TRACE(damaged);
        std::vector<BYTE> b = bytes;
        std::memcpy(b.data() + sizes, &damaged, 4);
        CPrintParams back;
        EXPECT_THROW(
            {
                try {
                    Load(back, b);
                } catch (CException* e) {
                    // The exception is thrown as a pointer and has to be deleted; a standard one
                    // takes its place for the check outside.
                    e->Delete();
                    throw std::runtime_error("refused");
                }
            },
            std::runtime_error);
    }
}
