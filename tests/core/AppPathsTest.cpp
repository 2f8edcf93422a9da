/*
 * These tests check where the program puts its own files, who can reach them and what is cleaned
 * up afterwards. They work on the real file system: environment variables are pointed at throwaway
 * folders, the path functions run, and permissions and leftovers are read back. The program name
 * and the current temporary folder are state shared by the whole process, so tests set the name
 * first and call RemoveTempFilesFolder before they expect a new choice of folder. The scoped
 * helpers put the environment back even when an assertion leaves a test early.
 */
#include "platform/core/AppPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Gives 0 when the path cannot be read, which matches none of the expected modes, so a missing
// folder fails the check. The file type and the set-id bits are masked off. Links are followed, so
// the mode is that of the target.
mode_t Mode(const CString& gbkPath)
{
    struct stat st {};
    if (::stat(gbkPath.ToUtf8().c_str(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

bool Exists(const CString& gbkPath)
{
    return ::access(gbkPath.ToUtf8().c_str(), F_OK) == 0;
}

// Leaves a file of one byte and empties an existing one first. The temporary stream closes at the
// end of the statement, so the file is complete before the next step looks at it.
void Touch(const std::string& utf8Path)
{
    std::ofstream(utf8Path) << "x";
}

// Points the system temporary folder at `path` for one test.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const QString& path)
    {
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // survive a change of the variable. The flag keeps "not set" apart from "set but empty",
        // which the destructor has to restore differently.
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old, m_had = true;
        setenv("TMPDIR", path.toUtf8().constData(), 1);
    }
    ~ScopedTmpDir()
    {
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
private:
    std::string m_old;
    bool m_had = false;
};

TEST(AppPaths, UserDataFolderIsOwnerOnlyUnderTheCompany)
{
    // Comes before any path is asked for, because the name is the last part of the user folder.
    SetProgramName("iOrvane");
    const CString folder = UserDataFolder();
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Kestrin/iOrvane";
    EXPECT_EQ(folder.ToQString(), expected);
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(ProgramName(), CString("iOrvane"));
}

// A new user's home holds nothing yet: every folder on the way is made.
TEST(AppPaths, UserFoldersAreMadeInAnEmptyHome)
{
    QTemporaryDir home;
    const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    std::vector<std::pair<std::string, bool>> saved;
    for (const char* variable : kVariables) {
        const char* value = std::getenv(variable);
        saved.emplace_back(value ? value : "", value != nullptr);
        // The XDG variables win over HOME where they are set, so they are cleared to make every
        // folder derive from the empty home.
        unsetenv(variable);
    }
    setenv("HOME", home.path().toUtf8().constData(), 1);
    SetProgramName("iOrvane");

    const CString data = UserDataFolder();
    const CString scratch = UserDataPath("ODBCSYSDB.mdb");
    const CString temp = TempFilesFolder();
    // The process keeps one temporary folder until it is removed. Left in place, the one under
    // this home would be handed to later tests after the home itself is gone.
    RemoveTempFilesFolder();
    // The environment is put back before the checks. They need only the paths gathered above, and
    // the home folder still exists until the end of the test.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].second)
            setenv(kVariables[i], saved[i].first.c_str(), 1);
        else
            unsetenv(kVariables[i]);
    }

    EXPECT_EQ(data.ToQString(), home.path() + "/.local/share/Kestrin/iOrvane");
    EXPECT_EQ(Mode(data), 0700u);
    EXPECT_EQ(scratch.ToQString(), home.path() + "/.local/share/Kestrin/iOrvane/ODBCSYSDB.mdb");
    EXPECT_TRUE(temp.ToQString().startsWith(home.path() + "/.cache/Kestrin/iOrvane/")) << temp.GetString();
}

// Sets environment variables for one test and puts back what they held.
class ScopedVariables {
public:
    ScopedVariables(std::initializer_list<std::pair<const char*, std::string>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The name is kept as a bare pointer and has to outlive this object, as the literals
            // used here do; the old value is copied before setenv can invalidate it.
            m_saved.push_back({name, old ? old : "", old != nullptr});
            setenv(name, value.c_str(), 1);
        }
    }
    ~ScopedVariables()
    {
        // Entries are restored in the order they were saved, so each name may appear only once.
        // Given twice, the second entry would have saved the first override and would put that
        // back last.
        for (const Saved& s : m_saved) {
            if (s.had)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> m_saved;
};

// Makes one level only, so parents have to be made first. A failed assertion returns from this
// helper alone; the calling test goes on.
void MakeFolder(const std::string& path, mode_t mode)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; // past the umask
}

// The private folder's parents are used only when nobody else can swap what
// is below them: a cache folder, or a folder in it, that is writable by
// others or a link (to another user's folder) is passed over for the runtime
// folder, and the folder it leads to gets nothing and loses nothing.
TEST(AppPaths, ThePrivateFolderIsNeverMadeInAFolderOthersControl)
{
    QTemporaryDir root;
    const std::string base = root.path().toStdString();
    const std::string runtime = base + "/run";
    const std::string theirs = base + "/theirs";
    MakeFolder(runtime, 0700);
    // Stands for another user's folder: open to everybody and holding a single file, so that
    // anything added or removed shows in a count.
    MakeFolder(theirs, 0777);
    Touch(theirs + "/their-file");
    SetProgramName("iOrvane");
    const auto link = [](const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0); };

    const struct {
        const char* what;
        std::function<void(const std::string& cache)> make;
        // Tells whether the cache folder is good enough to use; otherwise the runtime folder is
        // expected.
        bool used;
    } cases[] = {
        {"a private cache folder", [](const std::string& c) { MakeFolder(c, 0700); }, true},
        {"a cache folder readable by others", [](const std::string& c) { MakeFolder(c, 0755); }, true},
        {"a cache folder writable by others", [](const std::string& c) { MakeFolder(c, 0777); }, false},
        {"a company folder writable by others",
         [](const std::string& c) { MakeFolder(c, 0700), MakeFolder(c + "/Kestrin", 0777); }, false},
        {"a program folder writable by its group",
         [](const std::string& c) { MakeFolder(c, 0700), MakeFolder(c + "/Kestrin", 0700), MakeFolder(c + "/Kestrin/iOrvane", 0770); },
         false},
        {"a cache folder that is a link", [&](const std::string& c) { link(theirs, c); }, false},
        {"a company folder that is a link", [&](const std::string& c) { MakeFolder(c, 0700), link(theirs, c + "/Kestrin"); }, false},
        {"a program folder that is a link",
         [&](const std::string& c) { MakeFolder(c, 0700), MakeFolder(c + "/Kestrin", 0700), link(theirs, c + "/Kestrin/iOrvane"); },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh name for each case keeps the folders and links of one case out of the next.
        const std::string cache = base + "/cache" + std::to_string(++n);
        c.make(cache);
        ScopedVariables variables{{"XDG_CACHE_HOME", cache}, {"XDG_RUNTIME_DIR", runtime}};
        // Drops the folder remembered from the case before. Without this TempFilesFolder would
        // return that one and never look at the new variables.
        RemoveTempFilesFolder();
        const std::string folder = TempFilesFolder().ToUtf8();
        const std::string expected = (c.used ? cache : runtime) + "/Kestrin/iOrvane/TempFiles.";
        // Only the start is compared, since the part after "TempFiles." differs between runs;
        // rfind from position 0 finds the text at the very start or not at all.
        EXPECT_EQ(folder.rfind(expected, 0), 0u) << c.what << ": " << folder;
        EXPECT_EQ(Mode(CString::FromUtf8(folder)), 0700u) << c.what;
        // Both removals run while a link may still lead to the other folder, so following one
        // would show in the count below.
        RemoveStaleTempFilesFolders();
        RemoveTempFilesFolder();
        EXPECT_FALSE(Exists(CString::FromUtf8(folder))) << c.what;
        std::error_code ec;
        // With an error code a folder that cannot be read gives an empty range, so the count is 0
        // and the check fails instead of throwing.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(theirs, ec), {}), 1) << c.what;
        EXPECT_TRUE(Exists(CString::FromUtf8(theirs + "/their-file"))) << c.what;
    }

    // Without a runtime folder the home's cache folder takes it.
    const std::string home = base + "/home";
    MakeFolder(home, 0700);
    // An empty runtime variable counts as none. With the cache folder open to others as well, the
    // choice falls through to .cache in the home, which does not exist yet and has to be made.
    ScopedVariables variables{{"XDG_CACHE_HOME", theirs}, {"XDG_RUNTIME_DIR", ""}, {"HOME", home}};
    RemoveTempFilesFolder();
    const std::string folder = TempFilesFolder().ToUtf8();
    RemoveTempFilesFolder();
    EXPECT_EQ(folder.rfind(home + "/.cache/Kestrin/iOrvane/TempFiles.", 0), 0u) << folder;
}

TEST(AppPaths, WritablePathsStayInsideTheUserFolder)
{
    SetProgramName("dOrvane");
    // Backslashes and slashes both separate folders, and the missing folders on the way are made
    // as owner-only. The file itself is not made.
    const CString path = UserDataPath("ddpEnviron\\sub/a.env");
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(path, UserDataFolder() + "/ddpEnviron/sub/a.env");
    EXPECT_EQ(Mode(UserDataFolder() + "/ddpEnviron/sub"), 0700u);
    // Refused are the empty name, absolute paths with either separator, and any ".." part. "a/.."
    // is refused too, although it would lead back to the folder itself.
    for (const char* bad : {"", "..\\x", "a/../../x", "/etc/passwd", "\\x", "a/.."})
        EXPECT_TRUE(UserDataPath(bad).IsEmpty()) << bad;
}

TEST(AppPaths, ProgramFileIsFoundBesideTheProgramFirst)
{
    SetProgramName("iOrvane");
    // The process id keeps two runs of the tests at the same time from finding each other's files.
    const std::string name = "apppaths-test-" + std::to_string(::getpid()) + ".cfg";
    const CString inUserData = UserDataPath(name.c_str());
    Touch(inUserData.ToUtf8());
    EXPECT_EQ(FindProgramFile(name.c_str()), inUserData);

    const std::string beside = ProgramFolder().ToUtf8() + "/" + name;
    Touch(beside);
    // Both copies exist now, and the one beside the program wins. The order of creation matters:
    // the first lookup had only the user's copy to find.
    EXPECT_EQ(FindProgramFile(name.c_str()).ToUtf8(), beside);
    ::unlink(beside.c_str());
    ::unlink(inUserData.ToUtf8().c_str());

    EXPECT_TRUE(FindProgramFile(name.c_str()).IsEmpty());
    // A name that climbs out of the folder gives nothing, whether or not such a file exists.
    EXPECT_TRUE(FindProgramFile("../tests_core").IsEmpty());
}

TEST(AppPaths, TempFilesFolderIsPrivateAndRemovedWithItsFiles)
{
    const CString folder = TempFilesFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(Mode(folder), 0700u);
    // A second call returns the same folder and makes no new one, so paths built from it stay good
    // until it is removed.
    EXPECT_EQ(TempFilesFolder(), folder);
    const CString doc = folder + CString::FromUtf8("/数据库中的文档0.doc");
    Touch(doc.ToUtf8());
    ASSERT_TRUE(Exists(doc));

    // A neighbour in the same parent folder must survive.
    const CString parent = folder.Left(folder.ReverseFind('/'));
    const CString neighbour = parent + "/keep.txt";
    Touch(neighbour.ToUtf8());

    RemoveTempFilesFolder();
    EXPECT_FALSE(Exists(folder));
    RemoveTempFilesFolder(); // nothing left to remove: nothing else goes
    EXPECT_TRUE(Exists(neighbour));
    EXPECT_TRUE(Exists(parent));

    const CString again = TempFilesFolder();
    EXPECT_FALSE(again.IsEmpty());
    // A removed folder's name is not taken up again, so an old path cannot point into the new
    // folder.
    EXPECT_NE(again, folder);
    RemoveTempFilesFolder();
    ::unlink(neighbour.ToUtf8().c_str());
}

// A start removes the folders of runs that ended without removing theirs (a
// crash, a kill): their documents hold record contents. The folder of a
// process that still runs is locked and stays, as do this process's own and
// anything not named as such a folder.
TEST(AppPaths, AStartRemovesStaleTempFilesFoldersOnly)
{
    const CString own = TempFilesFolder();
    ASSERT_FALSE(own.IsEmpty());
    const CString parent = own.Left(own.ReverseFind('/'));
    const CString stale = parent + "/TempFiles.stale1";
    const CString running = parent + "/TempFiles.running";
    const CString other = parent + "/Other.keep";
    for (const CString& folder : {stale, running, other}) {
        ASSERT_EQ(::mkdir(folder.ToUtf8().c_str(), 0700), 0);
        Touch((folder + CString::FromUtf8("/数据库中的文档0.doc")).ToUtf8());
    }
    // Another process's lock on its folder.
    const int held = ::open(running.ToUtf8().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // The lock belongs to this open descriptor and not to the process, so another descriptor in
    // the same process is refused just as another process would be. That lets the test play both
    // sides.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    RemoveStaleTempFilesFolders();
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(running + CString::FromUtf8("/数据库中的文档0.doc")));
    EXPECT_TRUE(Exists(other + CString::FromUtf8("/数据库中的文档0.doc")));
    EXPECT_TRUE(Exists(own));
    // The cleaning must also leave the remembered folder as it was, not only the folder on disk.
    EXPECT_EQ(TempFilesFolder(), own);

    ::close(held); // that process ended
    // Closing the only descriptor released the lock, so the same folder now counts as stale.
    RemoveStaleTempFilesFolders();
    EXPECT_FALSE(Exists(running));
    EXPECT_TRUE(Exists(own));
    RemoveTempFilesFolder();
    std::filesystem::remove_all(other.ToUtf8());
}

// A file handed to another program lives in the private folder, owner-only.
TEST(AppPaths, PrivateTempFilesLiveInTheOwnFolder)
{
    // A file made with the ordinary 0666 would come out as 0644 under this mask, so 0600 below
    // shows that the mode was asked for and not inherited from the caller's settings.
    const mode_t previous = ::umask(022);
    const CString path = CreatePrivateTempFile("Qel", ".xlsx");
    ::umask(previous);
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(path.Left(path.ReverseFind('/')), TempFilesFolder());
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(TempFilesFolder()), 0700u);
    EXPECT_EQ(path.Right(5), CString(".xlsx"));
    RemoveTempFilesFolder();
    EXPECT_FALSE(Exists(path));
}

TEST(AppPaths, TempFilesAreNewPrivateAndPrefixed)
{
    // A name outside ASCII sends the path through the conversions between UTF-8 and GBK in both
    // directions.
    QTemporaryDir tmp(QDir::tempPath() + "/临时XXXXXX");
    ASSERT_TRUE(tmp.isValid());
    // Declared after the folder and so destroyed before it: the variable is put back while the
    // folder it names still exists.
    ScopedTmpDir redirect(tmp.path());
    const CString folder = SystemTempFolder();
    EXPECT_EQ(folder.ToQString(), tmp.path() + "/");

    struct Case { const char* prefix; const char* expected; };
    // A null or empty prefix becomes "Qel", and a longer one such as "QelOdbc" is kept whole.
    const Case cases[] = {{nullptr, "Qel"}, {"", "Qel"}, {"QelOdbc", "QelOdbc"}, {"tbs", "tbs"}};
    // The files stay on disk during the loop, so all 80 names have to differ. The first two cases
    // share a prefix and are the likeliest to collide.
    std::set<std::string> names;
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) {
            const CString path = CreateTempFile(c.prefix);
            ASSERT_FALSE(path.IsEmpty()) << c.expected;
            EXPECT_EQ(path.Left(folder.GetLength()), folder);
            EXPECT_EQ(path.Mid(folder.GetLength(), int(strlen(c.expected))), CString(c.expected));
            EXPECT_EQ(path.Right(4), CString(".tmp"));
            EXPECT_EQ(Mode(path), 0600u);
            struct stat st {};
            ASSERT_EQ(::stat(path.ToUtf8().c_str(), &st), 0);
            EXPECT_EQ(st.st_size, 0);
            EXPECT_TRUE(names.insert(path.ToUtf8()).second) << "reused " << path.GetString();
        }
    }
    // A prefix with a separator could place the file outside the temporary folder, so it gives an
    // empty path.
    EXPECT_TRUE(CreateTempFile("../x").IsEmpty());
}

// A folder that does not exist gives empty results, with no silent move to another place, so
// callers have to check for an empty path.
TEST(AppPaths, UnusableTemporaryFolderGivesNoFile)
{
    ScopedTmpDir redirect("/nonexistent-folder-for-test");
    EXPECT_TRUE(SystemTempFolder().IsEmpty());
    EXPECT_TRUE(CreateTempFile("Qel").IsEmpty());
}

} // namespace
