/*
 * Checks settings kept in an ini file whose place follows from the registry key and the program
 * title. Without a key, reads give the default and writes fail, so the fixture sets one before
 * each test and clears it afterwards. The tests write integers, texts and bytes, read them back,
 * and in places open the file itself to see what is on disk. The last test does the same inside
 * CProfileBatch scopes.
 */
#include "platform/core/Profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include <memory>

namespace {

// The key is process-wide state; clearing it in TearDown keeps a later test from writing to the
// file by accident.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryKey("Kestrin"); }
    void TearDown() override { SetRegistryKey(""); }
    static QString IniPath()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kestrin/Vantu.ini";
    }
};

// A plain TEST, outside the fixture, since SetUp would set the key this test must do without.
TEST(ProfileWithoutKey, ReadsDefaultsAndRefusesWrites)
{
    SetRegistryKey("");
    EXPECT_FALSE(WriteProfileInt("Option", "NoKey", 5));
    EXPECT_EQ(GetProfileInt("Option", "NoKey", 7), 7u);
    EXPECT_EQ(GetProfileString("Paths", "NoKey", "d"), CString("d"));
}

TEST_F(ProfileTest, SharedFileUnderTheCompanyAndTitle)
{
    EXPECT_EQ(GetProfileName(), CString("Vantu"));
    ASSERT_TRUE(WriteProfileInt("Option", "IdleCalculating", 0));
    QFile ini(IniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray content = ini.readAll();
    EXPECT_TRUE(content.contains("[Option]"));
    EXPECT_TRUE(content.contains("IdleCalculating=0"));
    EXPECT_EQ(GetProfileInt("Option", "IdleCalculating", 1), 0u);
}

TEST_F(ProfileTest, IntegersRoundTripAndBadValuesGiveTheDefault)
{
    // Nothing was written under this name, so the default comes back.
    EXPECT_EQ(GetProfileInt("ExplorerOption", "NumMRU", 5), 5u);
    ASSERT_TRUE(WriteProfileInt("ExplorerOption", "LableColor1", 255));
    ASSERT_TRUE(WriteProfileInt("ExplorerOption", "Minus", -1));
    EXPECT_EQ(GetProfileInt("ExplorerOption", "LableColor1", 0), 255u);
    // The result is unsigned: -1 is stored and comes back as 0xFFFFFFFF.
    EXPECT_EQ(GetProfileInt("ExplorerOption", "Minus", 0), 0xFFFFFFFFu);
    ASSERT_TRUE(WriteProfileString("Findings", "Number", "abc"));
    // A text that is no number gives the caller's default 3, not 0.
    EXPECT_EQ(GetProfileInt("Findings", "Number", 3), 3u);
    ASSERT_TRUE(WriteProfileString("Findings", "Number", "12"));
    EXPECT_EQ(GetProfileInt("Findings", "Number", 3), 12u);
}

TEST_F(ProfileTest, TextsRoundTripUnchanged)
{
    // Texts that an ini format could take for its own syntax: commas and quotes, outer blanks,
    // Qt's @ByteArray form, comment signs, an equals sign and backslashes. The GBK form of 乕 ends
    // in the byte of '['.
    const CString texts[] = {
        "", "a, b", "\"quoted\"", "  leading and trailing  ", "@ByteArray(x)", "x;y#z=w",
        "C:\\Data\\t.tbs", "/home/u/a/b", CString::FromUtf8("中文路径\\乕[]"),
    };
    int n = 0;
    for (const CString& t : texts) {
        const CString key = FormatString("%d", n++);
        ASSERT_TRUE(WriteProfileString("Findings", key, t));
        // The default differs from each text, so even the empty string is shown to be stored and
        // not merely missing.
        EXPECT_EQ(GetProfileString("Findings", key, "default"), t);
    }
    // GBK section and key names are kept as the same names.
    const CString section = CString::FromUtf8("节"), key = CString::FromUtf8("键");
    ASSERT_TRUE(WriteProfileString(section, key, "v"));
    EXPECT_EQ(GetProfileString(section, key), CString("v"));
}

TEST_F(ProfileTest, NullValueRemovesTheEntryAndNullEntryTheSection)
{
    ASSERT_TRUE(WriteProfileString("Paths", "PicPath", "/p"));
    ASSERT_TRUE(WriteProfileString("Paths", "FramesPath", "/f"));
    ASSERT_TRUE(WriteProfileString("Paths", "PicPath", nullptr));
    EXPECT_EQ(GetProfileString("Paths", "PicPath", "gone"), CString("gone"));
    EXPECT_EQ(GetProfileString("Paths", "FramesPath"), CString("/f"));
    // A null entry name drops the whole section, FramesPath included.
    ASSERT_TRUE(WriteProfileString("Paths", nullptr, nullptr));
    EXPECT_EQ(GetProfileString("Paths", "FramesPath", "gone"), CString("gone"));
}

TEST_F(ProfileTest, BinaryValuesRoundTrip)
{
    // Bytes that would break a line of text if written raw: zeros, line ends, a comma, a quote,
    // and 81 5B, a GBK pair whose second byte is '['. The zero at the end shows that the size is
    // kept and not found by searching for a terminator.
    const BYTE bytes[] = {0x00, 0xFF, 0x0A, 0x0D, ',', '"', 0x81, 0x5B, 0x00};
    ASSERT_TRUE(WriteProfileBinary("Settings", "WindowPos", bytes, sizeof bytes));
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(GetProfileBinary("Settings", "WindowPos", &data, &size));
    // The buffer belongs to the caller and is an array, so it needs delete[].
    std::unique_ptr<BYTE[]> owned(data);
    ASSERT_EQ(size, sizeof bytes);
    EXPECT_EQ(std::memcmp(data, bytes, size), 0);

    ASSERT_TRUE(WriteProfileBinary("Settings", "Empty", nullptr, 0));
    // An empty value still exists: the call succeeds with size 0, unlike for a missing entry. data
    // may be overwritten, as owned holds the first buffer.
    ASSERT_TRUE(GetProfileBinary("Settings", "Empty", &data, &size));
    delete[] data;
    EXPECT_EQ(size, 0u);

    // A text is no binary value; the outputs are cleared.
    ASSERT_TRUE(WriteProfileString("Settings", "Text", "abc"));
    // A pointer that is not null, so the check below passes only if the failing call clears it. It
    // is never followed.
    data = reinterpret_cast<BYTE*>(1);
    EXPECT_FALSE(GetProfileBinary("Settings", "Text", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(GetProfileBinary("Settings", "Missing", &data, &size));
}

} // namespace

namespace {

// Reads and writes inside a CProfileBatch see each other, and the file on disk follows each write.
// Batches may nest, and the registry key may change while one is open.
TEST_F(ProfileTest, ABatchSharesOneOpeningAndStillWritesAtOnce)
{
    ASSERT_TRUE(WriteProfileInt("Batch", "Before", 1));
    {
        CProfileBatch batch;
        EXPECT_EQ(GetProfileInt("Batch", "Before", 0), 1u);
        ASSERT_TRUE(WriteProfileString("Batch", "Inside", "2"));
        EXPECT_EQ(GetProfileString("Batch", "Inside"), CString("2"));
        // Written to the file at once, not when the batch ends.
        QFile ini(IniPath());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ini.readAll().contains("Inside=2"));
        {
            CProfileBatch nested;
            ASSERT_TRUE(WriteProfileString("Batch", "Before", nullptr));
        }
        // Read after the nested batch has ended: the outer one still works and sees the removal
        // made inside, so the default 9 comes back.
        EXPECT_EQ(GetProfileInt("Batch", "Before", 9), 9u);
        // Other names open their own file, inside the batch too.
        SetRegistryKey("KestrinOther");
        // The default shows that the lookup follows the key in force now, not the file the batch
        // opened first.
        EXPECT_EQ(GetProfileString("Batch", "Inside", "none"), CString("none"));
        SetRegistryKey("Kestrin");
        EXPECT_EQ(GetProfileString("Batch", "Inside"), CString("2"));
    }
    EXPECT_EQ(GetProfileString("Batch", "Inside"), CString("2"));
    // Removes the section, so the entries do not stay in the file for a later run.
    ASSERT_TRUE(WriteProfileString("Batch", nullptr, nullptr));
}

} // namespace
