// iOrvane offscreen on the example: a view over 订单明细 whose design also
// shows 商品's name opens with the name of each line's goods looked up, and a
// quantity typed there is stored in its line through the triggers.
#include "project/FormListBlob.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/app/DesignItemCopy.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr DWORD kPlainViewKind = 0x1100;
constexpr int kViewSource = 1;

// The fixture makes a view by rebinding one unit of the 订单明细 form to 商品.名称 and adding the design
// to the project's views. The test opens that view, compares its cells with what SQL reads from
// the tables, then types a quantity by key events and reads the database again. The rows and the
// view must both exist before the view is opened.
class ViewOverTwoTablesScreenTest : public ExampleProgramTest {
protected:
    // The lines' own form, its 单价 unit given 商品.名称 as the designer's
    // binding panel gives a view's unit the field of another table.
    void AddLinesWithGoodsView()
    {
        CZarnDoc* doc = view->GetDocument();
        std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetTables(), G("订单明细"));
        ASSERT_TRUE(design);
        design->SetGeneratorTexts(G("订单明细"), CString());
        int rebound = 0;
        for (int f = 0; f < design->GetCount(); ++f)
            design->GetFormAt(f)->ForEachNode([&](int, CGridNode& node) {
                // Nodes without a unit and units without a binding are passed over; the return
                // leaves the lambda for that node alone, and the walk goes on.
                CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
                if (!binding)
                    return;
                FieldDefinition& d = binding->Definition();
                // Each bound unit is first made a view field of 订单明细. The 单价 unit alone goes on to
                // be pointed at 商品.名称, so its kind and length must change along with its name.
                d.sourceKind = kViewSource;
                d.tableName = G("订单明细");
                if (d.fieldName != G("单价"))
                    return;
                d.tableName = G("商品");
                d.fieldName = G("名称");
                d.fieldKind = kFieldText;
                d.length = 20;
                ++rebound;
            });
        // Exactly one rebinding is expected: with none, the design would hold no looked-up column
        // at all.
        ASSERT_EQ(rebound, 1);
        ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetViews(), G("明细及商品"), *design, kPlainViewKind));
    }
    static std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }
};

TEST_F(ViewOverTwoTablesScreenTest, TheGoodsNameIsLookedUpAndAQuantityIsStoredInItsLine)
{
    // The two lines name goods 1 and 3, so a lookup that gave every row the same goods would fail
    // on one of them.
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 3, 4, 8.8)");
    AddLinesWithGoodsView();
    view->OpenQueryItem(G("明细及商品"), 0, 1, 0);
    Screen::Settle();
    ASSERT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    CDataViewForm* lines = view->GetDataView();
    ASSERT_NE(lines, nullptr);
    const int name = FieldColumn(lines, "名称");
    const int quantity = FieldColumn(lines, "数量");
    ASSERT_GE(name, 0);
    ASSERT_GE(quantity, 0);
    const std::string names[] = {StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 1"),
                                 StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 3")};
    // An empty expected name would let a lookup that finds nothing pass.
    ASSERT_FALSE(names[0].empty());
    EXPECT_EQ(Cell(lines, 0, name), names[0]);
    EXPECT_EQ(Cell(lines, 1, name), names[1]);
    EXPECT_EQ(Cell(lines, 0, quantity), "2");

    // The cell holds 2. End puts the caret behind it, Backspace removes it and 7 is typed, so the
    // cell reads 7 and not 27.
    ClickCell(lines, 0, quantity);
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    SendKey(view, Qt::Key_unknown, "7");
    // Moving to the next record makes the view store the edited line, so the database is read only
    // after it.
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 7);
    // The quantity went from 2 to 7, so 100 in stock less 5 leaves 95.
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 95) << "the change of 5 is taken off";
    EXPECT_EQ(StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 1"), names[0]) << "the looked-up name stays";
    // Still two lines: the edit updated its line and inserted no new one.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 2);
}

} // namespace
