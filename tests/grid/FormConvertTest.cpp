// A form's units numbered by their bindings and given the kinds their fields
// ask for, as a combined form collects its columns.
#include "grid/FormDocument.h"
#include "grid/TableForm.h"
#include "grid/UnitColumnLists.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/units/GbkLiterals.h"
#include "units/DateTimeUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/UnitField.h"
#include "units/UnitFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Plain stands for whatever is none of the three derived unit classes, so it is a fallback and no
// proof of one exact type.
enum class Kind { Plain, Number, Money, Date };

// Tells the kind from the object's run-time type, not from its binding. A null pointer also ends
// as Plain, because dynamic_cast of null gives null; a companion expected to be Plain may
// therefore be absent altogether.
Kind KindOf(CUnit* u)
{
    if (dynamic_cast<CNumberUnit*>(u))
        return Kind::Number;
    if (dynamic_cast<CMoneyUnit*>(u))
        return Kind::Money;
    if (dynamic_cast<CDateTimeUnit*>(u))
        return Kind::Date;
    return Kind::Plain;
}

// One bound cell: field number, field kind, format, formula, text.
struct Binding {
    // Bind also derives the field name "f<number>" and the blue part of the fill colour from this,
    // so each binding can be recognised by its name, number and colour.
    int number;
    int fieldKind;
    const char* format;
    const char* formula;
    const char* text;
    // From here on the members are expected results: Bind does not read them, the test compares
    // them after the conversion.
    Kind unitKind;
    Kind companionKind;
    int readOnly;
};

// Builds a lattice of two rows and four columns for each test. Tests speak of cells by their
// position in the cells vector, while the form wants node indices, so cells[i] translates the one
// into the other.
class FormConvert : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc = wnd.GetDC();
        form = new CTableForm(&wnd, dc, 1.0f);
        int rows = 2, columns = 4;
        ASSERT_EQ(form->BuildLattice(&rows, &columns, 0, 0), 1);
        form->ForEachNode([&](int i, CGridNode& n) {
            // Nodes without a unit are skipped, so position and node index can differ; passing a
            // bare position to the form would address another node.
            if (n.holdsUnit && n.unit)
                cells.push_back(i);
        });
    }
    void TearDown() override
    {
        // The form was given this DC when it was made, so it goes before the DC is released.
        delete form;
        wnd.ReleaseDC(dc);
    }
    // Looks the unit up in its node on each call. A conversion puts a new unit object into the
    // node, so a pointer taken before CollectUnitColumns must not be used after it.
    CUnit* UnitAt(int node) { return form->GetGridNodes()[node].unit; }
    // Gives a cell a binding, a text and a fill of its own. The field is handed to the unit and
    // never deleted here; the returned pointer lets a test check that the very same binding object
    // survives a conversion.
    CUnitField* Bind(int node, const Binding& b)
    {
        auto* field = new CUnitField(1, 1);
        FieldDefinition& d = field->Definition();
        d.fieldName.Format("f%d", b.number);
        d.fieldNumber = b.number;
        d.fieldKind = b.fieldKind;
        d.format = Gbk(b.format);
        d.formula = Gbk(b.formula);
        CUnit* u = UnitAt(node);
        u->SetBinding(field);
        const CString text = Gbk(b.text);
        u->SetText(&text);
        FillBlock fill;
        InitFillBlock(&fill);
        fill.style = 7;
        fill.kind = 7;
        // The colour differs with the number, for example RGB(10, 20, 70) for field 70, so a fill
        // that ended up on the wrong unit would show.
        fill.color = RGB(10, 20, b.number & 0xFF);
        u->SetFillBlockRaw(&fill);
        return field;
    }

    FormWindow wnd{800, 600};
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
    std::vector<int> cells;
};

TEST_F(FormConvert, EveryBoundUnitTakesItsKindKeepingTextFormatAndBinding)
{
    // Field numbers out of cell order: columns follow the numbers.
    const Binding bindings[] = {
        {70, 3, "", "", "42", Kind::Number, Kind::Number, 0},               // long
        {20, 5, "2千位分隔符", "", "1,234.50", Kind::Number, Kind::Number, 0}, // double
        {50, 8, "元,2", "", "12.5", Kind::Money, Kind::Plain, 0},            // currency
        {30, 7, "yyyy-MM-dd", "", "2005-12-31", Kind::Date, Kind::Date, 0},  // date
        {90, 5, "2", "=A1*2", "84", Kind::Number, Kind::Number, 1},          // calculated
        {40, 0, "", "", "text", Kind::Plain, Kind::Plain, 0},               // text units are plain ones
    };
    // Kept in cell order, parallel to bindings, for the identity check after the units have been
    // replaced.
    std::vector<CUnitField*> fields;
    for (size_t i = 0; i < std::size(bindings); ++i)
        fields.push_back(Bind(cells[i], bindings[i]));
    const CString loose = CString("loose");
    UnitAt(cells[6])->SetText(&loose); // unbound with text: numbered by its node index
    // The check at the end of the test needs this: the active unit is the one bound to field 70,
    // which is about to become a number unit.
    ASSERT_EQ(form->GetActiveUnit(), UnitAt(cells[0]));

    CPtrArray units, companions;
    CUIntArray nodes, kinds, positions, editable;
    CStringList sources;
    UnitColumnLists lists;
    lists.units = &units;
    lists.companions = &companions;
    lists.nodes = &nodes;
    lists.valueKinds = &kinds;
    lists.positions = &positions;
    lists.editable = &editable;
    lists.sources = &sources;
    ASSERT_EQ(form->CollectUnitColumns(0, lists, 0), 1);

    // The unbound unit first (its node index is its number), then by field
    // number 20 30 40 50 70 90.
    const size_t order[] = {1, 3, 5, 2, 0, 4};
    // Six bound cells and the loose one make seven columns; the eighth cell is empty and gives
    // none.
    ASSERT_EQ(units.GetSize(), 7);
    EXPECT_EQ(KindOf(static_cast<CUnit*>(units[0])), Kind::Plain);
    EXPECT_EQ(int(nodes[0]), cells[6]);
    for (size_t c = 0; c < std::size(order); ++c) {
        // Column 0 belongs to the loose unit, so the bound ones are shifted by one: c = 0 gives
        // order[0] = 1, which is field 20 in cells[1], expected in column 1.
        const int k = int(c) + 1;
        const Binding& b = bindings[order[c]];
        SCOPED_TRACE(b.number);
        const int node = cells[order[c]];
        CUnit* u = static_cast<CUnit*>(units[k]);
        EXPECT_EQ(int(nodes[k]), node);
        // The list has to hold the unit that now sits in the node, not the one the conversion
        // replaced.
        EXPECT_EQ(u, UnitAt(node));
        EXPECT_EQ(KindOf(u), b.unitKind);
        EXPECT_EQ(KindOf(static_cast<CUnit*>(companions[k])), b.companionKind);
        EXPECT_EQ(companions[k], form->GetGridNodes()[node].companionUnit);
        EXPECT_EQ(Utf8(u->GetText()), b.text);
        EXPECT_EQ(u->GetBinding(), fields[order[c]]);
        CUnitFormat format;
        u->GetFormat(&format);
        EXPECT_EQ(format.fillColor, int32_t(RGB(10, 20, b.number & 0xFF)));
        EXPECT_EQ(u->IsReadOnly(), b.readOnly);
        EXPECT_EQ(int(kinds[k]), b.fieldKind);
        CString name;
        name.Format("f%d", b.number);
        // The sources are a linked list without direct indexing, so the column number is first
        // turned into a position.
        EXPECT_EQ(sources.GetAt(sources.FindIndex(k)), name);
        EXPECT_EQ(int(positions[k]), k);
    }

    // cells[1] was bound to field 20 of kind 5; the number unit takes over that kind as its number
    // type and the binding's format as its display format.
    auto* number = dynamic_cast<CNumberUnit*>(UnitAt(cells[1]));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetNumberType(), 5);
    EXPECT_EQ(number->GetWordWrap(), 0);
    EXPECT_EQ(Utf8(number->GetDisplayFormat()), "2千位分隔符");
    auto* money = dynamic_cast<CMoneyUnit*>(UnitAt(cells[2]));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(Utf8(money->GetMoneyFormat()), "元,2");
    auto* date = dynamic_cast<CDateTimeUnit*>(UnitAt(cells[3]));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(Utf8(date->GetFormat()), "yyyy-MM-dd");
    // The active unit was converted too: the form holds the new one.
    EXPECT_EQ(form->GetActiveUnit(), UnitAt(cells[0]));
}

TEST_F(FormConvert, NumberingAndColumnWidths)
{
    int count = 0;
    EXPECT_EQ(form->GetNumberedUnits(&count), nullptr); // empty units take no number
    // With nothing to number, the call reports 0 even though no output list was given.
    EXPECT_EQ(form->CollectUnitColumns(0, UnitColumnLists(), 0), 0);

    Bind(cells[0], {30, 3, "", "", "", Kind::Number, Kind::Number, 0});
    Bind(cells[1], {-1, 3, "", "", "", Kind::Number, Kind::Number, 0}); // unsigned: last
    CUnitField* hidden = Bind(cells[2], {10, 3, "", "", "x", Kind::Plain, Kind::Plain, 0});
    // The name is cleared only now because Bind always sets one. The text "x" does not help the
    // unit: without a field name it still gets no number.
    hidden->Definition().fieldName.Empty(); // takes no input: not numbered
    // The array comes from new[] and belongs to the caller.
    std::unique_ptr<int[]> pairs(form->GetNumberedUnits(&count));
    // The count is of integers, not of units: two units give four entries, each a number followed
    // by its node index.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(pairs[0], 30);
    EXPECT_EQ(pairs[1], cells[0]);
    EXPECT_EQ(pairs[2], -1);
    EXPECT_EQ(pairs[3], cells[1]);

    CUIntArray widths;
    // Widths follow the numbered order, so 25 goes to number 30 and 40 to number -1, whichever
    // cells they are in.
    widths.Add(25);
    widths.Add(40);
    EXPECT_EQ(form->SetNumberedUnitWidths(&widths, 0), 1);
    CUIntArray back;
    CStringArray names;
    EXPECT_EQ(form->GetNumberedUnitWidths(&back, &names), 1);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0], 25u);
    EXPECT_EQ(back[1], 40u);
    EXPECT_EQ(names[0], CString("f30"));
}

// The columns of a view form: each mode makes other units read-only, by the
// two read-only flags of the bindings, after the kind conversion.
TEST_F(FormConvert, ReadOnlyFlagsOfBindingsRuleModesOneAndThree)
{
    const struct {
        int fieldKind; // -1: a plain binding; -2: unbound, with text
        int readOnly, readOnly2;
        Kind kind;
        // Expected entry in the editable list. It depends on the binding having a definition, not
        // on the read-only flags or the mode.
        int editable;
        // Indexed by mode - 1. The first flag counts in mode 1 only and the second in mode 3 only;
        // unbound text is read-only in mode 3 as well, and mode 2 locks none of these units.
        int readOnlyInMode[3];
    } cases[] = {
        {7, 1, 0, Kind::Date, 1, {1, 0, 0}},
        {3, 0, 1, Kind::Number, 1, {0, 0, 1}},
        {0, 0, 0, Kind::Plain, 1, {0, 0, 0}},
        {-1, 1, 1, Kind::Plain, 0, {0, 0, 0}}, // the flags belong to definitions
        {-2, 0, 0, Kind::Plain, 0, {0, 0, 1}},
    };
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        // Each mode needs unconverted units, so the form is built afresh. The cells must be
        // cleared first because SetUp appends to them; the last form is left to the fixture's own
        // TearDown.
        TearDown();
        cells.clear();
        SetUp();
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            CUnit* u = UnitAt(cells[i]);
            const CString text("7");
            u->SetText(&text);
            // This unit keeps its text but gets no binding, so its node index serves as its
            // number.
            if (c.fieldKind == -2)
                continue;
            // The second argument is 0 only for the plain binding. Its definition is filled in
            // below all the same, flags included, to show that they have no effect there.
            auto* field = new CUnitField(1, c.fieldKind >= 0);
            field->SetNumber(int(i) + 100);
            field->SetHeaderName("plain");
            FieldDefinition& d = field->Definition();
            d.sourceKind = 1;
            d.tableName = "t";
            d.fieldName.Format("f%d", int(i));
            d.fieldNumber = int(i) + 100;
            // The marker -1 is no field kind, so it is stored as 0.
            d.fieldKind = std::max(c.fieldKind, 0);
            d.flag2 = c.readOnly;
            d.flag5 = c.readOnly2;
            u->SetBinding(field);
        }
        CPtrArray units;
        CUIntArray nodes, kinds, editable;
        CStringList sources;
        UnitColumnLists lists;
        lists.units = &units;
        lists.nodes = &nodes;
        lists.valueKinds = &kinds;
        lists.editable = &editable;
        lists.sources = &sources;
        ASSERT_EQ(form->CollectUnitColumns(0, lists, mode), 1);
        ASSERT_EQ(nodes.GetSize(), INT_PTR(std::size(cases)));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            int k = 0;
            // Columns are in number order, and the loose unit is numbered by its node, so a case
            // finds its column by node index and not by its own position.
            while (int(nodes[k]) != cells[i])
                ++k;
            CUnit* u = static_cast<CUnit*>(units[k]);
            EXPECT_EQ(u, UnitAt(cells[i]));
            EXPECT_EQ(KindOf(u), cases[i].kind);
            EXPECT_EQ(int(editable[k]), cases[i].editable);
            EXPECT_EQ(u->IsReadOnly(), cases[i].readOnlyInMode[mode - 1]);
        }
    }
}

} // namespace

namespace {

// A form view that tells its units the document it shows.
class DocumentView : public FormWindow {
public:
    // Read on each call, so the test can let the view start without a document and assign one
    // later.
    CFormDocument* GetUnitDocument() const override { return doc; }
};

// The form is reached in steps: unit, view, document, active form. The test breaks the chain at
// the view and at the document, then completes it.
TEST_F(FormConvert, AUnitShowsMessagesThroughTheActiveFormOfItsView)
{
    DocumentView view;
    CUnit unit(CRect(0, 0, 60, 30), &view, nullptr, 0);
    CUnit loose(CRect(0, 0, 60, 30), nullptr, nullptr, 0);
    const CString text("checked");
    EXPECT_EQ(unit.GetActiveForm(), nullptr); // the view shows no document
    // -1 says that no form was found to show the message, which sets it apart from a button such
    // as IDOK.
    EXPECT_EQ(unit.ShowMessageText(&text, MB_OK), -1);

    CFormDocument doc;
    doc.m_pActiveForm = form;
    view.doc = &doc;
    // Created after the failed call, so the single request counted below is the one shown through
    // the form.
    MessageLog log;
    // A document being open does not help a unit that has no view.
    EXPECT_EQ(loose.GetActiveForm(), nullptr);
    EXPECT_EQ(unit.GetActiveForm(), form);
    EXPECT_EQ(unit.ShowMessageText(&text, MB_OKCANCEL), IDOK);
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].text, text);
}

} // namespace

// What a combined form asks of a template form beside its columns.
TEST_F(FormConvert, CellsMapToColumnsInNumberOrderAndUnnumberedCellsGiveNone)
{
    // Numbers run against the cell order here, and the cells are also given in the order 6, 2;
    // only sorting by number puts cells[2] first.
    Bind(cells[6], {2, 3, "", "", "7", Kind::Number, Kind::Number, 0});
    Bind(cells[2], {1, 3, "", "", "3", Kind::Number, Kind::Number, 0});
    CUIntArray given, columns;
    given.Add(UINT(cells[6]));
    given.Add(UINT(cells[2]));
    int pairs = 0;
    // The second argument is the first column to hand out: number 1 gets 10 and number 2 gets 11.
    // The returned block is an array the caller must free.
    std::unique_ptr<int[]> block(form->MapCellsToColumns(&given, 10, &columns, &pairs));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pairs, 4);
    ASSERT_EQ(columns.GetSize(), 2);
    EXPECT_EQ(columns[0], 10u) << "the column of number 1 first";
    EXPECT_EQ(columns[1], 11u);

    CUIntArray loose, none;
    // This cell is empty and unbound, so it has no number to map.
    loose.Add(UINT(cells[4]));
    block.reset(form->MapCellsToColumns(&loose, 0, &none, &pairs));
    EXPECT_EQ(none.GetSize(), 0) << "an unnumbered cell makes no column";
}

TEST_F(FormConvert, TheLastCellIsAFormattedTextUnitOnlyWhenItSpansTheWidthAndTakesInput)
{
    int offset = 0;
    EXPECT_EQ(form->GetLastFormattedTextUnit(&offset), nullptr) << "four columns: the last cell is narrow";
    EXPECT_EQ(offset, -1);

    // A second form on the same window and DC; being local, it is destroyed before TearDown
    // releases the DC.
    CTableForm column(&wnd, dc, 1.0f);
    int rows = 2, columns = 1;
    ASSERT_EQ(column.BuildLattice(&rows, &columns, 80, 30), 1);
    CUnit* last = nullptr;
    column.ForEachNode([&](int, CGridNode& n) {
        // Each hit overwrites the one before, which leaves the last unit in node order.
        if (n.holdsUnit && n.unit)
            last = n.unit;
    });
    ASSERT_NE(last, nullptr);
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldKind = 10;
    field->Definition().fieldName = "memo";
    last->SetBinding(field);
    EXPECT_EQ(column.GetLastFormattedTextUnit(&offset), last);
    // The offset is that of the last of two rows: one row of 30 lies above it.
    EXPECT_EQ(offset, 30);
    // A binding that names no field takes no input.
    field->Definition().fieldName.Empty();
    EXPECT_EQ(column.GetLastFormattedTextUnit(&offset), nullptr);
    EXPECT_EQ(offset, -1);
}
