// Independent statistics columns over a real SQLite project database: the
// first value of a column's own SELECT per loaded row, with the row's cells
// put in as literals of their fields; and option cells of a union toggled
// within a row, undone, and refused on records that cannot be written.
#include "calc/MsgBatch.h"
#include "forms/ExportRange.h"
#include "forms/RegularForm.h"
#include "forms/SqlLiterals.h"
#include "platform/dao/DaoException.h"
#include "tests/XlsxReadBack.h"
#include "tests/forms/RegularFormSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "units/FieldType.h"
#include "units/OptionButtonUnit.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Loads forms from a small order database and checks the cells that are worked out or toggled
// there. StatisticsTest creates the tables, and its MakeForm binds three order fields, defines a
// statistics column and then opens the records, which fills the cells the tests read. OptionCells
// adds a table of option texts and a second document with an undo log, on which MakeOptionForm
// builds a union of three option columns beside a lone check box. Definitions and union words are
// set before the records are opened. One test needs no database and checks directly how a cell's
// value is turned into an SQL literal.
constexpr int kStatisticsContent = 0xA000;
constexpr UINT kIdsBadRefs = 617;

// A regular form whose columns' definitions the test may fill.
class StatForm : public CRegularForm {
public:
    using CRegularForm::CRegularForm;
    CUnitField* Definition(int column) { return ColumnDefinition(column); }
};

class StatisticsTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        // DAO errors are thrown as pointers. The failure is recorded with the database's own
        // description, if there is one, and Delete then releases the exception.
        try {
            OpenDatabase([](CDaoDatabase& db) {
                MakeTable(db, "订单", {{"单号", dbLong}, {"商品号", dbText}, {"件数", dbLong}});
                MakeTable(db, "订单明细", {{"商品号", dbText}, {"编号", dbLong}, {"数量", dbLong}});
                Exec(db, "INSERT INTO 订单 VALUES (1, 'A', 7)");
                // SQL doubles the single quote and C++ escapes the double one, so the stored key
                // is O'N"x, with both kinds of quote in it.
                Exec(db, "INSERT INTO 订单 VALUES (2, 'O''N\"x', 0)");
                Exec(db, "INSERT INTO 订单 VALUES (3, NULL, NULL)");
                Exec(db, "INSERT INTO 订单明细 VALUES ('A', 7, 5)");
                Exec(db, "INSERT INTO 订单明细 VALUES ('A', 7, 6)");
                Exec(db, "INSERT INTO 订单明细 VALUES ('O''N\"x', 0, 40)");
                // Neither B nor C is the key of an order, so their amounts would show in a sum by
                // key only if the condition were lost. B has number 0 and does count in a sum by
                // number.
                Exec(db, "INSERT INTO 订单明细 VALUES ('B', 0, 100)");
                Exec(db, "INSERT INTO 订单明细 VALUES ('C', 1, 1000)");
            });
        } catch (CDaoException* e) {
            ADD_FAILURE() << U(e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString());
            e->Delete();
        }
    }

    CProjectDatabase* Database() { return static_cast<CProjectDatabase*>(doc.GetDatabase()); }

    // The order's three fields in columns 0..2 (unit numbers 1..3), then a
    // statistics column with `statistic`.
    StatForm* MakeForm(const char* statistic, const char* format = "")
    {
        // The form lives in d, while its fields are bound to the project database of the base
        // fixture.
        auto* form = AddRegularForm<StatForm>(d, 5, 4);
        BindFieldColumns(form, Database(),
                         {{"订单.单号", kFieldLong}, {"订单.商品号", kFieldText}, {"订单.件数", kFieldLong}});
        form->AddColumnFormat(G(format), 0, *format ? kFieldDouble : kFieldText);
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        // Field numbers start at 1: in a statistic [1] is the order number, [2] the article key
        // and [3] the count, while a name in brackets such as [数量] stays a name of the table.
        for (int column = 0; column < 3; ++column)
            form->Definition(column)->Definition().fieldNumber = column + 1;
        FieldDefinition& stat = form->Definition(3)->Definition();
        stat.sourceKind = 2;
        stat.columnContentKind = kStatisticsContent;
        stat.textA = G(statistic);
        // Opened last, because the statistics are worked out for the rows as they load. The ORDER
        // BY fixes which order stands in which row: order 1 in row 0, order 2 in row 1 and order
        // 3, with its empty fields, in row 2.
        OpenRecordsOf(form, "SELECT 订单.单号, 订单.商品号, 订单.件数 FROM 订单 ORDER BY 订单.单号");
        return form;
    }

    // As a member of the derived fixture, d is destroyed before the members of the base fixture.
    TestDocument d;
    MessageRecorder boxes;
};

} // namespace

TEST_F(StatisticsTest, EachRowShowsTheSumForItsOwnKeyWhateverQuotesTheKeyHolds)
{
    // Begun before the form is made, so that what is said while the statistics load can be read
    // from GetTexts.
    CMsgBatch batch;
    // For row 0 [2] stands for the key A, whose two detail rows give 5 + 6 = 11.
    StatForm* form = MakeForm("SELECT SUM([数量]) FROM [订单明细] WHERE [商品号]=[2]");
    EXPECT_EQ(ShownCell(form, 0, 3), "11");
    EXPECT_EQ(ShownCell(form, 1, 3), "40") << "a key holding ' and \" finds its own rows";
    EXPECT_EQ(ShownCell(form, 2, 3), "") << "an empty key finds no rows";
    EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 0);
}

TEST_F(StatisticsTest, AnEmptyNumericCellComparesWithZero)
{
    CMsgBatch batch;
    // Here [3] is the count: 7 finds 5 + 6 = 11, and 0 finds 40 + 100 = 140. The null count of row
    // 2 is put in as 0 and so gets the same sum as row 1.
    StatForm* form = MakeForm("SELECT SUM([数量]) FROM [订单明细] WHERE [编号]=[3]");
    EXPECT_EQ(ShownCell(form, 0, 3), "11");
    EXPECT_EQ(ShownCell(form, 1, 3), "140");
    EXPECT_EQ(ShownCell(form, 2, 3), "140") << "the empty count is 0";
}

TEST_F(StatisticsTest, BadReferencesAndValuesFillNothingAndSaySo)
{
    {
        // The batch ends with this block, so its message is not counted in the batch below, which
        // expects none.
        CMsgBatch batch;
        StatForm* form = MakeForm("SELECT SUM([数量]) FROM [订单明细] WHERE [编号]={2}");
        EXPECT_EQ(ShownCell(form, 0, 3), "");
        ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
        EXPECT_EQ(CMsgBatch::GetTexts()[0], LoadStringById(kIdsBadRefs)) << "{n} outside a detail form";
    }
    {
        // A unit number no column carries: nothing filled, nothing said.
        CMsgBatch batch;
        StatForm* form = MakeForm("SELECT SUM([数量]) FROM [订单明细] WHERE [编号]=[9]");
        EXPECT_EQ(ShownCell(form, 0, 3), "");
        EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 0);
    }
}

// A workbook holds the value a row's statistic gave, not the text its
// format shows.
TEST_F(StatisticsTest, AWorkbookHoldsTheStatisticsValueNotItsText)
{
    // The average for A is 5.5, which the format without decimals shows as 6. The two differ, so
    // the workbook check can tell the value from the shown text.
    StatForm* form = MakeForm("SELECT AVG([数量]) FROM [订单明细] WHERE [商品号]=[2]", "0位小数");
    ASSERT_EQ(ShownCell(form, 0, 3), "6");
    const QString file = m_dir.filePath("averages.xlsx");
    ExportRange all;
    const CString name = CString::FromQString(file);
    ASSERT_EQ(form->ExportToSheetor(&all, -1, &name), 1);
    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(file);
    // Row 0 of column 3 is found in E2, one row further down and one column further right than in
    // the form.
    EXPECT_EQ(cells.at("E2"), (XlsxTypedCell{"number", "5.5", "0"})) << "the average of 5 and 6";
    EXPECT_EQ(cells.at("E3"), (XlsxTypedCell{"number", "40", "0"}));
}

TEST(CellValueLiterals, EveryValueIsOneLiteralOfItsKindOrRefused)
{
    // An empty cell is written according to its field: "" for text, 0 for a number, Null for a
    // date. Text in a number or date field must be one whole value: 1 OR 1=1 is no number and
    // February has no day 30, so both are refused. Within a text literal a double quote is doubled
    // and a single quote stays as it is.
    const struct {
        const char* text;
        VARTYPE vt;
        double number;
        short daoType;
        BOOL ok;
        const char* literal;
    } cases[] = {
        {"O'N\"x", VT_BSTR, 0, dbText, TRUE, "\"O'N\"\"x\""},
        {"", VT_EMPTY, 0, dbText, TRUE, "\"\""},
        {"", VT_EMPTY, 0, dbLong, TRUE, "0"},
        {"", VT_EMPTY, 0, dbDate, TRUE, "Null"},
        {"12", VT_R8, 12, dbDouble, TRUE, "12"},
        {"1 OR 1=1", VT_EMPTY, 0, dbLong, FALSE, ""},
        {"2024-02-30", VT_EMPTY, 0, dbDate, FALSE, ""},
        {"2024-02-03", VT_EMPTY, 0, dbDate, TRUE, "#2024-02-03#"},
        {"x", VT_EMPTY, 0, dbLongBinary, FALSE, ""},
    };
    for (const auto& c : cases) {
        // Left empty unless the case names a number or a string, so the other cases rest on the
        // text alone.
        COleVariant value;
        if (c.vt == VT_R8)
            value = COleVariant(c.number);
        else if (c.vt == VT_BSTR)
            value = COleVariant(G(c.text));
        CString literal;
        EXPECT_EQ(CellValueLiteral(G(c.text), value, c.daoType, literal), c.ok) << c.text;
        // After a refusal only the return value counts; what the string holds then is not checked.
        if (c.ok) {
            EXPECT_EQ(U(literal), c.literal) << c.text;
        }
    }
}

namespace {

// Columns 0..2 of table 选项 are the option buttons of one union, column 3
// a lone check box; the first record has the first option checked.
StatForm* MakeOptionForm(CFormList& list, CDC* dc, IFormHostView* view, CProjectDatabase* database, int readOnly)
{
    auto* form = new StatForm(view, dc, 1.0f);
    const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, 90, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    // Variables rather than constants, because BuildLattice takes both counts by address.
    int rows = 3, columns = 4;
    EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
    form->SetProjectDatabase(database);
    form->ResetRecordState(1);
    form->ClearFieldBindings();
    CStringArray options, checked;
    for (int c = 0; c < 4; ++c) {
        // Gives ca, cb, cc and cd, the column names of the table that OptionCells creates.
        const CString name = CString("c") + char('a' + c);
        form->AddFieldBinding(G("选项.") + name, kFieldText, 50, c, 0, CString());
        form->AddColumnFormat(CString(), 0, kFieldText);
        for (const char* text : {"是", "否", "是", "否"})
            options.Add(G(text));
        checked.Add(G("是"));
    }
    form->SetCheckedValues(checked);
    form->NoteFieldSlots();
    form->InitColumnStates();
    // The three columns share the group word, and the first one carries a different high bit from
    // the other two. This is set before CreateColumnUnits, which makes the option buttons out of
    // the definitions.
    for (int c = 0; c < 3; ++c)
        form->Definition(c)->Definition().unionWord = (c == 0 ? 0x20000000u : 0x10000000u) | kUnionOptionGroup;
    form->CreateColumnUnits(&options);
    CUIntArray group;
    // The member columns 0, 1 and 2 come first, then the group word they share and a final 0.
    for (UINT c : {0u, 1u, 2u, kUnionOptionGroup, 0u})
        group.Add(c);
    form->SetColumnUnion(0, &group);
    // The right is set before the records are opened, so they are opened for a person who may only
    // read.
    if (readOnly)
        form->SetUserRight(1); // the person may only read
    const CString sql = G("SELECT 选项.ca, 选项.cb, 选项.cc, 选项.cd FROM 选项");
    int failed = 0;
    EXPECT_NE(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr);
    return form;
}

class OptionCells : public StatisticsTest {
protected:
    void SetUp() override
    {
        // The base class has to open the database first, since the table below is created in it.
        StatisticsTest::SetUp();
        CDaoDatabase& db = Database()->GetDaoDatabase();
        MakeTable(db, "选项", {{"ca", dbText}, {"cb", dbText}, {"cc", dbText}, {"cd", dbText}});
        Exec(db, "INSERT INTO 选项 VALUES ('是', '否', '否', '否')");
        u.EnableUndo();
    }
    BasicTestDocument<CZarnDoc> u;
};

} // namespace

TEST_F(OptionCells, ASecondOptionClearsTheFirstInItsRowWithOneRecordThatUndoTakesBack)
{
    StatForm* form = MakeOptionForm(u.list, u.dc, &u.wnd, Database(), 0);
    u.list.ActivateForm(u.dc, form, 0);
    ASSERT_NE(dynamic_cast<COptionButtonUnit*>(form->GetColumnUnit(1)), nullptr);
    ASSERT_EQ(ShownCell(form, 0, 0), "是");
    std::vector<Bytes> toggles;
    // The watching function hands every record on to the saved one and returns its answer, so the
    // form and the log work as they would without it.
    const auto forward = u.wnd.push;
    u.wnd.push = [&](const void* record, int length) {
        const BYTE* b = static_cast<const BYTE*>(record);
        // The first 32-bit word of a record tells its kind; records of other kinds pass by
        // uncounted.
        if (Get32(Bytes(b, b + 4), 0) == 0x1955)
            toggles.emplace_back(b, b + length);
        return forward(record, length);
    };
    form->ActivateCell(0, 1, 0);
    form->ToggleOptionCell(POINT{}, 0, 1);
    EXPECT_EQ(ShownCell(form, 0, 1), "是");
    EXPECT_EQ(ShownCell(form, 0, 0), "否") << "the checked option of the row was cleared";
    EXPECT_EQ(ShownCell(form, 0, 2), "否");
    // Checking column 1 and clearing column 0 share one record, so the single Undo below brings
    // both cells back together.
    ASSERT_EQ(toggles.size(), 1u) << "one record for the click";
    EXPECT_EQ(Get32(toggles[0], 4), 1) << "the clicked column";
    EXPECT_EQ(Get32(toggles[0], 8), 0) << "the column it cleared";

    ASSERT_EQ(u.list.Undo(u.dc), 1);
    EXPECT_EQ(ShownCell(form, 0, 0), "是");
    EXPECT_EQ(ShownCell(form, 0, 1), "否");
    ASSERT_EQ(u.list.Redo(u.dc), 1);
    EXPECT_EQ(ShownCell(form, 0, 0), "否");
    EXPECT_EQ(ShownCell(form, 0, 1), "是");

    // A lone check box toggles both ways.
    form->ActivateCell(0, 3, 0);
    // Column 3 is outside the union, so a second toggle clears it again and the option cells play
    // no part.
    form->ToggleOptionCell(POINT{}, 0, 1);
    EXPECT_EQ(ShownCell(form, 0, 3), "是");
    form->ToggleOptionCell(POINT{}, 0, 1);
    EXPECT_EQ(ShownCell(form, 0, 3), "否");
}

TEST_F(OptionCells, RecordsThatCannotBeWrittenRefuseTheToggle)
{
    StatForm* form = MakeOptionForm(u.list, u.dc, &u.wnd, Database(), 1);
    u.list.ActivateForm(u.dc, form, 0);
    form->ActivateCell(0, 1, 0);
    form->ToggleOptionCell(POINT{}, 0, 1);
    // Neither half of the toggle may happen: the old option stays checked and the clicked one
    // stays clear.
    EXPECT_EQ(ShownCell(form, 0, 0), "是");
    EXPECT_EQ(ShownCell(form, 0, 1), "否");
}
