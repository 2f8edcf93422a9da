// The current cell of the record list under keys and the mouse, and the
// band of row numbers, on the moves alone and on a real window.
#include "doc/ViewRequest.h"
#include "platform/ui/View.h"
#include "platform/ui/UiConstants.h"
#include "recview/RecViewForDlg.h"
#include "res/ResourceIds.h"
#include "recview/RecordGridKeys.h"
#include "recview/RecordsetView.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/doc/ProjectDatabaseFixture.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {

CWordArray Visible(std::initializer_list<WORD> flags)
{
    CWordArray visible;
    for (WORD f : flags)
        visible.Add(f);
    return visible;
}

} // namespace

TEST(RecordGridKeys, KeysMoveTheCurrentCellOverVisibleColumnsAndRows)
{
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
    EXPECT_EQ(RowNumberBandWidth(220, 20, 20, 2000000000, 40), 120);
}

namespace {

class RecordGridWindowTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "货", {{"代码", dbText}, {"数量", dbLong}, {"备注", dbText}});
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
        view->UpdateWindow();
        QApplication::processEvents();
    }
    void TearDown() override { top.DestroyWindow(); }

    void Key(UINT key) { view->SendMessage(WM_KEYDOWN, key, 0); }

    MessageRecorder messages;
    CWnd top;
    CRecordsetView* view = nullptr;
};

} // namespace

TEST_F(RecordGridWindowTest, TabAndRightWalkTheRowsAndStopOnTheLastRow)
{
    ASSERT_EQ(view->GetRowCount(), 4);
    Key(VK_TAB);
    Key(VK_TAB);
    EXPECT_EQ(view->GetCurrentColumn(), 2);
    Key(VK_TAB);
    EXPECT_EQ(view->GetCurrentRow(), 1);
    EXPECT_EQ(view->GetCurrentColumn(), 0);
    for (int i = 0; i < 12; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(view->GetCurrentRow(), 3) << "the blank row is the last row";
    EXPECT_EQ(view->GetCurrentColumn(), 2);
}

TEST_F(RecordGridWindowTest, AClickMakesTheCellUnderItCurrent)
{
    EXPECT_GT(view->GetRowNumberWidth(), 0);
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
    EXPECT_FALSE(view->HitTestCell(CPoint(x, CRecordsetView::kDefaultRowHeight * 6), row, column)) << "below the blank row";
}

// One paint reads only the rows in sight, each once, however many records
// the list has.
TEST_F(RecordGridWindowTest, APaintReadsOnlyTheRowsInSight)
{
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_strSql = G("SELECT a.代码 FROM 货 AS a, 货 AS b, 货 AS c, 货 AS d, 货 AS e");
    ASSERT_TRUE(view->OpenRequest(request));
    EXPECT_FALSE(view->IsCountFinal()) << "243 records are not counted at opening";
    CRect client;
    view->GetClientRect(&client);
    const int inSight = (client.Height() - CRecordsetView::kDefaultRowHeight + CRecordsetView::kDefaultRowHeight - 1)
                        / CRecordsetView::kDefaultRowHeight;
    view->Invalidate();
    view->UpdateWindow();
    QApplication::processEvents();
    const long before = view->GetRecordReads();
    view->Invalidate();
    view->UpdateWindow();
    QApplication::processEvents();
    const long reads = view->GetRecordReads() - before;
    EXPECT_GT(reads, 0);
    EXPECT_LE(reads, inSight) << "of 243 records";
    EXPECT_LT(view->GetRecordCount(), 243);
}

namespace {

// A dialog's stand-in that keeps the notifications of its controls.
class NotedParent : public CWnd {
public:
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
    ASSERT_TRUE(grid->HitTestCell(CPoint(grid->GetRowNumberWidth() + 5, 16 * 3 + 5), row, column));
    EXPECT_EQ(row, 2) << "rows of 16 pixels under a title of 16";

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
    view->SetFocus();
    QApplication::processEvents();
    paint();
    EXPECT_FALSE(grid->HasFocus());
    EXPECT_TRUE(grid->GetFocusRect().IsRectEmpty());

    const int x = grid->GetRowNumberWidth() + CRecordsetView::kDefaultColumnWidth + 5;
    grid->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(x, 16 * 3 + 5));
    grid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(x, 16 * 3 + 5));
    QApplication::processEvents();
    EXPECT_EQ(grid->GetCurrentRow(), 2);
    EXPECT_EQ(grid->GetCurrentColumn(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu";

    grid->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, 16 * 3 + 5));
    ASSERT_EQ(parent.codes.size(), 1u);
    EXPECT_EQ(parent.codes[0], CRecViewForDlg::kNotifyDoubleClick);
    EXPECT_EQ(parent.ids[0], kGridId);
    parent.DestroyWindow();
}

// The commands on a small table, each from a fresh list.
TEST_F(RecordGridWindowTest, ColumnAndRowCommandsOnASmallTable)
{
    auto open = [&](const char* sql) {
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
        request.m_strSql = G(sql);
        messages.boxes.clear();
        return view->OpenRequest(request);
    };
    auto command = [&](UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };

    ASSERT_TRUE(open("SELECT 代码, 数量 * 2 AS 双倍 FROM 货"));
    view->SetCurrentCell(0, 1);
    command(33026);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(U(messages.boxes[0].text).rfind("不能针对当前列排序。", 0), 0u) << U(messages.boxes[0].text);
    EXPECT_EQ(view->GetRecordCount(), 3) << "the records stay";

    ASSERT_TRUE(open("SELECT 代码, 数量 FROM 货"));
    view->SetCurrentCell(0, 1);
    command(33027);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(U(view->GetCellText(0, 1)), "3") << "descending by 数量";
    EXPECT_EQ(view->GetCurrentRow(), 0);

    command(Cmd::kLastRecord);
    EXPECT_TRUE(view->IsOnNewRow()) << "末一个记录 lands on the blank row";
    command(Cmd::kFirstRecord);
    EXPECT_EQ(view->GetCurrentRow(), 0);
    command(Cmd::kNextRecord);
    EXPECT_EQ(view->GetCurrentRow(), 1);

    ASSERT_TRUE(open("SELECT 代码 FROM 货"));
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
    for (int i = 0; i < 3; ++i)
        Key(VK_DOWN);
    ASSERT_TRUE(view->IsOnNewRow());
    for (const char* c = "9"; *c; ++c)
        view->SendMessage(WM_CHAR, WPARAM(BYTE(*c)), 1);
    ASSERT_TRUE(view->HasPendingEdits());
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
    request.m_strSource = G("货");
    ASSERT_TRUE(view->OpenRequest(request));
    EXPECT_EQ(view->GetRecordCount(), 4) << "the typed record was added";
    EXPECT_TRUE(messages.boxes.empty());
}
