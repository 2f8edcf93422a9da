/*
 * Translates between DAO types and the system's field kinds, sorts both into classes and gives
 * kinds their names. DAO types are cut to their low 16 bits before they are compared, and the kind
 * number doubles as the index into the name, description and DAO type tables. The translation
 * loses detail one way: a picture kind maps to dbLongBinary, which maps back to kFieldOther.
 */
#include "units/FieldType.h"

#include "platform/dao/DaoConstants.h"

namespace {

// The cast keeps the sign: 0x10008 reads as 8, 0xFFFF as -1.
short LowHalf(int daoType) { return static_cast<short>(daoType & 0xFFFF); }

// The order must follow FieldKind from 0 to 15, as the kind is the index here and in
// kDescriptions, and FieldKindFromDescription returns the position as the kind.
const char* const kNames[kFieldKindNameCount] = {
    "文本", "字节", "整型", "长整型", "单精度型", "双精度型", "布尔", "日期",
    "货币", "备注", "格式文本", "图像", "OLE对象", "图元", "文档", "数值",
};

const char* const kDescriptions[kFieldKindNameCount] = {
    "文本类型，　　　长度可选择为1~255个字节。一个字母或数字占一个字节，一个汉字或全角字母数字占二个字节",
    "字节类型，　　　占1个字节。数值范围：0~255",
    "整型，　　　　　占2个字节。数值范围：-32768~+32767",
    "长整型，　　　　占4个字节。数值范围：-2147483648~+2147483647",
    "单精度型，　　　占4个字节。数值范围：±3.402823466e+38",
    "双精度型，　　　占8个字节。数值范围：±1.7976931348623158e+308",
    "布尔类型，　　　占1个字节。数值范围：0或1。布尔类型也称为是/否类型",
    "日期/时间类型， 占8个字节。数值范围：100年1月1日~9999年12月31日",
    "货币类型，　　　占8个字节。数值范围：±922337203685477.5807",
    "备注，　　　　　长度可变。 长度随文本长度的改变而改变",
    "格式文本，　　　长度可变。 与备注相似，只是格式文本中可以包含各式各样的字体",
    "图像，　　　　　长度可变。 可以是.bmp、.jpg、.pcx、.gif、.tif、.tga等格式的图像。",
    "OLE对象，　　　 长度可变。",
    "图元，　　　　　长度可变。 Windows图元",
    "文档，　　　　　长度可变。可以是诸如Word、Excel等各种类型的文件",
    "数值",
};

// GBK copies of the UTF-8 literals above, made once.
const CString& TableEntry(const char* const* table, int kind)
{
    static CString names[kFieldKindNameCount];
    static CString descriptions[kFieldKindNameCount];
    // The initializer of a local static runs once, at the first call, so both arrays are filled
    // before an entry is returned.
    static const bool ready = [] {
        for (int i = 0; i < kFieldKindNameCount; ++i) {
            names[i] = CString::FromUtf8(kNames[i]);
            descriptions[i] = CString::FromUtf8(kDescriptions[i]);
        }
        return true;
    }();
    (void)ready;
    // The table is chosen by its address; a pointer other than kNames selects the descriptions.
    return table == kNames ? names[kind] : descriptions[kind];
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }
bool IsLongBinaryContent(int kind) { return InRange(kind, kFieldFormattedText, kFieldDocument); }

} // namespace

int DaoTypeToFieldKind(int daoType)
{
    switch (LowHalf(daoType)) {
    case dbBoolean: return kFieldBoolean;
    case dbByte: return kFieldByte;
    case dbInteger: return kFieldInteger;
    case dbLong: return kFieldLong;
    case dbCurrency: return kFieldCurrency;
    case dbSingle: return kFieldSingle;
    case dbDouble: return kFieldDouble;
    case dbDate: return kFieldDate;
    case dbText: return kFieldText;
    case dbMemo: return kFieldMemo;
    case dbDecimal: return kFieldDecimal;
    default: return kFieldOther;
    }
}

int DaoTypeToFieldKindStrict(int daoType)
{
    const short type = LowHalf(daoType);
    // Long binary is taken out first because DaoTypeToFieldKind gives kFieldOther both for it and
    // for unlisted types; after this test kFieldOther can only mean unlisted.
    if (type == dbLongBinary)
        return kFieldOther;
    const int kind = DaoTypeToFieldKind(type);
    return kind == kFieldOther ? -1 : kind;
}

int FieldKindToDaoType(int kind)
{
    static const int kDaoTypes[] = {dbText, dbByte, dbInteger, dbLong, dbSingle, dbDouble,
                                    dbBoolean, dbDate, dbCurrency, dbMemo, dbLongBinary, dbLongBinary,
                                    dbLongBinary, dbLongBinary, dbLongBinary, dbDecimal};
    // As unsigned, a negative kind becomes a large number, misses the table and comes back
    // unchanged, so one comparison guards both ends of the index.
    const auto k = static_cast<unsigned>(kind);
    if (k < static_cast<unsigned>(kFieldKindNameCount))
        return kDaoTypes[k];
    return k == kFieldOther ? dbLongBinary : kind;
}

BOOL IsSupportedDaoType(int daoType)
{
    const short type = LowHalf(daoType);
    return InRange(type, 1, 12) || InRange(type, 15, 23);
}

BOOL IsNumericDaoType(int daoType)
{
    const short type = LowHalf(daoType);
    // In DAO's numbering currency lies between byte and double, so it is numeric here, while
    // IsNumberFieldKind leaves it out.
    return InRange(type, dbByte, dbDouble) || type == dbDecimal;
}

BOOL IsIndexableDaoType(int daoType)
{
    const short type = LowHalf(daoType);
    return InRange(type, dbInteger, dbDate) || type == dbText;
}

BOOL IsTextFieldKind(int kind) { return kind == kFieldText; }

BOOL IsNumberFieldKind(int kind) { return InRange(kind, kFieldByte, kFieldDouble) || kind == kFieldDecimal; }

BOOL IsNumberOrCurrencyFieldKind(int kind) { return IsNumberFieldKind(kind) || kind == kFieldCurrency; }

BOOL IsKeyableFieldKind(int kind)
{
    return InRange(kind, kFieldText, kFieldLong) || kind == kFieldDate || kind == kFieldCurrency ||
           kind == kFieldBigInt;
}

BOOL IsPlainValueFieldKind(int kind) { return !IsLongBinaryContent(kind) && kind != kFieldBigInt; }

// kFieldOther passes this test and IsBinaryOrOtherFieldKind too, so the two are not opposites.
BOOL IsNonBinaryFieldKind(int kind) { return !IsLongBinaryContent(kind); }

BOOL IsBinaryOrOtherFieldKind(int kind) { return IsLongBinaryContent(kind) || kind == kFieldOther; }

int GetDefaultTextLength() { return 50; }

CString GetFieldKindTitle(int kind)
{
    return InRange(kind, 0, kFieldKindNameCount - 1) ? TableEntry(kNames, kind) : CString();
}

CString GetFieldKindDescription(int kind)
{
    return InRange(kind, 0, kFieldKindNameCount - 1) ? TableEntry(kDescriptions, kind) : CString();
}

CString GetFieldKindName(int daoType, BOOL fallback)
{
    const int kind = DaoTypeToFieldKindStrict(daoType);
    // kFieldOther is 17 and has no entry in the name table, so the title of the OLE kind stands in
    // for it.
    if (kind == kFieldOther)
        return GetFieldKindTitle(kFieldOle);
    if (kind < 0)
        return fallback ? GetFieldKindTitle(kFieldText) : CString();
    return GetFieldKindTitle(kind);
}

int FieldKindFromDescription(const CString& text)
{
    for (int kind = 0; kind < kFieldKindNameCount; ++kind)
        if (TableEntry(kNames, kind) == text)
            return kind;
    return kNoFieldKind;
}
