// Data migration between two SQLite database files: the order the target's
// relations ask for, cycles, and the report lines.
#include "project/DataMigrator.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds small databases in a temporary folder, relates their tables and checks in which order the
// migrator fills the target and what it reports. Tables from MakeDatabase share one layout, so
// Relate can link any two of them, from 号 of the main table to 父 of the dependent one. The helpers
// that open a database close it again before returning, because the migrator is given only paths
// and opens the files itself. A usual test makes both files, relates the target's tables, inserts
// source rows, migrates and counts.
class DataMigratorTest : public ::testing::Test {
protected:
    CString Path(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // A database whose tables each have 号 (key), 父 and 名.
    void MakeDatabase(const char* name, std::initializer_list<const char*> tables)
    {
        CDaoDatabase db;
        db.Create(Path(name));
        for (const char* t : tables) {
            CDaoTableDef td(&db);
            td.Create(G(t));
            td.CreateField(G("号"), dbLong, 4);
            td.CreateField(G("父"), dbLong, 4);
            td.CreateField(G("名"), dbText, 20);
            CDaoIndexInfo pk;
            pk.m_strName = "pk";
            pk.SetFields({{G("号"), FALSE}});
            pk.m_bPrimary = TRUE;
            td.CreateIndex(pk);
            // Append creates the table in the file; the fields and the key have to be defined
            // before it.
            td.Append();
        }
        db.Close();
    }
    void Relate(const char* database, const char* main, const char* foreign)
    {
        CDaoDatabase db;
        db.Open(Path(database));
        // The name joins both table names, so X to Y and Y to X become two separate relations.
        // Attributes of 0 ask for enforced integrity, which is why the order of copying matters.
        db.CreateRelation(G(main) + G(foreign), G(main), G(foreign), 0, G("号"), G("父"));
        db.Close();
    }
    void Run(const char* database, const char* sql)
    {
        CDaoDatabase db;
        db.Open(Path(database));
        db.Execute(G(sql));
        db.Close();
    }
    long Count(const char* database, const char* table)
    {
        CDaoDatabase db;
        db.Open(Path(database));
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, G("SELECT COUNT(*) FROM [") + G(table) + "]");
        COleVariant v = rs.GetFieldValue(0);
        rs.Close();
        db.Close();
        // The count may arrive as another integer type, so it is converted before lVal is read.
        v.ChangeType(VT_I4);
        return v.lVal;
    }
    std::map<std::string, UINT> Counts(const char* target)
    {
        CDataMigrator migrator;
        // ReadTarget works from the target alone, so the source path may name a file that does not
        // exist.
        migrator.SetPaths(Path("none.mdb"), Path(target));
        migrator.ReadTarget();
        std::map<std::string, UINT> out;
        for (int i = 0; i < migrator.GetTargetTables().GetSize(); ++i)
            out[U(migrator.GetTargetTables()[i])] = migrator.GetDependencyCounts()[i];
        return out;
    }

    QTemporaryDir m_dir;
    MessageRecorder recorder;
};

} // namespace

TEST_F(DataMigratorTest, RelationPathsOrderTheTables)
{
    // The tables are created in the reverse of the order needed, so creation order cannot give the
    // right result by chance.
    MakeDatabase("new.mdb", {"C", "B", "A"});
    Relate("new.mdb", "A", "B");
    Relate("new.mdb", "B", "C");
    // The count is the number of relation paths that end in a table: none for A, A-B for B, and
    // B-C and A-B-C for C.
    EXPECT_EQ(Counts("new.mdb"), (std::map<std::string, UINT>{{"A", 0}, {"B", 1}, {"C", 2}}));

    // The old database: C's rows need B's, B's need A's.
    MakeDatabase("old.mdb", {"A", "B", "C"});
    Run("old.mdb", "INSERT INTO [A] VALUES (1, 0, 'a')");
    Run("old.mdb", "INSERT INTO [B] VALUES (1, 1, 'b')");
    Run("old.mdb", "INSERT INTO [C] VALUES (1, 1, 'c')");
    CDataMigrator migrator;
    migrator.SetPaths(Path("old.mdb"), Path("new.mdb"));
    CStringArray report;
    migrator.Migrate(report);
    // One line for each target table, in the order of migration: A with count 0 first, C with
    // count 2 last.
    ASSERT_EQ(report.GetSize(), 3);
    EXPECT_EQ(U(report[0]), "数据表“A”中的记录数为: 1；导入到目标数据库中记录数目为: 1。");
    EXPECT_EQ(U(report[2]), "数据表“C”中的记录数为: 1；导入到目标数据库中记录数目为: 1。");
    EXPECT_EQ(Count("new.mdb", "C"), 1);

    // A direct relation adds the path A-C to B-C and A-B-C, which makes three.
    Relate("new.mdb", "A", "C");
    EXPECT_EQ(Counts("new.mdb")["C"], 3u);
}

TEST_F(DataMigratorTest, ATableRelatedToItselfAndCyclesMigrate)
{
    MakeDatabase("new.mdb", {"员工", "X", "Y"});
    Relate("new.mdb", "员工", "员工");
    Relate("new.mdb", "X", "Y");
    Relate("new.mdb", "Y", "X");
    // A relation of a table to itself is not counted. In the cycle each table counts the other
    // once, and following the paths ends there instead of going round again.
    const auto counts = Counts("new.mdb");
    EXPECT_EQ(counts.at("员工"), 0u);
    EXPECT_EQ(counts.at("X"), 1u);
    EXPECT_EQ(counts.at("Y"), 1u);

    MakeDatabase("old.mdb", {"员工"});
    // The first row refers to itself and the second to the first, so both can be stored in this
    // order.
    Run("old.mdb", "INSERT INTO [员工] VALUES (1, 1, '经理')");
    Run("old.mdb", "INSERT INTO [员工] VALUES (2, 1, '职员')");
    CDataMigrator migrator;
    migrator.SetPaths(Path("old.mdb"), Path("new.mdb"));
    CStringArray report;
    migrator.Migrate(report);
    EXPECT_EQ(Count("new.mdb", "员工"), 2);
    // X and Y are missing from the source: empty lines.
    ASSERT_EQ(report.GetSize(), 3);
    // Only the number of empty lines is checked, not their places: three target tables, one of
    // them present in the source.
    int empty = 0;
    for (int i = 0; i < report.GetSize(); ++i)
        empty += report[i].IsEmpty();
    EXPECT_EQ(empty, 2);
}

TEST_F(DataMigratorTest, OnlyCommonFieldsAreCopiedAndTheSamePathDoesNothing)
{
    MakeDatabase("new.mdb", {"T"});
    CDaoDatabase old;
    old.Create(Path("old.mdb"));
    CDaoTableDef td(&old);
    td.Create(G("T"));
    // 号 is the only field both tables have. 多余 has no place in the target, and the target's 父 and
    // 名 get nothing from the source, yet the row is still added.
    td.CreateField(G("号"), dbLong, 4);
    td.CreateField(G("多余"), dbText, 10);
    td.Append();
    old.Execute(G("INSERT INTO [T] VALUES (7, 'x')"));
    // The source is closed here so that the migrator can open the file by its path.
    old.Close();
    CDataMigrator migrator;
    migrator.SetPaths(Path("old.mdb"), Path("new.mdb"));
    CStringArray report;
    migrator.Migrate(report);
    ASSERT_EQ(report.GetSize(), 1);
    EXPECT_EQ(Count("new.mdb", "T"), 1);

    CDataMigrator same;
    same.SetPaths(Path("new.mdb"), Path("new.mdb"));
    CStringArray none;
    same.Migrate(none);
    // With one path for both sides not even a report line is written, although the file has a
    // table with a record.
    EXPECT_EQ(none.GetSize(), 0);
}
