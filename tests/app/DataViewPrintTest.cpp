// The example's view of orders with their lines printed on a PDF printer:
// an order whose lines outgrow the sub-view's block prints again on the
// following pages with its next lines, then the next order follows; 当前记录
// prints the current order with all its pages; the view stays on its order.
#include "grid/PrintSettings.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFirstOrderLines = 40;
const char kFirstCustomer[] = "东方书店";
const char kSecondCustomer[] = "南湖文具";

// The lines of order 1001 are numbered 101 on, those of 1002 from 201.
std::string LineNumber(int order, int i) { return std::to_string((order == 1001 ? 100 : 200) + i + 1); }

class DataViewPrintTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        for (int i = 0; i < kFirstOrderLines; ++i)
            AddLine(1001, i);
        for (int i = 0; i < 2; ++i)
            AddLine(1002, i);
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());
        OpenInNavigator("订单及明细");
        orders = view->GetDataView();
        ASSERT_TRUE(orders && orders->GetSubViewForm());
    }
    void TearDown() override
    {
        printer.reset();
        ExampleProgramTest::TearDown();
    }
    void AddLine(int order, int i)
    {
        const std::string sql = "INSERT INTO [订单明细] VALUES (" + LineNumber(order, i) + ", " + std::to_string(order) +
                                ", 1, 7, 12.5)";
        Execute(sql.c_str());
    }
    // Through 打印... and the print dialog's range.
    PdfPages Print(int range)
    {
        ModalAnswers answers([&](QDialog* dialog) {
            ChildById<QAbstractButton>(dialog, 1204 + range)->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        EXPECT_GE(view->PrintWithCommand(57607), 1);
        EXPECT_EQ(answers.seen, 1);
        return printer->Read();
    }
    // The pages each word is printed on, in page order, by its folded form
    // (a font may name 方 by the radical ⽅).
    static std::map<QString, std::vector<int>> PagesOfWords(const PdfPages& pages)
    {
        std::map<QString, std::vector<int>> found;
        for (const PdfWord& w : pages.words)
            found[PdfPages::Folded(w.text)].push_back(w.page);
        return found;
    }
    static QString F(const std::string& word) { return PdfPages::Folded(word); }
    static std::string Joined(const std::vector<std::string>& words)
    {
        std::string out;
        for (const std::string& w : words)
            out += w + " ";
        return out;
    }
    std::vector<std::string> ShownLines()
    {
        std::vector<std::string> shown;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
            const int column = FieldColumn(lines, "明细号");
            for (int row = 0; row < lines->GetRowCount(); ++row) {
                CString text;
                if (lines->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                    shown.push_back(U(text));
            }
        });
        return shown;
    }

    std::unique_ptr<ProgramPdfPrinter> printer;
    CDataViewForm* orders = nullptr;
};

// Every line once, in order, under its own order: the first order on the
// pages before the second, which follows with both of its lines.
TEST_F(DataViewPrintTest, AnOrderWhoseLinesOutgrowTheBlockPrintsAgainWithTheNextLines)
{
    Screen::Choose(frame, {"浏览", "下一个记录"});
    Screen::Settle();
    ASSERT_EQ(orders->GetCurrentRecord(), 1);
    const std::vector<std::string> shownBefore = ShownLines();

    const PdfPages pages = Print(0);
    auto found = PagesOfWords(pages);
    const std::vector<int>& firstOrderPages = found[F(kFirstCustomer)];
    ASSERT_GE(firstOrderPages.size(), 2u) << "the order prints again with its further lines; page 1: "
                                          << Joined(pages.WordsOn(1));
    for (size_t i = 0; i < firstOrderPages.size(); ++i)
        EXPECT_EQ(firstOrderPages[i], int(i) + 1) << "once on each page from the first on";
    int previousPage = 1;
    for (int i = 0; i < kFirstOrderLines; ++i) {
        const std::vector<int>& on = found[F(LineNumber(1001, i))];
        ASSERT_EQ(on.size(), 1u) << LineNumber(1001, i);
        EXPECT_GE(on[0], previousPage) << LineNumber(1001, i);
        previousPage = on[0];
    }
    EXPECT_EQ(previousPage, firstOrderPages.back()) << "its last lines on its last page";
    ASSERT_EQ(found[F(kSecondCustomer)].size(), 1u);
    const int secondPage = found[F(kSecondCustomer)][0];
    EXPECT_GE(secondPage, firstOrderPages.back());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(found[F(LineNumber(1002, i))], std::vector<int>{secondPage});

    EXPECT_EQ(orders->GetCurrentRecord(), 1) << "the view stays on the order it showed";
    EXPECT_EQ(ShownLines(), shownBefore);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// 当前记录 on the first order: it alone, with all of its lines.
TEST_F(DataViewPrintTest, TheCurrentRecordPrintsOneOrderWithAllItsLinePages)
{
    ASSERT_EQ(orders->GetCurrentRecord(), 0);
    const PdfPages pages = Print(1);
    auto found = PagesOfWords(pages);
    EXPECT_TRUE(found[F(kSecondCustomer)].empty());
    EXPECT_TRUE(found[F(LineNumber(1002, 0))].empty());
    EXPECT_EQ(int(found[F(kFirstCustomer)].size()), pages.count);
    EXPECT_GE(pages.count, 2);
    for (int i = 0; i < kFirstOrderLines; ++i)
        EXPECT_EQ(found[F(LineNumber(1001, i))].size(), 1u) << LineNumber(1001, i);
    EXPECT_EQ(orders->GetCurrentRecord(), 0);
    EXPECT_EQ(ShownLines().front(), LineNumber(1001, 0));
}

} // namespace
