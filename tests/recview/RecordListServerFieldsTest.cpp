// The record list over a table of the PostgreSQL test server linked into the
// project: what is typed is stored as the server's field keeps it, or refused
// naming the field.
#include "platform/dao/DaoRecordset.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcLibrary.h"
#include "project/ViewRequest.h"
#include "recview/RecordsetView.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class RecordListServerFieldsTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
        if (!connect || !*connect)
            GTEST_SKIP() << "ORVANE_TEST_PG_CONNECT not set: run through scripts/test to start PostgreSQL";
        m_connect = connect;
        m_server = OdbcConnection::Get(CString(connect) + ";ApplicationName=orvane-reclist");
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 600, 300), nullptr, 0));
    }
    void TearDown() override
    {
        if (top.GetSafeHwnd())
            top.DestroyWindow();
        if (m_server)
            m_server->ExecDirect("DROP TABLE IF EXISTS " + m_table);
    }

    // The server's table made with these columns and row, linked into the
    // project and opened in the record list.
    void OpenServerTable(const std::string& table, const std::string& columns, const std::string& row)
    {
        m_table = table;
        m_server->ExecDirect("DROP TABLE IF EXISTS " + table);
        m_server->ExecDirect("CREATE TABLE " + table + " " + columns);
        m_server->ExecDirect("INSERT INTO " + table + " VALUES " + row);
        const std::string connect = m_connect;
        OpenDatabase([&](CDaoDatabase& db) {
            CDaoTableDef link(&db);
            link.Create(table.c_str(), 0, table.c_str(), connect.c_str());
            link.Append();
        });
        view = new CRecordsetView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), &top, 1, &context));
        top.ShowWindow(SW_SHOW);
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
        request.m_strSource = table.c_str();
        ASSERT_TRUE(view->OpenRequest(request));
        QApplication::processEvents();
    }
    void Type(const char* utf8)
    {
        const CString text = G(utf8);
        for (int i = 0; i < text.GetLength(); ++i)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(text[i])), 1);
    }
    // The first row of the server's table, its columns as text joined by '|'.
    std::string ServerRow(const std::string& columns)
    {
        OdbcStatement st(*m_server);
        const std::string sql = "SELECT concat_ws('|', " + columns + ") FROM " + m_table + " ORDER BY 1 LIMIT 1";
        st.Check(Odbc().SQLExecDirect(st.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS),
                 "exec");
        std::string v;
        if (!SQL_SUCCEEDED(Odbc().SQLFetch(st.Handle())))
            return "<no row>";
        return st.GetText(1, v) ? v : "<null>";
    }
    std::string Boxes() const
    {
        std::string all;
        for (const auto& box : messages.boxes)
            all += U(CString(box.text)) + "\n";
        return all;
    }

    std::string m_connect, m_table;
    std::shared_ptr<OdbcConnection> m_server;
    MessageRecorder messages;
    CWnd top;
    CRecordsetView* view = nullptr;
};

} // namespace

// The field's scale decides what is stored, whatever places the column's
// format shows: places it keeps are stored exactly, one more is refused
// naming the field rather than rounded away by the server.
TEST_F(RecordListServerFieldsTest, ADecimalTakesThePlacesItsFieldKeeps)
{
    OpenServerTable("t_reclist_decimal", "(id integer PRIMARY KEY, fine numeric(12,4), coarse numeric(12,1))",
                    "(1, 1, 1)");
    struct Case {
        int column;
        const char* keys;
        const char* said;
        const char* stored;
    };
    const Case cases[] = {
        {1, "1.2345", "", "1|1.2345|1.0"},
        {2, "7.2", "", "1|1.2345|7.2"},
        {2, "7.25", "字段“coarse”：“7.25”超出字段的取值范围。\n", "1|1.2345|7.2"},
        {1, "0.00001", "字段“fine”：“0.00001”超出字段的取值范围。\n", "1|1.2345|7.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        messages.boxes.clear();
        view->SetCurrentCell(0, c.column);
        Type(c.keys);
        view->SetCurrentCell(0, 0);
        if (view->GetCurrentColumn() == 0) {
            EXPECT_TRUE(view->CommitRow());
        }
        EXPECT_EQ(Boxes(), c.said);
        view->CancelRowEdits();
        EXPECT_EQ(ServerRow("id, fine, coarse"), c.stored);
    }
}
