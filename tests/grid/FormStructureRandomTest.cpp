// Long runs of structure edits chosen at random on a form: after every
// step the lattice is sound and stores and reads back equal.
#include "tests/grid/FormTestSupport.h"
#include "tests/grid/LatticeCheck.h"

#include <random>

namespace {

// Units in node order.
std::vector<int> Holders(CTableForm& f)
{
    std::vector<int> out;
    f.ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit)
            out.push_back(i);
    });
    return out;
}

} // namespace

TEST(FormStructureRandom, EveryStepLeavesASoundLatticeThatStoresAndReadsBack)
{
    // The counter is static and outlives any form, so it is set to zero whatever tests ran
    // earlier.
    CTableForm::s_nUpdateCounter = 0;
    FormWindow wnd{640, 480};
    CDC* dc = wnd.GetDC();
    CTableForm form(&wnd, dc, 1.0f);
    int rows = 4, columns = 4;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 60, 40), 1);
    form.Activate(dc, 0);
    // The seed is fixed, and the C++ standard fixes mt19937's sequence, so a failing step returns
    // on each run. An added or removed draw changes all the steps after it.
    std::mt19937 random(20240611u);
    // Gives 0 to n - 1; n must be positive, since the remainder by zero is undefined.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int step = 0; step < 400; ++step) {
        // Collected anew in each step, because the edit before may have freed nodes or taken new
        // ones.
        const std::vector<int> units = Holders(form);
        ASSERT_FALSE(units.empty());
        form.SetActive(units[size_t(pick(int(units.size())))], 1);
        const int op = pick(14);

        const int side = pick(4);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " side " << side);
        // The results of the edits are ignored: a refused edit is as good as a done one, as long
        // as the lattice stays sound.
        switch (op) {
        case 0: form.InsertLineAtCellSide(side); break;
        case 1:
            if (form.CanDeleteLineAtCellSide(side))
                form.DeleteLineAtCellSide(side);
            break;
        case 2:
            // Odd sides give a horizontal line, where a row can go in, and even sides a vertical
            // one for a column.
            if (form.SelectCellSideLine(form.GetActiveNode(), side, 1))
                side % 2 ? form.InsertRowAtLine(pick(3)) : form.InsertColumnAtLine(pick(3));
            form.ClearLineSelection();
            break;
        case 3: form.MergeWithRightUnit(); break;
        case 4: form.MergeWithLowerUnit(); break;
        case 5: form.SplitActiveUnit(1 + pick(2), nullptr); break;
        // The sides 1 and 2 belong to columns, 3 and 4 to rows; the sizes run from 20 to 59
        // pixels.
        case 6: form.AddEdgeColumn(1 + pick(2), 20 + pick(40)); break;
        case 7: form.AddEdgeRow(3 + pick(2), 20 + pick(40)); break;
        case 8: form.SplitActiveUnitIntoGrid(1 + pick(3), 1 + pick(3), nullptr, nullptr); break;
        case 9:
        case 10:
        case 11: {
            // A rectangle of cells from the active one, then fused or merged.
            RECT rc;
            int c[4];
            form.GetCellRectFromTopLeft(form.GetActiveNode(), &rc, c);
            // A reference into the node array, read only before the edit, which may change the
            // nodes.
            const CGridNode& a = form.GetGridNodes()[form.GetActiveNode()];
            form.ClearUnitSelection(1);
            // The first point, one pixel inside the active cell, sets the anchor. The second lies
            // up to 149 pixels to the right and 119 below, so the block may be this cell alone or
            // reach over several.
            form.ExtendSelectionToPoint(a.zoomX + 1, a.zoomY + 1);
            form.ExtendSelectionToPoint(a.zoomX + 1 + pick(150), a.zoomY + 1 + pick(120));
            if (op == 9)
                form.FuseSelectedUnits();
            else if (op == 10)
                form.MergeRows();
            else
                form.MergeColumns();
            // A refused edit may leave its units selected, and the next step is to start without
            // them.
            form.ClearUnitSelection(1);
            break;
        }
        case 12:
            if (form.SelectCellSideLine(form.GetActiveNode(), side, 1) && form.CanDeleteSelectedLine())
                form.DeleteSelectedLine();
            form.ClearLineSelection();
            break;
        default: {
            RECT rc;
            int c[4];
            // One side of the active cell, corner to corner.
            static const int ends[4][2] = {{0, 3}, {0, 1}, {1, 2}, {3, 2}};
            // The array c receives the nodes at the cell's corners, and ends picks two of them for
            // each side: side 1, for example, runs from c[0] to c[1].
            if (form.GetCellRectFromTopLeft(form.GetActiveNode(), &rc, c)) {
                form.SetSelectedLine(c[ends[side][0]], c[ends[side][1]]);
                if (form.CanDeleteSelectedLine())
                    form.DeleteSelectedLine();
            }
            form.ClearLineSelection();
            break;
        }
        }
        ExpectLatticeSound(&form);
        // The helpers may only note a failure and return, so the run is stopped here; further
        // edits on a broken lattice would hide the step that broke it.
        ASSERT_FALSE(HasFailure());
        ExpectStoresAndReadsBackEqual(&form);
        ASSERT_FALSE(HasFailure());
    }
    wnd.ReleaseDC(dc);
}
