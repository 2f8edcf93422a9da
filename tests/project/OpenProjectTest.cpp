// Opening a project's database as the runtime does: the login, the check
// against the project, the database or the linked tables of an ODBC source,
// and the trigger lists that come with it.
#include "calc/CaseFormula.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/ProjectLogin.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"
#include "tests/HookInstalled.h"
#include "tests/db/DbTestSupport.h"
#include "tests/project/ProjectDatabaseBuildSupport.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace project_fixture;

namespace {

// Creates a guarded project with its database, then opens it in fresh documents and checks what
// the opening returns, loads and reports. One document designs and saves the project and a builder
// makes the database from that file; a test may then rewrite the project before a second document
// opens the same path. Trigger and query lists come back as flat arrays of cells, read by
// multiples of a row width. Messages gather in a static batch as short texts and longer details,
// so several tests clear it when they are done with it.
class OpenProjectTest : public ProjectDatabaseBuild {
protected:
    // The sales project with its database, guarded by the system user 管理员/secret.
    CString CreatedProject(CZarnDoc& design, const char* name = "sales.ddp")
    {
        // The project has to be on disk first, since the builder works from the file and not from
        // the design document.
        const CString path = SaveProject(design, name);
        CStringArray messages;
        CProjectDatabase builder;
        // The builder gets a copy of its own, so the path returned stays as it was saved whatever
        // the call does to its argument.
        CString building = path;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(builder.CreateFromProject(building, "secret", G("管理员"), messages));
        return path;
    }
};

} // namespace

TEST_F(OpenProjectTest, ACreatedDatabaseOpensAfterTheLoginWithItsTriggers)
{
    CZarnDoc design;
    MakeSalesProject(design);
    const CString path = CreatedProject(design);

    CZarnDoc doc;
    CMsgBatch batch;
    EXPECT_EQ(doc.OpenProject(CString(), path, FALSE, FALSE, FALSE, 0, FALSE, G("管理员"), "wrong"), 0)
        << "without a way to ask, a wrong password opens nothing";
    EXPECT_FALSE(doc.IsDatabaseOpen());
    // Drops the failed login's messages, so that those printed if the next opening fails are its
    // own.
    CMsgBatch::Clear();

    ASSERT_NE(doc.OpenProject(CString(), path, FALSE, FALSE, FALSE, 0, FALSE, G("管理员"), "secret"), 0)
        << Lines(CMsgBatch::GetTexts()) << Lines(CMsgBatch::GetDetails());
    EXPECT_TRUE(doc.IsDatabaseOpen());
    EXPECT_TRUE(doc.IsSystemUserLogin());
    // The list is flat, one row of Width cells for the single trigger, while formulas and
    // relations have one entry for each trigger.
    ASSERT_EQ(doc.GetFirstTriggers().GetSize(), FirstTriggerRow::Width);
    ASSERT_EQ(doc.GetFirstTriggerFormulas().GetSize(), 1);
    EXPECT_EQ(U(doc.GetFirstTriggerRelations()[0]), "客户订单");
    // All four queries are loaded, including the two whose text doesn't begin with the <IQ> mark.
    EXPECT_EQ(doc.GetQueryRows().GetSize(), 4 * QueryRow::Width);
    CProjectTailRecord tail;
    ASSERT_TRUE(ReadProjectTail(path, tail));
    EXPECT_EQ(tail.GetQueriesCurrent(), 1) << "the check's verdict is kept in the project";

    // The records are there to read and write.
    CDaoDatabase& db = doc.GetDatabase()->GetDaoDatabase();
    db.Execute(G("INSERT INTO 客户 (号, 名称, 合计) VALUES (1, '张三', 5)"));
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, G("SELECT 名称 FROM 客户"));
    EXPECT_EQ(U(CString(rs.GetFieldValue(0).bstrVal)), "张三");
    rs.Close();

    // Through the login dialog the programs install.
    {
        int seen = 0;
        const HookInstalled<LoginDialog> person(&CProjectLoginCheck::SetLoginDialog,
                                                [&](const CString& projectPath, CString& user, CString& password) {
                                                    // The user and password are filled in by reference,
                                                    // and TRUE tells the login to go on with them. The
                                                    // count below shows that one right answer is enough.
                                                    ++seen;
                                                    EXPECT_EQ(U(projectPath), U(path));
                                                    user = G("管理员");
                                                    password = "secret";
                                                    return TRUE;
                                                });
        CZarnDoc asked;
        EXPECT_NE(asked.OpenProject(CString(), path), 0);
        EXPECT_EQ(seen, 1);
        EXPECT_TRUE(asked.IsDatabaseOpen());
    }

    // The same project again opens nothing.
    IProjectDatabase* open = doc.GetDatabase();
    EXPECT_NE(doc.OpenProject(CString(), path), 0);
    // An unchanged pointer shows that the open database was kept, even though this call gave no
    // user or password.
    EXPECT_EQ(doc.GetDatabase(), open);
    EXPECT_TRUE(doc.IsDatabaseOpen());
    CMsgBatch::Clear();
}

TEST_F(OpenProjectTest, AProjectChangedSinceItsDatabaseWasMadeSaysSoAndOpensNothing)
{
    CZarnDoc design;
    MakeSalesProject(design);
    const CString path = CreatedProject(design);
    // A field added to the project after its database was made.
    TableSpec customers = Customers();
    customers.fields.push_back({"电话", kFieldText, 20});
    // AddTable appends, so the old definitions are cleared first; otherwise 客户 would be in the
    // list twice.
    design.GetTables().Clear();
    AddTable(design, "客户", customers);
    AddTable(design, "订单", Orders());
    // Only the project file is written again; the database keeps the table without 电话.
    ASSERT_TRUE(design.WriteProjectFile(path));

    CZarnDoc doc;
    CMsgBatch batch;
    // User and password are the right ones, so the refusal comes from comparing the project with
    // its database.
    EXPECT_EQ(doc.OpenProject(CString(), path, FALSE, FALSE, FALSE, 0, FALSE, G("管理员"), "secret"), 0);
    EXPECT_FALSE(doc.IsDatabaseOpen());
    EXPECT_EQ(Lines(CMsgBatch::GetTexts()), "数据库项目不能与数据库建立连接。\n");
    const std::string details = Lines(CMsgBatch::GetDetails());
    EXPECT_NE(details.find("数据库创建之后，其对应的项目文件已经改变。"), std::string::npos) << details;
    // The message names the project's path without its extension: a path ending in sales.ddp is
    // cut at its last dot and ends in sales.
    EXPECT_NE(details.find("不能与数据库“" + U(path.Left(path.ReverseFind('.'))) + "”建立连接"), std::string::npos)
        << details;
    CMsgBatch::Clear();
}

TEST_F(OpenProjectTest, AFaultyFirstKindTriggerIsDroppedWithOneLineNamingIt)
{
    CZarnDoc design;
    MakeSalesProject(design);
    // These rows replace the trigger MakeSalesProject stored; otherwise two sound triggers would
    // remain and not one. The first formula breaks off after an opening bracket, the second is
    // complete.
    AddRows(design, CDesignDefinitions::TRIGGERS_FIRST, FirstTriggerRow::Width,
            {{"坏公式", "添加", "订单", "客户", "数值", "[数量]+(", "合计", "累加", "否"},
             {"累计", "添加", "订单", "客户", "数值", "[数量]", "合计", "累加", "否", "", "", "超过\\n上限"}});
    const CString path = CreatedProject(design);

    CZarnDoc doc;
    CMsgBatch batch;
    ASSERT_NE(doc.OpenProject(CString(), path, FALSE, FALSE, FALSE, 0, FALSE, G("管理员"), "secret"), 0);
    ASSERT_EQ(doc.GetFirstTriggers().GetSize(), FirstTriggerRow::Width);
    EXPECT_EQ(U(doc.GetFirstTriggers()[0]), "累计");
    // The alarm text was stored with a backslash and an n, which the opening turns into a carriage
    // return and line feed.
    EXPECT_EQ(U(doc.GetFirstTriggers()[FirstTriggerRow::AlarmText]), "超过\r\n上限");
    // The summary goes to the texts, while the trigger's name and the advice go to the details.
    EXPECT_EQ(Lines(CMsgBatch::GetTexts()), "发现不完整的一类触发定义。\n");
    EXPECT_EQ(Lines(CMsgBatch::GetDetails()),
              "发现不完整的触发(一类)定义“坏公式”，该触发将不会被执行。\n"
              "建议你最好完善该触发的定义，或者干脆删除该触发的定义。关于如何定义或删除触发，可参阅有关文档或帮助。\n");
    CMsgBatch::Clear();
}

TEST_F(OpenProjectTest, SecondKindTriggersRunHighestPriorityFirstAndIncompleteOnesAreDropped)
{
    CZarnDoc design;
    MakeSalesProject(design);
    // Name, type, active table, ..., the active text (4) and the priority (15).
    AddRows(design, CDesignDefinitions::TRIGGERS_SECOND, SecondTriggerRow::Width,
            {{"低", "添加", "订单", "", "一\\n二", "", "", "", "", "", "", "", "", "", "否", "2"},
             {"缺", "", "订单", "", "", "", "", "", "", "", "", "", "", "", "否", "5"},
             {"高", "添加", "订单", "", "", "", "", "", "", "", "", "", "", "", "否", "10"}});
    const CString path = CreatedProject(design);

    CZarnDoc doc;
    CMsgBatch batch;
    ASSERT_NE(doc.OpenProject(CString(), path, FALSE, FALSE, FALSE, 0, FALSE, G("管理员"), "secret"), 0);
    // Three rows were stored; the one with an empty type is left out, which leaves two rows of
    // Width cells.
    ASSERT_EQ(doc.GetSecondTriggers().GetSize(), 2 * SecondTriggerRow::Width);
    // Priorities are compared as numbers: 10 comes before 2, whereas as text "2" would rank above
    // "10".
    EXPECT_EQ(U(doc.GetSecondTriggers()[0]), "高");
    // The second trigger's row starts Width cells in, and its columns are counted from there.
    EXPECT_EQ(U(doc.GetSecondTriggers()[SecondTriggerRow::Width]), "低");
    EXPECT_EQ(U(doc.GetSecondTriggers()[SecondTriggerRow::Width + SecondTriggerRow::ActiveText]), "一\r\n二");
    EXPECT_EQ(doc.GetSecondTriggerRelations().GetSize(), 2);
    // Unlike a faulty first-kind trigger, this one is named in the texts and not in the details.
    EXPECT_NE(Lines(CMsgBatch::GetTexts()).find("发现不完整的触发(二类)定义“缺”，该触发将不会被执行。"), std::string::npos);
    CMsgBatch::Clear();
}

// A project saved after its queries changed says they are not current: the
// next opening makes them anew in the database, a later one finds them
// current and leaves them, and no opening writes the project file.
TEST_F(OpenProjectTest, ChangedQueriesAreMadeAnewAtOpeningAndTheProjectFileIsNotWritten)
{
    CZarnDoc design;
    MakeSalesProject(design);
    const CString path = CreatedProject(design);
    AddRows(design, CDesignDefinitions::QUERIES, QueryRow::Width,
            {{"大客户", "", "", "<IQ>SELECT * FROM 客户 WHERE 合计 > 500"}});
    // Set before saving; the file's tail must then say 0 for its queries, which is the state the
    // first opening has to deal with.
    design.MarkModified(TRUE);
    ASSERT_TRUE(design.WriteProjectFile(path));
    CProjectTailRecord tail;
    ASSERT_TRUE(ReadProjectTail(path, tail));
    ASSERT_EQ(tail.GetQueriesCurrent(), 0);
    auto fileBytes = [&] {
        QFile file(path.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = fileBytes();
    // Each stored select query: name, text and the moment it was made.
    auto storedQueries = [&] {
        CDaoDatabase db;
        // Opened shared and read-only, because the document under test still has the same database
        // open.
        db.Open(ProjectDatabasePath(path), FALSE, TRUE, ";pwd=secret");
        std::string out;
        for (int i = 0; i < db.GetQueryDefCount(); ++i) {
            CDaoQueryDefInfo query;
            // The full level of detail is asked for because the SQL text is needed along with the
            // name and the creation date.
            db.GetQueryDefInfo(i, query, AFX_DAO_ALL_INFO);
            // Seventeen significant digits tell any two different doubles apart, so a query made
            // again at another moment gives another string.
            if (query.m_nType == dbQSelect)
                out += U(query.m_strName) + "=" + U(query.m_strSQL) + "@" +
                       FormatString("%.17g", DATE(query.m_dateCreated)).GetString() + ";";
        }
        db.Close();
        return out;
    };
    std::string afterOpening[2];
    // Each round has its own document, gone at the end of the round, so the second pass is a real
    // opening and not the shortcut for a project already open.
    for (std::string& stored : afterOpening) {
        CZarnDoc doc;
        CMsgBatch batch;
        ASSERT_NE(doc.OpenProject(CString(), path, FALSE, FALSE, FALSE, 0, FALSE, G("管理员"), "secret"), 0)
            << Lines(CMsgBatch::GetTexts()) << Lines(CMsgBatch::GetDetails());
        stored = storedQueries();
        EXPECT_EQ(fileBytes(), saved) << "opening wrote the project file";
    }
    // Only the part before the @ can be foretold, since the creation moment follows it. The stored
    // SQL no longer has the <IQ> mark.
    EXPECT_EQ(afterOpening[0].substr(0, afterOpening[0].find('@')), "大客户=SELECT * FROM 客户 WHERE 合计 > 500");
    // Each query ends in one semicolon, so a count of 1 means that the queries of the first save
    // are gone from the database.
    EXPECT_EQ(std::count(afterOpening[0].begin(), afterOpening[0].end(), ';'), 1) << afterOpening[0];
    // Equal strings include equal creation moments, which is what shows that the second opening
    // left the query alone.
    EXPECT_EQ(afterOpening[1], afterOpening[0]) << "queries already current are not made again";
}
