// A bar's buttons and controls take their tips from the string table: the
// part of a command's string after '\n', the prompt before it going to the
// frame's status bar while the pointer is on the button. A string without
// '\n' is a button's tip and prompt as a whole, and gives a control no tip.
#include "UiTestSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QString>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Commands of the program's own string table.
constexpr UINT kAddLeftColumn = 32771; // "在表的最左侧增加一空列\n增加列于表左"
constexpr UINT kPenPrompt = 103;       // "使用笔画表线", no tip part
constexpr UINT kFontName = 162;        // "字体名称\n字体"
constexpr UINT kNotInTable = 32999;
constexpr int kTipControlWidth = 80;

// A shown text as UTF-8, for readable failures.
std::string Read(const QString& text) { return text.toStdString(); }

} // namespace

TEST(ToolBarTips, ButtonsAndControlsTakeTheTipPartAndButtonsPromptInTheStatusBar)
{
    CWinApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "tips"));
    app.m_pMainWnd = frame;
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    const UINT indicators[] = {ID_SEPARATOR};
    ASSERT_TRUE(status.SetIndicators(indicators, 1));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT buttons[] = {kAddLeftColumn, kPenPrompt, kNotInTable, ID_SEPARATOR, ID_SEPARATOR};
    ASSERT_TRUE(bar.SetButtons(buttons, int(std::size(buttons))));
    frame->ShowWindow(SW_SHOW);

    const struct {
        UINT id;
        std::string tip;
        std::string prompt;
    } cases[] = {
        {kAddLeftColumn, "增加列于表左", "在表的最左侧增加一空列"},
        {kPenPrompt, "使用笔画表线", "使用笔画表线"},
        {kNotInTable, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* button = bar.ButtonAction(bar.CommandToIndex(c.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Read(button->toolTip()), c.tip);
        frame->SetMessageText("-");
        emit button->hovered();
        EXPECT_EQ(Read(status.GetPaneText(0).ToQString()), c.prompt);
        EXPECT_EQ(Read(button->toolTip()), c.tip) << "the frame words the same tip on hovering";
    }

    const struct {
        UINT id;
        int slot;
        std::string tip;
    } controls[] = {{kFontName, 3, "字体"}, {kPenPrompt, 4, ""}};
    std::vector<std::unique_ptr<CComboBox>> boxes;
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        bar.SetButtonInfo(c.slot, c.id, TBBS_SEPARATOR, kTipControlWidth);
        CRect room;
        bar.GetItemRect(c.slot, &room);
        boxes.push_back(std::make_unique<CComboBox>());
        ASSERT_TRUE(boxes.back()->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, room, &bar, c.id));
        ASSERT_TRUE(bar.HoldControl(c.slot, boxes.back().get()));
        EXPECT_EQ(Read(boxes.back()->GetWidget()->toolTip()), c.tip);
    }

    boxes.clear();
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
}
