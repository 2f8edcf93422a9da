// The condition grid and its derived grids on real windows: which cells offer
// a list or the calendar, where the keys stop, how the value column resizes,
// and what the sort and alias grids give back.
#include "analysis/AliasQueryForm.h"
#include "analysis/GeneralQueryForm.h"
#include "analysis/SortQueryForm.h"
#include "forms/HoverTipWnd.h"
#include "forms/ProgramTips.h"
#include "platform/ui/UiConstants.h"
#include "tests/calc/MessageRecorder.h"
#include "units/Unit.h"
#include "tests/KeptPointer.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using Part = CGeneralQueryForm::Part;

// A top-level window holding the grid, the grid focused.
template <class Grid> class GridHost {
public:
    // The windows are real ones, so the pending events are run before a test measures cells or
    // sends messages.
    GridHost()
    {
        host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 200), nullptr, 0);
        grid.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 600, 160), &host,
                      CGeneralQueryForm::kControlId);
        QApplication::processEvents();
    }
    // The child goes first: destroying the host while the grid still hangs on it would take the
    // grid's window away before its own DestroyWindow call.
    ~GridHost()
    {
        grid.DestroyWindow();
        host.DestroyWindow();
    }
    // `names` and `types` run in parallel, one entry per field, and so do `lists` and `free` when
    // given. Each field gets an empty display format; a test that needs formats calls SetFields
    // itself.
    void Fill(const std::vector<const char*>& names, const std::vector<int>& types,
              const std::vector<std::vector<CString>>* lists = nullptr, const std::vector<int>* free = nullptr)
    {
        CStringArray n, formats;
        for (const char* name : names) {
            n.Add(G(name));
            formats.Add(CString());
        }
        // With 1 as the last argument a date field takes several rows: a date and a text field
        // make five, rows 0 to 3 for the date and row 4 for the text. The tests that pass 0 count
        // on one row per field, so row numbers differ between the two ways.
        grid.SetFields(n, types, formats, lists, free, nullptr, 1, 1);
        grid.SetFocus();
        QApplication::processEvents();
    }
    // Column 0 is the field's name; after it each condition group takes three columns, so the
    // first group compares in column 1 and has its value in column 2, and the second group's value
    // is in column 5. The messages go straight to the grid in its client coordinates, wherever the
    // real pointer is.
    void Click(int row, int column)
    {
        const CPoint at = grid.CellRect(row, column).CenterPoint();
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(at.x), WORD(at.y)));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
        QApplication::processEvents();
    }
    void Key(UINT key) { grid.SendMessage(WM_KEYDOWN, key, 0); }
    // Sends one WM_CHAR per byte, so a Chinese character reaches the grid in pieces that it has to
    // join. The cast keeps a byte above 127 from turning into a negative number on its way to the
    // message parameter.
    void Type(const char* utf8)
    {
        const CString text = G(utf8);
        for (int i = 0; i < text.GetLength(); ++i)
            grid.SendMessage(WM_CHAR, static_cast<unsigned char>(text[i]), 1);
    }
    CWnd host;
    Grid grid;
};

} // namespace

TEST(ConditionGridWindow, OnlyTheDateRowItselfOffersTheCalendar)
{
    GridHost<CGeneralQueryForm> h;
    h.Fill({"日期", "名称"}, {7, 0});
    ASSERT_EQ(h.grid.GetRowCount(), 5);
    // All four rows of the date field edit a date, but just the first may show the calendar
    // button. The click is on the value cell, column 2.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(U(h.grid.GetDisplayName(row)));
        h.Click(row, 2);
        EXPECT_EQ(h.grid.GetCurrentRow(), row);
        EXPECT_EQ(h.grid.GetCalendarButton().IsWindowVisible(), row == 0);
        EXPECT_FALSE(h.grid.GetListButton().IsWindowVisible());
        EXPECT_EQ(h.grid.GetEditorKind(), CGeneralQueryForm::kDateEditor);
    }
    // A comparison cell offers its list, of seven for a text row.
    h.Click(4, 1);
    EXPECT_TRUE(h.grid.GetListButton().IsWindowVisible());
    EXPECT_FALSE(h.grid.GetCalendarButton().IsWindowVisible());
    h.grid.GetListButton().ActivateBuddy();
    ASSERT_TRUE(h.grid.GetChoiceList().IsWindowVisible());
    EXPECT_EQ(h.grid.GetChoiceList().GetDisplayItems().GetSize(), 7);
    h.grid.GetChoiceList().CloseUp();
}

TEST(ConditionGridWindow, AClosedListOpensOnAnyTypedCharacter)
{
    GridHost<CGeneralQueryForm> h;
    const std::vector<std::vector<CString>> lists = {{G("男"), G("女")}, {G("甲")}};
    // 0 closes the first field's list to typed text, 1 lets the second field take texts that are
    // not in its list.
    const std::vector<int> free = {0, 1};
    h.Fill({"性别", "组"}, {0, 0}, &lists, &free);
    h.Click(0, 2);
    EXPECT_FALSE(h.grid.TakesTypedText());
    h.Type("x");
    ASSERT_TRUE(h.grid.GetChoiceList().IsWindowVisible()) << "a typed character drops the list";
    EXPECT_EQ(h.grid.GetCellPart(0, 0, CGeneralQueryForm::kValue), CString()) << "nothing typed goes in";
    // The keys go to the dropped list, not to the grid. One Down and Enter must give the second
    // entry, 女.
    h.grid.GetChoiceList().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    h.grid.GetChoiceList().SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(U(h.grid.GetCellPart(0, 0, CGeneralQueryForm::kValue)), "女");
    EXPECT_EQ(U(h.grid.BuildWhere()), "([性别]= \"女\")");

    // A list with free entry is typed into.
    h.Click(1, 2);
    EXPECT_TRUE(h.grid.TakesTypedText());
    h.Type("乙");
    EXPECT_FALSE(h.grid.GetChoiceList().IsWindowVisible());
    EXPECT_EQ(U(h.grid.GetCellPart(1, 0, CGeneralQueryForm::kValue)), "乙");
}

TEST(ConditionGridWindow, KeysStopAtTheEdgesAndBeepWhereTheyCannotAct)
{
    MessageRecorder recorder;
    GridHost<CGeneralQueryForm> h;
    h.Fill({"编号", "数量"}, {3, 3});
    // Columns count on through the groups, three to each, from 0: with 4 groups the last value
    // cell would be column 11.
    const int last = 3 * h.grid.GetGroupCount() - 1;
    for (int i = 0; i < 40; ++i)
        h.Key(VK_RIGHT);
    EXPECT_EQ(h.grid.GetCurrentColumn(), last) << "the last group's value cell";
    EXPECT_GE(h.grid.GetFirstGroup(), 1) << "the groups scrolled to show it";
    for (int i = 0; i < 40; ++i)
        h.Key(VK_LEFT);
    EXPECT_EQ(h.grid.GetCurrentColumn(), 1);
    EXPECT_EQ(h.grid.GetFirstGroup(), 0);
    h.Key(VK_BACK);
    // The recorder has been listening since before the grid existed, so a count of one also says
    // that the arrow keys pressed on past both edges stayed silent.
    EXPECT_EQ(recorder.beeps.size(), 1u) << "Backspace in a comparison cell beeps";
    h.Key(VK_DOWN);
    h.Key(VK_DOWN);
    // There are only rows 0 and 1, so at least one of the two presses asks for a row past the end;
    // the current row must stay at 1 and not wrap round.
    EXPECT_EQ(h.grid.GetCurrentRow(), 1);
    // In a value cell the caret moves first; the cell moves at the text's end.
    h.Key(VK_RIGHT);
    h.Type("12");
    // The caret stands behind "12". The first Left puts it between the digits, the second before
    // the 1, and only the third finds no text to cross and moves to the comparison cell, column 1.
    h.Key(VK_LEFT);
    EXPECT_EQ(h.grid.GetCurrentColumn(), 2);
    h.Key(VK_LEFT);
    h.Key(VK_LEFT);
    EXPECT_EQ(h.grid.GetCurrentColumn(), 1);
    EXPECT_EQ(U(h.grid.BuildWhere()), "([数量]= 12)");
    EXPECT_EQ(h.grid.GetEditorKind(), CGeneralQueryForm::kTextEditor) << "comparisons are no typed text";
}

TEST(ConditionGridWindow, TheValueColumnResizesInEveryGroupWithinTwelveCharacters)
{
    GridHost<CGeneralQueryForm> h;
    h.Fill({"编号"}, {3});
    const int c = h.grid.GetCharWidth();
    const CRect second = h.grid.CellRect(0, 5);
    const int y = h.grid.GetRowHeight() / 2;
    // A drag starts with a move without a button, as a real pointer arrives at the column's edge
    // before it presses. Both ends share one height, half a row below the top of the client area.
    const auto drag = [&](int from, int to) {
        h.grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(from), WORD(y)));
        h.grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(from), WORD(y)));
        h.grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(to), WORD(y)));
        h.grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(WORD(to), WORD(y)));
    };
    // Asks for 20 characters by the second group's edge; the width must stop at 12, and the value
    // columns 2, 5 and 8 must all take it.
    drag(second.right, second.left + 20 * c);
    for (int group = 0; group < 3; ++group)
        EXPECT_EQ(h.grid.CellRect(0, 2 + 3 * group).Width(), 12 * c) << "group " << group + 1;
    // The first drag moved the edges, so the cell is measured again. This one pulls the first
    // group's edge to a width of 1 character and looks for the limit of 3 in the second group.
    drag(h.grid.CellRect(0, 2).right, h.grid.CellRect(0, 2).left + c);
    EXPECT_EQ(h.grid.CellRect(0, 5).Width(), 3 * c) << "no narrower than 3 characters";
}

// A value the field cannot take is refused with its name, not dropped.
TEST(ConditionGridWindow, AValueThatIsNoValueOfItsFieldIsRefusedByName)
{
    MessageRecorder recorder;
    GridHost<CGeneralQueryForm> h;
    h.Fill({"编号", "日期"}, {3, 7});
    // SetCellPart puts the text into the cell without the keyboard, so BuildWhere is what has to
    // judge it. One refused value leaves the whole condition empty.
    h.grid.SetCellPart(0, 0, CGeneralQueryForm::kValue, G("1 OR 1=1"));
    EXPECT_EQ(U(h.grid.BuildWhere()), "");
    EXPECT_NE(U(h.grid.GetRefusal()).find("编号"), std::string::npos) << U(h.grid.GetRefusal());
    EXPECT_TRUE(h.grid.ReportRefusal());
    ASSERT_EQ(recorder.boxes.size(), 1u);
    h.grid.SetCellPart(0, 0, CGeneralQueryForm::kValue, G("7"));
    h.grid.SetCellPart(1, 0, CGeneralQueryForm::kValue, G("2026-13-45"));
    // Called for the refusal it leaves behind, not for its text: GetRefusal and ReportRefusal
    // speak of the last build. The number is valid by now, so the name must be that of the date,
    // whose month 13 does not exist.
    h.grid.BuildWhere();
    EXPECT_NE(U(h.grid.GetRefusal()).find("日期"), std::string::npos) << U(h.grid.GetRefusal());
    h.grid.SetCellPart(1, 0, CGeneralQueryForm::kValue, G("--"));
    EXPECT_EQ(U(h.grid.BuildWhere()), "([编号]= 7)") << "a date without digits is no condition";
    // The build just before found nothing to refuse, so the earlier refusal must be gone and there
    // is nothing to report.
    EXPECT_FALSE(h.grid.ReportRefusal());
}

// Keys read by the field's display format: an amount in capitals or a date
// of the format's shape; a key that is none is refused by the field's name,
// never taken as 0 or as a made-up date.
TEST(ConditionGridWindow, AKeyThatIsNoValueOfItsFormatIsRefusedByName)
{
    MessageRecorder recorder;
    GridHost<CGeneralQueryForm> h;
    CStringArray names, formats;
    for (const char* name : {"金额", "日期", "时刻"})
        names.Add(G(name));
    for (const char* format : {"中文大写", "yyyy-MM-dd", "hh:mm"})
        formats.Add(G(format));
    // The 0 at the end keeps each date field to one row, so rows 0, 1 and 2 are the three fields
    // and `row` in the cases can name them directly.
    h.grid.SetFields(names, {8, 7, 7}, formats, nullptr, nullptr, nullptr, 1, 0);
    const struct {
        int row;
        const char* key;
        const char* where; // empty: refused by the row's name
    } cases[] = {
        {0, "壹佰元", "([金额]= 100)"},
        {0, "张三", ""},
        {1, "2024-03-05", "([日期]= #03/05/2024 00:00:00#)"},
        {1, "2024/03/05", "([日期]= #2024/03/05#)"},
        {1, "2024x03x05", ""},
        {2, "10:30", "([时刻]= #01/01/2000 10:30:00#)"},
        {2, "1a:30", ""},
    };
    // Indexed by the case's row, in the same order as the names given to SetFields.
    const char* const rowNames[] = {"金额", "日期", "时刻"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The other two rows are emptied each time, so the condition holds the one key under test
        // and no value left over from the case before.
        for (int row = 0; row < 3; ++row)
            h.grid.SetCellPart(row, 0, CGeneralQueryForm::kValue, row == c.row ? G(c.key) : CString());
        EXPECT_EQ(U(h.grid.BuildWhere()), c.where);
        // An accepted key must also clear the refusal of the case before it: 张三 is refused for the
        // amount, and the date that follows has to leave no refusal. A refused key gives an empty
        // condition together with its row's name.
        if (*c.where)
            EXPECT_TRUE(h.grid.GetRefusal().IsEmpty()) << U(h.grid.GetRefusal());
        else
            EXPECT_NE(U(h.grid.GetRefusal()).find(rowNames[c.row]), std::string::npos) << U(h.grid.GetRefusal());
    }
}

TEST(SortGrid, MarkedRowsComeInTheirOrder)
{
    CSortQueryForm grid;
    CStringArray names;
    for (const char* n : {"数量", "单价", "日期"})
        names.Add(G(n));
    // No window is created here: filling the cells and building the order must work on the bare
    // object.
    grid.SetFields(names, {3, 8, 7}, CStringArray(), nullptr, nullptr, nullptr, 1, 0);
    const struct {
        const char* order;
        const char* number;
    } rows[] = {{"升", "3"}, {"降", "0"}, {"否", ""}};
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(grid.SetCellPart(row, 0, CGeneralQueryForm::kOperator, G(rows[row].order)));
        grid.SetCellPart(row, 0, CGeneralQueryForm::kValue, G(rows[row].number));
    }
    // The numbers decide the order, not the rows: 单价 has 0 and comes before 数量 with 3, so 0 counts
    // as a place and not as "unset". The row marked 否 is left out.
    EXPECT_EQ(U(grid.BuildOrderBy()), "单价 DESC, 数量 ASC");
}

TEST(AliasGrid, NewTextsKeepUnnamedRowsAndTheOneBeingTyped)
{
    GridHost<CAliasQueryForm> h;
    CStringArray titles;
    for (const char* t : {"编号", "名称", "单价"})
        titles.Add(G(t));
    ASSERT_EQ(h.grid.SetItems(titles), 1);
    h.grid.ResetNewTexts();
    CStringArray two;
    two.Add(G("号"));
    two.Add(G("品名"));
    h.grid.SetNewTexts(two);
    h.grid.SetFocus();
    QApplication::processEvents();
    // The click is on the title, column 0, which cannot be edited; the grid must move on to the
    // new text in the same row.
    h.Click(2, 0);
    EXPECT_EQ(h.grid.GetCurrentColumn(), 2) << "always the new text";
    // The result below holds nothing but the typed text, so two presses must clear what the third
    // row held, a whole character each time.
    h.Key(VK_BACK);
    h.Key(VK_BACK);
    h.Type("价格");
    // OK pressed by Enter: the grid still holds the focus and the text.
    CStringArray texts;
    // Nothing has taken the focus from the cell, so the read must include the text still being
    // edited and not wait for the grid to lose the focus.
    h.grid.GetNewTexts(texts);
    ASSERT_EQ(texts.GetSize(), 3);
    EXPECT_EQ(U(texts[0]), "号");
    EXPECT_EQ(U(texts[1]), "品名");
    EXPECT_EQ(U(texts[2]), "价格");
    h.grid.SetNewTexts(two);
    // Emptied first, so that the check below can only see what the second read delivers.
    texts.RemoveAll();
    h.grid.GetNewTexts(texts);
    EXPECT_EQ(U(texts[2]), "价格") << "fewer texts than rows leave the rest";
    EXPECT_EQ(h.grid.CellRect(0, 0).Width(), h.grid.CellRect(0, 2).Width()) << "two halves";
}

TEST(ConditionGridWindow, ManyFieldsScrollByTheBarAtTheRightEdgeAndByTheKeys)
{
    GridHost<CGeneralQueryForm> h;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("字段" + std::to_string(i));
    // The pointers are taken once all names are in: a vector that grows moves its strings, and a
    // short string keeps its characters inside itself, so pointers taken in the first loop could
    // dangle.
    std::vector<const char*> pointers;
    for (const std::string& n : names)
        pointers.push_back(n.c_str());
    h.Fill(pointers, std::vector<int>(30, 3));
    CRect client;
    h.grid.GetClientRect(&client);
    EXPECT_FALSE(h.grid.GetScrollBar().IsWindowVisible()) << "hidden until the pointer comes to the edge";
    const CPoint middle(client.Width() / 2, client.Height() / 2);
    // Two pixels inside the right edge, near enough to call up the scroll bar; `middle` is far
    // enough away to hide it again.
    const CPoint edge(client.right - 2, client.Height() / 2);
    h.grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(edge.x), WORD(edge.y)));
    ASSERT_TRUE(h.grid.GetScrollBar().IsWindowVisible());
    h.grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(h.grid.GetTopRow(), 1);
    h.grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(h.grid.GetTopRow(), 1);
    h.grid.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    h.grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(middle.x), WORD(middle.y)));
    EXPECT_FALSE(h.grid.GetScrollBar().IsWindowVisible()) << "gone when the pointer leaves the edge";
    h.grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(edge.x), WORD(edge.y)));
    // The grid gets no mouse messages of its own while the pointer is over the host, so the host
    // passes them on through OnHostMessage and the bar can go.
    h.grid.OnHostMessage(WM_MOUSEMOVE);
    EXPECT_FALSE(h.grid.GetScrollBar().IsWindowVisible()) << "gone when the pointer is over the dialog";
    // Down past the last row in sight brings the current row into sight.
    h.Click(h.grid.GetTopRow(), 2);
    // 29 presses reach row 29 from whatever row the click chose; those left over must leave the
    // current row at the last one.
    for (int i = 0; i < 29; ++i)
        h.Key(VK_DOWN);
    EXPECT_EQ(h.grid.GetCurrentRow(), 29);
    EXPECT_GT(h.grid.GetTopRow(), 0);
    // Scrolled just so far: the current row is the last one in sight.
    const CRect last = h.grid.CellRect(29, 2);
    EXPECT_LE(last.bottom, client.bottom);
    // Less than one row's height may remain below the last row. In a client area 160 high with
    // rows of 20, its bottom has to lie from 141 to 160.
    EXPECT_GT(last.bottom + last.Height(), client.bottom);
}

// A field name wider than its column shows whole in the hover tip, on the
// host dialog's idle step.
TEST(ConditionGridWindow, ANameWiderThanItsColumnShowsInTheHoverTip)
{
    const KeptPointer pointer;
    CHoverTipWnd tip;
    ASSERT_TRUE(tip.Create(CRect(0, 0, 10, 10), 520));
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 1;
    now.wDay = 6;
    // The clock reads `now` by reference, so changing the variable below lets time pass for the
    // tip without any waiting.
    tip.SetClock([&now] { return now; });
    SetProgramTips(nullptr, &tip);
    GridHost<CGeneralQueryForm> h;
    h.Fill({"编号", "一个很长很长很长很长很长很长的字段名"}, {3, 0});
    for (int row : {0, 1}) {
        // Forgets the area set by the row before, so that the check speaks of this row alone: the
        // short name must set none, the long one must.
        tip.Reset();
        const CPoint at = h.grid.CellRect(row, 0).CenterPoint();
        h.grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
        EXPECT_EQ(tip.IsHotRectEmpty(), row == 0) << "row " << row;
    }
    // The pointer rests on the long name.
    CPoint rest = h.grid.CellRect(1, 0).CenterPoint();
    // CellRect gives client coordinates, while SetCursorPos takes those of the screen.
    h.grid.ClientToScreen(&rest);
    SetCursorPos(rest.x, rest.y);
    // One second after the move over the name, the idle step is what brings the tip up; the move
    // itself only marked the area.
    now.wSecond = 1;
    h.grid.OnHostMessage(WM_KICKIDLE);
    EXPECT_TRUE(tip.IsWindowVisible());
    ASSERT_EQ(tip.GetLines().GetSize(), 1);
    EXPECT_EQ(U(tip.GetLines()[0]), "一个很长很长很长很长很长很长的字段名");
    // The tip is a local object, so the program must let go of its address before the test ends.
    SetProgramTips(nullptr, nullptr);
}
