// The form list: forms stacked down the page with ids, drawn where they
// stand, and activated under the mouse.
#include "tests/grid/TablesFileSupport.h"
#include "grid/ToolCursors.h"
#include "grid/ToolKind.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiConstants.h"
#include "units/Unit.h"

namespace {

CRect Corners(const CTableForm* f)
{
    POINT tl, br;
    f->GetTopLeftPosition(&tl);
    f->GetBottomRightPosition(&br);
    return CRect(tl.x, tl.y, br.x, br.y);
}

std::vector<int> Ids(const CFormList& list)
{
    std::vector<int> ids;
    for (POSITION p = list.GetHeadPosition(); p;)
        ids.push_back(list.GetNext(p)->GetFormId());
    return ids;
}

TEST(FormList, StacksFormsDownThePageWithIds)
{
    TestDocument d;
    CTableForm* first = d.AddForm(2, 3); // 60 high
    EXPECT_EQ(Corners(first).TopLeft(), CPoint(16, 16));
    EXPECT_EQ(first->GetFormId(), 0);
    EXPECT_EQ(d.list.GetCurrentForm(), first);

    // After the last form: 10 pixels below it, nothing else moves.
    CTableForm* second = d.AddForm(1, 2); // 30 high
    EXPECT_EQ(Corners(second).TopLeft(), CPoint(16, 86));
    EXPECT_EQ(Corners(first).top, 16);
    EXPECT_EQ(second->GetFormId(), 1);

    // Before the current form: it takes that form's place and pushes it and
    // everything after it down by its height and the gap.
    d.list.ActivateForm(d.dc, first, 0);
    auto* third = new CTableForm(&d.wnd, d.dc, 1.0f);
    POINT follower{};
    const POINT at = d.list.InsertForm(d.dc, third, FORM_INSERT_BEFORE, 40, &follower, -1, nullptr, 0);
    third->SetOrigin(at.x, at.y);
    int rows = 1, columns = 1;
    ASSERT_EQ(third->BuildLattice(&rows, &columns, 60, 40), 1);
    EXPECT_EQ(CPoint(at), CPoint(16, 16));
    EXPECT_EQ(CPoint(follower), CPoint(16, 16));
    EXPECT_EQ(Corners(first).top, 66);
    EXPECT_EQ(Corners(second).top, 136);
    EXPECT_EQ(third->GetFormId(), 2);
    EXPECT_EQ(Ids(d.list), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(d.list.GetCurrentForm(), third);
    EXPECT_EQ(CPoint(d.list.GetInsertPosition(FORM_INSERT_AFTER)), CPoint(16, 66));
}

TEST(FormList, IdsOfDeletedFormsAreTakenAgain)
{
    TestDocument d;
    d.AddForm(1, 1);
    CTableForm* one = d.AddForm(1, 1);
    d.AddForm(1, 1);
    d.list.ActivateForm(d.dc, one, 0);
    ASSERT_EQ(d.list.DeleteCurrentForm(d.dc, 0), 1);
    EXPECT_EQ(d.list.NextFreeFormId(), 1);
    EXPECT_EQ(d.AddForm(1, 1)->GetFormId(), 1);
    EXPECT_EQ(d.list.NextFreeFormId(), 3);
    // A stored id far out costs nothing: no table as large as the id.
    d.list.GetFormAt(0)->SetFormId(0x7FFFFFF0);
    EXPECT_EQ(d.list.NextFreeFormId(), 0);
    EXPECT_EQ(d.list.FindFormById(0x7FFFFFF0), d.list.GetFormAt(0));
    EXPECT_EQ(d.list.FindFormById(-1), nullptr);
}

TEST(FormList, DeletingTheFirstFormMovesTheOthersUp)
{
    TestDocument d;
    CTableForm* a = d.AddForm(2, 2); // 16..76
    CTableForm* b = d.AddForm(1, 2); // 86..116
    CTableForm* c = d.AddForm(3, 1); // 126..216
    d.list.ActivateForm(d.dc, a, 0);
    ASSERT_EQ(d.list.DeleteCurrentForm(d.dc, 0), 1);
    EXPECT_EQ(d.list.GetCount(), 2);
    EXPECT_EQ(Corners(b).top, 16);
    EXPECT_EQ(Corners(c).top, 56);
    EXPECT_EQ(c->GetOrigin().y, 56);
    // The units moved with their cells.
    RECT rc;
    b->GetGridNodes()[0].unit->GetRect(&rc);
    EXPECT_GE(rc.top, 16);
    EXPECT_LT(rc.bottom, 46 + 2);
    EXPECT_EQ(d.list.GetCurrentForm(), b);
    EXPECT_EQ(d.doc.m_pActiveForm, b);
    EXPECT_EQ(d.list.GetLastFormBottomRight(), CPoint(76, 146));
}

TEST(FormList, DrawsEveryFormWhereItStands)
{
    TestDocument d;
    d.AddForm(2, 2);
    CTableForm* b = d.AddForm(1, 3);
    CDC* dc = d.dc;
    const RECT all{0, 0, 800, 600};
    dc->FillSolidRect(&all, RGB(255, 255, 255));
    d.list.DrawAll(dc, nullptr);
    const int top = Corners(b).top; // 86
    EXPECT_EQ(d.wnd.Pixel(100, top), RGB(0, 0, 0));     // the second form's top line
    EXPECT_EQ(d.wnd.Pixel(100, 16), RGB(0, 0, 0));      // the first form's top line
    EXPECT_EQ(d.wnd.Pixel(136, top + 15), RGB(0, 0, 0)); // a line between its columns
    EXPECT_EQ(d.wnd.Pixel(100, 81), RGB(255, 255, 255)); // the gap between them
    EXPECT_EQ(d.wnd.Pixel(300, 40), RGB(255, 255, 255)); // right of the first form
}

// A form whose active unit holds a value it will not give up.
class StubbornForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    int ValidateActiveUnit() override { return 0; }
};

TEST(FormList, TheMouseActivatesTheFormUnderIt)
{
    TestDocument d;
    CTableForm* a = d.AddForm(2, 2);
    CTableForm* b = d.AddForm(1, 2);
    d.list.ActivateForm(d.dc, a, 1);
    ASSERT_EQ(d.list.GetCurrentForm(), a);

    const struct {
        const char* what;
        POINT at;
        CTableForm* current;
    } clicks[] = {
        {"inside the second form", {40, 100}, b},
        {"in the gap", {40, 81}, b},
        {"beside every form", {400, 30}, b},
        {"back in the first", {20, 20}, a},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        d.list.OnLButtonDown(d.dc, 0, c.at.x, c.at.y);
        EXPECT_EQ(d.list.GetCurrentForm(), c.current);
        EXPECT_EQ(d.doc.m_pActiveForm, c.current);
        EXPECT_TRUE(c.current->IsFocused());
        EXPECT_FALSE((c.current == a ? b : a)->IsFocused());
    }

    // Moves and presses go on to the form, which activates the cell under them.
    d.list.OnMouseMove(d.dc, 0, 100, 100);
    d.list.OnLButtonDown(d.dc, MK_LBUTTON, 100, 100);
    d.list.OnLButtonUp(d.dc, 0, 100, 100);
    EXPECT_EQ(d.list.GetCurrentForm(), b);
    EXPECT_EQ(b->GetActiveNode(), 1);

    // A form that refuses to be left stays current.
    auto* stubborn = new StubbornForm(&d.wnd, d.dc, 1.0f);
    const POINT at = d.list.InsertForm(d.dc, stubborn, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 1);
    stubborn->SetOrigin(at.x, at.y);
    int rows = 1, columns = 1;
    ASSERT_EQ(stubborn->BuildLattice(&rows, &columns, 60, 30), 1);
    d.list.OnLButtonDown(d.dc, 0, 20, 20);
    EXPECT_EQ(d.list.GetCurrentForm(), stubborn);
}

// The tool kind is one for the whole program and follows the pointer's
// last move; a press that no move reached first still acts on its own spot.
TEST(FormList, APressActsOnTheSpotUnderItWithoutAMoveThere)
{
    TestDocument d;
    CTableForm* form = d.AddForm(2, 2); // cells 60 x 30 from (16, 16)
    d.list.ActivateForm(d.dc, form, 1);
    const POINT first{40, 30};
    const POINT below{40, 60};

    // Resting on the active cell, then the keys make another cell active.
    form->SetActive(0, 1);
    d.list.OnMouseMove(d.dc, 0, first.x, first.y);
    ASSERT_EQ(int(g_nToolKind), TOOL_UNIT);
    form->SetActive(1, 1);
    d.list.OnLButtonDown(d.dc, MK_LBUTTON, first.x, first.y);
    d.list.OnLButtonUp(d.dc, 0, first.x, first.y);
    EXPECT_EQ(form->GetActiveNode(), 0) << "the cell under the pointer, not the active unit";

    // Another window has shown its own cursor since the last move here.
    form->SetActive(0, 1);
    d.list.OnMouseMove(d.dc, 0, first.x, first.y);
    ASSERT_EQ(int(g_nToolKind), TOOL_UNIT);
    SetCursor(ToolCursors::Arrow());
    d.list.OnLButtonDown(d.dc, MK_LBUTTON, below.x, below.y);
    d.list.OnLButtonUp(d.dc, 0, below.x, below.y);
    EXPECT_EQ(form->GetActiveNode(), 3) << "the press is not lost";
}

} // namespace
