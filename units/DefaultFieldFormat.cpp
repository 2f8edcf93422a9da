/*
 * Picks a default display format by a switch on the DAO type; field kinds are mapped to a DAO type
 * first, so both entry points share one table, and a type without a case gets an empty text.
 */
#include "units/DefaultFieldFormat.h"

#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "units/FieldType.h"

namespace {

constexpr UINT IDS_DECIMAL_PLACES = 408; // "位小数"

} // namespace

CString GetDefaultFormatForDaoType(int daoType)
{
    switch (daoType) {
    case dbBoolean:
        return CString::FromUtf8("是/否");
    case dbCurrency:
        return CString::FromUtf8("元");
    case dbSingle:
        return "2" + LoadStringById(IDS_DECIMAL_PLACES);
    case dbDouble:
        return "02" + LoadStringById(IDS_DECIMAL_PLACES);
    case dbDate:
        return CString::FromUtf8("yyyy年MM月dd日");
    default:
        return CString();
    }
}

CString GetDefaultFormatForFieldType(int fieldKind) { return GetDefaultFormatForDaoType(FieldKindToDaoType(fieldKind)); }
