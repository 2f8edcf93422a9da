// Trend chart statements built from random definitions (typed x lists, y
// texts, clues, trend lines, given SQL with filters) and handed to the SQL
// translator as the chart hands them to the database.
#include "fuzz/FuzzSupport.h"

#include "trend/TrendStatements.h"
#include "platform/dao/JetSqlTranslator.h"

#include <string>
#include <vector>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("definition", {
        "011销售\n日期\n金额\nSum\n\n\n\n\n",
        "410气象\n日期\n温度\nAvg\n\n(Year([日期])=2024)\x1f(Year([日期])=2025)\n2024\x1f" "2025\n\n",
        "021产品\n产品名称\x1f类别\n单价\x1fSum(数量)\n\n(地区='华东')\n\n\n(客户='甲')\x1f(客户=\"乙\"\"\")\n",
        "000\n\nx\n\n\n\n\n\nSELECT 月份, Sum(金额) FROM 销售 GROUP BY 月份 ORDER BY 月份\x1e年度=2001",
        "711[t]\n[d]]\nv\x1f(\nMax\n(\n)\n\n\n",
    });
}

// The input: three flag characters (granularity digit, then bit 0 date axis
// and bit 1 typed x list, then bit 0 plain table), then
// texts apart by line breaks: table, x fields, y fields, aggregate, where,
// clues, clue names, trend lines, given SQL; lists apart by 0x1f; the SQL's
// filter after 0x1e.
std::vector<CString> Parts(const std::string& text, char separator)
{
    std::vector<CString> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.emplace_back(text.substr(from, at - from).c_str());
    parts.emplace_back(text.substr(from).c_str());
    return parts;
}

void Fill(CStringArray& list, const CString& text)
{
    if (text.IsEmpty())
        return;
    for (const CString& item : Parts(text.GetString(), '\x1f'))
        list.Add(item);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    TrendQueryDefinition d;
    // Any granularity, also one a damaged definition holds, must stay safe.
    d.granularity = int(data[0]) - '0';
    d.dateAxis = data[1] & 1;
    d.groupByX = (data[1] >> 1) & 1;
    d.leaveUndatedOut = (data[1] >> 2) & 1;
    d.plainTable = data[2] & 1;
    const std::vector<CString> texts = Parts(std::string(reinterpret_cast<const char*>(data + 3), size - 3), '\n');
    auto text = [&](size_t i) { return i < texts.size() ? texts[i] : CString(); };
    d.table = text(0);
    d.dateField = text(1).Left(40);
    Fill(d.xFields, text(1));
    Fill(d.yFields, text(2));
    d.aggregate = text(3);
    d.where = text(4);
    Fill(d.clues, text(5));
    Fill(d.clueNames, text(6));
    Fill(d.lines, text(7));
    const std::vector<CString> given = Parts(text(8).GetString(), '\x1e');
    d.sql = given[0];
    d.filter = given.size() > 1 ? given[1] : CString();
    d.groupBy = d.plainTable ? CString() : " GROUP BY " + text(1);

    auto translate = [](const CString& text) {
        jet::JetSqlTranslator translator;
        try {
            (void)translator.Translate(text).Sql();
        } catch (const jet::TranslateError&) {
        }
    };
    if (const CString count = TrendUndatedCountStatement(d); !count.IsEmpty())
        translate(count);
    std::vector<TrendStatement> statements;
    if (!BuildTrendStatements(d, statements))
        return 0;
    for (const TrendStatement& s : statements)
        translate(s.Text());
    return 0;
}
