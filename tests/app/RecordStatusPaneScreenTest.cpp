// The status bar's first pane names the record the cursor stands on, at
// every moment a person may read it: after a click on another record, a move
// by the tool bar, 提交, and while 删除 asks whether the record should go.
#include "tests/app/ExampleProgramTest.h"

#include <QTest>
#include <QToolButton>

#include <string>

namespace {

// How long a busy machine may take to bring the tool bar up to date.
constexpr int kToolBarWaitMs = 5000;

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

} // namespace
