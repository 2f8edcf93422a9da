// The record list's column, sort, page, clipboard and undo commands in the
// running program, each reached through a menu by its text.
#include "analysis/DlgSort.h"
#include "app/NavigatorHost.h"
#include "app/ZarnApp.h"
#include "project/ViewRequest.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/KeyboardLayout.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "units/Unit.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFontDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr UINT kHorizontalMask = 3;
constexpr UINT kVerticalMask = 12;

class RecordListCommandsScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        list = RequestTableInGrid(frame, view->GetDocument(), "商品");
        ASSERT_NE(list, nullptr);
    }
    // The list's context menu over the current cell, one entry chosen.
    void ChooseInListMenu(const char* item)
    {
        Screen::ChooseInNextPopup(item);
        CRect cell = list->CurrentCellClientRect();
        CPoint at = cell.CenterPoint();
        list->ClientToScreen(&at);
        list->SendMessage(WM_CONTEXTMENU, WPARAM(list->GetSafeHwnd()), MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
    }
    bool Choose(const char* menu, const char* item)
    {
        const bool chosen = Screen::Choose(frame, {menu, item});
        Screen::Settle();
        return chosen;
    }

    // The left button pressed between two characters of the current cell's
    // typed text, dragged to between two others and let go.
    void DragOverTypedText(int column, int from, int to)
    {
        CUnit* unit = list->GetEditUnit(column);
        ASSERT_NE(unit, nullptr);
        CRect text;
        unit->GetRect(&text);
        text.OffsetRect(-list->GetDeviceScrollPosition());
        CClientDC dc(list);
        POINT start{}, end{};
        unit->GetCharPos(&start, &dc, from);
        unit->GetCharPos(&end, &dc, to);
        const int y = text.CenterPoint().y;
        QWidget* w = list->GetClientWidget();
        auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        send(QEvent::MouseButtonPress, QPoint(start.x, y), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(start.x, y), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(end.x, y), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(end.x, y), Qt::LeftButton, Qt::NoButton);
        Screen::Settle();
    }

    CRecordsetView* list = nullptr;
};

} // namespace

// 左对齐 … 居下 from the list's menu set the current column's alignment, or
// that of every selected column.
TEST_F(RecordListCommandsScreenTest, AlignmentFromTheMenuSetsTheCurrentOrSelectedColumns)
{
    list->SetCurrentCell(0, 1);
    ChooseInListMenu("右对齐");
    EXPECT_EQ(list->GetColumnAlignment(1) & kHorizontalMask, UINT(DT_RIGHT));
    EXPECT_EQ(list->GetColumnAlignment(0) & kHorizontalMask, UINT(DT_LEFT)) << "only the current column";
    ChooseInListMenu("居下");
    EXPECT_EQ(list->GetColumnAlignment(1) & kVerticalMask, UINT(DT_BOTTOM));

    list->SelectColumnRange(2, 3);
    ChooseInListMenu("中对齐");
    EXPECT_EQ(list->GetColumnAlignment(1) & kHorizontalMask, UINT(DT_RIGHT)) << "not selected";
    for (int c : {2, 3})
        EXPECT_EQ(list->GetColumnAlignment(c) & kHorizontalMask, UINT(DT_CENTER)) << c;
    list->GetWidget()->grab(); // draws with the alignments
    EXPECT_TRUE(recorder.boxes.empty());
}

// 内容... takes the font chosen in the font dialog for the current column.
TEST_F(RecordListCommandsScreenTest, TheContentFontIsTheOneChosen)
{
    list->SetCurrentCell(0, 1);
    const LOGFONTA other = list->GetColumnFont(0);
    ModalAnswers answers([&](QDialog* dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(fonts, nullptr);
        QFont larger = fonts->currentFont();
        larger.setPointSize(15);
        fonts->setCurrentFont(larger);
        dialog->accept();
    });
    ChooseInListMenu("内容...");
    ASSERT_EQ(answers.seen, 1);
    const LOGFONTA font = list->GetColumnFont(1);
    EXPECT_EQ(font.lfHeight, -20) << "15 points at 96 dots an inch";
    EXPECT_NE(font.lfFaceName[0], 0);
    const LOGFONTA unchanged = list->GetColumnFont(0);
    EXPECT_EQ(std::memcmp(&unchanged, &other, sizeof other), 0) << "the other columns keep their font";
    list->GetWidget()->grab();

    // The typed cell's unit draws in the column's font, under the text pointer.
    list->SendMessage(WM_CHAR, WPARAM('a'), 1);
    CUnit* unit = list->GetEditUnit(1);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetFirstRunFont(), nullptr);
    EXPECT_EQ(unit->GetFirstRunFont()->font.lfHeight, -20);
    const CPoint inCell = list->CurrentCellClientRect().CenterPoint();
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(inCell.x), WORD(inCell.y)));
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_IBEAM));
}

// 排序... orders the list by the text of sort dialog 348.
TEST_F(RecordListCommandsScreenTest, TheSortDialogOrdersTheRecords)
{
    ModalAnswers answers([](QDialog* dialog) {
        ChildById<QPlainTextEdit>(dialog, CDlgSort::IDC_ORDER)->setPlainText(QString::fromUtf8("[库存] DESC"));
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    ASSERT_TRUE(Choose("数据", "排序..."));
    ASSERT_EQ(answers.seen, 1);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(U(list->GetCellText(0, 1)), "笔记本") << "the most in stock first";
    EXPECT_EQ(U(list->GetCellText(2, 1)), "墨水");
}

// A typed statement opened with a parameter value, as a design query's
// parameters open it, sorts through its context menu like any list.
TEST_F(RecordListCommandsScreenTest, AStatementOpenedWithValuesSortsByItsMenu)
{
    CViewRequest request;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_strSql = G("SELECT * FROM 商品 WHERE 库存 > [最少]");
    CStringArray names, values;
    names.Add(G("最少"));
    values.Add("0");
    ASSERT_TRUE(list->OpenRequest(request, TRUE, TRUE, FALSE, &names, &values));
    Screen::Settle();
    ASSERT_EQ(U(list->GetCellText(0, 1)), "钢笔");
    list->SetCurrentCell(0, 3);
    ChooseInListMenu("降序排列");
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(U(list->GetCellText(0, 1)), "笔记本") << "the most in stock first";
    EXPECT_EQ(U(list->GetCellText(2, 1)), "墨水");
}

// 页面设置... with the list shown sets the program's margins.
TEST_F(RecordListCommandsScreenTest, PageSetupSetsTheProgramsMargins)
{
    ModalAnswers answers([](QDialog* dialog) {
        Screen::TypeInto(dialog, "左", "30");
        Screen::Press(dialog, "确定");
    });
    ASSERT_TRUE(Choose("文件", "页面设置..."));
    ASSERT_EQ(answers.seen, 1);
    EXPECT_EQ(m_app->m_nPrintMargins[0], 3000) << "hundredths of a millimetre";
}

// 复制 puts the current cell's text on the clipboard; 粘贴 types the
// clipboard's text into the cell through its unit; 剪切 has nothing to cut.
TEST_F(RecordListCommandsScreenTest, CopyAndPasteWorkOnTheCurrentCell)
{
    list->SetCurrentCell(0, 1);
    ASSERT_TRUE(Choose("编辑", "复制"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("钢笔"));
    EXPECT_FALSE(Choose("编辑", "剪切")) << "greyed";

    QApplication::clipboard()->setText(QString::fromUtf8("42x"));
    list->SetCurrentCell(0, 3);
    ASSERT_TRUE(Choose("编辑", "粘贴"));
    EXPECT_EQ(U(list->GetEditText(3)), "42") << "the number's unit takes the digits";
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100) << "not committed yet";
    list->CancelRowEdits(); // the goods' stock is kept by a trigger
}

// 撤消 drops the typed values of the current row: the cells show the stored
// values again and nothing is written.
TEST_F(RecordListCommandsScreenTest, UndoDropsTheRowsTypedValues)
{
    list->SetCurrentCell(0, 3);
    EXPECT_FALSE(Choose("编辑", "撤消")) << "nothing typed";
    TypeText(list, "90");
    EXPECT_EQ(U(list->GetCellText(0, 3)), "90");
    ASSERT_TRUE(Choose("编辑", "撤消"));
    EXPECT_FALSE(list->HasPendingEdits());
    EXPECT_EQ(U(list->GetCellText(0, 3)), "100");
    SendKey(list, Qt::Key_Down);
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
}

// Typing in a field takes the keyboard layout the field was left with: the
// arrow keys that enter a field again bring its layout back, and the
// sequence column (序号, from the list's menu) types Western.
TEST_F(RecordListCommandsScreenTest, EachFieldKeepsTheKeyboardLayoutItWasLeftWith)
{
    constexpr DWORD kWestern = 0x04090409, kChinese = 0x08040804;
    ActivateKeyboardLayout(kChinese, 0);
    ASSERT_EQ(list->GetCurrentColumn(), 0);
    const auto move = [this](int key) {
        SendKey(list, key);
        Screen::Settle();
    };
    move(Qt::Key_Right);
    ActivateKeyboardLayout(kWestern, 0);
    move(Qt::Key_Left);
    EXPECT_EQ(GetKeyboardLayout(0), kChinese) << "the first field was left typing Chinese";
    move(Qt::Key_Right);
    EXPECT_EQ(GetKeyboardLayout(0), kWestern) << "the second field was left typing Western";
    move(Qt::Key_Left);
    EXPECT_EQ(GetKeyboardLayout(0), kChinese);

    ChooseInListMenu("序号");
    ASSERT_EQ(U(list->GetColumnTitle(0)), "序号");
    ASSERT_EQ(list->GetCurrentColumn(), 1);
    EXPECT_EQ(GetKeyboardLayout(0), kChinese) << "the same field stays current";
    move(Qt::Key_Left);
    EXPECT_EQ(GetKeyboardLayout(0), kWestern) << "the sequence column";
    move(Qt::Key_Right);
    EXPECT_EQ(GetKeyboardLayout(0), kChinese);
}

// The typed text is drawn on its cell by the cell's unit, caret and all; a
// drag over part of it selects that part, 剪切 takes exactly it, and the row
// saved holds the rest.
TEST_F(RecordListCommandsScreenTest, CutTakesThePartDraggedOverInTheTypedCell)
{
    list->SetCurrentCell(0, 1);
    TypeText(list, "abcdef");
    list->GetWidget()->grab(); // draws the unit on its cell
    CRect text;
    list->GetEditUnit(1)->GetRect(&text);
    text.OffsetRect(-list->GetDeviceScrollPosition());
    CRect inCell;
    inCell.IntersectRect(text, list->CurrentCellClientRect());
    EXPECT_EQ(inCell, text) << "the unit lies on the current cell";
    EXPECT_TRUE(list->CurrentCellClientRect().PtInRect(CWnd::GetCaretPos())) << "the caret is in the cell";
    EXPECT_FALSE(Choose("编辑", "剪切")) << "nothing selected yet";

    DragOverTypedText(1, 1, 4);
    ASSERT_TRUE(Choose("编辑", "剪切"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("bcd"));
    EXPECT_EQ(U(list->GetEditText(1)), "aef");
    EXPECT_EQ(U(list->GetCellText(0, 1)), "aef") << "the cell shows what is left";
    EXPECT_FALSE(Choose("编辑", "剪切")) << "the selection went with its text";

    SendKey(list, Qt::Key_Down);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 1"), "aef");
}
