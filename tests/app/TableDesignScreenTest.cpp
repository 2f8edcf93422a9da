// iOrvane offscreen on the example: a table request opened as a data view
// shows the layout the table's design gives it, each record under its own
// row of titles, and a value typed there is stored and followed by the
// triggers.
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/ShownProperties.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <string>
#include <vector>

namespace {

constexpr int kRows = 10;

class TableDesignScreenTest : public ExampleProgramTest {
protected:
    CDataViewForm* OpenLines()
    {
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1002, 3, 4, 8.8)");
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
        request.m_strSource = G("订单明细");
        CDC* dc = view->GetDC();
        CDataViewForm* form = CDataViewForm::OpenRequest(*view->GetDocument(), view, dc, request, kRows);
        // The view lends its forms a DC for each handler; this one goes now.
        if (form)
            form->SetDC(nullptr);
        view->ReleaseDC(dc);
        view->Invalidate();
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        return form;
    }
    // The column whose cell stands right above the column's cell in the
    // record's block; -1 for none.
    static int ColumnAbove(CRegularForm* form, int column)
    {
        const CRect below = form->GetCellRect(0, column);
        for (int c = 0; c < form->GetColumnCount(); ++c) {
            const CRect r = form->GetCellRect(0, c);
            if (c != column && r.left == below.left && r.bottom <= below.top && below.top - r.bottom <= 1)
                return c;
        }
        return -1;
    }
    static std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }
};

TEST_F(TableDesignScreenTest, ATableShowsEachRecordUnderTheTitlesOfItsDesign)
{
    CDataViewForm* lines = OpenLines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(view->GetCurrentForm(), lines);
    EXPECT_EQ(lines->GetSourceKind(), 0);
    EXPECT_EQ(U(lines->GetTableName()), "订单明细");
    EXPECT_EQ(lines->HasSubView(), 0);
    const struct {
        const char* field;
        std::vector<std::string> shown;
    } columns[] = {{"明细号", {"1", "2"}}, {"订单号", {"1001", "1002"}}, {"数量", {"2", "4"}}};
    for (const auto& c : columns) {
        const int field = FieldColumn(lines, c.field);
        ASSERT_GE(field, 0) << c.field;
        const int title = ColumnAbove(lines, field);
        ASSERT_GE(title, 0) << c.field << " has its title cell above it in the record's layout";
        EXPECT_EQ(lines->GetColumnBinding(title), nullptr) << c.field;
        // The design's title stands above the value in every record.
        for (int row = 0; row < int(c.shown.size()); ++row) {
            EXPECT_EQ(Cell(lines, row, field), c.shown[size_t(row)]) << c.field;
            EXPECT_EQ(Cell(lines, row, title), c.field) << "record " << row;
        }
        EXPECT_LE(lines->GetCellRect(0, field).bottom, lines->GetCellRect(1, title).top)
            << "the second record lies below the first one's block";
    }
}

TEST_F(TableDesignScreenTest, AQuantityTypedIntoTheTableMovesTheStock)
{
    CDataViewForm* lines = OpenLines();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
    ClickCell(lines, 0, FieldColumn(lines, "数量"));
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    SendKey(view, Qt::Key_unknown, "7");
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 7);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 95) << "the change of 5 is taken off";
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 3"), 50) << "the other line's goods stay";
}

// Tab leaves a field for the next field, never for a title cell, and undo
// takes the typing back in the cell it was typed in.
TEST_F(TableDesignScreenTest, TabGoesToTheNextFieldAndUndoFindsEachTypedCell)
{
    CDataViewForm* lines = OpenLines();
    ASSERT_NE(lines, nullptr);
    const int order = FieldColumn(lines, "订单号");
    ClickCell(lines, 0, order);
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_unknown, "9");
    SendKey(view, Qt::Key_Tab, "\t");
    int row = -1, next = -1;
    lines->GetCurrentCell(&row, &next);
    ASSERT_EQ(row, 0);
    ASSERT_NE(lines->GetColumnBinding(next), nullptr) << "column " << next << " is a title";
    const std::string before = Cell(lines, 0, next);
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_unknown, "5");
    EXPECT_EQ(Cell(lines, 0, order), "10019");
    EXPECT_EQ(Cell(lines, 0, next), before + "5") << "typed after Tab into the next field";

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    EXPECT_EQ(Cell(lines, 0, next), before);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    EXPECT_EQ(Cell(lines, 0, order), "1001") << "the first cell's typing went back there";
    EXPECT_EQ(Cell(lines, 0, next), before);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    EXPECT_EQ(Cell(lines, 0, order), "10019");
    EXPECT_EQ(Cell(lines, 0, next), before + "5");
}

// A table opened in its layout is described as 数据表 and written to under its own name.
TEST_F(TableDesignScreenTest, PropertiesNameTheTableAndItsField)
{
    CDataViewForm* lines = OpenLines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(U(lines->GetTriggerTableName()), "订单明细");
    ClickCell(lines, 0, FieldColumn(lines, "数量"));
    const ShownProperties shown = ShowPropertiesDialog(frame);
    ASSERT_EQ(shown.lines.size(), 8u);
    EXPECT_EQ(shown.lines[0], "数据表，动态集(Dynaset-type recordset)");
    EXPECT_EQ(shown.lines[1], "订单明细");
    EXPECT_EQ(shown.lines[3], "字段");
    EXPECT_EQ(shown.lines[5], "长整型");
}

} // namespace
