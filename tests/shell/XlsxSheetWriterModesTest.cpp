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

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

constexpr uid_t kNobody = 65534;

// Runs `work` in a child process of a user who may write `file` but may not
// make files in `folder` (root may do both, so a root test runs it as nobody,
// the two given to that user, with a temporary folder of its own); the
// child's exit code, -1 when it did not end within a minute.
int RunWithoutFolderRights(const QString& folder, const QString& file, const QString& temp,
                           const std::function<bool()>& work)
{
    const bool root = ::geteuid() == 0;
    for (const QString& path : {folder, file, temp})
        if (root && ::chown(path.toUtf8().constData(), kNobody, kNobody) != 0)
            return -1;
    if (::chmod(folder.toUtf8().constData(), 0555) != 0 || ::chmod(temp.toUtf8().constData(), 0700) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("TMPDIR", temp.toUtf8().constData(), 1);
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        ::_exit(work() ? 0 : 1);
    }
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (child > 0 && ::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::chmod(folder.toUtf8().constData(), 0755);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder that takes no new file still lets a file the user may write be
// written over: the whole workbook first goes elsewhere, then over the file,
// which keeps its mode, and nothing is left behind.
TEST(XlsxSheetWriterModes, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    UmaskOf umask(022);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("shut"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("temp"));
    const QString folder = dir.filePath("shut");
    const QString temp = dir.filePath("temp");
    const QString file = dir.filePath("shut/账目.xlsx");
    ASSERT_EQ(::chmod(dir.path().toUtf8().constData(), 0755), 0); // for the child's user
    WriteOld(file, 0640);
    const int exitCode = RunWithoutFolderRights(folder, file, temp, [&] { return WriteWorkbook(file); });
    EXPECT_EQ(exitCode, 0) << "the workbook was written";
    EXPECT_EQ(XlsxSheetLines(file), QStringList{"new"});
    EXPECT_EQ(ModeOf(file), mode_t(0640));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"账目.xlsx"});
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty()) << "no copy left";
}

} // namespace
