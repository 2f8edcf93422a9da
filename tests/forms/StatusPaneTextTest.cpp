// The second status-bar pane: sized to its text, at least 30 pixels wide.
#include "forms/StatusPaneText.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

namespace {

// Calls SetStatusPaneText with no main window, where it returns null, and then with a main frame
// that has a two-pane bar, where it returns that bar. Pane 1 must take the text and be as wide as
// the text needs.
TEST(StatusPaneText, ThePaneTakesTheTextAndItsWidth)
{
    CWinApp app;
    EXPECT_EQ(SetStatusPaneText("x"), nullptr) << "no main window";
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "main"));
    app.m_pMainWnd = frame;
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(indicators, 2));

    const struct {
        const char* text;
        // The literals break after each hex escape, which would otherwise take in the digits that
        // follow.
        bool wide; // wider than the 30-pixel minimum
    } cases[] = {{"", false}, {"\xB8\xDF" "30,\xBF\xED" "60000", true}}; // 高30,宽60000
    for (const auto& c : cases) {
        EXPECT_EQ(SetStatusPaneText(c.text), &bar);
        EXPECT_EQ(bar.GetPaneText(1), CString(c.text));
        UINT id = 0, style = 0;
        int width = 0;
        bar.GetPaneInfo(1, id, style, width);
        if (c.wide)
            EXPECT_GT(width, 30) << c.text;
        else
            EXPECT_EQ(width, 30);
    }
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
}

} // namespace
