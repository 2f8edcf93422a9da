// The transfer engine on real SQLite files: conversions of values between
// field types, and copies between tables with refused records, conditions,
// counted ranges and the values stored.
#include "project/DataXch.h"

#include "platform/core/Decimal.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/JetCollation.h"
#include "platform/dao/JetFunctions.h"
#include "tests/StoredFields.h"
#include "tests/calc/MessageRecorder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

struct Converted {
    int result;
    COleVariant value;
    CString note;
};

Converted Convert(const COleVariant& in, short type, LONG size, const char* rule = "")
{
    Converted c{0, in, CString()};
    const CString r = G(rule);
    c.result = CDataXch::ConvertFieldValue(&c.value, type, size, &r, &c.note);
    return c;
}

COleVariant Text(const char* utf8) { return COleVariant(G(utf8)); }
COleVariant Bool(bool b) { return COleVariant(short(b ? 1 : 0), VT_BOOL); }
COleVariant Money(LONGLONG amount) { return COleVariant(COleCurrency::FromAmount(amount)); }

} // namespace

TEST(DataXchConvert, NumbersConvertExactly)
{
    Converted c = Convert(Text("12.75"), dbCurrency, 8);
    ASSERT_EQ(c.value.vt, VT_CY);
    EXPECT_EQ(c.value.cyVal.int64, 127500); // 12.7500, not 12.0000
    c = Convert(Money(127500), dbDouble, 8);
    ASSERT_EQ(c.value.vt, VT_R8);
    EXPECT_EQ(c.value.dblVal, 12.75); // not 12.0
    c = Convert(COleVariant(12.75), dbCurrency, 8);
    EXPECT_EQ(c.value.cyVal.int64, 127500);
    c = Convert(COleVariant(0.29), dbCurrency, 8);
    EXPECT_EQ(c.value.cyVal.int64, 2900); // no binary crumbs

    struct { double in; LONG out; } truncated[] = {{1.5, 1}, {-1.5, -1}, {255.9, 255}};
    for (const auto& t : truncated) {
        c = Convert(COleVariant(float(t.in)), t.out == 255 ? dbByte : dbInteger, 2);
        ASSERT_EQ(c.result, CDataXch::kConvertDone) << t.in;
        EXPECT_EQ(t.out == 255 ? LONG(c.value.bVal) : LONG(c.value.iVal), t.out) << t.in;
    }
}

// A magnitude far below the field's last place is 0 at the field's scale;
// its power of ten once overflowed and divided by zero.
TEST(DataXchConvert, TinyNumbersConvertToZero)
{
    for (const COleVariant& in : {Text("1e-200"), Text("-1e-300"), COleVariant(1e-200), COleVariant(-5e-324)}) {
        Converted c = Convert(in, dbCurrency, 8);
        ASSERT_EQ(c.result, CDataXch::kConvertDone);
        ASSERT_EQ(c.value.vt, VT_CY);
        EXPECT_EQ(c.value.cyVal.int64, 0);
        c = Convert(in, dbDecimal, 16, "2");
        ASSERT_EQ(c.result, CDataXch::kConvertDone);
        ASSERT_EQ(c.value.vt, VT_DECIMAL);
        EXPECT_EQ(FormatDecimal(c.value.decVal), CString("0.00")); // at the rule's two places
    }
}

TEST(DataXchConvert, ValuesTheTargetCannotHoldAreRefusedWithANote)
{
    struct { COleVariant in; short type; } cases[] = {
        {COleVariant(LONG(300)), dbByte},   {COleVariant(LONG(-1)), dbByte},
        {COleVariant(LONG(40000)), dbInteger}, {COleVariant(1e12), dbLong},
        {Text("abc"), dbLong},              {Text("12x"), dbDouble},
        {Text("abc"), dbCurrency},          {Money(3000000LL * 10000), dbInteger},
        {Text("99-99-99"), dbDate},
    };
    for (auto& t : cases) {
        const COleVariant before = t.in;
        Converted c{0, t.in, CString()};
        const CString rule = t.type == dbDate ? G("yyyy-MM-dd") : CString();
        c.result = CDataXch::ConvertFieldValue(&c.value, t.type, 4, &rule, &c.note);
        EXPECT_EQ(c.result, CDataXch::kConvertRefused) << int(t.type);
        EXPECT_TRUE(c.value == before) << int(t.type);
        EXPECT_FALSE(c.note.IsEmpty()) << int(t.type);
    }
}

TEST(DataXchConvert, TextsAreCutOnCharacters)
{
    EXPECT_EQ(U(Convert(Text("abcdef"), dbText, 4).value.bstrVal), "abcd");
    // The fourth byte begins a double-byte character: three stay.
    EXPECT_EQ(U(Convert(Text("abc是"), dbText, 4).value.bstrVal), "abc");
    EXPECT_EQ(U(Convert(Text("是否"), dbText, 3).value.bstrVal), "是");
    EXPECT_EQ(U(Convert(Text("是否"), dbText, 4).value.bstrVal), "是否");
    EXPECT_EQ(U(Convert(Text("是否"), dbText, 0).value.bstrVal), "");
    EXPECT_EQ(U(Convert(Text("是否是否"), dbMemo, 2).value.bstrVal), "是否是否");
}

TEST(DataXchConvert, BooleanRulesReadTheirTexts)
{
    struct { const char* rule; const char* text; bool expected; } cases[] = {
        {"是/否", "是", true},  {"是/否", "否", false}, {"是/否", "也许", true},
        {"/否", "是", true},    {"/否", "否", false},   {"/否", "其他", true},
        {"是/", "是", true},    {"是/", "否", false},   {"是/", "其他", false},
        {"", "0", false},       {"", "7", true},
    };
    for (const auto& t : cases) {
        Converted c = Convert(Text(t.text), dbBoolean, 1, t.rule);
        ASSERT_EQ(c.value.vt, VT_BOOL) << t.rule << " " << t.text;
        EXPECT_EQ(c.value.boolVal != 0, t.expected) << t.rule << " " << t.text;
    }
    // The rule /否 has its '/' first: a boolean writes the standard texts.
    EXPECT_EQ(U(Convert(Bool(true), dbText, 10, "/否").value.bstrVal), "True");
    EXPECT_EQ(U(Convert(Bool(false), dbText, 10, "/否").value.bstrVal), "False");
    EXPECT_EQ(U(Convert(Bool(false), dbText, 10, "对/错").value.bstrVal), "错");
}

TEST(DataXchConvert, MissingRulesLeaveTheValueWithTheirNote)
{
    Converted c = Convert(COleVariant(LONG(5)), dbDecimal, 16);
    EXPECT_EQ(c.value.vt, VT_I4);
    EXPECT_EQ(U(c.note), "试图转换到数值型(Decimal 或 Numeric)数据，你没有指定适当的转换规则(数据格式)。");
    c = Convert(Text("2026-01-05"), dbDate, 8);
    EXPECT_EQ(c.value.vt, VT_BSTR);
    EXPECT_EQ(U(c.note), "文本类型转换为日期类型必须指定适当的转换规则。");
    c = Convert(Text("2026-01-05"), dbDate, 8, "yyyy-MM-dd");
    ASSERT_EQ(c.value.vt, VT_DATE);
    EXPECT_EQ(U(COleDateTime(c.value.date).Format("%Y/%m/%d")), "2026/01/05");
    c = Convert(Text("1,234.5"), dbDecimal, 16, "2");
    ASSERT_EQ(c.value.vt, VT_DECIMAL);
    EXPECT_EQ(U(FormatDecimal(c.value.decVal)), "1234.50");
}

// ---- the engine on SQLite files ---------------------------------------------

class DataXchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = Path("a.mdb");
        CDaoDatabase db;
        db.Create(m_path);
        db.Close();
        m_db.Open(m_path);
        m_previous = CDataXch::SetRefusalPrompt([this](const CString& question, const CString& details) {
            prompts.push_back(U(question) + "|" + U(details));
            return answer;
        });
    }
    void TearDown() override
    {
        CDataXch::SetRefusalPrompt(m_previous);
        m_db.Close();
    }
    CString Path(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // A table (号 long with a primary key, 名 text 20, 值 given type).
    void MakeTable(const char* name, short valueType = dbLong)
    {
        CDaoTableDef td(&m_db);
        td.Create(G(name));
        td.CreateField(G("号"), dbLong, 4);
        td.CreateField(G("名"), dbText, 20);
        td.CreateField(G("值"), valueType, valueType == dbText ? 20 : 0);
        CDaoIndexInfo pk;
        pk.m_strName = "pk";
        pk.SetFields({{G("号"), FALSE}});
        pk.m_bPrimary = TRUE;
        td.CreateIndex(pk);
        td.Append();
    }
    // A field of each kind the copy meets, in this order; `last` adds a
    // blob field or a number field with a default after them.
    enum class Last { None, Blob, Default };
    void MakeTableOfEveryKind(const char* name, LONG textSize, Last last)
    {
        CDaoTableDef td(&m_db);
        td.Create(G(name));
        td.CreateField(G("号"), dbLong, 4);
        td.CreateField(G("长"), dbLong, 4);
        td.CreateField(G("双"), dbDouble, 8);
        td.CreateField(G("钱"), dbCurrency, 8);
        td.CreateField(G("文"), dbText, textSize);
        td.CreateField(G("备"), dbMemo, 0);
        td.CreateField(G("日"), dbDate, 8);
        if (last == Last::Blob)
            td.CreateField(G("二"), dbLongBinary, 0);
        if (last == Last::Default) {
            CDaoFieldInfo unset;
            unset.m_strName = G("缺");
            unset.m_nType = dbLong;
            unset.m_lSize = 4;
            unset.m_strDefaultValue = "5";
            td.CreateField(unset);
        }
        td.Append();
    }
    void Fill(const char* table, int from, int to)
    {
        for (int i = from; i <= to; ++i)
            m_db.Execute(G("INSERT INTO [") + G(table) + "] VALUES (" + FormatString("%d, 'n%d', %d", i, i, i) + ")");
    }
    long Count(const char* sql)
    {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenSnapshot, G(sql));
        COleVariant v = rs.GetFieldValue(0);
        v.ChangeType(VT_I4);
        return v.lVal;
    }
    static CStringArray Fields(std::initializer_list<const char*> names)
    {
        CStringArray out;
        for (const char* n : names)
            out.Add(G(n));
        return out;
    }
    int Transfer(const char* target, const char* source, const char* condition, const CString& sourceDb = CString())
    {
        const CStringArray fields = Fields({"号", "名", "值"});
        CStringArray rules;
        rules.SetSize(3);
        CDataXch xch;
        return xch.TransferTable(m_path, sourceDb.IsEmpty() ? m_path : sourceDb, "", "", G(target), G(source), "",
                                 "", fields, fields, G(condition), rules, &added, message, &matched, nullptr,
                                 nullptr, nullptr);
    }

    // 源 copied into 乙 by position (as the transfer copies) and into 丙 by name
    // (always through the variant): the records each added, -1 where the copy failed.
    struct Copies {
        int byPosition = -1;
        int byName = -1;
        std::string messages;
    };
    Copies CopyByPositionAndByName(const CStringArray& fields)
    {
        Copies copies;
        CStringArray rules;
        rules.SetSize(fields.GetSize());
        CDataXch xch;
        if (xch.TransferTable(m_path, m_path, "", "", G("乙"), G("源"), "", "", fields, fields, "", rules, &added,
                              message, &matched, nullptr, nullptr, nullptr))
            copies.byPosition = added;
        copies.messages = U(message);
        CDaoRecordset source(&m_db), target(&m_db);
        source.Open(dbOpenDynaset, CDataXch::BuildSelectText(fields, G("源")), dbReadOnly);
        target.Open(dbOpenDynaset, CDataXch::BuildSelectText(fields, G("丙")), dbAppendOnly);
        CStringArray byName;
        byName.Copy(fields);
        CXchAddOptions options;
        options.pSourceFields = &byName;
        if (CDataXch::CopyRecords(&source, &target, &rules, &added, &message, &matched, nullptr, &options))
            copies.byName = added;
        copies.messages += " | " + U(message);
        return copies;
    }

    QTemporaryDir m_dir;
    CString m_path;
    CDaoDatabase m_db;
    CDataXch::RefusalPrompt m_previous;
    std::vector<std::string> prompts;
    BOOL answer = TRUE;
    int added = -1, matched = -1;
    CString message;
};

TEST_F(DataXchTest, TheSameTableOfTheSameDatabaseIsRefused)
{
    MakeTable("甲");
    Fill("甲", 1, 3);
    EXPECT_EQ(Transfer("甲", "甲", ""), 0);
    EXPECT_EQ(U(message), "不能在同一个数据库中的同一个数据表中进行数据传递。\r\n");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [甲]"), 3);
}

TEST_F(DataXchTest, ConditionsJoinTheSelectText)
{
    const CString base = CDataXch::BuildSelectText(Fields({"号", "名"}), G("甲"));
    EXPECT_EQ(U(base), "SELECT [号],[名]FROM [甲]");
    struct { const char* condition; const char* expected; } cases[] = {
        {"", "SELECT [号],[名]FROM [甲]"},
        {"[号]>2", "SELECT [号],[名]FROM [甲] WHERE [号]>2"},
        {"  where [号]>2", "SELECT [号],[名]FROM [甲]   where [号]>2"},
        {"WHERE [号]>2", "SELECT [号],[名]FROM [甲] WHERE [号]>2"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(U(CDataXch::AppendCondition(base, G(t.condition))), t.expected) << t.condition;
    // Same database, another table: the condition picks the records.
    MakeTable("甲");
    MakeTable("乙");
    Fill("甲", 1, 6);
    EXPECT_EQ(Transfer("乙", "甲", "where [号] > 4"), 1) << U(message);
    EXPECT_EQ(matched, 2);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Count("SELECT SUM([号]) FROM [乙]"), 11);
}

TEST_F(DataXchTest, OneRefusalPromptPerErrorAndYesSkipsTheRest)
{
    MakeTable("甲");
    MakeTable("乙");
    Fill("甲", 1, 12);
    Fill("乙", 3, 12); // ten records already there: ten key violations
    EXPECT_EQ(Transfer("乙", "甲", ""), 1) << U(message);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].rfind("发现不能导入记录！", 0), 0u);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(matched, 12);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [乙]"), 12);
}

TEST_F(DataXchTest, NoStopsTheCopyAndKeepsWhatWasAdded)
{
    MakeTable("甲");
    MakeTable("乙");
    Fill("甲", 1, 5);
    Fill("乙", 3, 3);
    answer = FALSE;
    EXPECT_EQ(Transfer("乙", "甲", ""), 0);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_NE(U(message).find("3022"), std::string::npos) << U(message);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [乙]"), 3);
}

TEST_F(DataXchTest, AValueTooLargeForAByteIsRefusedNotWrapped)
{
    MakeTable("甲");
    MakeTable("乙", dbByte);
    m_db.Execute(G("INSERT INTO [甲] VALUES (1, 'a', 300)"));
    m_db.Execute(G("INSERT INTO [甲] VALUES (2, 'b', 30)"));
    m_db.Execute(G("INSERT INTO [甲] VALUES (3, 'c', 20)"));
    EXPECT_EQ(Transfer("乙", "甲", ""), 1) << U(message);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find("300"), std::string::npos) << prompts[0];
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [乙] WHERE [值]=44"), 0);
    EXPECT_EQ(Count("SELECT SUM([值]) FROM [乙]"), 50);
}

TEST_F(DataXchTest, ACountedCopyStartsAtTheCurrentRecord)
{
    MakeTable("甲");
    MakeTable("乙");
    Fill("甲", 1, 100);
    CDaoRecordset source(&m_db), target(&m_db);
    source.Open(dbOpenDynaset, G("SELECT [号],[名],[值] FROM [甲] ORDER BY [号]"), dbReadOnly);
    target.Open(dbOpenDynaset, G("SELECT [号],[名],[值] FROM [乙]"), dbAppendOnly);
    source.Move(39);
    CXchAddOptions options;
    options.bUseCount = 1;
    options.nCount = 5;
    EXPECT_EQ(CDataXch::CopyRecords(&source, &target, nullptr, &added, &message, &matched, nullptr, &options), 1);
    EXPECT_EQ(added, 5);
    EXPECT_EQ(Count("SELECT MIN([号]) FROM [乙]"), 40);
    EXPECT_EQ(Count("SELECT MAX([号]) FROM [乙]"), 44);
    // Without options the whole source is copied from its first record.
    source.Move(10);
    m_db.Execute(G("DELETE FROM [乙]"));
    EXPECT_EQ(CDataXch::CopyRecords(&source, &target, nullptr, &added, &message, &matched, nullptr, nullptr), 1);
    EXPECT_EQ(added, 100);
    EXPECT_EQ(matched, 100);
}

TEST_F(DataXchTest, ADbaseFileIsReadAsASource)
{
    // A dBase III table: 号 N(5), 名 C(10), 值 N(5), two records.
    std::string b(32 + 96 + 1, '\0');
    b[0] = 0x03;
    b[4] = 2;
    b[8] = char(129);
    b[10] = char(1 + 20);
    const struct { const char* name; char type; int len; } fields[] = {{"号", 'N', 5}, {"名", 'C', 10}, {"值", 'N', 5}};
    for (int i = 0; i < 3; ++i) {
        char* d = &b[size_t(32 + 32 * i)];
        const CString name = G(fields[i].name);
        std::memcpy(d, name.GetString(), size_t(name.GetLength()));
        d[11] = fields[i].type;
        d[16] = char(fields[i].len);
    }
    b[128] = 0x0D;
    b += std::string(" ") + "    7" + "seven     " + "   70";
    b += std::string(" ") + "    8" + "eight     " + "   80";
    b += "\x1A";
    QDir().mkpath(m_dir.filePath("dbf"));
    const CString file = Path("dbf/源.dbf");
    std::ofstream(file.ToUtf8(), std::ios::binary) << b;
    MakeTable("乙");
    EXPECT_EQ(Transfer("乙", "源", "", file), 1) << U(message);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Count("SELECT SUM([值]) FROM [乙]"), 150);
}

// A field takes its source field's value without the variant where that
// gives the same value. The same records copied by field name (always through
// the variant) must store the very same values, each with its storage class.
TEST_F(DataXchTest, FieldsOfOneTypeStoreWhatTheirConversionGives)
{
    MakeTableOfEveryKind("源", 20, Last::None);
    MakeTableOfEveryKind("乙", 4, Last::Default);
    MakeTableOfEveryKind("丙", 4, Last::Default);
    // The source text's own sizes differ from the target's, which cuts.
    // A date always takes the general way, beside fields that go across as they are.
    const char* rows[] = {
        "1, 7, 1.5, 2.71828, 'abc', 'memo', 46027.5",
        "2, -2147483648, 0.1, -0.00005, 'abcd', 'x中y', 0.25",
        "3, 2147483647, 1e300, 922337203685477, 'abcdefgh', '中文', 2958465.75",
        "4, NULL, NULL, NULL, NULL, NULL, NULL",
        "5, 0, 2, 3, '中文字', 'a''b', 46027",
    };
    for (const char* row : rows)
        m_db.Execute(G("INSERT INTO [源] VALUES (") + G(row) + ")");
    const Copies copies = CopyByPositionAndByName(Fields({"号", "长", "双", "钱", "文", "备", "日"}));
    EXPECT_EQ(copies.byPosition, 5) << copies.messages;
    EXPECT_EQ(copies.byName, 5) << copies.messages;
    m_db.Close();
    const std::string path = U(m_path);
    const auto stored = [&path](const char* table, int key) {
        return StoredFields(path, ("SELECT 长, 双, 钱, 文, 备, 缺 FROM " + std::string(table) + " WHERE 号 = " +
                                   std::to_string(key)).c_str());
    };
    // What the person gets, as SQLite reads the same values written out (a
    // whole amount of money keeps as an integer; the statement that stored
    // the source's -0.00005 kept it to four decimals, half to even: 0).
    const char* expected[] = {
        "SELECT 7, 1.5, 2.7183, 'abc', 'memo', 5",
        "SELECT -2147483648, 0.1, 0, 'abcd', 'x中y', 5",
        "SELECT 2147483647, 1e300, 922337203685477, 'abcd', '中文', 5",
        "SELECT NULL, NULL, NULL, NULL, NULL, 5",
        "SELECT 0, 2.0, 3, '中文', 'a''b', 5",
    };
    const auto storedDate = [&path](const char* table, int key) {
        return StoredFields(path, ("SELECT 日 FROM " + std::string(table) + " WHERE 号 = " + std::to_string(key)).c_str());
    };
    const char* expectedDates[] = {"SELECT 46027.5", "SELECT 0.25", "SELECT 2958465.75", "SELECT NULL", "SELECT 46027"};
    for (int key = 1; key <= 5; ++key) {
        EXPECT_EQ(stored("乙", key), StoredFields(path, expected[key - 1])) << "record " << key;
        EXPECT_EQ(stored("乙", key), stored("丙", key)) << "record " << key;
        EXPECT_EQ(storedDate("源", key), StoredFields(path, expectedDates[key - 1])) << "record " << key;
        EXPECT_EQ(storedDate("乙", key), storedDate("源", key)) << "record " << key;
        EXPECT_EQ(storedDate("丙", key), storedDate("源", key)) << "record " << key;
    }
    m_db.Open(m_path);
}

// Values as another program may have stored them (money not kept to four
// decimals, half units, sums beyond what a double holds to the unit, whole
// numbers in real fields, Chinese text, blobs) cross by position, where the
// same kinds go across as they are, exactly as by name, through the variant.
TEST_F(DataXchTest, StoredValuesCrossByPositionAsThroughTheirConversion)
{
    MakeTableOfEveryKind("源", 20, Last::Blob);
    MakeTableOfEveryKind("乙", 10, Last::Blob);
    MakeTableOfEveryKind("丙", 10, Last::Blob);
    // 长, 双, 钱, 文, 备, 日, 二
    const std::string cases[] = {
        "7, 1.5, 2.71828, 'abc', 'memo', 46027.5, x'00ff'",
        "-2147483648, -0.0, 0.00005, '中文', '中文备注', 0.25, x''",
        "2147483647, 1e300, -0.00005, 'abcdefghij', '" + std::string(300, 'm') + "', 2958465.75, x'0a0b'",
        "-1, 5, 0.3, ' ', 'a''b', 46027, NULL",
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "'12', '1.25', 5, 12, 3.5, '2026-01-05', 'text'",
        "0, 2.5e-5, 1.00005, 'x中y', 'x', 2958465.75, x'e4b8ad'",
        "1, 0.1, 112589990684.2625, 'a b', ' c ', -657434, x'00'",
        "2, 3, -112589990684.26245, 'Z', 'z', 0, x'01'",
        "3, 4, 922337203685477, 'q', 'q', 1, x'02'",
        "4, 5, 123456789012345.6789, 'r', 'r', 2, x'03'",
        "5, 6, -922337203685477.5807, 's', 's', 3, x'04'",
        "6, 7, 1e20, 't', 't', 4, x'05'",
        "8, 9, 0.99995, 'u', 'u', 5, x'06'",
        // Text GBK holds, at the field's size in GBK bytes and beyond it; text
        // it does not hold, or that is no UTF-8, or a character not in its
        // shortest form: what the conversion makes of them.
        "9, 10, 1, '中文字体五', '中文备注€', 6, x'07'",
        "10, 11, 2, '中文字体五六', 'x😀y', 7, x'08'",
        "11, 12, 3, '€한', CAST(x'c0af' AS TEXT), 8, x'09'",
        "12, 13, 4, CAST(x'e4b8' AS TEXT), CAST(x'eda080' AS TEXT), 9, x'0a'",
    };
    m_db.Close();
    const std::string path = U(m_path);
    {
        sqlite3* db = nullptr;
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(
            sqlite3_open(path.c_str(), &db) == SQLITE_OK ? db : nullptr, sqlite3_close);
        ASSERT_TRUE(closer);
        jet::RegisterCollation(db);
        jet::RegisterFunctions(db);
        int key = 0;
        for (const std::string& values : cases) {
            const std::string sql = "INSERT INTO 源 VALUES (" + std::to_string(++key) + ", " + values + ")";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(db);
        }
    }
    m_db.Open(m_path);
    const int count = int(std::size(cases));
    const Copies copies = CopyByPositionAndByName(Fields({"号", "长", "双", "钱", "文", "备", "日", "二"}));
    // Money beyond its range (cases 12 and 13) is refused either way.
    EXPECT_EQ(copies.byPosition, count - 2) << copies.messages;
    EXPECT_EQ(copies.byName, count - 2) << copies.messages;
    m_db.Close();
    const auto stored = [&path](const char* table, int key) {
        return StoredFields(path, ("SELECT 长, 双, 钱, 文, 备, 日, 二 FROM " + std::string(table) + " WHERE 号 = " +
                                   std::to_string(key)).c_str());
    };
    for (int key = 1; key <= count; ++key)
        EXPECT_EQ(stored("乙", key), stored("丙", key)) << "case " << key << ": " << cases[key - 1];
    // Half a unit rounds away from zero, as the variant's money reads it.
    EXPECT_EQ(StoredFields(path, "SELECT 钱 FROM 乙 WHERE 号 = 2"), StoredFields(path, "SELECT 0.0001"));
    EXPECT_EQ(StoredFields(path, "SELECT 钱 FROM 乙 WHERE 号 = 3"), StoredFields(path, "SELECT -0.0001"));
    EXPECT_EQ(StoredFields(path, "SELECT 文, 备 FROM 乙 WHERE 号 = 15"), StoredFields(path, "SELECT '中文字体五', '中文备注€'"));
    EXPECT_EQ(StoredFields(path, "SELECT 文, 备 FROM 乙 WHERE 号 = 16"), StoredFields(path, "SELECT '中文字体五', 'x?y'"));
    m_db.Open(m_path);
}
