// The current cell of the record list under keys and the mouse, and the
// band of row numbers, on the moves alone and on a real window.
#include "project/ViewRequest.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/View.h"
#include "platform/ui/UiConstants.h"
#include "recview/DlgRecviewRowHeight.h"
#include "recview/RecViewForDlg.h"
#include "res/ResourceIds.h"
#include "recview/RecordGridKeys.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Builds the visibility array that GridShape points to: one word per column in order, where 1 is
// shown and 0 hidden.
CWordArray Visible(std::initializer_list<WORD> flags)
{
    CWordArray visible;
    for (WORD f : flags)
        visible.Add(f);
    return visible;
}

} // namespace

// Runs CellForKey on plain values, without a window. It takes the key, the current cell, the shape
// of the grid and whether leaving the row is allowed, and returns the new cell, or the same one
// when the move has nowhere to go.
TEST(RecordGridKeys, KeysMoveTheCurrentCellOverVisibleColumnsAndRows)
{
    // The cases and the shape hold pointers to these arrays, so the arrays must outlive the loop.
    const CWordArray all = Visible({1, 1, 1});
    const CWordArray middleHidden = Visible({1, 0, 1});
    const CWordArray lastHidden = Visible({1, 1, 0});
    struct Case {
        const char* what;
        UINT key;
        GridCell at;
        const CWordArray* visible;
        bool allowed;
        GridCell to;
    };
    // With 5 rows the last is row 4. Page Down from row 3 would reach 3 + 3 = 6 and stops at 4;
    // Page Up from row 1 would reach -2 and stops at 0. Hidden columns are stepped over, and if no
    // visible column is left to the right, the move goes on to the next row. When a move is not
    // allowed, Down stays, but Left from column 0 still goes up a row and keeps column 0.
    const Case cases[] = {
        {"Tab on the last column goes to the next row", VK_TAB, {1, 2}, &all, true, {2, 0}},
        {"Right on the last column goes to the next row", VK_RIGHT, {0, 2}, &all, true, {1, 0}},
        {"Right on the last column of the last row stays", VK_RIGHT, {4, 2}, &all, true, {4, 2}},
        {"Right skips a hidden column", VK_RIGHT, {0, 0}, &middleHidden, true, {0, 2}},
        {"Right before hidden columns only goes on a row", VK_RIGHT, {1, 1}, &lastHidden, true, {2, 0}},
        {"and on the last row to the last visible column", VK_RIGHT, {4, 1}, &lastHidden, true, {4, 1}},
        {"Down", VK_DOWN, {1, 1}, &all, true, {2, 1}},
        {"Enter on the last row stays", VK_RETURN, {4, 1}, &all, true, {4, 1}},
        {"Down not allowed", VK_DOWN, {1, 1}, &all, false, {1, 1}},
        {"Up on row 0 stays", VK_UP, {0, 1}, &all, true, {0, 1}},
        {"Page Down stops at the last row", VK_NEXT, {3, 0}, &all, true, {4, 0}},
        {"Page Up stops at row 0", VK_PRIOR, {1, 0}, &all, true, {0, 0}},
        {"End to the last visible column", VK_END, {2, 0}, &lastHidden, true, {2, 1}},
        {"Home to the first column", VK_HOME, {2, 2}, &all, true, {2, 0}},
        {"Left on column 0 of row 0 stays", VK_LEFT, {0, 0}, &all, true, {0, 0}},
        {"Left on column 0 goes to the row above's last column", VK_LEFT, {2, 0}, &all, true, {1, 2}},
        {"not allowed it stays in column 0", VK_LEFT, {2, 0}, &all, false, {1, 0}},
        {"Left skips a hidden column", VK_LEFT, {3, 2}, &middleHidden, true, {3, 0}},
        {"other keys move nothing", 'A', {3, 1}, &all, true, {3, 1}},
    };
    for (const Case& c : cases) {
        GridShape shape;
        shape.rows = 5;
        shape.visible = c.visible;
        shape.page = 3;
        const GridCell to = CellForKey(c.key, c.at, shape, c.allowed);
        EXPECT_EQ(to.row, c.to.row) << c.what;
        EXPECT_EQ(to.column, c.to.column) << c.what;
    }
}

// The band holds the largest row number in sight and never passes 120.
TEST(RecordGridKeys, TheBandWidensWithTheDigitsOfTheRowsInSight)
{
    const int digit = 7;
    // 10 rows fit under the title row of a 220-pixel window.
    EXPECT_EQ(RowNumberBandWidth(220, 20, 20, 88, digit), 2 * digit + 10) << "rows up to 99";
    EXPECT_EQ(RowNumberBandWidth(220, 20, 20, 89, digit), 3 * digit + 10) << "row 100 in sight";
    EXPECT_EQ(RowNumberBandWidth(220, 20, 20, 0, digit), 2 * digit + 10);
    // Ten digits of 40 pixels would need 410 pixels, so the limit of 120 decides.
    EXPECT_EQ(RowNumberBandWidth(220, 20, 20, 2000000000, 40), 120);
}

namespace {

// Opens a table of three records in a real, shown view for each test. The tests send it window
// messages or commands, as a user's input would, and read the result from the view's getters.
// messages collects the boxes shown on the way.
class RecordGridWindowTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "货", {{"代码", dbText}, {"数量", dbLong}, {"备注", dbText}});
            // Record i holds i in both 代码 and 数量, so row r shows r + 1 and a cell's text tells
            // which record it came from.
            for (int i = 1; i <= 3; ++i)
                Exec(db, ("INSERT INTO 货 VALUES ('" + std::to_string(i) + "', " + std::to_string(i) + ", 'x')").c_str());
        });
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
        view = new CRecordsetView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 1, &context));
        top.ShowWindow(SW_SHOW);
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
        request.m_strSource = G("货");
        ASSERT_TRUE(view->OpenRequest(request));
        // UpdateWindow carries out the pending paint and processEvents empties Qt's queue, so a
        // test starts from a list already drawn.
        view->UpdateWindow();
        QApplication::processEvents();
    }
    void TearDown() override { top.DestroyWindow(); }

    // SendMessage returns after the key has been handled, so a test can check the current cell on
    // the next line.
    void Key(UINT key) { view->SendMessage(WM_KEYDOWN, key, 0); }

    MessageRecorder messages;
    CWnd top;
    CRecordsetView* view = nullptr;
};

} // namespace

TEST_F(RecordGridWindowTest, TabAndRightWalkTheRowsAndStopOnTheLastRow)
{
    // Three records and the blank row for a new one.
    ASSERT_EQ(view->GetRowCount(), 4);
    Key(VK_TAB);
    Key(VK_TAB);
    EXPECT_EQ(view->GetCurrentColumn(), 2);
    // The third Tab starts on column 2, the last one, and therefore wraps to column 0 of row 1.
    Key(VK_TAB);
    EXPECT_EQ(view->GetCurrentRow(), 1);
    EXPECT_EQ(view->GetCurrentColumn(), 0);
    // From row 1, column 0, eight steps reach the last column of row 3: two in row 1, then three
    // in each of rows 2 and 3. The other four must change nothing.
    for (int i = 0; i < 12; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(view->GetCurrentRow(), 3) << "the blank row is the last row";
    EXPECT_EQ(view->GetCurrentColumn(), 2);
}

TEST_F(RecordGridWindowTest, AClickMakesTheCellUnderItCurrent)
{
    EXPECT_GT(view->GetRowNumberWidth(), 0);
    // Five pixels past the left edge of column 1, measured after the band of row numbers and one
    // default column width.
    const int x = view->GetRowNumberWidth() + CRecordsetView::kDefaultColumnWidth + 5;
    const int y = CRecordsetView::kDefaultRowHeight * 3 + 5; // the title row, then rows 0 and 1
    int row = -1, column = -1;
    ASSERT_TRUE(view->HitTestCell(CPoint(x, y), row, column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
    view->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(view->GetCurrentRow(), 2);
    EXPECT_EQ(view->GetCurrentColumn(), 1);
    EXPECT_FALSE(view->HitTestCell(CPoint(x, 5), row, column)) << "the title row";
    EXPECT_FALSE(view->HitTestCell(CPoint(2, y), row, column)) << "the band";
    // The title and four rows take five heights, so a point at six heights lies under the whole
    // list.
    EXPECT_FALSE(view->HitTestCell(CPoint(x, CRecordsetView::kDefaultRowHeight * 6), row, column)) << "below the blank row";
}

// One paint reads only the rows in sight, each once, however many records
// the list has.
TEST_F(RecordGridWindowTest, APaintReadsOnlyTheRowsInSight)
{
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    // Joining the table five times with itself, without a condition, gives 3 * 3 * 3 * 3 * 3 = 243
    // records from three stored ones.
    request.m_strSql = G("SELECT a.代码 FROM 货 AS a, 货 AS b, 货 AS c, 货 AS d, 货 AS e");
    ASSERT_TRUE(view->OpenRequest(request));
    EXPECT_FALSE(view->IsCountFinal()) << "243 records are not counted at opening";
    CRect client;
    view->GetClientRect(&client);
    // The height left under the title, divided by the row height and rounded up, so that a partly
    // visible last row counts. With 20-pixel rows, a 295-pixel client area would give (295 - 20 +
    // 20 - 1) / 20 = 14.
    const int inSight = (client.Height() - CRecordsetView::kDefaultRowHeight + CRecordsetView::kDefaultRowHeight - 1)
                        / CRecordsetView::kDefaultRowHeight;
    // This first paint is not measured. It takes the reads that opening the list may still cause,
    // so that the difference below belongs to the second paint.
    view->Invalidate();
    view->UpdateWindow();
    QApplication::processEvents();
    const long before = view->GetRecordReads();
    view->Invalidate();
    view->UpdateWindow();
    QApplication::processEvents();
    const long reads = view->GetRecordReads() - before;
    // The lower bound catches a paint that did not happen, which would satisfy the upper one with
    // 0 reads.
    EXPECT_GT(reads, 0);
    EXPECT_LE(reads, inSight) << "of 243 records";
    // The count has not reached 243, so painting did not walk to the end of the records either.
    EXPECT_LT(view->GetRecordCount(), 243);
}

namespace {

// A dialog's stand-in that keeps the notifications of its controls.
class NotedParent : public CWnd {
public:
    // Notes the code and the control id together, so that equal indexes belong to one
    // notification, then lets the base class handle it as usual.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        codes.push_back(header->code);
        ids.push_back(UINT(wParam));
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    std::vector<UINT> codes;
    std::vector<UINT> ids;
};

} // namespace

// The grid in a dialog: 16-pixel rows, a dotted focus rectangle on the
// current cell only while it has the focus, a double click told to the
// parent as NM_DBLCLK, a right click that selects without a menu.
TEST_F(RecordGridWindowTest, TheDialogsGridIsACompactFocusAwareControl)
{
    NotedParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "dialog", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    // Passed as the child window's id; it comes back as wParam of the notification, which is how a
    // dialog tells its controls apart.
    constexpr UINT kGridId = 1200;
    auto* grid = new CRecViewForDlg;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    ASSERT_TRUE(grid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 400, 300), &parent,
                             kGridId, &context));
    parent.ShowWindow(SW_SHOW);
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
    request.m_strSource = G("货");
    ASSERT_TRUE(grid->OpenRequest(request));
    int row = -1, column = -1;
    // y is 53. The title covers 0 to 15, row 0 covers 16 to 31, row 1 covers 32 to 47 and row 2
    // covers 48 to 63.
    ASSERT_TRUE(grid->HitTestCell(CPoint(grid->GetRowNumberWidth() + 5, 16 * 3 + 5), row, column));
    EXPECT_EQ(row, 2) << "rows of 16 pixels under a title of 16";

    // Redraws at once. Each focus rectangle below is read after such a paint, so that it reflects
    // the latest focus and current cell.
    auto paint = [&] {
        grid->Invalidate();
        grid->UpdateWindow();
        QApplication::processEvents();
    };
    grid->SetFocus();
    QApplication::processEvents();
    paint();
    ASSERT_TRUE(grid->HasFocus());
    const CRect first = grid->GetFocusRect();
    EXPECT_FALSE(first.IsRectEmpty());
    grid->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    paint();
    EXPECT_EQ(grid->GetFocusRect().top, first.top + CRecViewForDlg::kRowHeight) << "the rectangle follows the cell";
    // The fixture's own list takes the focus, which makes the grid lose it while staying visible.
    view->SetFocus();
    QApplication::processEvents();
    paint();
    EXPECT_FALSE(grid->HasFocus());
    EXPECT_TRUE(grid->GetFocusRect().IsRectEmpty());

    const int x = grid->GetRowNumberWidth() + CRecordsetView::kDefaultColumnWidth + 5;
    grid->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(x, 16 * 3 + 5));
    grid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(x, 16 * 3 + 5));
    // Gives a menu the chance to appear before the check that none did.
    QApplication::processEvents();
    EXPECT_EQ(grid->GetCurrentRow(), 2);
    EXPECT_EQ(grid->GetCurrentColumn(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu";

    grid->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, 16 * 3 + 5));
    // The parent has listened since the grid was created, so one entry also shows that the key,
    // the focus changes and the right click sent it nothing.
    ASSERT_EQ(parent.codes.size(), 1u);
    EXPECT_EQ(parent.codes[0], CRecViewForDlg::kNotifyDoubleClick);
    EXPECT_EQ(parent.ids[0], kGridId);
    // The parent is a local object, so its window is destroyed, and the grid's with it, before it
    // goes out of scope.
    parent.DestroyWindow();
}

// The commands on a small table, each from a fresh list.
TEST_F(RecordGridWindowTest, ColumnAndRowCommandsOnASmallTable)
{
    // Clears the boxes before opening, so a message from the opening itself would be counted with
    // those of the command that follows.
    auto open = [&](const char* sql) {
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
        request.m_strSql = G(sql);
        messages.boxes.clear();
        return view->OpenRequest(request);
    };
    auto command = [&](UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };

    ASSERT_TRUE(open("SELECT 代码, 数量 * 2 AS 双倍 FROM 货"));
    // Column 1 is computed as 数量 * 2 and is not a field of the table. The sort is refused with one
    // message, and the list must stay as it was.
    view->SetCurrentCell(0, 1);
    command(33026);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(U(messages.boxes[0].text).rfind("不能针对当前列排序。", 0), 0u) << U(messages.boxes[0].text);
    EXPECT_EQ(view->GetRecordCount(), 3) << "the records stay";

    ASSERT_TRUE(open("SELECT 代码, 数量 FROM 货"));
    view->SetCurrentCell(0, 1);
    command(33027);
    EXPECT_TRUE(messages.boxes.empty());
    // Row 0 now holds the record with the largest 数量. The current cell is back on row 0, not moved
    // along with its former record.
    EXPECT_EQ(U(view->GetCellText(0, 1)), "3") << "descending by 数量";
    EXPECT_EQ(view->GetCurrentRow(), 0);

    command(Cmd::kLastRecord);
    EXPECT_TRUE(view->IsOnNewRow()) << "末一个记录 lands on the blank row";
    command(Cmd::kFirstRecord);
    EXPECT_EQ(view->GetCurrentRow(), 0);
    command(Cmd::kNextRecord);
    EXPECT_EQ(view->GetCurrentRow(), 1);

    ASSERT_TRUE(open("SELECT 代码 FROM 货"));
    // 33044 acts on the current column. With one column there is no other to move to, so the
    // current column stays 0; 33045 then brings it back at the default width.
    command(33044);
    EXPECT_EQ(view->GetCurrentColumn(), 0) << "hiding the only visible column";
    command(33045);
    EXPECT_EQ(view->GetColumnWidth(0), CRecordsetView::kDefaultColumnWidth);
}

// Typed values are not lost when the list opens other records: the row is
// committed first.
TEST_F(RecordGridWindowTest, OpeningOtherRecordsCommitsTheTypedRow)
{
    view->SetFocus();
    // Three steps from row 0 lead past the three records to the blank row, row 3.
    for (int i = 0; i < 3; ++i)
        Key(VK_DOWN);
    ASSERT_TRUE(view->IsOnNewRow());
    // Goes through BYTE so that a char above 127 would not be sign-extended in WPARAM.
    for (const char* c = "9"; *c; ++c)
        view->SendMessage(WM_CHAR, WPARAM(BYTE(*c)), 1);
    // The edit must still be pending here; otherwise the opening below would have nothing to
    // commit and the test would prove nothing.
    ASSERT_TRUE(view->HasPendingEdits());
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
    request.m_strSource = G("货");
    ASSERT_TRUE(view->OpenRequest(request));
    // The same table is opened again, so three records plus the typed one make 4.
    EXPECT_EQ(view->GetRecordCount(), 4) << "the typed record was added";
    EXPECT_TRUE(messages.boxes.empty());
}

// 刷新 reads the records again, also those another program added; the typed
// row is committed first, not dropped.
TEST_F(RecordGridWindowTest, RefreshReadsTheRecordsAgainAfterCommittingTheTypedRow)
{
    view->SetFocus();
    Key(VK_DOWN);
    // Goes into column 0 of row 1, an existing record, so committing it changes that record and
    // adds none.
    view->SendMessage(WM_CHAR, WPARAM('7'), 1);
    ASSERT_TRUE(view->HasPendingEdits());
    // Written straight to the database, past the view, as another program would do. dbFailOnError
    // makes a failed insert raise an error instead of passing unnoticed.
    doc.GetDatabase()->GetDaoDatabase().Execute(G("INSERT INTO 货 VALUES ('4', 4, 'y')"), dbFailOnError);
    view->OnCmdMsg(Cmd::kRefresh, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(messages.boxes.empty()) << (messages.boxes.empty() ? "" : U(messages.boxes[0].text));
    EXPECT_FALSE(view->HasPendingEdits());
    // The fourth record is the one inserted past the view; the typed 7 replaced the text of the
    // second.
    EXPECT_EQ(view->GetRecordCount(), 4);
    EXPECT_EQ(view->GetRowCount(), 5) << "with the blank row";
    EXPECT_EQ(view->GetCurrentRow(), 0);
    EXPECT_EQ(U(view->GetCellText(1, 0)), "7") << "the typed value was written";
}

// 设置行高... sets the rows' or the title's height, from 10 to 100 pixels; a
// height outside is refused and the dialog stays.
TEST_F(RecordGridWindowTest, TheRowHeightDialogSetsTheRowsOrTheTitle)
{
    // One planned answer to the dialog: the height to type and which of the two boxes to tick,
    // content rows or title row.
    struct Answer {
        const char* height;
        bool content, title;
    };
    // Runs the row height command once and gives back, for each dialog seen, whether it was still
    // open after OK. A result of {false} thus says both that one dialog came and that it accepted
    // the height.
    auto answer = [&](std::initializer_list<Answer> answers) {
        auto next = answers.begin();
        std::vector<bool> stayed;
        ModalAnswers dialogs([&](QDialog* dialog) {
            // Takes one answer per dialog, so the list must hold as many answers as the command
            // opens dialogs.
            const Answer a = *next++;
            // The field starts with the height of the rows, not of the title, even after the title
            // was given its own.
            EXPECT_EQ(ChildById<QLineEdit>(dialog, CDlgRecviewRowHeight::IDC_HEIGHT)->text().toStdString(),
                      std::to_string(view->GetRowHeight()));
            ChildById<QLineEdit>(dialog, CDlgRecviewRowHeight::IDC_HEIGHT)->setText(a.height);
            ChildById<QCheckBox>(dialog, CDlgRecviewRowHeight::IDC_CONTENT_ROWS)->setChecked(a.content);
            ChildById<QCheckBox>(dialog, CDlgRecviewRowHeight::IDC_TITLE_ROW)->setChecked(a.title);
            ChildById<QPushButton>(dialog, IDOK)->click();
            stayed.push_back(dialog->isVisible());
            // A dialog that refused the height is still in its modal loop. Rejecting it is what
            // lets OnCmdMsg return.
            if (dialog->isVisible())
                dialog->reject();
        });
        view->OnCmdMsg(33030, CN_COMMAND, nullptr, nullptr);
        return stayed;
    };
    // The title box alone is ticked, so 30 goes to the title and the rows keep their height. The
    // next call does the reverse, and the title keeps its 30.
    EXPECT_EQ(answer({{"30", false, true}}), std::vector<bool>{false});
    EXPECT_EQ(view->GetTitleHeight(), 30);
    EXPECT_EQ(view->GetRowHeight(), CRecordsetView::kDefaultRowHeight);
    EXPECT_EQ(answer({{"16", true, false}}), std::vector<bool>{false});
    EXPECT_EQ(view->GetRowHeight(), 16);
    EXPECT_EQ(view->GetTitleHeight(), 30);
    messages.boxes.clear();
    // One pixel over the limit with both boxes ticked: the dialog stays and the rows keep 16.
    EXPECT_EQ(answer({{"101", true, true}}), std::vector<bool>{true}) << "101 is refused";
    EXPECT_EQ(view->GetRowHeight(), 16);
    EXPECT_FALSE(messages.boxes.empty()) << "the refusal is told";
}

// A right click makes the cell under it current and opens the list's menu;
// a long-binary column has its own menu without sorting or formats.
TEST_F(RecordGridWindowTest, TheContextMenuFollowsTheColumnsType)
{
    RegisterShellResources();
    // Right-clicks at a client point and returns the texts of the menu that opens, without
    // separators, or nothing if none opened.
    auto menuAt = [&](CPoint point) {
        std::vector<std::string> texts;
        // Queued before the click because an open menu can hold the caller in its own event loop.
        // The timer fires there, reads the entries and closes the menu.
        QTimer::singleShot(0, [&texts] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts.push_back(a->text().toStdString());
            menu->close();
        });
        view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(WORD(point.x), WORD(point.y)));
        CPoint screen = point;
        // WM_CONTEXTMENU carries screen coordinates, while the button message before it carries
        // client ones.
        view->ClientToScreen(&screen);
        view->SendMessage(WM_CONTEXTMENU, WPARAM(view->GetSafeHwnd()), MAKELPARAM(WORD(screen.x), WORD(screen.y)));
        // If no menu opened, the timer is still waiting. It holds a reference to texts, so it must
        // run before this function returns.
        QApplication::processEvents();
        return texts;
    };
    const int x = view->GetRowNumberWidth() + CRecordsetView::kDefaultColumnWidth + 10;
    // Two heights down, under the title and row 0, so the point lies in row 1.
    const int y = CRecordsetView::kDefaultRowHeight * 2 + 5;
    const auto texts = menuAt(CPoint(x, y));
    EXPECT_EQ(view->GetCurrentRow(), 1);
    EXPECT_EQ(view->GetCurrentColumn(), 1);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "升序排列");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "刷新"), texts.end());

    // The new table has no records, so the click below, one height down, lands on the blank row.
    // The menu still follows the column's type.
    MakeTable(doc.GetDatabase()->GetDaoDatabase(), "图", {{"名", dbText}, {"像", dbLongBinary}});
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_strSql = G("SELECT 像, 名 FROM 图");
    ASSERT_TRUE(view->OpenRequest(request, FALSE));
    const auto binary = menuAt(CPoint(view->GetRowNumberWidth() + 10, CRecordsetView::kDefaultRowHeight + 5));
    ASSERT_FALSE(binary.empty());
    EXPECT_EQ(binary.front(), "对象实体") << "the stored object's own entries lead";
    EXPECT_NE(std::find(binary.begin(), binary.end(), "隐藏列"), binary.end());
    EXPECT_EQ(std::find(binary.begin(), binary.end(), "升序排列"), binary.end());
}

// A column's right border in the title row drags its width; dragged far to
// the left, the border stops 30 pixels right of the column's left edge.
TEST_F(RecordGridWindowTest, AWidthDragStopsThirtyPixelsRightOfTheLeftEdge)
{
    // Moves to the border without a button first, then presses, moves and releases, as a mouse
    // would. y is 5 throughout, which keeps the drag in the title row.
    auto drag = [&](int fromX, int toX) {
        view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(fromX), 5));
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(fromX), 5));
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(toX), 5));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(WORD(toX), 5));
    };
    const int left = view->GetRowNumberWidth();
    // The last pixel of column 0, one less than the left edge of column 1.
    const int border = left + CRecordsetView::kDefaultColumnWidth - 1;
    EXPECT_EQ(view->SizingColumnAt(CPoint(border, 5)), 0);
    EXPECT_EQ(view->SizingColumnAt(CPoint(border, CRecordsetView::kDefaultRowHeight + 5)), -1) << "only the title row";
    drag(border, border + 20);
    EXPECT_EQ(view->GetColumnWidth(0), CRecordsetView::kDefaultColumnWidth + 20);
    EXPECT_EQ(view->GetCurrentRow(), 0) << "a drag moves no cell";
    // The border has moved with the first drag: its old offset of width - 1 plus 20 is width + 19.
    // The target, 2 pixels from the left edge, is below the minimum.
    drag(left + CRecordsetView::kDefaultColumnWidth + 19, left + 2);
    // The border is the column's last pixel, so stopping it at offset 30 leaves pixels 0 to 30, a
    // width of 31.
    EXPECT_EQ(view->GetColumnWidth(0), 31) << "the border stops at the left edge + 30";
    // Narrowing column 0 takes nothing from its neighbour and gives it nothing.
    EXPECT_EQ(view->GetColumnWidth(1), CRecordsetView::kDefaultColumnWidth);
}

// While a border is dragged a line follows the mouse down the rows, drawn
// with exclusive-or so that drawing it again takes it away.
TEST_F(RecordGridWindowTest, AWidthDragShowsItsLineWhereTheMouseIs)
{
    // The list must be fully drawn before pixels are sampled, or a late paint would change them
    // and look like the line.
    view->UpdateWindow();
    QApplication::processEvents();
    const int border = view->GetRowNumberWidth() + CRecordsetView::kDefaultColumnWidth - 1;
    // Title and rows end at five heights, so at eight the background is plain and no cell text
    // disturbs the comparison.
    const int y = CRecordsetView::kDefaultRowHeight * 8; // below the rows
    CClientDC dc(view);
    // The colours before the drag are the reference. An exclusive-or line has no fixed colour of
    // its own, so the checks ask whether a pixel differs from its earlier value or equals it
    // again.
    const COLORREF atBorder = dc.GetPixel(border, y);
    const COLORREF atTarget = dc.GetPixel(border + 25, y);
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(border), 5));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(border), 5));
    EXPECT_NE(dc.GetPixel(border, y), atBorder) << "the line starts at the border";
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(border + 25), 5));
    // Drawing the line a second time at its old place must restore the pixel exactly; a missed or
    // doubled draw would leave a trace.
    EXPECT_EQ(dc.GetPixel(border, y), atBorder) << "and leaves it";
    EXPECT_NE(dc.GetPixel(border + 25, y), atTarget) << "for the mouse's place";
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(WORD(border + 25), 5));
    EXPECT_EQ(dc.GetPixel(border + 25, y), atTarget) << "gone when the button is up";
    // The new width is read after the line is gone: the border moved 25 pixels, and so did the
    // width.
    EXPECT_EQ(view->GetColumnWidth(0), CRecordsetView::kDefaultColumnWidth + 25);
}
