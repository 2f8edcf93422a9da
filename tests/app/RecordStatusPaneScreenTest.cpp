// The status bar's first pane names the record the cursor stands on, at
// every moment a person may read it: after a click on another record, a move
// by the tool bar, 提交, and while 删除 asks whether the record should go.
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ListOnlyTable.h"

#include <QTest>
#include <QToolButton>

#include <string>

namespace {

// How long a busy machine may take to bring the tool bar up to date.
constexpr int kToolBarWaitMs = 5000;
// More goods than the form shows at once.
constexpr int kManyGoods = 60;

class RecordStatusPaneScreenTest : public ExampleProgramTest {
protected:
    // "记录2" of "记录2 ; 单元3".
    std::string PaneRecord()
    {
        const std::string pane = frame->StatusBar().GetPaneText(1).ToUtf8();
        return pane.substr(0, pane.find(" ; "));
    }
    // "记录N" for the record row the cursor stands in (all three in sight).
    std::string CursorRecord(CRegularForm* form)
    {
        int row = -1, column = -1;
        form->GetCurrentCell(&row, &column);
        return "记录" + std::to_string(row + 1);
    }
    // The goods named "纸<n>" after the example's three, up to kManyGoods.
    void AddManyGoods()
    {
        for (int n = 4; n <= kManyGoods; ++n) {
            const std::string number = std::to_string(n);
            Execute(("INSERT INTO [商品] ([商品号],[名称],[单价],[库存]) VALUES (" + number + ", '纸" + number + "', 1, 1)")
                        .c_str());
        }
    }
    // A press on the browse tool bar's button that reads `text`.
    void Press(const char* text)
    {
        QToolButton* button = nullptr;
        const bool offered = QTest::qWaitFor(
            [&] {
                button = Screen::ToolButton(&frame->BrowseToolBar(), text);
                return button && button->isEnabled();
            },
            kToolBarWaitMs);
        ASSERT_TRUE(offered) << text << (button ? " is greyed" : " is not on the tool bar");
        QTest::mouseClick(button, Qt::LeftButton);
        Screen::Settle();
    }
};

TEST_F(RecordStatusPaneScreenTest, ThePaneNamesTheRecordTheCursorStandsOn)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* goods = view->GetBrowseForm();
    ASSERT_NE(goods, nullptr);
    ASSERT_GE(goods->GetVisibleRows(), 3) << "the three goods in sight";
    const int name = FieldColumn(goods, "名称");
    ClickCell(goods, 0, name);
    EXPECT_EQ(PaneRecord(), "记录1");
    ClickCell(goods, 1, name);
    EXPECT_EQ(PaneRecord(), "记录2") << "a click on the second record";
    ClickCell(goods, 2, name);
    EXPECT_EQ(PaneRecord(), "记录3") << "a click on the third record";
    Press("前一个");
    EXPECT_EQ(PaneRecord(), "记录2") << "前一个";
    Press("至首部");
    EXPECT_EQ(PaneRecord(), "记录1") << "至首部";
    Press("后一个");
    EXPECT_EQ(PaneRecord(), "记录2") << "后一个";

    Screen::Key(view, Qt::Key_End);
    Screen::Type(Screen::Surface(view), "册");
    Screen::Settle();
    Press("提交");
    EXPECT_EQ(StoredText("SELECT [名称] FROM [商品] WHERE [商品号] = 2"), "笔记本册");
    EXPECT_EQ(PaneRecord(), CursorRecord(goods)) << "after 提交";

    const std::string asked = CursorRecord(goods);
    std::string duringQuestion;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        duringQuestion = PaneRecord();
        return IDNO;
    });
    Press("删除");
    SetMessageBoxHandler(previous);
    EXPECT_EQ(duringQuestion, asked) << "the record the question is about";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [商品]"), 3) << "answered no";
}

// Scrolled past its first records, the list of a table without a layout of
// its own names the record of the row clicked, not the row's place on the screen.
TEST_F(RecordStatusPaneScreenTest, ThePaneNamesTheRecordOfARowScrolledIntoSight)
{
    AddManyGoods();
    ASSERT_TRUE(DropTableLayout(*view->GetDocument(), G("商品")));
    ASSERT_EQ(Open("商品"), 1);
    auto* goods = dynamic_cast<CTableListForm*>(view->GetBrowseForm());
    ASSERT_NE(goods, nullptr);
    ASSERT_LT(goods->GetVisibleRows(), kManyGoods) << "the last goods out of sight at first";
    const int name = FieldColumn(goods, "名称");
    ClickCell(goods, 0, name);
    EXPECT_EQ(PaneRecord(), "记录1");
    Press("至尾部");
    for (int row : {0, 1}) {
        ClickCell(goods, row, name);
        CString shown;
        goods->GetCellTextAtRow(row, name, &shown);
        const std::string text = shown.ToUtf8();
        ASSERT_EQ(text.rfind("纸", 0), 0u) << "row " << row << " shows " << text << ": the form did not scroll";
        EXPECT_EQ(PaneRecord(), "记录" + text.substr(std::string("纸").size())) << "a click on " << text;
    }
}

} // namespace
