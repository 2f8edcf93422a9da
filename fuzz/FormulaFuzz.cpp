// Formulas as users type them: compiled in both name modes and evaluated
// without a form or a record behind them.
#include "fuzz/FuzzSupport.h"

#include "calc/FormulaEval.h"
#include "calc/MsgBatch.h"

#include <string>

namespace {

void WriteSeeds()
{
    // Numbered from zero, these nine texts become the seeds formula0 to formula8.
    fuzz::WriteTextSeeds("formula", {
        "[1]+[2]*3-(4/[5])^2",
        "max(min([1],{2}),int(3.5))>=2&[3]!=\"是\"|[4]==0",
        "leftstr(\"甲乙丙\",2)+rightstr([姓名],1)+midstr(\"abcdef\",2,3)",
        "dbltostr(strtodbl(\"1.5\")*2,3)+inttostr(strlen(\"中文\"))",
        "getyearfromtime(getcurrenttime())-year([日期])+totaldays([1]-[2])",
        "大于([数量],100)&小于等于([单价],9.99)",
        "getvalfrom(\"表\",\"字段\",\"[编号]=1\")+getreccount(\"表\",\"\")",
        "-(-.5+3)*-2",
        "\"a>=b\"+\"c<=d\"",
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
    // The length goes with the bytes, so the std::string keeps a NUL inside the input and does not
    // end at it.
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    CMsgBatch batch;
    for (int fieldNames = 0; fieldNames < 2; ++fieldNames) {
        // A fresh evaluator for each mode, so the second pass cannot lean on anything the first
        // one compiled.
        CFormulaEval eval(nullptr, fieldNames);
        // A negative result leaves nothing to evaluate; the other mode still gets its turn.
        if (eval.Compile(text) < 0)
            continue;
        CFormulaValue result;
        eval.Evaluate(&result);
    }
    // Reached whether or not either mode compiled, because a refused formula only skips its own
    // pass.
    CMsgBatch::Clear();
    return 0;
}
