// The record hint in the started runtime on the example: a line's goods key
// set to hint from 商品, typing into it shows the popup on the goods typed,
// Enter fills the line from the goods picked, and a hint whose filter finds
// nothing offers to go.
#include "app/ProgramVariant.h"
#include "platform/ui/Menu.h"
#include "recview/RecSelCtrl.h"
#include "res/ResourceIds.h"
#include "recview/RecViewForSelCtrl.h"
#include "tests/ModalAnswers.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordHintDesigner.h"
#include "tests/app/ScreenUser.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <string>
#include <utility>

namespace {

// The tests drive the record hint with window messages sent to the view, then read the results
// from the popup, the form's cells, the recorded message boxes and the database. The hint comes
// either from values written straight into the field definitions or from the designer's dialog and
// a saved project. The order matters: the form is opened, its goods cell is made active, the hint
// is set, and only then are characters typed. The frame hands out the popup, which may not exist
// yet, so a test checks the pointer before using it.
constexpr UINT kAddRecord = 32955;
constexpr UINT kRecordHint = 33125;

class RecordHintScreenTest : public ExampleProgramTest {
protected:
    // The popup is hidden while the frame is still up, before the base class takes the program
    // down. The frame may be null here, for example when the start failed.
    void TearDown() override
    {
        if (CRecSelCtrl* popup = frame ? frame->GetRecSelCtrlIfMade() : nullptr)
            popup->HidePopup();
        ExampleProgramTest::TearDown();
    }
    void Type(const char* text)
    {
        // Each byte goes out as its own WM_CHAR, so the text is best kept to ASCII such as digits.
        // The BYTE cast stops a byte above 0x7F from being sign-extended into the WPARAM.
        for (const char* c = text; *c; ++c)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(*c)), 1);
        Screen::Settle();
    }
    // Sends the key-down alone, with no WM_CHAR, no key-up and no settling afterwards; callers
    // check what has changed by the time SendMessage returns.
    void Key(UINT key) { view->SendMessage(WM_KEYDOWN, key, 0); }
    std::string Cell(CRegularForm* form, const char* field)
    {
        CString text;
        // The text is read from whichever row is current, so the line under test must still be the
        // current one.
        form->GetCurrentRowCellText(text, FieldColumn(form, field), nullptr);
        return U(text);
    }
    // The shown form on a new line, its goods key's cell clicked.
    CRegularForm* ClickNewLinesGoods()
    {
        CRegularForm* form = view->GetBrowseForm();
        Command(kAddRecord);
        // The row is asked for after the command, because adding the record is what moves the form
        // to the new line.
        int row = 0, column = 0;
        form->GetCurrentCell(&row, &column);
        ClickCell(form, row, FieldColumn(form, "商品号"));
        return form;
    }
    // 订单明细 on a new line, its goods key hinting from 商品 with `filter`.
    CRegularForm* NewLineWithHint(const char* filter)
    {
        if (Open("订单明细") != 1)
            return nullptr;
        CRegularForm* form = ClickNewLinesGoods();
        HintFromGoods(form, filter);
        return form;
    }
    // The form's goods key, its cell active, hints from 商品 with `filter`.
    static void HintFromGoods(CRegularForm* form, const char* filter)
    {
        // The hint is written to the column's binding and to the active unit's binding, so it
        // holds whichever of the two is consulted. With another field's cell active, that other
        // field would receive the hint as well.
        for (CUnitField* binding : {form->GetColumnBinding(FieldColumn(form, "商品号")),
                                    form->GetActiveUnit()->GetBinding()}) {
            FieldDefinition& d = binding->Definition();
            // Slot 0 takes the related table and slot 1 its field, the same values the designer's
            // dialog leaves in the definition. An empty filter leaves all goods on offer.
            d.textsJtoO[0] = G("商品");
            d.textsJtoO[1] = G("商品号");
            d.recordHintSource = G(filter);
            d.flag6 = 1;
            d.intP = 0;
        }
    }
    CRecSelCtrl* Popup() const { return frame->GetRecSelCtrlIfMade(); }
    std::string PopupCell(const char* title)
    {
        // The column is found by its title, so its position in the popup does not matter, and the
        // text comes from the popup's current row. A missing title gives "?", which a failed
        // comparison shows apart from an empty cell. The popup must already exist.
        CRecViewForSelCtrl* grid = Popup()->GetGrid();
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            if (U(grid->GetColumnTitle(c)) == title)
                return U(grid->GetCellText(grid->GetCurrentRow(), c));
        return "?";
    }

    // Keeps the message boxes raised during a test; `answer` is the reply they get.
    MessageRecorder recorder;
};

} // namespace

TEST_F(RecordHintScreenTest, TypingShowsTheGoodsAndEnterFillsTheLine)
{
    CRegularForm* form = NewLineWithHint("");
    ASSERT_NE(form, nullptr);
    Type("2");
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(Popup()->IsVisible());
    EXPECT_EQ(PopupCell("名称"), "笔记本");
    CRect shown;
    Popup()->GetWindowRect(&shown);
    EXPECT_EQ(shown.Width(), CRecSelCtrl::kWidth);
    EXPECT_EQ(shown.Height(), CRecSelCtrl::kHeight);

    // Down goes from goods 2 to goods 3 and Up comes back, so the Enter below takes goods 2 again.
    Key(VK_DOWN);
    EXPECT_EQ(PopupCell("名称"), "墨水") << "the keys move in the popup";
    Key(VK_UP);
    Key(VK_RETURN);
    EXPECT_FALSE(Popup()->IsVisible());
    EXPECT_EQ(Cell(form, "商品号"), "2");
    EXPECT_NE(Cell(form, "单价"), "") << "the goods' fields of the same name go along";
    EXPECT_TRUE(form->IsDocumentModified());
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));

    // The line completed and committed is stored with the goods picked.
    int row = 0, column = 0;
    form->GetCurrentCell(&row, &column);
    // The goods key and the price are already filled by the hint, so only the remaining fields are
    // typed.
    for (const auto& [field, typed] : {std::pair{"明细号", "9"}, std::pair{"订单号", "1001"}, std::pair{"数量", "4"}}) {
        ClickCell(form, row, FieldColumn(form, field));
        Type(typed);
    }
    {
        // A refused line would ask whether to drop it.
        ModalAnswers refused([](QDialog* d) { d->reject(); });
        Command(Cmd::kRespond);
        Screen::Settle();
        EXPECT_EQ(refused.seen, 0);
    }
    EXPECT_EQ(Stored("SELECT [商品号] FROM [订单明细] WHERE [明细号] = 9"), 2);
    // The expected stock depends on the quantity of 4 typed above; change one and the other must
    // follow.
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 2"), 196) << "the triggers took the line";
}

TEST_F(RecordHintScreenTest, TheCommandShowsTheHintEvenWhenHintsAreOff)
{
    CRegularForm* form = NewLineWithHint("");
    ASSERT_NE(form, nullptr);
    WriteProfileInt("ExplorerOption", "RecPrompt", 0);
    Type("3");
    // A popup never made and one made but hidden both count as no hint.
    EXPECT_TRUE(Popup() == nullptr || !Popup()->IsVisible()) << "typing shows no hint";
    Command(kRecordHint);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->IsVisible());
    EXPECT_EQ(PopupCell("名称"), "墨水");
    WriteProfileInt("ExplorerOption", "RecPrompt", 1);
}

TEST_F(RecordHintScreenTest, AFilterThatFindsNothingOffersToCancelTheHint)
{
    CRegularForm* form = NewLineWithHint("[商品号] > 100");
    ASSERT_NE(form, nullptr);
    // The reply must be in place before typing, since the question comes up while the character is
    // handled.
    recorder.answer = IDYES;
    Type("1");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(U(recorder.boxes[0].text).find("取消针对此单元的记录提示吗？"), std::string::npos);
    // Accepting the offer empties the related table's name in the definition, which is what turns
    // the hint off.
    EXPECT_TRUE(form->GetColumnBinding(FieldColumn(form, "商品号"))->Definition().textsJtoO[0].IsEmpty());
    Type("2");
    EXPECT_EQ(recorder.boxes.size(), 1u) << "the hint is gone";
    // The "1" that raised the question is kept and the "2" follows it, giving "12".
    EXPECT_EQ(Cell(form, "商品号"), "12") << "typing went on";
}

TEST_F(RecordHintScreenTest, TheWheelOverTheFormWalksTheShownHint)
{
    // Goods 4 to 30 add 27 rows, enough for the popup's list to have somewhere to scroll. They go
    // in before the form is opened.
    for (int goods = 4; goods <= 30; ++goods)
        Execute(("INSERT INTO [商品] ([商品号],[名称],[单价],[库存]) VALUES (" + std::to_string(goods)
                 + ", '货', 1, 1)")
                    .c_str());
    CRegularForm* form = NewLineWithHint("");
    ASSERT_NE(form, nullptr);
    Type("2");
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(Popup()->IsVisible());
    CRecViewForSelCtrl* grid = Popup()->GetGrid();
    const int before = grid->GetDeviceScrollPosition().y;
    // The message goes to the view, not to the popup. The high word carries the wheel delta, and a
    // negative one scrolls down by one notch.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
    Screen::Settle();
    EXPECT_EQ(grid->GetDeviceScrollPosition().y, before + grid->GetRowHeight()) << "the hint's list moved a row";
    EXPECT_EQ(Cell(form, "商品号"), "2") << "the form stayed on its new line";
    EXPECT_TRUE(Popup()->IsVisible());
}

TEST_F(RecordHintScreenTest, TheHintSetInTheDesignerShowsOnTheDesignedLines)
{
    CMainFrame* designer = StartOn(CProgramVariant::Designer(), project);
    ASSERT_NE(designer, nullptr);
    Screen::Settle();
    CZarnView* design = Screen::OpenDesignItem(designer, "订单明细");
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(Screen::SetRecordHint(design, design->GetDocument()->GetFormList().GetFormAt(0), "商品号", "商品"));
    ASSERT_TRUE(Screen::Choose(designer, {"文件", "保存"}));
    Screen::Settle();
    // The designer's window goes with it, as when its program ends.
    designer->DestroyWindow();

    // The runtime starts after the save, so the hint it shows has come through the project.
    StartOnProject();
    ASSERT_TRUE(OpenInNavigator("订单明细"));
    ASSERT_NE(view->GetDataView(), nullptr) << "the lines show in their designed layout";
    CRegularForm* form = ClickNewLinesGoods();
    Type("3");
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(Popup()->IsVisible());
    EXPECT_EQ(PopupCell("名称"), "墨水") << "the popup stands on the goods typed";
    int row = 0, column = 0;
    form->GetCurrentCell(&row, &column);
    CRect cell = form->GetCellRect(row, column);
    // The cell's rectangle is in logical coordinates and the popup's in screen coordinates, so it
    // is converted twice before the two are compared.
    view->LogicalToClient(&cell);
    view->ClientToScreen(&cell);
    CRect shown;
    Popup()->GetWindowRect(&shown);
    EXPECT_EQ(shown.top, cell.bottom) << "the popup opens under the cell";
    EXPECT_TRUE(shown.left <= cell.left && cell.left < shown.right) << "the desktop's edge may push it left";

    Key(VK_RETURN);
    EXPECT_FALSE(Popup()->IsVisible());
    EXPECT_EQ(Cell(form, "商品号"), "3");
    EXPECT_NE(Cell(form, "单价").find("8.8"), std::string::npos) << Cell(form, "单价");
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

TEST_F(RecordHintScreenTest, TheLinesOfAViewsSubViewTakeTheHintToo)
{
    ASSERT_TRUE(OpenInNavigator("订单及明细"));
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    ASSERT_NE(lines, nullptr);
    // The click makes the inner form active, which HintFromGoods relies on when it asks for the
    // active unit.
    ClickSubViewCell(orders, 0, FieldColumn(lines, "商品号"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    HintFromGoods(lines, "");
    Type("3");
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(Popup()->IsVisible());
    EXPECT_EQ(PopupCell("名称"), "墨水");
    Key(VK_RETURN);
    EXPECT_FALSE(Popup()->IsVisible());
    EXPECT_EQ(Cell(lines, "商品号"), "3");
    EXPECT_EQ(Cell(lines, "单价"), "8.8");
    EXPECT_TRUE(orders->IsInnerFormActive()) << "Enter took the hint, not the cell";
    // The line completed and left is stored with the goods picked.
    ClickSubViewCell(orders, 0, FieldColumn(lines, "明细号"));
    Type("9");
    ClickSubViewCell(orders, 0, FieldColumn(lines, "数量"));
    Type("4");
    // Clicking a cell of the outer form leaves the line, and that stores it without the respond
    // command.
    ClickCell(orders, 0, FieldColumn(orders, "客户"));
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored("SELECT [商品号] FROM [订单明细] WHERE [明细号] = 9"), 3);
    // The price is multiplied by ten to compare as a whole number: 8.8 becomes 88.
    EXPECT_EQ(Stored("SELECT [单价] * 10 FROM [订单明细] WHERE [明细号] = 9"), 88);
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 3"), 46) << "the triggers took the line";
}
