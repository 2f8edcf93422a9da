/*
 * Tests the fixed-size record at the end of a project file and the functions that read, check and
 * rewrite it there. The record tests work in memory; the file tests let the fixture scramble the
 * record and write it behind a header, a body and the user blob, then read the file back raw or
 * through the reading functions. A record is scrambled before it is serialized, and one loaded by
 * Serialize has to be unscrambled before its texts are read, while ReadTailAndUserBlob delivers it
 * readable. Failures show up as recorded message boxes, as texts in the message batch or as
 * exceptions, depending on the function called.
 */
#include "db/ProjectTailFile.h"
#include "tests/db/ProjectFileFixture.h"
#include "tests/LinkedTarget.h"
#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"

#include "platform/core/MemFile.h"
#include "platform/core/Profile.h"

#include <QDir>

#include <sys/stat.h>

#include <algorithm>
#include <random>

namespace {

// Scrambling is a XOR of each byte with this value, so applying it again restores the byte: 'r' is
// 0x72, becomes 0xD4 and returns to 0x72. It has to match the default of ScrambleKey, which
// applies when no setting exists.
constexpr BYTE KEY = 0xA6;

// Reads four bytes, lowest first, so 0B 00 00 00 gives 11. The cast to BYTE keeps a char above
// 0x7F from being sign-extended into the higher bytes. The caller makes sure that four bytes are
// there.
int IntAt(const QByteArray& b, qsizetype at)
{
    return int(uint32_t(BYTE(b[at])) | uint32_t(BYTE(b[at + 1])) << 8 | uint32_t(BYTE(b[at + 2])) << 16
               | uint32_t(BYTE(b[at + 3])) << 24);
}

// A record with users, connection texts and a blob, unscrambled.
void FillRecord(CProjectTailRecord& r)
{
    // The count includes the system user: it is 3 for that one and the ordinary users in slots 1
    // and 2.
    r.SetUserCount(3);
    r.SetSystemName(G("管理员"));
    r.SetSystemPassword(G("根口令"));
    r.SetSystemDescription(G("系统用户"));
    r.SetUserName(1, G("张三"));
    r.SetUserPassword(1, "pw1");
    r.SetUserRights(1, 1);
    r.SetUserName(2, "li");
    r.SetUserPassword(2, "pw2");
    r.SetUserRights(2, 1);
    r.SetConnect("ODBC;DATABASE=d;UID=u;PWD=p;DSN=n");
    r.SetConnectExtra("PostgreSQL Unicode");
    r.SetTailWord(0x1234);
    r.SetQueriesCurrent(1);
    // The record takes over the malloc block. The size is the 11 characters of the text without a
    // terminator, so comparisons must go by length.
    r.SetUserBlob(Blob("rights blob"), 11);
}

TEST(ProjectTailRecord, FreshRecordHoldsMarkerAndCategoryNamesOnly)
{
    CProjectTailRecord r;
    EXPECT_TRUE(r.HasMarker());
    EXPECT_EQ(std::memcmp(r.GetBytes(), "TAIL OF DBP", 11), 0);
    CString names[CProjectTailRecord::CATEGORY_COUNT];
    r.CopyCategoryNames(names);
    for (int k = 0; k < CProjectTailRecord::CATEGORY_COUNT; ++k)
        EXPECT_EQ(names[k], LoadStringById(473 + k)) << k;
    // Nothing else is set: zeroing the marker and the names leaves only zeros.
    std::vector<BYTE> bytes(r.GetBytes(), r.GetBytes() + CProjectTailRecord::RECORD_SIZE);
    std::fill(bytes.begin(), bytes.begin() + 11, 0);
    // Six names of 61 bytes start at offset 69 and end before 435.
    std::fill(bytes.begin() + 69, bytes.begin() + 69 + 6 * 61, 0);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](BYTE b) { return b == 0; }));
    EXPECT_EQ(r.GetUserCount(), 0);
    EXPECT_EQ(r.GetUserBlob(), nullptr);
}

TEST(ProjectTailRecord, TextsFillTheirFieldsAndNeverSplitACharacter)
{
    CProjectTailRecord r;
    // A field filled to its last byte has no terminator, so the getter must stop at the field's
    // width or it would read on into whatever follows.
    r.SetSystemPassword("123456789012345"); // 15 bytes: no room for a terminator
    EXPECT_EQ(U(r.GetSystemPassword()), "123456789012345");
    EXPECT_EQ(r.GetSystemName(), CString()) << "the full password runs into no neighbour";
    // Each character takes two bytes in GBK. Cutting at 21 would keep half of the eleventh, so the
    // text ends after 20 bytes, which is ten characters.
    r.SetSystemDescription(G("一二三四五六七八九十壹")); // 22 bytes into 21
    EXPECT_EQ(U(r.GetSystemDescription()), "一二三四五六七八九十");
    r.SetUserName(100, G("末位"));
    EXPECT_EQ(U(r.GetUserName(100)), "末位");
    r.SetConnect(CString('c', 400));
    EXPECT_EQ(r.GetConnect().GetLength(), 299) << "the location keeps its terminator";
    // The leading character takes two bytes, so 497 of the 600 letters fit before the terminator:
    // 2 + 497 = 499.
    r.SetConnectExtra(G("口").str() + std::string(600, 'e'));
    EXPECT_EQ(r.GetConnectExtra().GetLength(), 499);
    r.SetUserName(101, "out"); // past the slots: ignored
    EXPECT_EQ(r.GetUserName(101), CString());
    // Ordinary users have slots 1 to 100; slot 0 gives an empty name, just as 101 does.
    EXPECT_EQ(r.GetUserName(0), CString());
}

TEST(ProjectTailRecord, ScrambleAndUnscrambleRestoreEveryByte)
{
    CProjectTailRecord r;
    FillRecord(r);
    // Scrambling works in place, so the readable bytes are copied first for the later comparison.
    const std::vector<BYTE> plain(r.GetBytes(), r.GetBytes() + CProjectTailRecord::RECORD_SIZE);
    r.Scramble();
    // A second plain XOR would bring the readable text back. The record's own flag prevents that,
    // and Unscramble needs the same guard.
    r.Scramble(); // twice is harmless
    EXPECT_TRUE(r.IsScrambled());
    // The blob size stays readable while the record is scrambled, whereas the blob's bytes are
    // scrambled along with it.
    EXPECT_EQ(r.GetInt(CProjectTailRecord::OFS_BLOB_SIZE), 11);
    EXPECT_EQ(r.GetUserBlob()[0], BYTE('r' ^ KEY));
    r.Unscramble();
    r.Unscramble();
    EXPECT_FALSE(r.IsScrambled());
    EXPECT_EQ(std::vector<BYTE>(r.GetBytes(), r.GetBytes() + CProjectTailRecord::RECORD_SIZE), plain);
    EXPECT_EQ(std::memcmp(r.GetUserBlob(), "rights blob", 11), 0);
}

TEST(ProjectTailRecord, ScrambleKeyIsASettingWithTheFileFormatsDefault)
{
    // The settings location is shared by the whole process, so it is saved here and put back at
    // the end; otherwise later tests would look for their key in the wrong place.
    const CString company = GetRegistryKey(), application = GetProfileName();
    SetRegistryKey("Kestrin");
    SetProfileName("Vantu");
    EXPECT_EQ(CProjectTailRecord::ScrambleKey(), 0xA6);
    WriteProfileInt(CProjectTailRecord::KEY_SECTION, CProjectTailRecord::KEY_ENTRY, 0x5A);
    EXPECT_EQ(CProjectTailRecord::ScrambleKey(), 0x5A);
    CProjectTailRecord r;
    r.Scramble();
    // The marker starts with 'T', so the first byte shows which key was used: 0x54 XOR 0x5A gives
    // 0x0E.
    EXPECT_EQ(r.GetBytes()[0], BYTE('T' ^ 0x5A));
    WriteProfileInt(CProjectTailRecord::KEY_SECTION, CProjectTailRecord::KEY_ENTRY, 300);
    EXPECT_EQ(CProjectTailRecord::ScrambleKey(), 0xA6) << "a value that is no byte falls back";
    // Writing a null string removes the entry. That brings back the default and keeps the setting
    // from affecting the next run.
    WriteProfileString(CProjectTailRecord::KEY_SECTION, CProjectTailRecord::KEY_ENTRY, nullptr);
    EXPECT_EQ(CProjectTailRecord::ScrambleKey(), 0xA6);
    SetRegistryKey(company);
    SetProfileName(application);
}

TEST_F(ProjectFileTest, StoredTrailerIsScrambledExceptItsTwoPlainWords)
{
    CProjectTailRecord r;
    FillRecord(r);
    // WriteProject scrambles the record it is given, so the readable bytes have to be copied
    // before the call.
    const std::vector<BYTE> plain(r.GetBytes(), r.GetBytes() + RECORD);
    const CString path = PathOf("p.ddp");
    WriteProject(path, r);
    const QByteArray file = ReadAll(path);
    // Guards the offsets used from here on: in front of the trailer lie at least the 11 bytes of
    // the blob and the 4 of its size.
    ASSERT_GE(file.size(), RECORD + 15);
    const qsizetype tail = file.size() - RECORD;
    EXPECT_EQ(IntAt(file, tail + 5340), 1) << "scrambled flag, plain";
    EXPECT_EQ(IntAt(file, tail + 5344), 11) << "blob size, plain";
    for (int i = 0; i < RECORD; ++i) {
        // Offsets 5340 to 5347 hold the scrambled flag and the blob size, which were checked as
        // plain integers before the loop.
        if (i >= 5340 && i < 5348)
            continue;
        const BYTE expected = i == 5340 ? 1 : BYTE(plain[size_t(i)] ^ KEY);
        ASSERT_EQ(BYTE(file[tail + i]), expected) << "offset " << i;
    }
    // The file ends with the size, the blob and the record, in that order, so the size lies 15
    // bytes before the trailer.
    EXPECT_EQ(IntAt(file, tail - 11 - 4), 11) << "the blob size in front of the blob";
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(BYTE(file[tail - 11 + i]), BYTE("rights blob"[i] ^ KEY));
    // The archive writes the version text with a length byte in front, 9 for its nine characters.
    // The literal is split because the hex escape would otherwise swallow the digits that follow
    // it.
    EXPECT_TRUE(file.startsWith(QByteArray("----------Database Design Project File----------\x09" "0001.1000")));
}

TEST_F(ProjectFileTest, SerializeRefusesTruncatedAndInconsistentArchives)
{
    CProjectTailRecord source;
    FillRecord(source);
    source.Scramble();
    CMemFile mem;
    {
        // The inner block closes the archive, which flushes its buffer, before the length of the
        // memory file is read.
        CArchive ar(&mem, CArchive::store);
        source.Serialize(ar);
    }
    const ULONGLONG full = mem.GetLength();
    // Detach hands the buffer over to the test, which patches it, loads from it repeatedly and
    // must release it with free.
    BYTE* bytes = mem.Detach();
    // Loads a record from the first `length` bytes and reports whether the archive accepted them.
    // Only archive exceptions count as a refusal; another exception type would escape and fail the
    // test.
    auto load = [&](ULONGLONG length, CProjectTailRecord& into) {
        CMemFile in(bytes, UINT(length));
        CArchive ar(&in, CArchive::load);
        try {
            into.Serialize(ar);
            return true;
        } catch (CArchiveException* e) {
            e->Delete();
            return false;
        }
    };
    CProjectTailRecord r;
    // Tries every length up to 40, which covers the 4-byte size, the 11-byte blob and the start of
    // the record, and then goes on in steps of 97 to keep the test short.
    for (ULONGLONG length = 0; length < full; length += length < 40 ? 1 : 97)
        EXPECT_FALSE(load(length, r)) << length;
    ASSERT_TRUE(load(full, r));
    // Serialize leaves the record scrambled as stored, so its texts and blob can be compared only
    // after this call.
    r.Unscramble();
    EXPECT_EQ(std::memcmp(r.GetUserBlob(), "rights blob", 11), 0);
    EXPECT_EQ(U(r.GetSystemPassword()), "根口令");

    // The blob size is stored twice, in front of the blob and inside the record. Here the first
    // says 12 and the second 11.
    bytes[0] = 12; // the size in front disagrees with the record's own
    EXPECT_FALSE(load(full, r));
    bytes[0] = 0xFF, bytes[1] = 0xFF, bytes[2] = 0xFF, bytes[3] = 0xFF; // negative
    EXPECT_FALSE(load(full, r));
    std::free(bytes);

    // Loading a record without a blob drops the blob held before.
    CProjectTailRecord empty;
    empty.Scramble();
    CMemFile mem2;
    {
        CArchive ar(&mem2, CArchive::store);
        empty.Serialize(ar);
    }
    const ULONGLONG n = mem2.GetLength();
    bytes = mem2.Detach();
    ASSERT_TRUE(load(n, r));
    EXPECT_EQ(r.GetUserBlob(), nullptr);
    std::free(bytes);
}

TEST_F(ProjectFileTest, OpeningReadsTheTrailerAndTheBlobInFrontOfIt)
{
    CProjectTailRecord r;
    FillRecord(r);
    const CString path = PathOf("p.ddp");
    WriteProject(path, r);
    CFile file(path, CFile::modeRead);
    CProjectTailRecord read;
    // 58 is the length of the header: 48 characters of title, one length byte and nine of version.
    // Nothing in front of the trailer may reach back into it.
    ASSERT_TRUE(ReadTailAndUserBlob(file, read, 58));
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(read.GetUserBlobSize(), 11);
    EXPECT_EQ(std::memcmp(read.GetUserBlob(), "rights blob", 11), 0);
    EXPECT_EQ(U(read.GetUserName(1)), "张三");
    EXPECT_EQ(read.GetTailWord(), 0x1234);
}

TEST_F(ProjectFileTest, DamagedTrailersAreRefusedAsNoProjectFile)
{
    CProjectTailRecord r;
    FillRecord(r);
    const CString good = PathOf("good.ddp");
    WriteProject(good, r);
    const QByteArray file = ReadAll(good);
    const qsizetype tail = file.size() - RECORD;

    // Returns a copy of the good file whose trailer claims a blob of `b` bytes. The size word is
    // stored unscrambled, so it can be patched directly, lowest byte first.
    auto blobSize = [&](int b) {
        QByteArray f = file;
        for (int i = 0; i < 4; ++i)
            f[tail + 5344 + i] = char(BYTE(uint32_t(b) >> (8 * i)));
        return f;
    };
    QByteArray badMarker = file;
    badMarker[tail + 3] = char(badMarker[tail + 3] ^ 0x01);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // With a claimed size of tail - 54 the blob would start at offset 54, inside the 58-byte
    // header; with tail + 10 it would start 10 bytes before the file. The file that is only a
    // trailer still claims 11 bytes in front of it.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"shorter than the trailer", file.right(RECORD - 1)},
        {"only the trailer", file.right(RECORD)},
        {"marker damaged", badMarker},
        {"blob reaches into the header", blobSize(int(tail) - 4 - 50)},
        {"blob before the file start", blobSize(int(tail) + 10)},
        {"negative blob size", blobSize(-5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = PathOf("bad.ddp");
        WriteAll(path, c.bytes);
        // The recorder lives as long as the test, so it is emptied for every case to make the
        // count of one box meaningful.
        recorder.boxes.clear();
        CFile in(path, CFile::modeRead);
        CProjectTailRecord read;
        EXPECT_FALSE(ReadTailAndUserBlob(in, read, 58));
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(U(recorder.boxes[0].text), "不是数据库项目文件，不能读取。");
        EXPECT_EQ(read.GetUserBlob(), nullptr);
    }
}

TEST_F(ProjectFileTest, BitFlippedAndTruncatedFilesNeverCrash)
{
    CProjectTailRecord r;
    FillRecord(r);
    const CString good = PathOf("good.ddp");
    WriteProject(good, r);
    const QByteArray file = ReadAll(good);
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(20261212);
    const CString path = PathOf("fuzz.ddp");
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = file;
        // Every third round cuts the file to a random length from 0 to one byte less than its
        // size. The others flip one to four bits; round 5, for example, flips 1 + 5 % 4 = 2.
        if (round % 3 == 0) {
            bytes.truncate(qsizetype(random() % uint32_t(file.size())));
        } else {
            for (int flips = 0; flips < 1 + round % 4; ++flips) {
                // Most flips land in the trailer's sizes and texts, where readers look.
                qsizetype at = round % 2 ? file.size() - RECORD + 5340 + qsizetype(random() % 12)
                                         : qsizetype(random() % uint32_t(file.size()));
                bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
            }
        }
        WriteAll(path, bytes);
        recorder.boxes.clear();
        CFile in(path, CFile::modeRead);
        CProjectTailRecord read;
        // Each damaged file must end in one of two ways: refused with exactly one box, or accepted
        // with sizes and counts within the limits checked below.
        if (!ReadTailAndUserBlob(in, read, 58)) {
            ASSERT_EQ(recorder.boxes.size(), 1u);
            continue;
        }
        EXPECT_TRUE(read.HasMarker());
        // An accepted blob has to fit between the header and the trailer, whatever size the
        // damaged word claims.
        EXPECT_LE(read.GetUserBlobSize(), bytes.size() - RECORD - 58);
        EXPECT_LE(read.GetOrdinaryUserCount(), 100);
        CString names[CProjectTailRecord::CATEGORY_COUNT];
        read.CopyCategoryNames(names);
        for (int k = 1; k <= read.GetOrdinaryUserCount(); ++k)
            EXPECT_LE(read.GetUserName(k).GetLength(), 11);
    }
}

TEST_F(ProjectFileTest, TrailerIsRewrittenInPlaceKeepingTheBody)
{
    CProjectTailRecord r;
    FillRecord(r);
    const CString path = PathOf("p.ddp");
    WriteProject(path, r, QByteArray(5000, 'x'));
    const QByteArray before = ReadAll(path);
    ASSERT_EQ(::chmod(CFile::ToSystemPath(path).c_str(), 0600), 0);

    CMsgBatch batch;
    ASSERT_TRUE(SetProjectTailFlag(path, 0));
    CProjectTailRecord read;
    ASSERT_TRUE(ReadProjectTail(path, read));
    EXPECT_EQ(read.GetQueriesCurrent(), 0);
    // The flag is stored as 0 or 1, so 7 becomes 1. That is the value FillRecord had set, which is
    // why the file ends up identical to the first one.
    ASSERT_TRUE(SetProjectTailFlag(path, 7));
    ASSERT_TRUE(ReadProjectTail(path, read));
    EXPECT_EQ(read.GetQueriesCurrent(), 1);
    const QByteArray after = ReadAll(path);
    EXPECT_EQ(after, before) << "flag 0 then 1 gives back the very same file";
    // The database password is the system user's password from the trailer.
    EXPECT_EQ(U(ReadDatabasePassword(path)), "根口令");

    struct stat st {};
    ASSERT_EQ(::stat(CFile::ToSystemPath(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file keeps its mode";
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left behind";
    EXPECT_TRUE(CMsgBatch::IsEmpty());
}

// A project or side file replaced, whole or its trailer, through a link:
// the link stays, the file it leads to gets the bytes and keeps its mode,
// and nothing is left beside either. A link that leads nowhere is refused
// and stays as it was; a file made new is the owner's alone.
TEST_F(ProjectFileTest, ReplacedFilesAreWrittenThroughTheirLinkKeepingTheirMode)
{
    // Creating a file with mode 0664 under umask 022 yields only 0644, so the 0664 case passes
    // only if the mode is carried over explicitly. The destructor restores the mask even when an
    // assertion leaves the test early.
    struct UmaskKept {
        mode_t before = ::umask(022);
        ~UmaskKept() { ::umask(before); }
    } umask022;
    CProjectTailRecord r;
    FillRecord(r);
    int n = 0;
    for (const mode_t mode : {0600, 0640, 0664}) {
        for (const bool wholeFile : {true, false}) {
            SCOPED_TRACE(std::to_string(mode) + (wholeFile ? " whole file" : " trailer"));
            const std::string folder = PathOf(std::to_string(++n).c_str()).ToUtf8();
            LinkedTarget linked(folder, "p.ddp", "old", mode);
            // The same record is written in all six passes. It is already scrambled after the
            // first, and Scramble then leaves it alone, so every pass starts from the same bytes.
            WriteProject(CString::FromUtf8(linked.Target()), r, QByteArray(300, 'b'));
            const std::string before = linked.TargetBytes();
            const CString path = CString::FromUtf8(linked.Link());
            CMsgBatch batch;
            if (wholeFile)
                ReplaceFileContents(path, reinterpret_cast<const BYTE*>("new bytes"), 9);
            else
                ASSERT_TRUE(SetProjectTailFlag(path, 0));
            EXPECT_TRUE(CMsgBatch::IsEmpty());
            EXPECT_TRUE(linked.LinkKept());
            EXPECT_EQ(linked.TargetMode(), mode);
            const std::string after = linked.TargetBytes();
            if (wholeFile)
                EXPECT_EQ(after, "new bytes");
            else
                EXPECT_TRUE(after.size() == before.size() && after.compare(0, before.size() - RECORD, before, 0, before.size() - RECORD) == 0)
                    << "the body stays";
            EXPECT_TRUE(after != before) << "the file the link leads to is written";
            EXPECT_EQ(linked.Leftovers(), std::vector<std::string>{});
        }
    }

    LinkedTarget nowhere(PathOf("nowhere").ToUtf8(), "p.ddp", "", 0);
    bool refused = false;
    try {
        // ReplaceFileContents reports failure by throwing, not through the batch. If nothing is
        // thrown, `refused` stays false and the check after the block fails.
        ReplaceFileContents(CString::FromUtf8(nowhere.Link()), reinterpret_cast<const BYTE*>("x"), 1);
    } catch (CFileException* e) {
        refused = !GetFileExceptionText(e).IsEmpty();
        e->Delete();
    }
    EXPECT_TRUE(refused) << "a link that leads nowhere is refused with a message";
    EXPECT_TRUE(nowhere.LinkKept());
    EXPECT_FALSE(nowhere.TargetExists());
    EXPECT_EQ(nowhere.Leftovers(), std::vector<std::string>{});

    // The umask of 022 still applies and would leave a new file readable by others, so the
    // expected 0600 has to be set on purpose.
    ReplaceFileContents(PathOf("new.ddp"), reinterpret_cast<const BYTE*>("x"), 1);
    struct stat st {};
    ASSERT_EQ(::stat(CFile::ToSystemPath(PathOf("new.ddp")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "project files hold passwords";
}

TEST_F(ProjectFileTest, UnreadableFilesReportTheirFileErrorThroughTheBatch)
{
    CString shown;
    {
        // The batch collects the messages and shows them when this block ends, which is why the
        // boxes are counted only after it.
        CMsgBatch batch;
        CProjectTailRecord r;
        EXPECT_FALSE(ReadProjectTail(PathOf("missing.ddp"), r));
        EXPECT_FALSE(SetProjectTailFlag(PathOf("missing.ddp"), 1));
        EXPECT_EQ(ReadDatabasePassword(PathOf("missing.ddp")), CString()) << "silent";
        // The two texts come from reading and from setting the flag; asking for the password
        // returns an empty string without adding one.
        EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 2);
        WriteAll(PathOf("short.ddp"), QByteArray(100, 'a'));
        EXPECT_FALSE(ReadProjectTail(PathOf("short.ddp"), r));
        EXPECT_EQ(ReadDatabasePassword(PathOf("short.ddp")), CString());
    }
    // The third text, for the file of 100 bytes that is shorter than a trailer, joins the other
    // two in a single box.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(U(recorder.boxes[0].text).find("missing.ddp未找到"), std::string::npos) << U(recorder.boxes[0].text);
    EXPECT_NE(U(recorder.boxes[0].text).find("short.ddp的末尾"), std::string::npos) << U(recorder.boxes[0].text);
    EXPECT_EQ(ReadAll(PathOf("short.ddp")), QByteArray(100, 'a'));
}

} // namespace
