// Row blocks and records: unions spread over cells and joined back, a row
// filled from a real database with a looked-up value, written back, and the
// required-field check.
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "tests/dao/DaoTestSupport.h"
#include "tests/forms/ColumnCellStart.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/RunFormat.h"
#include "units/UnitArray.h"

namespace {

// A row block of n empty cells.
std::unique_ptr<CUnitArray> Row(int cells)
{
    auto row = std::make_unique<CUnitArray>(30);
    for (int i = 0; i < cells; ++i)
        row->Add(new CContentBlock);
    return row;
}

// The descriptor's layout is the member cells first, then the code, then the style as the last two
// entries: Descriptor({0, 1, 2}, 2, 2) gives 0, 1, 2, 2, 2. The members can be of any count
// because the code and the style are found from the end.
CUIntArray Descriptor(std::initializer_list<UINT> members, UINT code, UINT style = 0)
{
    CUIntArray d;
    for (UINT m : members)
        d.Add(m);
    d.Add(code);
    d.Add(style);
    return d;
}

// Entry i is the text of cell i, empty cells included, so a whole row is compared in one
// expectation and a value in the wrong cell shows.
std::vector<std::string> Texts(const CUnitArray& row)
{
    std::vector<std::string> texts;
    for (int i = 0; i < row.GetSize(); ++i)
        texts.push_back(U(row.GetCell(i)->GetText()));
    return texts;
}

TEST(UnitArrayUnion, UnionsSpreadTheirTextOverTheCellsAndGiveItBack)
{
    RecordRowLayout layout;
    layout.optionTexts = {G("男"), G("女")};
    // For digits the code is the position, in the member list, of the units digit. With five
    // members and code 2, members 0 to 2 hold whole digits and 3 and 4 the decimals, so 12.5
    // spreads as 0, 1, 2, 5, 0 and reads back padded as 012.50. With three members and code 2 no
    // decimals are left, so 305 reads back without a point.
    const struct {
        const char* what;
        CUIntArray descriptor;
        const char* text;
        std::vector<std::string> cells;
        const char* back;
    } cases[] = {
        {"an option matching", Descriptor({0, 1}, kUnionOptionGroup), "女", {"", "女"}, "女"},
        {"an option group matching none", Descriptor({0, 1}, kUnionOptionGroup), "x", {"", ""}, ""},
        {"characters, a double-byte one whole", Descriptor({0, 1, 2}, kUnionCharacters), "中a", {"中", "a", ""}, "中a"},
        {"digits aligned on their place", Descriptor({0, 1, 2, 3, 4}, 2), "12.5", {"0", "1", "2", "5", "0"}, "012.50"},
        {"capital digits", Descriptor({0, 1, 2}, 2, 2), "305", {"叁", "零", "伍"}, "305"},
        {"decimals without cells round into the last", Descriptor({0, 1, 2, 3, 4}, 2), "12.567", {"0", "1", "2", "5", "7"},
         "012.57"},
        {"a rounding carries over the point", Descriptor({0, 1, 2, 3, 4}, 2), "99.995", {"1", "0", "0", "0", "0"},
         "100.00"},
        {"below a half stays", Descriptor({0, 1, 2, 3, 4}, 2), "12.564", {"0", "1", "2", "5", "6"}, "012.56"},
        {"no value empties the members", Descriptor({0, 1, 2}, 2), "", {"", "", ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto row = Row(int(c.cells.size()));
        // Every cell starts with a text of its own, so a member that SetUnionText skipped would
        // still read "old" where the case expects an empty cell.
        for (int i = 0; i < row->GetSize(); ++i)
            row->GetCell(i)->SetText(CString("old"));
        row->SetUnionText(c.descriptor, G(c.text), layout);
        EXPECT_EQ(Texts(*row), c.cells);
        EXPECT_EQ(U(row->GetUnionText(c.descriptor, layout)), c.back);
    }
}

// Gives each test a fresh database of people and departments and a layout that joins them. Entry j
// of the layout's column vectors speaks of column j: its kind, the cell it goes to, and whether it
// is read from and written to the record. Tests may change the layout freely, since every test
// gets its own fixture object.
class UnitArrayRecord : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        MakeTable("人员", {{"号", dbLong}, {"名", dbText}, {"部门", dbText}});
        MakeTable("部门表", {{"部门", dbText}, {"主管", dbText}});
        Exec("INSERT INTO [人员] ([号], [名], [部门]) VALUES (1, '张三', 'R\"&D')");
        Exec("INSERT INTO [部门表] ([部门], [主管]) VALUES ('R\"&D', '李四')");
        // The decoy for the key R"&D: a lookup that cut the key at its quote would search for R
        // and bring 王五 instead of 李四.
        Exec("INSERT INTO [部门表] ([部门], [主管]) VALUES ('R', '王五')");
        // Columns: number, name, department, then the head the lookup fills.
        layout.columnKinds = {kFieldLong, kFieldText, kFieldText, kFieldText};
        layout.columnCells = {0, 1, 2, 3};
        // The fourth column is neither read nor written because the recordsets opened on 人员 select
        // only three fields; its cell is filled by the lookup alone.
        layout.columnRead = {1, 1, 1, 0};
        layout.columnWrite = {1, 1, 1, 0};
        layout.lookups.push_back(RowLookup{G("部门表"), {G("部门")}, {2}, {G("主管")}, {3}});
    }
    RecordRowLayout layout;
};

TEST_F(UnitArrayRecord, ARowFromARecordLooksUpAKeyHoldingAQuoteAndWritesBack)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT [号], [名], [部门] FROM [人员]"));
    auto row = Row(4);
    EXPECT_EQ(row->LoadFromRecord(&rs, layout, &m_db), 1);
    EXPECT_EQ(Texts(*row), (std::vector<std::string>{"1", "张三", "R\"&D", "李四"}));

    row->GetCell(1)->SetText(G("张三丰"));
    EXPECT_EQ(row->SaveToRecord(&rs, layout), 1);
    EXPECT_EQ(Rows("SELECT [名], [部门] FROM [人员]"), "张三丰|R\"&D;");
}

// A page reuses the row blocks of the last one, and the load renews each cell
// as it fills it: the row ends as a renewed row loaded would, whatever its
// cells held; a record that cannot be read leaves the row renewed and empty,
// not showing the last page's values.
TEST_F(UnitArrayRecord, AReusedRowRenewedByItsLoadEndsAsARenewedRowLoaded)
{
    const std::vector<CellStart> starts(4, ColumnCellStart());
    // Each call builds a new row with the same leftovers, so the two rows compared start alike.
    // Each cell carries a different kind: a plain text, a text of two lines, a larger default
    // format, and a background colour on the cell that only the lookup fills.
    const auto lastPages = [] {
        auto row = Row(4);
        row->GetCell(0)->SetText(CString("9"));
        row->GetCell(1)->SetText(CString("a\nb"));
        RunFormat big = DefaultContentRunFormat();
        big.pointSize = 30.0f;
        row->GetCell(2)->SetText(CString("old"));
        row->GetCell(2)->SetDefaultFormat(&big);
        row->GetCell(3)->SetBackColour(RGB(1, 2, 3));
        return row;
    };
    const auto sameCells = [](const CUnitArray& row, const CUnitArray& expected) {
        for (int i = 0; i < row.GetSize(); ++i) {
            SCOPED_TRACE(testing::Message() << "cell " << i);
            EXPECT_EQ(row.GetCell(i)->SaveToMemory(), expected.GetCell(i)->SaveToMemory());
            EXPECT_EQ(row.GetCell(i)->IsModified(), expected.GetCell(i)->IsModified());
            EXPECT_EQ(row.GetCell(i)->GetBackColour(), expected.GetCell(i)->GetBackColour());
        }
    };
    const struct {
        const char* what;
        std::vector<int> cells;
        const char* format;
    } layouts[] = {
        {"column j in cell j", {0, 1, 2, 3}, ""},
        {"a column with a display format", {0, 1, 2, 3}, "0.00"},
        {"columns in other cells", {1, 0, 2, 3}, ""},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.what);
        layout.columnCells = c.cells;
        layout.cellFormats = {CString(c.format), CString(), CString(), CString()};
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G("SELECT [号], [名], [部门] FROM [人员]"));
        // The reference takes the two steps apart, renewing first and then loading without starts;
        // the row under test gets the starts in the load itself. Renewing after the load would
        // wipe the values just read.
        auto expected = lastPages();
        expected->RenewCells(starts);
        expected->LoadFromRecord(&rs, layout, &m_db);
        auto row = lastPages();
        EXPECT_EQ(row->LoadFromRecord(&rs, layout, &m_db, &starts), 1);
        sameCells(*row, *expected);
        // Two rows that both stayed empty would also compare equal, so the loaded values are
        // checked too. The name is column 1, hence the cell c.cells[1]: cell 0 in the last layout,
        // cell 1 in the others.
        EXPECT_EQ(Texts(*row)[size_t(c.cells[1])], "张三");
        EXPECT_EQ(Texts(*row)[3], "李四");
    }

    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT [号], [名], [部门] FROM [人员]"));
    // The table has one record, so one step leaves the recordset past its end with no current
    // record, and the load has to throw.
    rs.MoveNext();
    ASSERT_TRUE(rs.IsEOF());
    auto row = lastPages();
    bool refused = false;
    try {
        row->LoadFromRecord(&rs, layout, &m_db, &starts);
    } catch (CDaoException* e) {
        // The exception is thrown as a pointer, so whoever catches it has to release it.
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused);
    // This row never held the leftovers, so equality shows that the failed load still cleared
    // them.
    auto renewed = Row(4);
    renewed->RenewCells(starts);
    sameCells(*row, *renewed);
    EXPECT_EQ(Texts(*row), (std::vector<std::string>{"", "", "", ""}));
}

// A field spread over digit cells shows fewer decimals than it holds,
// rounded: saved untouched it keeps them; a changed digit stores what the
// digits show.
TEST_F(UnitArrayRecord, ADigitUnionStoresItsDigitsOnlyWhenOneWasChanged)
{
    MakeTable("账", {{"号", dbLong}, {"额", dbCurrency}});
    Exec("INSERT INTO [账] ([号], [额]) VALUES (1, 12.567)");
    // The members are cells 1 to 5, and position 2 among them, cell 3, is the units digit: 12.567
    // shows as 0, 1, 2, 5, 7.
    const CUIntArray digits = Descriptor({1, 2, 3, 4, 5}, 2);
    RecordRowLayout account;
    account.columnKinds = {kFieldLong, kFieldCurrency};
    account.columnCells = {0, 1};
    account.columnRead = {1, 1};
    account.columnWrite = {1, 1};
    account.cellFormats.resize(6);
    // One entry per cell, with the union at the cell its column maps to. The layout keeps only a
    // pointer, so the descriptor must live as long as the layout is used.
    account.cellUnions = {nullptr, &digits, nullptr, nullptr, nullptr, nullptr};
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT [号], [额] FROM [账]"));
    auto row = Row(6);
    row->LoadFromRecord(&rs, account, &m_db);
    EXPECT_EQ(Texts(*row), (std::vector<std::string>{"1", "0", "1", "2", "5", "7"})) << "12.567 rounds to 12.57";
    // Clears the marks left by filling the row, so that from here on only the test's own edits
    // count as changes.
    for (int i = 0; i < row->GetSize(); ++i)
        row->GetCell(i)->SetModified(0);
    row->GetCell(0)->SetText(CString("2"));
    EXPECT_EQ(row->SaveToRecord(&rs, account), 1);
    EXPECT_EQ(Rows("SELECT [号], [额] FROM [账]"), "2|12.5670;") << "the digits nobody changed";

    // The last digit goes from 7 to 9, so the cells read 012.59 and that replaces 12.567, third
    // decimal included.
    row->GetCell(5)->SetText(CString("9"));
    EXPECT_EQ(row->SaveToRecord(&rs, account), 1);
    EXPECT_EQ(Rows("SELECT [号], [额] FROM [账]"), "2|12.5900;");
}

TEST_F(UnitArrayRecord, ARequiredFieldLeftEmptyIsNamedAndAnAutoNumberIsNot)
{
    CDaoTableDef td(&m_db);
    td.Create(G("订单"));
    CDaoFieldInfo id;
    id.m_strName = G("编号");
    id.m_nType = dbLong;
    // The field is both required and numbered by the engine, so its empty cell must not be
    // reported.
    id.m_lAttributes = dbAutoIncrField;
    id.m_bRequired = TRUE;
    td.CreateField(id);
    CDaoFieldInfo name;
    name.m_strName = G("客户");
    name.m_nType = dbText;
    name.m_lSize = 20;
    name.m_bRequired = TRUE;
    td.CreateField(name);
    td.Append();
    Exec("INSERT INTO [订单] ([客户]) VALUES ('甲')");

    RecordRowLayout order;
    order.columnKinds = {kFieldLong, kFieldText};
    order.columnCells = {0, 1};
    order.columnRead = {1, 1};
    order.columnWrite = {1, 1};
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT [编号], [客户] FROM [订单]"));
    auto row = Row(2);
    CString message;
    row->GetCell(1)->SetText(G("乙"));
    EXPECT_EQ(row->CheckRequiredFields(&rs, order, &message), 1) << "an empty auto number is the engine's to fill";
    row->GetCell(1)->SetText(CString());
    EXPECT_EQ(row->CheckRequiredFields(&rs, order, &message), 0);
    // The expected text is built from the program's own string with the field name put in for the
    // percent sign, so the check follows the wording of that string.
    CString expected = LoadStringById(362);
    expected.Replace("%", G("客户").GetString());
    EXPECT_EQ(U(message), U(expected));
}

} // namespace
