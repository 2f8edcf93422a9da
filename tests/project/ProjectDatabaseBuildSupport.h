// A small project saved as a real project file, for building and checking its
// database: two related tables with text, number, date and memo fields, a
// validation rule and text, defaults, a dictionary field, a first-kind
// trigger and an internal query.
#pragma once

#include "db/DefinitionRows.h"
#include "project/DesignDefinitions.h"
#include "project/ProjectDesignReader.h"
#include "project/ZarnDoc.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/DesignModelSupport.h"
#include "units/FieldType.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace project_fixture {

using Bytes = std::vector<BYTE>;

// Describes tables in short literals and turns them into the binary field definitions and flat
// definition rows a design document stores. The specs go through TableBlob and AddTable into the
// document, AddRows adds relations, queries and triggers, and the fixture saves the result into a
// temporary directory. MakeSalesProject combines these into the project that several tests share,
// so a change to it shifts the counts and names they expect.
struct FieldSpec {
    const char* name;
    int kind = kFieldText;
    int length = 50;
    bool key = false;
    const char* rule = "";
    const char* ruleText = "";
    const char* defaultValue = "";
    const char* dictionary = ""; // "table.field" of the dictionary the field's input abbreviates
};

// The rule here applies to the table as a whole, next to the rules of the single fields. The two
// flags go unchanged into the header, so a test can claim duplicates without making any.
struct TableSpec {
    std::vector<FieldSpec> fields;
    const char* rule = "";
    const char* ruleText = "";
    bool numbersUnique = true;
    bool namesUnique = true;
};

// Serializes the fields first, because the header put before them needs the byte length of that
// archive.
inline Bytes TableBlob(const TableSpec& table)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const FieldSpec& f : table.fields) {
            TableFieldRecord r;
            r.name = G(f.name);
            r.fieldKind = f.kind;
            r.length = f.length;
            r.primaryKey = f.key ? 1 : 0;
            r.notRequired = f.key ? 0 : 1;
            r.validationRule = G(f.rule);
            r.validationText = G(f.ruleText);
            r.defaultValue = G(f.defaultValue);
            // "客户.名称" is split at the dot: 客户 goes to textG and 名称 to textH. Fields without a
            // dictionary leave all three texts as they are.
            if (*f.dictionary) {
                const CString dictionary = G(f.dictionary);
                const int dot = dictionary.Find('.');
                r.textG = dictionary.Left(dot);
                r.textH = dictionary.Mid(dot + 1);
                r.textI = G("简码");
            }
            r.Serialize(ar);
        }
    }
    // Taken after the block ends, when the archive's destructor has flushed the last bytes into
    // the file.
    const Bytes archive = TakeBytes(file);
    FieldDefHeader header;
    // Number of fields at 0, archive length at 4, the two flags at 8 and 12, and at 16 whether
    // there are more than 255 fields.
    header.SetIntAt(0, int(table.fields.size()));
    header.SetIntAt(4, int(archive.size()));
    header.SetIntAt(8, table.numbersUnique ? 1 : 0);
    header.SetIntAt(12, table.namesUnique ? 1 : 0);
    header.SetIntAt(16, table.fields.size() > 255 ? 1 : 0);
    if (!table.namesUnique)
        header.SetDuplicateName(G(table.fields.front().name));
    // The two texts lie end to end: the rule takes 501 bytes from 85, and 85 + 501 = 586 is where
    // its message starts.
    header.SetTextAt(85, 501, G(table.rule));
    header.SetTextAt(586, 201, G(table.ruleText));
    CMemFile part;
    AppendFieldDefPart(part, header, archive);
    // The field part doesn't begin the blob; these five bytes go ahead of it.
    Bytes blob{'f', 'o', 'r', 'm', 's'};
    const Bytes bytes = TakeBytes(part);
    blob.insert(blob.end(), bytes.begin(), bytes.end());
    return blob;
}

inline void AddTable(CZarnDoc& doc, const char* name, const TableSpec& table)
{
    const Bytes blob = TableBlob(table);
    doc.GetTables().Add(G(name), blob.data(), DWORD(blob.size()), 0, CString(), CString(), 0);
}

inline TableSpec Customers()
{
    return {{{"号", kFieldLong, 4, true},
             {"名称", kFieldText, 10},
             {"合计", kFieldDouble, 8},
             {"备注", kFieldMemo, 0}},
            "[合计] >= 0",
            "合计不能为负"};
}

// The quantity must be above 0 and defaults to 1, so an order that leaves it out still meets the
// rule. The customer's name takes its dictionary from 客户.名称.
inline TableSpec Orders()
{
    return {{{"单号", kFieldLong, 4, true},
             {"客户号", kFieldLong, 4},
             {"数量", kFieldInteger, 2, false, "[数量] > 0", "数量\\n必须为正", "1"},
             {"日期", kFieldDate, 8},
             {"客户名", kFieldText, 10, false, "", "", "", "客户.名称"}}};
}

// Lays the rows end to end, each exactly width cells: short rows are filled with empty strings,
// and cells beyond the width are dropped. The result replaces the rows already kept under the key.
inline void AddRows(CZarnDoc& doc, DWORD key, int width, std::initializer_list<std::vector<const char*>> rows)
{
    CStringArray cells;
    for (const auto& row : rows) {
        for (int i = 0; i < width; ++i)
            cells.Add(i < int(row.size()) ? G(row[size_t(i)]) : CString());
    }
    doc.SetDefinitionRows(key, width, cells);
}

// The two tables, the relation of customers to their orders, an internal
// query and a trigger that adds each order's quantity to its customer.
inline void MakeSalesProject(CZarnDoc& doc)
{
    AddTable(doc, "客户", Customers());
    AddTable(doc, "订单", Orders());
    AddRows(doc, CDesignDefinitions::RELATIONS, RelationRow::Width,
            {{"客户订单", "客户", "号", "订单", "客户号", "一对多", "是", "否"}});
    // Four forms of query text: the <IQ> mark at the start, after spaces, at the end, and a text
    // that is no SQL statement.
    AddRows(doc, CDesignDefinitions::QUERIES, QueryRow::Width,
            {{"大客户", "", "", "<IQ>SELECT * FROM 客户 WHERE 合计 > 100"},
             {"新订单", "", "", "   <IQ>SELECT * FROM 订单 WHERE 日期 > #1/1/2020#"},
             {"非内部", "", "", "SELECT * FROM 订单 <IQ>"},
             {"订单表", "", "", "订单[表]"}});
    AddRows(doc, CDesignDefinitions::TRIGGERS_FIRST, FirstTriggerRow::Width,
            {{"累计", "添加", "订单", "客户", "数值", "[数量]", "合计", "累加", "否"}});
}

class ProjectDatabaseBuild : public ::testing::Test {
protected:
    // Runs before each test body, so the reader is in place before a project is opened or built.
    void SetUp() override { InstallProjectDesignReader(); }

    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }
    bool Exists(const CString& path) const { return QFile::exists(path.ToQString()); }

    // Returns the path even when writing fails; the failure is recorded and the test goes on.
    CString SaveProject(CZarnDoc& doc, const char* name)
    {
        const CString path = PathOf(name);
        EXPECT_TRUE(doc.WriteProjectFile(path));
        return path;
    }

    // Removed with its files when the fixture is destroyed, which is after the documents local to
    // the test body are gone.
    QTemporaryDir m_dir;
    MessageRecorder m_recorder;
};

} // namespace project_fixture
