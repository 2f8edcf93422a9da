// The condition grid's SQL, the sort grid's ORDER BY, and the find, sort,
// sort-by-index, row-change and record-set property dialogs driven as a
// person would, on a real SQLite project database.
#include "analysis/DlgCancelRowChanges.h"
#include "analysis/DlgGeneralQuery.h"
#include "analysis/DlgQuery.h"
#include "analysis/DlgQueryParams.h"
#include "analysis/DlgRecFind.h"
#include "analysis/DlgRecordsetInfo.h"
#include "analysis/DlgRptWithExtra.h"
#include "analysis/DlgSeek.h"
#include "analysis/DlgSort.h"
#include "analysis/DlgSortByIndex.h"
#include "analysis/GeneralQueryForm.h"
#include "analysis/SortQueryForm.h"
#include "calc/MsgBatch.h"
#include "db/UserInfo.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace design_model;

namespace {

using Part = CGeneralQueryForm::Part;

// One condition of the grid. The operators "> ", "= " and ">=" are two characters wide, blank
// included, and reach the SQL as they are, which explains "[编号]> 5" next to "[年龄]>=30". The link
// joins a condition to the one after it: 或 gives OR and 且 gives AND.
struct Cell {
    int row;
    int group;
    const char* op;
    const char* value;
    const char* link = "或";
};

// The types, names and formats belong together by index, one for each field. An empty expected
// text means that the condition was dropped and not that the case failed.
struct WhereCase {
    const char* what;
    std::vector<int> types;
    std::vector<const char*> names;
    std::vector<const char*> formats;
    std::vector<Cell> cells;
    const char* expected;
};

// Sends the case through the same calls the dialogs use. SetFields must come first, because it
// makes the rows that SetCellPart writes to.
std::string BuildWhere(const WhereCase& c)
{
    CGeneralQueryForm grid;
    CStringArray names, formats;
    for (const char* n : c.names)
        names.Add(G(n));
    for (const char* f : c.formats)
        formats.Add(G(f));
    grid.SetFields(names, c.types, formats, nullptr, nullptr, nullptr, 1, 1);
    for (const Cell& cell : c.cells) {
        // The answer is checked for the operator, since a misspelt one would leave the default in
        // place and the case would test something else. A bad value shows in the built text
        // instead.
        EXPECT_TRUE(grid.SetCellPart(cell.row, cell.group, CGeneralQueryForm::kOperator, G(cell.op))) << c.what;
        grid.SetCellPart(cell.row, cell.group, CGeneralQueryForm::kValue, G(cell.value));
        grid.SetCellPart(cell.row, cell.group, CGeneralQueryForm::kLink, G(cell.link));
    }
    return U(grid.BuildWhere());
}

QAbstractButton* Button(QDialog* dialog, int id) { return ChildById<QAbstractButton>(dialog, id); }

} // namespace

// Rows are the grid's rows: a date row is followed by its year, month and day rows.
TEST(ConditionGrid, CellsBecomeAConditionWhoseValuesCannotChangeIt)
{
    // Conditions of one row share a pair of brackets, and rows are joined by AND: 5 and 2 for 编号
    // and 30 for 年龄 give "(… OR …) AND (…)". In the case of the later group, b has its value in
    // its second group, so the empty first group's link 或 joins the rows with OR instead. Dates
    // are read by the field's format and written month first, so 1970-01-02 becomes 01/02/1970. A
    // quote inside a text is doubled, which keeps the rest of the text within the literal.
    const WhereCase cases[] = {
        {"two groups of a row", {3}, {"编号"}, {""}, {{0, 0, "> ", "5"}, {0, 1, "< ", "2"}},
         "([编号]> 5 OR [编号]< 2)"},
        {"a second row", {3, 2}, {"编号", "年龄"}, {"", ""}, {{0, 0, "> ", "5"}, {0, 1, "< ", "2"}, {1, 0, ">=", "30"}},
         "([编号]> 5 OR [编号]< 2) AND ([年龄]>=30)"},
        {"a table's field", {3}, {"人员.编号"}, {""}, {{0, 0, "<>", "7"}}, "([人员].[编号]<>7)"},
        {"a date", {7}, {"出生日期"}, {"yyyy-MM-dd"}, {{0, 0, "< ", "1970-01-02"}},
         "([出生日期]< #01/02/1970 00:00:00#)"},
        {"a year", {7}, {"出生日期"}, {"yyyy-MM-dd"}, {{1, 0, "= ", "1970"}}, "(Year([出生日期])= 1970)"},
        {"a yes/no word", {6}, {"在职"}, {"是/否"}, {{0, 0, "<>", "是"}}, "([在职] = False)"},
        {"a date without digits", {7}, {"出生日期"}, {""}, {{0, 0, "= ", "abc"}}, ""},
        {"a pattern", {0}, {"姓名"}, {""}, {{0, 0, "似", "李%"}}, "([姓名] LIKE \"李%\")"},
        {"a text", {0}, {"姓名"}, {""}, {{0, 0, "= ", "张三"}}, "([姓名]= \"张三\")"},
        {"a text in its own quotes", {0}, {"姓名"}, {""}, {{0, 0, "= ", "\"张三\""}}, "([姓名]= \"张三\")"},
        {"a later group after an empty one", {3, 3}, {"a", "b"}, {"", ""}, {{0, 0, "= ", "1"}, {1, 1, "= ", "2"}},
         "([a]= 1) OR ([b]= 2)"},
        // Typed values stay values.
        {"quotes in a text", {0}, {"姓名"}, {""}, {{0, 0, "= ", "a\" OR \"1\"=\"1"}},
         "([姓名]= \"a\"\" OR \"\"1\"\"=\"\"1\")"},
        {"one quote", {0}, {"姓名"}, {""}, {{0, 0, "= ", "\""}}, "([姓名]= \"\"\"\")"},
        {"no number", {3}, {"编号"}, {""}, {{0, 0, "= ", "1 OR 1=1"}}, ""},
        {"a bracket in a name", {3}, {"a]b"}, {""}, {{0, 0, "= ", "1,234"}}, "([a]]b]= 1234)"},
        {"money that is no number", {8}, {"金额"}, {""}, {{0, 0, "= ", "0) OR (1=1"}}, ""},
        {"a date part that is no number", {7}, {"日"}, {""}, {{1, 0, "= ", "1 OR 1"}}, ""},
    };
    for (const WhereCase& c : cases)
        EXPECT_EQ(BuildWhere(c), c.expected) << c.what;

    // A grid of its own, because the case is about having no rows at all.
    CGeneralQueryForm grid;
    CStringArray names;
    names.Add(G("照片"));
    grid.SetFields(names, {11}, CStringArray(), nullptr, nullptr, nullptr, 1, 1);
    EXPECT_EQ(grid.GetRowCount(), 0) << "long-binary fields are left out";
    // With no rows the cell does not exist, and the call must answer FALSE instead of writing
    // anywhere.
    EXPECT_FALSE(grid.SetCellPart(0, 0, CGeneralQueryForm::kValue, G("x")));
}

// Each kind takes a value only through its own parser; anything else drops
// the condition rather than reaching the statement.
TEST(ConditionGrid, ValuesAreLiteralsOfTheirKindOrLeftOut)
{
    // The C library's number parser accepts nan, inf and 0x10, so these need to be refused on
    // purpose. A number that passes is kept as written: -1.5e2 is not turned into -150. In the
    // link case the second cell's 且 has nothing after it and leaves no trace; the first cell's 或
    // does the joining.
    const WhereCase cases[] = {
        {"nan", {5}, {"x"}, {""}, {{0, 0, "= ", "nan"}}, ""},
        {"inf", {4}, {"x"}, {""}, {{0, 0, "= ", "inf"}}, ""},
        {"hexadecimal", {3}, {"x"}, {""}, {{0, 0, "= ", "0x10"}}, ""},
        {"a decimal number", {15}, {"x"}, {""}, {{0, 0, "= ", "-1.5e2"}}, "([x]= -1.5e2)"},
        {"a date of no form", {7}, {"d"}, {""}, {{0, 0, "= ", "6-03-5"}}, ""},
        {"a number as a date", {7}, {"d"}, {""}, {{0, 0, "= ", "24"}}, ""},
        {"a date and time", {7}, {"d"}, {""}, {{0, 0, "= ", "12/13/2026 16:30:08"}}, "([d]= #12/13/2026 16:30:08#)"},
        {"an empty date part", {7}, {"d"}, {""}, {{1, 0, "= ", " "}}, ""},
        {"the link 或", {3, 3}, {"a", "b"}, {"", ""}, {{0, 0, "= ", "1", "或"}, {0, 1, "= ", "2", "且"}},
         "([a]= 1 OR [a]= 2)"},
    };
    for (const WhereCase& c : cases)
        EXPECT_EQ(BuildWhere(c), c.expected) << c.what;
    // A NUL ends no number early.
    CGeneralQueryForm grid;
    CStringArray names;
    names.Add("x");
    grid.SetFields(names, {3}, CStringArray(), nullptr, nullptr, nullptr, 1, 0);
    // The length 10 is given because the text holds a NUL after "12". Without it the string would
    // end there and become a plain, valid 12, and the test would prove nothing.
    grid.SetCellPart(0, 0, CGeneralQueryForm::kValue, CString(std::string("12\0 OR 1=1", 10)));
    // A parser that stopped at the NUL would have built a condition with 12.
    EXPECT_EQ(U(grid.BuildWhere()), "");
}

// Empty groups pass their link word on; a date part reads its mask's blanks as zeros.
TEST(ConditionGrid, EmptyGroupsLinkWhatFollowsThem)
{
    // In the first case the cells are 1 with 或, an empty one with 且, then 3. The result is joined
    // by AND, so the link of the empty group counts and not that of the first value. The next two
    // cases differ in that link alone and show the same across two rows. The mask's blank in 2_01
    // is read as 0, giving 2001. In a memo compared with "= " the % stays an ordinary character.
    const WhereCase cases[] = {
        {"a value typed and erased", {3}, {"a"}, {""}, {{0, 0, "= ", "1"}, {0, 1, "> ", "", "且"}, {0, 2, "< ", "3"}},
         "([a]= 1 AND [a]< 3)"},
        {"a first value in the third group after an empty 且", {3, 3}, {"a", "b"}, {"", ""},
         {{0, 0, "= ", "1"}, {1, 1, "= ", "", "且"}, {1, 2, "= ", "2"}}, "([a]= 1) AND ([b]= 2)"},
        {"a first value in the third group after an empty 或", {3, 3}, {"a", "b"}, {"", ""},
         {{0, 0, "= ", "1"}, {1, 1, "= ", "", "或"}, {1, 2, "= ", "2"}}, "([a]= 1) OR ([b]= 2)"},
        {"a year with a blank of its mask", {7}, {"d"}, {"yyyy-MM-dd"}, {{1, 0, "= ", "2_01"}},
         "(Year([d])= 2001)"},
        {"a memo quoted as text", {9}, {"备注"}, {""}, {{0, 0, "= ", "a\"b%"}}, "([备注]= \"a\"\"b%\")"},
    };
    for (const WhereCase& c : cases)
        EXPECT_EQ(BuildWhere(c), c.expected) << c.what;
}

namespace {

// The grid as the keyboard reaches it.
class TypedGrid : public CGeneralQueryForm {
public:
    // Sends the text byte by byte, as GetLength counts bytes and a Chinese character has two of
    // them. The cast to unsigned char is needed because such bytes are above 127 and would become
    // negative where char is signed.
    void Type(const CString& text)
    {
        for (int i = 0; i < text.GetLength(); ++i)
            OnChar(static_cast<unsigned char>(text[i]), 1, 0);
    }
    using CGeneralQueryForm::OnKeyDown;
};

} // namespace

// A double-byte character arrives one byte at a time: no byte is lost, and
// the link after the value still reads as itself.
TEST(ConditionGrid, TypedDoubleByteCharactersAreKept)
{
    TypedGrid grid;
    CStringArray names;
    names.Add(G("名称"));
    names.Add(G("编号"));
    grid.SetFields(names, {0, 3}, CStringArray(), nullptr, nullptr, nullptr, 1, 0);
    // Column 2 holds the value of the first group. A group takes three columns, for operator,
    // value and link, so the second group's value is in column 5.
    grid.SetCurrentCell(0, 2);
    grid.Type(G("中文ab"));
    EXPECT_EQ(U(grid.GetCellPart(0, 0, CGeneralQueryForm::kValue)), "中文ab");
    EXPECT_EQ(U(grid.GetCellPart(0, 0, CGeneralQueryForm::kLink)), "或");
    // Three presses take away b, a and 文. The last must remove both bytes at once, or half a
    // character would be left behind 中.
    grid.OnKeyDown(VK_BACK, 1, 0);
    grid.OnKeyDown(VK_BACK, 1, 0);
    grid.OnKeyDown(VK_BACK, 1, 0);
    EXPECT_EQ(U(grid.GetCellPart(0, 0, CGeneralQueryForm::kValue)), "中");
    grid.SetCurrentCell(0, 5);
    grid.Type(G("乙"));
    grid.SetCurrentCell(1, 2);
    grid.Type("7");
    // No operator was set in this test, so the "= " comes from the grid's default, and the OR from
    // the default link 或.
    EXPECT_EQ(U(grid.BuildWhere()), "([名称]= \"中\" OR [名称]= \"乙\") AND ([编号]= 7)");
}

TEST(ConditionGrid, SortRowsAreOrderedByTheirNumbers)
{
    // The sort grid reuses the parts of the condition grid: the operator holds 否, 升 or 降, and the
    // value holds the rank of the field. A row at 否 takes no part, as 数量 shows by never appearing.
    CSortQueryForm grid;
    CStringArray names;
    for (const char* n : {"单价", "日期", "数量", "编号"})
        names.Add(G(n));
    grid.SetFields(names, {0, 0, 0, 0}, CStringArray(), nullptr, nullptr, nullptr, 1, 0);
    EXPECT_EQ(U(grid.BuildOrderBy()), "") << "every row at 否";
    EXPECT_EQ(U(grid.GetCellPart(0, 0, CGeneralQueryForm::kOperator)), "否");
    // An operator of the condition grid means nothing here and is refused.
    EXPECT_FALSE(grid.SetCellPart(0, 0, CGeneralQueryForm::kOperator, G("> ")));
    grid.SetCellPart(0, 0, CGeneralQueryForm::kOperator, G("升"));
    grid.SetCellPart(0, 0, CGeneralQueryForm::kValue, G("2"));
    grid.SetCellPart(1, 0, CGeneralQueryForm::kOperator, G("降"));
    grid.SetCellPart(1, 0, CGeneralQueryForm::kValue, G("1"));
    // The rank decides and not the row: 日期 with 1 comes before 单价 with 2, although it is the lower
    // row.
    EXPECT_EQ(U(grid.BuildOrderBy()), "日期 DESC, 单价 ASC");
    grid.SetCellPart(3, 0, CGeneralQueryForm::kOperator, G("升"));
    // 编号 has a direction but no number, so its rank 0 puts it before 1 and 2.
    EXPECT_EQ(U(grid.BuildOrderBy()), "编号 ASC, 日期 DESC, 单价 ASC") << "no number sorts as 0";
    grid.SetCellPart(3, 0, CGeneralQueryForm::kValue, G("-1"));
    // Sorted as a plain number -1 would come first, so negative ranks need their own treatment.
    EXPECT_EQ(U(grid.BuildOrderBy()), "日期 DESC, 单价 ASC, 编号 ASC") << "a negative number goes last";
}

namespace {

// Gives each test one table with a single record, 1 and 甲, and two indexes on it. The picture
// column is there to be left out: the grids show two rows for this table and not three.
class QueryDialogsTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "人员", {{"编号", dbLong}, {"姓名", dbText}, {"照片", dbLongBinary}});
            CDaoTableDef def(&db);
            def.Open(G("人员"));
            // 按姓名 lists its fields in the reverse of the table's order. The index and seek tests
            // rely on that to tell the order of the index from the order of the table.
            for (const auto& [name, fields] : {std::pair{"按姓名", std::vector<const char*>{"姓名", "编号"}},
                                               std::pair{"按编号", std::vector<const char*>{"编号"}}}) {
                CDaoIndexInfo info;
                info.m_strName = G(name);
                std::vector<CDaoIndexFieldInfo> columns;
                for (const char* f : fields) {
                    CDaoIndexFieldInfo column;
                    column.m_strName = G(f);
                    columns.push_back(column);
                }
                info.SetFields(columns);
                def.CreateIndex(info);
            }
            def.Close();
            // The one record that the searches and statements below are meant to find. 照片 is not
            // named and stays NULL.
            Exec(db, "INSERT INTO 人员 (编号, 姓名) VALUES (1, '甲')");
        });
        AddTable(doc, "人员", {{"编号", kFieldLong}, {"姓名", kFieldText}, {"照片", kFieldPicture}});
    }
    // The tests need the DAO database itself to open record sets. The cast is unchecked, so it
    // holds only while the fixture's doc carries a CProjectDatabase.
    CDaoDatabase& Db() { return static_cast<CProjectDatabase*>(doc.GetDatabase())->GetDaoDatabase(); }
};

} // namespace

TEST_F(QueryDialogsTest, TheSortDialogMakesAnOrderByFromTheGridOrAsTyped)
{
    CDaoRecordset records(&Db());
    // Set before Open, so that the record set is opened in this order and the dialog has a current
    // order to show.
    records.m_strSort = G("[编号] DESC");
    records.Open(dbOpenDynaset, G("SELECT * FROM [人员]"));
    CDlgSort dlg(&records);
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(ChildById<QLineEdit>(dialog, CDlgSort::IDC_CURRENT)->text().toStdString(), "[编号] DESC");
        EXPECT_EQ(dlg.Grid().GetRowCount(), 2) << "no picture row";
        EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
        dlg.Grid().SetCellPart(1, 0, CGeneralQueryForm::kOperator, G("降"));
        // SetCellPart changes the cell from code; NotifyChanged then tells the dialog, which
        // rewrites the order text and enables OK.
        dlg.Grid().NotifyChanged();
        EXPECT_EQ(ChildById<QPlainTextEdit>(dialog, CDlgSort::IDC_ORDER)->toPlainText().toStdString(),
                  "[人员].[姓名] DESC");
        EXPECT_TRUE(Button(dialog, IDOK)->isEnabled());
        // The typed text replaces what the grid made. It holds a line break on purpose: the break
        // must go while the blank before ASC stays, giving "[姓名] ASC" on one line.
        ChildById<QPlainTextEdit>(dialog, CDlgSort::IDC_ORDER)->setPlainText("[姓名]\r\n ASC");
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strOrderBy), "[姓名] ASC");
}

TEST_F(QueryDialogsTest, TheFindDialogGivesTheConditionAndDirection)
{
    CDlgRecFind dlg(&doc, G("人员"), TRUE);
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(dlg.Grid().GetRowCount(), 2);
        EXPECT_FALSE(Button(dialog, IDOK)->isEnabled());
        // The apostrophe needs no doubling, because the text is put between double quotes. It
        // stands in the result as typed.
        dlg.Grid().SetCellPart(1, 0, CGeneralQueryForm::kValue, G("O'Neil"));
        dlg.Grid().NotifyChanged();
        EXPECT_TRUE(Button(dialog, IDOK)->isEnabled());
        // The ids of the direction buttons follow one another, so the direction's number is added
        // to the first id.
        Button(dialog, CDlgRecFind::IDC_NEXT + CDlgRecFind::kFirst)->click();
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strCondition), "([姓名]= \"O'Neil\")");
    EXPECT_EQ(dlg.GetDaoDirection(), AFX_DAO_FIRST);
    CDaoRecordset records(&Db());
    records.Open(dbOpenDynaset, G("SELECT * FROM [人员]"));
    // The only record is 甲, so no match is the right answer. What counts is that the engine can
    // read the condition.
    EXPECT_FALSE(records.FindFirst(dlg.m_strCondition)) << "the condition is one the engine takes";
}

// A view's fields: bare names of its base, or qualified names in the order
// of the record set searched, dropping those it lacks; never a long binary.
TEST_F(QueryDialogsTest, TheFindDialogOfAViewListsItsFieldsAsTheRecordsHoldThem)
{
    // This table must exist in the database as well as in doc, because the joined record set below
    // is really opened. 部门号 1 meets 编号 1, which gives exactly one record.
    MakeTable(Db(), "部门", {{"部门号", dbLong}, {"名称", dbText}});
    Exec(Db(), "INSERT INTO 部门 (部门号, 名称) VALUES (1, '总部')");
    AddTable(doc, "部门", {{"部门号", kFieldLong}, {"名称", kFieldText}});
    // The order differs from that of the statement below, one field is a picture, and 部门.部门号 is
    // not selected there. Each of these shows up in the expected rows.
    const std::vector<ViewField> fields = {{"部门.名称", kFieldText, {}, {}},
                                           {"人员.照片", kFieldPicture, {}, {}},
                                           {"人员.姓名", kFieldText, {}, {}},
                                           {"部门.部门号", kFieldLong, {}, {}},
                                           {"人员.编号", kFieldLong, {}, {}}};
    AddView(doc, "在职", ViewBlob("人员", fields));
    AddView(doc, "名册", ViewBlob("", fields));
    // 在职 has the base 人员, so the fields of 部门 and the picture fall away and 姓名, 编号 remain in the
    // view's order under bare names. 名册 has no base, so names stay qualified, follow the
    // statement's order, and 部门.部门号 is dropped because the records lack it.
    const struct {
        const char* view;
        std::vector<std::string> rows;
        const char* condition;
    } cases[] = {
        {"在职", {"姓名", "编号"}, "([姓名]= \"甲\")"},
        {"名册", {"人员.编号", "人员.姓名", "部门.名称"}, "([人员].[姓名]= \"甲\")"},
    };
    for (const auto& c : cases) {
        CDaoRecordset records(&Db());
        records.Open(dbOpenDynaset,
                     G("SELECT 人员.编号, 人员.姓名, 部门.名称 FROM 人员, 部门 WHERE 人员.编号 = 部门.部门号"));
        CDlgRecFind dlg(&doc, G(c.view), FALSE);
        // Must be given before DoModal, as the rows of the grid depend on it.
        dlg.SetSearchedRecords(&records);
        ModalAnswers answers([&](QDialog* dialog) {
            std::vector<std::string> rows;
            for (int r = 0; r < dlg.Grid().GetRowCount(); ++r)
                rows.push_back(U(dlg.Grid().GetFieldName(r)));
            EXPECT_EQ(rows, c.rows) << c.view;
            // Finds the row of the name: entry 0 of the two expected for 在职, entry 1 of the three
            // for 名册.
            const int name = int(std::find(rows.begin(), rows.end(), c.rows[c.rows.size() == 2 ? 0 : 1]) - rows.begin());
            dlg.Grid().SetCellPart(name, 0, CGeneralQueryForm::kValue, G("甲"));
            dlg.Grid().NotifyChanged();
            Button(dialog, IDOK)->click();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.view;
        EXPECT_EQ(U(dlg.m_strCondition), c.condition) << c.view;
        // Run on the very record set that was handed to the dialog, so both the bare and the
        // qualified form of the name are proved to work there.
        EXPECT_TRUE(records.FindFirst(dlg.m_strCondition)) << c.view << ": the engine finds 甲 by it";
    }
}

TEST_F(QueryDialogsTest, TheIndexDialogShowsEachIndexsFieldsAndGivesTheChosenOne)
{
    CDlgSortByIndex dlg(&Db(), G("人员"), nullptr);
    ModalAnswers answers([&](QDialog* dialog) {
        auto* list = ChildById<QComboBox>(dialog, CDlgSortByIndex::IDC_INDEXES);
        ASSERT_EQ(list->count(), 2);
        // Looked up by its text, so the test does not depend on the order in which the indexes are
        // listed.
        const int byName = list->findText(QString::fromUtf8("按姓名"));
        ASSERT_GE(byName, 0);
        // No activated signal is sent here, unlike in the cross-statistics test, so the field box
        // has to follow a change made from code as well.
        list->setCurrentIndex(byName);
        // One field to a line in the order of the index, 姓名 first, and not in that of the table.
        EXPECT_EQ(ChildById<QPlainTextEdit>(dialog, CDlgSortByIndex::IDC_FIELDS)->toPlainText().toStdString(),
                  "姓名\n编号");
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strIndex), "按姓名");
}

TEST(RowChangeDialog, WithoutMessageOrErrorsTheDetailsShowInBothBoxes)
{
    CMsgBatch batch;
    MessageRecorder sounds;
    // The last text is empty, so the message box has nothing of its own to show and falls back on
    // the text given for the details.
    CDlgCancelRowChanges dlg(G("人员"), G("字段值无效。"), CString());
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(ChildById<QPlainTextEdit>(dialog, CDlgCancelRowChanges::IDC_MESSAGE)->toPlainText().toStdString(),
                  "字段值无效。");
        auto* details = ChildById<QPlainTextEdit>(dialog, CDlgCancelRowChanges::IDC_DETAILS);
        EXPECT_EQ(details->toPlainText().toStdString(), "字段值无效。");
        EXPECT_FALSE(details->isEnabled()) << "collapsed";
        // Taken before the button is pressed, as the dialog is expected to grow when the details
        // open.
        const int collapsed = dialog->height();
        Button(dialog, CDlgCancelRowChanges::IDC_DETAILS_BUTTON)->click();
        EXPECT_TRUE(details->isEnabled());
        EXPECT_GT(dialog->height(), collapsed);
        Button(dialog, IDCANCEL)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "否 keeps the row's changes";
    // Opening the dialog sounds once; unfolding the details and leaving add no further sound.
    EXPECT_EQ(sounds.beeps.size(), 1u);
}

TEST(RecordsetInfoDialog, StatementsAreShownUpperCasedWithoutTheirTop)
{
    // "top 10" is cut out and the blanks on both sides of it stay, hence the two blanks after
    // SELECT. Leading blanks go, and a field name that merely begins with top is left alone.
    EXPECT_EQ(U(CDlgRecordsetInfo::ShownStatement(G("select top 10 * from t"))), "SELECT  * FROM T");
    EXPECT_EQ(U(CDlgRecordsetInfo::ShownStatement(G("  select a from b"))), "SELECT A FROM B");
    EXPECT_EQ(U(CDlgRecordsetInfo::ShownStatement(G("select topic from b"))), "SELECT TOPIC FROM B");

    CDlgRecordsetInfo plain(nullptr, nullptr, G("select a from b"));
    EXPECT_EQ(U(plain.QueryText()), "当前查询为: \r\n  SELECT A FROM B");
    // Once statements are listed they replace the text given to the constructor: "select a from b"
    // is no longer shown. Each listed one ends with a line break, which the single text above does
    // not have.
    plain.m_aStatements.Add(G("select x from y"));
    plain.m_aStatements.Add(G("select top 1 z from w"));
    EXPECT_EQ(U(plain.QueryText()), "当前查询为: \r\n  SELECT X FROM Y\r\n  SELECT  Z FROM W\r\n");
    // Without any statement the heading is left out too.
    EXPECT_EQ(U(CDlgRecordsetInfo(nullptr, nullptr, CString()).QueryText()), "");
}

TEST_F(QueryDialogsTest, TheRecordsetInfoDialogShowsTheLinesGiven)
{
    CDaoRecordset table(&Db());
    CDaoTableDef def(&Db());
    def.Open(G("人员"));
    // Opened from a table definition, the record set has no SELECT behind it, so the dialog shows
    // a sentence in place of a statement.
    table.Open(&def, dbOpenTable);
    EXPECT_EQ(U(CDlgRecordsetInfo(nullptr, &table, CString()).QueryText()), "不是动态记录集，无查询语句。");

    // Three lines for boxes whose ids follow one another from IDC_FIRST_LINE. The fourth box, at +
    // 3, gets no line and must stay empty.
    CStringArray lines;
    for (const char* line : {"数据表，动态集(Dynaset-type recordset)", "人员", "可"})
        lines.Add(G(line));
    CDlgRecordsetInfo dlg(&lines, nullptr, G("select * from 人员"));
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(ChildById<QLineEdit>(dialog, CDlgRecordsetInfo::IDC_FIRST_LINE + 1)->text().toStdString(), "人员");
        // A kind longer than its box reads from its start.
        EXPECT_EQ(ChildById<QLineEdit>(dialog, CDlgRecordsetInfo::IDC_FIRST_LINE)->cursorPosition(), 0);
        EXPECT_EQ(ChildById<QLineEdit>(dialog, CDlgRecordsetInfo::IDC_FIRST_LINE + 3)->text().toStdString(), "");
        // Carriage returns are removed before comparing, so the check does not depend on how the
        // text box keeps its line breaks.
        EXPECT_EQ(ChildById<QPlainTextEdit>(dialog, CDlgRecordsetInfo::IDC_QUERY)->toPlainText().remove('\r').toStdString(),
                  "当前查询为: \n  SELECT * FROM 人员");
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(QueryDialogsTest, TheSeekDialogWantsAValueForEveryFieldOfTheIndex)
{
    MessageRecorder messages;
    CDlgSeek dlg(&doc, G("人员"));
    ModalAnswers answers([&](QDialog* dialog) {
        auto* list = ChildById<QComboBox>(dialog, CDlgSeek::IDC_INDEXES);
        ASSERT_EQ(list->count(), 2);
        // Choosing the index fills the grid with one row for each of its fields, in index order:
        // 姓名 in row 0 and 编号 in row 1.
        dlg.SelectIndex(list->findText(QString::fromUtf8("按姓名")));
        ASSERT_EQ(dlg.Grid().GetRowCount(), 2);
        EXPECT_EQ(U(dlg.Grid().GetFieldName(0)), "姓名");
        dlg.Grid().SetCellPart(0, 0, CGeneralQueryForm::kValue, G("甲"));
        // This first OK must fail, because a seek needs a value for both fields and 编号 still has
        // none.
        Button(dialog, IDOK)->click();
        EXPECT_TRUE(dialog->isVisible()) << "the number has no value yet";
        dlg.Grid().SetCellPart(1, 0, CGeneralQueryForm::kValue, G("1"));
        // A seek has a single comparison for the whole index, which comes back in m_strComparison,
        // so the operator is set in all rows together.
        dlg.Grid().SetPartInAllRows(CGeneralQueryForm::kOperator, G(">="));
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One box for the two presses of OK: the refused one raised it, the accepted one raised none.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(U(messages.boxes[0].text), "必须为所有索引字段指定特定值。");
    EXPECT_EQ(U(dlg.m_strIndex), "按姓名");
    EXPECT_EQ(U(dlg.m_strComparison), ">=");
    ASSERT_EQ(dlg.m_aValues.GetSize(), 2);
    EXPECT_EQ(U(dlg.m_aValues[1]), "1");
}

TEST(QueryParamsDialog, ATextOfParametersGivesRowsAndQuotedValues)
{
    // Collects the messages raised while it lives, so the complaint about bad parameters can be
    // read afterwards instead of stopping the test.
    CMsgBatch batch;
    CDlgQueryParams dlg(G("参数"));
    // Items have the form kind:name, are split at commas and lose the blanks around them. TEXT and
    // DATE make rows; NUM:x and the item without a colon do not. The text must be set before
    // DoModal, which builds the rows from it.
    dlg.m_strParamText = G(" TEXT:姓名, DATE:生日, NUM:x, 无冒号 ");
    ModalAnswers answers([&](QDialog* dialog) {
        ASSERT_EQ(dlg.Grid().GetRowCount(), 2);
        EXPECT_EQ(U(dlg.Grid().GetFieldName(1)), "生日");
        dlg.Grid().SetCellPart(0, 0, CGeneralQueryForm::kValue, G("O\"Neil"));
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Two items were bad, yet a single message is raised for the whole text.
    ASSERT_EQ(batch.GetTexts().GetSize(), 1);
    EXPECT_EQ(U(batch.GetTexts()[0]), "无效查询参数。");
    ASSERT_EQ(dlg.m_aNames.GetSize(), 1) << "a parameter without a value is left out";
    // The value comes back as a finished SQL literal, ready to be put into a statement: wrapped in
    // double quotes, with the quote inside doubled.
    EXPECT_EQ(U(dlg.m_aValues[0]), "\"O\"\"Neil\"");
}

// Values bound to a statement's parameters come back as typed, quotes and all.
TEST(QueryParamsDialog, ValuesForBindingComeBackAsTyped)
{
    CDlgQueryParams dlg(G("参数"));
    dlg.m_strParamText = G("TEXT:姓名");
    // A bound value is never read as SQL, so quoting it would change it. The same O"Neil that the
    // test above gets back quoted must return here untouched.
    dlg.m_bValuesAsTyped = TRUE;
    ModalAnswers answers([&](QDialog* dialog) {
        dlg.Grid().SetCellPart(0, 0, CGeneralQueryForm::kValue, G("O\"Neil"));
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_aValues.GetSize(), 1);
    EXPECT_EQ(U(dlg.m_aValues[0]), "O\"Neil");
}

TEST_F(QueryDialogsTest, TheQueryDialogMakesASelectThatOpens)
{
    CDlgQuery dlg(&doc, G("人员"), TRUE, FALSE);
    ModalAnswers answers([&](QDialog* dialog) {
        // With these arguments the box is checked and disabled, so the user sees that the query is
        // read-only but cannot change it.
        EXPECT_FALSE(Button(dialog, CDlgQuery::IDC_READ_ONLY)->isEnabled());
        EXPECT_TRUE(Button(dialog, CDlgQuery::IDC_READ_ONLY)->isChecked());
        ASSERT_EQ(dlg.Grid().GetRowCount(), 2);
        dlg.Grid().SetCellPart(1, 0, CGeneralQueryForm::kValue, G("甲"));
        dlg.Grid().NotifyChanged();
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The fields are named one by one instead of using *, and the picture column is not among
    // them.
    EXPECT_EQ(U(dlg.m_strSql), "SELECT [编号],[姓名] FROM [人员] WHERE ([姓名]= \"甲\")");
    CDaoRecordset records(&Db());
    records.Open(dbOpenDynaset, dlg.m_strSql);
    // The statement is run for real, and the fixture's record 甲 must be found by it.
    EXPECT_FALSE(records.IsEOF());
}

TEST_F(QueryDialogsTest, TheGeneralQueryDialogQueriesTheTableChosenInItsTree)
{
    MessageRecorder messages;
    CDlgGeneralQuery dlg(&doc);
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(dlg.Grid().GetRowCount(), 0);
        // A condition is typed so that the missing source is the only thing wrong when OK is
        // pressed.
        ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->setPlainText("1=1");
        Button(dialog, IDOK)->click();
        EXPECT_TRUE(dialog->isVisible()) << "no source chosen yet";
        CTreeCtrl& tree = dlg.Tree();
        // The first root holds the tables, so its first child is the only table of the project.
        HTREEITEM table = tree.GetChildItem(tree.GetRootItem());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(U(tree.GetItemText(table)), "人员");
        // Selecting the table must fill the grid and also empty the condition, or the 1=1 typed
        // for no source would end up in the query.
        tree.SelectItem(table);
        EXPECT_EQ(dlg.Grid().GetRowCount(), 2);
        EXPECT_TRUE(ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->toPlainText().isEmpty());
        dlg.Grid().SetCellPart(0, 0, CGeneralQueryForm::kOperator, G(">="));
        dlg.Grid().SetCellPart(0, 0, CGeneralQueryForm::kValue, G("1"));
        dlg.Grid().NotifyChanged();
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // From the first OK alone; the second one had a source and raised nothing.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(U(messages.boxes[0].text), "请首先选择一个表或视图!");
    EXPECT_EQ(U(dlg.m_strSourceName), "人员");
    EXPECT_EQ(U(dlg.m_strSql), "SELECT [编号],[姓名] FROM [人员] WHERE ([编号]>=1)");
}

// A table is read whole as itself: no condition, no record list, no
// statement; a view offers no such reading.
TEST_F(QueryDialogsTest, TheGeneralQueryDialogReadsATableDirectlyOnly)
{
    // Added before the dialog is made, so that its tree has a view to choose.
    AddView(doc, "名册", ViewBlob("人员", {{"人员.姓名", kFieldText, {}, {}}}));
    CDlgGeneralQuery dlg(&doc);
    ModalAnswers answers([&](QDialog* dialog) {
        auto* direct = ChildById<QAbstractButton>(dialog, CDlgGeneralQuery::IDC_READ_DIRECTLY);
        auto* condition = ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION);
        auto* recordList = ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_RECORD_LIST);
        ASSERT_TRUE(direct && condition && recordList);
        EXPECT_FALSE(direct->isEnabled()) << "nothing chosen yet";
        CTreeCtrl& tree = dlg.Tree();
        HTREEITEM tables = tree.GetRootItem();
        // The views stand under the second root, next to the tables.
        HTREEITEM view = tree.GetChildItem(tree.GetNextSiblingItem(tables));
        ASSERT_NE(view, nullptr);
        tree.SelectItem(view);
        EXPECT_FALSE(direct->isEnabled()) << "a view";
        tree.SelectItem(tree.GetChildItem(tables));
        ASSERT_TRUE(direct->isEnabled());
        EXPECT_FALSE(Button(dialog, IDOK)->isEnabled()) << "a query wants its condition";
        // The record list is checked first, so that the direct reading has something to clear:
        // afterwards it must be both unchecked and disabled.
        recordList->click();
        direct->click();
        EXPECT_FALSE(condition->isEnabled());
        EXPECT_FALSE(recordList->isEnabled());
        EXPECT_FALSE(recordList->isChecked());
        // The same table with the same empty condition had OK disabled a moment ago. Reading
        // directly lifts the need for a condition.
        ASSERT_TRUE(Button(dialog, IDOK)->isEnabled());
        Button(dialog, IDOK)->click();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_bReadDirectly);
    EXPECT_FALSE(dlg.m_bRecordList);
    EXPECT_EQ(U(dlg.m_strSourceName), "人员");
    EXPECT_EQ(U(dlg.m_strSql), "");
    EXPECT_EQ(U(dlg.m_strCondition), "");
}

// A view's fields: kept to its base table, or joined over its tables; a view
// whose own record source has a condition says so.
TEST_F(QueryDialogsTest, TheQueryDialogOfAViewQueriesItsBaseOrJoinsItsTables)
{
    // This table is added to doc but not to the database, which is enough because the statements
    // are compared as text and not run.
    AddTable(doc, "部门", {{"部门号", kFieldLong}, {"名称", kFieldText}});
    // This relation is where the second statement gets its join, [人员].[编号] = [部门].[部门号]. Without
    // it nothing would tie the two tables together.
    SetRelations(doc, {{"部门人员", "部门", "部门号", "人员", "编号", true}});
    AddView(doc, "在职", ViewBlob("人员", {{"人员.编号", kFieldLong, {}, {}}, {"部门.名称", kFieldText, {}, {}},
                                            {"人员.姓名", kFieldText, {}, {}}},
                                  -1, "<SQL>SELECT * FROM 人员 WHERE 编号 > 0</SQL>"));
    AddView(doc, "名册", ViewBlob("", {{"人员.姓名", kFieldText, {}, {}}, {"部门.名称", kFieldText, {}, {}}}, -1, "人员"));
    // 姓名 is in row 1 for 在职, whose 部门.名称 is dropped because the base is 人员, and in row 0 for 名册.
    // The view's own "编号 > 0" is not copied into the expected statement; it is only reported,
    // through ownCondition.
    const struct {
        const char* view;
        int row;
        const char* sql;
        bool ownCondition;
    } cases[] = {
        {"在职", 1, "SELECT [编号],[姓名] FROM [人员] WHERE ([姓名]= \"甲\")", true},
        {"名册", 0,
         "SELECT [人员].[姓名],[部门].[名称] FROM [人员],[部门] WHERE ([人员].[姓名]= \"甲\") AND ([人员].[编号] = "
         "[部门].[部门号])",
         false},
    };
    for (const auto& c : cases) {
        CDlgQuery dlg(&doc, G(c.view), FALSE, FALSE);
        ModalAnswers answers([&](QDialog* dialog) {
            ASSERT_EQ(dlg.Grid().GetRowCount(), 2) << c.view;
            dlg.Grid().SetCellPart(c.row, 0, CGeneralQueryForm::kValue, G("甲"));
            dlg.Grid().NotifyChanged();
            Button(dialog, IDOK)->click();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.view;
        EXPECT_EQ(U(dlg.m_strSql), c.sql) << c.view;
        EXPECT_EQ(bool(dlg.IsViewWithOwnCondition()), c.ownCondition) << c.view;
    }
}

// A view's list that takes no other values keeps the condition to its
// values, as a table's does.
TEST_F(QueryDialogsTest, TheQueryDialogKeepsAViewsPickOnlyListsPickOnly)
{
    // The last number says whether other values may be typed: 0 for no, 1 for yes. It counts only
    // where there is a list, so the second field has 0 and still takes typing. 编号 appears twice
    // and gets a row each time.
    AddView(doc, "名单", ViewBlob("人员", {{"人员.姓名", kFieldText, {"甲", "乙"}, {}, 0},
                                          {"人员.编号", kFieldLong, {}, {}, 0},
                                          {"人员.编号", kFieldText, {"1", "2"}, {}, 1}}));
    CDlgQuery dlg(&doc, G("名单"), FALSE, FALSE);
    ModalAnswers answers([&](QDialog* dialog) {
        CGeneralQueryForm& grid = dlg.Grid();
        ASSERT_EQ(grid.GetRowCount(), 3);
        grid.SetFocus();
        const struct {
            int row;
            bool typable;
            const char* what;
        } rows[] = {{0, false, "a pick-only list"}, {1, true, "no list at all"}, {2, true, "a list open to typing"}};
        for (const auto& r : rows) {
            // Column 2 is the value cell of the first group, the one a list belongs to.
            grid.SetCurrentCell(r.row, 2);
            EXPECT_EQ(bool(grid.TakesTypedText()), r.typable) << r.what;
        }
        Button(dialog, IDCANCEL)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A saved query's condition fields with their input lists: a pick-only
// list, a typable one holding an empty item, and free typing.
TEST_F(QueryDialogsTest, TheExtraConditionDialogOffersTheFieldsInputLists)
{
    AddTable(doc, "部门", {{"名称", kFieldText}, {"地址", kFieldText}, {"图", kFieldPicture}});
    // The tags hold the input lists, with items split at semicolons: IPLC allows only its items,
    // IPL also takes typed text. The semicolon at the start of the second list makes an empty
    // first item, so it has two items like the first.
    AddQueryRow(doc, {"找人", "", "", "部门[表]", "名称<IPLC>甲;乙</IPLC>,地址<IPL>;x</IPL>,图", "", "", ""});
    CDlgRptWithExtra dlg(&doc, G("找人"), CDlgRptWithExtra::kSavedQuery);
    // Known as soon as the dialog object is made, so it can be asked before anything is shown.
    ASSERT_TRUE(dlg.HasFields());
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "找人");
        EXPECT_EQ(Button(dialog, IDOK)->text().toStdString(), "确定");
        CGeneralQueryForm& grid = dlg.Grid();
        ASSERT_EQ(grid.GetRowCount(), 2) << "no condition on a picture";
        grid.SetFocus();
        grid.SetCurrentCell(0, 2);
        EXPECT_FALSE(grid.TakesTypedText()) << "a pick-only list";
        // Opens the list as a press on the cell's list button would.
        grid.GetListButton().ActivateBuddy();
        ASSERT_TRUE(grid.GetChoiceList().IsWindowVisible());
        EXPECT_EQ(grid.GetChoiceList().GetDisplayItems().GetSize(), 2);
        // One step down and Enter pick the second item, 乙, so the list must open on its first.
        grid.GetChoiceList().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        grid.GetChoiceList().SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        grid.SetCurrentCell(1, 2);
        EXPECT_TRUE(grid.TakesTypedText()) << "a list that may be typed past";
        grid.GetListButton().ActivateBuddy();
        ASSERT_TRUE(grid.GetChoiceList().IsWindowVisible());
        EXPECT_EQ(grid.GetChoiceList().GetDisplayItems().GetSize(), 2);
        EXPECT_EQ(U(grid.GetChoiceList().GetDisplayItems()[0]), "");
        // Closed without a choice, so the z that follows goes to the cell and not to the list.
        grid.GetChoiceList().CloseUp();
        grid.SendMessage(WM_CHAR, 'z', 1);
        // NotifyChanged is not called in this test: input that comes as messages must update the
        // condition by itself. The names carry 部门, the source of the saved query.
        EXPECT_EQ(ChildById<QPlainTextEdit>(dialog, CDlgRptWithExtra::IDC_CONDITION)->toPlainText().toStdString(),
                  "([部门].[名称]= \"乙\") AND ([部门].[地址]= \"z\")");
        Button(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strCondition), "([部门].[名称]= \"乙\") AND ([部门].[地址]= \"z\")");
}

TEST_F(QueryDialogsTest, TheExtraConditionDialogRunsStatisticsOrOpensAndKeepsTheRightToType)
{
    const struct {
        int kind;
        const char* button;
    } kinds[] = {{CDlgRptWithExtra::kStatistics, "统计"}, {CDlgRptWithExtra::kSavedQuery, "确定"},
                 {CDlgRptWithExtra::kTrendChart, "确定"}};
    // Nothing is saved under this name, so there are no fields and the label of the button depends
    // on the kind alone. The condition box must still take typing, or the dialog would be of no
    // use. The loop has to run before the login below, which takes that right away.
    for (const auto& k : kinds) {
        CDlgRptWithExtra dlg(&doc, G("无此项"), k.kind);
        EXPECT_FALSE(dlg.HasFields());
        ModalAnswers answers([&](QDialog* dialog) {
            EXPECT_EQ(Button(dialog, IDOK)->text().toStdString(), k.button) << k.kind;
            EXPECT_TRUE(ChildById<QPlainTextEdit>(dialog, CDlgRptWithExtra::IDC_CONDITION)->isEnabled());
            Button(dialog, IDCANCEL)->click();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    // A user whose query right is 0 builds the condition only in the grid.
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    user->m_nQueryRight = 0;
    doc.AddUser(user);
    // The right is read from the user logged in, so the login comes before the dialog is made.
    doc.SetLoginUser(G("张三"), TRUE);
    CDlgRptWithExtra dlg(&doc, G("无此项"), CDlgRptWithExtra::kStatistics);
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_FALSE(ChildById<QPlainTextEdit>(dialog, CDlgRptWithExtra::IDC_CONDITION)->isEnabled());
        Button(dialog, IDCANCEL)->click();
    });
    dlg.DoModal();
}

// A value its field cannot take stops 查询 with the field's name; the dialog
// stays open with what was typed, and nothing runs.
TEST_F(QueryDialogsTest, TheQueryDialogRefusesAValueItsFieldCannotTake)
{
    MessageRecorder recorder;
    CDlgQuery dlg(&doc, G("人员"), TRUE, FALSE);
    ModalAnswers answers([&](QDialog* dialog) {
        dlg.Grid().SetCellPart(0, 0, CGeneralQueryForm::kValue, G("1 OR 1=1"));
        // A good value beside the bad one, so that the condition is not empty. The grid leaves out
        // what it cannot read; run like that, the query would ask for 姓名 alone and return more
        // than the user meant.
        dlg.Grid().SetCellPart(1, 0, CGeneralQueryForm::kValue, G("甲"));
        dlg.Grid().NotifyChanged();
        Button(dialog, IDOK)->click();
        ASSERT_EQ(recorder.boxes.size(), 1u);
        // Looks for the field's name and not the full sentence, so the wording may change as long
        // as it says which field is wrong.
        EXPECT_NE(U(recorder.boxes[0].text).find("编号"), std::string::npos) << U(recorder.boxes[0].text);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_EQ(U(dlg.Grid().GetCellPart(0, 0, CGeneralQueryForm::kValue)), "1 OR 1=1") << "nothing is lost";
        Button(dialog, IDCANCEL)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Read after the dialog is closed: neither the refused OK nor the cancel may leave a statement
    // behind for the caller.
    EXPECT_TRUE(dlg.m_strSql.IsEmpty()) << "nothing runs";
}
