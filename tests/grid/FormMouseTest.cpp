// The mouse over a form: every position is classified into a tool kind with
// its cursor and status hint; presses choose table-line ends, activate cells
// and drag the form's edges.
#include "tests/grid/MouseFormFixture.h"

#include <algorithm>

namespace {

using FormMouse = MouseFormFixture;

TEST_F(FormMouse, PositionsAreClassifiedIntoToolKinds)
{
    const struct {
        QPoint at;
        int kind;
        UINT text;
    } cases[] = {
        {{196, 106}, 11, 111}, // exactly on the bottom-right node: the bottom edge comes first
        {{196, 110}, 14, 112}, // 4 pixels below it: the corner
        {{199, 109}, 14, 112},
        {{196, 61}, 10, 110},  // the right edge
        {{100, 107}, 11, 111}, // the bottom edge
        {{136, 76}, 4, 107},   // a node inside the form
        {{77, 45}, 4, 107},    // within 2 pixels of the active cell's corner
        {{16, 106}, 4, 107},   // the bottom-left node
        {{40, 17}, 1, 177},    // the sides of the active cell
        {{40, 46}, 1, 178},
        {{15, 30}, 2, 179},
        {{76, 30}, 2, 180},
        {{40, 30}, 0, 113},    // inside the active unit
        {{100, 60}, 3, 113},   // inside another cell
        {{300, 250}, 3, 113},  // outside the form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        wnd.MoveMouse(c.at);
        ExpectKind(c.kind, c.text);
    }
    EXPECT_TRUE(form->IsArrowCursor());
    wnd.MoveMouse({136, 76});
    EXPECT_EQ(form->GetHoverNode(), 10);
    EXPECT_FALSE(form->IsArrowCursor());
}

TEST_F(FormMouse, WithUnitsSelectedTheActiveCellsSidesAreNotOffered)
{
    wnd.MoveMouse({40, 30});
    ExpectKind(0, 113);
    wnd.MoveMouse({40, 30}, Qt::NoButton, Qt::ControlModifier);
    wnd.Press({40, 30}, Qt::ControlModifier); // Ctrl selects the active unit
    wnd.Release({40, 30}, Qt::ControlModifier);
    ASSERT_TRUE(form->HasUnitSelection());
    EXPECT_TRUE(form->IsUnitSelected(0));
    // The selection's own edges are offered instead.
    wnd.MoveMouse({40, 17});
    ExpectKind(1, 173);
    wnd.MoveMouse({76, 30});
    ExpectKind(2, 172);
}

TEST_F(FormMouse, ProtectedLinesRefuseTheLineToolsAndLeaveCursorAndHint)
{
    wnd.MoveMouse({100, 60});
    ExpectKind(3, 113);
    form->SetProtection(1, 0, 0);
    for (QPoint at : {QPoint(196, 106), QPoint(136, 76), QPoint(196, 61), QPoint(40, 17)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        wnd.MoveMouse(at);
        ExpectKind(3, 113);
    }
    wnd.MoveMouse({40, 30}); // the unit still takes the mouse
    ExpectKind(0, 113);
}

TEST_F(FormMouse, DrawingToolsTakeOverTheirPositions)
{
    form->ToggleEraser();
    EXPECT_TRUE(form->IsEraserMode());
    wnd.MoveMouse({136, 76});
    ExpectKind(13, 104);
    wnd.MoveMouse({100, 60}); // off the nodes the ordinary kinds apply
    ExpectKind(3, 113);
    form->TogglePen();
    EXPECT_TRUE(form->IsPenMode());
    wnd.MoveMouse({136, 76});
    ExpectKind(12, 103);
    wnd.MoveMouse({300, 250}); // outside the form the pen has no say
    ExpectKind(3, 113);
    form->TogglePen();
    EXPECT_FALSE(form->IsPenMode());
    wnd.MoveMouse({136, 76});
    ExpectKind(4, 107);

    form->TogglePen();
    wnd.MoveMouse({100, 60});
    EXPECT_EQ(int(g_nToolKind), 12);
    EXPECT_EQ(form->CancelMouseOperation(0), 1);
    EXPECT_EQ(int(g_nToolKind), 3);
    EXPECT_FALSE(form->IsPenMode());
}

TEST_F(FormMouse, ClickingTwoNodesOfALineSelectsIt)
{
    const QImage before = wnd.Snapshot();
    wnd.Click({76, 106}); // the lower end first
    EXPECT_EQ(form->GetLineSelState(), 1);
    EXPECT_EQ(form->GetLineSelFirst(), 13);
    wnd.Click({76, 16});
    ASSERT_EQ(form->GetLineSelState(), 2);
    EXPECT_EQ(form->GetLineSelFirst(), 1); // ordered top to bottom
    EXPECT_EQ(form->GetLineSelSecond(), 13);
    EXPECT_TRUE(form->IsSelectedLineMovable());

    // Over the selected line the mouse offers to move it.
    wnd.MoveMouse({77, 60});
    ExpectKind(2, 108);

    // A click on a node while a line is selected clears it, marks and all.
    wnd.Click({136, 76});
    EXPECT_EQ(form->GetLineSelState(), 0);
    EXPECT_TRUE(wnd.Snapshot() == before);

    // The same node twice drops the first end.
    wnd.Click({136, 76});
    EXPECT_EQ(form->GetLineSelState(), 1);
    wnd.Click({136, 76});
    EXPECT_EQ(form->GetLineSelState(), 0);
    EXPECT_TRUE(wnd.Snapshot() == before);

    // A row line, chosen right to left.
    wnd.Click({196, 46});
    wnd.Click({16, 46});
    EXPECT_EQ(form->GetLineSelFirst(), 4);
    EXPECT_EQ(form->GetLineSelSecond(), 7);
    wnd.MoveMouse({100, 47});
    ExpectKind(1, 109);
}

TEST_F(FormMouse, PressesActOnlyUnderTheToolsOwnCursor)
{
    wnd.MoveMouse({100, 60});
    ExpectKind(3, 113);
    wnd.Press({100, 60});
    wnd.Release({100, 60});
    EXPECT_EQ(form->GetActiveNode(), 5); // the cell under the point

    // Another window changed the cursor: the press does nothing.
    wnd.MoveMouse({160, 90});
    SetCursor(LoadStandardCursor(IDC_WAIT));
    EXPECT_FALSE(form->IsToolCursorShown());
    EXPECT_EQ(form->OnLButtonDown(0, 160, 90), 0);
    EXPECT_EQ(form->GetActiveNode(), 5);
}

TEST_F(FormMouse, DraggingTheRightEdgeShowsAFeedbackLineThatTheReleaseErases)
{
    wnd.MoveMouse({196, 61});
    ExpectKind(10, 110);
    const QImage before = wnd.Snapshot();
    wnd.Press({196, 61});
    wnd.MoveMouse({250, 61}, Qt::LeftButton);
    const QImage first = wnd.Snapshot();
    EXPECT_FALSE(first == before);
    // A dashed line at the mouse's x over the form's height.
    auto marked = [&](int x) {
        int n = 0;
        for (int y = 0; y < 300; ++y)
            n += wnd.Pixel(x, y) != RGB(255, 255, 255);
        return n;
    };
    EXPECT_GT(marked(250), 45);
    EXPECT_LE(marked(250), 90);
    wnd.MoveMouse({270, 61}, Qt::LeftButton);
    EXPECT_EQ(marked(250), 0); // the previous line is gone
    EXPECT_GT(marked(270), 45);
    wnd.Release({270, 61});
    // The feedback goes and the table stretches by the released x over its
    // drawn extent (16 to 197 with the border's half width).
    const double factor = double(254.0f / 181.0f);
    RECT r;
    form->GetFormRect(&r);
    EXPECT_EQ(r.right, 16 + int(180 * factor));
    EXPECT_EQ(form->GetGridNodes()[1].x, 16 + int(60 * factor));
    EXPECT_EQ(CountFeedbackPixels(wnd), 0);
}

TEST_F(FormMouse, DraggingASideOfTheActiveCellShowsTheWholeLineThroughIt)
{
    form->SetActive(5, 1); // row 1, column 1: its right side lies on x 136
    wnd.MoveMouse({136, 60});
    ExpectKind(2, 180);
    wnd.Press({136, 60});
    EXPECT_TRUE(CursorConfinement(nullptr)); // the cursor stays over the form
    wnd.MoveMouse({160, 60}, Qt::LeftButton);
    // The feedback runs from the top border to the bottom one.
    int top = 300, bottom = -1;
    for (int y = 0; y < 300; ++y)
        if (wnd.Pixel(160, y) != RGB(255, 255, 255)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_LE(top, 20);
    EXPECT_GE(bottom, 100);
    EXPECT_LE(bottom, 106);
    wnd.Release({160, 60});
    EXPECT_EQ(CountFeedbackPixels(wnd), 0);
    EXPECT_FALSE(CursorConfinement(nullptr));
    for (int node : {2, 6, 10, 14})
        EXPECT_EQ(form->GetGridNodes()[node].x, 160) << "the whole line through the side moved";
}

TEST_F(FormMouse, TheSelectedLineTakesAColour)
{
    wnd.Click({76, 16});
    wnd.Click({76, 106});
    ASSERT_EQ(form->GetLineSelState(), 2);
    form->SetSelectedLineColor(RGB(255, 0, 0));
    for (int node : {1, 5, 9})
        EXPECT_EQ(form->GetGridNodes()[node].downStyle.lineColour, RGB(255, 0, 0));
    EXPECT_NE(form->GetGridNodes()[13].downStyle.lineColour, RGB(255, 0, 0)); // the line ends there
    EXPECT_NE(form->GetGridNodes()[2].downStyle.lineColour, RGB(255, 0, 0));
    int red = 0;
    for (int y = 17; y < 106; ++y)
        for (int x = 74; x <= 78; ++x)
            red += wnd.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 40);
}

TEST_F(FormMouse, FormExtents)
{
    RECT r;
    form->GetFormRect(&r);
    EXPECT_EQ(CRect(r), CRect(16, 16, 196, 106));
    EXPECT_TRUE(form->IsPointInForm(196, 106));
    EXPECT_FALSE(form->IsPointInForm(197, 106));
    EXPECT_EQ(form->FindCellAtPoint(16, 16), 0);
    EXPECT_EQ(form->FindCellAtPoint(195, 105), 10);
    EXPECT_EQ(form->FindCellAtPoint(196, 105), -1);

    RECT unit, moved;
    form->GetGridNodes()[5].unit->GetRect(&unit);
    EXPECT_EQ(form->OffsetForm(POINT{10, 20}), form->GetNodeCount());
    form->GetFormRect(&r);
    EXPECT_EQ(CRect(r), CRect(26, 36, 206, 126));
    form->GetGridNodes()[5].unit->GetRect(&moved);
    EXPECT_EQ(CRect(moved), CRect(unit) + CPoint(10, 20));
    EXPECT_EQ(form->FindCellAtPoint(26, 36), 0);
}

} // namespace
