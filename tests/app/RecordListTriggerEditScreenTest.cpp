// An edit typed into a record list of the bundled example, under the stock
// triggers of its order lines: the change trigger takes the edited line's own
// old and new quantity, and every record nobody edited stays as it was.
#include "recview/RecordsetView.h"
#include "tests/StoredFields.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StoredTable = std::vector<std::vector<std::string>>;

struct Line {
    int key, order, goods, quantity;
};
// The first line's goods and quantity differ from the edited tenth's.
const Line kLines[] = {{1, 1001, 3, 3},  {2, 1001, 1, 2}, {3, 1002, 2, 7},  {4, 1001, 1, 1},
                       {5, 1002, 3, 6},  {6, 1001, 2, 2}, {7, 1002, 1, 9},  {8, 1001, 3, 1},
                       {9, 1002, 1, 4},  {10, 1002, 2, 4}, {11, 1001, 3, 2}, {12, 1002, 2, 5}};
constexpr int kEditedRow = 9; // the tenth line
constexpr int kStockBefore[] = {0, 100, 200, 50};

class RecordListTriggerEditScreen : public ExampleProgramTest {
protected:
    // The lines stored, and each goods' stock lowered by its lines as the triggers would.
    void StoreLines()
    {
        int taken[4] = {};
        for (const Line& l : kLines) {
            Execute(("INSERT INTO [订单明细] VALUES (" + std::to_string(l.key) + ", " + std::to_string(l.order) + ", "
                     + std::to_string(l.goods) + ", " + std::to_string(l.quantity) + ", 1)")
                        .c_str());
            taken[l.goods] += l.quantity;
        }
        for (int goods = 1; goods <= 3; ++goods)
            Execute(("UPDATE [商品] SET [库存] = " + std::to_string(kStockBefore[goods] - taken[goods])
                     + " WHERE [商品号] = " + std::to_string(goods))
                        .c_str());
    }
    StoredTable Table(const char* sql) { return StoredRows(ProjectDatabasePath(project).ToUtf8(), sql); }
    StoredTable Goods() { return Table("SELECT * FROM 商品 ORDER BY 商品号"); }
    StoredTable Orders() { return Table("SELECT * FROM 订单 ORDER BY 订单号"); }
    StoredTable Lines() { return Table("SELECT * FROM 订单明细 ORDER BY 明细号"); }
    // Each goods' stock with its lines' quantities added back: what it held before any line.
    long StockWithLines(int goods)
    {
        const std::string sql = "SELECT 库存 + (SELECT SUM(数量) FROM 订单明细 WHERE 商品号 = "
                                + std::to_string(goods) + ") FROM 商品 WHERE 商品号 = " + std::to_string(goods);
        return Stored(sql.c_str());
    }
    int Column(CRecordsetView* list, const char* title)
    {
        for (int c = 0; c < list->GetColumnCount(); ++c)
            if (U(list->GetColumnTitle(c)) == title)
                return c;
        return -1;
    }
};

} // namespace

// The tenth line's 数量 retyped from 4 to 5 and left with ↓: that line alone
// changed, its goods gave one more, and no other record moved.
TEST_F(RecordListTriggerEditScreen, AListEditRunsTheChangeTriggerOnItsOwnLine)
{
    StoreLines();
    const StoredTable goods = Goods(), orders = Orders(), lines = Lines();
    ASSERT_EQ(lines.size(), std::size(kLines));
    CRecordsetView* list = OpenTableInGrid(frame, "订单明细");
    ASSERT_NE(list, nullptr);
    const int quantity = Column(list, "数量");
    ASSERT_GE(quantity, 0);
    list->SetCurrentCell(kEditedRow, quantity);
    ASSERT_EQ(U(list->GetCellText(kEditedRow, 0)), "10");
    ASSERT_EQ(U(list->GetCellText(kEditedRow, quantity)), "4");
    list->SendMessage(WM_CHAR, WPARAM('5'), 1);
    list->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_FALSE(list->HasPendingEdits()) << "the row was written";
    EXPECT_EQ(U(list->GetCellText(kEditedRow, quantity)), "5");

    StoredTable expectedLines = lines, expectedGoods = goods;
    expectedLines[kEditedRow][3] = "integer 5";
    expectedGoods[1][3] = "integer " + std::to_string(kStockBefore[2] - 7 - 2 - 4 - 5 - 1);
    EXPECT_EQ(Lines(), expectedLines);
    EXPECT_EQ(Goods(), expectedGoods) << "goods 2 gave one more; 1 and 3 as they were";
    EXPECT_EQ(Orders(), orders);
    for (int g = 1; g <= 3; ++g)
        EXPECT_EQ(StockWithLines(g), kStockBefore[g]) << "goods " << g << ": the stock and its lines agree";
}

// Two programs on one line: the second commits a new quantity while the
// first's list shows the old one; the first's edit is refused with the
// system's text, the second's quantity stays and shows, and no other record
// moved, the stock included.
TEST_F(RecordListTriggerEditScreen, ALineAnotherProgramChangedIsNotWrittenOver)
{
    StoreLines();
    const StoredTable goods = Goods(), orders = Orders();
    StoredTable lines = Lines();
    CRecordsetView* list = OpenTableInGrid(frame, "订单明细");
    ASSERT_NE(list, nullptr);
    const int quantity = Column(list, "数量");
    ASSERT_GE(quantity, 0);
    list->SetCurrentCell(kEditedRow, quantity);
    Screen::Settle();
    ASSERT_EQ(U(list->GetCellText(kEditedRow, quantity)), "4");
    ExecuteElsewhere("UPDATE [订单明细] SET [数量] = 9 WHERE [明细号] = 10");
    list->SendMessage(WM_CHAR, WPARAM('5'), 1);
    list->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    Screen::Settle();
    ASSERT_EQ(recorder.boxes.size(), 1u) << "the first program is told";
    EXPECT_EQ(U(recorder.boxes[0].text),
              "其他用户或记录集已经更改了本记录，您的更改没有保存。\n现在显示的是更改后的记录。");
    EXPECT_FALSE(list->HasPendingEdits());
    EXPECT_EQ(U(list->GetCellText(kEditedRow, quantity)), "9") << "the row shows the record as stored";
    lines[kEditedRow][3] = "integer 9";
    EXPECT_EQ(Lines(), lines) << "nothing written over";
    EXPECT_EQ(Goods(), goods) << "no trigger ran";
    EXPECT_EQ(Orders(), orders);
}
