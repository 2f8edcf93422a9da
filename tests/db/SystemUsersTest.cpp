/*
 * Stores user lists in the trailer at the end of a project file, reads them back, and changes
 * passwords both there and in the project's database. User 0 is the system user, whose password is
 * also the database's, so a change for that user has to reach the database before the trailer.
 * Refused changes are checked by comparing the whole project file with its bytes from before.
 * Reasons for a refusal gather in a CMsgBatch, which shows what it still holds in one box when it
 * goes out of scope; tests that expect messages therefore inspect and clear it first.
 */
#include "db/ProjectTailFile.h"
#include "db/SystemUsers.h"
#include "tests/db/ProjectFileFixture.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"

namespace {

// Parallel arrays: one index is one user across the four, and index 0 is the system user. They
// serve as input for writing and as output for reading.
struct Users {
    CStringArray names, passwords, descriptions;
    CWordArray rights;
    // Adds to the four arrays together so that their indexes stay in step. The texts become
    // double-byte here, so a Chinese character takes two bytes of a field.
    void Add(const char* name, const char* password, const char* description, WORD right)
    {
        names.Add(G(name));
        passwords.Add(G(password));
        descriptions.Add(G(description));
        rights.Add(right);
    }
};

class SystemUsersTest : public ProjectFileTest {
protected:
    // Each test starts from a project whose trailer names no users, behind 300 filler bytes that
    // stand for the project's own content.
    void SetUp() override
    {
        m_project = PathOf("进销存.ddp");
        CProjectTailRecord fresh;
        WriteProject(m_project, fresh, QByteArray(300, 'b'));
    }
    // The database of the project, with `password`, closed.
    CString MakeDatabase(const char* password)
    {
        // The database has the project's base name, with .mdb in place of .ddp.
        const CString path = PathOf("进销存.mdb");
        CDaoDatabase db;
        db.Create(path);
        db.Close();
        // Reopened exclusively, because setting a password re-encrypts the file and needs it
        // alone. It is closed again afterwards so that each test can choose its own way of
        // opening.
        db.Open(path, TRUE, FALSE, "");
        db.NewPassword("", G(password));
        db.Close();
        return path;
    }
    // Answers 0 when the password opens the database, otherwise the DAO error code, or -1 when the
    // exception carries no error info, so that a failure is not taken for success.
    static long OpenError(const CString& path, const char* password)
    {
        try {
            CDaoDatabase db;
            db.Open(path, FALSE, FALSE, ";pwd=" + G(password));
            return 0;
        } catch (CDaoException* e) {
            // The code is copied first, since Delete frees the exception together with its error
            // info.
            long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
            e->Delete();
            return code;
        }
    }
    CString m_project;
};

// A project without users is a valid one: reading succeeds with empty lists, and the database
// password is empty rather than an error.
TEST_F(SystemUsersTest, ProjectWithoutUsersGivesEmptyLists)
{
    Users read;
    ASSERT_TRUE(ReadSystemUsers(m_project, read.names, read.passwords, read.descriptions, read.rights));
    EXPECT_EQ(read.names.GetSize(), 0);
    EXPECT_EQ(read.rights.GetSize(), 0);
    EXPECT_EQ(ReadDatabasePassword(m_project), CString());
}

// The users sit at the edges of the fields: a password of 15 bytes without a terminator, an empty
// password and description, two names that differ only in case, and a description of twenty bytes.
TEST_F(SystemUsersTest, UsersRoundTripThroughTheTrailer)
{
    Users users;
    users.Add("管理员", "根口令", "系统用户", 0);
    users.Add("张三", "123456789012345", "销售部", 1); // a password filling its field
    users.Add("Li", "", "", 1);
    users.Add("li", "x", "一二三四五六七八九十", 7);
    CMsgBatch batch;
    ASSERT_TRUE(WriteSystemUsers(m_project, users.names, users.passwords, users.descriptions, users.rights));
    Users read;
    ASSERT_TRUE(ReadSystemUsers(m_project, read.names, read.passwords, read.descriptions, read.rights));
    ASSERT_EQ(read.names.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.names[i], users.names[i]);
        EXPECT_EQ(read.passwords[i], users.passwords[i]);
        EXPECT_EQ(read.descriptions[i], users.descriptions[i]);
        // Whatever right is passed for user 0, it reads back as 0; the others keep their word as
        // given, such as the 7 of the last user.
        EXPECT_EQ(read.rights[i], i == 0 ? 0 : users.rights[i]) << "the system user has no rights word";
    }
    EXPECT_EQ(U(ReadDatabasePassword(m_project)), "根口令");
    EXPECT_TRUE(CMsgBatch::IsEmpty());
}

TEST_F(SystemUsersTest, WritingTheSystemUserAloneLeavesTheOtherSlots)
{
    Users three;
    three.Add("管理员", "a", "", 0);
    three.Add("甲", "b", "", 1);
    three.Add("乙", "c", "", 1);
    ASSERT_TRUE(WriteSystemUsers(m_project, three.names, three.passwords, three.descriptions, three.rights));
    const QByteArray before = ReadAll(m_project);
    Users one;
    one.Add("新管理员", "z", "", 0);
    ASSERT_TRUE(WriteSystemUsers(m_project, one.names, one.passwords, one.descriptions, one.rights));
    const QByteArray after = ReadAll(m_project);
    const qsizetype tail = after.size() - RECORD;
    // From this offset in the record on, the slots still hold the bytes of 甲 and 乙. Only the user
    // count below says that they are no longer in use, so readers must go by the count.
    EXPECT_EQ(after.mid(tail + 435), before.mid(tail + 435)) << "further users' slots untouched";
    CProjectTailRecord r;
    ASSERT_TRUE(ReadProjectTail(m_project, r));
    EXPECT_EQ(r.GetUserCount(), 1);
    EXPECT_EQ(U(r.GetSystemName()), "新管理员");
}

// The system user in each list is valid and comes first, so the unchanged file shows that the
// sizes are checked before anything is written. Sizes are bytes: eight Chinese characters make 16,
// one more than the password field takes.
TEST_F(SystemUsersTest, NamesAndPasswordsThatDoNotFitAreRefusedWhole)
{
    struct Case {
        const char* what;
        const char* name;
        const char* password;
    };
    const Case cases[] = {
        {"password of 16 bytes", "甲", "1234567890123456"},
        {"password of 8 Chinese characters", "甲", "一二三四五六七八"},
        {"name of 6 Chinese characters", "一二三四五六", "p"},
    };
    // Taken once for the three cases, because none of them may change the file.
    const QByteArray before = ReadAll(m_project);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Users users;
        users.Add("管理员", "a", "", 0);
        users.Add(c.name, c.password, "", 1);
        EXPECT_FALSE(WriteSystemUsers(m_project, users.names, users.passwords, users.descriptions, users.rights));
        EXPECT_EQ(ReadAll(m_project), before) << "nothing written";
    }
    // These names and passwords are short, so it is the number of users that gets the list
    // refused.
    Users many;
    for (int i = 0; i < 102; ++i)
        many.Add(std::to_string(i).c_str(), "p", "", 1);
    EXPECT_FALSE(WriteSystemUsers(m_project, many.names, many.passwords, many.descriptions, many.rights));
}

TEST_F(SystemUsersTest, DamagedTrailerIsNotUsed)
{
    QByteArray bytes = ReadAll(m_project);
    // Spoils the first byte of the record, which is enough for it to be no longer recognised.
    bytes[bytes.size() - RECORD] = 'X';
    WriteAll(m_project, bytes);
    {
        // The inner scope ends the batch before the boxes are counted: reading, writing and
        // setting a password each add one text, and the three appear together in one box.
        CMsgBatch batch;
        Users read;
        EXPECT_FALSE(ReadSystemUsers(m_project, read.names, read.passwords, read.descriptions, read.rights));
        Users users;
        users.Add("管理员", "a", "", 0);
        EXPECT_FALSE(WriteSystemUsers(m_project, users.names, users.passwords, users.descriptions, users.rights));
        EXPECT_FALSE(SetProjectPassword(nullptr, m_project, G("管理员"), "b", TRUE, FALSE));
    }
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text),
              "不是数据库项目文件，不能读取。\r\n不是数据库项目文件，不能读取。\r\n不是数据库项目文件，不能读取。");
    // Writing does not replace a damaged trailer with a new one; the file stays as it was found.
    EXPECT_EQ(ReadAll(m_project), bytes);
}

TEST_F(SystemUsersTest, OrdinaryUserChangesOnlyTheirOwnPassword)
{
    Users users;
    users.Add("管理员", "root", "", 0);
    users.Add("张三", "old", "", 1);
    users.Add("李四", "keep", "", 1);
    ASSERT_TRUE(WriteSystemUsers(m_project, users.names, users.passwords, users.descriptions, users.rights));
    CMsgBatch batch;
    // The last two arguments say whether this is the system user and whether the project has a
    // database. An ordinary user's password is not the database's, so a null database is accepted
    // here although the project has one.
    EXPECT_TRUE(SetProjectPassword(nullptr, m_project, G("张三"), "new", FALSE, TRUE));
    Users read;
    ASSERT_TRUE(ReadSystemUsers(m_project, read.names, read.passwords, read.descriptions, read.rights));
    EXPECT_EQ(U(read.passwords[0]), "root");
    EXPECT_EQ(U(read.passwords[1]), "new");
    EXPECT_EQ(U(read.passwords[2]), "keep");

    // Taken after the accepted change, so that it covers just the two refusals below. Those add no
    // message either, as the empty batch at the end shows.
    const QByteArray before = ReadAll(m_project);
    EXPECT_FALSE(SetProjectPassword(nullptr, m_project, G("王五"), "x", FALSE, FALSE)) << "no such user";
    EXPECT_FALSE(SetProjectPassword(nullptr, PathOf("进销存.txt"), G("张三"), "x", FALSE, FALSE))
        << "not a project file name";
    EXPECT_EQ(ReadAll(m_project), before);
    // A path without extension is the project file.
    EXPECT_TRUE(SetProjectPassword(nullptr, PathOf("进销存"), G("李四"), "changed", FALSE, FALSE));
    EXPECT_TRUE(CMsgBatch::IsEmpty());
}

// The password field takes 15 bytes; a longer password is refused with the
// reason in the batch, for the system user and an ordinary one alike.
TEST_F(SystemUsersTest, APasswordTooLongForItsFieldIsRefusedWithTheReason)
{
    Users users;
    users.Add("管理员", "root", "", 0);
    users.Add("张三", "old", "", 1);
    ASSERT_TRUE(WriteSystemUsers(m_project, users.names, users.passwords, users.descriptions, users.rights));
    const struct {
        const char* password;
        bool stored;
    } cases[] = {
        {"12345678901234", true},
        {"123456789012345", true}, // fills the field, no terminator
        {"1234567890123456", false},
        {"口令口令口令口令", false}, // eight characters, sixteen bytes
        {"口令口令口令口令1", false},
    };
    // Both kinds of user run through the same cases, because the same limit has to hold on either
    // way through SetProjectPassword.
    for (const bool systemUser : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.password) + (systemUser ? " system" : " ordinary"));
            // Taken anew in each turn, since the accepted passwords do change the file.
            const QByteArray before = ReadAll(m_project);
            CMsgBatch batch;
            EXPECT_EQ(bool(SetProjectPassword(nullptr, m_project, G(systemUser ? "管理员" : "张三"), G(c.password),
                                              systemUser, FALSE)),
                      c.stored);
            Users read;
            ASSERT_TRUE(ReadSystemUsers(m_project, read.names, read.passwords, read.descriptions, read.rights));
            if (c.stored) {
                EXPECT_EQ(U(read.passwords[systemUser ? 0 : 1]), c.password);
                EXPECT_TRUE(CMsgBatch::IsEmpty());
            } else {
                EXPECT_EQ(ReadAll(m_project), before);
                ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
                EXPECT_EQ(U(CMsgBatch::GetTexts()[0]), "口令太长：最多15个字节（一个汉字占两个）。");
            }
            // Emptied before the batch goes out of scope, so that the expected refusal opens no
            // box.
            CMsgBatch::Clear();
        }
    }
}

// If the trailer were written first and the database then refused, the stored password would no
// longer open the database. Each step therefore checks both sides: what the trailer holds and
// which password opens the file.
TEST_F(SystemUsersTest, SystemUserChangesTheDatabasePasswordFirst)
{
    Users users;
    users.Add("管理员", "old", "", 0);
    ASSERT_TRUE(WriteSystemUsers(m_project, users.names, users.passwords, users.descriptions, users.rights));
    const CString dbPath = MakeDatabase("old");
    {
        CMsgBatch batch;
        CDaoDatabase db;
        db.Open(dbPath, TRUE, FALSE, ";pwd=old");
        EXPECT_TRUE(SetProjectPassword(&db, m_project, G("管理员"), "new", TRUE, TRUE));
        db.Close();
        EXPECT_TRUE(CMsgBatch::IsEmpty());
    }
    EXPECT_EQ(U(ReadDatabasePassword(m_project)), "new");
    EXPECT_EQ(OpenError(dbPath, "new"), 0);
    // 3031 is the answer to a wrong password, so the old one has really stopped working.
    EXPECT_EQ(OpenError(dbPath, "old"), 3031);

    // Opened read-only, the database refuses: the trailer keeps the password
    // the database still has, and the user learns why.
    const QByteArray before = ReadAll(m_project);
    {
        CMsgBatch batch;
        CDaoDatabase db;
        db.Open(dbPath, FALSE, TRUE, ";pwd=new");
        EXPECT_FALSE(SetProjectPassword(&db, m_project, G("管理员"), "newer", TRUE, TRUE));
        db.Close();
        // Checked before the next call, so that the one error is surely from the read-only
        // database.
        ASSERT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
        EXPECT_EQ(CMsgBatch::GetDaoErrorCode(0), 3027u);
        EXPECT_FALSE(SetProjectPassword(nullptr, m_project, G("管理员"), "newer", TRUE, TRUE))
            << "a project with a database needs it open";
    }
    EXPECT_EQ(ReadAll(m_project), before);
    EXPECT_EQ(OpenError(dbPath, "new"), 0);

    // Opened shared, as the runtime opens by default, while another program
    // holds it too: the file is re-encrypted only when nobody else has it
    // open, so both passwords stay and the user learns how to open it alone.
    {
        CMsgBatch batch;
        CDaoDatabase other;
        other.Open(dbPath, FALSE, FALSE, ";pwd=new");
        CDaoDatabase db;
        db.Open(dbPath, FALSE, FALSE, ";pwd=new");
        // The refusal comes from the second opening, not from the password, which is right. The
        // same call succeeds below once the other opening is closed.
        EXPECT_FALSE(SetProjectPassword(&db, m_project, G("管理员"), "shared", TRUE, TRUE));
        ASSERT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
        EXPECT_EQ(CMsgBatch::GetDaoErrorCode(0), 3621u);
        EXPECT_NE(U(CMsgBatch::GetDetailsText()).find("你必须以独占的方式打开数据库"), std::string::npos);
        EXPECT_TRUE(other.IsOpen()) << "the other opening goes on";
        other.Close();
        // Alone on the file, the shared opening changes it.
        CMsgBatch::Clear();
        EXPECT_TRUE(SetProjectPassword(&db, m_project, G("管理员"), "shared", TRUE, TRUE));
        db.Close();
        EXPECT_TRUE(CMsgBatch::IsEmpty());
    }
    EXPECT_EQ(U(ReadDatabasePassword(m_project)), "shared");
    EXPECT_EQ(OpenError(dbPath, "shared"), 0);
    EXPECT_EQ(OpenError(dbPath, "new"), 3031);

    // Without a database only the trailer changes.
    EXPECT_TRUE(SetProjectPassword(nullptr, m_project, G("管理员"), "solo", TRUE, FALSE));
    // The FALSE at the end is what makes a null database acceptable for the system user; with TRUE
    // the same null was refused above.
    EXPECT_EQ(U(ReadDatabasePassword(m_project)), "solo");
}

// Here the function opens the database itself from its path, with the old password.
TEST_F(SystemUsersTest, ChangingTheDatabasePasswordByPath)
{
    CMsgBatch batch;
    // The file does not exist, so success proves that equal passwords are settled before any
    // opening.
    EXPECT_TRUE(ChangeDatabasePassword(PathOf("none.mdb"), "", "")) << "equal passwords open nothing";
    EXPECT_TRUE(CMsgBatch::IsEmpty());
    const CString dbPath = MakeDatabase("a");
    EXPECT_TRUE(ChangeDatabasePassword(dbPath, "a", "b"));
    EXPECT_EQ(OpenError(dbPath, "b"), 0);
    EXPECT_FALSE(ChangeDatabasePassword(dbPath, "wrong", "c"));
    ASSERT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
    EXPECT_EQ(CMsgBatch::GetDaoErrorCode(0), 3031u);
    // The connect string carries the password, so an error text that quoted it would show the
    // password to whoever reads the message.
    EXPECT_EQ(U(CMsgBatch::GetTexts()[0]).find("wrong"), std::string::npos) << "no password in messages";
    // The failed attempt with the wrong old password must leave "b" in force.
    EXPECT_EQ(OpenError(dbPath, "b"), 0);
    CMsgBatch::Clear();
}

} // namespace
