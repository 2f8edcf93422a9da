// Jet SQL as users type it and the system composes it, translated for SQLite;
// the data view's reading of typed SELECTs and conditions, the key
// equalities it writes from stored values, the key fields it adds to a
// stored detail SELECT and the key pairs it reads from a stored relation.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "forms/DataViewDetails.h"
#include "forms/DataViewSql.h"
#include "platform/dao/JetSqlTranslator.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("sql", {
        "SELECT [编号], [姓名] FROM [人员] WHERE [姓名]=\"张三\" ORDER BY [编号] DESC",
        "SELECT DISTINCT TOP 5 PERCENT 人员.编号 FROM 人员 INNER JOIN 部门 ON 人员.部门=部门.名称",
        "PARAMETERS [起始] DateTime, [名称] Text (50); SELECT * FROM [表] WHERE [日期]>=[起始] AND [名] LIKE \"张*\"",
        "SELECT [姓名] & \"-\" & [备注], 7 Mod 3, 7 \\ 2, 2 ^ 3, -2 ^ 2, &H1F FROM [人员] WHERE [生日]=#12/31/2005 10:05:00#",
        "TRANSFORM Sum([金额]) SELECT [客户] FROM [订单] GROUP BY [客户] PIVOT Format([日期],\"yyyy\") IN (\"2004\",\"2005\")",
        "INSERT INTO [备份] SELECT * FROM [订单] IN \"d:\\old.mdb\" WHERE IIF([数量]>0, True, False)",
        "UPDATE [库存] SET [数量]=[数量]-1, [备注]=Null WHERE [编号] IN (SELECT [编号] FROM [出库]);",
        "DELETE * FROM [临时] WHERE NOT EXISTS (SELECT 1 FROM [主表] WHERE [主表]![键]=[临时].[键])",
        "SELECT Count(*), Avg([工资]) AS 平均 FROM [人员] GROUP BY [部门] HAVING Sum([工资]) > 1000 UNION ALL SELECT 1, 2 FROM [x]",
        "([数量] Between 1 And 100) Or ([单价] Is Not Null And Left([名称],2)<>\"乗务\")",
        "SELECT * FROM [订单], [订单明细] WHERE [订单].[订单号]=[订单明细].[订单号] ORDER BY [日期]",
        "where [客户]=\"O'Brien \"\" ]\"",
    });
}

void Translate(jet::JetSqlTranslator& translator, const CString& text)
{
    try {
        const jet::Translation t = translator.Translate(text);
        (void)t.Sql();
        (void)jet::JetSqlTranslator::SplitSelect(t.tokens);
    } catch (const jet::TranslateError&) {
    }
}

// The tables of a typed SELECT and the condition rule read any text; a stored
// key value goes into a detail SELECT as one string and nothing else.
void ReadAsDataView(const CString& text)
{
    CStringArray tables;
    int single = -1;
    ParseSourceTables(text, tables, &single);
    (void)AppendViewCondition("SELECT * FROM [t]", text);
    (void)StartsWithWhere(text);
    const int half = text.GetLength() / 2;
    CStringArray keys;
    keys.Add(text.Left(half));
    const std::vector<COleVariant> values{COleVariant(text)};
    CString equalities;
    CString literal;
    if (BuildKeyEqualities(text.Mid(half), keys, values, equalities) && RecordValueLiteral(values[0], literal)) {
        const std::vector<jet::JetToken> tokens = fuzz::LiteralTokens(literal);
        fuzz::Require(tokens.size() == 1 && tokens[0].kind == jet::JetToken::String, "a key value that is no string",
                      text.str());
        fuzz::Require(equalities.Right(literal.GetLength() + 1) == "=" + literal, "a key equality without its value",
                      equalities.str());
    }
}

// The length of the text's whole characters from its start up to `end`: a
// double-byte character that `end` cuts is left out. Characters are the
// scanners' own (a lead byte before a blank or quote stands alone).
int WholeCharacters(const CString& text, int end)
{
    const char* s = text.GetString();
    int i = 0;
    while (i < end) {
        const int step = GbkCharLength(s + i, s + text.GetLength());
        if (i + step > end)
            break;
        i += step;
    }
    return i;
}

// Key fields go into the field list of a stored detail SELECT between whole
// characters, the rest of it kept; a stored relation row gives detail keys
// only when it pairs every master key, and never reads past its end.
void ReadAsDetails(const CString& text)
{
    CStringArray names;
    names.Add("[t].[k]");
    const CString added = CDataViewDetails::WithSelectNames(text, names);
    if (added != text) {
        const CString inserted = ",[t].[k]";
        int differs = 0;
        while (differs < text.GetLength() && added[differs] == text[differs])
            ++differs;
        // Inserted at or a little before the first byte that differs.
        int at = -1;
        for (int p = std::max(0, differs - inserted.GetLength()); p <= differs && at < 0; ++p)
            if (added == text.Left(p) + inserted + text.Mid(p))
                at = p;
        fuzz::Require(at >= 0, "the SELECT changed beside the added names", added.str());
        fuzz::Require(at < 0 || WholeCharacters(text, at) == at, "names inside a double-byte character", text.str());
    }
    CStringArray relation;
    for (int start = 0; start <= text.GetLength();) {
        const int comma = text.Find(',', start);
        const int end = comma < 0 ? text.GetLength() : comma;
        relation.Add(text.Mid(start, end - start));
        start = end + 1;
    }
    for (int masterKeys = 0; masterKeys <= 3; ++masterKeys) {
        CStringArray keys;
        const BOOL paired = PairDetailKeys(relation, masterKeys, keys);
        fuzz::Require(!paired || (masterKeys > 0 && keys.GetSize() >= masterKeys),
                      "detail keys for fewer pairs than master keys", text.str());
        fuzz::Require(paired || keys.GetSize() == 0, "detail keys of a refused relation", text.str());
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
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    jet::JetSqlTranslator plain;
    Translate(plain, text);
    // Rule bodies: bare names become the row being written.
    jet::JetSqlTranslator rule;
    rule.SetRowQualifier("NEW", CString("t"));
    rule.SetNameResolver([](const std::string& qualifier, const std::string& name, std::string& replacement) {
        if (!qualifier.empty() || name.size() % 2)
            return false;
        replacement = jet::JetSqlTranslator::QuoteIdent(name);
        return true;
    });
    Translate(rule, text);
    ReadAsDataView(text);
    ReadAsDetails(text);
    return 0;
}
