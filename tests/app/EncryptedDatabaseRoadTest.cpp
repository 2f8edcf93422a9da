// A database with a password, through what the screen shows: in dOrvane a
// table 客户 of one field (姓名), 保存 and 创建数据库 with 用户名 and 口令; the
// file is no SQLite file a plain reader opens. iOrvane refuses a wrong login
// and opens with the right one; a name typed and 提交 is nowhere in the
// file's bytes. 工具 > 更改口令... changes it: the old one is refused after.
// Given an empty password the file is plain again with its record. A project
// made before files were encrypted opens as it did and stays plain.
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "db/SystemUsers.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/RegularForm.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/PasswordVerifier.h"
#include "platform/ui/ToolBar.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BrowseScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/SqliteFileChecks.h"
#include "tests/calc/MessageRecorder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kKeyedFormLeft = 16;
constexpr int kKeyedFormTop = 16;
constexpr int kKeyedCellWidth = 160;
constexpr int kKeyedCellHeight = 30;

constexpr char kKeyedUser[] = "管理员";
constexpr char kKeyedPassword[] = "开门123";
constexpr char kKeyedNewPassword[] = "新口令9";
constexpr char kKeyedTyped[] = "绝密客户张三丰";

} // namespace

class EncryptedDatabaseRoad : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        project = m_dir.filePath("shop.ddp");
    }

    std::string DatabaseFile() const { return QFileInfo(project).absolutePath().toStdString() + "/shop.mdb"; }

    // dOrvane makes the project and its database with a password, then closes.
    void DesignWithPassword()
    {
        AppTest::ModalAnswers answers([this](QDialog* d) {
            if (d->windowTitle() != Screen::Text("创建数据库")) {
                Screen::AnswerNewProjectRoad(d, project, "客户", {1, 1, kKeyedCellHeight, kKeyedCellWidth});
                return;
            }
            if (auto* path = qobject_cast<QLineEdit*>(Screen::Field(d, "数据库项目文件(.DDP)")); path && path->text().isEmpty())
                Screen::TypeInto(d, "数据库项目文件(.DDP)", project.toUtf8().constData());
            Screen::TypeInto(d, "用 户 名", kKeyedUser);
            Screen::TypeInto(d, "口    令", kKeyedPassword);
            Screen::TypeInto(d, "口令确认", kKeyedPassword);
            Screen::Press(d, "确定");
        });
        CMainFrame* frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        CZarnView* design = nullptr;
        ASSERT_TRUE(Screen::NewTableInNewProject(frame, &design));
        CInputForm* grid = Screen::PropertyGrid(frame);
        ASSERT_NE(grid, nullptr);
        Screen::Click(design, QPoint(kKeyedFormLeft + kKeyedCellWidth / 2, kKeyedFormTop + kKeyedCellHeight / 2));
        ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "姓名"));
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        ASSERT_TRUE(Screen::Choose(frame, {"高级", "创建数据库..."}));
        Screen::Settle();
        ASSERT_TRUE(QFile::exists(QString::fromStdString(DatabaseFile())))
            << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        Close();
    }

    // iOrvane on the project, each login box answered with the next password.
    CMainFrame* StartRuntime(std::vector<const char*> passwords)
    {
        AppTest::ModalAnswers login([this, passwords](QDialog* d) {
            if (!d->windowTitle().startsWith(Screen::Text("身份验证")) || logins >= passwords.size()) {
                d->reject();
                return;
            }
            Screen::TypeInto(d, "用户名", kKeyedUser);
            Screen::TypeInto(d, "口  令", passwords[logins++]);
            Screen::Press(d, "确定");
        });
        logins = 0;
        CMainFrame* frame = StartOn(CProgramVariant::Runtime(), CString::FromQString(project));
        Screen::Settle();
        return frame;
    }

    void Close()
    {
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }

    // 客户 opened from the navigator, a name typed into the new record and 提交.
    void TypeACustomer(CMainFrame* runtime)
    {
        CZarnView* view = Screen::OpenFromNavigator(runtime, "客户");
        ASSERT_NE(view, nullptr);
        CRegularForm* form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->IsOnAppendRow());
        int row = -1, column = -1;
        form->GetCurrentCell(&row, &column);
        CRect cell = form->GetCellRect(row, 0);
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Type(Screen::Surface(view), kKeyedTyped);
        ASSERT_TRUE(Screen::PressBrowseButton(runtime, "提交"));
    }

    // The DAO error of opening the database with `password`, 0 when it opens;
    // then `names` holds its customers.
    long OpenDatabase(const char* password, std::vector<std::string>* names = nullptr, std::string* message = nullptr)
    {
        CDaoDatabase db;
        try {
            db.Open(CString::FromUtf8(DatabaseFile().c_str()), FALSE, TRUE, ";pwd=" + CString::FromUtf8(password));
        } catch (CDaoException* e) {
            const long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
            if (message && e->m_pErrorInfo)
                *message = U(e->m_pErrorInfo->m_strDescription);
            e->Delete();
            return code;
        }
        if (names) {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, CString::FromUtf8("SELECT 姓名 FROM 客户"));
            for (; !rs.IsEOF(); rs.MoveNext())
                names->push_back(U(rs.GetFieldValue(0).bstrVal));
        }
        db.Close();
        return 0;
    }

    size_t BoxesSaying(const char* text) const
    {
        size_t n = 0;
        for (const auto& box : recorder.boxes)
            n += U(box.text) == text;
        return n;
    }

    QTemporaryDir m_dir;
    QString project;
    MessageRecorder recorder;
    size_t logins = 0;
};

TEST_F(EncryptedDatabaseRoad, APasswordEncryptsTheFileAndItsChangeReKeysIt)
{
    ASSERT_NO_FATAL_FAILURE(DesignWithPassword());
    const std::string file = DatabaseFile();
    EXPECT_FALSE(SqliteFile::StartsPlain(SqliteFile::Bytes(file)));
    EXPECT_EQ(SqliteFile::PlainReaderResult(file), SQLITE_NOTADB);

    // A wrong password is refused; the right one opens.
    CMainFrame* runtime = StartRuntime({"错的", kKeyedPassword});
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(logins, 2u);
    EXPECT_EQ(BoxesSaying("非法口令或用户!"), 1u);
    ASSERT_NO_FATAL_FAILURE(TypeACustomer(runtime));
    Close();
    const std::string bytes = SqliteFile::Bytes(file);
    EXPECT_EQ(bytes.find(kKeyedTyped), std::string::npos);
    EXPECT_EQ(bytes.find(CString::FromUtf8(kKeyedTyped).GetString()), std::string::npos) << "nor as GBK";
    std::vector<std::string> names;
    EXPECT_EQ(OpenDatabase(kKeyedPassword, &names), 0);
    EXPECT_EQ(names, std::vector<std::string>{kKeyedTyped});
    std::string message;
    EXPECT_EQ(OpenDatabase("开门12", nullptr, &message), 3031);
    EXPECT_EQ(message, "不是有效的密码。");

    // 工具 > 更改口令...
    runtime = StartRuntime({kKeyedPassword});
    ASSERT_NE(runtime, nullptr);
    {
        AppTest::ModalAnswers change([](QDialog* d) {
            if (d->windowTitle() != Screen::Text("更改口令")) {
                d->reject();
                return;
            }
            Screen::TypeInto(d, "当前口令", kKeyedPassword);
            Screen::TypeInto(d, "新 口 令", kKeyedNewPassword);
            Screen::TypeInto(d, "再 确 认", kKeyedNewPassword);
            Screen::Press(d, "确定");
        });
        ASSERT_TRUE(Screen::Choose(runtime, {"工具", "更改口令..."}));
        Screen::Settle();
        EXPECT_EQ(change.seen, 1);
    }
    EXPECT_EQ(BoxesSaying("更改口令成功!"), 1u);
    Close();
    EXPECT_FALSE(SqliteFile::StartsPlain(SqliteFile::Bytes(file)));
    EXPECT_EQ(SqliteFile::Bytes(file).find(kKeyedTyped), std::string::npos);
    EXPECT_EQ(OpenDatabase(kKeyedPassword), 3031) << "the old password is refused";
    names.clear();
    EXPECT_EQ(OpenDatabase(kKeyedNewPassword, &names), 0);
    EXPECT_EQ(names, std::vector<std::string>{kKeyedTyped});

    // The change dialog takes no empty password: the database's own change does.
    {
        CMsgBatch batch;
        EXPECT_TRUE(ChangeDatabasePassword(CString::FromUtf8(file.c_str()), CString::FromUtf8(kKeyedNewPassword), CString()));
    }
    EXPECT_TRUE(SqliteFile::StartsPlain(SqliteFile::Bytes(file)));
    EXPECT_EQ(SqliteFile::PlainReaderResult(file), SQLITE_OK);
    names.clear();
    EXPECT_EQ(OpenDatabase("", &names), 0);
    EXPECT_EQ(names, std::vector<std::string>{kKeyedTyped});
}

// A database made before files were encrypted: plain, its password kept as
// a verifier. It opens with the password as before and stays plain.
TEST_F(EncryptedDatabaseRoad, AnOlderPlainProjectOpensAsBefore)
{
    ASSERT_NO_FATAL_FAILURE(DesignWithPassword());
    const CString path = CString::FromUtf8(DatabaseFile().c_str());
    {
        CMsgBatch batch;
        ASSERT_TRUE(ChangeDatabasePassword(path, CString::FromUtf8(kKeyedPassword), CString()));
        CDaoDatabase db;
        db.Open(path, TRUE, FALSE, CString());
        db.Connection()->SetMeta("password", jet::GbkOf(jet::MakePasswordVerifier(kKeyedPassword)));
        db.Close();
    }
    ASSERT_TRUE(SqliteFile::StartsPlain(SqliteFile::Bytes(DatabaseFile())));
    EXPECT_EQ(OpenDatabase("错的"), 3031);

    CMainFrame* runtime = StartRuntime({kKeyedPassword});
    ASSERT_NE(runtime, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeACustomer(runtime));
    Close();
    EXPECT_TRUE(SqliteFile::StartsPlain(SqliteFile::Bytes(DatabaseFile())));
    EXPECT_EQ(SqliteFile::PlainReaderResult(DatabaseFile()), SQLITE_OK);
    std::vector<std::string> names;
    EXPECT_EQ(OpenDatabase(kKeyedPassword, &names), 0);
    EXPECT_EQ(names, std::vector<std::string>{kKeyedTyped});
    EXPECT_EQ(OpenDatabase("错的"), 3031);
}
