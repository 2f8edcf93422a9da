/*
 * Checks CCellCalc, which folds source cells into a target cell and registers itself on the forms
 * involved. A single-form calculation takes plain cell numbers, while a multi-source one takes
 * entries that may name several forms, block cells or rectangles. Recalc reads the sources and
 * writes the target through the form, which then recalculates the target's own dependents, so
 * chains and cycles arise from nested calls. Forms are declared before their calculations because
 * destruction unregisters from them. The last tests store calculations in an archive and load them
 * again.
 */
#include "tests/calc/CalcTestSupport.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <cstdlib>

namespace {

CUIntArray Cells(std::initializer_list<UINT> list)
{
    CUIntArray a;
    for (UINT n : list)
        a.Add(n);
    return a;
}

// The block, list and rectList flags keep their defaults, so the numbers are plain cells until a
// test sets a flag. A null form is accepted here to build an entry that must be refused.
std::unique_ptr<CCellCalc::Entry> UnitEntry(ICalcForm* form, std::initializer_list<UINT> cells)
{
    auto e = std::make_unique<CCellCalc::Entry>();
    e->form = form;
    for (UINT n : cells)
        e->numbers.Add(n);
    return e;
}

CCellCalc::Target UnitTarget(ICalcForm* form, int cell)
{
    CCellCalc::Target t;
    t.form = form;
    t.cell = cell;
    return t;
}

} // namespace

TEST(CellCalc, SingleFormAggregates)
{
    const struct {
        int kind;
        std::vector<const char*> sources;
        const char* expected;
    } cases[] = {
        {CALC_AVERAGE, {"2", "4", ""}, "2.00"}, // the empty text counts, as 0
        {CALC_MINIMUM, {"5", "7"}, "5.00"},
        {CALC_MAXIMUM, {"-1", "-3"}, "-1.00"},
        {CALC_SUM, {"1.5", "x", "2"}, "3.50"},
        {CALC_PRODUCT, {"2", "3", "0.5"}, "3.00"},
        {CALC_COUNT, {"", "", "9"}, "3.00"},
    };
    // Sources go into cells 1 upwards and the target is cell 10. Text that is not a number adds 0,
    // so "1.5", "x" and "2" sum to 3.50, and the count includes empty cells.
    for (const auto& c : cases) {
        TestCalcForm form;
        CUIntArray sources;
        for (size_t i = 0; i < c.sources.size(); ++i) {
            form.texts[int(i) + 1] = c.sources[i];
            sources.Add(UINT(i) + 1);
        }
        CCellCalc calc(&form, sources, c.kind, 10);
        ASSERT_TRUE(calc.IsActive());
        EXPECT_EQ(form.calculatedKind[10], c.kind);
        EXPECT_EQ(form.calcRef[10], &calc);
        EXPECT_EQ(calc.Recalc(nullptr), 1);
        EXPECT_EQ(U(form.texts[10]), c.expected) << c.kind;
        EXPECT_EQ(calc.Recalc(nullptr), 0); // unchanged text
    }
}

TEST(CellCalc, SingleFormRegistrationFollowsTheSources)
{
    TestCalcForm form;
    form.activeCell = 4;
    {
        CCellCalc calc(&form, Cells({1, 2, 4}), CALC_SUM, -1); // -1: the active cell; the target is not its own source
        EXPECT_EQ(calc.GetTargetCell(), 4);
        // Cells 1, 2 and 4 were given, but 4 is the target, so two sources remain.
        ASSERT_EQ(calc.GetSourceCells(&form)->GetSize(), 2);
        EXPECT_EQ(form.dependents[1].size(), 1u);
        EXPECT_TRUE(form.dependents[4].empty());
        // The edit reaches the calculation through the form's dependents; cell 2 is still empty
        // and adds 0, hence 3.00.
        form.Edit(1, "3");
        EXPECT_EQ(U(form.texts[4]), "3.00");
        // New sources replace the old ones, so the calculation must also leave cell 1's
        // dependents, or edits there would still trigger it.
        EXPECT_TRUE(calc.SetSingleSources(Cells({2}), CALC_COUNT, 4));
        EXPECT_TRUE(form.dependents[1].empty());
        EXPECT_FALSE(calc.SetSingleSources(Cells({4}), CALC_SUM, 4)); // nothing but the target
    }
    // Destroying the calculation resets the target's kind to 0 and removes it from its last
    // source.
    EXPECT_EQ(form.calculatedKind[4], 0);
    EXPECT_TRUE(form.dependents[2].empty());
    CCellCalc orphan;
    EXPECT_FALSE(orphan.SetSingleSources(Cells({1}), CALC_SUM, 2)); // no form
}

TEST(CellCalc, MultiSourceFoldsOnlyCellsWithText)
{
    // Empty cells are handled differently per kind. Count, minimum and maximum skip them, so the
    // maximum of -5, empty and -2 is -2 and not 0. A product becomes 0, and an average still
    // divides by them: 6 / 3 = 2.00.
    const struct {
        int kind;
        std::vector<const char*> sources;
        const char* expected;
    } cases[] = {
        {CALC_COUNT, {"1", "", "x"}, "2.00"},
        {CALC_SUM, {"", ""}, ""}, // all empty: the empty text
        {CALC_PRODUCT, {"2", "", "3"}, "0.00"},
        {CALC_PRODUCT, {"2", "3"}, "6.00"},
        {CALC_AVERAGE, {"2", "4", ""}, "2.00"}, // divided by the count of source cells
        {CALC_MAXIMUM, {"-5", "", "-2"}, "-2.00"},
        {CALC_MINIMUM, {"", "7", "9"}, "7.00"},
    };
    for (const auto& c : cases) {
        TestCalcForm source, target;
        CCellCalc::EntryList entries;
        entries.push_back(std::make_unique<CCellCalc::Entry>());
        entries.back()->form = &source;
        for (size_t i = 0; i < c.sources.size(); ++i) {
            source.texts[int(i)] = c.sources[i];
            entries.back()->numbers.Add(UINT(i));
        }
        // An old text in the target makes the all-empty sum visible, since the empty text has to
        // replace it.
        target.texts[3] = "old";
        CCellCalc calc;
        ASSERT_TRUE(calc.SetMultiSources(std::move(entries), c.kind, UnitTarget(&target, 3)));
        calc.Recalc(nullptr);
        EXPECT_EQ(U(target.texts[3]), c.expected) << c.kind;
    }
    TestCalcForm source;
    source.texts[0] = "1";
    source.texts[2] = "x";
    auto entries = CCellCalc::EntryList();
    entries.push_back(UnitEntry(&source, {0, 1, 2}));
    CCellCalc count;
    count.SetMultiSources(std::move(entries), CALC_COUNT, UnitTarget(&source, 5));
    // Compute returns the number without writing the target. Cells 0 and 2 have text and cell 1
    // has none, so the count is 2; "x" counts although it is not a number.
    EXPECT_EQ(count.Compute(-1), 2.0);
    EXPECT_FALSE(count.AllSourcesEmpty());
}

TEST(CellCalc, MultiSourceRegistersOnEveryForm)
{
    // Both forms outlive the inner scope, so the checks after it can see what the calculation's
    // destructor removed.
    TestCalcForm a, b;
    {
        CCellCalc::EntryList entries;
        entries.push_back(UnitEntry(&a, {1, 2}));
        entries.push_back(UnitEntry(&b, {7}));
        CCellCalc calc;
        // An empty entry list and an entry without a form are both refused, and the same object
        // can still be set up afterwards.
        EXPECT_FALSE(calc.SetMultiSources(CCellCalc::EntryList(), CALC_SUM, UnitTarget(&b, 9)));
        CCellCalc::EntryList formless;
        formless.push_back(UnitEntry(nullptr, {1}));
        EXPECT_FALSE(calc.SetMultiSources(std::move(formless), CALC_SUM, UnitTarget(&b, 9)));
        ASSERT_TRUE(calc.SetMultiSources(std::move(entries), CALC_SUM, UnitTarget(&b, 9)));
        EXPECT_EQ(a.calculations.size(), 1u);
        EXPECT_EQ(b.calculations.size(), 2u); // a source and the target
        EXPECT_EQ(b.calculatedKind[9], CALC_SUM);
        EXPECT_EQ(a.dependents[2].size(), 1u);
        EXPECT_EQ(calc.CountSourceCells(), 3);
        EXPECT_EQ(calc.GetSourceCells(&b)->GetSize(), 1);
        // The first edit already writes a sum, with the empty cells as 0; the second adds the
        // other form's cell, giving 4 + 1.5 = 5.50.
        a.Edit(1, "4");
        b.Edit(7, "1.5");
        EXPECT_EQ(U(b.texts[9]), "5.50");
    }
    // Source and target entries must be gone from both forms, since a pointer left behind would
    // dangle.
    EXPECT_TRUE(a.calculations.empty());
    EXPECT_TRUE(b.calculations.empty());
    EXPECT_TRUE(a.dependents[2].empty());
    EXPECT_EQ(b.calculatedKind[9], 0);
}

TEST(CellCalc, BlockCellsRectanglesAndSourceTests)
{
    TestCalcForm form;
    form.kind = 32;
    form.blockTexts[{3, 1}] = "2";
    form.blockTexts[{3, 2}] = "5";
    CCellCalc::EntryList entries;
    auto cells = UnitEntry(&form, {1, 2});
    // With block and list both set, the numbers are single cells of the row being calculated. With
    // block alone, four numbers are the corners of a rectangle.
    cells->block = 1;
    cells->list = 1;
    entries.push_back(std::move(cells));
    auto rect = UnitEntry(&form, {4, 9, 2, 7}); // columns 2..4, rows 7..9, in either order
    rect->block = 1;
    entries.push_back(std::move(rect));
    CCellCalc::Target target;
    target.form = &form;
    target.inBlock = 1;
    target.cell = 6;
    CCellCalc calc;
    ASSERT_TRUE(calc.SetMultiSources(std::move(entries), CALC_SUM, target));
    calc.SetDecimals(1);
    // Two listed cells plus a rectangle of 3 columns by 3 rows.
    EXPECT_EQ(calc.CountSourceCells(), 2 + 9);
    // Row 3 selects the texts "2" and "5". The form returns 0 for the rectangle, so the sum is 7,
    // shown as "7.0" because SetDecimals(1) replaces the form's 2 decimals.
    EXPECT_EQ(calc.Recalc(nullptr, 3), 1);
    EXPECT_EQ(U(form.blockTexts[{3, 6}]), "7.0");
    EXPECT_EQ(form.blockWritesNoticed, 1);
    // The same text again is no change, so the form is not notified a second time.
    EXPECT_EQ(calc.Recalc(nullptr, 3), 0);
    EXPECT_EQ(form.blockWritesNoticed, 1);

    const CUIntArray none;
    EXPECT_TRUE(calc.IsSourceCell(&form, 2, none));
    // Column 3 lies inside the rectangle, yet with an empty index only the listed cells answer as
    // sources here.
    EXPECT_FALSE(calc.IsSourceCell(&form, 3, none));
    // Position 0 of the index holds 2, which is a listed cell.
    EXPECT_TRUE(calc.IsSourceCell(&form, 0, Cells({2, 5}))); // mapped through the index
    TestCalcForm other;
    EXPECT_FALSE(calc.IsSourceCell(&other, 2, none));
}

// A rectangle list carries the block and list flags too; its records of
// five go to the form whole, never read as cells. An average divides by the
// cells the form went over, which its inner rows decide.
TEST(CellCalc, RectangleListsAreAggregatedByTheForm)
{
    // The form reports 12 for the whole list. By default it counts one cell per record, so the
    // average is 12 / 2 = 6.00; with 5 cells it is 12 / 5 = 2.40.
    const struct {
        int kind;
        int cells;
        const char* expected;
    } cases[] = {{CALC_SUM, -1, "12.00"}, {CALC_AVERAGE, -1, "6.00"}, {CALC_AVERAGE, 5, "2.40"}};
    for (const auto& c : cases) {
        TestCalcForm form;
        form.kind = 48;
        form.rectListAggregate = 12;
        form.rectListCells = c.cells;
        form.texts[3] = "100"; // a cell number of a record: not a source of its own
        CCellCalc::EntryList entries;
        // Two records of five numbers, each starting with its cell number: 3 and 4.
        auto list = UnitEntry(&form, {3, 0, 0, 1, 1, 4, 2, 2, 3, 3});
        list->block = 1;
        list->list = 1;
        list->rectList = 1;
        entries.push_back(std::move(list));
        CCellCalc calc;
        ASSERT_TRUE(calc.SetMultiSources(std::move(entries), c.kind, UnitTarget(&form, 9)));
        EXPECT_EQ(calc.CountSourceCells(), 2) << c.kind;
        EXPECT_EQ(calc.Recalc(nullptr), 1) << c.kind;
        EXPECT_EQ(U(form.texts[9]), c.expected) << c.kind;
        EXPECT_EQ(form.rectListRecords.size(), 10u);
        EXPECT_TRUE(calc.IsSourceCell(&form, 4, CUIntArray()));
        // 0 occurs inside the first record but not as its cell number, so it must not match.
        EXPECT_FALSE(calc.IsSourceCell(&form, 0, CUIntArray()));
    }
}

TEST(CellCalc, CaseFormulaWritesABlockCellOnlyWhereVariablesExist)
{
    TestCalcForm form;
    form.kind = 48; // combined family
    form.texts[1] = "4";
    CCellCalc::EntryList entries;
    entries.push_back(UnitEntry(&form, {1}));
    CCellCalc::Target target;
    target.form = &form;
    target.inBlock = 1;
    target.cell = 2;
    auto formula = std::make_unique<CCaseFormula>(0);
    ASSERT_TRUE(formula->SetFormula(G("CASE [1]>3: \"big\"; DEFAULT: \"small\"")));
    CCellCalc calc;
    ASSERT_TRUE(calc.SetMultiSources(std::move(entries), CALC_SUM, target, std::move(formula)));
    // The case formula supplies the result in place of the sum: 4 > 3 gives "big". No row was
    // passed, so the text lands under row -1.
    EXPECT_EQ(calc.Recalc(nullptr), 1);
    EXPECT_EQ(U(form.blockTexts[{-1, 2}]), "big");

    form.kind = 32; // a regular form without a variable source is not evaluated
    form.texts[1] = "1";
    // With [1] now 1 the formula would give "small", so the remaining "big" shows that it was not
    // evaluated.
    EXPECT_EQ(calc.Recalc(nullptr), 0);
    EXPECT_EQ(U(form.blockTexts[{-1, 2}]), "big");
    form.variableSource = true;
    EXPECT_EQ(calc.Recalc(nullptr), 1);
    EXPECT_EQ(U(form.blockTexts[{-1, 2}]), "small");
}

TEST(CellCalc, ChainsCascadeAndCyclesStop)
{
    TestCalcForm form;
    form.texts[1] = "1";
    form.texts[2] = "2";
    form.texts[4] = "10";
    CCellCalc first(&form, Cells({1, 2}), CALC_SUM, 3);   // [3] = [1] + [2]
    CCellCalc second(&form, Cells({3, 4}), CALC_SUM, 5);  // [5] = [3] + [4]
    // The first calculation writes 5 + 2 = 7.00 to cell 3, and that write runs the second, which
    // gives 7 + 10 = 17.00.
    form.Edit(1, "5");
    EXPECT_EQ(U(form.texts[3]), "7.00");
    EXPECT_EQ(U(form.texts[5]), "17.00");
    const int writes = form.writes;
    form.Edit(1, "5.000"); // the same sum: nothing further is written
    EXPECT_EQ(form.writes, writes);

    // Opened before the loop is edited, so that the cycle message is collected.
    CollectedMessages messages;
    TestCalcForm loop;
    loop.texts[1] = "1";
    CCellCalc up(&loop, Cells({1}), CALC_SUM, 2);    // [2] from [1]
    CCellCalc back(&loop, Cells({2}), CALC_PRODUCT, 1); // [1] from [2]
    // Cell 2 becomes "3.00", and the product then writes "3.00" over the "3" in cell 1. These
    // differ as text, so equal values alone do not end the cycle, and it leads back to the first
    // calculation.
    loop.Edit(1, "3");
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().front(), "计算设置出现循环引用，计算已停止。");
    // A bound rather than an exact count: it proves the cycle stops early without fixing at which
    // step.
    EXPECT_LT(loop.writes, 4);
}

TEST(CellCalc, ArchiveRoundTripKeepsTheCaseFormulaCellReferences)
{
    TestCalcForm a, b;
    a.kind = 48;
    TestFormList list;
    // The position in this list identifies a form in the archive, so loading needs the same forms
    // in the same order.
    list.forms = {&a, &b};
    std::vector<BYTE> bytes;
    {
        CCellCalc::EntryList entries;
        entries.push_back(UnitEntry(&b, {4, 9}));
        auto block = UnitEntry(&b, {1, 2, 3, 4});
        block->block = 1;
        entries.push_back(std::move(block));
        CCellCalc::Target target;
        target.form = &a;
        target.inBlock = 1;
        target.cell = 6;
        // An arbitrary nonzero number, to show that the field survives the round trip.
        target.reserved = 77;
        auto formula = std::make_unique<CCaseFormula>(0);
        ASSERT_TRUE(formula->SetFormula(G("CASE [1]>0: [1]+[2]; DEFAULT: 0")));
        formula->AssignCellRefs(Cells({4, 4, 9})); // the text still says [1] and [2]
        CCellCalc calc;
        ASSERT_TRUE(calc.SetMultiSources(std::move(entries), CALC_AVERAGE, target, std::move(formula)));
        CMemFile file;
        {
            // The inner scope closes the archive, which flushes its buffer into the file before
            // the bytes are taken.
            CArchive ar(&file, CArchive::store);
            calc.Serialize(ar, &list);
        }
        bytes = TakeBytes(file);
    }
    CMemFile in(bytes.data(), UINT(bytes.size()));
    CArchive ar(&in, CArchive::load);
    CCellCalc loaded;
    loaded.Serialize(ar, &list);
    ASSERT_TRUE(loaded.IsActive());
    EXPECT_EQ(loaded.GetKind(), CALC_AVERAGE);
    EXPECT_EQ(loaded.GetTargetForm(), &a);
    EXPECT_EQ(loaded.GetTarget().reserved, 77);
    EXPECT_EQ(loaded.GetTargetCell(), 6);
    ASSERT_EQ(loaded.GetSourceEntries().size(), 2u);
    EXPECT_EQ(loaded.GetSourceEntries()[0]->form, &b);
    EXPECT_EQ(loaded.GetSourceEntries()[1]->numbers.GetSize(), 4);
    ASSERT_TRUE(loaded.HasCaseFormula());
    EXPECT_EQ(loaded.GetCaseFormula()->GetFormula(), G("CASE [1]>0: [1]+[2]; DEFAULT: 0"));
    CUIntArray refs;
    loaded.GetCaseFormula()->AppendCellRefs(refs);
    ASSERT_EQ(refs.GetSize(), 3);
    // One reference per occurrence, so cell 4 comes back twice. Rebuilding the references from the
    // stored text would give 1, 1 and 2 instead.
    EXPECT_EQ(refs[0], 4u);
    EXPECT_EQ(refs[1], 4u);
    EXPECT_EQ(refs[2], 9u);
    // The formula reads its cells from the target form, although the source entries name the other
    // one. 2 > 0 gives 2 + 3, written as "5" without the decimals of an aggregate.
    a.texts[4] = "2";
    a.texts[9] = "3";
    EXPECT_EQ(loaded.Recalc(nullptr), 1);
    EXPECT_EQ(U(a.blockTexts[{-1, 6}]), "5");

    // A cut archive or an unknown form index is refused, never half-loaded.
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        CMemFile part(bytes.data(), UINT(cut));
        CArchive partial(&part, CArchive::load);
        CCellCalc broken;
        bool refused = false;
        try {
            broken.Serialize(partial, &list);
        } catch (CArchiveException* e) {
            // The exception is caught by pointer, so the handler has to release it with Delete.
            e->Delete();
            refused = true;
        }
        EXPECT_TRUE(refused) << cut;
        // A refused load must leave the calculation inactive, with no partly read sources in use.
        EXPECT_FALSE(broken.IsActive());
    }
    TestFormList shorter;
    // The second form was stored as index 1; this list ends at index 0, so the lookup returns null
    // and the load is refused.
    shorter.forms = {&a};
    CMemFile again(bytes.data(), UINT(bytes.size()));
    CArchive wrongList(&again, CArchive::load);
    CCellCalc orphan;
    bool refused = false;
    try {
        orphan.Serialize(wrongList, &shorter);
    } catch (CArchiveException* e) {
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused);
}

TEST(CellCalc, SingleFormRoundTrip)
{
    TestCalcForm form;
    CMemFile file;
    {
        // Declared before the archive, so the archive is closed and flushed before the calculation
        // is destroyed.
        CCellCalc calc(&form, Cells({1, 2, 3}), CALC_MAXIMUM, 7);
        CArchive ar(&file, CArchive::store);
        calc.Serialize(ar, nullptr);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CCellCalc loaded;
    // No form list is passed, so the form must be set before loading for the calculation to
    // register its sources on it.
    loaded.SetForm(&form);
    loaded.Serialize(ar, nullptr);
    EXPECT_TRUE(loaded.IsActive());
    EXPECT_EQ(loaded.GetKind(), CALC_MAXIMUM);
    EXPECT_EQ(loaded.GetTargetCell(), 7);
    EXPECT_EQ(loaded.GetSourceCells(&form)->GetSize(), 3);
    // The stored calculation has already unregistered, so the single dependent is the loaded one.
    EXPECT_EQ(form.dependents[3].size(), 1u);
}
