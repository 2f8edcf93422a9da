// Building a project's database from a real project file and checking it
// against the project again, on real SQLite files.
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/core/AppPaths.h"
#include "tests/FileSizeLimit.h"
#include "tests/project/ProjectDatabaseBuildSupport.h"

#include <QDir>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

using namespace project_fixture;

namespace {

// Each line gets its own newline, the last one too, so the expected strings in the tests end in
// "\n" and an empty array gives an empty string.
std::string Joined(const CStringArray& lines)
{
    std::string all;
    for (int i = 0; i < lines.GetSize(); ++i)
        all += U(lines[i]) + "\n";
    return all;
}

// The full information level is needed here: DAO fills in the default value and the validation
// rule and text only at AFX_DAO_ALL_INFO, and the tests read all three.
CDaoFieldInfo FieldOf(CDaoTableDef& table, const char* name)
{
    CDaoFieldInfo info;
    table.GetFieldInfo(G(name), info, AFX_DAO_ALL_INFO);
    return info;
}

// Runs one statement and turns its outcome into a number: 0 when it was carried out, the engine's
// error code when it was refused, -1 when the exception carries no error information.
// dbFailOnError makes a refused row raise an exception instead of passing silently.
LONG ErrorOf(CDaoDatabase& db, const char* sql)
{
    try {
        db.Execute(G(sql), dbFailOnError);
    } catch (CDaoException* e) {
        // The code is copied out first, because the error information goes away with the exception
        // on Delete.
        const LONG code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
        e->Delete();
        return code;
    }
    return 0;
}

// A file that cannot be opened and an empty file both give an empty array. A comparison of two
// results proves something only when one of them is known not to be empty.
QByteArray ReadAll(const CString& path)
{
    QFile f(path.ToQString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Builds the sales project's database, reads its tables, indexes, relation and queries back
// through DAO, tries rows against its rules, and at last checks it against the project it came
// from.
TEST_F(ProjectDatabaseBuild, TheDatabaseHoldsWhatTheProjectDescribes)
{
    CZarnDoc doc;
    MakeSalesProject(doc);
    CString path = SaveProject(doc, "sales.ddp");
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    // The path goes in naming the project and comes back naming the database. That is why the
    // later steps open `path` as a database and spell out the project with PathOf.
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages)) << Joined(CMsgBatch::GetTexts());
    EXPECT_EQ(U(path), U(PathOf("sales.mdb"))) << "the path becomes the database's";
    EXPECT_EQ(messages.GetSize(), 0) << Joined(messages);

    CDaoDatabase db;
    db.Open(path);
    CDaoTableDef customers(&db);
    customers.Open(G("客户"));
    EXPECT_EQ(customers.GetFieldCount(), 4);
    EXPECT_EQ(U(customers.GetValidationRule()), "[合计] >= 0");
    EXPECT_EQ(U(customers.GetValidationText()), "合计不能为负");
    EXPECT_EQ(FieldOf(customers, "名称").m_lSize, 10);
    EXPECT_EQ(FieldOf(customers, "备注").m_nType, dbMemo);
    EXPECT_EQ(U(FieldOf(customers, "合计").m_strDefaultValue), "0") << "the trigger's numeric passive field";
    EXPECT_TRUE(FieldOf(customers, "号").m_bRequired);

    CDaoTableDef orders(&db);
    orders.Open(G("订单"));
    const CDaoFieldInfo quantity = FieldOf(orders, "数量");
    EXPECT_EQ(U(quantity.m_strValidationRule), "[数量] > 0");
    EXPECT_EQ(U(quantity.m_strValidationText), "数量\r\n必须为正") << "a typed \\n is a line break";
    EXPECT_EQ(U(quantity.m_strDefaultValue), "1");
    EXPECT_EQ(FieldOf(orders, "日期").m_nType, dbDate);

    std::vector<std::string> indexes;
    for (int i = 0; i < customers.GetIndexCount(); ++i) {
        CDaoIndexInfo index;
        customers.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
        // Writes an index as name, mark and first field, for example "ZarnDBIndexSimput_名称:名称".
        // Further fields of a compound index would not show here.
        indexes.push_back(U(index.m_strName) + (index.m_bPrimary ? ":primary:" : ":") + U(index.m_pFieldInfos[0].m_strName));
    }
    // The list is not sorted, so this also fixes the order: the primary index comes before the one
    // on 名称.
    EXPECT_EQ(indexes, (std::vector<std::string>{"OrvaneDB主索引:primary:号", "ZarnDBIndexSimput_名称:名称"}));

    // This has to stop the test on failure, because relation 0 is read right after it.
    ASSERT_EQ(db.GetRelationCount(), 1);
    CDaoRelationInfo relation;
    db.GetRelationInfo(0, relation, AFX_DAO_ALL_INFO);
    EXPECT_EQ(U(relation.m_strName), "客户订单");
    EXPECT_EQ(U(relation.m_strTable), "客户");
    EXPECT_EQ(U(relation.m_strForeignTable), "订单");
    // The whole value is compared, not one bit of it, so a cascading update or any other added
    // attribute would fail here too.
    EXPECT_EQ(relation.m_lAttributes, dbRelationDeleteCascade) << "one-to-many, cascading deletes only";
    ASSERT_EQ(relation.m_nFields, 1);
    EXPECT_EQ(U(relation.m_pFieldInfos[0].m_strForeignName), "客户号");

    // Only the queries whose text begins, after blanks, with the internal mark are stored.
    std::vector<std::string> queries;
    for (int i = 0; i < db.GetQueryDefCount(); ++i) {
        CDaoQueryDefInfo query;
        db.GetQueryDefInfo(i, query, AFX_DAO_ALL_INFO);
        queries.push_back(U(query.m_strName));
    }
    // Sorted so that the check depends on which queries were stored and not on the order the
    // database lists them in.
    std::sort(queries.begin(), queries.end());
    EXPECT_EQ(queries, (std::vector<std::string>{"大客户", "新订单"}));

    // Sizes count GBK bytes; the rule and the relation hold.
    EXPECT_EQ(ErrorOf(db, "INSERT INTO 客户 (号, 名称) VALUES (1, '一二三四五')"), 0);
    // Six characters take 12 bytes in GBK and the field holds 10, so the row is refused. The five
    // characters above take exactly 10 and fit.
    EXPECT_EQ(ErrorOf(db, "INSERT INTO 客户 (号, 名称) VALUES (2, '一二三四五六')"), 3163);
    // Customer 1 was stored above, so the relation has nothing against this row; only the rule
    // [数量] > 0 can refuse the quantity 0.
    EXPECT_EQ(ErrorOf(db, "INSERT INTO 订单 (单号, 客户号, 数量) VALUES (1, 1, 0)"), 3316);
    // The other way round: the quantity 1 satisfies the rule, but there is no customer 9, so it is
    // the relation that refuses the row.
    EXPECT_EQ(ErrorOf(db, "INSERT INTO 订单 (单号, 客户号, 数量) VALUES (1, 9, 1)"), 3201);
    db.Close();

    CProjectTailRecord tail;
    // The tail is read from the project file, not from the database, so this shows what the
    // project itself records once the database has been made.
    ASSERT_TRUE(ReadProjectTail(PathOf("sales.ddp"), tail));
    EXPECT_EQ(tail.GetQueriesCurrent(), 1);
    EXPECT_EQ(tail.GetUserCount(), 0) << "no password, no administrator";

    // The fresh database matches its project.
    CStringArray names;
    int mayGoOn = 0, present = 0;
    CProjectDatabase checker;
    // 0 means that no difference was found. One relation puts two entries into `names`, which is
    // why its name is expected twice below.
    EXPECT_EQ(checker.VerifyAgainstProject(PathOf("sales.ddp"), names, mayGoOn, present, FALSE, "", FALSE), 0)
        << Joined(CMsgBatch::GetDetails());
    EXPECT_EQ(Joined(names), "客户订单\n客户订单\n");
    EXPECT_TRUE(CMsgBatch::IsEmpty());
}

TEST_F(ProjectDatabaseBuild, APasswordGuardsTheDatabaseAndNamesTheAdministrator)
{
    CZarnDoc doc;
    MakeSalesProject(doc);
    CString path = SaveProject(doc, "sales.ddp");
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    // The administrator's name is passed only here, and the project's tail then counts one user
    // and gives that name as the system name.
    ASSERT_TRUE(builder.CreateFromProject(path, "secret", G("管理员"), messages));
    CProjectTailRecord tail;
    ASSERT_TRUE(ReadProjectTail(PathOf("sales.ddp"), tail));
    EXPECT_EQ(tail.GetUserCount(), 1);
    EXPECT_EQ(U(tail.GetSystemName()), "管理员");
    CDaoDatabase db;
    try {
        db.Open(path, FALSE, FALSE, ";pwd=wrong");
        // Reached only when Open does not throw. Without it, a database that accepted any password
        // would pass the test unnoticed.
        ADD_FAILURE() << "a wrong password opened the database";
    } catch (CDaoException* e) {
        EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3031);
        e->Delete();
    }
    // The same object is used again after the refused attempt, so a failed Open must leave it fit
    // for another one.
    db.Open(path, FALSE, FALSE, ";pwd=secret");
    EXPECT_TRUE(db.IsOpen());
    db.Close();
    // Checking finds the password in the project when none is given.
    CStringArray names;
    int mayGoOn = 0, present = 0;
    EXPECT_EQ(builder.VerifyAgainstProject(PathOf("sales.ddp"), names, mayGoOn, present, FALSE, "", FALSE), 0)
        << Joined(CMsgBatch::GetDetails());
}

// The database holds what the project file beside it guards: it is the
// owner's alone, as the project file is, and so are the engine's side files
// while it is open, whatever the umask lets others have.
TEST_F(ProjectDatabaseBuild, ANewDatabaseIsTheOwnersAlone)
{
    // The umask belongs to the whole process, so the destructor puts it back even when an ASSERT
    // leaves the test early. With 022 a file created as 0666 would become 0644, so a mode of 0600
    // cannot come from the umask and must be set by the code under test.
    const struct KeptUmask {
        mode_t previous = ::umask(022);
        ~KeptUmask() { ::umask(previous); }
    } umask;
    CZarnDoc doc;
    MakeSalesProject(doc);
    CString path = SaveProject(doc, "sales.ddp");
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages)) << Joined(CMsgBatch::GetTexts());
    // Keeps the permission bits and drops the file type. A file that cannot be found yields 07777,
    // which never equals 0600, so a missing file fails the check instead of passing it.
    const auto modeOf = [](const CString& file) {
        struct stat st {};
        return ::stat(file.ToUtf8().c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
    };
    EXPECT_EQ(modeOf(PathOf("sales.mdb")), mode_t(0600));
    {
        CDaoDatabase db;
        db.Open(PathOf("sales.mdb"));
        // A write is needed for SQLite to have its -wal and -shm files in use. They have to be
        // looked at before Close, since SQLite normally removes them with the last connection.
        db.Execute(G("INSERT INTO 客户 (号) VALUES (7)"));
        for (const char* side : {"sales.mdb-wal", "sales.mdb-shm"})
            EXPECT_EQ(modeOf(PathOf(side)), mode_t(0600)) << side;
        db.Close();
    }
}

// A rule of two comparisons, each leaving the field out, makes the database;
// a value outside it is refused with the field's own message.
TEST_F(ProjectDatabaseBuild, ARuleOfTwoComparisonsMakesTheDatabaseAndRefusesWithItsText)
{
    CZarnDoc doc;
    TableSpec orders = Orders();
    orders.fields[2].rule = ">=0 And <=100";
    orders.fields[2].ruleText = "数量须在0到100之间";
    AddTable(doc, "客户", Customers());
    AddTable(doc, "订单", orders);
    CString path = SaveProject(doc, "rule.ddp");
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages)) << Joined(CMsgBatch::GetTexts()) << Joined(messages);

    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM 订单"));
    std::string refusal;
    // One value for each half of the rule: -5 breaks ">=0" and 101 breaks "<=100". If either
    // comparison were lost on the way into the database, one of them would be stored.
    for (const int quantity : {-5, 101}) {
        rs.AddNew();
        // Gives each row a number of its own, 995 for -5 and 1101 for 101, so that a repeated key
        // cannot be the reason for the refusal.
        rs.SetFieldValue(G("单号"), COleVariant(LONG(quantity + 1000)));
        rs.SetFieldValue(G("数量"), COleVariant(short(quantity)));
        try {
            rs.Update();
            ADD_FAILURE() << quantity << " was stored";
        } catch (CDaoException* e) {
            EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, 3316) << quantity;
            EXPECT_EQ(U(e->m_pErrorInfo->m_strDescription), "数量须在0到100之间") << quantity;
            e->Delete();
        }
        // The refused row is still being edited after the failed Update. Dropping it lets the next
        // round's AddNew start from a clean state.
        rs.CancelUpdate();
    }
    // 0 and 100 are the limits themselves, and both must be accepted, since the comparisons
    // include them.
    EXPECT_EQ(ErrorOf(db, "INSERT INTO 订单 (单号, 数量) VALUES (1, 0)"), 0);
    EXPECT_EQ(ErrorOf(db, "INSERT INTO 订单 (单号, 数量) VALUES (2, 100)"), 0);
    rs.Close();
    CDaoRecordset stored(&db);
    stored.Open(dbOpenSnapshot, G("SELECT Count(*) FROM 订单"));
    EXPECT_EQ(stored.GetFieldValue(0).lVal, 2) << "only the two values inside the rule";
}

// Runs a table of faulty projects. Some faults only warn and the database is still made; others
// stop the creation, and then no .mdb file may remain.
TEST_F(ProjectDatabaseBuild, ProblemsOfTheProjectWarnOrStopAndAStoppedCreationLeavesNoFile)
{
    std::vector<FieldSpec> wide;
    // Static storage keeps the names in place for as long as the field specs made from them are
    // used. The longest, "f255", needs 5 of the 8 bytes.
    static char names[256][8];
    for (int i = 0; i < 256; ++i) {
        std::snprintf(names[i], sizeof names[i], "f%d", i);
        // Only f0 is a key. With it the table has a primary key, so the number of fields, one
        // above the limit of 255, is what stops the creation.
        wide.push_back({names[i], kFieldLong, 4, i == 0});
    }
    TableSpec repeated = Customers();
    repeated.numbersUnique = false;
    TableSpec keyless = Orders();
    for (FieldSpec& f : keyless.fields)
        f.key = false;

    struct Case {
        const char* name;
        std::function<void(CZarnDoc&)> make;
        bool created;
        const char* message; // a line of the messages, or of the batch's texts
    };
    // The order counts: each case is saved as "p" and its position from 0, and the check after the
    // loop opens p5.mdb, the case of the unrelated trigger tables. A case put in before that one
    // moves the number.
    const Case cases[] = {
        {"repeated unit numbers",
         [&](CZarnDoc& doc) { AddTable(doc, "客户", repeated); }, true, "数据表[客户]中含有重复的字段单元序号；"},
        {"no key", [&](CZarnDoc& doc) { AddTable(doc, "订单", keyless); }, true, "数据表[订单]中没有主键标；"},
        {"256 fields", [&](CZarnDoc& doc) { AddTable(doc, "宽", TableSpec{wide}); }, false,
         "数据表[宽]中字段个数超过255个；"},
        {"no tables", [](CZarnDoc&) {}, false, "本数据库项目无数据表；"},
        {"two main keys to one foreign key",
         [](CZarnDoc& doc) {
             MakeSalesProject(doc);
             // "号;名称" names two main keys, while the foreign side names only 客户号, so the two lists
             // cannot be paired.
             AddRows(doc, CDesignDefinitions::RELATIONS, RelationRow::Width,
                     {{"坏关系", "客户", "号;名称", "订单", "客户号", "一对多", "否", "否"}});
         },
         false, "关系定义“坏关系”中的主键标与外键标不匹配。"},
        {"unrelated trigger tables",
         [](CZarnDoc& doc) {
             MakeSalesProject(doc);
             // The empty list leaves the project without relations, so the tables that the trigger
             // 累计 joins no longer belong together.
             AddRows(doc, CDesignDefinitions::RELATIONS, RelationRow::Width, {});
         },
         true, "一类触发“累计”中的被动表和主动表不具备关系；此触发将不再有效；"},
        {"a field rule the database cannot take",
         [](CZarnDoc& doc) {
             TableSpec orders = Orders();
             orders.fields[2].rule = ">=0 And <=";
             AddTable(doc, "客户", Customers());
             AddTable(doc, "订单", orders);
         },
         false, "数据表“订单”中字段“数量”的验证规则“>=0 And <=”不是有效的表达式。"},
        {"second-kind trigger without a name",
         [](CZarnDoc& doc) {
             MakeSalesProject(doc);
             AddRows(doc, CDesignDefinitions::TRIGGERS_SECOND, SecondTriggerRow::Width, {{"", "添加", "订单"}});
         },
         true, "有为空的二类触发名；此触发将不再有效；"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZarnDoc doc;
        c.make(doc);
        // Each case gets its own file name, so no earlier database is in the way to raise the
        // question about overwriting.
        const std::string file = "p" + std::to_string(n++);
        CString path = SaveProject(doc, (file + ".ddp").c_str());
        CMsgBatch batch;
        CStringArray messages;
        CProjectDatabase builder;
        EXPECT_EQ(builder.CreateFromProject(path, "", "", messages) != FALSE, c.created);
        // A problem may be reported in either place, so both are searched as one text. They are
        // joined before the batch is cleared below.
        const std::string all = Joined(messages) + Joined(CMsgBatch::GetTexts());
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
        EXPECT_EQ(Exists(PathOf((file + ".mdb").c_str())), c.created);
        // The batch is reached through static functions and would carry this case's texts into the
        // next, where they could satisfy the wrong check.
        CMsgBatch::Clear();
    }
    // The unrelated trigger was dropped, so its passive field keeps no default.
    CDaoDatabase db;
    db.Open(PathOf("p5.mdb"));
    CDaoTableDef customers(&db);
    customers.Open(G("客户"));
    // In the complete sales project the same field has the default "0", as the first test shows;
    // here that default must be missing.
    EXPECT_EQ(U(FieldOf(customers, "合计").m_strDefaultValue), "");
}

TEST_F(ProjectDatabaseBuild, ADeclinedOverwriteKeepsTheOldDatabaseAndADottedFolderHoldsTheNewOne)
{
    CZarnDoc doc;
    MakeSalesProject(doc);
    // The folder's name has a dot of its own. Cutting the path at its first dot would give "my"
    // and so lead to my.mdb and my.tnd outside the folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("my.data"));
    CString path = SaveProject(doc, "my.data/sales.ddp");
    // Files the first-dot rule would have taken for this project's.
    for (const char* name : {"my.mdb", "my.tnd", "my.data/sales.tnd"}) {
        QFile f(PathOf(name).ToQString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages));
    EXPECT_EQ(U(path), U(PathOf("my.data/sales.mdb")));
    EXPECT_TRUE(Exists(PathOf("my.mdb")));
    EXPECT_TRUE(Exists(PathOf("my.tnd")));
    EXPECT_TRUE(Exists(PathOf("my.data/sales.tnd"))) << "side files go only with a database they belonged to";

    // Asked again, the user declines: the database stays as it was.
    {
        CDaoDatabase db;
        db.Open(PathOf("my.data/sales.mdb"));
        // This row marks the old database: it is found again at the end only if the file was not
        // replaced by a new, empty one.
        db.Execute(G("INSERT INTO 客户 (号) VALUES (7)"));
        db.Close();
    }
    int asked = 0;
    // Answers No to every box and counts them, so the test can tell one question from none or
    // several.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        ++asked;
        EXPECT_NE(U(r.text).find("已经存在，删除吗？"), std::string::npos);
        return IDNO;
    });
    // The first creation left the database's path in this variable, so the project has to be named
    // again.
    path = PathOf("my.data/sales.ddp");
    EXPECT_FALSE(builder.CreateFromProject(path, "", "", messages));
    // The handler holds references to locals of this test, so the earlier one must be back in
    // place before they go out of scope.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(asked, 1);
    CDaoDatabase db;
    db.Open(PathOf("my.data/sales.mdb"));
    CDaoRecordset rows(&db);
    rows.Open(dbOpenSnapshot, G("SELECT * FROM 客户"));
    EXPECT_FALSE(rows.IsEOF()) << "the old rows are still there";
}

// The old database goes only when a complete new one can take its place:
// a creation that fails half-way, or an old file somebody holds open, leaves
// it byte for byte with its side files, and nothing is left beside it.
TEST_F(ProjectDatabaseBuild, RecreatingReplacesTheOldDatabaseOnlyWhenTheNewOneIsComplete)
{
    CZarnDoc doc;
    MakeSalesProject(doc);
    CString path = SaveProject(doc, "sales.ddp");
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages));
    const CString database = PathOf("sales.mdb");
    const CString sideFile = PathOf("sales.tnd");
    {
        CDaoDatabase db;
        db.Open(database);
        db.Execute(G("INSERT INTO 客户 (号) VALUES (7)"));
        db.Close();
        QFile side(sideFile.ToQString());
        ASSERT_TRUE(side.open(QIODevice::WriteOnly));
        side.write("trend");
    }
    // Taken after the row was added and the database closed, so these bytes include the row and
    // stay comparable with later reads.
    const QByteArray before = ReadAll(database);
    ASSERT_FALSE(before.isEmpty());
    // Only names are listed, so saving sales.ddp again later does not change the list, while any
    // file added or removed does.
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    // From here on the question about the existing database is answered with Yes, so it is not the
    // user's refusal that keeps the old file in the failures below.
    m_recorder.answer = IDYES;

    std::vector<FieldSpec> wide;
    static char names[256][8];
    for (int i = 0; i < 256; ++i) {
        std::snprintf(names[i], sizeof names[i], "f%d", i);
        wide.push_back({names[i], kFieldLong, 4, i == 0});
    }
    CZarnDoc broken;
    MakeSalesProject(broken);
    AddTable(broken, "宽", TableSpec{wide}); // stops after the first tables were made
    SaveProject(broken, "sales.ddp");
    path = PathOf("sales.ddp");
    EXPECT_FALSE(builder.CreateFromProject(path, "", "", messages));
    EXPECT_EQ(ReadAll(database), before) << "a failed creation keeps the old database";
    // The half-built database must be gone as well, whatever name it was built under, because the
    // whole folder is compared.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), files) << "nothing half-built is left";
    CMsgBatch::Clear();

    // The sound project is put back, so that the next failure can come only from the database
    // being in use.
    SaveProject(doc, "sales.ddp");
    {
        CDaoDatabase user; // another program at work in the old database
        user.Open(database);
        // Emptied so that box 0 is the question and box 1 the reason for the refusal.
        m_recorder.boxes.clear();
        path = PathOf("sales.ddp");
        EXPECT_FALSE(builder.CreateFromProject(path, "", "", messages));
        ASSERT_EQ(m_recorder.boxes.size(), 2u) << "the question, then why not";
        EXPECT_NE(U(m_recorder.boxes[1].text).find("其他用户(或程序)正在使用数据库文件"), std::string::npos)
            << U(m_recorder.boxes[1].text);
        CDaoRecordset rows(&user);
        rows.Open(dbOpenSnapshot, G("SELECT * FROM 客户 WHERE 号 = 7"));
        EXPECT_FALSE(rows.IsEOF()) << "the user's rows are still there";
        rows.Close();
        // Closed before the folder is compared, because an open SQLite database can have side
        // files of its own there.
        user.Close();
    }
    EXPECT_EQ(ReadAll(database), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), files);

    path = PathOf("sales.ddp");
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages));
    // The counterpart of the failures above: once the new database has taken the old one's place,
    // the .tnd file is removed too.
    EXPECT_FALSE(Exists(sideFile)) << "the old database's side files go with it";
    CDaoDatabase db;
    db.Open(database);
    CDaoRecordset rows(&db);
    rows.Open(dbOpenSnapshot, G("SELECT * FROM 客户"));
    EXPECT_TRUE(rows.IsEOF()) << "a new, empty database";
}

// A creation killed midway leaves the old database as it was; the next start
// removes the half-built one and its journals.
TEST_F(ProjectDatabaseBuild, ACreationKilledMidwayLeavesNothingAfterTheNextStart)
{
    CZarnDoc doc;
    MakeSalesProject(doc);
    CString path = SaveProject(doc, "sales.ddp");
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages)); // which names the database in `path`
    const CString database = PathOf("sales.mdb");
    const QByteArray before = ReadAll(database);
    // Hidden files are listed as well, so a leftover cannot escape the comparison by its name.
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    m_recorder.answer = IDYES;

    RemoveTempFilesFolder(); // the killed program's private folder is its own
    path = PathOf("sales.ddp");
    // The limit is half the size of a finished database. The new one is built from the same
    // project and would grow as large, so the kill comes while it is still incomplete.
    EXPECT_TRUE(KilledAtFileSize(size_t(before.size()) / 2, [&] { builder.CreateFromProject(path, "", "", messages); }));
    EXPECT_EQ(ReadAll(database), before);
    // The half-built database lies beside the old one under its name with ".new" in it; the last
    // star also takes in the journals named after it.
    const QStringList killed = QDir(m_dir.path()).entryList({"sales.mdb.*.new*"}, QDir::Files | QDir::Hidden);
    // Without this the cleaning below would prove nothing, as there might have been nothing to
    // remove.
    EXPECT_FALSE(killed.isEmpty()) << "the kill left the database it was building";

    RemoveStaleTempFilesFolders();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files) << killed.join(' ').toStdString();
    EXPECT_EQ(ReadAll(database), before);
}

TEST_F(ProjectDatabaseBuild, CheckingReportsTheFirstDifferingTableOnly)
{
    CMsgBatch batch;
    CStringArray messages;
    CProjectDatabase builder;
    // Uses a new checker and an emptied batch each time, so the details it returns with the result
    // belong to this check alone.
    auto verify = [&](const char* project) {
        CMsgBatch::Clear();
        CStringArray names;
        int mayGoOn = 0, present = 0;
        CProjectDatabase checker;
        const int result = checker.VerifyAgainstProject(PathOf(project), names, mayGoOn, present, FALSE, "", FALSE);
        return std::make_pair(result, Joined(CMsgBatch::GetDetails()));
    };

    // Two tables with an extra field each: only the first is reported.
    CZarnDoc plain;
    AddTable(plain, "客户", Customers());
    AddTable(plain, "订单", Orders());
    CString path = SaveProject(plain, "plain.ddp");
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages));
    {
        CDaoDatabase db;
        db.Open(path);
        for (const char* table : {"客户", "订单"}) {
            CDaoTableDef def(&db);
            def.Open(G(table));
            def.CreateField(G("多余"), dbLong, 4);
        }
    }
    EXPECT_EQ(verify("plain.ddp"),
              std::make_pair(1, std::string("数据库项目与数据库在数据表“客户”中的字段数目不一致。\n")));
    // A database the project names is checked in the lighter way: an extra field is no difference.
    plain.SetDatabaseLocation(path);
    SaveProject(plain, "plain.ddp");
    EXPECT_EQ(verify("plain.ddp"), std::make_pair(0, std::string()));

    // Without its relation the database differs.
    CZarnDoc sales;
    MakeSalesProject(sales);
    path = SaveProject(sales, "sales.ddp");
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages));
    {
        CDaoDatabase db;
        db.Open(path);
        db.DeleteRelation(G("客户订单"));
    }
    EXPECT_EQ(verify("sales.ddp"),
              std::make_pair(1, std::string("数据库中的关系数目与数据库项目中定义的关系数目不一致。\n")));
    // Back, but without its cascading deletes: the relation is found and its difference named.
    {
        CDaoDatabase db;
        db.Open(path);
        // The attributes are 0, where the project asks for dbRelationDeleteCascade. Name, tables
        // and fields are the same as before, so the cascade is the only difference.
        db.CreateRelation(G("客户订单"), G("客户"), G("订单"), 0, G("号"), G("客户号"));
    }
    EXPECT_EQ(verify("sales.ddp"),
              std::make_pair(1, std::string("数据库项目定义的关系“客户订单”，其“级联删除”属性与数据库中的不一致。\n"
                                            "数据库与数据库项目中，关系“客户订单”的定义不一致。\n")));

    // A decimal field where the project says double is no type difference.
    CZarnDoc asDecimal, asDouble;
    TableSpec customers = Customers();
    customers.fields[2].kind = kFieldDecimal;
    AddTable(asDecimal, "客户", customers);
    AddTable(asDouble, "客户", Customers());
    path = SaveProject(asDecimal, "money.ddp");
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages));
    // Saved under the same name, so the check pairs the project that says double with the database
    // made from the decimal one.
    SaveProject(asDouble, "money.ddp");
    const std::string details = verify("money.ddp").second;
    // Looks only for a complaint about the data type. The result itself is not checked, so some
    // other difference would not fail the test.
    EXPECT_EQ(details.find("数据类型"), std::string::npos) << details;
    CMsgBatch::Clear();
}

// The full check counts the database's own tables, without reading their records.
TEST_F(ProjectDatabaseBuild, AFullCheckFindsATableTheProjectDoesNotDescribe)
{
    CMsgBatch batch;
    CZarnDoc sales;
    MakeSalesProject(sales);
    CString path = SaveProject(sales, "sales.ddp");
    CStringArray messages;
    CProjectDatabase builder;
    ASSERT_TRUE(builder.CreateFromProject(path, "", "", messages));
    builder.Close();
    auto fullCheck = [&] {
        CMsgBatch::Clear();
        CStringArray names;
        int mayGoOn = 0, present = 0;
        CProjectDatabase checker;
        // The fifth argument is TRUE for the full check; the other tests here that call
        // VerifyAgainstProject pass FALSE.
        const int result = checker.VerifyAgainstProject(PathOf("sales.ddp"), names, mayGoOn, present, TRUE, "", FALSE);
        return std::make_pair(result, Joined(CMsgBatch::GetDetails()));
    };
    EXPECT_EQ(fullCheck(), std::make_pair(0, std::string()));
    {
        CDaoDatabase db;
        db.Open(path);
        CDaoTableDef extra(&db);
        extra.Create(G("多余"));
        // The field is created before Append, since DAO does not take a table without fields into
        // the database.
        extra.CreateField(G("号"), dbLong, 4, 0);
        extra.Append();
    }
    // The project describes 2 tables and the added one makes 3 in the database, so the counts
    // alone give the difference away.
    EXPECT_EQ(fullCheck(),
              std::make_pair(1, std::string("数据库项目中定义的的数据表数目(2个)与对应数据库中的数据表数目(3个)不一致。\n")));
    CMsgBatch::Clear();
}

// The project is saved but no database is made from it, so the check has nothing to open.
TEST_F(ProjectDatabaseBuild, AMissingDatabaseIsNamedAfterTheProject)
{
    CZarnDoc doc;
    MakeSalesProject(doc);
    SaveProject(doc, "sales.ddp");
    CMsgBatch batch;
    CStringArray names;
    // The two start at the opposite of what is expected, 0 against 1 and 1 against 0, so the
    // checks below hold only if the call sets both.
    int mayGoOn = 0, present = 1;
    CProjectDatabase checker;
    EXPECT_EQ(checker.VerifyAgainstProject(PathOf("sales.ddp"), names, mayGoOn, present, FALSE, "", FALSE), 1);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(mayGoOn, 1);
    EXPECT_EQ(Joined(CMsgBatch::GetTexts()), "与数据库项目对应的数据库不存在。\n");
    // The short text says only that the database is missing; the detail names both files, without
    // their folder.
    const std::string detail = Joined(CMsgBatch::GetDetails());
    EXPECT_NE(detail.find("打开数据库项目“sales.ddp”时，没有找到对应的数据库文件“sales.mdb”"), std::string::npos);
    CMsgBatch::Clear();
}
