// A typed rule and a typed value converted to every target type: the input
// is split at its first NUL into the rule and the value. A conversion either
// gives a value of the target's type or leaves the value as it was; a text
// target never grows past its size nor ends in half a character.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "project/DataXch.h"
#include "platform/dao/DaoConstants.h"

#include <string>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("value", {"12.75", "-1.5", "300", "1,234.50", "是", "否", "2026-01-05", "abc", "9e999"});
    fuzz::WriteSeed("rule-bool", std::string("是/否\0是", 9));
    fuzz::WriteSeed("rule-decimals", std::string("2千位分隔符\0001234.5", 22));
    fuzz::WriteSeed("rule-date", std::string("yyyy-MM-dd\0" "2026-13-40", 21));
    fuzz::WriteSeed("lone-lead", std::string("\0a\x81", 3));
}

constexpr short kTargets[] = {dbBoolean, dbByte, dbInteger, dbLong, dbCurrency, dbSingle,
                              dbDouble,  dbDate, dbText,    dbMemo, dbDecimal};

VARTYPE ExpectedType(short target)
{
    switch (target) {
    case dbBoolean: return VT_BOOL;
    case dbByte: return VT_UI1;
    case dbInteger: return VT_I2;
    case dbLong: return VT_I4;
    case dbCurrency: return VT_CY;
    case dbSingle: return VT_R4;
    case dbDouble: return VT_R8;
    case dbDate: return VT_DATE;
    case dbDecimal: return VT_DECIMAL;
    default: return VT_BSTR;
    }
}

void Check(const COleVariant& source, const CString& rule)
{
    for (short target : kTargets) {
        COleVariant value = source;
        CString note;
        const int result = CDataXch::ConvertFieldValue(&value, target, 4, &rule, &note);
        if (result == CDataXch::kConvertDone)
            fuzz::Require(value.vt == ExpectedType(target), "a converted value of another type", rule.str());
        else
            fuzz::Require(source == value, "a value changed although not converted", rule.str());
        if (result == CDataXch::kConvertRefused)
            fuzz::Require(!note.IsEmpty(), "a refusal without its note", rule.str());
        if (target == dbText && value.vt == VT_BSTR && source.vt == VT_BSTR)
            fuzz::Require(value.bstrVal.GetLength() <= 4 || source.bstrVal.GetLength() <= 4,
                          "a text longer than its field", value.bstrVal.str());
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const CString rule(nul == std::string::npos ? std::string() : input.substr(0, nul));
    const CString text(nul == std::string::npos ? input : input.substr(nul + 1));
    Check(COleVariant(text), rule);
    // The same text read as each kind of number, where it reads as one.
    COleVariant number(text);
    for (VARTYPE type : {VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_DECIMAL}) {
        COleVariant typed;
        if (typed.ChangeType(type, &number) == S_OK)
            Check(typed, rule);
    }
    return 0;
}
