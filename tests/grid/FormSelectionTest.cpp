// Selecting units with the mouse as a person does: whole columns and rows
// from the header zones beside the table, rectangles dragged from an anchor,
// and the limits of the selection's edge lists.
#include "platform/ui/Static.h"
#include "platform/ui/WndRegistry.h"
#include "tests/grid/MouseFormFixture.h"

#include <QApplication>

#include <vector>

namespace {

using FormSelection = MouseFormFixture;

std::vector<int> Selected(CTableForm* form)
{
    std::vector<int> nodes = form->GetSelectedNodes();
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// Collects the texts of the static controls that are shown.
class StaticTextWatcher : public QObject {
public:
    StaticTextWatcher() { qApp->installEventFilter(this); }
    ~StaticTextWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType())
            if (auto* label = dynamic_cast<CStatic*>(CWnd::FromWidget(static_cast<QWidget*>(watched)))) {
                CString text;
                label->GetWindowText(text);
                shown.push_back(text);
            }
        return QObject::eventFilter(watched, e);
    }
    std::vector<CString> shown;
};

} // namespace

TEST_F(FormSelection, HeaderClicksSelectAColumnOrARow)
{
    wnd.MoveMouse({100, 112}); // below the bottom border, under the second column
    ExpectKind(6, 105);
    wnd.Press({100, 112});
    wnd.Release({100, 112});
    EXPECT_EQ(Selected(form), (std::vector<int>{1, 5, 9}));

    wnd.MoveMouse({8, 60}); // left of the table, beside the second row
    ExpectKind(9, 106);
    wnd.Press({8, 60});
    wnd.Release({8, 60});
    EXPECT_EQ(Selected(form), (std::vector<int>{4, 5, 6}));

    wnd.MoveMouse({170, 8});
    ExpectKind(7, 105);
    wnd.MoveMouse({206, 100});
    ExpectKind(8, 106);
}

TEST_F(FormSelection, DraggingAlongTheHeaderSelectsColumnsFromTheAnchor)
{
    wnd.MoveMouse({100, 112});
    wnd.Press({100, 112});
    wnd.MoveMouse({160, 112}, Qt::LeftButton);
    EXPECT_EQ(Selected(form), (std::vector<int>{1, 2, 5, 6, 9, 10}));
    wnd.MoveMouse({100, 112}, Qt::LeftButton); // back on the anchor
    EXPECT_TRUE(Selected(form).empty());
    wnd.MoveMouse({40, 112}, Qt::LeftButton);
    EXPECT_EQ(Selected(form), (std::vector<int>{0, 1, 4, 5, 8, 9}));
    wnd.Release({40, 112});
    EXPECT_TRUE(form->IsSelectionRectangular());
}

TEST_F(FormSelection, NothingIsSelectedOverAColumnWhoseRightLineStopsEarly)
{
    // The bottom row's last two cells as one: the line at x = 136 ends at y = 76.
    form->SelectUnit(9);
    form->SelectUnit(10);
    ASSERT_EQ(form->FuseSelectedUnits(), 1);
    wnd.MoveMouse({100, 112});
    EXPECT_NE(int(g_nToolKind), 6);
    wnd.Press({100, 112});
    wnd.Release({100, 112});
    EXPECT_TRUE(Selected(form).empty());
    wnd.MoveMouse({40, 112});
    ExpectKind(6, 105);
}

TEST_F(FormSelection, ARectangleDraggedBackToItsAnchorClears)
{
    wnd.MoveMouse({100, 60}); // the second row's middle cell, not the active one
    ExpectKind(3, 113);
    wnd.Press({100, 60});
    EXPECT_EQ(form->GetActiveNode(), 5);
    wnd.MoveMouse({101, 60}, Qt::LeftButton); // the drag takes its anchor
    wnd.MoveMouse({160, 90}, Qt::LeftButton);
    EXPECT_EQ(Selected(form), (std::vector<int>{5, 6, 9, 10}));
    wnd.MoveMouse({100, 60}, Qt::LeftButton);
    EXPECT_TRUE(Selected(form).empty());
    wnd.Release({100, 60});
}

TEST_F(FormSelection, The1001stUnitEmptiesTheEdgeListsAndFusingIsRefused)
{
    MakeForm(30, 34); // 1020 units
    const int clicked = 36; // the cell of the second row and column, under (100, 60)
    int selected = 0;
    form->ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && i != clicked && selected < 1000) {
            form->SelectUnit(i);
            ++selected;
        }
    });
    ASSERT_EQ(form->GetSelectedNodes().size(), 1000u);
    EXPECT_EQ(form->GetVerticalEdges().size(), 4000u);
    wnd.MoveMouse({100, 60}, Qt::NoButton, Qt::ControlModifier);
    wnd.Press({100, 60}, Qt::ControlModifier);
    wnd.Release({100, 60}, Qt::ControlModifier);
    ASSERT_EQ(form->GetSelectedNodes().size(), 1001u);
    EXPECT_TRUE(form->IsUnitSelected(clicked));
    EXPECT_TRUE(form->GetVerticalEdges().empty());
    EXPECT_TRUE(form->GetHorizontalEdges().empty());
    // All of them make one rectangle, but its outline is no longer known.
    form->ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit)
            form->SelectUnit(i);
    });
    EXPECT_FALSE(form->IsSelectionFusible(1));
    EXPECT_EQ(form->FuseSelectedUnits(), 0);
    EXPECT_EQ(form->GetNodeCount(), 31 * 35);
}

TEST_F(FormSelection, SelectingAllOfALargeFormShowsItsProgress)
{
    frame->ShowWindow(SW_SHOW);
    {
        StaticTextWatcher watcher;
        form->SelectAllUnits(); // 16 nodes
        EXPECT_TRUE(watcher.shown.empty());
    }
    MakeForm(30, 34); // 1085 nodes
    StaticTextWatcher watcher;
    form->SelectAllUnits();
    ASSERT_EQ(watcher.shown.size(), 1u);
    EXPECT_EQ(watcher.shown[0], LoadStringById(171));
    EXPECT_EQ(form->GetSelectedNodes().size(), 1020u);
    for (CWnd* child : WndRegistry::Instance().ChildrenOf(&bar))
        EXPECT_EQ(dynamic_cast<CStatic*>(child), nullptr) << "the progress display is gone";
}

TEST_F(FormSelection, TheRightButtonActivatesTheCellUnderIt)
{
    form->SetToolCursor(0);
    EXPECT_EQ(form->ActivateCellAtPoint(0, 160, 90), 1);
    EXPECT_EQ(form->GetActiveNode(), 10);
    EXPECT_EQ(int(g_nToolKind), 3);
}
