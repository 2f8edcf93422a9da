// Action statements as typed into the query box or composed by triggers:
// whatever the translator takes as an INSERT, UPDATE or DELETE is read by the
// trigger check as that operation on a table, or refused; never run past it.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "calc/MsgBatch.h"
#include "project/ActionSql.h"
#include "project/Trigger.h"
#include "platform/dao/JetSqlTranslator.h"

#include <string>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("sql", {
        "UPDATE[入库] SET 数量 = 5 WHERE 单号 = 100",
        "\tUPDATE 入库\nSET 数量 = 5\tWHERE\n单号 = 100",
        "update 入库 AS r set r.数量 = 1 where r.单号 = (SELECT 1 FROM x WHERE y = 2)",
        "INSERT\tINTO[入库](单号) VALUES (1)",
        "DELETE\n*\nFROM\t入库\tWHERE 名称 = \"a WHERE b\"",
        "PARAMETERS x Long; UPDATE 入库 SET 数量 = x WHERE [it's] = 1",
        "SELECT * FROM 入库 WHERE a = 1",
    });
}

const char* Operation(jet::StatementKind kind)
{
    switch (kind) {
    case jet::StatementKind::Insert: return kTriggerAdd;
    case jet::StatementKind::Update: return kTriggerChange;
    case jet::StatementKind::Delete: return kTriggerDelete;
    default: return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString sql(std::string(reinterpret_cast<const char*>(data), size));
    CMsgBatch batch;
    ActionStatement statement;
    const BOOL read = ReadActionStatement(sql, statement);
    CMsgBatch::Clear();
    if (read && statement.where >= 0) {
        CString word = sql.Mid(statement.where, 5);
        word.MakeUpper();
        fuzz::Require(word == "WHERE", "a WHERE that is not one", sql.str());
    }
    const char* operation = nullptr;
    try {
        operation = Operation(jet::JetSqlTranslator().Translate(sql).kind);
    } catch (const jet::TranslateError&) {
    }
    if (!operation || !read)
        return 0;
    fuzz::Require(statement.operation == CString(operation), "an action statement read as another",
                  sql.str());
    fuzz::Require(!statement.table.IsEmpty(), "an action statement without its table", sql.str());
    return 0;
}
