// The user-management and access-control dialogs on lists of users: limits,
// names taken in another letter case, the system user, and the rows and
// entries of the access list.
#include "../ModalAnswers.h"
#include "db/UserInfo.h"
#include "dialogs/DlgAccessCtrl.h"
#include "dialogs/DlgUserAdmin.h"
#include "project/ZarnDoc.h"
#include "tests/calc/MessageRecorder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Goes through the button and not through accept(), so the dialog's own OK handling runs. Qt
// ignores click() on a disabled button, and a dialog without an OK button stays open.
void PressOk(QDialog* d)
{
    if (QPushButton* ok = ChildById<QPushButton>(d, IDOK))
        ok->click();
}

class UserAdminDialogTest : public ::testing::Test {
protected:
    // Admin takes row 0 with level 0, and u1, u2 and so on follow from row 1 with level 1, so the
    // lists hold one user more than the number given.
    void AddUsers(int ordinary)
    {
        Add("Admin", 0);
        for (int i = 1; i <= ordinary; ++i)
            Add(FormatString("u%d", i).GetString(), 1);
    }
    // The four lists run in parallel: one index means the same user in each, so every addition has
    // to touch them all.
    void Add(const char* name, WORD level)
    {
        lists.names.Add(G(name));
        lists.passwords.Add("pw");
        lists.descriptions.Add("");
        lists.levels.Add(level);
    }
    // Runs `steps` inside the open dialog 326, then cancels it.
    void InDialog(const std::function<void(CDlgUserAdmin&)>& steps)
    {
        // The dialog works on the fixture's lists directly. The tests find its changes there
        // although the dialog is cancelled afterwards.
        CDlgUserAdmin dialog(&doc, lists);
        // DoModal does not return until the dialog is closed, so the answer has to be in place
        // beforehand and has to end with reject().
        ModalAnswers answers([&](QDialog* d) {
            steps(dialog);
            d->reject();
        });
        dialog.DoModal();
    }
    // The next dialog 327 or 410 gets `name` in its name field and 确定.
    static std::function<void(QDialog*)> Typing(const char* name, int field)
    {
        // The lambda keeps the pointer, not the text, so the name must outlive the dialog; the
        // tests pass string literals.
        return [name, field](QDialog* d) {
            ChildById<QLineEdit>(d, field)->setText(QString::fromUtf8(name));
            // Only a dialog that has the field 1316 gets a password, which lets one helper serve
            // both adding and renaming.
            if (auto* password = ChildById<QLineEdit>(d, 1316))
                password->setText("pw");
            PressOk(d);
        };
    }
    // The texts come in the order in which the boxes appeared, so the tests check the sequence as
    // well as the wording.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& b : recorder.boxes)
            out.push_back(U(b.text));
        return out;
    }

    CZarnDoc doc;
    UserAdminLists lists;
    MessageRecorder recorder;
};

} // namespace

TEST_F(UserAdminDialogTest, TheHundredAndSecondUserIsRefused)
{
    // A hundred ordinary users and Admin make 101, which is exactly the limit named in the
    // message.
    AddUsers(100);
    InDialog([&](CDlgUserAdmin& dialog) {
        ModalAnswers add(Typing("new", 1349));
        dialog.OnAddUser();
    });
    EXPECT_EQ(lists.names.GetSize(), 101);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"用户太多(最多101个)"});
}

TEST_F(UserAdminDialogTest, NamesDifferingOnlyInLetterCaseAreTaken)
{
    AddUsers(0);
    Add("bob", 1);
    InDialog([&](CDlgUserAdmin& dialog) {
        {
            // The inner block ends this answer before the renaming below sets up its own.
            ModalAnswers add(Typing("BOB", 1349));
            dialog.OnAddUser();
        }
        // Row 1 is bob. The flags are given twice, as the new state and as the mask of bits to
        // change.
        dialog.List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // ADMIN collides with the user in row 0, and bob with the selected user's own unchanged
        // name; both are refused.
        for (const char* name : {"ADMIN", "bob"}) {
            ModalAnswers rename(Typing(name, 1520));
            dialog.OnRenameUser();
        }
    });
    EXPECT_EQ(lists.names.GetSize(), 2);
    EXPECT_EQ(U(lists.names[1]), "bob");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"用户名“BOB”已经存在。", "用户名“ADMIN”已经存在。",
                                                 "用户名“bob”已经存在。"}));
}

TEST_F(UserAdminDialogTest, TheSystemUserGoesOnlyAfterTheOthers)
{
    AddUsers(1);
    lists.loginName = G("Admin");
    InDialog([&](CDlgUserAdmin& dialog) {
        dialog.List().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // u1 is still there, so Admin is refused with the first message and both users remain.
        dialog.OnDeleteUser();
        EXPECT_EQ(lists.names.GetSize(), 2);
        dialog.List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The ordinary user goes without a box: the two messages expected at the end both concern
        // Admin.
        dialog.OnDeleteUser();
        // Admin is now the single row and has to be selected again, because the deletion before
        // worked on row 1.
        dialog.List().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The answer to the one question that follows, whether the system user is really to be
        // deleted.
        recorder.answer = IDYES;
        dialog.OnDeleteUser();
    });
    EXPECT_EQ(lists.names.GetSize(), 0);
    // The remembered login name was Admin, and it is emptied together with that user.
    EXPECT_TRUE(lists.loginName.IsEmpty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"此为系统用户。欲删除系统用户，\r\n请首先删除所有普通用户。",
                                                 "此为系统用户，确实删除？"}));
}

TEST_F(UserAdminDialogTest, RightsAreEditedOnCopiesAndEveryObjectGetsAnEntry)
{
    doc.GetTables().Add(G("商品"), nullptr, 0, 0x1000, "", "", 0);
    doc.GetViews().Add(G("订单视图"), nullptr, 0, CAccessListCtrl::kMasterDetailView, "", "", 0);
    auto* original = new CUserInfo;
    original->m_strUserName = G("bob");
    doc.AddUser(original);
    AddUsers(0);
    Add("bob", 1);
    // The dialog edits these duplicates, so the document's own users stay as they are while rights
    // are being changed.
    CopyUserInfos(doc.GetUsers(), lists.users);
    InDialog([&](CDlgUserAdmin& dialog) {
        dialog.List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ModalAnswers access([&](QDialog* d) {
            auto* list = ChildById<QTreeWidget>(d, CDlgAccessCtrl::IDC_LIST);
            // Two objects give three rows, the last of them shown as 视图(从视图).
            ASSERT_EQ(list->topLevelItemCount(), 3);
            // The user has no entries yet, and an object without one is shown as 读写.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(list->topLevelItem(i)->text(2), QString::fromUtf8("读写"));
            EXPECT_EQ(list->topLevelItem(2)->text(1), QString::fromUtf8("视图(从视图)"));
            auto* access = dynamic_cast<CAccessListCtrl*>(CWnd::FromWidget(list));
            ASSERT_NE(access, nullptr);
            // One row is changed, but OK writes an entry for the untouched rows too, which is why
            // three are expected below.
            access->SetRowRight(0, CUserInfo::RIGHT_NO_ACCESS);
            PressOk(d);
        });
        dialog.OnAccessControl();
    });
    // The dialog's copy holds one entry per row; the document's user is untouched.
    const auto* copy = static_cast<const CUserInfo*>(lists.users[0]);
    ASSERT_EQ(copy->m_objectNames.GetSize(), 3);
    EXPECT_EQ(copy->m_objectRights[0], CUserInfo::RIGHT_NO_ACCESS);
    // The keys tell the last two rows apart, 0 for the first and 1 for the detail row.
    EXPECT_EQ(copy->m_objectKeys[1], 0);
    EXPECT_EQ(copy->m_objectKeys[2], 1);
    EXPECT_EQ(copy->m_objectKinds[2], CAccessListCtrl::kMasterDetailView);
    EXPECT_EQ(original->m_objectNames.GetSize(), 0);
}
