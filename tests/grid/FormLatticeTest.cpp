#include "grid/GridLattice.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Every link has its mirror, and linked nodes share their row or column.
void ExpectSymmetricLinks(const CTableForm& form)
{
    const CGridNode* nodes = form.GetGridNodes();
    const int slotCount = form.GetNodeSlotsInUse();
    for (int i = 0; i < slotCount; ++i) {
        const CGridNode& n = nodes[i];
        if (n.inUse != 1)
            continue;
        if (n.right >= 0) {
            EXPECT_EQ(nodes[n.right].left, i) << "node " << i;
            EXPECT_EQ(nodes[n.right].y, n.y) << "node " << i;
        }
        if (n.left >= 0) {
            EXPECT_EQ(nodes[n.left].right, i) << "node " << i;
        }
        if (n.down >= 0) {
            EXPECT_EQ(nodes[n.down].up, i) << "node " << i;
            EXPECT_EQ(nodes[n.down].x, n.x) << "node " << i;
        }
        if (n.up >= 0) {
            EXPECT_EQ(nodes[n.up].down, i) << "node " << i;
        }
    }
}

TEST(FormLattice, NewFormBuildsEveryNodeWithSymmetricLinksAndOneUnitPerCell)
{
    FormWindow wnd;
    CDC* dc = wnd.GetDC();
    CTableForm form(&wnd, dc, 1.0f);
    int rows = 30, columns = 60;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 60, 30), 1);

    EXPECT_EQ(form.GetNodeCount(), 31 * 61);
    EXPECT_EQ(form.GetNodeSlotsInUse(), 31 * 61);
    EXPECT_EQ(form.GetNodeCapacity(), 31 * 61 + 20);
    EXPECT_EQ(form.GetTopLeftNode(), 0);
    EXPECT_EQ(form.GetBottomRightNode(), 31 * 61 - 1);
    ExpectSymmetricLinks(form);

    const CGridNode* nodes = form.GetGridNodes();
    for (int j = 0; j <= rows; ++j)
        for (int k = 0; k <= columns; ++k) {
            const CGridNode& n = nodes[j * 61 + k];
            ASSERT_EQ(n.x, 16 + 60 * k);
            ASSERT_EQ(n.y, 16 + 30 * j);
            const bool cell = j < rows && k < columns;
            ASSERT_EQ(n.holdsUnit, cell ? 1 : 0) << j << "," << k;
            ASSERT_EQ(n.unit != nullptr, cell) << j << "," << k;
        }
    // The outer lines end: no links leave the lattice.
    EXPECT_EQ(nodes[0].left, -1);
    EXPECT_EQ(nodes[0].up, -1);
    EXPECT_EQ(nodes[60].right, -1);
    EXPECT_EQ(nodes[31 * 61 - 1].down, -1);
    EXPECT_EQ(form.GetActiveNode(), 0);
    EXPECT_EQ(form.GetActiveUnit(), nodes[0].unit);
    wnd.ReleaseDC(dc);
}

TEST(FormLattice, OneCellHasExactlyFourNodes)
{
    FormWindow wnd;
    CTableForm form(&wnd, nullptr, 1.0f);
    int rows = 1, columns = 1;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 0, 0), 1);
    ASSERT_EQ(form.GetNodeCount(), 4);
    const CGridNode* n = form.GetGridNodes();
    struct Links {
        int left, up, right, down, holdsUnit;
    };
    const Links expected[4] = {
        {-1, -1, 1, 2, 1}, // top-left holds the one unit
        {0, -1, -1, 3, 0}, // top-right
        {-1, 0, 3, -1, 0}, // bottom-left
        {2, 1, -1, -1, 0}, // bottom-right
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(n[i].left, expected[i].left);
        EXPECT_EQ(n[i].up, expected[i].up);
        EXPECT_EQ(n[i].right, expected[i].right);
        EXPECT_EQ(n[i].down, expected[i].down);
        EXPECT_EQ(n[i].holdsUnit, expected[i].holdsUnit);
    }
    EXPECT_NE(n[0].unit, nullptr);
    EXPECT_EQ(form.FindNextJunction(0, DIR_RIGHT), -1);
    EXPECT_EQ(form.FindNextJunction(1, DIR_LEFT), 0);
    RECT rc;
    int corners[4];
    EXPECT_EQ(form.GetCellRectFromTopLeft(1, &rc, corners), 0); // no right link
}

TEST(FormLattice, SizeLimitsRefuseAndLeaveNothingBuilt)
{
    struct Case {
        int rows, columns, result, stringId;
    };
    const Case cases[] = {
        {1083, 1, 1, 0},   // 16 + 30 x 1083 = 32506
        {1084, 1, 0, 119}, // 32536 reaches the limit
        {1, 541, 1, 0},    // 60 x 541 = 32460
        {1, 542, 0, 120},  // 32520
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        FormWindow wnd;
        MessageLog log;
        CTableForm form(&wnd, nullptr, 1.0f);
        int rows = c.rows, columns = c.columns;
        EXPECT_EQ(form.BuildLattice(&rows, &columns, 0, 0), c.result);
        if (c.result) {
            EXPECT_TRUE(log.requests.empty());
            EXPECT_EQ(form.GetNodeCount(), (rows + 1) * (columns + 1));
            continue;
        }
        ASSERT_EQ(log.requests.size(), 1u);
        EXPECT_EQ(log.requests[0].text, LoadStringById(UINT(c.stringId)));
        EXPECT_EQ(form.GetNodeCount(), 0);
        EXPECT_EQ(form.GetNodeSlotsInUse(), 0);
        EXPECT_FALSE(form.IsLatticeReady());
        EXPECT_EQ(form.GetActiveUnit(), nullptr);
        EXPECT_EQ(form.GetNodeCapacity(), 100); // nothing was allocated for it
    }
}

TEST(FormLattice, PoolReusesFreeSlotsAndGrowsPastTheLastOne)
{
    CTableForm form(nullptr, nullptr, 1.0f);
    int rows = 1, columns = 1;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 0, 0), 1);
    form.FreeGridNode(3);
    EXPECT_EQ(form.GetNodeCount(), 3);
    EXPECT_EQ(form.GetNodeSlotsInUse(), 3);
    const int reused = form.NewGridNode();
    EXPECT_EQ(reused, 3);
    EXPECT_EQ(form.GetGridNodes()[3].savedX, -1);
    EXPECT_EQ(form.GetGridNodes()[3].holdsUnit, 0);

    while (form.GetNodeCount() < 99)
        form.NewGridNode();
    EXPECT_EQ(form.GetNodeCapacity(), 100);
    EXPECT_EQ(form.NewGridNode(), 99);
    EXPECT_EQ(form.GetNodeCapacity(), 120); // 99 + 21
    // Links survive the growth: they are indexes.
    EXPECT_EQ(form.GetGridNodes()[0].right, 1);
}

TEST(FormLattice, FindsNodesByStoredPosition)
{
    CTableForm form(nullptr, nullptr, 1.5f);
    int rows = 2, columns = 2;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 40, 20), 1);
    const struct {
        POINT p;
        int node;
    } cases[] = {{{16, 16}, 0}, {{56, 36}, 4}, {{96, 56}, 8}, {{17, 16}, -1}, {{-1, 16}, -1}, {{16, -5}, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(form.FindNodeByPosition(&c.p), c.node) << c.p.x << "," << c.p.y;
    // Displayed positions follow the zoom, truncated.
    EXPECT_EQ(form.GetGridNodes()[4].zoomX, 84);
    EXPECT_EQ(form.GetGridNodes()[4].zoomY, 54);
}

// Two cells side by side made one by taking out the line between them.
TEST(FormLattice, CornerWalksFindAMergedCellFromEachCorner)
{
    CTableForm form(nullptr, nullptr, 1.0f);
    int rows = 1, columns = 2;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 50, 30), 1);
    CGridNode* n = form.GetGridNodes();
    // nodes 0 1 2 / 3 4 5; the line 1-4 goes.
    n[1].down = -1;
    n[4].up = -1;
    RECT rc;
    int corners[4];
    using Walk = int (CTableForm::*)(int, RECT*, int[4]) const;
    const struct {
        Walk walk;
        int start;
    } cases[] = {{&CTableForm::GetCellRectFromTopLeft, 0},
                 {&CTableForm::GetCellRectFromTopRight, 2},
                 {&CTableForm::GetCellRectFromBottomLeft, 3},
                 {&CTableForm::GetCellRectFromBottomRight, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        ASSERT_EQ((form.*c.walk)(c.start, &rc, corners), 1);
        EXPECT_EQ(corners[0], 0);
        EXPECT_EQ(corners[1], 2);
        EXPECT_EQ(corners[2], 5);
        EXPECT_EQ(corners[3], 3);
        EXPECT_EQ(CRect(rc), CRect(16, 16, 116, 46));
    }
    EXPECT_EQ(form.FindNextJunction(0, DIR_RIGHT), -1); // the top line ends at 2 without a crossing that goes on
    EXPECT_EQ(form.FindNextJunction(5, DIR_LEFT), -1);  // walking left stops at a node with a down link: none
}

TEST(FormLattice, ZeroWidthOuterBordersLeaveTheLastPixelToTheCell)
{
    CTableForm form(nullptr, nullptr, 1.0f);
    int rows = 2, columns = 2;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 40, 20), 1);
    CGridNode* n = form.GetGridNodes();
    for (int i = 0; i < form.GetNodeCount(); ++i) {
        n[i].rightStyle.drawnWidth = 0;
        n[i].downStyle.drawnWidth = 0;
    }
    RECT inside, corner;
    form.GetUnitInnerRect(&inside, 0, 4);
    form.GetUnitInnerRect(&corner, 4, 8);
    EXPECT_EQ(CRect(inside), CRect(16, 16, 56, 36));
    EXPECT_EQ(CRect(corner), CRect(56, 36, 97, 57));

    // With 3-pixel lines the cell keeps clear of each half line.
    for (int i = 0; i < form.GetNodeCount(); ++i) {
        n[i].rightStyle.drawnWidth = 3;
        n[i].downStyle.drawnWidth = 3;
    }
    form.GetUnitInnerRect(&inside, 0, 4);
    EXPECT_EQ(CRect(inside), CRect(18, 18, 55, 35));
}

TEST(FormLattice, CellWithAThickerBorderPieceHasAnOutline)
{
    CTableForm form(nullptr, nullptr, 1.0f);
    int rows = 1, columns = 2;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 40, 20), 1);
    CGridNode* n = form.GetGridNodes();
    // Merge the two cells, then thicken the right half of the top border.
    n[1].down = -1;
    n[4].up = -1;
    n[0].holdsUnit = 0;
    n[1].rightStyle.drawnWidth = 5;
    RECT inner, bounds;
    int flag = 7;
    CUIntArray* outline = form.GetUnitInnerRect(&inner, 0, 5, &bounds, &flag);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(flag, 0);
    // The step down at node 1: (56, 17) then (56, 19).
    bool step = false;
    for (int i = 0; i + 3 < outline->GetSize(); i += 2)
        if ((*outline)[i] == 56 && (*outline)[i + 1] == 17 && (*outline)[i + 2] == 56 && (*outline)[i + 3] == 19)
            step = true;
    EXPECT_TRUE(step);
    EXPECT_EQ(inner.top, 16 + 3); // half of the widest top piece, rounded up
    delete outline;
    n[0].holdsUnit = 1; // the form deletes the unit it holds
}

// The six insert tests on a selected line of a 2 x 2 lattice (nodes 0-8).
TEST(FormLattice, InsertTestsNeedNeighboursAndWholeBorderLines)
{
    CTableForm form(nullptr, nullptr, 1.0f);
    int rows = 2, columns = 2;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 40, 20), 1);
    using Test = int (CTableForm::*)() const;
    const std::array<Test, 6> tests = {&CTableForm::CanInsertColumnLikeLeft, &CTableForm::CanInsertColumnLikeRight,
                           &CTableForm::CanInsertEmptyColumn,    &CTableForm::CanInsertRowLikeAbove,
                           &CTableForm::CanInsertRowLikeBelow,   &CTableForm::CanInsertEmptyRow};
    struct Case {
        int first, second;
        std::array<int, 6> expected; // like left, like right, empty column, like above, like below, empty row
    };
    const Case cases[] = {
        {1, 4, {0, 0, 0, 0, 0, 0}}, // inner vertical piece: the line goes on below it
        {1, 7, {1, 1, 1, 0, 0, 0}}, // inner vertical line, whole height
        {2, 5, {0, 0, 0, 0, 0, 0}}, // right border piece: no right link; like-left needs the whole border
        {2, 8, {1, 0, 0, 0, 0, 0}}, // the whole right border
        {0, 3, {0, 0, 0, 0, 0, 0}}, // left border piece
        {0, 6, {0, 1, 0, 0, 0, 0}}, // the whole left border
        {3, 4, {0, 0, 0, 0, 0, 0}}, // inner horizontal piece
        {3, 5, {0, 0, 0, 1, 1, 1}}, // inner horizontal line, whole width
        {6, 8, {0, 0, 0, 1, 0, 0}}, // the whole bottom border
        {0, 1, {0, 0, 0, 0, 0, 0}}, // top border piece
        {0, 2, {0, 0, 0, 0, 1, 0}}, // the whole top border
        {0, 4, {0, 0, 0, 0, 0, 0}}, // no straight line between them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.second);
        form.SetSelectedLine(c.first, c.second);
        for (size_t t = 0; t < c.expected.size(); ++t)
            EXPECT_EQ((form.*tests[t])(), c.expected[t]) << "test " << t;
    }
    form.SetSelectedLine(-1, -1);
    for (const Test t : tests)
        EXPECT_EQ((form.*t)(), 0);
}

TEST(FormLattice, CellRectanglesInPointsKeepClearOfHalfTheLines)
{
    CTableForm form(nullptr, nullptr, 1.0f);
    int rows = 1, columns = 2;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 60, 30), 1);
    CGridNode* n = form.GetGridNodes();
    n[1].downStyle.width = 2.0f; // the line between the cells, 2 points
    const POINT origin{16, 16};
    float inner[4], outer[4];
    form.GetUnitRectInPoints(0, 4, &origin, inner, outer);
    // 60 x 30 pixels are 45 x 22.5 points; the default lines are 0.5 point.
    EXPECT_FLOAT_EQ(outer[0], 0.25f);
    EXPECT_FLOAT_EQ(outer[1], 0.25f);
    EXPECT_FLOAT_EQ(outer[2], 44.0f);
    EXPECT_FLOAT_EQ(outer[3], 22.25f);
    EXPECT_FLOAT_EQ(inner[0], 0.25f);
    EXPECT_FLOAT_EQ(inner[2], 44.0f);
    EXPECT_FLOAT_EQ(inner[3], 22.25f);
}

TEST(FormLattice, TrackedPositionIsEightRawBytesAndAShortReadFails)
{
    CTableForm form;
    BYTE stored[8] = {0x10, 0, 0, 0, 0x20, 0x01, 0, 0};
    {
        CMemFile file(stored, 8);
        CArchive ar(&file, CArchive::load);
        form.SerializeTrackedPosition(ar);
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        form.SerializeTrackedPosition(ar);
    }
    ASSERT_EQ(out.GetLength(), 8u);
    BYTE* written = out.Detach();
    EXPECT_EQ(std::memcmp(written, stored, 8), 0);
    free(written);

    CMemFile shortFile(stored, 5);
    CArchive ar(&shortFile, CArchive::load);
    bool failed = false;
    try {
        form.SerializeTrackedPosition(ar);
    } catch (CArchiveException* e) {
        failed = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(failed);
}

} // namespace
