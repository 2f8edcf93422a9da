// The small languages inside definition texts as designers type them: query
// parameters, input lists, condition separators, SET clauses and the SQL
// scans under them.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "db/SqlTextScan.h"
#include "project/TaggedText.h"
#include "platform/core/StringArray.h"

#include <string>
#include <vector>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("text", {
        "订单.日期 <P> 起始日期 </P>, 地区<IPL>华北,华南</IPL> AS 区域",
        "SET [数量] = [数量] + 1, 单价 = IIF(a, 1, 2), [订单].[金额] = 0",
        "UPDATE 订单 set 备注 = \"a,b\", 数量 = (1))",
        "B<IPLC>x,y</IPLC> AS 乙,C<IPL>1,2",
        "<IPLC>甲;乙</IPLC>\n<IPL>;x</IPL>\n<IPL>a\n<IPL><SQL>SELECT 名称 FROM 部门;</SQL></IPL>",
    });
}

// The extra-condition dialog's input texts, one a line: one list and one
// flag per text, and a list's items joined by ";" give back its source.
void CheckInputConditions(const CString& text)
{
    CStringArray inputs;
    int from = 0;
    for (int feed = text.Find('\n'); feed >= 0; feed = text.Find('\n', from)) {
        inputs.Add(text.Mid(from, feed - from));
        from = feed + 1;
    }
    inputs.Add(text.Mid(from));
    std::vector<std::vector<CString>> lists;
    std::vector<int> freeEntry;
    ParseInputConditions(inputs, lists, freeEntry);
    fuzz::Require(lists.size() == size_t(inputs.GetSize()) && freeEntry.size() == lists.size(),
                  "not one list per input text", text.str());
    for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i].empty()) {
            fuzz::Require(freeEntry[i] == 1, "no list but no typing either", inputs[int(i)].str());
            continue;
        }
        std::string joined;
        for (size_t k = 0; k < lists[i].size(); ++k)
            joined += (k ? ";" : "") + lists[i][k].str();
        fuzz::Require(inputs[int(i)].str().find(joined) != std::string::npos, "items that are no part of the text",
                      inputs[int(i)].str());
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
    CString parameter, list;
    SplitParameterText(text, parameter);
    SplitInputList(text, list);
    for (int at = FindConditionSeparator(text, 0); at >= 0; at = FindConditionSeparator(text, at + 1)) {
    }
    CStringArray names;
    ParseSetClauseFields(text, names);
    int position = 0;
    FindTopLevelKeyword(text, "AS", &position);
    IsSqlBalanced(text);
    CheckInputConditions(text);
    return 0;
}
