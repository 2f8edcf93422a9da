// Tables in files of other programs: the connect texts that reach a dBase or
// Paradox file, a dBase file read under each of the dBase kinds, and a
// database file that asks for its password.
#include "db/ExternalFiles.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/HookInstalled.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Writes the low bytes of v, lowest first, as dBase files store their numbers: 97 in two bytes
// becomes 61 00 in hex. The string must already reach past the last byte, because nothing here
// makes it longer.
void Put(std::string& b, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

void WriteFile(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

// 客户.dbf, dBase III with a memo file: NAME C(10) and NOTE M(10), two records.
void WriteCustomers(const QString& folder)
{
    // Three blocks of 512 bytes: block 0 is the header, and blocks 1 and 2 hold a memo each. The
    // header starts with the number of the next free block, 3.
    std::string dbt(512 * 3, '\0');
    Put(dbt, 0, 3, 4);
    const std::string memos[] = {G("第一条备注").str(), G("第二条").str()};
    // The replaced stretch is as long as its replacement, so the file keeps its size and the
    // second memo still starts at byte 1024. The two 1A bytes mark the memo's end.
    for (int i = 0; i < 2; ++i)
        dbt.replace(size_t(512 * (i + 1)), memos[i].size() + 2, memos[i] + "\x1A\x1A");
    WriteFile(folder + QString::fromUtf8("/客户.dbt"), dbt);

    // The header is 32 bytes, two field descriptors of 32 and one end byte, 97 in all. A record is
    // a deletion mark and two fields of 10, so 21 bytes.
    const size_t header = 32 + 2 * 32 + 1, record = 1 + 10 + 10;
    std::string dbf(header, '\0');
    // 0x83 marks a dBase III file that has a memo file beside it.
    dbf[0] = char(0x83);
    Put(dbf, 4, 2, 4);
    Put(dbf, 8, uint32_t(header), 2);
    Put(dbf, 10, uint32_t(record), 2);
    const char* names[] = {"NAME", "NOTE"};
    const char types[] = {'C', 'M'};
    for (size_t i = 0; i < 2; ++i) {
        // Within a descriptor the name stands at 0, the type letter at 11 and the length at 16.
        dbf.replace(32 + 32 * i, std::string(names[i]).size(), names[i]);
        dbf[32 + 32 * i + 11] = types[i];
        dbf[32 + 32 * i + 16] = 10;
    }
    dbf[header - 1] = 0x0D;
    const std::string people[] = {G("张三").str(), G("李四").str()};
    // The leading space means the record is not deleted. The padding counts bytes, not characters,
    // so the name fills exactly 10 bytes. The memo field holds the block number as right-aligned
    // digits: nine spaces, then 1 or 2.
    for (int i = 0; i < 2; ++i)
        dbf += " " + people[i] + std::string(10 - people[i].size(), ' ') + std::string(9, ' ') + char('1' + i);
    WriteFile(folder + QString::fromUtf8("/客户.dbf"), dbf + "\x1A");
}

// The names and memo texts of the records, read with the connect text.
std::string ReadNotes(const CString& connect)
{
    // The connect text alone names the folder, so the database name is empty, and the table is the
    // file name without its extension.
    CDaoDatabase db;
    db.Open("", FALSE, TRUE, connect);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, G("SELECT NAME, NOTE FROM [客户]"));
    std::string all;
    for (; !rs.IsEOF(); rs.MoveNext())
        all += U(CString(rs.GetFieldValue(0).bstrVal)) + "=" + U(CString(rs.GetFieldValue(1).bstrVal)) + ";";
    return all;
}

} // namespace

TEST(ExternalFiles, ConnectTextsReachTheFoldersOfDbaseAndParadoxFiles)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* connect;
        const char* select;
    };
    // The table name ends at the first dot of the file name, so t.v1.db gives t, while dots in the
    // folder stay. The extension txt leaves both texts as they came in, which is why they start as
    // kept.
    const Case cases[] = {
        {"/数据/2024.备份/客户.dbf", "dbf", "FoxPro 3.0;DATABASE=/数据/2024.备份;PWD=", "SELECT TOP 1 * FROM [客户]"},
        {"C:\\data\\t.v1.db", "db", "Paradox 5.x;DATABASE=C:\\data;PWD=", "SELECT TOP 1 * FROM [t]"},
        {"notes.txt", "txt", "kept", "kept"},
        // A folder holding ";" stays one value; a file name holding "]" one name.
        {"/srv/a;PWD=x/t.dbf", "dbf", "FoxPro 3.0;DATABASE={/srv/a;PWD=x};PWD=", "SELECT TOP 1 * FROM [t]"},
        {"/srv/t] UNION SELECT 1 FROM [x.db", "db", "Paradox 5.x;DATABASE=/srv;PWD=",
         "SELECT TOP 1 * FROM [t]] UNION SELECT 1 FROM [x]"},
    };
    for (const Case& c : cases) {
        CString connect = "kept", select = "kept";
        MakeIsamConnectString(G(c.path), c.extension, connect, select);
        EXPECT_EQ(U(connect), c.connect) << c.path;
        EXPECT_EQ(U(select), c.select) << c.path;
    }
    // Letter case does not matter, and an extension on a folder does not count.
    EXPECT_TRUE(HasExtensionOf(G("/a.b/项目.DDP"), 394));
    EXPECT_FALSE(HasExtensionOf(G("/a.ddp/项目"), 394));
}

TEST(ExternalFiles, ADbaseFileReadsTheSameUnderEveryDbaseName)
{
    QTemporaryDir dir;
    WriteCustomers(dir.path());
    const CString path = CString::FromQString(dir.path() + QString::fromUtf8("/客户.dbf"));
    CString password, error;
    CStringArray tables;
    ASSERT_TRUE(ListExternalTables(path, password, tables, error));
    ASSERT_EQ(tables.GetSize(), 1);
    EXPECT_EQ(U(tables[0]), "客户");

    std::vector<CDaoFieldInfo> fields;
    ASSERT_TRUE(ReadExternalFieldInfos(path, CString(), G("客户"), fields, &error)) << U(error);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(U(fields[0].m_strName), "NAME");
    EXPECT_EQ(U(fields[1].m_strName), "NOTE");
    EXPECT_EQ(fields[1].m_nType, dbMemo);

    CString connect, select;
    MakeIsamConnectString(path, "dbf", connect, select);
    const std::string foxPro = ReadNotes(connect);
    EXPECT_EQ(foxPro, "张三=第一条备注;李四=第二条;");
    for (const char* kind : {"dBase III", "dBase IV", "dBase 5.0"}) {
        CString other = connect;
        other.Replace("FoxPro 3.0", kind);
        EXPECT_EQ(ReadNotes(other), foxPro) << kind;
    }
}

TEST(ExternalFiles, ADatabaseFileAsksForItsPasswordUntilCancelled)
{
    QTemporaryDir dir;
    const CString path = CString::FromQString(dir.path() + "/other.mdb");
    {
        CDaoDatabase db;
        db.Create(path);
        CDaoTableDef def(&db);
        def.Create(G("货品"));
        def.CreateField("ID", dbLong, 4);
        def.Append();
        db.Close();
        // Opened exclusively, as DAO requires for a change of password.
        db.Open(path, TRUE, FALSE, "");
        db.NewPassword("", "right");
        db.Close();
    }
    MessageRecorder recorder;
    CString error;
    CStringArray tables;
    {
        std::vector<const char*> typed = {"wrong", "right"};
        size_t asked = 0;
        const HookInstalled<DatabasePasswordPrompt> person(&SetDatabasePasswordPrompt, [&](CString& password) {
            password = typed[asked++];
            return TRUE;
        });
        // Tried before anyone is asked. Here first fails, then wrong fails, then right opens the
        // file: two questions for three attempts, and the password that worked comes back in this
        // variable.
        CString password = "first";
        ASSERT_TRUE(ListExternalTables(path, password, tables, error)) << U(error);
        EXPECT_EQ(asked, 2u);
        EXPECT_EQ(U(password), "right");
        ASSERT_EQ(tables.GetSize(), 1);
        EXPECT_EQ(U(tables[0]), "货品");
    }

    size_t cancelled = 0;
    const HookInstalled<DatabasePasswordPrompt> cancel(&SetDatabasePasswordPrompt, [&](CString&) {
        ++cancelled;
        return FALSE;
    });
    CString none;
    // Drops the table name left from the successful call, so the count of 0 at the end says the
    // cancelled one added nothing.
    tables.RemoveAll();
    EXPECT_FALSE(ListExternalTables(path, none, tables, error));
    EXPECT_EQ(cancelled, 1u);
    EXPECT_EQ(tables.GetSize(), 0);
}
