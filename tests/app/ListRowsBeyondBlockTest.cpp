// iOrvane offscreen on the example: lists that stand in a block of fixed
// height within a record's row, the lines of an order in the view 订单及其明细行
// and the lines of a goods in the statistics 分类销量. A block that holds
// fewer rows than its list shows a sign at its corner; the keys move on into
// the rows below; the printout lists every row, readable.
#include "forms/MoreRowsSign.h"
#include "forms/StatForm.h"
#include "forms/SubStructForm.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr UINT kCmdPrint = 57607;
constexpr UINT kRangeAll = 1204;
// Printed text a person reads without a glass, in points.
constexpr double kReadablePoints = 6.0;

class ListRowsBeyondBlockTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());
        // Room for several records with their blocks.
        frame->MoveWindow(CRect(0, 0, 900, 1000));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        printer.reset();
        ExampleProgramTest::TearDown();
    }
    PdfPages Print()
    {
        ModalAnswers answers([](QDialog* dialog) {
            ChildById<QAbstractButton>(dialog, kRangeAll)->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        EXPECT_GE(view->PrintWithCommand(kCmdPrint), 1);
        EXPECT_EQ(answers.seen, 1);
        return printer->Read();
    }
    // The column bound to the field, or showing it as a statistics' content.
    static int ColumnOf(CRegularForm* form, const char* field)
    {
        const CString wanted = CString::FromUtf8(field);
        for (int c = 0; form && c < form->GetColumnCount(); ++c)
            if (const CUnitField* binding = form->GetColumnBinding(c))
                if (binding->Definition().textA == wanted)
                    return c;
        return FieldColumn(form, field);
    }
    // The row of the records form whose field shows the value; -1 for none.
    static int RowShowing(CRegularForm* form, const char* field, const std::string& value)
    {
        const int column = ColumnOf(form, field);
        for (int row = 0; form->LocateRow(row); ++row) {
            CString text;
            if (form->GetCellTextAtRow(row, column, &text) && U(text) == value)
                return row;
        }
        return -1;
    }
    // The field's texts in the rows the list shows in the record's block.
    static std::vector<std::string> ShownInBlock(CCombinedForm* form, int row, int column, const char* field)
    {
        std::vector<std::string> shown;
        form->UseInnerFormAt(row, column, 1, [&](CRegularForm* list) {
            const int c = ColumnOf(list, field);
            int rows = list->GetRowsThatFit();
            if (auto* detail = dynamic_cast<CSubStructForm*>(list))
                rows = detail->GetRowCount();
            for (int r = 0; r < rows; ++r) {
                CString text;
                if (list->GetCellTextAtRow(r, c, &text) && !text.IsEmpty())
                    shown.push_back(U(text));
            }
        });
        return shown;
    }
    // The block the list stands in, in the record's row.
    static CRect BlockOf(CCombinedForm* form, int row, int column)
    {
        CRect block;
        form->UseInnerFormAt(row, column, 1, [&](CRegularForm* list) {
            if (auto* detail = dynamic_cast<CSubStructForm*>(list)) {
                for (int r = 0; r < detail->GetRowCount(); ++r)
                    for (int c = 0; c < detail->GetColumnCount(); ++c)
                        block |= detail->GetCellRect(r, c);
            } else {
                block = list->GetRecordAreaBounds();
            }
        });
        return block;
    }
    // The dark pixels where the block shows its sign for rows above or below.
    int SignInk(CCombinedForm* form, int row, int column, bool below)
    {
        CRect at(CMoreRowsSign::Place(BlockOf(form, row, column), below));
        view->LogicalToClient(&at);
        const QImage shown = view->GetClientWidget()->grab().toImage();
        int ink = 0;
        for (int y = at.top; y <= at.bottom; ++y)
            for (int x = at.left; x <= at.right; ++x) {
                const QRgb p = shown.pixel(x, y);
                ink += qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
            }
        return ink;
    }
    // A press on the list's cell in the record's block, then keys.
    void ClickInBlock(CCombinedForm* form, int row, int column, int line, const char* field)
    {
        CRect cell;
        form->UseInnerFormAt(row, column, 1,
                             [&](CRegularForm* list) { cell = list->GetCellRect(line, ColumnOf(list, field)); });
        ClickAt(cell);
    }
    // Every page word of the PDF that reads as the text, with its height.
    static std::vector<double> PrintedHeights(const PdfPages& pages, const std::string& text)
    {
        std::vector<double> heights;
        for (const PdfWord& w : pages.words)
            if (w.text == text)
                heights.push_back(w.bottom - w.y);
        return heights;
    }

    static std::string Joined(const PdfPages& pages)
    {
        std::string all;
        for (const PdfWord& w : pages.words)
            all += " " + std::to_string(w.page) + ":" + w.text + "@" + std::to_string(int(w.y));
        return all;
    }

    std::unique_ptr<ProgramPdfPrinter> printer;
};

// Order 1003 holds three lines in a block of two: the block shows the first
// two with the sign below; Down from the second line brings the third into
// the block, which then signs the lines above. The printout lists all three.
TEST_F(ListRowsBeyondBlockTest, AnOrdersThirdLineIsSignedReachedAndPrinted)
{
    Execute("INSERT INTO [订单] ([订单号],[客户]) VALUES (1003, '东方书店')");
    Execute("INSERT INTO [订单明细] VALUES (7, 1001, 1, 1, 2)");
    for (const char* line : {"31", "32", "33"})
        Execute((std::string("INSERT INTO [订单明细] VALUES (") + line + ", 1003, 2, 1, 2)").c_str());
    ASSERT_TRUE(OpenInNavigator("订单及其明细行"));
    CDataViewForm* orders = view->GetDataView();
    ASSERT_TRUE(orders && orders->HasDetailForms());
    const int lines = orders->GetColumnCount() - orders->GetDetailCount();
    ASSERT_EQ(orders->GetDetail(0)->GetRowCount(), 2);
    const int first = RowShowing(orders, "订单号", "1001"), third = RowShowing(orders, "订单号", "1003");
    ASSERT_GE(first, 0);
    ASSERT_GE(third, 0);
    Screen::Settle();

    EXPECT_EQ(ShownInBlock(orders, third, lines, "明细号"), (std::vector<std::string>{"31", "32"}));
    EXPECT_GT(SignInk(orders, third, lines, true), 4) << "more lines below";
    EXPECT_EQ(SignInk(orders, third, lines, false), 0);
    EXPECT_EQ(SignInk(orders, first, lines, true), 0) << "order 1001's one line is all it has";

    ClickInBlock(orders, third, lines, 1, "数量");
    ASSERT_TRUE(orders->IsInnerFormActive());
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_EQ(ShownInBlock(orders, third, lines, "明细号"), (std::vector<std::string>{"32", "33"}));
    EXPECT_EQ(orders->GetCurrentRecord(), third) << "the cursor stays in the order's block";
    EXPECT_GT(SignInk(orders, third, lines, false), 4) << "lines above";
    EXPECT_EQ(SignInk(orders, third, lines, true), 0);
    // Another order's block drawn meanwhile keeps its own lines and no sign.
    EXPECT_EQ(ShownInBlock(orders, first, lines, "明细号"), std::vector<std::string>{"7"});
    EXPECT_EQ(SignInk(orders, first, lines, true), 0);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);

    const PdfPages pages = Print();
    for (const char* line : {"31", "32", "33"}) {
        const std::vector<double> heights = PrintedHeights(pages, line);
        ASSERT_EQ(heights.size(), 1u) << line;
        EXPECT_GE(heights[0], kReadablePoints) << line;
    }
}

// Goods 1 sold in eight lines: its group's block shows the first of them
// with the sign below; Down from the block's last line goes on through the
// lines to the eighth, the block then signing the lines above. The
// printout lists all eight, readable.
TEST_F(ListRowsBeyondBlockTest, AGoodsLinesBeyondItsBlockAreSignedReachedAndPrinted)
{
    constexpr int kLines = 8;
    std::vector<std::string> numbers;
    for (int i = 0; i < kLines; ++i) {
        numbers.push_back(std::to_string(501 + i));
        Execute(("INSERT INTO [订单明细] VALUES (" + numbers.back() + ", 1001, 1, 1, 2)").c_str());
    }
    Execute("INSERT INTO [订单明细] VALUES (601, 1002, 2, 1, 2)");
    ASSERT_TRUE(OpenInNavigator("分类销量"));
    auto* groups = dynamic_cast<CStatForm*>(view->GetBrowseForm());
    ASSERT_TRUE(groups && groups->HasClassification());
    const int lines = groups->GetClassColumn();
    const int goods1 = RowShowing(groups, "商品号", "1"), goods2 = RowShowing(groups, "商品号", "2");
    ASSERT_GE(goods1, 0);
    ASSERT_GE(goods2, 0);
    Screen::Settle();

    const std::vector<std::string> atFirst = ShownInBlock(groups, goods1, lines, "明细号");
    ASSERT_FALSE(atFirst.empty());
    ASSERT_LT(atFirst.size(), numbers.size()) << "the block is smaller than the list";
    EXPECT_EQ(atFirst, std::vector<std::string>(numbers.begin(), numbers.begin() + long(atFirst.size())));
    EXPECT_GT(SignInk(groups, goods1, lines, true), 4) << "more lines below";
    EXPECT_EQ(SignInk(groups, goods1, lines, false), 0);
    EXPECT_EQ(ShownInBlock(groups, goods2, lines, "明细号"), std::vector<std::string>{"601"});
    EXPECT_EQ(SignInk(groups, goods2, lines, true), 0) << "goods 2's one line is all it has";

    ClickInBlock(groups, goods1, lines, int(atFirst.size()) - 1, "数量");
    ASSERT_NE(groups->GetActiveInnerForm(), nullptr);
    for (size_t i = atFirst.size(); i < numbers.size(); ++i)
        SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    const std::vector<std::string> atLast = ShownInBlock(groups, goods1, lines, "明细号");
    ASSERT_EQ(atLast.size(), atFirst.size());
    EXPECT_EQ(atLast, std::vector<std::string>(numbers.end() - long(atLast.size()), numbers.end()));
    EXPECT_GT(SignInk(groups, goods1, lines, false), 4) << "lines above";
    EXPECT_EQ(SignInk(groups, goods1, lines, true), 0);
    EXPECT_EQ(ShownInBlock(groups, goods2, lines, "明细号"), std::vector<std::string>{"601"});
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);

    const PdfPages pages = Print();
    for (const std::string& line : numbers) {
        const std::vector<double> heights = PrintedHeights(pages, line);
        ASSERT_EQ(heights.size(), 1u) << line << Joined(pages);
        EXPECT_GE(heights[0], kReadablePoints) << line;
    }
}

} // namespace
