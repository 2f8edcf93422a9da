// The sub-structure form: built from a design, its totals taken from the
// column texts and computed over its rows into the owning form, the owning
// form's current values put into its texts as literals, its rows placed
// in the master cell and the rows it does not use painted white.
#include "calc/CaseFormula.h"
#include "calc/MsgBatch.h"
#include "forms/RegularFormPrivate.h"
#include "forms/SubStructForm.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/gdi/Bitmap.h"
#include "tests/forms/RegularFormSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "units/FieldType.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

namespace {

// Builds sub-structure forms from the designs of MakeDesign and checks the totals and cell places
// that BuildFromDesign derives, the values SubstituteMasterValues takes from the owning form's
// current row, and the totals written back into the owning form. A form has no rows to count until
// it is built, needs SetOwnerForm before values pass between the two, and computes nothing until
// it has detail rows. Error messages gather in CMsgBatch, where the tests read them.
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 20;

// A sub-structure that is shown the rows of another form (the owning form
// hands it a master cell's rows).
class ShownSubStruct : public CSubStructForm {
public:
    // Sets the list in the form's own data, because a form that is only built has none: GetRows
    // returns null after BuildFromDesign.
    void ShowRowsOf(CRegularForm* form) { rd->m_rows.SetList(form->GetRows()); }
};

// Columns of 40 x 20 cells, `rows` rows of them, with the column texts given.
SubStructDesign MakeDesign(int columns, int rows, std::initializer_list<const char*> texts)
{
    SubStructDesign design;
    design.name = CString::FromUtf8("明细");
    design.offset = CPoint(5, 7);
    design.rowCount = rows;
    design.rowHeight = kCellHeight;
    // Each text becomes one total, so their number need not match `columns`.
    for (const char* text : texts)
        design.columnTexts.Add(CString::FromUtf8(text));
    for (int c = 0; c < columns; ++c) {
        SubStructColumnDesign column;
        column.width = kCellWidth;
        design.columns.push_back(column);
    }
    // Four numbers a cell, left, top, right, bottom, row after row. Row 1, column 1 gives 40, 20,
    // 80, 40.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int v : {c * kCellWidth, r * kCellHeight, (c + 1) * kCellWidth, (r + 1) * kCellHeight}) {
                design.cellRects.Add(UINT(v));
                // One pixel off the first table, so a rectangle shows which table it was read
                // from.
                design.secondCellRects.Add(UINT(v + 1));
            }
    return design;
}

// Exactly once: a message that is missing and one that is repeated both give false.
bool Collected(UINT id)
{
    const CString text = LoadStringById(id);
    int found = 0;
    for (int i = 0; i < CMsgBatch::GetTexts().GetSize(); ++i)
        found += CMsgBatch::GetTexts()[i] == text;
    return found == 1;
}

} // namespace

// The formula runs from the first parenthesis to the end of the text, but a text that opens with
// one, as ([1]) does, has none. A formula that does not compile keeps its text and has a null
// compiled total.
TEST(SubStructForm, TotalsKeepTheFormulaFromItsParenthesisOn)
{
    const struct {
        const char* text;
        const char* formula;
        bool compiled;
    } cases[] = {
        {"金额([0]*2)", "([0]*2)", true},
        {"数量", "", false},
        {"([1])", "", false},
        {"坏((", "((", false},
        {"又坏((", "((", false},
    };
    CMsgBatch batch;
    CSubStructForm form;
    EXPECT_EQ(form.GetRowCount(), -1) << "never built";
    SubStructDesign design = MakeDesign(2, 3, {});
    for (const auto& c : cases)
        design.columnTexts.Add(CString::FromUtf8(c.text));
    form.BuildFromDesign(design);
    ASSERT_EQ(form.GetTotalCount(), int(std::size(cases)));
    for (int i = 0; i < form.GetTotalCount(); ++i) {
        EXPECT_EQ(form.GetTotalFormula(i).ToUtf8(), cases[i].formula) << cases[i].text;
        EXPECT_EQ(form.GetCompiledTotal(i) != nullptr, cases[i].compiled) << cases[i].text;
    }
    EXPECT_TRUE(Collected(CSubStructForm::kIdsFormulaError)) << "string 512 once for two wrong formulas";
    bool viewMessage = false;
    for (int i = 0; i < CMsgBatch::GetTexts().GetSize(); ++i)
        viewMessage |= CMsgBatch::GetTexts()[i].ToUtf8() == "本视图从属结构中的计算公式错误。";
    EXPECT_TRUE(viewMessage);
    EXPECT_EQ(form.GetRowCount(), 3);
    EXPECT_EQ(form.GetColumnCount(), 2);
    EXPECT_EQ(form.GetRows(), nullptr) << "the rows live in the owning form's cells";
    EXPECT_EQ(form.GetName().ToUtf8(), "明细");
}

TEST(SubStructForm, CellsLieAtTheDesignedPlacesAndUnusedRowsArePaintedWhite)
{
    TestDocument d;
    CRegularForm* rows = AddRegularForm(d, 3, 2); // one row block: the first row of three
    ShownSubStruct form;
    form.BuildFromDesign(MakeDesign(2, 3, {}));
    form.SetOrigin(100, 50);
    // Origin plus cell: 100 + 40 = 140 and 50 + 20 = 70. The design's offset (5, 7) is not added
    // here.
    EXPECT_EQ(form.GetDesignCellRect(1, 1, 0), CRect(140, 70, 180, 90));
    EXPECT_EQ(form.GetDesignCellRect(1, 1, 1), CRect(141, 71, 181, 91)) << "the second table";
    EXPECT_TRUE(form.GetDesignCellRect(3, 0, 0).IsRectEmpty()) << "past the designed rows";
    const POINT master{10, 20};
    // Left is 10 + 5 + 0 = 15 and top is 20 + 7 + 2 * 20 = 67; the origin (100, 50) set above has
    // no part in it.
    EXPECT_EQ(form.GetDrawnCellRect(2, 0, master), CRect(15, 67, 55, 87)) << "the owner's origin plus the offset";

    form.ShowRowsOf(rows);
    ASSERT_EQ(rows->GetRows()->GetCount(), 1);
    CDC memory;
    memory.CreateCompatibleDC(d.dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(d.dc, 120, 120);
    CBitmap* old = memory.SelectObject(&bitmap);
    const CRect all(0, 0, 120, 120);
    memory.FillSolidRect(&all, RGB(0, 0, 0));
    form.FillUnusedRows(&memory, POINT{0, 0});
    // With the master at (0, 0) the offset puts the rows at y 7, 27 and 47, ending at 67. The four
    // points lie in row 0, row 1, row 2 and below them; black is the fill from before the call.
    EXPECT_EQ(memory.GetPixel(10, 15), RGB(0, 0, 0)) << "the row the blocks hold";
    EXPECT_EQ(memory.GetPixel(10, 35), RGB(255, 255, 255));
    EXPECT_EQ(memory.GetPixel(80, 55), RGB(255, 255, 255));
    EXPECT_EQ(memory.GetPixel(100, 75), RGB(0, 0, 0)) << "below the row count";
    // The bitmap is destroyed before the device context, so it is deselected first.
    memory.SelectObject(old);
}

// The master rows of the owning form come from a real project database.
class SubStructMasterValues : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        try {
            OpenDatabase([](CDaoDatabase& db) {
                MakeTable(db, "订单", {{"单号", dbLong}, {"商品号", dbText}, {"件数", dbLong}});
                Exec(db, "INSERT INTO 订单 VALUES (1, 'O''N\"x', 7)");
                Exec(db, "INSERT INTO 订单 VALUES (3, NULL, NULL)");
            });
        } catch (CDaoException* e) {
            // The exception comes by pointer: its description is read first, then the handler has
            // to free it with Delete.
            ADD_FAILURE() << U(e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString());
            e->Delete();
        }
    }

    // The order's fields in columns 0..2, numbered 1..3.
    CRegularForm* MakeMaster()
    {
        auto* form = AddRegularForm(d, 3, 3);
        BindFieldColumns(form, static_cast<CProjectDatabase*>(doc.GetDatabase()),
                         {{"订单.单号", kFieldLong}, {"订单.商品号", kFieldText}, {"订单.件数", kFieldLong}});
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        for (int column = 0; column < 3; ++column) {
            CUnitField* binding = form->GetColumnBinding(column);
            binding->SetContentType(CUnitField::kFieldDefinition);
            // Placeholders look for this number, not for the column index: {1} is column 0, and
            // {9} finds no column.
            binding->Definition().fieldNumber = column + 1;
        }
        OpenRecordsOf(form, "SELECT 订单.单号, 订单.商品号, 订单.件数 FROM 订单 ORDER BY 订单.单号");
        return form;
    }

    TestDocument d;
    MessageRecorder boxes;
};

TEST_F(SubStructMasterValues, CurrentValuesGoInAsLiteralsAndEmptyOnesAsZeroOrAnEmptyText)
{
    CMsgBatch batch;
    CRegularForm* master = MakeMaster();
    CSubStructForm form;
    form.BuildFromDesign(MakeDesign(1, 1, {}));
    form.SetOwnerForm(master);
    // {2} and [2] both stand for field 2, while a bracketed name stays as it is. A text value goes
    // in between double quotes, its own double quotes doubled and its single quote unchanged.
    CString text = G("[单号]={1} AND [商品号]=[2] AND [件数]={3} AND {2}<>''");
    ASSERT_TRUE(form.SubstituteMasterValues(text)) << (CMsgBatch::GetTexts().GetSize() ? U(CMsgBatch::GetTexts()[0]) : std::string());
    EXPECT_EQ(U(text), "[单号]=1 AND [商品号]=\"O'N\"\"x\" AND [件数]=7 AND \"O'N\"\"x\"<>''")
        << "a quote in the value stays inside its literal";

    // Values follow the owning form's current row, so moving to row 1 brings in the order with the
    // nulls.
    master->ActivateCell(1, 0, 0);
    ASSERT_EQ(master->GetCurrentPosition().row, 1);
    text = G("{3}+0=[3] AND [2]=\"\"");
    ASSERT_TRUE(form.SubstituteMasterValues(text));
    EXPECT_EQ(U(text), "0+0=0 AND \"\"=\"\"") << "an empty number is 0, an empty text two double quotes";
    EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 0);

    text = G("[件数]={9}");
    EXPECT_FALSE(form.SubstituteMasterValues(text));
    EXPECT_EQ(U(text), "[件数]={9}") << "a number no column has changes nothing";
    EXPECT_TRUE(Collected(CSubStructForm::kIdsMissingSerialNumbers));
}

TEST_F(SubStructMasterValues, TotalsOverTheRowsGoIntoTheOwningFormsCell)
{
    CMsgBatch batch;
    CRegularForm* master = MakeMaster();
    CRegularForm* details = AddRegularForm(d, 3, 2);
    SetCellText(details, 0, 0, "4");
    SetCellText(details, 1, 0, "2.5");
    SetCellText(details, 2, 0, "");
    ShownSubStruct form;
    SubStructDesign design = MakeDesign(2, 3, {"合计([0]*2)", "说明"});
    // Targets go with the texts by position and count the owning form's columns from 0: the first
    // total lands in column 2, which is field {3}.
    design.totalTargets.Add(2);
    design.totalTargets.Add(1);
    form.BuildFromDesign(design);
    form.SetOwnerForm(master);
    form.ComputeTotals(0);
    EXPECT_EQ(ShownCell(master, 0, 2), "7") << "no row list yet: nothing computed";
    form.ShowRowsOf(details);
    form.ComputeTotals(0);
    // 4 * 2 + 2.5 * 2 = 13; the empty row adds nothing.
    EXPECT_EQ(ShownCell(master, 0, 2), "13");
    EXPECT_EQ(ShownCell(master, 0, 1), "O'N\"x") << "a total without a formula writes nothing";
}

TEST_F(SubStructMasterValues, ACellTypedAndLeftWritesTheTotalsIntoTheMasterRow)
{
    CMsgBatch batch;
    CRegularForm* master = MakeMaster();
    CSubStructForm form;
    SubStructDesign design = MakeDesign(2, 3, {"合计([0]*2)"});
    design.totalTargets.Add(2);
    form.BuildFromDesign(design);
    form.SetOwnerForm(master);
    form.PrepareForDisplay(&d.wnd, 1.0f, d.dc);
    CContentBlock cell; // the master row's cell that holds the detail rows
    form.SetContentBlock(&cell, 0);
    form.ActivateCell(0, 0, 0);
    form.OnChar('6');
    EXPECT_EQ(ShownCell(master, 0, 2), "7") << "nothing while the cell is typed in";
    // Leaving the cell puts its text into the block and brings the total up to date: 6 * 2 = 12.
    form.ActivateCell(1, 0, 0);
    EXPECT_EQ(ShownCell(master, 0, 2), "12");
    EXPECT_EQ(cell.GetCellText(0, 0), CString("6"));
    // `cell` is declared after `form` and so destroyed before it; the form must not keep pointing
    // at it.
    form.SetContentBlock(nullptr, 0);
}
