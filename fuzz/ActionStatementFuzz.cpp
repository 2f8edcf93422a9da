// Action statements as typed into the query box or composed by triggers:
// whatever the translator takes as an INSERT, UPDATE or DELETE is read by the
// trigger check as that operation on the table the engine writes, or
// refused; never run past it. The records the triggers check are read with
// the statement's own parameters and condition.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "calc/MsgBatch.h"
#include "project/ActionSql.h"
#include "project/Trigger.h"
#include "platform/dao/JetConnection.h"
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

// The table the engine writes: the name after the first INTO, UPDATE or
// FROM of the translated statement, as the write guard takes it; empty when
// no plain name stands there.
CString WrittenTable(const jet::Translation& t)
{
    for (size_t i = 0; i + 1 < t.tokens.size(); ++i) {
        const jet::SqlToken& k = t.tokens[i];
        if (k.kind == jet::SqlToken::Keyword && (k.text == "INTO" || k.text == "UPDATE" || k.text == "FROM"))
            return t.tokens[i + 1].kind == jet::SqlToken::Ident ? jet::GbkOf(t.tokens[i + 1].text) : CString();
    }
    return CString();
}

bool SameParameters(const std::vector<jet::ParameterDecl>& a, const std::vector<jet::ParameterDecl>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].daoType != b[i].daoType)
            return false;
    return true;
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
    jet::Translation translated;
    try {
        translated = jet::JetSqlTranslator().Translate(sql);
        operation = Operation(translated.kind);
    } catch (const jet::TranslateError&) {
    }
    if (!operation || !read)
        return 0;
    fuzz::Require(statement.operation == CString(operation), "an action statement read as another",
                  sql.str());
    fuzz::Require(!statement.table.IsEmpty(), "an action statement without its table", sql.str());
    const CString written = WrittenTable(translated);
    fuzz::Require(written.IsEmpty() || written == statement.table, "triggers of another table than the one written",
                  sql.str());
    if (statement.operation == kTriggerAdd)
        return 0;
    const CString selection = ActionSelection(sql, statement);
    try {
        fuzz::Require(SameParameters(jet::JetSqlTranslator().Translate(selection).parameters, translated.parameters),
                      "records checked with other parameters than the statement's", selection.str());
    } catch (const jet::TranslateError&) {
        fuzz::Violation("records to check that cannot be read", selection.str());
    }
    return 0;
}
