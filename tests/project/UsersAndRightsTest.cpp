// The login state of an opened project: who is the system user, the current
// user's rights on objects, and changing a password through command 33016.
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "db/UserInfo.h"
#include "project/DatabaseCommandDialogs.h"
#include "project/ZarnDoc.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/CmdUI.h"
#include "res/ResourceIds.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/db/DbTestSupport.h"
#include "tests/HookInstalled.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr DWORD kMasterDetailView = 0x1200;

// Tries a password on a database file: 0 if it opens, otherwise the DAO error code, or -1 when the
// exception carries no error information.
long OpenError(const CString& path, const char* password)
{
    try {
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, ";pwd=" + G(password));
        return 0;
    } catch (CDaoException* e) {
        // The code is copied first because Delete() frees the exception together with its
        // information.
        const long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        e->Delete();
        return code;
    }
}

// Builds a project file and a password-protected database in a temporary folder for each test, so
// a test may change passwords or permissions without touching the others.
class UsersAndRightsTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // The project "进销存.ddp": system user 管理员/sys; 张三/123 (level 5) with
    // object rights; Li/456 whose rights object is named "li"; and its
    // database guarded by the system user's password.
    void SetUp() override
    {
        // The order matters: the project is written first with its user objects, then the tail of
        // that file is read back, given names, passwords and levels, and written again. Logging in
        // needs both halves, the login data from the tail and the object rights from the user
        // objects.
        m_project = PathOf("进销存.ddp");
        CZarnDoc doc;
        doc.GetTables().Add(G("客户"), nullptr, 0, 0x0001, CString(), CString(), 0);
        CUserInfo* zhang = MakeUser("张三", 0);
        // Two entries for one view differ only in the key: 0 is closed to the user, while 1 allows
        // adding. A lookup that ignored the key would give one part the right of the other.
        AddEntry(zhang, "订单视图", kMasterDetailView, 0, CUserInfo::RIGHT_NO_ACCESS);
        AddEntry(zhang, "订单视图", kMasterDetailView, 1, CUserInfo::RIGHT_ADD_ONLY);
        // Stored with kind 0x0003 but looked up later with 0x0001, to show that the low bits do
        // not have to match.
        AddEntry(zhang, "客户", 0x0003, 0, CUserInfo::RIGHT_READ_ONLY);
        doc.AddUser(zhang);
        // Differs from the login name "Li" in letter case only, so its entry must not apply to
        // that user.
        CUserInfo* lower = MakeUser("li", 0);
        AddEntry(lower, "客户", 0x0000, 0, CUserInfo::RIGHT_NO_ACCESS);
        doc.AddUser(lower);
        ASSERT_TRUE(doc.WriteProjectFile(m_project, TRUE));
        CProjectTailRecord tail;
        ASSERT_TRUE(ReadProjectTail(m_project, tail));
        tail.SetSystemName(G("管理员"));
        tail.SetSystemPassword("sys");
        // The count includes the system user; the two ordinary users have the indexes 1 and 2.
        tail.SetUserCount(3);
        tail.SetUserName(1, G("张三"));
        tail.SetUserPassword(1, "123");
        tail.SetUserRights(1, 5);
        tail.SetUserName(2, "Li");
        tail.SetUserPassword(2, "456");
        tail.SetUserRights(2, 1);
        ASSERT_TRUE(WriteProjectTail(m_project, tail));

        m_database = PathOf("进销存.mdb");
        CDaoDatabase db;
        db.Create(m_database);
        db.Close();
        // DAO changes a database password only on an exclusive connection, so the new file is
        // closed and opened again with TRUE before the password is set.
        db.Open(m_database, TRUE, FALSE, "");
        db.NewPassword("", "sys");
        db.Close();
    }

    // Logs in as `user` and opens the database as the runtime does.
    void Open(CZarnDoc& doc, const char* user, const char* password, BOOL exclusive = FALSE)
    {
        // A failed ASSERT here leaves only this helper, and the calling test goes on with whatever
        // was loaded.
        ASSERT_TRUE(doc.LoadProjectFile(m_project, nullptr, G(user), G(password)));
        auto* database = new CProjectDatabase(&doc);
        // The database opens with the system user's password whoever logs in; the user's own
        // password only matters for the project file.
        database->OpenWithPassword(m_database, "sys", CString(), FALSE, exclusive);
        // SetDatabase hands back the database held before, which is freed here; deleting null does
        // nothing.
        delete doc.SetDatabase(database);
    }

    QTemporaryDir m_dir;
    CString m_project;
    CString m_database;
    MessageRecorder recorder;
};

TEST_F(UsersAndRightsTest, RightsOfTheUserLoggedIn)
{
    struct Case {
        const char* user;
        const char* password;
        const char* object;
        DWORD kind;
        WORD key;
        WORD right;
        int queryRight;
        WORD level;
        BOOL system;
    };
    // The rows vary one thing at a time. "客户" asked with 0x0001 finds the entry stored under
    // 0x0003, but 0x1001 differs above the low 12 bits and finds none. Without a matching entry
    // the answer is read and write, also for an empty name. The query right is 1 for levels 0 and
    // 1 and 0 for level 5.
    const Case cases[] = {
        {"张三", "123", "订单视图", kMasterDetailView, 0, CUserInfo::RIGHT_NO_ACCESS, 0, 5, FALSE},
        {"张三", "123", "订单视图", kMasterDetailView, 1, CUserInfo::RIGHT_ADD_ONLY, 0, 5, FALSE}, // the detail part
        {"张三", "123", "客户", 0x0001, 0, CUserInfo::RIGHT_READ_ONLY, 0, 5, FALSE}, // low 12 bits of the kind
        {"张三", "123", "客户", 0x1001, 0, CUserInfo::RIGHT_READ_WRITE, 0, 5, FALSE}, // another category
        {"张三", "123", "", 0x0001, 0, CUserInfo::RIGHT_READ_WRITE, 0, 5, FALSE},
        {"Li", "456", "客户", 0x0000, 0, CUserInfo::RIGHT_READ_WRITE, 1, 1, FALSE}, // "li" is someone else
        {"管理员", "sys", "订单视图", kMasterDetailView, 0, CUserInfo::RIGHT_READ_WRITE, 1, 0, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.object);
        // A new document for each row keeps the login of one user from reaching the next.
        CZarnDoc doc;
        Open(doc, c.user, c.password);
        EXPECT_EQ(doc.GetObjectRight(G(c.object), c.kind, c.key), c.right);
        EXPECT_EQ(doc.GetUserQueryRight(), c.queryRight);
        EXPECT_EQ(doc.GetUserRights(), c.level);
        EXPECT_EQ(doc.IsSystemUserLogin(), c.system);
        CString name, password;
        // The system user's name and password can be read whoever is logged in.
        doc.GetSystemUser(name, password);
        EXPECT_EQ(U(name), "管理员");
        EXPECT_EQ(U(password), "sys");
    }
}

TEST_F(UsersAndRightsTest, ProjectWithoutUsersGivesEveryoneEveryRight)
{
    CProjectTailRecord tail;
    ASSERT_TRUE(ReadProjectTail(m_project, tail));
    // An empty system password turns the login off, so the project loads below without a name. The
    // database keeps its own password, which is why "sys" is still needed to open it.
    tail.SetSystemPassword("");
    ASSERT_TRUE(WriteProjectTail(m_project, tail));
    CZarnDoc doc;
    ASSERT_TRUE(doc.LoadProjectFile(m_project));
    EXPECT_FALSE(doc.IsSystemUserLogin()) << "no database open yet";
    auto* database = new CProjectDatabase(&doc);
    database->OpenWithPassword(m_database, "sys", CString(), FALSE, FALSE);
    delete doc.SetDatabase(database);
    // The same question was answered with FALSE before the database was set, so the result depends
    // on an open database as well as on the missing password.
    EXPECT_TRUE(doc.IsSystemUserLogin());
    // The view that is closed to 张三 in the other tests.
    EXPECT_EQ(doc.GetObjectRight(G("订单视图"), kMasterDetailView, 0), CUserInfo::RIGHT_READ_WRITE);
    EXPECT_EQ(doc.GetObjectRight(G("客户"), 0x0000, 0), CUserInfo::RIGHT_READ_WRITE);
    EXPECT_EQ(doc.GetUserQueryRight(), 1);
    EXPECT_EQ(doc.GetUserRights(), 0);

    CTestCmdUI state;
    doc.OnUpdateChangePassword(&state);
    EXPECT_FALSE(state.m_bEnabled) << "nobody logged in has a password to change";
}

TEST_F(UsersAndRightsTest, UserListBlobRoundTripsAndADamagedOneLeavesNoRights)
{
    CZarnDoc doc;
    Open(doc, "张三", "123");
    int size = 0;
    BYTE* blob = doc.StoreUserListBlob(size);
    ASSERT_NE(blob, nullptr);
    CZarnDoc other;
    EXPECT_TRUE(other.LoadUserListBlob(blob, size));
    // Only the two user objects are in the list; the system user exists just in the project's
    // tail.
    ASSERT_EQ(other.GetUsers().GetSize(), 2);
    EXPECT_EQ(U(static_cast<CUserInfo*>(other.GetUsers()[0])->m_strUserName), "张三");

    // Cut short: the reason is shown and every object read so far is gone.
    EXPECT_FALSE(other.LoadUserListBlob(blob, size - 3));
    // The document already held two users from the good load, so this also shows that a failed
    // load does not keep the old list.
    EXPECT_EQ(other.GetUsers().GetSize(), 0);
    EXPECT_FALSE(recorder.boxes.empty());
    EXPECT_FALSE(other.LoadUserListBlob(nullptr, 0));
    // The blob belongs to the caller and is released with free.
    free(blob);

    CZarnDoc empty;
    // Without users there is no blob at all, and the size is set to 0 over the value left from
    // before.
    EXPECT_EQ(empty.StoreUserListBlob(size), nullptr);
    EXPECT_EQ(size, 0);
}

// The change-password dialog as the person answers it: shown for `user`
// with the password it checks the typed one against, it gives `fresh`.
class Typing : public HookInstalled<ChangePasswordDialog> {
public:
    // The lambda copies the pointers, not the texts, so the strings must outlive the object; the
    // tests pass literals.
    Typing(const char* user, const char* current, const char* fresh)
        : HookInstalled(&SetChangePasswordDialog, [=, this](const CString& userName, const CString& password,
                                                             CString& newPassword) {
              ++seen;
              EXPECT_EQ(U(userName), user);
              EXPECT_EQ(U(password), current);
              newPassword = fresh;
              // Stands for confirming the dialog.
              return TRUE;
          })
    {
    }
    int seen = 0;
};

TEST_F(UsersAndRightsTest, SystemUserChangesTheDatabasePasswordWithTheProjects)
{
    CZarnDoc doc;
    // Opened exclusively, since the database's own password is going to change along with the
    // project's.
    Open(doc, "管理员", "sys", TRUE);
    CTestCmdUI state;
    doc.OnUpdateChangePassword(&state);
    EXPECT_TRUE(state.m_bEnabled);
    {
        Typing person("管理员", "sys", "fresh");
        doc.OnChangePassword();
        EXPECT_EQ(person.seen, 1);
    }
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "更改口令成功!");
    EXPECT_EQ(recorder.boxes[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION)) << "a success is no warning";
    EXPECT_EQ(U(ReadDatabasePassword(m_project)), "fresh");
    // The exclusive connection has to be closed first, or OpenError could not open the file with
    // either password.
    doc.DetachDatabase()->GetDaoDatabase().Close();
    EXPECT_EQ(OpenError(m_database, "fresh"), 0);
    EXPECT_EQ(OpenError(m_database, "sys"), 3031);
    CString name, password;
    // The password kept in memory must follow too, both for the current user and for the system
    // user, who are the same person here.
    doc.GetCurrentUser(name, password);
    EXPECT_EQ(U(password), "fresh");
    doc.GetSystemUser(name, password);
    EXPECT_EQ(U(password), "fresh");
}

TEST_F(UsersAndRightsTest, RefusedDatabaseChangeKeepsTheOldPasswordEverywhere)
{
    // A database file nobody may write cannot take a new password.
    const QString file = m_database.ToQString();
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    CZarnDoc doc;
    Open(doc, "管理员", "sys");
    {
        Typing person("管理员", "sys", "fresh");
        doc.OnChangePassword();
        EXPECT_EQ(person.seen, 1);
    }
    // The project must not run ahead of the database: had it stored "fresh", it would no longer
    // hold the password that opens the file.
    EXPECT_EQ(U(ReadDatabasePassword(m_project)), "sys");
    EXPECT_EQ(OpenError(m_database, "sys"), 0);
    CString name, password;
    doc.GetCurrentUser(name, password);
    EXPECT_EQ(U(password), "sys");
    bool failedShown = false;
    // Other boxes may come before or after the failure message, so all of them are searched.
    for (const auto& box : recorder.boxes)
        failedShown = failedShown || box.text.Find(G("更改口令失败!")) >= 0;
    EXPECT_TRUE(failedShown);
    // Gives the write permission back. The checks above are EXPECTs, so this line is reached even
    // if one of them fails.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(UsersAndRightsTest, OrdinaryUserChangesOnlyTheirOwnPassword)
{
    CZarnDoc doc;
    Open(doc, "张三", "123");
    {
        Typing person("张三", "123", "321");
        doc.OnChangePassword();
        EXPECT_EQ(person.seen, 1);
    }
    CProjectTailRecord tail;
    ASSERT_TRUE(ReadProjectTail(m_project, tail));
    // Index 1 is 张三 in the tail. The system password and the database, checked next, must stay as
    // they were.
    EXPECT_EQ(U(tail.GetUserPassword(1)), "321");
    EXPECT_EQ(U(tail.GetSystemPassword()), "sys");
    EXPECT_EQ(OpenError(m_database, "sys"), 0);
}

} // namespace
