// The property grid as a real window offscreen, with the field rows of a
// table's unit shown from and applied to real bindings.
#include "calc/MsgBatch.h"
#include "propgrid/FormatLists.h"
#include "propgrid/InputForm.h"
#include "tests/propgrid/GridFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/units/GbkLiterals.h"
#include "tests/units/ValueUnitTestSupport.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a field binding owned by the caller. The grid is handed the address of a raw pointer to
// it, so the unique_ptr has to outlive the grid's use of that pointer.
std::unique_ptr<CUnitField> Field(const char* nameUtf8, int kind)
{
    auto field = std::make_unique<CUnitField>(1, TRUE);
    field->SetContentType(CUnitField::kFieldDefinition);
    field->Definition().fieldName = Gbk(nameUtf8);
    field->Definition().fieldKind = kind;
    return field;
}

} // namespace

TEST(InputForm, NeverFilledPaintsBackgroundAndIgnoresInput)
{
    GridFixture f;
    BeepCounter beeps;
    // No ShowUnitProperties call has filled the grid, so click, keys and wheel meet a grid without
    // rows; each must do nothing, not even beep.
    f.Click(0);
    f.grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    f.grid.SendMessage(WM_CHAR, 'a', 0);
    f.grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_FALSE(f.grid.IsActive());
    EXPECT_FALSE(f.grid.GetScrollBarCtrl().IsWindowVisible());
    EXPECT_EQ(beeps.beeps, 0);
    EXPECT_FALSE(f.grid.CommitEdit());
}

TEST(InputForm, NewFieldOffersDefaults)
{
    GridFixture f;
    f.ShowNewField(7);
    EXPECT_EQ(f.grid.GetObjectKind(), kObjectTableUnit);
    EXPECT_EQ(f.grid.GetRowsShown(), kFieldRowCount);
    EXPECT_EQ(f.Value(kRowUnitKind), "字段");
    EXPECT_EQ(f.Value(kRowNumber), "7");
    EXPECT_EQ(f.Value(kRowFieldName), "F7");
    EXPECT_EQ(f.Value(kRowFieldType), "文本");
    EXPECT_EQ(f.Value(kRowLength), "50");
    EXPECT_EQ(f.Value(kRowPlaceholder), "_");
    EXPECT_EQ(f.Value(kRowRequired), "否");
    EXPECT_EQ(f.Value(kRowZeroLength), "是");
    // Auto number makes no sense for text, so the row stays locked until a type such as 长整型 is
    // picked.
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowAutoNumber));
}

TEST(InputForm, ScrollBarPageAndStops)
{
    GridFixture f(10);
    f.ShowNewField();
    CScrollBar& bar = f.grid.GetScrollBarCtrl();
    ASSERT_TRUE(bar.IsWindowVisible());
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    bar.GetScrollInfo(&info, SIF_ALL);
    EXPECT_EQ(info.nPage, 10u);
    // nMax is the index of the last row, so with a page of 10 the lowest stop is nMax - 10 + 1 =
    // kFieldRowCount - 10.
    EXPECT_EQ(info.nMax, kFieldRowCount - 1);
    for (int i = 0; i < 30; ++i)
        f.grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(f.grid.GetTopRow(), kFieldRowCount - 10);
    f.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(f.grid.GetTopRow(), 0);
    f.grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    f.grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(f.grid.GetTopRow(), kFieldRowCount - 10);
    f.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    // Toward the user one row down; less than a notch either way counts as up.
    f.grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(f.grid.GetTopRow(), 1);
    f.grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-60)), 0);
    EXPECT_EQ(f.grid.GetTopRow(), 0);
}

TEST(InputForm, EnterMovesDownAndScrollsAtTheLastVisibleRow)
{
    GridFixture f(10);
    f.ShowNewField();
    f.grid.SetFocus();
    // Nine steps go from row 0 to row 9, the last of the ten visible rows, without scrolling; the
    // tenth reaches row 10 and shifts the top row by one.
    for (int i = 0; i < 9; ++i)
        f.grid.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), 9);
    EXPECT_EQ(f.grid.GetTopRow(), 0);
    f.grid.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), 10);
    EXPECT_EQ(f.grid.GetTopRow(), 1);
    // Enough steps to run past the end: Enter stops at the last row and does not wrap to the
    // first.
    for (int i = 0; i < 20; ++i)
        f.grid.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), kFieldRowCount - 1);
}

TEST(InputForm, CurrentLabelIsDarkBlueOnlyWithFocus)
{
    GridFixture f;
    f.ShowNewField();
    f.Click(kRowFieldName, 0);
    ASSERT_EQ(f.grid.GetCurrentRow(), kRowFieldName);
    COLORREF back = 0;
    COLORREF text = 0;
    f.grid.GetCellColours(kRowFieldName, 0, &back, &text);
    EXPECT_EQ(back, CInputForm::kFocusLabelBack);
    EXPECT_EQ(text, RGB(255, 255, 255));
    // The row stays current when the frame takes the focus, so it is the focus alone that changes
    // the colours. Events are run so that the change reaches the grid.
    f.frame.SetFocus();
    SpinEvents(10);
    f.grid.GetCellColours(kRowFieldName, 0, &back, &text);
    EXPECT_EQ(back, RGB(255, 255, 255));
    EXPECT_EQ(text, RGB(0, 0, 0));
}

// Each row's label shows on its own line: the units draw the font's height as
// points, and rows measured smaller let four-character labels wrap away.
TEST(InputForm, EveryLabelShowsWithinItsRow)
{
    GridFixture f;
    f.ShowNewField();
    f.Resize(kFieldRowCount);
    SpinEvents(20);
    const QImage shown = f.grid.GetClientWidget()->grab().toImage();
    // The picture decides how many rows can be examined: rows cut off at its lower end are left
    // out, and fewer than 6 would prove too little. The int cast gives std::min two arguments of
    // one type.
    const int rows = std::min(int(kFieldRowCount), shown.height() / f.grid.GetRowHeight());
    ASSERT_GE(rows, 6);
    const int height = f.grid.GetRowHeight();
    for (int row = 0; row < rows; ++row) {
        int ink = 0;
        // Stops one pixel above the row's end, so that a dividing line there cannot pass for label
        // ink.
        for (int y = row * height; y < (row + 1) * height - 1; ++y)
            for (int x = 0; x < f.grid.GetLabelWidth(); ++x)
                ink += qGray(shown.pixel(x, y)) < 240 ? 1 : 0; // black, or light grey on a disabled row
        // A label that wrapped out of its row leaves next to no dark pixels; the limit of 20
        // allows for a few stray ones.
        EXPECT_GT(ink, 20) << "the label of row " << row;
    }
}

TEST(InputForm, TypingKeepsToDigitsLengthsAndPickOnlyRows)
{
    GridFixture f;
    f.ShowNewField(1);
    BeepCounter beeps;
    f.Click(kRowNumber);
    f.grid.SendMessage(WM_KEYDOWN, VK_BACK, 0);
    f.Type("a");
    EXPECT_EQ(beeps.beeps, 1);
    f.Type("23456");
    // Backspace emptied the 1, and the row holds four digits: of 23456 the last digit is dropped.
    // GetEditorText reads the text still being edited.
    EXPECT_EQ(Utf8(f.grid.GetEditorText()), "2345");
    f.Click(kRowKey);
    // Counted afresh, as the refused digit may have beeped too.
    const int before = beeps.beeps;
    f.Type("x");
    EXPECT_EQ(beeps.beeps, before + 1);
    EXPECT_EQ(f.Value(kRowKey), "否");
    f.Click(kRowPlaceholder);
    EXPECT_FALSE(f.grid.CanPaste());
    const int beforeWide = beeps.beeps;
    f.grid.SendMessage(WM_KEYDOWN, VK_BACK, 0);
    f.Type("中");
    EXPECT_EQ(beeps.beeps, beforeWide + 2) << "a double-byte character is refused byte by byte";
    EXPECT_EQ(f.Value(kRowPlaceholder), "");
    f.Type("#");
    EXPECT_EQ(f.Value(kRowPlaceholder), "#");
    f.Click(kRowFieldName);
    f.grid.SendMessage(WM_KEYDOWN, VK_END, 0);
    f.Type("名称");
    EXPECT_EQ(f.Value(kRowFieldName), "F1名称");
    EXPECT_TRUE(f.grid.IsModified());
}

TEST(InputForm, DisabledRowRefusesTyping)
{
    GridFixture f;
    f.ShowNewField();
    BeepCounter beeps;
    ASSERT_FALSE(f.grid.IsRowEnabled(kRowAutoNumber));
    f.Click(kRowAutoNumber);
    f.Type("1");
    f.grid.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    // One beep for the character and one for Delete: each refused key sounds by itself.
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(f.Value(kRowAutoNumber), "");
}

TEST(InputForm, KeyForcesRequiredAndNoEmptyString)
{
    GridFixture f;
    f.ShowNewField();
    f.Pick(kRowKey, "是");
    EXPECT_EQ(f.Value(kRowRequired), "是");
    EXPECT_EQ(f.Value(kRowZeroLength), "否");
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowRequired));
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowZeroLength));
    // Withdrawing the key puts both dependent values back to where they started and unlocks the
    // required row, so the forced values do not linger.
    f.Pick(kRowKey, "否");
    EXPECT_EQ(f.Value(kRowRequired), "否");
    EXPECT_EQ(f.Value(kRowZeroLength), "是");
    EXPECT_TRUE(f.grid.IsRowEnabled(kRowRequired));
}

TEST(InputForm, LabelUnitLeavesOneRow)
{
    GridFixture f;
    f.ShowNewField();
    // The row left is the unit kind itself, which is what makes the way back to 字段 possible.
    f.Pick(kRowUnitKind, "标识");
    EXPECT_EQ(f.grid.GetRowsShown(), 1);
    f.Pick(kRowUnitKind, "字段");
    EXPECT_EQ(f.grid.GetRowsShown(), kFieldRowCount);
}

TEST(InputForm, CommittedTypesSetDependentRows)
{
    GridFixture f;
    f.ShowNewField();
    f.Pick(kRowFieldType, "长整型");
    EXPECT_TRUE(f.grid.IsRowEnabled(kRowAutoNumber));
    EXPECT_EQ(f.Value(kRowAutoNumber), "否");
    EXPECT_EQ(f.Value(kRowLength), "4");
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowLength));
    EXPECT_EQ(f.Value(kRowFormat), "[无]");

    // A default is typed while the type still allows one, so that the switch to 图像 has something
    // to clear.
    f.Click(kRowDefault);
    f.Type("1");
    f.Pick(kRowFieldType, "图像");
    for (int row : {kRowDefault, kRowRule, kRowRuleText}) {
        EXPECT_FALSE(f.grid.IsRowEnabled(row)) << row;
        EXPECT_EQ(f.Value(row), "") << row;
    }
    EXPECT_EQ(f.Value(kRowKey), "否");
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowKey));
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowFormat));

    f.Pick(kRowFieldType, "文档");
    EXPECT_EQ(f.Value(kRowFormat), "*.doc , Word文档");
    EXPECT_EQ(f.grid.Cells()[kRowFormat * 2 + 1].pChoices->GetCount(), 6);

    // No format means both locked and empty: 文档 has just left *.doc in the row, and it must not
    // survive the change of type.
    for (const char* noFormat : {"字节", "备注"}) {
        f.Pick(kRowFieldType, noFormat);
        EXPECT_FALSE(f.grid.IsRowEnabled(kRowFormat)) << noFormat;
        EXPECT_EQ(f.Value(kRowFormat), "") << noFormat;
    }
    f.Pick(kRowFieldType, "单精度型");
    EXPECT_EQ(f.Value(kRowFormat), "2位小数");
    f.Pick(kRowFieldType, "双精度型");
    EXPECT_EQ(f.Value(kRowFormat), "02位小数");
}

TEST(InputForm, ShowsAndAppliesABinding)
{
    GridFixture f;
    auto field = Field("编号", kFieldLong);
    FieldDefinition& d = field->Definition();
    d.fieldNumber = 3;
    d.markBits = 0x10;
    d.flag2 = 0;
    d.flag3 = 1;
    d.format = Gbk("千位分隔符");
    CUnitField* slot = field.get();
    f.grid.ShowUnitProperties(&slot, FALSE, 3, nullptr, TRUE);
    EXPECT_EQ(f.Value(kRowFieldType), "长整型");
    EXPECT_EQ(f.Value(kRowAutoNumber), "是");
    EXPECT_EQ(f.Value(kRowRequired), "是");
    EXPECT_EQ(f.Value(kRowKey), "是");
    EXPECT_EQ(f.Value(kRowFormat), "千位分隔符");
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowRequired));

    // Wiped before applying, so that what is found afterwards was written from the grid's rows and
    // is no leftover. d refers to the same definition that slot leads to.
    d = FieldDefinition();
    EXPECT_EQ(f.grid.ApplyEdits(&slot, TRUE), 1);
    EXPECT_EQ(Utf8(d.fieldName), "编号");
    EXPECT_EQ(d.fieldKind, kFieldLong);
    EXPECT_EQ(d.markBits & 0x10, 0x10u);
    EXPECT_EQ(d.fieldNumber, 3);
    EXPECT_EQ(d.flag3, 1);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(Utf8(d.format), "千位分隔符");
    // 95 is the character code of the underscore.
    EXPECT_EQ(d.placeholder, WORD(95));
}

TEST(InputForm, ApplyLimitsNumbersAndCleansNames)
{
    struct Case {
        const char* number;
        int stored;
        const char* length;
        int storedLength;
    };
    // -3 and abc both store 0, and 20000 is held at 10000. A length of 0 becomes 50, the length a
    // new text field starts with, 300 is held at 255, and 20 passes unchanged.
    const Case cases[] = {{"-3", 0, "0", 50}, {"20000", 10000, "300", 255}, {"abc", 0, "20", 20}};
    for (const Case& c : cases) {
        GridFixture f;
        f.ShowNewField();
        // Cells come in pairs, label at row * 2 and value at row * 2 + 1. Writing to them directly
        // skips the checks made while typing, so ApplyEdits has to limit the numbers itself.
        InputCell* cells = f.grid.Cells();
        *cells[kRowNumber * 2 + 1].pText = c.number;
        *cells[kRowLength * 2 + 1].pText = c.length;
        *cells[kRowFieldName * 2 + 1].pText = Gbk(" [名称].! ");
        f.grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0); // the editor leaves row 0 unchanged
        // With an empty slot ApplyEdits makes the binding and hands it over through slot; the test
        // then has to delete it.
        CUnitField* slot = nullptr;
        // Stands before ApplyEdits so that GetTexts() holds what the call reports: one text in
        // each of the three cases.
        CMsgBatch batch;
        EXPECT_EQ(f.grid.ApplyEdits(&slot, TRUE), 1);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->Definition().fieldNumber, c.stored) << c.number;
        EXPECT_EQ(slot->Definition().length, c.storedLength) << c.length;
        EXPECT_EQ(Utf8(slot->Definition().fieldName), "名称");
        EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
        delete slot;
    }
}

TEST(FormatLists, ListSizesAndCleaning)
{
    CStringList list;
    // The same list serves all four fills without being emptied here: 36 after 98 and 18 after 36
    // show that a fill replaces the former content.
    FillSingleFormatList(list);
    EXPECT_EQ(list.GetCount(), 62);
    FillDoubleFormatList(list);
    EXPECT_EQ(list.GetCount(), 98);
    FillCurrencyFormatList(list);
    EXPECT_EQ(list.GetCount(), 36);
    FillDateFormatList(list);
    EXPECT_EQ(list.GetCount(), 18);
    // A double-byte character whose trail byte is a bracket stays whole.
    CString name = Gbk("  [字段].!");
    // The count covers the two brackets, the point and the exclamation mark; the two leading
    // spaces are removed but not counted.
    EXPECT_EQ(CleanFieldName(name), 4);
    EXPECT_EQ(Utf8(name), "字段");
    CString kept = Gbk("乕");
    EXPECT_EQ(CleanFieldName(kept), 0);
    EXPECT_EQ(Utf8(kept), "乕");
}
