// Who may read a workbook the writer leaves: a replaced file keeps its mode,
// a new one gets the mode the umask gives, and a link at the path is written
// through, under the umasks people use.
#include "platform/core/String.h"
#include "platform/shell/XlsxSheetWriter.h"
#include "tests/XlsxReadBack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st;
    return ::lstat(path.toUtf8().constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void WriteOld(const QString& path, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    ASSERT_EQ(::chmod(path.toUtf8().constData(), mode), 0);
}

// A workbook of one cell at `path`: whether it was written.
bool WriteWorkbook(const QString& path, CString* failure = nullptr)
{
    CXlsxSheetWriter writer;
    const bool made = writer.Create(CString::FromUtf8(path.toUtf8().constData()), "Sheet1")
                      && writer.WriteText(0, 0, "new") && writer.Close();
    if (failure)
        *failure = writer.GetLastError();
    return made;
}

class UmaskOf {
public:
    explicit UmaskOf(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskOf() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

TEST(XlsxSheetWriterModes, AReplacedFileKeepsItsModeAndANewOneTakesTheUmasks)
{
    for (mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir dir;
        UmaskOf umask(mask);
        const QString fresh = dir.filePath("新.xlsx");
        ASSERT_TRUE(WriteWorkbook(fresh));
        EXPECT_EQ(ModeOf(fresh), 0666 & ~mask);
        for (mode_t kept : {mode_t(0600), mode_t(0640), mode_t(0444)}) {
            SCOPED_TRACE(kept);
            const QString old = dir.filePath(QString("old%1.xlsx").arg(kept, 0, 8));
            WriteOld(old, kept);
            ASSERT_TRUE(WriteWorkbook(old));
            EXPECT_EQ(ModeOf(old), kept);
            EXPECT_EQ(XlsxSheetLines(old), QStringList{"new"});
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no partial file left";
    }
}

TEST(XlsxSheetWriterModes, ALinkIsWrittenThroughAndOneToNothingIsRefused)
{
    UmaskOf umask(022);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString target = dir.filePath("real/账目.xlsx");
    WriteOld(target, 0600);
    const QString link = dir.filePath("link.xlsx");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WriteWorkbook(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(ModeOf(target), mode_t(0600));
    EXPECT_EQ(XlsxSheetLines(target), QStringList{"new"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"link.xlsx"});

    const QString nowhere = dir.filePath("nowhere.xlsx");
    ASSERT_TRUE(QFile::link(dir.filePath("missing/x.xlsx"), nowhere));
    CString failure;
    EXPECT_FALSE(WriteWorkbook(nowhere, &failure));
    EXPECT_FALSE(failure.IsEmpty());
    EXPECT_TRUE(QFileInfo(nowhere).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

} // namespace
