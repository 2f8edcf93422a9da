// 用户管理... in the started runtime on the example: the system user and an
// ordinary user are added, the ordinary user loses 商品, and the project and
// its database follow.
#include "db/SystemUsers.h"
#include "dialogs/DlgLogin.h"
#include "db/UserInfo.h"
#include "dialogs/DropCellList.h"
#include "explorer/NavTree.h"
#include "platform/dao/DaoException.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QFile>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drives the 用户管理 dialog by its on-screen texts, then checks what it left in the project file, the
// document and the database. Each test installs a handler for the outer dialog, and While nests a
// second one inside it for the dialog a button opens, so the helpers run while that button press
// is still in progress. Order counts: the first 添加用户... is answered as a system user, the second
// as an ordinary one, and a user's row must be clicked before 访问控制... is pressed. DenyGoods ends
// only the inner dialog; the outer 确定 or 取消 decides whether its choice is kept.
class UserAdminScreen : public ExampleProgramTest {
protected:
    // Runs `action` while each modal dialog that opens meanwhile is handed to `answer`.
    static void While(std::function<void(QDialog*)> answer, const std::function<void()>& action)
    {
        // Must be in place before the action runs: the dialog opens and is answered inside that
        // call, and leaving the scope ends this handler.
        ModalAnswers nested(std::move(answer));
        action();
    }
    static QTreeWidget* Tree(QDialog* d) { return d->findChild<QTreeWidget*>(); }
    static void ClickRow(QDialog* d, const char* text)
    {
        QTreeWidget* tree = Tree(d);
        QTreeWidgetItem* item = Screen::TreeItem(tree, text);
        // A failed ASSERT returns from this helper only; the calling handler goes on with its next
        // step.
        ASSERT_NE(item, nullptr) << text;
        Screen::Click(tree, item);
        Screen::Settle();
    }
    static void AddSystemUser(QDialog* d)
    {
        EXPECT_EQ(d->windowTitle(), Screen::Text("添加系统用户"));
        Screen::TypeInto(d, "用户名", "管理员");
        Screen::TypeInto(d, "口令", "pw-sys");
        Screen::TypeInto(d, "确认口令", "pw-sys");
        Screen::Press(d, "确定");
    }
    static void AddOrdinaryUser(QDialog* d)
    {
        EXPECT_EQ(d->windowTitle(), Screen::Text("添加普通用户"));
        Screen::TypeInto(d, "用户名", "张三");
        Screen::TypeInto(d, "口令", "pw-zs");
        Screen::Press(d, "确定");
    }
    // 商品 gets 无权访问 through the drop-down of its right cell.
    void DenyGoods(QDialog* d)
    {
        EXPECT_EQ(d->windowTitle(), Screen::Text("访问控制"));
        QTreeWidget* tree = Tree(d);
        // Holds only for a user who has no rights of his own yet, so this helper suits a user just
        // added.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            EXPECT_EQ(tree->topLevelItem(i)->text(2), Screen::Text("读写")) << "no entries: every row reads 读写";
        // The click focuses the row; the drop-down button checked below is expected only on the
        // focused row.
        ClickRow(d, "商品");
        CWnd* list = CWnd::FromWidget(tree);
        ASSERT_NE(list, nullptr);
        CWnd* spin = list->GetDlgItem(450);
        ASSERT_NE(spin, nullptr);
        ASSERT_TRUE(spin->IsWindowVisible()) << "the focused row offers its rights";
        Screen::Click(spin, QPoint(4, 4));
        Screen::Settle();
        // The same window as before, now as its own class, to reach the choice list it drops down.
        auto* cells = dynamic_cast<CDropCellList*>(list);
        ASSERT_NE(cells, nullptr);
        CChoiceListWnd& rights = cells->GetChoiceList();
        ASSERT_TRUE(rights.IsWindowVisible()) << "the rights drop down";
        {
            // 无权访问, the widest right, is shown whole in the list's font.
            CClientDC dc(&rights);
            // GetTextExtent measures with the font selected in the DC, so the list's font goes in
            // first, and the old one goes back before the DC ends.
            CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
            EXPECT_GE(rights.ItemArea().Width(), dc.GetTextExtent(CString::FromUtf8("无权访问")).cx);
            dc.SelectObject(old);
        }
        // The keys go to whichever widget took the focus when the list dropped down, as a person's
        // would.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Nine steps have to end on 无权访问 before Return takes it; the text check below fails if
        // they end on another right.
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(focus, Qt::Key_Down);
        QTest::keyClick(focus, Qt::Key_Return);
        Screen::Settle();
        QTreeWidgetItem* goods = Screen::TreeItem(tree, "商品");
        EXPECT_EQ(goods->text(2), Screen::Text("无权访问"));
        Screen::Press(d, "确定");
    }
};

} // namespace

TEST_F(UserAdminScreen, AnOrdinaryUserWithoutAccessToATableNoLongerSeesIt)
{
    bool shown = false;
    ModalAnswers answers([&](QDialog* d) {
        // A failure here leaves only the handler, with shown still false, so the check after the
        // menu call stops the test as well.
        ASSERT_EQ(d->windowTitle(), Screen::Text("用户管理"));
        shown = true;
        While(AddSystemUser, [&] { Screen::Press(d, "添加用户..."); });
        While(AddOrdinaryUser, [&] { Screen::Press(d, "添加用户..."); });
        QTreeWidget* users = Tree(d);
        ASSERT_EQ(users->topLevelItemCount(), 2);
        EXPECT_EQ(users->topLevelItem(0)->text(1), Screen::Text("系统用户"));
        EXPECT_EQ(users->topLevelItem(1)->text(1), Screen::Text("普通用户"));
        // Seven stars stand for the five characters of pw-zs: the mask does not give the
        // password's length.
        EXPECT_EQ(users->topLevelItem(1)->text(2), Screen::Text("*******")) << "passwords are never shown";
        ClickRow(d, "张三");
        bool denied = false;
        While([&](QDialog* a) { DenyGoods(a); denied = true; }, [&] { EXPECT_TRUE(Screen::Press(d, "访问控制...")); });
        EXPECT_TRUE(denied);
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "用户管理..."}));
    Screen::Settle();
    ASSERT_TRUE(shown);

    CStringArray names, passwords, descriptions;
    CWordArray levels;
    // Read back through the project's path and not from the document, so this shows that 确定 wrote
    // both users.
    ASSERT_TRUE(ReadSystemUsers(project, names, passwords, descriptions, levels));
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(U(names[0]), "管理员");
    EXPECT_EQ(U(names[1]), "张三");

    // The database follows the system user's password.
    CZarnDoc* doc = view->GetDocument();
    EXPECT_EQ(doc->GetUsers().GetSize(), 1) << "the rights are the document's once 确定 ends the dialog";
    // Closes the project before the database is opened directly; doc outlives this and opens the
    // project again below.
    Command(Cmd::kClose);
    // Tries one password on the database, shared and read-only, so that the attempt changes
    // nothing; a CDaoException counts as a refusal.
    const auto opens = [this](const char* password) {
        try {
            CDaoDatabase db;
            db.Open(ProjectDatabasePath(project), FALSE, TRUE, CString(";pwd=") + password);
            db.Close();
            return true;
        } catch (CDaoException* e) {
            // An exception caught by pointer is released with its own Delete, not with delete.
            e->Delete();
            return false;
        }
    };
    EXPECT_FALSE(opens(""));
    EXPECT_TRUE(opens("pw-sys"));

    // 张三 no longer sees 商品 in the navigator.
    doc->OpenProjectByPath(project, G("张三").GetString(), "pw-zs");
    // Needed before the navigator is read: with no project open, a missing 商品 would prove nothing.
    ASSERT_TRUE(doc->IsDatabaseOpen());
    CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
    // 订单 being there shows that the tree is filled, so the absence of 商品 comes from the rights.
    EXPECT_NE(AppTest::FindTreeItem(nav, nav.GetRootItem(), "订单"), nullptr);
    EXPECT_EQ(AppTest::FindTreeItem(nav, nav.GetRootItem(), "商品"), nullptr);
    EXPECT_EQ(doc->GetUsers().GetSize(), 1);
    EXPECT_EQ(U(doc->GetCurrentUserName()), "张三");
    // The navigator hides 商品 but the document's table list still has it: Find gives its index into
    // m_kinds, and the right must be the one chosen in DenyGoods.
    EXPECT_EQ(doc->GetObjectRight(G("商品"), doc->GetTables().m_kinds[doc->GetTables().Find(G("商品"))], 0), 8);
}

// 取消 after 访问控制 took new rights and another user was added: the project
// file, trailer and all, and the document's rights stay as they were.
TEST_F(UserAdminScreen, CancelKeepsTheUsersAndTheirRights)
{
    {
        // Both users are confirmed with 确定 first, so that the cancelled round has a stored state
        // to be compared with.
        ModalAnswers answers([&](QDialog* d) {
            While(AddSystemUser, [&] { Screen::Press(d, "添加用户..."); });
            While(AddOrdinaryUser, [&] { Screen::Press(d, "添加用户..."); });
            Screen::Press(d, "确定");
        });
        Command(Cmd::kUserManagement);
        Screen::Settle();
        // One, although two more dialogs opened: those went to the nested handlers.
        ASSERT_EQ(answers.seen, 1);
    }
    CZarnDoc* doc = view->GetDocument();
    // Reads the whole file afresh at each call; a file that cannot be opened gives an empty array,
    // which the check on before rules out as a baseline.
    const auto fileBytes = [this] {
        QFile file(project.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());
    const int usersBefore = int(doc->GetUsers().GetSize());
    const int goods = doc->GetTables().Find(G("商品"));
    // The index must be valid before it is used on m_kinds.
    ASSERT_GE(goods, 0);
    const DWORD kind = doc->GetTables().m_kinds[goods];

    bool denied = false;
    ModalAnswers again([&](QDialog* d) {
        ClickRow(d, "张三");
        While([&](QDialog* a) { DenyGoods(a); denied = true; }, [&] { Screen::Press(d, "访问控制..."); });
        While([](QDialog* a) {
            Screen::TypeInto(a, "用户名", "李四");
            Screen::TypeInto(a, "口令", "pw-ls");
            Screen::Press(a, "确定");
        }, [&] { Screen::Press(d, "添加用户..."); });
        // 李四 is already listed as the third user, so 取消 really has something to drop.
        EXPECT_EQ(Tree(d)->topLevelItemCount(), 3);
        Screen::Press(d, "取消");
    });
    Command(Cmd::kUserManagement);
    Screen::Settle();
    ASSERT_EQ(again.seen, 1);
    EXPECT_TRUE(denied);
    EXPECT_EQ(fileBytes(), before) << "the project file and its trailer are untouched";
    EXPECT_EQ(int(doc->GetUsers().GetSize()), usersBefore);
    EXPECT_NE(FindUserObjectRight(doc->GetUsers(), G("张三"), G("商品"), kind, 0), CUserInfo::RIGHT_NO_ACCESS)
        << "张三 keeps his right on 商品";
    CStringArray names, passwords, descriptions;
    CWordArray levels;
    ASSERT_TRUE(ReadSystemUsers(project, names, passwords, descriptions, levels));
    // Still two: 李四 did not reach the project file.
    EXPECT_EQ(names.GetSize(), 2);
}

// The runtime started on a project with users asks for the login before any
// project is open: meanwhile the tool bar offers none of a project's commands.
TEST_F(UserAdminScreen, TheToolBarWaitsForTheLogin)
{
    {
        ModalAnswers answers([&](QDialog* d) {
            While(AddSystemUser, [&] { Screen::Press(d, "添加用户..."); });
            Screen::Press(d, "确定");
        });
        Command(Cmd::kUserManagement);
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
    }
    // Closed as a person closes it: the first program's database must not stay open beside the second's.
    CloseProgram();
    m_app = std::make_unique<CZarnApp>();
    // Set before InitInstance, which opens the project named here and asks for the login.
    m_app->SetShellArgument(project);
    QStringList offered;
    int buttons = 0;
    // Installed before InitInstance, because the login opens inside that call and holds it until
    // answered.
    ModalAnswers login([&](QDialog* d) {
        // No wait for idle here: what shows with the dialog is what the person sees.
        for (auto* bar : m_app->MainFrame()->GetWidget()->findChildren<QToolBar*>())
            for (QToolButton* b : bar->findChildren<QToolButton*>()) {
                // Hidden buttons and those without a caption are left out, so the count covers
                // what a person can read.
                if (!b->isVisible() || b->text().isEmpty())
                    continue;
                ++buttons;
                for (const char* command : {"刷新", "删除", "至首部", "前一个", "后一个", "至尾部", "查询", "打印", "预览"})
                    if (Screen::Shown(b->text()) == Screen::Text(command) && b->isEnabled())
                        offered << Screen::Shown(b->text());
            }
        ChildById<QLineEdit>(d, CDlgLogin::IDC_USER)->setText(Screen::Text("管理员"));
        ChildById<QLineEdit>(d, CDlgLogin::IDC_PASSWORD)->setText("pw-sys");
        // Ends the login, which lets InitInstance return.
        ChildById<QAbstractButton>(d, IDOK)->click();
    });
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_EQ(login.seen, 1) << "the login was asked";
    // Guards the next check: with no buttons found, offered would be empty without proving
    // anything.
    EXPECT_GT(buttons, 5) << "the tool bar is on the screen";
    EXPECT_TRUE(offered.isEmpty()) << offered.join(' ').toStdString();
    // The frame of the closed program is gone; view is not renewed, so the last check takes the
    // view from this frame.
    frame = m_app->MainFrame();
    Screen::Settle();
    EXPECT_TRUE(dynamic_cast<CZarnView*>(frame->GetBrowseView())->GetDocument()->IsDatabaseOpen());
}
