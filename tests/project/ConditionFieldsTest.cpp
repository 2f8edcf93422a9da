// Custom condition fields of statistics items, queries and trend charts,
// matched against the fields of their tables.
#include "db/DefinitionRows.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "tests/project/DesignModelSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace design_model;

namespace {

// Checks how the document turns the condition field lists of statistics items, queries and trend
// charts into parallel arrays of names, captions, types, formats and input lists. The fixture
// gives each test a new document with two tables, 订单 and 客户, which share the field 地区, so a result
// shows which table an unqualified field went to. A test adds definition rows to that document, or
// writes a trend file beside its project path, then calls the matching getter and compares the
// arrays by index.
struct Outputs {
    CStringArray names, captions, formats, lists;
    CUIntArray types;

    std::vector<std::string> Names() const { return Utf8(names); }
};

class ConditionFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DATE is stored in upper case so that a lower-case spelling can be tried against it, and
        // 地区 is in both tables so that the order of listing decides.
        AddTable(doc, "订单", {{"DATE", kFieldDate, "yyyy-MM-dd"}, {"金额", kFieldCurrency, "元"}, {"地区"}});
        AddTable(doc, "客户", {{"地区"}, {"名称"}});
    }
    BOOL Stat(const char* name, Outputs& out)
    {
        return doc.GetStatConditionFields(G(name), out.names, out.captions, out.types, out.formats, out.lists);
    }
    void AddQuery(const char* name, const char* frame, const char* custom)
    {
        AddQueryRow(doc, {name, "", "", frame, custom, "", "0", ""});
    }
    CZarnDoc doc;
};

} // namespace

// An unqualified field goes to the first listed table that has it; a field
// written in lower-case letters finds its upper-case name and keeps its own
// spelling, caption and input list.
TEST_F(ConditionFields, StatisticsMatchTheirTablesInOrder)
{
    // Four items give three entries: 地区 goes to 客户, listed first in spite of its blanks and
    // brackets, and 无此字段, which neither table has, is dropped without making the call fail.
    AddStatistics(doc, "月报", 0x2100, " [客户] , 订单",
                  "地区 as 区域, 订单.date<IPL><SQL>select x from y</SQL></IPL> As 下单日, 无此字段, [订单].[金额]");
    Outputs out;
    ASSERT_TRUE(Stat("月报", out));
    EXPECT_EQ(out.Names(), (std::vector<std::string>{"客户.地区", "订单.date", "订单.金额"}));
    // A field without an "as" part gets its qualified name as caption, with the brackets removed.
    EXPECT_EQ(Utf8(out.captions), (std::vector<std::string>{"区域", "下单日", "订单.金额"}));
    EXPECT_EQ(Utf8(out.lists), (std::vector<std::string>{"", "<IPL><SQL>select x from y</SQL></IPL>", ""}));
    ASSERT_EQ(out.types.GetSize(), 3);
    EXPECT_EQ(out.types[1], UINT(kFieldDate));
    EXPECT_EQ(U(out.formats[1]), "yyyy-MM-dd");
}

TEST_F(ConditionFields, SecondCallAnswersFromTheCache)
{
    AddStatistics(doc, "月报", 0x2110, "订单", "金额");
    Outputs first, second;
    ASSERT_TRUE(Stat("月报", first));
    // A changed definition is not parsed again.
    doc.GetStatistics().RemoveAt(doc.GetStatistics().Find(G("月报")));
    // The row is exchanged in the collection itself under the same name and kind, so only a kept
    // result can still answer 金额.
    AddStatistics(doc, "月报", 0x2110, "订单", "地区");
    ASSERT_TRUE(Stat("月报", second));
    EXPECT_EQ(second.Names(), (std::vector<std::string>{"订单.金额"}));
}

TEST_F(ConditionFields, KindsWithoutAndWithTypedFields)
{
    // The table and field are the ones that kind 0x2110 accepts, so the FALSE and the empty arrays
    // come from the kind alone.
    AddStatistics(doc, "多查询", 0x2200, "订单", "金额");
    Outputs none;
    EXPECT_FALSE(Stat("多查询", none));
    EXPECT_EQ(none.names.GetSize(), 0);

    // For this kind an item is a name and a type divided by ";", and it needs no field in the
    // table: 订单 has neither 起始 nor 数目. The format follows from the type.
    AddStatistics(doc, "外部", 0x2500, "订单", "起始;日期, 数目 ; 双精度型");
    Outputs typed;
    ASSERT_TRUE(Stat("外部", typed));
    // The blank after a comma is dropped, but the one before ";" stays in the name.
    EXPECT_EQ(typed.Names(), (std::vector<std::string>{"起始", "数目 "}));
    EXPECT_EQ(typed.types[0], UINT(kFieldDate));
    EXPECT_EQ(U(typed.formats[0]), "yyyy年MM月dd日");
    EXPECT_EQ(U(typed.formats[1]), "02位小数");

    // An item without ";" stops the list with FALSE but keeps what came before.
    AddStatistics(doc, "坏的", 0x2700, "订单", "起始;日期, 无类型");
    Outputs broken;
    EXPECT_FALSE(Stat("坏的", broken));
    EXPECT_EQ(broken.Names(), (std::vector<std::string>{"起始"}));
    Outputs cached;
    // The call that returned FALSE still left its partial list in the cache, so asking again gives
    // TRUE with the same single entry. A caller sees the failure only once.
    EXPECT_TRUE(Stat("坏的", cached));
    EXPECT_EQ(cached.Names(), (std::vector<std::string>{"起始"}));
}

TEST_F(ConditionFields, QueriesTakeTheirFrameTableOrQualifiedFields)
{
    // The suffix [表] makes the frame a table, so bare fields are looked up in 客户. The text between
    // the P tags is cut out of the field and comes back trimmed in the parameter argument.
    AddQuery("按表", "客户[表]", "名称 <P> 参数 </P>, 地区");
    AddQuery("按视图", "客户一览", "名称, 订单.金额, 地区 <IPL>a</IPL>");
    Outputs byTable, byView;
    CString parameter;
    ASSERT_TRUE(doc.GetQueryConditionFields(G("按表"), byTable.names, byTable.captions, byTable.types,
                                            byTable.formats, byTable.lists, parameter));
    EXPECT_EQ(U(parameter), "参数");
    EXPECT_EQ(byTable.Names(), (std::vector<std::string>{"客户.名称", "客户.地区"}));
    // Over a view only qualified fields find a table; the space before the
    // input list stays part of the field.
    ASSERT_TRUE(doc.GetQueryConditionFields(G("按视图"), byView.names, byView.captions, byView.types,
                                            byView.formats, byView.lists, parameter));
    // 名称 and 地区 name no table and are dropped, although 客户 has both.
    EXPECT_EQ(byView.Names(), (std::vector<std::string>{"订单.金额"}));
}

TEST_F(ConditionFields, TrendChartsReadTheirConditionFromTheTrendFile)
{
    QTemporaryDir dir;
    const CString project = CString::FromQString(dir.filePath("项目.ddp"));
    // The trend file is found from this path: same folder and base name, with .tnd in place of
    // .ddp.
    doc.SetProjectPath(project);
    {
        // The enclosing block closes the file before the document reads it.
        CFile file(CString::FromQString(dir.filePath("项目.tnd")), CFile::modeCreate | CFile::modeWrite);
        // The wanted chart comes second, so the reader has to get past another record first.
        for (const char* name : {"其他", "销售走势"}) {
            CMemFile image;
            {
                // The archive buffers its output and must be destroyed before the bytes are taken
                // from the memory file, or the image could be incomplete.
                CArchive ar(&image, CArchive::store);
                ar << 0 << G(name) << G("提示") << G("订单.金额 AS 金额, 订单.地区");
            }
            const std::vector<BYTE> bytes = TakeBytes(image);
            // Each record is preceded by its length as a 4-byte integer.
            const int length = int(bytes.size());
            file.Write(&length, 4);
            file.Write(bytes.data(), UINT(bytes.size()));
        }
    }
    Outputs out;
    ASSERT_TRUE(doc.GetTrendConditionFields(G("销售走势"), out.names, out.captions, out.types, out.formats,
                                            out.lists));
    EXPECT_EQ(out.Names(), (std::vector<std::string>{"订单.金额", "订单.地区"}));
    EXPECT_EQ(U(out.captions[0]), "金额");
    Outputs unknown;
    EXPECT_FALSE(doc.GetTrendConditionFields(G("无此图"), unknown.names, unknown.captions, unknown.types,
                                             unknown.formats, unknown.lists));
}
