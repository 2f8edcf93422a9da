#include "units/FieldType.h"

#include "tests/units/GbkLiterals.h"

#include <gtest/gtest.h>

namespace {

// Every DAO type 0..24 with its kind, its strict kind, the DAO type the kind
// is created with, and the predicates over DAO types.
struct DaoCase {
    int daoType;
    int kind;
    int strictKind;
    int createdAs;
    bool supported, numeric, indexable;
    const char* name; // GetFieldKindName without fallback
};

const DaoCase kDaoCases[] = {
    {0, 17, -1, 11, false, false, false, ""},
    {1, 6, 6, 1, true, false, false, "布尔"},
    {2, 1, 1, 2, true, true, false, "字节"},
    {3, 2, 2, 3, true, true, true, "整型"},
    {4, 3, 3, 4, true, true, true, "长整型"},
    {5, 8, 8, 5, true, true, true, "货币"},
    {6, 4, 4, 6, true, true, true, "单精度型"},
    {7, 5, 5, 7, true, true, true, "双精度型"},
    {8, 7, 7, 8, true, false, true, "日期"},
    {9, 17, -1, 11, true, false, false, ""},
    {10, 0, 0, 10, true, false, true, "文本"},
    {11, 17, 17, 11, true, false, false, "OLE对象"},
    {12, 9, 9, 12, true, false, false, "备注"},
    {13, 17, -1, 11, false, false, false, ""},
    {14, 17, -1, 11, false, false, false, ""},
    {15, 17, -1, 11, true, false, false, ""},
    {16, 17, -1, 11, true, false, false, ""},
    {17, 17, -1, 11, true, false, false, ""},
    {18, 17, -1, 11, true, false, false, ""},
    {19, 17, -1, 11, true, false, false, ""},
    {20, 15, 15, 20, true, true, false, "数值"},
    {21, 17, -1, 11, true, false, false, ""},
    {22, 17, -1, 11, true, false, false, ""},
    {23, 17, -1, 11, true, false, false, ""},
    {24, 17, -1, 11, false, false, false, ""},
};

TEST(FieldType, DaoTypesMapToKindsAndBack)
{
    for (const DaoCase& c : kDaoCases) {
        SCOPED_TRACE(c.daoType);
        EXPECT_EQ(DaoTypeToFieldKind(c.daoType), c.kind);
        EXPECT_EQ(DaoTypeToFieldKindStrict(c.daoType), c.strictKind);
        EXPECT_EQ(FieldKindToDaoType(DaoTypeToFieldKind(c.daoType)), c.createdAs);
        EXPECT_EQ(bool(IsSupportedDaoType(c.daoType)), c.supported);
        EXPECT_EQ(bool(IsNumericDaoType(c.daoType)), c.numeric);
        EXPECT_EQ(bool(IsIndexableDaoType(c.daoType)), c.indexable);
        EXPECT_EQ(Utf8(GetFieldKindName(c.daoType, FALSE)), c.name);
        EXPECT_EQ(Utf8(GetFieldKindName(c.daoType, TRUE)), *c.name ? c.name : "文本");
        // Garbage above the low 16 bits is ignored by every DAO-type reader.
        const int garbled = c.daoType | 0x7A5B0000;
        EXPECT_EQ(DaoTypeToFieldKind(garbled), c.kind);
        EXPECT_EQ(DaoTypeToFieldKindStrict(garbled), c.strictKind);
        EXPECT_EQ(bool(IsSupportedDaoType(garbled)), c.supported);
    }
    // A negative low half is no type at all.
    EXPECT_EQ(DaoTypeToFieldKindStrict(0xFFFF), -1);
    EXPECT_FALSE(IsSupportedDaoType(0x10001 | 0x8000));
}

// Every kind with the DAO type it is created with and its predicates
// (text, number, number or currency, keyable, plain value, non-binary,
// binary or other).
struct KindCase {
    int kind;
    int daoType;
    const char* predicates; // one '1' or '0' per predicate in the order above
};

const KindCase kKindCases[] = {
    {0, 10, "1001110"},  {1, 2, "0111110"},   {2, 3, "0111110"},   {3, 4, "0111110"},
    {4, 6, "0110110"},   {5, 7, "0110110"},   {6, 1, "0000110"},   {7, 8, "0001110"},
    {8, 5, "0011110"},   {9, 12, "0000110"},  {10, 11, "0000001"}, {11, 11, "0000001"},
    {12, 11, "0000001"}, {13, 11, "0000001"}, {14, 11, "0000001"}, {15, 20, "0110110"},
    {16, 16, "0001010"}, {17, 11, "0000111"}, {18, 18, "0000110"}, {-1, -1, "0000110"},
};

TEST(FieldType, KindsMapToDaoTypesAndClassify)
{
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(FieldKindToDaoType(c.kind), c.daoType);
        const BOOL got[] = {IsTextFieldKind(c.kind),       IsNumberFieldKind(c.kind),
                            IsNumberOrCurrencyFieldKind(c.kind), IsKeyableFieldKind(c.kind),
                            IsPlainValueFieldKind(c.kind), IsNonBinaryFieldKind(c.kind),
                            IsBinaryOrOtherFieldKind(c.kind)};
        std::string flags;
        for (BOOL b : got)
            flags += b ? '1' : '0';
        EXPECT_EQ(flags, c.predicates);
    }
    // The kind is read with all its bits: a large kind comes back unchanged.
    EXPECT_EQ(FieldKindToDaoType(0x10000), 0x10000);
    EXPECT_EQ(FieldKindToDaoType(0x1000A), 0x1000A);
    EXPECT_EQ(GetDefaultTextLength(), 50);
}

TEST(FieldType, NamesAndDescriptionsAndTheWayBack)
{
    EXPECT_EQ(Utf8(GetFieldKindTitle(0)), "文本");
    EXPECT_EQ(Utf8(GetFieldKindTitle(15)), "数值");
    EXPECT_EQ(Utf8(GetFieldKindTitle(16)), "");
    EXPECT_EQ(Utf8(GetFieldKindDescription(2)), "整型，　　　　　占2个字节。数值范围：-32768~+32767");
    EXPECT_EQ(Utf8(GetFieldKindDescription(-1)), "");
    for (int kind = 0; kind < kFieldKindNameCount; ++kind)
        EXPECT_EQ(FieldKindFromDescription(GetFieldKindTitle(kind)), kind) << kind;
    EXPECT_EQ(FieldKindFromDescription(Gbk("文本 ")), kNoFieldKind);
    EXPECT_EQ(FieldKindFromDescription(GetFieldKindDescription(0)), kNoFieldKind);
    EXPECT_EQ(FieldKindFromDescription(CString()), kNoFieldKind);
}

} // namespace
