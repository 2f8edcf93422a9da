// The rows of the units of source-field views and page bands, shown from a
// binding and written back into it.
#include "tests/calc/MessageRecorder.h"
#include "tests/propgrid/GridFixture.h"

#include <climits>

namespace {

constexpr int kSourceFields = 0x1300;
constexpr UINT kUnionMember = 0x10000000u;

// Owns one CUnitField for a test and offers it in the form the grid takes, a pointer to a pointer.
// The grid gets the address of slot, while the destructor deletes field. slot is initialised from
// field, so field must be declared first, and a copy would delete the same unit twice.
struct BoundUnit {
    CUnitField* field = new CUnitField(1, TRUE);
    CUnitField* slot = field;
    ~BoundUnit() { delete field; }
    FieldDefinition& d() { return field->Definition(); }
};

} // namespace

TEST(SourceFieldRows, LabelsShowOneRowAndAFormulaGoesToTheCalculatedUnitsRow)
{
    GridFixture f;
    BoundUnit label;
    label.d().columnContentKind = 0;
    f.grid.ShowOtherUnitProperties(kObjectViewUnit, kSourceFields, 3, nullptr, TRUE, &label.slot);
    EXPECT_EQ(f.grid.GetRowsShown(), 1);
    EXPECT_EQ(f.Value(kSfUnitType), "标识单元");

    BoundUnit calculated;
    calculated.d().columnContentKind = 1;
    calculated.d().formula = G("[1]*2");
    // This bit alone makes the formula row read-only here. SetUnitTextRow below still fills the
    // disabled row, and ApplyEdits writes that text into the definition.
    calculated.d().unionWord = kUnionMember;
    f.grid.ShowOtherUnitProperties(kObjectViewUnit, kSourceFields, 4, nullptr, TRUE, &calculated.slot);
    EXPECT_EQ(f.grid.GetRowsShown(), 16);
    EXPECT_EQ(f.Value(kSfFormula), "[1]*2");
    EXPECT_FALSE(f.grid.IsRowEnabled(kSfFormula)) << "a union member takes the head's formula";
    EXPECT_FALSE(f.grid.IsRowEnabled(kSfTable));
    f.grid.SetUnitTextRow(G("[1]+[2]"));
    EXPECT_EQ(f.Value(kSfFormula), "[1]+[2]");
    EXPECT_EQ(f.Value(kSfItemTip), "") << "not the view's tip";
    EXPECT_EQ(f.grid.ApplyEdits(&calculated.slot, FALSE), 1);
    EXPECT_EQ(Utf8(calculated.d().formula), "[1]+[2]");
    // Applying the formula leaves no field kind on the unit: -1 stands in the definition
    // afterwards.
    EXPECT_EQ(calculated.d().fieldKind, -1);
}

TEST(PageBandRows, AStoredItemKindOutsideTheListShowsEmptyAndIsKept)
{
    GridFixture f;
    BoundUnit band;
    // 9 matches no entry of the item kind list. The row shows empty, and an edit of another row
    // must not overwrite the 9 with that emptiness.
    band.d().length = 9;
    band.d().flag1 = 1;
    f.grid.ShowOtherUnitProperties(kObjectPageHeader, -1, 2, nullptr, TRUE, &band.slot);
    EXPECT_EQ(f.grid.GetObjectKind(), kObjectPageHeader);
    EXPECT_EQ(f.Value(kPbBand), "页眉");
    EXPECT_EQ(f.Value(kPbItemKind), "");
    EXPECT_EQ(f.Value(kPbFirstPage), "是");
    f.Pick(kPbFirstPage, "否");
    EXPECT_EQ(f.grid.ApplyEdits(&band.slot, FALSE), 1);
    EXPECT_EQ(band.d().length, 9);
    EXPECT_EQ(band.d().flag1, 0);
    // Once a listed kind is picked, the kept 9 gives way to the stored value of that entry, 2.
    f.Pick(kPbItemKind, "总页码");
    EXPECT_EQ(f.grid.ApplyEdits(&band.slot, FALSE), 1);
    EXPECT_EQ(band.d().length, 2);
}

TEST(ExternalStatRows, UnitNumbersAreStoredWithoutBoundsAndATooLongOneIsRefused)
{
    // The number the unit holds before typing. A refused text must leave it in place, so it
    // differs from the other stored values.
    constexpr int kKept = 7;
    const struct {
        const char* typed;
        int stored;
        size_t boxes;
    } cases[] = {{"20000", 20000, 0}, {"2147483647", INT_MAX, 0}, {"99999999999999999999", kKept, 1}};
    // INT_MAX is the largest number accepted; the twenty-digit text does not fit an int, so it
    // brings one message box and leaves 7.
    for (const auto& c : cases) {
        GridFixture f;
        MessageRecorder recorder;
        BoundUnit unit;
        unit.d().columnContentKind = 0x2000;
        unit.d().fieldNumber = kKept;
        f.grid.ShowOtherUnitProperties(kObjectStatUnit, 0x2600, 1, nullptr, TRUE, &unit.slot);
        f.Click(kXmNumber);
        // End and Backspace remove the single digit 7 from the editor. Without them the typed
        // digits could join the old one, as 720000 instead of 20000.
        f.grid.SendMessage(WM_KEYDOWN, VK_END, 0);
        f.grid.SendMessage(WM_KEYDOWN, VK_BACK, 0);
        f.Type(c.typed);
        EXPECT_EQ(f.Value(kXmNumber), c.typed);
        // The result is 1 for the refused number too, so the refusal shows in the message and the
        // kept value, not here.
        EXPECT_EQ(f.grid.ApplyEdits(&unit.slot, FALSE), 1);
        EXPECT_EQ(unit.d().fieldNumber, c.stored) << c.typed;
        ASSERT_EQ(recorder.boxes.size(), c.boxes) << c.typed;
        if (c.boxes) {
            EXPECT_EQ(U(recorder.boxes[0].text), "请输入一个介于 0 和 2147483647 之间的整数。");
        }
    }
}
