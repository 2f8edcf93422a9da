// The trend definitions file beside a project: records appended, found,
// listed and removed by their exact name, and what a damaged or missing
// file does to each.
#include "calc/MsgBatch.h"
#include "doc/TrendConditionFile.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/FileSizeLimit.h"
#include "tests/calc/CalcTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A record's head and a few bytes that stand for the chart's own fields.
std::vector<BYTE> TrendBody(const char* name, const char* tip, const char* condition, short icon)
{
    // The fields go through the archive into a growing memory file, so the test bodies have the
    // byte layout that the archive itself gives ints, strings and shorts.
    CMemFile memory;
    {
        // The inner block ends the archive's life before the length is read. Its destructor
        // flushes what is still buffered; without that the memory file could be short or empty.
        CArchive ar(&memory, CArchive::store);
        ar << int(0x00070007) << G(name) << G(tip) << G(condition) << icon << int(42);
    }
    const auto size = size_t(memory.GetLength());
    // The length was read while the file still held the block. After Detach the block belongs to
    // this function, which copies it into the vector and then frees it.
    BYTE* block = memory.Detach();
    std::vector<BYTE> body(block, block + size);
    std::free(block);
    return body;
}

// The stored form of one record is a four-byte length in the machine's byte order, then the body.
// The length does not count its own four bytes, so a 15-byte body takes 19 bytes in the file.
QByteArray Record(const std::vector<BYTE>& body)
{
    const int length = int(body.size());
    return QByteArray(reinterpret_cast<const char*>(&length), 4)
        + QByteArray(reinterpret_cast<const char*>(body.data()), int(body.size()));
}

// Each test gets its own temporary directory, so it starts with no definitions file. The project
// file itself is never written; its path serves only to derive the name of the file beside it.
class TrendDefinitionsFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_project = CString::FromQString(m_dir.filePath("sales.ddp")); }

    // A missing file and an empty one both come back as an empty array, so a test that must tell
    // them apart cannot rely on this.
    QByteArray FileBytes() const
    {
        QFile file(TrendFilePath(m_project).ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces the whole content. A failed ASSERT leaves only this helper, not the calling test.
    // The QFile closes on return, which flushes the bytes before the code under test reads them.
    void SetFile(const QByteArray& bytes) const
    {
        QFile file(TrendFilePath(m_project).ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    int Append(const std::vector<BYTE>& body, const char* name) const
    {
        return AppendTrendImage(m_project, G(name), body.data(), int(body.size()));
    }
    // The names come back in file order. The last argument asks for a report, so calling this
    // without a definitions file leaves a message that a later check for no messages would see.
    std::vector<std::string> Names() const
    {
        CStringArray names;
        ReadTrendNames(m_project, names, nullptr, nullptr, nullptr, TRUE);
        std::vector<std::string> out;
        for (int i = 0; i < names.GetSize(); ++i)
            out.push_back(U(names[i]));
        return out;
    }

    QTemporaryDir m_dir;
    CString m_project;
    CollectedMessages m_messages;
};

} // namespace

TEST(TrendFilePathTest, TheExtensionIsReplacedOnlyInTheFileName)
{
    // The middle two rows have a dot in a directory and none in the file name, so a plain search
    // for the last dot would cut the path at "/d". Both kinds of slash must end that search. In
    // "a.b.ddp" only the last extension goes.
    const struct {
        const char* project;
        const char* file;
    } cases[] = {
        {"/d/sales.ddp", "/d/sales.tnd"},
        {"/d.v2/sales", "/d.v2/sales.tnd"},
        {"C:\\d.v2\\sales", "C:\\d.v2\\sales.tnd"},
        {"/d/a.b.ddp", "/d/a.b.tnd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(TrendFilePath(G(c.project))), c.file) << c.project;
}

TEST_F(TrendDefinitionsFileTest, AppendingMakesTheFileAndNamesDifferingInCaseAreTwoRecords)
{
    EXPECT_FALSE(TrendNameInFile(m_project, G("ab")));
    EXPECT_FALSE(RemoveTrendFromFile(m_project, G("ab")));
    EXPECT_TRUE(m_messages.Texts().empty()) << "a file not made yet is no failure";

    const std::vector<BYTE> lower = TrendBody("ab", "小写", "[日期]", 24);
    const std::vector<BYTE> upper = TrendBody("AB", "大写", "", 30);
    ASSERT_EQ(Append(lower, "ab"), 1);
    // The comparison is byte for byte: the file has no header before its first record, and the
    // second append leaves the bytes of the first untouched.
    EXPECT_EQ(FileBytes(), Record(lower));
    ASSERT_EQ(Append(upper, "AB"), 1);
    EXPECT_EQ(FileBytes(), Record(lower) + Record(upper));
    EXPECT_EQ(Names(), (std::vector<std::string>{"ab", "AB"}));
    EXPECT_TRUE(TrendNameInFile(m_project, G("AB")));
    EXPECT_FALSE(TrendNameInFile(m_project, G("Ab")));

    std::vector<BYTE> found;
    // What is found is the body alone, without its length prefix, so it equals the bytes that were
    // handed to the append.
    ASSERT_TRUE(FindTrendImage(m_project, G("AB"), found));
    EXPECT_EQ(found, upper);
    EXPECT_EQ(U(ReadTrendConditionText(m_project, G("ab"))), "[日期]");

    // A second "ab" is refused although its tip differs, since the name alone decides. The result
    // is 0, the user is told, and the file keeps its bytes.
    const QByteArray before = FileBytes();
    EXPECT_EQ(Append(TrendBody("ab", "again", "", 24), "ab"), 0);
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"名为\"ab\"的走势图已经存在。"}));
    EXPECT_EQ(FileBytes(), before);

    CStringArray names, tips;
    CDWordArray rights;
    CWordArray icons;
    // The four arrays run in parallel, one entry per record in file order, so index 1 is "AB" in
    // each. The rights are the first int of a record's head.
    ASSERT_TRUE(ReadTrendNames(m_project, names, &tips, &rights, &icons, TRUE));
    ASSERT_EQ(icons.GetSize(), 2);
    EXPECT_EQ(U(tips[1]), "大写");
    EXPECT_EQ(icons[1], 30);
    EXPECT_EQ(rights[0], 0x00070007u);
}

TEST_F(TrendDefinitionsFileTest, RemovingOneRecordMovesTheLaterOnesDown)
{
    // One name holds a backslash, which has to be stored and matched like any other character.
    const char* names[] = {"月报\\销售", "周报", "年报"};
    std::vector<std::vector<BYTE>> bodies;
    for (const char* name : names)
        bodies.push_back(TrendBody(name, "", "", 24));
    // Removes the first, the middle and the last record in turn. The expected bytes are the other
    // two records in their old order, with no gap where the removed one lay.
    for (int gone = 0; gone < 3; ++gone) {
        // Starts each round without a file. Otherwise the two records left by the round before
        // would make the appends fail as duplicates. In round 0 there is nothing to remove and the
        // result is ignored.
        QFile::remove(TrendFilePath(m_project).ToQString());
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(Append(bodies[size_t(i)], names[i]), 1);
        ASSERT_TRUE(RemoveTrendFromFile(m_project, G(names[gone]))) << gone;
        QByteArray expected;
        for (int i = 0; i < 3; ++i)
            if (i != gone)
                expected += Record(bodies[size_t(i)]);
        EXPECT_EQ(FileBytes(), expected) << "removed " << gone;
    }
    EXPECT_FALSE(RemoveTrendFromFile(m_project, G("没有")));

    // An empty file is a valid file with no records: removing and finding return false without a
    // message, as the last check of this test confirms.
    SetFile(QByteArray());
    EXPECT_FALSE(RemoveTrendFromFile(m_project, G("周报")));
    std::vector<BYTE> found;
    EXPECT_FALSE(FindTrendImage(m_project, G("周报"), found));
    EXPECT_EQ(Append(bodies[1], "周报"), 1) << "an empty file takes its first record";
    EXPECT_EQ(FileBytes(), Record(bodies[1]));
    EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(TrendDefinitionsFileTest, ADamagedHeadIsPassedOverAndTheRecordsAfterItStillCount)
{
    const std::vector<BYTE> first = TrendBody("甲", "", "", 24);
    const std::vector<BYTE> last = TrendBody("丙", "", "", 24);
    // A name whose length runs past its record.
    std::vector<BYTE> damaged = TrendBody("乙", "", "", 24);
    // Byte 4 follows the four-byte int and is the length of the name, here 2. With 200 the name
    // would run far past the 15-byte body. The record's own length prefix stays right, so a reader
    // can still step to the next record.
    damaged[4] = 200;
    SetFile(Record(first) + Record(damaged) + Record(last));
    EXPECT_EQ(Names(), (std::vector<std::string>{"甲", "丙"}));
    std::vector<BYTE> found;
    ASSERT_TRUE(FindTrendImage(m_project, G("丙"), found));
    EXPECT_EQ(found, last);
    // Removing a record behind the damaged one copies the damaged bytes unchanged; they are
    // neither repaired nor dropped.
    ASSERT_TRUE(RemoveTrendFromFile(m_project, G("丙")));
    EXPECT_EQ(FileBytes(), Record(first) + Record(damaged));
}

TEST_F(TrendDefinitionsFileTest, AListOfAMissingFileIsReportedOnlyWhenAsked)
{
    // Both calls return false. Only the flag in the last argument decides whether the missing file
    // also produces a message.
    CStringArray names;
    EXPECT_FALSE(ReadTrendNames(m_project, names, nullptr, nullptr, nullptr, FALSE));
    EXPECT_TRUE(m_messages.Texts().empty());
    EXPECT_FALSE(ReadTrendNames(m_project, names, nullptr, nullptr, nullptr, TRUE));
    EXPECT_EQ(m_messages.Texts().size(), 1u);
}

// A record stored in place of another: the old one goes and the new one comes
// last in one write, so a write that fails leaves both the file and the old
// record as they were; a name another record holds is refused. Every
// successor is longer than the record it replaces: the limit lets the file
// shrink, as a removal written first would.
TEST_F(TrendDefinitionsFileTest, AReplacedRecordGoesOnlyWhenItsSuccessorIsWritten)
{
    const std::vector<BYTE> first = TrendBody("周报", "", "", 24);
    const std::vector<BYTE> old = TrendBody("月报", "三月", "", 24);
    const std::vector<BYTE> last = TrendBody("年报", "", "", 24);
    // In the first row the tip grows from 4 to 10 bytes, so the new file would be 6 bytes longer;
    // in the second the name grows from 4 to 8. In the last two rows no record has the old name,
    // so nothing goes and the call acts as an append.
    const struct {
        const char* oldName;
        const char* name;
        const char* tip;
        std::vector<std::string> names;
    } cases[] = {
        {"月报", "月报", "三月的销售", {"周报", "年报", "月报"}},
        {"月报", "季度报表", "三月", {"周报", "年报", "季度报表"}},
        {"", "季度报表", "三月", {"周报", "月报", "年报", "季度报表"}},
        {"没有", "季度报表", "三月", {"周报", "月报", "年报", "季度报表"}},
    };
    for (const auto& c : cases) {
        SetFile(Record(first) + Record(old) + Record(last));
        const QByteArray before = FileBytes();
        const std::vector<BYTE> successor = TrendBody(c.name, c.tip, "", 24);
        {
            // The limit equals the present file size, so the longer result cannot be written. It
            // holds until the end of this block, and the same call is then repeated without it.
            const FileSizeLimit full(size_t(before.size()));
            EXPECT_EQ(ReplaceTrendImage(m_project, G(c.oldName), G(c.name), successor.data(), int(successor.size())),
                      0)
                << c.name;
        }
        EXPECT_EQ(FileBytes(), before) << "a failed write leaves the file whole: " << c.name;
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"磁盘已满！"}) << c.name;
        // The disk-full message has been checked and is dropped here, so that the check at the end
        // of the round sees only what the successful call reports.
        CMsgBatch::Clear();
        EXPECT_EQ(ReplaceTrendImage(m_project, G(c.oldName), G(c.name), successor.data(), int(successor.size())), 1)
            << c.name;
        EXPECT_EQ(Names(), c.names) << c.name;
        std::vector<BYTE> found;
        ASSERT_TRUE(FindTrendImage(m_project, G(c.name), found));
        EXPECT_EQ(found, successor);
        EXPECT_TRUE(m_messages.Texts().empty());
    }

    SetFile(Record(first) + Record(old));
    const QByteArray before = FileBytes();
    // The name asked for belongs to the first record, not to the one being replaced, so the call
    // is refused. In the first case above the name was also taken, but by the replaced record
    // itself, and that is allowed.
    EXPECT_EQ(ReplaceTrendImage(m_project, G("月报"), G("周报"), old.data(), int(old.size())), 0);
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"名为\"周报\"的走势图已经存在。"}));
    EXPECT_EQ(FileBytes(), before);
}
