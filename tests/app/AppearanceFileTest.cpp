// The appearance file: read and written byte for byte, and a damaged file
// changes nothing.
#include "app/AppearanceFile.h"
#include "app/ZarnApp.h"
#include "platform/core/AppPaths.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every test here builds its expectations from this one value. Each field is set away from its
// empty or default state, so one that is skipped on writing or reading shows up in a comparison.
AppearanceSettings Sample()
{
    AppearanceSettings s;
    s.mainTitle = CString::FromUtf8("仓库管理");
    s.animationFile = CString(std::string(300, 'a').c_str()); // the 0xFF + 16-bit length form
    s.iconFile = "C:\\icons\\store.ico";
    s.splashFile = "C:\\pictures\\store.bmp";
    s.aboutCompany = CString::FromUtf8("某公司");
    s.aboutName = "Store";
    s.aboutVersion = "2.1";
    // Rows of different lengths, one of them empty, make each row's own count matter.
    s.menuStates = {{1}, {2, 1, 0, 1}, {}, {0}};
    s.toolbarStates = std::vector<WORD>(16, 1);
    s.toolbarStates[3] = 0;
    // A fresh program holds 1 here, so 0 proves that a load took effect.
    s.queryCombo = 0;
    return s;
}

// The pointer borrows the string's buffer, so the string must outlive its use and stay unmodified.
const BYTE* Bytes(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

TEST(AppearanceFile, RoundTripsByteForByte)
{
    const std::string bytes = SerializeAppearance(Sample());
    // The long string: 0xFF, then 300 as 16 bits, after the 8-byte title (one length byte).
    ASSERT_GE(bytes.size(), 13u);
    // Byte 0 is the title's length and bytes 1 to 8 its text, so the second string starts at 9.
    // 300 is 0x012C, stored low byte first: 0x2C, then 0x01.
    EXPECT_EQ(BYTE(bytes[9]), 0xFF);
    EXPECT_EQ(BYTE(bytes[10]), 300 & 0xFF);
    EXPECT_EQ(BYTE(bytes[11]), 300 >> 8);
    AppearanceSettings read;
    ASSERT_TRUE(ParseAppearance(Bytes(bytes), bytes.size(), read));
    EXPECT_EQ(read, Sample());
    EXPECT_EQ(SerializeAppearance(read), bytes);
}

TEST(AppearanceFile, DamagedOrTruncatedChangesNothing)
{
    const std::string good = SerializeAppearance(Sample());
    AppearanceSettings kept;
    kept.mainTitle = "untouched";
    // Tries every proper prefix, the empty one included. A fresh copy of the kept settings each
    // round exposes even a single field written before the failure.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        AppearanceSettings out = kept;
        EXPECT_FALSE(ParseAppearance(Bytes(good), cut, out)) << cut;
        EXPECT_EQ(out, kept) << cut;
    }
    // A popup count far beyond the file's bytes is damage, not a size to reserve.
    std::string huge = SerializeAppearance(AppearanceSettings());
    // Seven empty strings take one length byte each, so the count starts at byte 7. FF FF FF 7F,
    // low byte first, is 2147483647.
    huge[7] = huge[8] = huge[9] = char(0xFF);
    huge[10] = char(0x7F);
    AppearanceSettings out = kept;
    EXPECT_FALSE(ParseAppearance(Bytes(huge), huge.size(), out));
    EXPECT_EQ(out, kept);
}

TEST(AppearanceFile, LoadedAtStartOrDefaultsKeptAndSavedToTheUserFolder)
{
    SetProgramName("iOrvane");
    CZarnApp app;
    const CString path = UserDataPath(kAppearanceFileName);
    ASSERT_FALSE(path.IsEmpty());
    const QString file = QString::fromStdString(path.ToUtf8());
    const std::string good = SerializeAppearance(Sample());
    {
        // The inner scope closes the file, flushing its bytes to disk before the load reads them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good.data(), qint64(good.size() - 3)); // the flag cut short
    }
    EXPECT_EQ(LoadAppearanceFile(), 0);
    EXPECT_TRUE(app.m_strMainTitle.IsEmpty());
    EXPECT_TRUE(app.m_menuStates.empty()) << "nothing half-applied";
    EXPECT_EQ(app.m_bQueryCombo, 1);

    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good.data(), qint64(good.size()));
    }
    EXPECT_EQ(LoadAppearanceFile(), 1);
    EXPECT_EQ(app.m_strMainTitle, Sample().mainTitle);
    EXPECT_EQ(app.m_strAboutCompany, Sample().aboutCompany);
    EXPECT_EQ(app.m_bQueryCombo, 0);

    // With the old file gone, the bytes compared below can only come from the save.
    QFile::remove(file);
    EXPECT_EQ(SaveAppearanceFile(AppearanceOf(app)), 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), good);
    QFile::remove(file);
}

} // namespace
