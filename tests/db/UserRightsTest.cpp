/*
 * Checks how stored user rights are looked up and saved, and how a project login settles on a
 * user. The rights tests build a list of heap-allocated users, query it with FindUserObjectRight
 * and pass it through StoreUserInfoBlob and LoadUserInfoBlob, both intact and damaged. The login
 * tests share a fixture whose tail record holds a system user and two ordinary ones. A scripted
 * prompt replaces the dialog and a recorder collects the message boxes, so a test can tell a
 * refusal from a cancel. The script position lives in the fixture and must go back to zero before
 * a second script starts.
 */
#include "db/ProjectLogin.h"
#include "db/ProjectTailRecord.h"
#include "db/UserInfo.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/db/DbTestSupport.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Owns the users behind the bare pointers in the array, so they are released even when an ASSERT
// leaves the test early.
struct UserList {
    CPtrArray users;
    ~UserList() { DeleteUserInfos(users); }
};

void FillUsers(CPtrArray& users)
{
    CUserInfo* zhang = MakeUser("张三", 0);
    AddEntry(zhang, "客户", 0x0000, 0, CUserInfo::RIGHT_READ_ONLY);
    // Two entries with the same name and kind, told apart by the key alone.
    AddEntry(zhang, "订单视图", 0x1200, 0, CUserInfo::RIGHT_NO_ACCESS);
    AddEntry(zhang, "订单视图", 0x1200, 1, CUserInfo::RIGHT_ADD_ONLY);
    AddEntry(zhang, "月报", 0x2003, 0, CUserInfo::RIGHT_CHANGE_DELETE);
    users.Add(zhang);
    CUserInfo* li = MakeUser("Li", 1);
    AddEntry(li, "客户", 0x0000, 0, CUserInfo::RIGHT_DELETE_ONLY);
    users.Add(li);
}

TEST(UserInfo, RightsFollowNameKindCategoryAndKey)
{
    UserList list;
    FillUsers(list.users);
    struct Case {
        const char* user;
        const char* object;
        DWORD kind;
        WORD key;
        WORD right;
    };
    // Where no entry matches user, name, category and key, the answer is RIGHT_READ_WRITE. The
    // category is what remains above the low 12 bits: 0x2003 and 0x2FFF both give 2 and match,
    // 0x3003 gives 3 and does not.
    const Case cases[] = {
        {"张三", "客户", 0x0000, 0, CUserInfo::RIGHT_READ_ONLY},
        {"张三", "订单视图", 0x1200, 0, CUserInfo::RIGHT_NO_ACCESS},
        {"张三", "订单视图", 0x1200, 1, CUserInfo::RIGHT_ADD_ONLY}, // the detail part apart
        {"张三", "月报", 0x2FFF, 0, CUserInfo::RIGHT_CHANGE_DELETE}, // low 12 bits do not matter
        {"张三", "月报", 0x3003, 0, CUserInfo::RIGHT_READ_WRITE},    // another category
        {"张三", "", 0x0000, 0, CUserInfo::RIGHT_READ_WRITE},
        {"Li", "客户", 0x0000, 0, CUserInfo::RIGHT_DELETE_ONLY},
        {"li", "客户", 0x0000, 0, CUserInfo::RIGHT_READ_WRITE}, // names match exactly
        {"王五", "客户", 0x0000, 0, CUserInfo::RIGHT_READ_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.object);
        EXPECT_EQ(FindUserObjectRight(list.users, G(c.user), G(c.object), c.kind, c.key), c.right);
    }
}

TEST(UserInfo, BlobRoundTripsEveryUserAndEntry)
{
    UserList list;
    FillUsers(list.users);
    // A recognisable value, looked for again after loading to show that this field travels in the
    // blob.
    static_cast<CUserInfo*>(list.users[1])->m_nReserved1 = 99;
    int size = 0;
    BYTE* blob = StoreUserInfoBlob(list.users, size);
    ASSERT_NE(blob, nullptr);
    // count, then the first user's name as an archive string.
    EXPECT_EQ(blob[0], 2);
    // The count fills the first four bytes, so offset 4 holds the length of the name: two
    // characters of two bytes make 4, where UTF-8 would give 6.
    EXPECT_EQ(blob[4], 4);
    UserList read;
    ASSERT_TRUE(LoadUserInfoBlob(read.users, blob, size));
    ASSERT_EQ(read.users.GetSize(), 2);
    int again = 0;
    // Storing the loaded list again and comparing bytes covers what the blob carries without
    // naming the fields. The sizes must agree first, or memcmp could read past the shorter blob.
    BYTE* second = StoreUserInfoBlob(read.users, again);
    ASSERT_EQ(again, size);
    EXPECT_EQ(std::memcmp(blob, second, size_t(size)), 0);
    const auto* li = static_cast<CUserInfo*>(read.users[1]);
    EXPECT_EQ(li->m_nReserved1, 99);
    EXPECT_EQ(li->m_nQueryRight, 1);
    // The caller owns the stored blob and releases it with free, not delete.
    std::free(blob);
    std::free(second);

    UserList none;
    // Starts at -1 so that the 0 below must have been written by the call.
    int emptySize = -1;
    EXPECT_EQ(StoreUserInfoBlob(none.users, emptySize), nullptr);
    EXPECT_EQ(emptySize, 0);
    EXPECT_FALSE(LoadUserInfoBlob(read.users, nullptr, 0));
    EXPECT_EQ(read.users.GetSize(), 0) << "loading drops the users held before";
}

TEST(UserInfo, DamagedBlobsLeaveNoUsersAndNeverCrash)
{
    UserList list;
    FillUsers(list.users);
    int size = 0;
    BYTE* blob = StoreUserInfoBlob(list.users, size);
    // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        // A fresh copy per round, so damage does not add up.
        std::vector<BYTE> bytes(blob, blob + size);
        int length = size;
        // Odd rounds shorten the blob to between 0 and size - 1 bytes; even rounds keep the length
        // and flip one bit.
        if (round % 2)
            length = int(random() % uint32_t(size));
        else
            bytes[random() % bytes.size()] ^= BYTE(1 << (random() % 8));
        UserList read;
        try {
            LoadUserInfoBlob(read.users, bytes.data(), length);
        } catch (CArchiveException* e) {
            // MFC exceptions are thrown as pointers and must be released with Delete.
            e->Delete();
            EXPECT_EQ(read.users.GetSize(), 0);
            ++refused;
        }
    }
    // 200 of the 400 rounds are cut short. The bound stays below that because damage may also pass
    // without an exception, as when a flipped bit only changes a letter.
    EXPECT_GT(refused, 150);
    std::free(blob);
}

// Project credentials: the system user and two ordinary users.
class ProjectLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The count includes the system user, so 3 leaves the ordinary slots 1 and 2.
        tail.SetUserCount(3);
        tail.SetSystemName(G("管理员"));
        tail.SetSystemPassword(G("根口令"));
        tail.SetUserName(1, G("张三"));
        tail.SetUserPassword(1, "zs");
        tail.SetUserRights(1, 1);
        tail.SetUserName(2, "Li");
        tail.SetUserPassword(2, "");
        tail.SetUserRights(2, 5);
    }
    // A prompt that answers with the given pairs in turn and then cancels.
    LoginPrompt Answers(std::vector<std::pair<const char*, const char*>> pairs)
    {
        // The pairs are captured by copy and outlive the call, but the counter is reached through
        // this, so the prompt must not outlive the fixture.
        return [this, pairs](CString& user, CString& password) {
            if (asked >= int(pairs.size()))
                return FALSE;
            user = G(pairs[size_t(asked)].first);
            password = G(pairs[size_t(asked)].second);
            ++asked;
            return TRUE;
        };
    }
    // Counts the boxes with exactly the refusal text; other messages do not add to it.
    int Refusals() const
    {
        int n = 0;
        for (const auto& box : recorder.boxes)
            n += U(box.text) == "非法口令或用户!";
        return n;
    }
    CProjectTailRecord tail;
    MessageRecorder recorder;
    // Both the number of answers given and the index of the next one. A cancel does not raise it.
    int asked = 0;
};

TEST_F(ProjectLoginTest, RightUserAndPasswordLogIn)
{
    struct Case {
        const char* user;
        const char* password;
        BOOL systemUser;
        WORD rights;
    };
    const Case cases[] = {
        {"管理员", "根口令", TRUE, 0},
        {"张三", "zs", FALSE, 1},
        {"Li", "", FALSE, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        asked = 0;
        ProjectLogin login;
        ASSERT_TRUE(CProjectLoginCheck::Login(tail, CString(), CString(), Answers({{c.user, c.password}}), login));
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(login.loginNeeded);
        EXPECT_EQ(login.systemUser, c.systemUser);
        EXPECT_EQ(login.rights, c.rights);
        EXPECT_EQ(U(login.userName), c.user);
    }
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(ProjectLoginTest, ThreeWrongTriesEndTheOpening)
{
    ProjectLogin login;
    // The first three pairs miss by a shortened password, by the case of the password and by the
    // case of the name. The fourth is right, so reaching it would turn the result to TRUE.
    EXPECT_FALSE(CProjectLoginCheck::Login(tail, CString(), CString(),
                                           Answers({{"管理员", "根"}, {"张三", "ZS"}, {"li", ""}, {"管理员", "根口令"}}),
                                           login));
    EXPECT_EQ(asked, 3) << "no fourth try";
    EXPECT_EQ(Refusals(), 3);
    EXPECT_EQ(login.userName, CString());

    recorder.boxes.clear();
    asked = 0;
    EXPECT_TRUE(CProjectLoginCheck::Login(tail, CString(), CString(),
                                          Answers({{"王五", "x"}, {"管理员", "根口令"}}), login));
    EXPECT_EQ(Refusals(), 1) << "a refusal, then the right pair";

    recorder.boxes.clear();
    asked = 0;
    EXPECT_FALSE(CProjectLoginCheck::Login(tail, CString(), CString(), Answers({}), login)) << "cancel";
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(ProjectLoginTest, SuppliedCredentialsAreTriedFirst)
{
    ProjectLogin login;
    // An empty script cancels at the first prompt, so TRUE can only come from the supplied pair.
    EXPECT_TRUE(CProjectLoginCheck::Login(tail, G("张三"), "zs", Answers({}), login));
    EXPECT_EQ(asked, 0) << "no dialog for a right pair";
    EXPECT_EQ(login.rights, 1);

    // A wrong supplied password goes on to the dialog, silently.
    EXPECT_TRUE(CProjectLoginCheck::Login(tail, G("张三"), "bad", Answers({{"张三", "zs"}}), login));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(ProjectLoginTest, OnlyTheSystemUserWhenOrdinaryUsersAreNotAsked)
{
    ProjectLogin login;
    EXPECT_FALSE(CProjectLoginCheck::Login(tail, CString(), CString(), Answers({{"张三", "zs"}}), login, FALSE));
    // MatchProjectUser returns the slot: 0 for the system user, 1 and up for ordinary users, -1
    // for no match. A last argument of FALSE leaves the ordinary slots out.
    EXPECT_EQ(MatchProjectUser(tail, G("管理员"), G("根口令"), FALSE), 0);
    EXPECT_EQ(MatchProjectUser(tail, G("张三"), "zs"), 1);
    EXPECT_EQ(MatchProjectUser(tail, G("张三"), "zs", FALSE), -1);
    EXPECT_EQ(MatchProjectUser(tail, G("管理员"), "zs"), -1);
}

TEST_F(ProjectLoginTest, ProjectWithoutSystemPasswordOpensWithEveryRight)
{
    // An empty system password switches the login off: nobody is asked and the opener counts as
    // the system user.
    tail.SetSystemPassword(CString());
    ProjectLogin login;
    EXPECT_TRUE(CProjectLoginCheck::Login(tail, CString(), CString(), Answers({}), login));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(login.loginNeeded);
    EXPECT_TRUE(login.systemUser);
    EXPECT_EQ(login.rights, 0);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST(ProjectLogin, CaptionNamesTheProjectWithoutFolderAndExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\数据\\进销存.ddp", "进销存"},
        {"/home/u/my.data/sales.ddp", "sales"},
        {"/home/u/my.data/sales", "sales"},
        {"a.b.ddp", "a.b"},
    };
    // The extension is cut at the last dot of the file name, not of the path: the dot in "my.data"
    // cuts nothing, and "a.b.ddp" keeps "a.b".
    for (const auto& [path, name] : cases)
        EXPECT_EQ(U(ProjectNameOfPath(G(path))), name) << path;
}

TEST_F(ProjectLoginTest, DamagedUserCountReadsNoSlotBeyondTheRecord)
{
    // The count is clamped to 0..100 on reading: 30000 gives 100 and -3 gives 0. Slot 100 is still
    // valid and must match.
    tail.SetUserCount(short(30000));
    EXPECT_EQ(tail.GetOrdinaryUserCount(), 100);
    tail.SetUserName(100, "last");
    tail.SetUserPassword(100, "p");
    EXPECT_EQ(MatchProjectUser(tail, "last", "p"), 100);
    tail.SetUserCount(short(-3));
    EXPECT_EQ(tail.GetOrdinaryUserCount(), 0);
}

} // namespace
