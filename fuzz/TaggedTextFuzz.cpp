// The small languages inside definition texts as designers type them: query
// parameters, input lists, condition separators, SET clauses and the SQL
// scans under them.
#include "fuzz/FuzzSupport.h"

#include "db/SqlTextScan.h"
#include "doc/TaggedText.h"
#include "platform/core/StringArray.h"

#include <string>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("text", {
        "订单.日期 <P> 起始日期 </P>, 地区<IPL>华北,华南</IPL> AS 区域",
        "SET [数量] = [数量] + 1, 单价 = IIF(a, 1, 2), [订单].[金额] = 0",
        "UPDATE 订单 set 备注 = \"a,b\", 数量 = (1))",
        "B<IPLC>x,y</IPLC> AS 乙,C<IPL>1,2",
    });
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
    return 0;
}
