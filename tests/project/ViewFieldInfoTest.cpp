// The field list of a view as the query and find dialogs read it.
#include "platform/core/StringList.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace design_model;

namespace {

// Turns an untyped list pointer into something comparable. A null pointer gives the single entry
// "(none)", so a field without a list differs from one whose list is empty.
std::vector<std::string> Entries(const void* list)
{
    std::vector<std::string> out;
    if (!list)
        return {"(none)"};
    const auto* l = static_cast<const CStringList*>(list);
    // GetNext returns the current text and moves the position on; it becomes null after the last
    // one.
    for (POSITION p = l->GetHeadPosition(); p;)
        out.push_back(U(l->GetNext(p)));
    return out;
}

class ViewFieldInfo : public ProjectDatabaseTest {
protected:
    void AddView(const char* name, const Bytes& blob) { design_model::AddView(doc, name, blob); }
    // GetViewFieldInfo leaves the lists to its caller, so they are freed here; deleting the null
    // entry of a field without a list is harmless.
    ~ViewFieldInfo() override
    {
        for (int i = 0; i < lists.GetSize(); ++i)
            delete static_cast<CStringList*>(lists[i]);
    }
    CStringArray names, formats;
    CUIntArray types, valuesA, valuesC, valuesD;
    CWordArray valuesB;
    CString first, second;
    CPtrArray lists;
};

} // namespace

TEST_F(ViewFieldInfo, FieldsWithTheirListsAndSqlListsAsRecords)
{
    // The table is needed because the second field takes its list from a query on it.
    OpenDatabase([](CDaoDatabase& db) {
        MakeTable(db, "地区", {{"名称", dbText}});
        Exec(db, "INSERT INTO 地区 VALUES ('华北')");
    });
    AddView("一览", ViewBlob("订单", {{"订单.编号", 3, {}, {}},
                                      {"订单.地区", 0, {"<SQL>SELECT 名称 FROM 地区</SQL>"}, {}},
                                      {"订单.状态", 0, {"甲", "乙"}, {"丙"}}}));
    ASSERT_TRUE(doc.GetViewFieldInfo(G("一览"), names, types, formats, valuesA, first, second, &lists, &valuesD,
                                     &valuesB, &valuesC));
    EXPECT_EQ(U(first), "订单");
    EXPECT_EQ(U(second), "第二");
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"订单.编号", "订单.地区", "订单.状态"}));
    ASSERT_EQ(types.GetSize(), 3);
    EXPECT_EQ(types[0], 3u);
    EXPECT_EQ(valuesA[2], 102u);
    EXPECT_EQ(valuesB[0], 7);
    EXPECT_EQ(valuesC[1], 8u);
    EXPECT_EQ(valuesD[1], 9u);
    // The lists run parallel to the names, so a field without one still takes a place, as a null
    // pointer.
    ASSERT_EQ(lists.GetSize(), 3);
    EXPECT_EQ(Entries(lists[0]), (std::vector<std::string>{"(none)"}));
    // The SQL text itself does not appear; its place is taken by the record it selects.
    EXPECT_EQ(Entries(lists[1]), (std::vector<std::string>{"华北"}));
    // This field has two lists, 甲 and 乙 in the first and 丙 in the second, and the second one wins.
    EXPECT_EQ(Entries(lists[2]), (std::vector<std::string>{"丙"}));
}

TEST_F(ViewFieldInfo, MissingEmptyOrDamagedPartsGiveNothing)
{
    AddView("坏", ViewBlob("订单", {{"订单.编号", 3, {"a"}, {}}}, 5));
    EXPECT_FALSE(doc.GetViewFieldInfo(G("无此视图"), names, types, formats, valuesA, first, second));
    EXPECT_FALSE(doc.GetViewFieldInfo(G("坏"), names, types, formats, valuesA, first, second, &lists));
    // A damaged blob must not leave half the fields behind.
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(lists.GetSize(), 0);
    // Without lists the entries are read and dropped.
    AddView("无表", ViewBlob("订单", {{"订单.编号", 3, {"a"}, {"b"}}}));
    EXPECT_TRUE(doc.GetViewFieldInfo(G("无表"), names, types, formats, valuesA, first, second));
    // The name still comes out right, so the skipped entries were consumed from the blob.
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"订单.编号"}));
}
