// The last cell of a template form on a combined form's page: its unit when
// the cell spans the width, its borders as if it began at the form's top,
// and the form's lines where they were afterwards.
#include "grid/FormPrintState.h"
#include "tests/PrintPages.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/grid/TablesFileSupport.h"

#include <vector>

namespace {

// Printed at 72 pixels per inch: a 60 x 30 cell is 45 x 22.5 printer pixels.
struct LastCellDocument : TestDocument {
    LastCellDocument() { doc.m_nLogPixelsX = doc.m_nLogPixelsY = 72; }
};

std::vector<int> NodeHeights(CTableForm* form)
{
    std::vector<int> ys;
    form->ForEachNode([&](int, CGridNode& n) { ys.push_back(n.y); });
    return ys;
}

} // namespace

TEST(InnerFormPrint, ANarrowLastCellPrintsOnlyItsBordersStretchedToTheFormsTop)
{
    LastCellDocument d;
    CTableForm* form = d.AddForm(2, 2);
    SetNthUnitText(form, 3, "XX");
    const std::vector<int> before = NodeHeights(form);
    PaperImage paper(200, 200);
    const FormPrintState state;
    const RECT clip{0, 0, 200, 200};
    EXPECT_EQ(form->PrintLastCell(&paper.dc, &clip, nullptr, &state), 1);
    EXPECT_EQ(paper.InkIn(QRect(0, 0, 40, 60)), 0) << "nothing left of the cell";
    EXPECT_GT(paper.InkIn(QRect(42, 3, 6, 12)), 0) << "its left border reaches into the first row";
    EXPECT_GT(paper.InkIn(QRect(87, 3, 6, 12)), 0) << "and its right border";
    EXPECT_GT(paper.InkIn(QRect(50, 0, 30, 3)), 0) << "its top border lies on the form's top";
    EXPECT_EQ(paper.InkIn(QRect(50, 28, 30, 12)), 0) << "no text: the cell is narrow";
    EXPECT_EQ(NodeHeights(form), before) << "the form's lines stay where they were";
}

TEST(InnerFormPrint, ALastCellAcrossTheFormPrintsItsUnit)
{
    LastCellDocument d;
    CTableForm* form = d.AddForm(2, 1, 120, 30);
    SetNthUnitText(form, 1, "XXXX");
    PaperImage paper(200, 200);
    const FormPrintState state;
    const RECT clip{0, 0, 200, 200};
    EXPECT_EQ(form->PrintLastCell(&paper.dc, &clip, nullptr, &state), 1);
    EXPECT_GT(paper.InkIn(QRect(3, 25, 84, 17)), 0) << "the text in the last cell";

    CTableForm* empty = new CTableForm(&d.wnd, d.dc, 1.0f);
    PaperImage blank(50, 50);
    EXPECT_EQ(empty->PrintLastCell(&blank.dc, &clip, nullptr, &state), 1) << "a form without cells prints nothing";
    EXPECT_EQ(blank.InkIn(QRect(0, 0, 50, 50)), 0);
    delete empty;
}
