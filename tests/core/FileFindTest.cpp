/*
 * Checks wildcard matching on names alone, then a real search through a temporary folder. The
 * search runs in two steps: FindFile takes the pattern and tells whether there is a match, and
 * each FindNextFile loads one entry for the getters and tells whether another follows. Names are
 * created on disk in UTF-8 and must come back in GBK.
 */
#include "platform/core/FileFind.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

TEST(FileFind, WildcardsWorkOnWholeGbkCharacters)
{
    // In GBK the second byte of a character can equal an ASCII letter or the backslash. A
    // byte-by-byte match would find an 'a' inside 81 61, or treat 81 41 and 81 61 as one letter in
    // two cases.
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*.txt", "notes.TXT", true},
        {"*.txt", "notes.txt.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "a\xD6\xD0" "c", true},     // ? takes a whole double-byte character
        {"*a", "\x81\x61", false},          // the 'a' is only a trail byte
        {"*\\", "\x81\x5C", false},         // so is the backslash
        {"\x81\x61*", "\x81\x61.txt", true},
        {"\x81\x41", "\x81\x61", false},    // double-byte characters never fold case
        {"name.*", "name", true},
        {"*", "", true},
        {"?", "", false},
        {"**x", "abx", true},
    };
    // The last dot of a pattern may match nothing, so *.* finds readme and name.* finds name. Only
    // ? insists on a character.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " / " << c.name);
        EXPECT_EQ(CFileFind::MatchesPattern(c.pattern, c.name), c.matches);
    }
}

TEST(FileFind, ListsMatchingEntriesOfAFolder)
{
    QTemporaryDir dir;
    const std::filesystem::path root(dir.path().toStdString());
    // The three .txt files have different sizes, so a length given for the wrong name would show.
    std::ofstream(root / "a.txt") << "12345";
    std::ofstream(root / "B.TXT") << "1";
    std::ofstream(root / "c.bmp") << "";
    std::ofstream(root / "中.txt") << "gbk";
    std::filesystem::create_directory(root / "sub");
    const CString gbkRoot = CString::FromUtf8(dir.path().toStdString());

    CFileFind ff;
    std::map<CString, ULONGLONG> found;
    BOOL more = ff.FindFile(gbkRoot + "\\*.txt");
    while (more) {
        // The entry must be loaded before any getter is used. The last entry arrives together with
        // FALSE, so the loop body still has to handle it after the call.
        more = ff.FindNextFile();
        EXPECT_FALSE(ff.IsDirectory());
        EXPECT_EQ(ff.GetFilePath(), gbkRoot + "\\" + ff.GetFileName());
        CTime written;
        EXPECT_TRUE(ff.GetLastWriteTime(written));
        EXPECT_GT(written.GetTime(), 0);
        // Gathered in a map because the order in which a folder lists its entries is not fixed.
        found[ff.GetFileName()] = ff.GetLength();
    }
    const std::map<CString, ULONGLONG> expected = {{"a.txt", 5}, {"B.TXT", 1}, {"\xD6\xD0.txt", 3}};
    EXPECT_EQ(found, expected);

    // Every entry, the dots included, and the folder known as one.
    int dots = 0;
    bool sawSub = false;
    // Reuses the finder for a new search, this time with a forward slash before the pattern.
    more = ff.FindFile(gbkRoot + "/*.*");
    while (more) {
        more = ff.FindNextFile();
        dots += ff.IsDots() ? 1 : 0;
        if (ff.GetFileName() == "sub")
            sawSub = ff.IsDirectory() && !ff.IsDots();
    }
    // The entries . and .. each appear once.
    EXPECT_EQ(dots, 2);
    EXPECT_TRUE(sawSub);

    EXPECT_FALSE(ff.FindFile(gbkRoot + "\\*.doc"));
    EXPECT_FALSE(ff.FindFile(gbkRoot + "\\missing\\*.*"));
    // After a failed search there is nothing to step to, and the name is empty rather than left
    // over from the earlier search.
    EXPECT_FALSE(ff.FindNextFile());
    EXPECT_EQ(ff.GetFileName(), CString(""));
}

} // namespace
