// Units of a form in the kinds their bindings ask for, option buttons and
// vertical text made on the active unit, and unions of selected units.
#include "calc/MsgBatch.h"
#include "grid/FormDocument.h"
#include "grid/TableForm.h"
#include "grid/UnitColumnLists.h"
#include "grid/VerticalTextSettings.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/units/GbkLiterals.h"
#include "tests/units/UnitTestSupport.h"
#include "units/CalcNumberUnit.h"
#include "units/CharUnit.h"
#include "units/MaskedTextUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/OptionButtonUnit.h"
#include "units/UnitConvert.h"
#include "units/UnitField.h"
#include "units/VerticalTextUnit.h"
#include "units/YesNoUnit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Checks how units change their class to suit their bindings, and how several units are joined
// into a union. Replacing a unit puts a new object into its grid node, so the tests fetch the
// pointer again after each command that may convert. The fixture's cells list turns a cell number
// into a node index, and Select keeps the order given, which decides the places in a union. A
// union lives in two spots that must agree: a word list in the form and the union word in each
// member's binding. The last test types characters into a form whose window also answers for its
// document.
struct Field {
    int fieldKind;
    // Read according to the field kind: the tests pass an input mask, a number of decimals, a pair
    // of words split by a slash, or a unit of money with a suffix.
    const char* format;
    const char* formula;
    WORD placeholder = 95;
};

// Makes the field on the heap. The tests hand it to SetBinding and do not delete it themselves.
CUnitField* NewField(const char* name, const Field& f)
{
    auto* field = new CUnitField(1, 1);
    FieldDefinition& d = field->Definition();
    d.fieldName = Gbk(name);
    d.fieldKind = f.fieldKind;
    d.format = Gbk(f.format);
    d.formula = Gbk(f.formula);
    d.placeholder = f.placeholder;
    return field;
}

// Returns the form's stored bytes as a vector, so the caller has no buffer to free.
std::vector<BYTE> StoreForm(CTableForm* form)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        form->Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
    }
    // The length is read first, because Detach takes the buffer away from the file. From then on
    // the buffer belongs to this function, which copies and frees it.
    const int length = int(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

class FormUnitKinds : public ::testing::Test {
protected:
    void SetUp() override { Build(2, 4); }
    // The form goes before the device context it was made with. Insert mode is static and is set
    // back for the next test.
    void TearDown() override
    {
        delete form;
        wnd.ReleaseDC(dc);
        CUnit::s_insertMode = 1;
    }
    // Appends to cells and overwrites form, so a test that builds a second time must delete the
    // old form and clear cells first.
    void Build(int rows, int columns)
    {
        dc = wnd.GetDC();
        form = new CTableForm(&wnd, dc, 1.0f);
        ASSERT_EQ(form->BuildLattice(&rows, &columns, 0, 0), 1);
        form->ForEachNode([&](int i, CGridNode& n) {
            if (n.holdsUnit && n.unit)
                cells.push_back(i);
        });
    }
    // Takes a node index, not a cell number, and reads the node each time, so it gives the present
    // unit even after a conversion.
    CUnit* UnitAt(int node) { return form->GetGridNodes()[node].unit; }
    // Takes cell numbers and selects them in the order given, after dropping the earlier
    // selection. The first one becomes the head of a union made from them.
    void Select(std::initializer_list<int> which)
    {
        form->ClearUnitSelection(0);
        for (int i : which)
            form->SelectUnit(cells[size_t(i)]);
    }
    // The list holds the members' node indexes in selection order and then two more words, so a
    // union of four units has six words.
    std::vector<UINT> UnionWords(int index)
    {
        const auto* words = static_cast<const CUIntArray*>(form->GetUnions()[index]);
        return std::vector<UINT>(words->GetData(), words->GetData() + words->GetSize());
    }

    FormWindow wnd{800, 600};
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
    // Node indexes of the cells in node order. With four columns a row line has five nodes, so
    // cells 0 to 3 are nodes 0 to 3 and cells 4 to 7 are nodes 5 to 8.
    std::vector<int> cells;
};

// The kind table, one binding per cell, collected as a combined form does.
TEST_F(FormUnitKinds, BindingsGiveTheirKinds)
{
    UnitAt(cells[0])->SetBinding(NewField("phone", {0, "(999) 000-0000", "", '#'}));
    UnitAt(cells[1])->SetBinding(NewField("name", {0, "", ""}));
    UnitAt(cells[2])->SetBinding(NewField("total", {5, "2", "=a+b"}));
    UnitAt(cells[3])->SetBinding(NewField("label", {0, "", "=a"}));
    UnitAt(cells[4])->SetBinding(NewField("code", {0, "", ""}));
    UnitAt(cells[4])->GetBinding()->SetUnionHead(0, 0xF000);
    UnitAt(cells[5])->SetBinding(NewField("amount", {8, "", ""}));
    UnitAt(cells[5])->GetBinding()->SetUnionMember(2, 3);
    UnitAt(cells[6])->SetBinding(NewField("paid", {6, "是/否", ""}));
    // Numbered in cell order, since the last loop expects column i to hold the unit of cell i.
    for (size_t i = 0; i < 7; ++i)
        UnitAt(cells[i])->GetBinding()->Definition().fieldNumber = int(i);

    CPtrArray units, companions;
    CUIntArray kinds;
    UnitColumnLists lists;
    lists.units = &units;
    lists.companions = &companions;
    lists.valueKinds = &kinds;
    // Collecting also replaces the units by the kinds their bindings ask for, so every pointer
    // below is fetched after this call.
    ASSERT_EQ(form->CollectUnitColumns(0, lists, 0), 1);
    ASSERT_EQ(units.GetSize(), 7);

    auto* masked = dynamic_cast<CMaskedTextUnit*>(UnitAt(cells[0]));
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->GetPlaceholder(), '#');
    // The mask counts its fixed signs too: five for "(999)", one space, three digits, a hyphen and
    // four digits make 14.
    EXPECT_EQ(masked->GetMaskLength(), 14);
    auto* limited = dynamic_cast<CMaxLengthTextUnit*>(UnitAt(cells[1]));
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(limited->GetMaxLength(), 50);
    auto* calc = dynamic_cast<CCalcNumberUnit*>(UnitAt(cells[2]));
    ASSERT_NE(calc, nullptr);
    EXPECT_TRUE(calc->IsReadOnly());
    EXPECT_EQ(calc->GetNumberType(), CNumberUnit::kDouble);
    // A calculated cell keeps a second unit in its node. It is an ordinary number unit, which the
    // failed cast to the calculating class confirms.
    auto* companion = dynamic_cast<CNumberUnit*>(form->GetGridNodes()[cells[2]].companionUnit);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(dynamic_cast<CCalcNumberUnit*>(companion), nullptr);
    EXPECT_EQ(companion->GetNumberType(), 5);
    auto* formulaText = dynamic_cast<CMaxLengthTextUnit*>(UnitAt(cells[3]));
    ASSERT_NE(formulaText, nullptr);
    EXPECT_TRUE(formulaText->IsReadOnly());
    // The formula makes this text read-only and gives -1 in place of the 50 that the plain name
    // field got.
    EXPECT_EQ(formulaText->GetMaxLength(), -1);
    EXPECT_NE(dynamic_cast<CCharUnit*>(UnitAt(cells[4])), nullptr);
    auto* digit = dynamic_cast<CDigitUnit*>(UnitAt(cells[5]));
    ASSERT_NE(digit, nullptr);
    // The low 16 bits of the mode carry the place given to SetUnionMember, here 3.
    EXPECT_EQ(digit->GetMode() & 0xFFFF, 3u);
    auto* yesNo = dynamic_cast<CYesNoUnit*>(UnitAt(cells[6]));
    ASSERT_NE(yesNo, nullptr);
    // The format is split at the slash: the part before it stands for true, the part after it for
    // false.
    EXPECT_EQ(Utf8(yesNo->GetTrueText()), "是");
    EXPECT_EQ(Utf8(yesNo->GetFalseText()), "否");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(units[i], UnitAt(cells[size_t(i)])); // the lists hold the new units
}

TEST_F(FormUnitKinds, OptionButtonsToggleOrCheckByTheirUnion)
{
    // The order is checked value, unchecked value, checked caption, unchecked caption. GetText
    // returns the value, not the caption.
    OptionButtonTexts texts{"1", "0", Gbk("[√]"), Gbk("[　]")};
    COptionButtonUnit lone(CRect(0, 0, 100, 30), nullptr, nullptr, 1);
    lone.SetValuesAndCaptions(texts);
    lone.OnChar(' ', nullptr);
    EXPECT_EQ(lone.GetCheck(), 1);
    EXPECT_EQ(Utf8(lone.GetText()), "1");
    lone.OnChar(' ', nullptr);
    EXPECT_EQ(Utf8(lone.GetText()), "0");

    COptionButtonUnit radio(CRect(0, 0, 100, 30), nullptr, nullptr, 1);
    radio.SetValuesAndCaptions(texts);
    radio.SetBinding(NewField("choice", {2, "", ""}));
    // This union word marks a group of option buttons. It turns the toggling button into one that
    // can be checked but not cleared by the user.
    radio.GetBinding()->SetUnionMember(0, 0xFF00);
    radio.OnChar(' ', nullptr);
    EXPECT_EQ(radio.GetCheck(), 0); // Space does nothing in a group
    radio.OnButtonDown(nullptr, 0, CPoint(50, 15));
    EXPECT_EQ(radio.GetCheck(), 1);
    radio.OnButtonDown(nullptr, 0, CPoint(50, 15));
    EXPECT_EQ(radio.GetCheck(), 1); // a checked one stays checked

    COptionButtonUnit margins(CRect(0, 0, 100, 30), nullptr, nullptr, 1);
    margins.SetValuesAndCaptions(texts);
    margins.SetMargins(CRect(10, 5, 10, 5));
    // With a left margin of 10, x = 3 lies outside the inner area and the click is ignored.
    margins.OnButtonDown(nullptr, 0, CPoint(3, 15));
    EXPECT_EQ(margins.GetCheck(), 0);
    margins.SetReadOnly(1);
    // This point would check a writable button, so the unchanged state is due to the read-only
    // flag alone.
    margins.OnButtonDown(nullptr, 0, CPoint(50, 15));
    margins.OnChar(' ', nullptr);
    EXPECT_EQ(margins.GetCheck(), 0);

    const CString neither("x");
    // A text equal to neither value counts as unchecked.
    lone.SetText(&neither);
    EXPECT_EQ(lone.GetCheck(), 0); // shows the unchecked caption
}

TEST_F(FormUnitKinds, OptionButtonCommandKeepsBindingFontAndStoredTexts)
{
    form->SetActive(cells[1]);
    CUnitField* field = NewField("choice", {2, "", ""});
    UnitAt(cells[1])->SetBinding(field);
    // An unusual height serves as a marker: it must still be there after the unit has become a
    // button and then a plain unit again.
    UnitAt(cells[1])->GetFirstRunFont()->font.lfHeight = -21;
    const OptionButtonTexts texts{"1", "0", Gbk("[√]"), Gbk("[　]")};
    form->SetActiveUnitOptionButton(texts);
    auto* button = dynamic_cast<COptionButtonUnit*>(UnitAt(cells[1]));
    ASSERT_NE(button, nullptr);
    // The command replaces the active unit, so the form's active pointer must move to the new
    // object as well.
    EXPECT_EQ(form->GetActiveUnit(), button);
    EXPECT_EQ(button->GetBinding(), field);

    // The four texts survive the form's storage.
    const std::vector<BYTE> bytes = StoreForm(form);
    CTableForm loaded(&wnd, dc, 1.0f);
    {
        // The file reads straight from the vector, which must therefore outlive it. The cast only
        // meets the constructor's type, as the archive loads and does not store.
        CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        CArchive ar(&file, CArchive::load);
        ASSERT_EQ(loaded.Serialize(ar, 0, nullptr, nullptr), 1);
    }
    auto* back = dynamic_cast<COptionButtonUnit*>(loaded.GetGridNodes()[cells[1]].unit);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Utf8(back->GetCheckedCaption()), "[√]");
    EXPECT_EQ(Utf8(back->GetUncheckedCaption()), "[　]");
    EXPECT_EQ(Utf8(back->GetCheckedValue()), "1");
    EXPECT_EQ(Utf8(back->GetUncheckedValue()), "0");

    // No checked value: a plain unit again, with the binding and the font.
    form->SetActiveUnitOptionButton(OptionButtonTexts{});
    CUnit* plain = UnitAt(cells[1]);
    EXPECT_FALSE(plain->IsOptionButton());
    EXPECT_EQ(plain->GetBinding(), field);
    EXPECT_EQ(plain->GetFirstRunFont()->font.lfHeight, -21);
    EXPECT_EQ(form->GetActiveUnit(), plain);
}

TEST_F(FormUnitKinds, VerticalTextStoresFourMoreBytesAndDrawsUpwards)
{
    const CRect cell(0, 0, 40, 60);
    CUnit plain(cell, nullptr, nullptr, 1);
    CVerticalTextUnit vertical(cell, nullptr, nullptr, 1);
    const CString text("ABCDEFGHIJKLMNOP");
    plain.SetText(&text);
    vertical.SetText(&text);
    // Stores one unit alone and measures it. The archive is closed before the length is read, so
    // that buffered bytes are counted.
    auto size = [](CUnit& u) {
        CMemFile file(1024);
        CArchive ar(&file, CArchive::store);
        u.Serialize(ar, 0, 0, nullptr);
        ar.Close();
        return file.GetLength();
    };
    vertical.SetDirection(1);
    EXPECT_EQ(size(vertical), size(plain) + 4);
    EXPECT_EQ(vertical.SetDirection(0), 1);

    // Direction 0, left, top: from the bottom-left corner upwards, clipped.
    vertical.SetVerticalAlignmentRaw(0);
    // The surface is larger than the 40 by 60 cell, so ink that leaves the cell is still caught.
    TestSurface surface(120, 120);
    vertical.Redraw(&surface.dc, nullptr, 1);
    // The bounds start inside out, so the first dark pixel sets all four. With no ink inkBottom
    // stays -1 and the assertion after the loop stops the test.
    int inkTop = 120, inkBottom = -1, inkLeft = 120, inkRight = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (qGray(surface.image.pixel(x, y)) < 128) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    ASSERT_GE(inkBottom, 0);
    EXPECT_GE(inkBottom, 50);          // it starts at the bottom
    EXPECT_LE(inkTop, 3);              // and runs up to the top, the rest clipped
    EXPECT_LT(inkBottom, cell.bottom); // nothing below the unit
    EXPECT_LT(inkLeft, 8);             // at the left side
    EXPECT_LT(inkRight, cell.right);   // one column: clipped, not wrapped
}

TEST_F(FormUnitKinds, VerticalCommandTurnsTheActiveUnitAndBack)
{
    form->SetActive(cells[0]);
    // Wrapping is switched off so that the end of the test can tell whether the setting survived
    // both turns.
    UnitAt(cells[0])->SetWordWrap(0);
    VerticalTextSettings off;
    form->SetActiveUnitVertical(off);
    EXPECT_FALSE(UnitAt(cells[0])->IsVertical()); // nothing to do

    VerticalTextSettings on{Gbk("竖排"), 1, 1};
    form->SetActiveUnitVertical(on);
    CUnit* vertical = UnitAt(cells[0]);
    ASSERT_TRUE(vertical->IsVertical());
    EXPECT_EQ(vertical->GetTextDirection(), 1);
    EXPECT_EQ(Utf8(vertical->GetText()), "竖排");
    EXPECT_EQ(form->GetActiveUnit(), vertical);

    form->SetActiveUnitVertical(off);
    EXPECT_FALSE(UnitAt(cells[0])->IsVertical());
    EXPECT_EQ(UnitAt(cells[0])->GetWordWrap(), 0);
    // The plain unit must not inherit a rotated font from the vertical one.
    EXPECT_EQ(UnitAt(cells[0])->GetFirstRunFont()->font.lfEscapement, 0);
}

// ---- unions -------------------------------------------------------------------

class FormUnions : public FormUnitKinds {
protected:
    // Binds cell 0 only. The first selected unit needs a binding for a digit union, and the others
    // take the field over from it.
    void BindAmount()
    {
        UnitAt(cells[0])->SetBinding(NewField("amount", {8, "元,科学记法", ""}));
    }
};

TEST_F(FormUnions, ADigitUnionGivesPlacesInSelectionOrder)
{
    BindAmount();
    // The order differs from the order on the form, so places given by position would fail the
    // checks below.
    Select({0, 3, 1, 2});
    ASSERT_EQ(form->CanCreateUnion(), 1);
    EXPECT_EQ(form->CanCreateCharUnion(), 0);
    ASSERT_EQ(form->CreateUnion(3, 2), 1);
    const int order[] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const CUnitField* b = UnitAt(cells[size_t(order[i])])->GetBinding();
        ASSERT_NE(b, nullptr);
        // Places fall from the first argument of CreateUnion: cell 0 gets 3, cell 3 gets 2, cell 1
        // gets 1 and cell 2 gets 0.
        EXPECT_EQ(b->Definition().unionWord & 0xFFFF, UINT(3 - i));
        EXPECT_EQ(b->IsUnionHead(), i == 0);
        EXPECT_EQ((b->Definition().unionWord >> 20) & 0xF, 3u); // capitals
        EXPECT_EQ(Utf8(b->GetFieldName()), "amount");
    }
    EXPECT_EQ(Utf8(UnitAt(cells[0])->GetBinding()->GetInputMask()), "元"); // no scientific suffix
    const std::vector<UINT> words = UnionWords(0);
    // Four node indexes, then the two arguments of CreateUnion.
    const std::vector<UINT> expected = {UINT(cells[0]), UINT(cells[3]), UINT(cells[1]), UINT(cells[2]), 3, 2};
    EXPECT_EQ(words, expected);
}

TEST_F(FormUnions, AUnionOverAMemberOfAnotherDeletesThatOneWhole)
{
    BindAmount();
    Select({0, 1, 2});
    ASSERT_EQ(form->CreateUnion(2, 0), 1);
    UnitAt(cells[4])->SetBinding(NewField("other", {3, "", ""}));
    // Cell 2 still belongs to the first union. That union cannot lose a single member, so cells 0
    // and 1 leave it too and one union remains.
    Select({4, 2});
    ASSERT_EQ(form->CreateUnion(1, 0), 1);
    ASSERT_EQ(form->GetUnions().GetSize(), 1);
    EXPECT_FALSE(UnitAt(cells[0])->IsInUnion());
    EXPECT_FALSE(UnitAt(cells[1])->IsInUnion());
    EXPECT_TRUE(UnitAt(cells[2])->IsInUnion());
    EXPECT_EQ(Utf8(UnitAt(cells[2])->GetBinding()->GetFieldName()), "other");
}

TEST_F(FormUnions, RefusedSelections)
{
    Select({0, 1});
    EXPECT_EQ(form->CanCreateUnion(), 0); // the first unit is unbound
    EXPECT_EQ(form->CreateUnion(1, 0), 0);
    Select({0});
    BindAmount();
    EXPECT_EQ(form->CanCreateUnion(), 0); // one unit
    CUnit* slot = UnitAt(cells[1]);
    // The conversion returns a new unit, and the node must be given it before the cells are
    // selected again.
    form->GetGridNodes()[cells[1]].unit = ConvertToOptionButtonUnit(&slot);
    Select({0, 1});
    EXPECT_EQ(form->CanCreateUnion(), 0); // mixed with an option button
    // No union was made, so there is none to delete.
    EXPECT_EQ(form->DeleteUnionOfNode(cells[0], 1), 0);
}

TEST_F(FormUnions, OptionButtonsAndCharacters)
{
    form->SetActive(cells[7]); // the units replaced below are not the active one
    for (int i : {0, 1}) {
        CUnit* slot = UnitAt(cells[size_t(i)]);
        form->GetGridNodes()[cells[size_t(i)]].unit = ConvertToOptionButtonUnit(&slot);
    }
    Select({0, 1});
    // Option buttons need no binding beforehand; the union gives them one.
    ASSERT_EQ(form->CreateUnion(0, 0), 1);
    // With two members the third word follows the node indexes. It holds the mark for option
    // buttons and not the 0 that was passed.
    EXPECT_EQ(UnionWords(0)[2], 0xFF00u);
    EXPECT_TRUE(UnitAt(cells[1])->GetBinding()->IsOptionButtonUnion());

    UnitAt(cells[4])->SetBinding(NewField("code", {0, "", ""}));
    Select({4, 5, 6});
    EXPECT_EQ(form->CanCreateCharUnion(), 1);
    ASSERT_EQ(form->CreateUnion(0, 0), 1);
    EXPECT_EQ(UnionWords(1)[3], 0xF000u);
    // Members of a character union share one mark instead of counting places down.
    EXPECT_EQ(UnitAt(cells[6])->GetBinding()->Definition().unionWord & 0xFFFF, 0xF000u);
}

TEST_F(FormUnions, BuffersKeepPositionsAndMakeTheUnionsAgain)
{
    BindAmount();
    Select({0, 1});
    ASSERT_EQ(form->CreateUnion(1, 0), 1);
    UnitAt(cells[4])->SetBinding(NewField("more", {3, "", ""}));
    Select({4, 5, 6});
    ASSERT_EQ(form->CreateUnion(2, 1), 1);
    int length = 0;
    BYTE* block = form->SaveUnionsToBuffer(&length);
    ASSERT_NE(block, nullptr);
    // Four bytes lead the block, then each union takes 4 bytes, 8 per member and 8 for its last
    // two words. Two and three members give 4 + 28 + 36 = 68.
    EXPECT_EQ(length, 4 + (4 + 16 + 8) + (4 + 24 + 8));
    int one = 0;
    // Cell 5 is not the head of its union, yet any member names the whole. A single union has no
    // leading 4 bytes, which leaves 36.
    BYTE* single = form->SaveUnionOfNodeToBuffer(cells[5], &one);
    EXPECT_EQ(one, 4 + 24 + 8);

    // A form with one more column: the same positions under other node
    // indexes, its units bound as the first form's were.
    delete form;
    // The old form is already deleted, and Build adds to cells, so both are reset before it runs.
    form = nullptr;
    cells.clear();
    Build(2, 5);
    BindAmount();
    UnitAt(cells[5])->SetBinding(NewField("more", {3, "", ""}));
    EXPECT_FALSE(form->HasUnions());
    ASSERT_EQ(form->LoadUnionsFromBuffer(block, length), 1);
    ASSERT_EQ(form->GetUnions().GetSize(), 2);
    // The second row now starts at cell 5. Nodes 5, 6, 7 of the old form have become 6, 7, 8,
    // which shows that positions are stored and not node indexes.
    const std::vector<UINT> second = {UINT(cells[5]), UINT(cells[6]), UINT(cells[7]), 2, 1};
    EXPECT_EQ(UnionWords(1), second);
    EXPECT_EQ(UnionWords(1)[4], 1u);
    EXPECT_TRUE(form->GetSelectedNodes().empty());
    form->DeleteAllUnions(0);
    ASSERT_EQ(form->LoadUnionFromBuffer(single, one), 1);
    EXPECT_EQ(form->GetUnions().GetSize(), 1);
    // The save calls leave their buffers to the caller, who releases them with free.
    std::free(block);
    std::free(single);
    EXPECT_EQ(form->LoadUnionsFromBuffer(nullptr, 4), 0);
}

// A unit whose storage runs out of memory when armed: taking the form's
// image for undo fails before anything changes.
class StarvedUnit : public CUnit {
public:
    using CUnit::CUnit;
    void Serialize(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool) override
    {
        if (starve)
            AfxThrowMemoryException();
        CUnit::Serialize(ar, embed, pooled, pool);
    }
    // Starts off, so the form can be stored normally until the test arms it.
    bool starve = false;
};

TEST_F(FormUnions, AnAllocationFailureLeavesTheUnionsAsTheyWere)
{
    BindAmount();
    Select({0, 1, 2});
    ASSERT_EQ(form->CreateUnion(2, 0), 1);
    auto* starved = new StarvedUnit(CRect(0, 0, 10, 10), nullptr, nullptr, 1);
    CUnit* old = UnitAt(cells[7]);
    // The unit sits in a cell outside both selections. It still makes the command fail, because
    // the undo image stores the whole form.
    form->GetGridNodes()[cells[7]].unit = starved;
    delete old;
    UnitAt(cells[4])->SetBinding(NewField("other", {3, "", ""}));
    Select({4, 2});
    // Armed only now, so that the first union above could be made.
    starved->starve = true;
    // Gathers the message text in a static list, where the test can read it.
    CMsgBatch batch;
    EXPECT_EQ(form->CreateUnion(1, 0), 0);
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]), "内存空间不够！");
    // With enough memory the same selection would have deleted this union, so finding it whole
    // shows that the image is taken before any change.
    ASSERT_EQ(form->GetUnions().GetSize(), 1);
    for (int i : {0, 1, 2})
        EXPECT_TRUE(UnitAt(cells[size_t(i)])->IsInUnion());
    EXPECT_FALSE(UnitAt(cells[4])->IsInUnion());
    starved->starve = false;
    // The texts are static and would otherwise be counted by a later test.
    CMsgBatch::Clear();
}

} // namespace

namespace {

class ActiveFormDocument : public CFormDocument {};

// A window whose units reach the document, as the form view's do.
class DocumentWindow : public FormWindow {
public:
    // Gives the units a way to the document, and through it to the active form.
    CFormDocument* GetUnitDocument() const override { return doc; }
};

// A Chinese character arrives as two bytes: the character unit moves on to
// the next unit after the second.
TEST(FormCharacterUnits, MoveOnAfterTheTrailByte)
{
    DocumentWindow wnd;
    ActiveFormDocument doc;
    wnd.doc = &doc;
    CDC* dc = wnd.GetDC();
    {
        // The inner block ends the form's life before the window and the device context it uses
        // are released.
        CTableForm form(&wnd, dc, 1.0f);
        doc.m_pActiveForm = &form;
        int rows = 1, columns = 3;
        ASSERT_EQ(form.BuildLattice(&rows, &columns, 0, 0), 1);
        std::vector<int> cells;
        form.ForEachNode([&](int i, CGridNode& n) {
            if (n.holdsUnit && n.unit)
                cells.push_back(i);
        });
        form.SetActive(cells[2]); // the units replaced below are not the active one
        for (int i : {0, 1}) {
            CUnit* slot = form.GetGridNodes()[cells[size_t(i)]].unit;
            CUnit* made = ConvertToCharUnit(&slot);
            form.GetGridNodes()[cells[size_t(i)]].unit = made;
        }
        form.SetActive(cells[1]);
        form.SetActive(cells[0]);
        const CString zhong = Gbk("中");
        // The cast matters because both bytes lie above 127 and a signed char would reach OnChar
        // as a negative number.
        form.OnChar(BYTE(zhong[0]));
        EXPECT_EQ(form.GetActiveNode(), cells[0]) << "the lead byte waits";
        form.OnChar(BYTE(zhong[1]));
        EXPECT_EQ(Utf8(form.GetGridNodes()[cells[0]].unit->GetText()), "中");
        EXPECT_EQ(form.GetActiveNode(), cells[1]);
        // A single-byte character fills the unit by itself, so the form moves on at once.
        form.OnChar('a');
        EXPECT_EQ(Utf8(form.GetGridNodes()[cells[1]].unit->GetText()), "a");
        EXPECT_EQ(form.GetActiveNode(), cells[2]);
        // The document outlives the form, so its pointer is cleared before the form is destroyed.
        doc.m_pActiveForm = nullptr;
    }
    wnd.ReleaseDC(dc);
}

} // namespace
