// The form's small commands on a real window: the format painter and the
// fill bottle, decimals of calculated units, alignment of the selection,
// record-hint settings, searching, copying the form, and the generator text.
#include "calc/CellCalc.h"
#include "grid/FormListTexts.h"
#include "grid/ToolKind.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Clipboard.h"
#include "tests/grid/TablesFileSupport.h"
#include "tests/units/GbkLiterals.h"
#include "units/CharFormatChange.h"
#include "units/FillBlock.h"
#include "units/LayoutLine.h"
#include "units/RunFormat.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Runs the form's selection commands on a grid of 2 by 3 cells and checks them three ways: by the
// state of the units, by pixels of the window and by the undo types gathered in form->records. The
// usual path is to make units active or selected, clear the records, give one command, then
// compare. Three columns make four nodes on a row line, so the cells are nodes 0, 1, 2 and 4, 5,
// 6. The armed tools and the tool kind are globals, so a test that changes them puts them back.
// The record-hint test builds a document of its own for each case instead.
FillBlock SolidFill(COLORREF colour)
{
    FillBlock fill;
    InitFillBlock(&fill);
    fill.style = 1;
    fill.kind = kFillSolid;
    fill.color = int32_t(colour);
    return fill;
}

class FormCommands : public RecordingFormFixture {
protected:
    void SetUp() override
    {
        RecordingFormFixture::SetUp();
        MakeGrid(2, 3);
        // These flags outlive a test: one that stops at a failed assertion never reaches its own
        // disarming toggle, so both are put down here.
        g_bFormatPainterArmed = 0;
        g_bFillBottleArmed = 0;
    }
    CUnit* Unit(int node) { return form->GetGridNodes()[node].unit; }
    // Gives the point a press or a pixel check aims at. For node 5, the second row and second
    // column, the cell starts one width and one height from the grid's corner at (16, 16), so the
    // result is about (106, 61).
    POINT Centre(int node)
    {
        RECT r;
        int corners[4];
        form->GetCellRectFromTopLeft(node, &r, corners);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Takes over the message box handler while the fixture lives, so a box is logged and answered
    // with its default result instead of waiting for a user.
    MessageLog log;
};

} // namespace

TEST_F(FormCommands, ThePainterAndTheBottleAreArmedOneAtATime)
{
    EXPECT_EQ(form->ToggleFormatPainter(), 1);
    EXPECT_EQ(form->ToggleFormatPainter(), 0);
    EXPECT_FALSE(form->IsFormatPainterArmed());
    EXPECT_FALSE(form->IsPenMode());

    // The pen is a third tool in the same exclusion: arming the bottle must end pen mode as well.
    form->TogglePen();
    ASSERT_TRUE(form->IsPenMode());
    EXPECT_EQ(form->ToggleFillBottle(), 1);
    EXPECT_FALSE(form->IsPenMode());
    EXPECT_EQ(form->ToggleFormatPainter(), 1);
    EXPECT_FALSE(form->IsFillBottleArmed()) << "arming one puts the other away";
    // The painter must be down before the next checks. Toggling an armed painter returns 0 too, so
    // a 0 from the empty form would otherwise prove nothing.
    form->ToggleFormatPainter();

    // Nothing to take them from: they stay down.
    RecordingForm empty(&wnd, dc, 1.0f);
    EXPECT_EQ(empty.ToggleFormatPainter(), 0);
    EXPECT_EQ(empty.ToggleFillBottle(), 0);
}

// A press of the unit kind with the painter armed gives the selected units
// the painted format, in one format record.
TEST_F(FormCommands, ThePainterPaintsTheSelectedUnitsOnAPress)
{
    CString text("ab");
    for (int node : {0, 5, 6})
        Unit(node)->SetText(&text);
    CharFormatChange bold;
    // The same bit is set in the values and in the mask; the painted units later show it as weight
    // 700.
    bold.styleValues = bold.styleMask = 1;
    Unit(0)->ApplyCharFormat(&bold);
    form->SetActive(0, 0);
    ASSERT_EQ(form->ToggleFormatPainter(), 1);

    // The format was taken from unit 0 when the painter was armed, so the active unit can now move
    // to the targets without changing what is painted.
    form->SetActive(5, 0);
    form->SelectUnit(6);
    g_nToolKind = TOOL_UNIT;
    form->records.clear();
    form->OnSelectionButtonDown(0, Centre(5));
    for (int node : {5, 6})
        EXPECT_EQ(Unit(node)->GetFirstRunFont()->font.lfWeight, 700) << node;
    // Two units were painted but one record is expected, so a single undo step covers the whole
    // press.
    EXPECT_EQ(std::count(form->records.begin(), form->records.end(), 0x11D0), 1);

    // Disarmed, a press only selects.
    form->ToggleFormatPainter();
    form->SetActive(1, 0);
    form->records.clear();
    form->OnSelectionButtonDown(0, Centre(1));
    EXPECT_NE(Unit(1)->GetFirstRunFont()->font.lfWeight, 700);
    EXPECT_EQ(std::count(form->records.begin(), form->records.end(), 0x11D0), 0);
    // SetUp does not reset the tool kind, so later tests rely on this line.
    g_nToolKind = TOOL_ARROW;
}

TEST_F(FormCommands, TheFillBottleCarriesABackgroundToAnotherUnit)
{
    const COLORREF red = RGB(220, 30, 30);
    form->SetActive(0, 0);
    Unit(0)->SetFillBlock(dc, SolidFill(red), 0);
    ASSERT_EQ(form->ToggleFillBottle(), 1);

    // The unit it came from has it already: nothing is recorded.
    form->records.clear();
    EXPECT_EQ(form->ApplyFillBottle(), 0);
    EXPECT_TRUE(form->records.empty());

    // The same pixel is read before and after the command. No repaint is asked for in between, so
    // the command itself must draw the new background.
    const POINT at = Centre(5);
    EXPECT_NE(wnd.Pixel(at.x, at.y), red);
    form->SetActive(5, 0);
    EXPECT_EQ(form->ApplyFillBottle(), 1);
    EXPECT_EQ(wnd.Pixel(at.x, at.y), red);
    FillBlock got;
    ASSERT_TRUE(Unit(5)->GetFillBlock(&got));
    EXPECT_EQ(got.color, int32_t(red));

    // Disarmed, it does nothing.
    form->ToggleFillBottle();
    // Unit 6 never got the red fill, so the 0 comes from the disarmed bottle and not from an equal
    // background.
    form->SetActive(6, 0);
    EXPECT_EQ(form->ApplyFillBottle(), 0);
}

TEST_F(FormCommands, DecimalsOfAMixedSelectionGoToTheCalculatedUnitsOnly)
{
    CString one("1.125");
    Unit(0)->SetText(&one);
    // Unit 2 is active and unit 0 selected with it, so the sum of the one value 1.125 lands in
    // unit 2.
    form->SetActive(2, 0);
    form->SelectUnit(0);
    ASSERT_EQ(form->SetSumCalculation(1), 1);
    form->ClearUnitSelection(1);
    // One calculated and one plain unit: the command warns with string 181, drops unit 1 and shows
    // 1.125 with one decimal as 1.1.
    form->SelectUnit(2);
    form->SelectUnit(1);
    form->records.clear();
    form->SetCalculatedDecimals(1, 1);
    EXPECT_TRUE(ShowedString(log, 181));
    EXPECT_EQ(Unit(2)->GetText(), CString("1.1"));
    EXPECT_EQ(Unit(2)->GetDecimals(), 1);
    EXPECT_EQ(form->GetSelectedNodes(), std::vector<int>{2}) << "the plain unit leaves the selection";
    // The whole list is compared, so a second record of any type would fail too.
    EXPECT_EQ(form->records, std::vector<int>{0x1340});
    // The same decimals again change and record nothing.
    form->records.clear();
    form->SetCalculatedDecimals(0, 1);
    EXPECT_TRUE(form->records.empty());
}

TEST_F(FormCommands, AlignmentGoesToEveryLineOfTheSelectedUnits)
{
    for (int node : {0, 1})
        form->SelectUnit(node);
    form->SetAlignmentOfSelection(kAlignRight);
    for (int node : {0, 1}) {
        BYTE code = 0;
        ASSERT_TRUE(Unit(node)->GetLineAlignmentAt(0, &code));
        EXPECT_EQ(code, kAlignRight) << node;
    }
    BYTE untouched = 0;
    Unit(2)->GetLineAlignmentAt(0, &untouched);
    EXPECT_NE(untouched, kAlignRight);
    form->SetVerticalAlignmentOfSelection(2);
    EXPECT_EQ(Unit(0)->GetVerticalAlignment(), 2);
    // The records are only searched for the two types; their order and number are left open.
    EXPECT_NE(std::find(form->records.begin(), form->records.end(), 0x11E0), form->records.end());
    EXPECT_NE(std::find(form->records.begin(), form->records.end(), 0x11F0), form->records.end());
}

TEST(FormRecordHint, WhichUnitsMayCarryOne)
{
    // Each row gives a binding and the answer expected. Source kind 0 needs a field name and kind
    // 2 is refused. For kind 3 the event texts decide: the delete event and the conditional
    // subtype are refused, while an add event passes even without a field name.
    struct Case {
        const char* name;
        bool bound;
        int source;
        const char* field;
        const char* event;
        const char* subtype;
        int may;
    } cases[] = {
        {"no binding", false, 0, "", "", "", 0},
        {"a table field", true, 0, "金额", "", "", 1},
        {"an unnamed field", true, 0, "", "", "", 0},
        {"a lookup", true, 2, "金额", "", "", 0},
        {"a delete event", true, 3, "金额", "删除事件", "", 0},
        {"a conditional change", true, 3, "金额", "更改事件", "条件更改", 0},
        {"another change", true, 3, "金额", "更改事件", "数量更改", 1},
        {"an add event", true, 3, "", "添加事件", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDocument d;
        d.wnd.forms = &d.list;
        CTableForm* form = d.AddForm(1, 1);
        // The event texts belong to the document's list and not to the binding, so a fresh
        // document per case keeps them from leaking into the next.
        d.list.DocumentText(FormText::EventType) = Gbk(c.event);
        d.list.DocumentText(FormText::EventSubtype) = Gbk(c.subtype);
        form->SetActive(0, 1);
        if (c.bound) {
            CUnitField* field = NewFieldDefinition(1, 0);
            field->Definition().sourceKind = c.source;
            field->Definition().fieldName = Gbk(c.field);
            form->GetActiveUnit()->SetBinding(field);
        }
        EXPECT_EQ(form->CanSetRecordHint(), c.may);
        const CString source("T"), text;
        // The command must refuse exactly where the query says no.
        EXPECT_EQ(form->SetRecordHint(&source, 1, &text, &text, 0), c.may);
    }
}

TEST_F(FormCommands, SearchesStartAtAnEndAndAFailureKeepsTheActiveUnit)
{
    const CString text("key");
    Unit(0)->SetText(&text);
    Unit(6)->SetText(&text); // the bottom-right cell
    form->SetActive(1, 0);
    // Going backward from the active unit 1 would reach node 0 first; finding node 6 shows that
    // the search starts at the far end.
    ASSERT_EQ(form->FindTextInForm("key", 0, 0), 1);
    EXPECT_EQ(form->GetActiveNode(), 6) << "backward from the bottom-right unit";
    ASSERT_EQ(form->FindTextInForm("key", 1, 0), 1);
    EXPECT_EQ(form->GetActiveNode(), 0);
    form->SetActive(5, 0);
    EXPECT_EQ(form->FindTextInForm("none", 1, 1), 0);
    EXPECT_EQ(form->GetActiveNode(), 5);
}

TEST_F(FormCommands, ACopiedFormIsItsStoredBytesAndReadsBackEqual)
{
    const CString text = Gbk("合计");
    Unit(0)->SetText(&text);
    form->SetLabelName("L");
    ASSERT_EQ(form->CopyFormToClipboard(), 1);
    std::vector<BYTE> copied;
    ASSERT_TRUE(GetClipboardData(RegisterClipboardFormat(LoadStringById(302)), copied));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        form->Serialize(ar, 0, nullptr, nullptr);
        // Closing writes out what the archive still buffers, so it must come before the bytes are
        // taken from the file.
        ar.Close();
    }
    const Bytes own = TakeBytes(file);
    EXPECT_TRUE(copied == own);

    CTableForm back(&wnd, dc, 1.0f);
    ASSERT_EQ(back.ReadFromBuffer(copied.data(), int(copied.size())), 1);
    CMemFile again;
    {
        CArchive ar(&again, CArchive::store);
        back.Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
    }
    // Storing the read form again and comparing bytes covers everything the storage holds, without
    // a check per field.
    EXPECT_TRUE(TakeBytes(again) == own);
}

TEST_F(FormCommands, TheGeneratorTextBindsEveryUnit)
{
    const CString label = Gbk("客户"), value = Gbk("旧值");
    Unit(0)->SetText(&label);
    CUnitField* named = NewFieldDefinition(9, 1);
    Unit(1)->SetBinding(named);
    Unit(1)->SetText(&value);
    CUnitField* unnamed = NewFieldDefinition(8, 0);
    unnamed->Definition().tableName = "old";
    Unit(2)->SetBinding(unnamed);
    const CString generator = Gbk("客户表");
    form->ApplyGeneratorText(&generator);

    // Unit 0 had no binding before the command, so this one was made by it.
    const FieldDefinition& l = Unit(0)->GetBinding()->Definition();
    EXPECT_EQ(Unit(0)->GetText(), label) << "a label keeps its text";
    EXPECT_TRUE(l.fieldName.IsEmpty());
    EXPECT_TRUE(l.tableName.IsEmpty());
    EXPECT_EQ(l.sourceKind, 5);
    EXPECT_EQ(Unit(1)->GetText(), CString()) << "a named field loses its text";
    EXPECT_EQ(named->Definition().tableName, generator);
    EXPECT_EQ(named->Definition().columnContentKind, 2);
    EXPECT_EQ(named->Definition().sourceKind, 5);
    EXPECT_TRUE(unnamed->Definition().tableName.IsEmpty());
    EXPECT_EQ(unnamed->Definition().columnContentKind, 0);
    const FieldDefinition& e = Unit(4)->GetBinding()->Definition();
    // An empty unit without a binding gets a field name made from a number. For this unit 4 is
    // both the node index and its place among the cells counted from 1.
    EXPECT_EQ(e.fieldName, CString("4"));
    EXPECT_EQ(e.tableName, generator);
    EXPECT_EQ(e.flag2, 0);
    EXPECT_EQ(e.sourceKind, 5);
}
