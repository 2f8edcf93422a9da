/*
 * Checks CFile and CStdioFile on real files in a temporary folder: reading and writing, failure
 * causes, share locks, GBK paths, renaming and line reading. The fixture prepares and inspects
 * files through the standard library, so the classes under test are not used to check themselves.
 * Failures are raised as CFileException pointers, which FileFailure turns into values that can be
 * compared.
 */
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/StdioFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <cerrno>

namespace {

// Every test gets its own folder. A file has two spellings: Path gives the GBK form for the
// classes under test, and SystemPath gives the UTF-8 form for the standard library.
class FileTest : public ::testing::Test {
protected:
    // A GBK path inside the test folder, with `\` separators as the system writes them.
    CString Path(const char* gbkName) const { return m_root + "\\" + gbkName; }
    std::filesystem::path SystemPath(const char* utf8Name) const
    {
        return std::filesystem::path(m_dir.path().toStdString()) / utf8Name;
    }
    // Binary mode keeps line ends exactly as given. The stream is a temporary, so the file is
    // written out and closed when the statement ends, before a test opens it.
    void WriteRaw(const char* utf8Name, const std::string& bytes) const
    {
        std::ofstream(SystemPath(utf8Name), std::ios::binary) << bytes;
    }
    // Reads the bytes as they are on disk, so a test sees any line end or encoding change that a
    // write made.
    std::string ReadRaw(const char* utf8Name) const
    {
        std::ifstream in(SystemPath(utf8Name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Must stay above m_root, whose initializer asks it for the path; members are initialized in
    // the order they are declared. Its destructor removes the folder.
    QTemporaryDir m_dir;
    CString m_root = CString::FromUtf8(m_dir.path().toStdString());
};

// The file exception `action` raises, as (cause, file name); cause -1 when none.
std::pair<int, CString> FileFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (CFileException* e) {
        // The cause and name are copied out first, because Delete ends the exception object.
        std::pair<int, CString> r(e->m_cause, e->m_strFileName);
        e->Delete();
        return r;
    }
    // No exception gives -1, which fails any comparison with a real cause. Exceptions of other
    // types are not caught here and pass on to the test.
    return {-1, CString()};
}

TEST_F(FileTest, ReadWriteSeekAndLength)
{
    CFile f(Path("data.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetLength(), 10u);
    // Seven back from the end of ten bytes is position 3, so the next four bytes are 3456 and the
    // position becomes 7.
    EXPECT_EQ(f.Seek(-7, CFile::end), 3u);
    // Zero-filled, so the four bytes read below end in a terminator and can be compared as a
    // string.
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_STREQ(buf, "3456");
    EXPECT_EQ(f.GetPosition(), 7u);
    // 7 + 2 = 9, which leaves a single byte before the end.
    EXPECT_EQ(f.Seek(2, CFile::current), 9u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 1u); // short only at the end
    // At the end of the file Read returns 0 and raises nothing.
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);

    f.SetLength(4);
    EXPECT_EQ(f.GetLength(), 4u);
    EXPECT_EQ(f.SeekToEnd(), 4u);
    f.SetLength(6); // grows with zeros
    // Goes back to the start so that the read covers both the four bytes kept and the two added.
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, sizeof buf), 6u);
    // Both strings are built with a length, since the added zero bytes would otherwise end the
    // comparison early.
    EXPECT_EQ(std::string(buf, 6), std::string("0123\0\0", 6));

    // A position before the start of the file is refused with an exception.
    EXPECT_EQ(FileFailure([&] { f.Seek(-1, CFile::begin); }).first, CFileException::badSeek);
    f.Flush();
    f.Close();
    // Close resets the handle, and that is how the write below is known to be on a closed file and
    // raises invalidFile.
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    EXPECT_EQ(FileFailure([&] { f.Write("x", 1); }).first, CFileException::invalidFile);
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncate)
{
    WriteRaw("keep.txt", "old content");
    // The CFile is a temporary, so it is closed when the statement ends and the bytes can be read
    // back at once. Writing three bytes at the start replaces only old and leaves the rest.
    CFile(Path("keep.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite).Write("NEW", 3);
    EXPECT_EQ(ReadRaw("keep.txt"), "NEW content");
    // Without modeNoTruncate the existing content is dropped on opening, so only the x remains.
    CFile(Path("keep.txt"), CFile::modeCreate | CFile::modeWrite).Write("x", 1);
    EXPECT_EQ(ReadRaw("keep.txt"), "x");
}

TEST_F(FileTest, FailuresMapToCauses)
{
    WriteRaw("plain.txt", "p");
    std::filesystem::create_directory(SystemPath("folder"));
    struct Case {
        const char* what;
        // Run later, inside FileFailure, so a constructor that throws does so where the exception
        // is caught.
        std::function<void()> action;
        int cause;
        // The path exactly as the caller gave it. For a rename it is the source, and for an empty
        // name it is empty.
        CString name;
    };
    const Case cases[] = {
        {"missing file", [&] { CFile f(Path("none.txt"), CFile::modeRead); }, CFileException::fileNotFound,
         Path("none.txt")},
        {"missing folder", [&] { CFile f(Path("nofolder\\x.txt"), CFile::modeCreate | CFile::modeWrite); },
         CFileException::badPath, Path("nofolder\\x.txt")},
        {"file used as a folder", [&] { CFile f(Path("plain.txt\\x"), CFile::modeRead); }, CFileException::badPath,
         Path("plain.txt\\x")},
        {"folder opened as a file", [&] { CFile f(Path("folder"), CFile::modeRead); }, CFileException::accessDenied,
         Path("folder")},
        {"empty name", [&] { CFile f("", CFile::modeRead); }, CFileException::badPath, CString()},
        {"remove a missing file", [&] { CFile::Remove(Path("none.txt")); }, CFileException::fileNotFound,
         Path("none.txt")},
        {"remove a folder", [&] { CFile::Remove(Path("folder")); }, CFileException::accessDenied, Path("folder")},
        {"rename a missing file", [&] { CFile::Rename(Path("none.txt"), Path("b.txt")); },
         CFileException::fileNotFound, Path("none.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An action that wrongly succeeds gives cause -1 and an empty name, so it shows as a
        // mismatch.
        const auto [cause, name] = FileFailure(c.action);
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(name, c.name);
    }

    // Open with an error object instead of an exception.
    CFile f;
    // With an error object passed in, Open returns FALSE and fills it instead of throwing.
    CFileException error;
    EXPECT_FALSE(f.Open(Path("none.txt"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // The system's own errno is kept beside the mapped cause.
    EXPECT_EQ(error.m_lOsError, ENOENT);
}

TEST_F(FileTest, ShareModesLockAgainstOtherCFiles)
{
    WriteRaw("shared.txt", "content");
    const UINT read = CFile::modeRead;
    const UINT write = CFile::modeWrite;
    // The lock of the first file is tested against the opening of the second. Two readers that
    // deny writing can share a file, but a writer and a reader that denies writing cannot,
    // whichever comes first.
    struct Case {
        UINT first;
        UINT second;
        bool secondOpens;
    };
    const Case cases[] = {
        {read | CFile::shareExclusive, read | CFile::shareExclusive, false},
        {read | CFile::shareExclusive, read | CFile::shareDenyWrite, false},
        {read | CFile::shareDenyWrite, read | CFile::shareDenyWrite, true},
        {read | CFile::shareDenyWrite, write | CFile::shareDenyWrite, false},
        {write | CFile::shareDenyWrite, read | CFile::shareDenyWrite, false},
        {read | CFile::shareDenyRead, read | CFile::shareDenyWrite, false},
        {read | CFile::shareDenyNone, read | CFile::shareExclusive, true},
        // Without a share mode nothing is locked or checked.
        {read | CFile::shareExclusive, read | CFile::shareDenyNone, true},
        {write | CFile::shareExclusive, write, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        // Both files live for one pass of the loop only, so their locks are gone before the next
        // row.
        CFile first(Path("shared.txt"), c.first);
        CFile second;
        CFileException error;
        // A row that should fail must do so through the return value and the error object, with
        // sharingViolation as the cause.
        EXPECT_EQ(bool(second.Open(Path("shared.txt"), c.second, &error)), c.secondOpens);
        if (!c.secondOpens) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        }
    }
    // A lock ends with its file.
    {
        // The inner block closes the file at its end, which must release the lock.
        CFile first(Path("shared.txt"), read | CFile::shareExclusive);
    }
    // The constructor throws if the lock is still held, and the uncaught exception would fail the
    // test, so no further check is needed.
    CFile again(Path("shared.txt"), read | CFile::shareExclusive);
}

TEST_F(FileTest, LockedFileIsNotTruncatedByAFailedCreate)
{
    WriteRaw("locked.txt", "precious");
    CFile holder(Path("locked.txt"), CFile::modeRead | CFile::shareDenyWrite);
    // The share lock must be tested before the file is emptied. Truncating as part of the opening
    // would destroy the holder's data even though the call then fails.
    EXPECT_EQ(FileFailure([&] {
                  CFile f(Path("locked.txt"), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
              }).first,
              CFileException::sharingViolation);
    EXPECT_EQ(ReadRaw("locked.txt"), "precious");
}

TEST_F(FileTest, GbkNamesAndBothSeparators)
{
    // 中文 and 乗 (0x81 0x5C: its trail byte is a backslash) in a sub-folder.
    std::filesystem::create_directory(SystemPath("中文"));
    // Mixes both separators and ends in a name whose second byte is 5C, the code of the backslash.
    // A split by bytes would cut that character in two and look for a folder that does not exist.
    const CString name = Path("\xD6\xD0\xCE\xC4/\x81\x5C.txt");
    {
        CFile f(name, CFile::modeCreate | CFile::modeWrite);
        f.Write("gbk", 3);
        // The path is returned as it was given, with its mixed separators, not in the system's
        // form.
        EXPECT_EQ(f.GetFilePath(), name);
        EXPECT_EQ(f.GetFileName(), CString("\x81\x5C.txt"));
    }
    // On disk the names must be the UTF-8 forms of the GBK ones.
    EXPECT_EQ(ReadRaw("中文/乗.txt"), "gbk");
    CFile::Rename(name, Path("\xD6\xD0\xCE\xC4\\renamed.txt"));
    EXPECT_EQ(ReadRaw("中文/renamed.txt"), "gbk");
    CFile::Remove(Path("\xD6\xD0\xCE\xC4\\renamed.txt"));
    EXPECT_FALSE(std::filesystem::exists(SystemPath("中文/renamed.txt")));

    // The name begins after the last separator of either kind.
    EXPECT_EQ(CFile::NameOfPath("a\\b/c.txt"), CString("c.txt"));
    EXPECT_EQ(CFile::NameOfPath("\x81\x5C"), CString("\x81\x5C")); // no separator inside a character
    // A path that ends in a separator has an empty name.
    EXPECT_EQ(CFile::NameOfPath("dir\\"), CString(""));
}

TEST_F(FileTest, RenameReplacesTheTarget)
{
    WriteRaw("new.tmp", "new");
    WriteRaw("target.dat", "old");
    // An existing target is replaced without an error, so a new version can be written beside a
    // file and then moved over it.
    CFile::Rename(Path("new.tmp"), Path("target.dat"));
    EXPECT_EQ(ReadRaw("target.dat"), "new");
    EXPECT_FALSE(std::filesystem::exists(SystemPath("new.tmp")));
}

TEST_F(FileTest, StdioFileReadsLines)
{
    // Holds each kind of line end: CR LF, a bare LF, an empty line, and a last line with no line
    // end.
    WriteRaw("lines.txt", "first\r\nsecond\n\nlast");
    CStdioFile f(Path("lines.txt"), CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<CString> lines;
    // The last line still counts as read though no line end follows it; only the call after it
    // returns false. CR LF and LF are both removed from the text.
    while (f.ReadString(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<CString>{"first", "second", "", "last"}));

    f.SeekToBegin();
    // Room for three characters and the terminator. The rest of a longer line is not lost: the
    // next read continues with st, and the one after that starts on the second line.
    char buf[4];
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "fir"); // cut to the buffer
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, CString("st"));
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "sec");
    f.Close();

    CStdioFile out(Path("out.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    out.WriteString("a\n");
    out.WriteString("\xD6\xD0\n");
    // Closed before the check, so all the text has reached the file when ReadRaw opens it.
    out.Close();
    // Text mode writes a line end as a single LF with no CR added, and the GBK bytes are
    // unchanged.
    EXPECT_EQ(ReadRaw("out.txt"), "a\n\xD6\xD0\n");
}

} // namespace
