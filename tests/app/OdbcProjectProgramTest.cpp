// The runtime started on a project whose database is a PostgreSQL source
// reached through ODBC: its table opens as a form from the navigator, shows
// the server's rows, and a row typed into it is stored on the server.
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "project/ProjectDesignReader.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/TableListForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ModalAnswers.h"
#include "tests/app/TestServer.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/ProjectDatabaseBuildSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr char kTable[] = "t_app_odbc";

class OdbcProjectProgramTest : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        if (TestServerConnect().empty())
            GTEST_SKIP() << "no test server";
        InstallProjectDesignReader();
        MakeProject("(id integer PRIMARY KEY, name varchar(10))", "(1, 'one')",
                    {{{"id", kFieldLong, 4, true}, {"name", kFieldText, 10}}});
    }
    // The server's table made anew with these columns and row, and the
    // project over it.
    void MakeProject(const char* columns, const char* row, const project_fixture::TableSpec& fields)
    {
        ASSERT_EQ(RunOnTestServer(std::string("DROP TABLE IF EXISTS ") + kTable), "");
        ASSERT_EQ(RunOnTestServer(std::string("CREATE TABLE ") + kTable + " " + columns), "");
        ASSERT_EQ(RunOnTestServer(std::string("INSERT INTO ") + kTable + " VALUES " + row), "");
        CZarnDoc design;
        project_fixture::AddTable(design, kTable, fields);
        design.SetDatabaseLocation(TestServerConnect().c_str());
        project = CString::FromQString(m_dir.filePath("remote.ddp"));
        ASSERT_TRUE(design.WriteProjectFile(project));
    }
    void TearDown() override
    {
        AppTest::ProgramTest::TearDown();
        if (!TestServerConnect().empty())
            RunOnTestServer(std::string("DROP TABLE IF EXISTS ") + kTable);
    }
    std::string Boxes() const
    {
        std::string all;
        for (const auto& box : recorder.boxes)
            all += box.text.ToUtf8() + "\n";
        return all;
    }
    // Rows of the table with this id and name, read through a project of its own.
    long RowsOnServer(int id, const char* name)
    {
        CZarnDoc reader;
        if (!reader.OpenProject(CString(), project))
            return -1;
        CDaoRecordset rs(&reader.GetDatabase()->GetDaoDatabase());
        rs.Open(dbOpenSnapshot, CString("SELECT COUNT(*) FROM ") + kTable + " WHERE id = " + std::to_string(id).c_str() +
                                    " AND name = '" + name + "'");
        COleVariant count = rs.GetFieldValue(0);
        rs.Close();
        reader.CloseDatabase();
        count.ChangeType(VT_I4);
        return count.lVal;
    }

    // Starts the runtime on the project and opens the table's form by a
    // double click in the navigator; null (with a failure) when it does not open.
    CRegularForm* OpenTableForm()
    {
        m_app.reset();
        m_app = std::make_unique<CZarnApp>();
        m_app->SetShellArgument(project);
        if (!m_app->InitInstance()) {
            ADD_FAILURE() << "the runtime did not start: " << Boxes();
            return nullptr;
        }
        frame = m_app->MainFrame();
        frame->MoveWindow(CRect(0, 0, 900, 600));
        QApplication::processEvents();
        view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
        if (!view || !view->GetDocument()->IsDatabaseOpen()) {
            ADD_FAILURE() << "the project's database did not open: " << Boxes();
            return nullptr;
        }
        CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
        HTREEITEM item = AppTest::FindTreeItem(nav, nav.GetRootItem(), kTable);
        if (!item) {
            ADD_FAILURE() << "no " << kTable << " in the navigator";
            return nullptr;
        }
        nav.SelectItem(item);
        static_cast<CTreeCtrl&>(nav).OnTreeDoubleClick(item);
        QApplication::processEvents();
        CRegularForm* form = view->GetBrowseForm();
        if (!form)
            ADD_FAILURE() << "no form opened: " << Boxes();
        return form;
    }
    // Types a new row's id and second field, a Chinese character as its two
    // bytes.
    void TypeNewRow(const char* id, const char* second)
    {
        for (const char* c = id; *c; ++c)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(*c)), 1);
        view->SendMessage(WM_KEYDOWN, VK_TAB, 0);
        const CString text = CString::FromUtf8(second);
        for (int i = 0; i < text.GetLength(); ++i)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(text[i])), 1);
    }
    // The same, then to the first record, which stores the row.
    void TypeRow(const char* id, const char* second)
    {
        TypeNewRow(id, second);
        frame->SendMessage(WM_COMMAND, Cmd::kFirstRecord, 0);
        QApplication::processEvents();
    }

    QTemporaryDir m_dir;
    CString project;
    MessageRecorder recorder;
    // Every dialog the form opens: its texts are kept and it is answered by
    // `answer`, by default dropped (取消), so that no dialog stops a test.
    std::string dialogs;
    std::function<int(QDialog*)> answer = [](QDialog*) { return int(IDCANCEL); };
    ModalAnswers answering{[this](QDialog* dialog) {
        // The reason shows in a label or a text box, as the layout has it.
        for (QWidget* w : dialog->findChildren<QWidget*>())
            for (const char* property : {"text", "plainText"})
                if (!w->property(property).toString().isEmpty())
                    dialogs += w->property(property).toString().toStdString() + "\n";
        dialog->done(answer(dialog));
    }};
    CMainFrame* frame = nullptr;
    CZarnView* view = nullptr;
};

} // namespace

TEST_F(OdbcProjectProgramTest, ItsTableOpensFromTheNavigatorAndATypedRowIsStoredOnTheServer)
{
    CRegularForm* form = OpenTableForm();
    ASSERT_NE(form, nullptr);
    CString name;
    form->GetCellTextAtRow(0, FieldColumn(form, "name"), &name);
    EXPECT_EQ(name.ToUtf8(), "one");
    ASSERT_TRUE(form->IsOnAppendRow()) << "a double click opens ready to add";

    TypeRow("2", "two");
    EXPECT_TRUE(recorder.boxes.empty()) << Boxes();
    EXPECT_EQ(dialogs, "");
    EXPECT_EQ(RowsOnServer(2, "two"), 1) << Boxes();
}

// Rows of a table without a key cannot be told apart to be written back: the
// form says so as it opens, and nothing typed reaches the server.
TEST_F(OdbcProjectProgramTest, ATableWithoutKeyOpensReadOnlySayingWhy)
{
    ASSERT_EQ(RunOnTestServer(std::string("ALTER TABLE ") + kTable + " DROP CONSTRAINT " + kTable + "_pkey"), "");
    CRegularForm* form = OpenTableForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Boxes(), std::string("数据表“") + kTable + "”在数据源中没有主键，只能查看，不能添加、修改或删除记录。\n");
    CString name;
    form->GetCellTextAtRow(0, FieldColumn(form, "name"), &name);
    EXPECT_EQ(name.ToUtf8(), "one");
    EXPECT_FALSE(form->IsOnAppendRow());

    recorder.boxes.clear();
    TypeRow("2", "two");
    EXPECT_EQ(dialogs, "") << "nothing typed, nothing refused";
    EXPECT_EQ(ValueOnTestServer(std::string("SELECT string_agg(id || ':' || name, ',') FROM ") + kTable), "1:one")
        << Boxes();
}

// A server's bigserial under a long-integer field and its numeric(12,2) under
// a money field: accepted as the project opens, so the form takes them too,
// shows the row and stores a typed one.
TEST_F(OdbcProjectProgramTest, NumberAndMoneyFieldsOverTheServersDecimalsShowAndStore)
{
    MakeProject("(id bigserial PRIMARY KEY, price numeric(12,2))", "(1, 12.5)",
                {{{"id", kFieldLong, 4, true}, {"price", kFieldCurrency, 8}}});
    CRegularForm* form = OpenTableForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(dialogs, "");
    ASSERT_NE(form->GetRecordset(), nullptr);
    EXPECT_TRUE(form->GetRecordset()->CanUpdate());
    CString id, price;
    form->GetCellTextAtRow(0, FieldColumn(form, "id"), &id);
    form->GetCellTextAtRow(0, FieldColumn(form, "price"), &price);
    EXPECT_EQ(id.ToUtf8(), "1");
    EXPECT_EQ(price.ToUtf8(), "12.5") << "as a money field shows 12.5 unformatted";
    ASSERT_TRUE(form->IsOnAppendRow());

    TypeRow("2", "7.25");
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(dialogs, "");
    EXPECT_EQ(ValueOnTestServer(std::string("SELECT string_agg(id || ':' || price, ',' ORDER BY id) FROM ") + kTable),
              "1:12.50,2:7.25");
}

// A server's varchar(10) holds ten characters, Chinese ones too: the cell
// takes ten and refuses the eleventh, saying so in the status bar.
TEST_F(OdbcProjectProgramTest, AServersTextTakesItsLengthInCharacters)
{
    CRegularForm* form = OpenTableForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsOnAppendRow());
    TypeNewRow("2", "一二三四五六七八九十百");
    QApplication::processEvents();
    EXPECT_EQ(frame->StatusBar().GetPaneText(0).ToUtf8(), "字段“name”最多容纳10个字符，再输入的字未被接受。");
    frame->SendMessage(WM_COMMAND, Cmd::kFirstRecord, 0);
    QApplication::processEvents();
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(dialogs, "");
    EXPECT_EQ(ValueOnTestServer(std::string("SELECT name FROM ") + kTable + " WHERE id = 2"), "一二三四五六七八九十");
}

// A double field over a numeric(12,1): its cell shows two places, but the
// server keeps one; a second place is refused naming the field, not rounded
// away by the server, and one place is stored as typed.
TEST_F(OdbcProjectProgramTest, ANumberWithMorePlacesThanTheServersFieldKeepsIsRefused)
{
    MakeProject("(id integer PRIMARY KEY, price numeric(12,1))", "(1, 1)",
                {{{"id", kFieldLong, 4, true}, {"price", kFieldDouble, 8}}});
    CRegularForm* form = OpenTableForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsOnAppendRow());
    answer = [](QDialog*) { return int(IDOK); }; // 是: drop the row's changes
    TypeRow("2", "7.25");
    ASSERT_EQ(answering.seen, 1) << "the row-change question";
    EXPECT_NE(dialogs.find("字段“price”：“7.25”超出字段的取值范围。"), std::string::npos) << dialogs;
    EXPECT_EQ(ValueOnTestServer(std::string("SELECT string_agg(id || ':' || price, ',' ORDER BY id) FROM ") + kTable),
              "1:1.0");
}
