// What a kill midway through writing a file leaves is removed at the next
// start, and only that: never a file of a program still running or one a
// program has open, one that was replaced since, or a look-alike nobody
// noted.
#include "platform/core/AppPaths.h"
#include "platform/core/PartialFile.h"
#include "platform/core/UnfinishedFile.h"
#include "tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kFewBytes = 4096;

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The names in `folder` that were not in `before`.
std::set<std::string> NewNames(const std::string& folder, const std::set<std::string>& before)
{
    std::set<std::string> added;
    for (const std::string& name : Names(folder))
        if (!before.count(name))
            added.insert(name);
    return added;
}

// A file written through a partial file in a process killed midway.
void KillWritingThrough(const std::string& target)
{
    const std::string bytes(kFewBytes * 4, 'n');
    EXPECT_TRUE(KilledAtFileSize(kFewBytes, [&] {
        CPartialFile file;
        if (file.Create(target) && file.Write(bytes.data(), bytes.size()))
            file.Commit();
    }));
}

// A database built beside its target, with its journals, in a process
// killed midway.
void KillBuildingDatabase(const std::string& built)
{
    EXPECT_TRUE(KilledAtFileSize(kFewBytes, [&] {
        Write(built, "SQLite format 3");
        Write(built + "-wal", "wal");
        Write(built + "-shm", "shm");
        CUnfinishedFile building;
        building.Note(built, true);
        Write(built, std::string(kFewBytes * 4, 'd'));
    }));
}

} // namespace

TEST(UnfinishedFiles, AStartRemovesWhatAKilledSaveLeftAndNothingElse)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string report = folder + "/报表.txt";
    const std::string project = folder + "/p.ddp";
    const std::string replaced = folder + "/q.ddp";
    Write(report, "the older report, whole");
    Write(project, "the older project, whole");
    Write(replaced, "q");
    Write(folder + "/.报表.txt.abc123", "a look-alike nobody noted");
    const std::string built = folder + "/p.mdb.4242.new";

    // Each killed process has a private folder of its own.
    RemoveTempFilesFolder();
    const std::set<std::string> before = Names(folder);
    KillWritingThrough(report);
    KillWritingThrough(project);
    KillBuildingDatabase(built);
    const std::set<std::string> killed = NewNames(folder, before);
    EXPECT_EQ(killed.size(), 5u); // two partial files, the database and its two journals
    KillWritingThrough(replaced);
    std::set<std::string> replacedPartial = NewNames(folder, before);
    for (const std::string& name : killed)
        replacedPartial.erase(name);
    ASSERT_EQ(replacedPartial.size(), 1u);
    const std::string replacedSince = folder + "/" + *replacedPartial.begin();
    ASSERT_EQ(std::rename(replaced.c_str(), replacedSince.c_str()), 0); // another file took its name since
    // Another program has one open.
    const std::set<std::string> beforeHeld = Names(folder);
    KillWritingThrough(folder + "/held.txt");
    const std::set<std::string> heldPartial = NewNames(folder, beforeHeld);
    ASSERT_EQ(heldPartial.size(), 1u);
    const std::string held = folder + "/" + *heldPartial.begin();
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);

    // This process is still writing one.
    CPartialFile running;
    ASSERT_TRUE(running.Create(folder + "/running.txt"));
    ASSERT_TRUE(running.Write("x", 1));
    const std::string runningPartial = running.Path();

    RemoveStaleTempFilesFolders();
    const std::set<std::string> left = Names(folder);
    for (const std::string& name : killed)
        EXPECT_EQ(left.count(name), 0u) << name << " stayed";
    EXPECT_TRUE(std::filesystem::exists(replacedSince)) << "a file replaced since stays";
    EXPECT_TRUE(std::filesystem::exists(held)) << "a file another program holds stays";
    ::close(holder);
    EXPECT_TRUE(std::filesystem::exists(runningPartial)) << "a running program's partial file stays";
    EXPECT_TRUE(left.count(".报表.txt.abc123")) << "a look-alike nobody noted stays";
    EXPECT_EQ(Read(report), "the older report, whole");
    EXPECT_EQ(Read(project), "the older project, whole");

    ASSERT_TRUE(running.Commit());
    EXPECT_EQ(Read(folder + "/running.txt"), "x");
    RemoveTempFilesFolder();
}
