// The active unit of a form, its focus and the screen-update nesting that
// keeps the XOR selection frame on the screen exactly once.
#include "grid/TableForm.h"
#include "platform/gdi/RasterSurface.h"
#include "platform/ui/Caret.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/grid/StatusFrame.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

namespace {

// A main window with a status bar, and a form of 30 rows and 60 columns of
// the default 60 x 30 cells in its own window.
class FormActive : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTableForm::s_nUpdateCounter = 0; // as at program start
        dc = wnd.GetDC();
        form = new CTableForm(&wnd, dc, 1.0f);
        int rows = 30, columns = 60;
        ASSERT_EQ(form->BuildLattice(&rows, &columns, 0, 0), 1);
        unframed = wnd.Snapshot();
    }
    void TearDown() override
    {
        delete form;
        wnd.ReleaseDC(dc);
    }
    CUnit* UnitAt(int node) const { return form->GetGridNodes()[node].unit; }

    StatusFrame main;
    CStatusBar& bar = main.bar;
    FormWindow wnd{800, 600};
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
    QImage unframed; // the surface before any frame was drawn
};

TEST_F(FormActive, TopLeftCellOfANewFormIsActiveWithCaretAtTextStartAndSizeShown)
{
    EXPECT_EQ(form->GetActiveNode(), 0);
    CUnit* unit = UnitAt(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(form->GetActiveUnit(), unit);
    EXPECT_TRUE(unit->IsEditing());
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 0); // not focused yet: no frame
    EXPECT_TRUE(wnd.Snapshot() == unframed);

    form->Activate(dc, 0);
    EXPECT_TRUE(form->IsFocused());
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    EXPECT_EQ(unit->GetCaretOffset(), 0);
    POINT start{};
    unit->GetCharPos(&start, dc, 0);
    EXPECT_EQ(unit->GetCaretPoint(), CPoint(start));
    EXPECT_EQ(Caret::Instance().Owner(), &wnd);
    EXPECT_EQ(Caret::Instance().Pos().x, start.x);
    RECT cell;
    ASSERT_TRUE(form->GetActiveCellRect(&cell));
    EXPECT_EQ(CRect(cell), CRect(16, 16, 76, 46));
    EXPECT_GE(Caret::Instance().Pos().y, cell.top);
    EXPECT_LT(Caret::Instance().Pos().y, cell.bottom);
    EXPECT_EQ(bar.GetPaneText(1), CString("\xB8\xDF" "30,\xBF\xED" "60")); // 高30,宽60
    // The frame is on the screen.
    EXPECT_FALSE(wnd.Snapshot() == unframed);
}

TEST_F(FormActive, SelectionFrameDrawnTwiceLeavesTheSurfaceAsItWas)
{
    form->Activate(dc, 0);
    const QImage framed = wnd.Snapshot();
    form->DrawSelectionFrame(dc);
    EXPECT_TRUE(wnd.Snapshot() == unframed);
    form->DrawSelectionFrame(dc);
    EXPECT_TRUE(wnd.Snapshot() == framed);

    // On a surface where every pixel differs from its neighbours.
    QImage noise = RasterSurface::Create(QSize(64, 64), 1.0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * y * 13 + 7) & 0xFF));
    const QImage before = noise.copy();
    CDC noiseDC;
    noiseDC.AttachSurface(&noise);
    DrawXorFrame(&noiseDC, CRect(10, 10, 40, 30));
    EXPECT_FALSE(noise == before);
    EXPECT_NE(noise.pixel(8, 20), before.pixel(8, 20)); // the left side, 2 pixels out
    DrawXorFrame(&noiseDC, CRect(10, 10, 40, 30));
    EXPECT_TRUE(noise == before);
}

TEST_F(FormActive, NestedUpdatesEraseTheFrameOnceAndDrawItOnce)
{
    form->Activate(dc, 0);
    const QImage framed = wnd.Snapshot();
    const struct {
        bool begin;
        int result, counter;
        bool frameShown;
    } steps[] = {
        {true, 1, 0, false},  // the outer begin erases the frame
        {true, 0, -1, false}, // nested: nothing drawn
        {false, 0, 0, false}, // nested end: still nothing
        {false, 0, 1, true},  // the outer end draws it again
        {false, 1, 1, true},  // an unbalanced end changes nothing
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        const int result = s.begin ? form->BeginUpdate() : form->EndUpdate();
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(CTableForm::s_nUpdateCounter, s.counter);
        EXPECT_TRUE(wnd.Snapshot() == (s.frameShown ? framed : unframed));
    }
    // While the counter is down the frame is not drawn at all.
    form->BeginUpdate();
    form->DrawSelectionFrame(dc);
    EXPECT_TRUE(wnd.Snapshot() == unframed);
    form->EndUpdate();
    EXPECT_TRUE(wnd.Snapshot() == framed);
}

TEST_F(FormActive, FocusChangesMoveTheFrameAndLeaveTheCounterToTheNextActivate)
{
    form->Activate(dc, 0);
    const QImage framed = wnd.Snapshot();
    form->Activate(dc, 0); // already focused: nothing
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    EXPECT_TRUE(wnd.Snapshot() == framed);

    form->Deactivate();
    EXPECT_FALSE(form->IsFocused());
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 0);
    EXPECT_TRUE(wnd.Snapshot() == unframed);
    form->Activate(dc, 0);
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    EXPECT_TRUE(wnd.Snapshot() == framed);
}

TEST_F(FormActive, ActivatingAnotherCellMovesValueEditCaretAndFrame)
{
    form->Activate(dc, 0);
    const QImage framedFirst = wnd.Snapshot();
    const CPoint caret = Caret::Instance().Pos();

    form->SetActive(0, 1); // the same cell: nothing moves
    EXPECT_TRUE(wnd.Snapshot() == framedFirst);
    EXPECT_EQ(Caret::Instance().Pos(), caret);

    form->SetActive(1, 1);
    EXPECT_EQ(form->GetActiveNode(), 1);
    EXPECT_EQ(form->GetActiveUnit(), UnitAt(1));
    EXPECT_FALSE(UnitAt(0)->IsEditing());
    EXPECT_TRUE(UnitAt(1)->IsEditing());
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    EXPECT_GT(Caret::Instance().Pos().x, 76); // inside the second cell
    // Exactly one frame on the screen: erasing it gives the unframed surface.
    form->DrawSelectionFrame(dc);
    EXPECT_TRUE(wnd.Snapshot() == unframed);
    form->DrawSelectionFrame(dc);

    // Cells whose XOR frame would touch the active unit.
    EXPECT_EQ(form->IsCellUnderSelectionFrame(0), 1);
    EXPECT_EQ(form->IsCellUnderSelectionFrame(2), 1);
    EXPECT_EQ(form->IsCellUnderSelectionFrame(62), 1);
    EXPECT_EQ(form->IsCellUnderSelectionFrame(4), 0);
    EXPECT_EQ(form->IsCellUnderSelectionFrame(1), 0); // the active cell itself
    EXPECT_EQ(form->IsCellUnderSelectionFrame(60), 0); // a corner without a cell
}

TEST_F(FormActive, NodeWithoutAUnitIsRefused)
{
    MessageLog log;
    form->SetActive(60); // the top-right corner holds no unit
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].text, CString("Error In SetActive!"));
    EXPECT_EQ(form->GetActiveNode(), 0);
    form->SetActive(-1); // nothing at all
    EXPECT_EQ(log.requests.size(), 1u);
}

} // namespace
