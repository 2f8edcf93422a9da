// The record-set browser in the started runtime on the example: a column
// button, drawn over 订单's cell in its designed layout, opens the order
// lines in dialog 500; on the new line the
// order key shows the current order's and takes no typing, the tool bar's
// buttons follow the list, and 提交 stores the line under that order. A
// statement ending in //R opens read-only. The button's hint offers the goods
// on the line's goods key and Enter takes the goods picked. A table shown as
// the plain list of its fields keeps its button over the current record too.
#include "forms/ColumnButtonSettings.h"
#include "forms/TableListForm.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "recview/DlgRecordsetBrowser.h"
#include "recview/RecListForm.h"
#include "recview/RecSelCtrl.h"
#include "recview/RecViewForSelCtrl.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ListOnlyTable.h"
#include "tests/app/ScreenUser.h"
#include "units/ZarnButtonCtrl.h"

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <string>

namespace {

class RecordsetBrowserScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 5, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 1, 6)");
    }

    // 订单 on its first order with a button on 客户 fetching `sql`, clicked;
    // the browser it opens handed to `use`. False when none opened.
    bool ClickButtonFetching(const char* sql, const std::function<void(CDlgRecordsetBrowser&)>& use,
                             const ColumnButtonSettings& hint = {})
    {
        const CZarnButtonCtrl* button = SetButtonFetching(sql, hint);
        if (!button)
            return false;
        EXPECT_TRUE(ShownAsButton(button->GetRect())) << "drawn over the cell after a repaint";
        return PressButton(*button, use);
    }
    // 订单 on its first order with a button on 客户 fetching `sql`; null when none was set.
    const CZarnButtonCtrl* SetButtonFetching(const char* sql, const ColumnButtonSettings& hint = {})
    {
        if (Open("订单") != 1)
            return nullptr;
        CRegularForm* form = view->GetBrowseForm();
        ClickCell(form, 0, FieldColumn(form, "客户"));
        ColumnButtonSettings settings = hint;
        settings.fetchSql = G(sql);
        settings.caption = G("明细");
        settings.windowTitle = G("订单的明细");
        form->SetCurrentColumnButton(settings);
        return form->GetCurrentColumnButton();
    }
    // The button pressed; the browser it opens handed to `use`. False when none opened.
    bool PressButton(const CZarnButtonCtrl& button, const std::function<void(CDlgRecordsetBrowser&)>& use)
    {
        ModalAnswers answers([&](QDialog* dialog) {
            auto* browser = dynamic_cast<CDlgRecordsetBrowser*>(CWnd::FromWidget(dialog));
            EXPECT_EQ(dialog->windowTitle().toStdString(), "订单的明细");
            if (!browser || !browser->GetList())
                return dialog->reject();
            current = browser;
            use(*browser);
            if (dialog->isVisible())
                Press("退出");
            });
        ClickAt(button.GetRect());
        return answers.seen == 1;
    }
    // Most of the rectangle's inside shows the button face on the screen.
    bool ShownAsButton(CRect rect)
    {
        view->Invalidate();
        Screen::Settle();
        view->LogicalToClient(&rect);
        const QImage shown = Screen::Surface(view)->grab().toImage();
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
        int faced = 0, all = 0;
        for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
            for (int x = rect.left + 3; x < rect.right - 3; ++x, ++all)
                faced += (shown.pixel(x, y) & 0xFFFFFF) == (faceRgb & 0xFFFFFF) ? 1 : 0;
        return all > 0 && faced * 2 > all;
    }
    // One notch of the mouse wheel over the view.
    void Wheel(int delta)
    {
        const QPointF at(100, 100);
        QWheelEvent e(at, Screen::Surface(view)->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Screen::Surface(view), &e);
        Screen::Settle();
    }
    QToolButton* Tool(const char* text) { return Screen::ToolButton(&current->GetToolBar(), text); }
    bool Enabled(const char* text)
    {
        QToolButton* b = Tool(text);
        EXPECT_NE(b, nullptr) << text;
        return b && b->isEnabled();
    }
    void Press(const char* text)
    {
        if (QToolButton* b = Tool(text))
            b->click();
        Screen::Settle();
    }
    void Type(const char* text)
    {
        Screen::Type(Screen::Surface(current->GetList()), text);
        Screen::Settle();
    }
    void Key(Qt::Key key) { Screen::Key(current->GetList(), key); }
    std::string Cell(int column)
    {
        CRecListForm* list = current->GetList();
        return U(list->GetCellText(list->GetCurrentRow(), column));
    }

    CDlgRecordsetBrowser* current = nullptr;
};

constexpr int kBrowserLineColumn = 0;
constexpr int kBrowserOrderColumn = 1;
constexpr int kGoodsColumn = 2;

// The goods hinted in the lines' 商品号 column, found by their number.
ColumnButtonSettings GoodsHint()
{
    ColumnButtonSettings hint;
    hint.hintSql = G("SELECT * FROM [商品] ORDER BY [商品号]");
    hint.hintColumn = kGoodsColumn;
    hint.searchField = G("商品号");
    return hint;
}

} // namespace

TEST_F(RecordsetBrowserScreenTest, TheNewLineTakesTheOrdersKeyAndTheToolBarFollows)
{
    ASSERT_TRUE(ClickButtonFetching("SELECT * FROM [订单明细]", [&](CDlgRecordsetBrowser& browser) {
        CRecListForm* list = browser.GetList();
        ASSERT_EQ(list->GetRowCount(), 3) << "two lines and the blank row";
        EXPECT_FALSE(Enabled("到首部"));
        EXPECT_FALSE(Enabled("前一个"));
        EXPECT_TRUE(Enabled("后一个"));
        EXPECT_TRUE(Enabled("删除"));
        EXPECT_FALSE(Enabled("提交")) << "nothing typed";
        EXPECT_TRUE(Enabled("退出"));

        Press("后一个");
        EXPECT_EQ(list->GetCurrentRow(), 1);
        EXPECT_TRUE(Enabled("前一个"));
        Key(Qt::Key_Down);
        ASSERT_TRUE(list->IsOnNewRow());
        EXPECT_FALSE(Enabled("删除")) << "the blank row is no record";
        Type("3");
        Key(Qt::Key_Right);
        ASSERT_EQ(list->GetCurrentColumn(), kBrowserOrderColumn);
        EXPECT_EQ(Cell(kBrowserOrderColumn), "1001") << "the current order's key";
        Type("9");
        Key(Qt::Key_Backspace);
        EXPECT_EQ(Cell(kBrowserOrderColumn), "1001") << "the key takes no typing";
        Key(Qt::Key_Right);
        Type("2");
        Key(Qt::Key_Right);
        Type("4");
        EXPECT_TRUE(Enabled("提交"));
        Press("提交");
        EXPECT_FALSE(Enabled("提交"));
        EXPECT_EQ(U(list->GetCellText(2, kBrowserLineColumn)), "3");
    }));
    EXPECT_EQ(Stored("SELECT [订单号] FROM [订单明细] WHERE [明细号] = 3 AND [商品号] = 2 AND [数量] = 4"), 1001);
}

// Each button of the browser's tool bar shows its label whole: inside the
// bar that holds it, and as wide as the label's text.
TEST_F(RecordsetBrowserScreenTest, TheToolBarShowsEachLabelWhole)
{
    ASSERT_TRUE(ClickButtonFetching("SELECT * FROM [订单明细]", [&](CDlgRecordsetBrowser& browser) {
        QWidget* dialog = browser.GetWidget();
        QWidget* bar = browser.GetToolBar().GetWidget();
        CWnd* list = browser.GetList();
        for (const char* label : {"到首部", "前一个", "后一个", "到尾部", "删除", "提交", "退出"}) {
            SCOPED_TRACE(label);
            QToolButton* b = Tool(label);
            ASSERT_NE(b, nullptr);
            // What of the button shows: its rectangle cut by each window it lies in.
            QRect shown(b->mapTo(dialog, QPoint(0, 0)), b->size());
            for (QWidget* w = b->parentWidget(); w && w != dialog; w = w->parentWidget())
                shown &= QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
            EXPECT_EQ(shown.size(), b->size()) << "cut by the bar " << bar->height() << " high";
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->contentsRect().width());
            // Nor does the list below cover it.
            EXPECT_LE(shown.bottom(), list->GetWidget()->mapTo(dialog, QPoint(0, 0)).y());
        }
    }));
}

TEST_F(RecordsetBrowserScreenTest, AStatementEndingInTheReadOnlyMarkOpensReadOnly)
{
    ASSERT_TRUE(ClickButtonFetching("SELECT * FROM [订单明细]//R", [&](CDlgRecordsetBrowser& browser) {
        CRecListForm* list = browser.GetList();
        EXPECT_EQ(list->GetRowCount(), 2) << "no blank row";
        EXPECT_FALSE(list->CanEditRecords());
        EXPECT_FALSE(Enabled("删除"));
        EXPECT_FALSE(Enabled("提交"));
        EXPECT_TRUE(Enabled("后一个"));
        Type("7");
        EXPECT_EQ(Cell(kBrowserLineColumn), "1");
    }));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [明细号] = 7"), 0);
}

TEST_F(RecordsetBrowserScreenTest, TheHintColumnOffersTheGoodsAndEnterTakesThem)
{
    constexpr int kPriceColumn = 4;
    const ColumnButtonSettings hint = GoodsHint();
    ASSERT_TRUE(ClickButtonFetching("SELECT * FROM [订单明细]", [&](CDlgRecordsetBrowser& browser) {
        CRecListForm* list = browser.GetList();
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        ASSERT_TRUE(list->IsOnNewRow());
        Type("3");
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        ASSERT_EQ(list->GetCurrentColumn(), kGoodsColumn);
        Type("2");
        CRecSelCtrl* popup = frame->GetRecSelCtrlIfMade();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsVisible());
        CRecViewForSelCtrl* grid = popup->GetGrid();
        EXPECT_EQ(U(grid->GetCellText(grid->GetCurrentRow(), 1)), "笔记本");
        Key(Qt::Key_Down);
        EXPECT_EQ(U(grid->GetCellText(grid->GetCurrentRow(), 1)), "墨水") << "the keys move in the popup";
        Key(Qt::Key_Up);
        Key(Qt::Key_Return);
        EXPECT_FALSE(popup->IsVisible());
        EXPECT_EQ(Cell(kGoodsColumn), "2");
        EXPECT_NE(Cell(kPriceColumn), "") << "the goods' price came along";
        EXPECT_EQ(Cell(kBrowserOrderColumn), "1001") << "the key stays the order's";
        Press("提交");
    }, hint));
    EXPECT_EQ(Stored("SELECT [商品号] FROM [订单明细] WHERE [明细号] = 3 AND [订单号] = 1001"), 2);
}

// A hint popup whose window was closed stays away: typing into the hint
// column goes on as in any column, and no question comes.
TEST_F(RecordsetBrowserScreenTest, AClosedHintPopupStaysAwayAndTypingGoesOn)
{
    const ColumnButtonSettings hint = GoodsHint();
    ASSERT_TRUE(ClickButtonFetching("SELECT * FROM [订单明细]", [&](CDlgRecordsetBrowser& browser) {
        CRecListForm* list = browser.GetList();
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        Type("3");
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        ASSERT_EQ(list->GetCurrentColumn(), kGoodsColumn);
        Type("2");
        CRecSelCtrl* popup = frame->GetRecSelCtrlIfMade();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsVisible());
        popup->SendMessage(WM_CLOSE, 0, 0);
        Screen::Settle();
        ASSERT_TRUE(popup->IsClosed());
        Type("3");
        EXPECT_FALSE(popup->IsVisible());
        EXPECT_EQ(Cell(kGoodsColumn), "23");
        list->CancelRowEdits(); // no goods 23 to store
    }, hint));
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

// A table without a design item shows as the plain list of its fields: its
// button too stays over the current record's 客户 through a repaint, a click
// on another record and scrolling, drawn there and taking the press.
TEST_F(RecordsetBrowserScreenTest, AListFormKeepsItsButtonOverTheCurrentRecord)
{
    for (int order = 1003; order <= 1060; ++order)
        Execute(("INSERT INTO [订单] ([订单号],[客户]) VALUES (" + std::to_string(order) + ", '东方书店')").c_str());
    ASSERT_TRUE(DropTableLayout(*view->GetDocument(), G("订单")));
    const CZarnButtonCtrl* button = SetButtonFetching("SELECT * FROM [订单明细]");
    ASSERT_NE(button, nullptr);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(dynamic_cast<CTableListForm*>(form), nullptr);
    const int customer = FieldColumn(form, "客户");
    const auto overCurrentCell = [&](const char* after) {
        CRect cell = form->GetCellRect(form->GetCurrentPosition().row, customer);
        cell.DeflateRect(1, 1);
        EXPECT_TRUE(button->GetRect() == cell) << after;
        EXPECT_TRUE(ShownAsButton(cell)) << after;
    };
    overCurrentCell("a repaint");

    ClickCell(form, 2, customer);
    ASSERT_EQ(form->GetCurrentRecord(), 2);
    overCurrentCell("a click on another record");

    Wheel(-120);
    ASSERT_GT(form->GetTopRecord(), 0);
    overCurrentCell("scrolling");

    EXPECT_TRUE(PressButton(*button, [](CDlgRecordsetBrowser&) {}));
}

// In 订单's designed layout the button goes with a click on another order's
// cell at once, without pressing itself there: the click opens nothing,
// the next press on the button does.
TEST_F(RecordsetBrowserScreenTest, TheDesignedLayoutsButtonFollowsTheClickWithoutPressing)
{
    const CZarnButtonCtrl* button = SetButtonFetching("SELECT * FROM [订单明细]");
    ASSERT_NE(button, nullptr);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_EQ(dynamic_cast<CTableListForm*>(form), nullptr) << "the designed layout";
    const int customer = FieldColumn(form, "客户");
    {
        ModalAnswers none([](QDialog* dialog) { dialog->reject(); });
        ClickCell(form, 1, customer);
        EXPECT_EQ(none.seen, 0) << "the click opened the browser";
    }
    ASSERT_EQ(form->GetCurrentRecord(), 1);
    CRect cell = form->GetCellRect(1, customer);
    cell.DeflateRect(1, 1);
    EXPECT_TRUE(button->GetRect() == cell) << "moved with the click";
    EXPECT_TRUE(ShownAsButton(cell));
    EXPECT_TRUE(PressButton(*button, [](CDlgRecordsetBrowser&) {}));
}

// A button over the lines of 订单及明细 opens the browser from the lines
// part; the order's view repaints behind it, and its 退出 comes back to the
// order, which still shows its lines and takes the next click.
TEST_F(RecordsetBrowserScreenTest, ALinesButtonOfTheOrdersViewClosesBackToTheOrder)
{
    ASSERT_TRUE(OpenInNavigator("订单及明细"));
    CDataViewForm* orders = view->GetDataView();
    ASSERT_TRUE(orders && orders->GetSubViewForm());
    CRegularForm* lines = orders->GetSubViewForm();
    const int goods = FieldColumn(lines, "商品号");
    ClickSubViewCell(orders, 0, goods);
    ASSERT_TRUE(orders->IsInnerFormActive()) << "the click entered the lines";
    ColumnButtonSettings settings;
    settings.fetchSql = G("SELECT * FROM [订单明细]");
    settings.caption = G("明细");
    settings.windowTitle = G("订单的明细");
    lines->SetCurrentColumnButton(settings);
    const CZarnButtonCtrl* button = lines->GetCurrentColumnButton();
    ASSERT_NE(button, nullptr);

    EXPECT_TRUE(PressButton(*button, [&](CDlgRecordsetBrowser&) {
        view->Invalidate();
        view->UpdateWindow();
    }));
    view->Invalidate();
    Screen::Settle();
    ASSERT_EQ(view->GetDataView(), orders);
    CString order;
    orders->GetCellTextAtRow(orders->GetCurrentRow(), FieldColumn(orders, "订单号"), &order);
    EXPECT_EQ(U(order), "1001");
    CString line;
    orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                           [&](CRegularForm* shown) { shown->GetCellTextAtRow(0, goods, &line); });
    EXPECT_EQ(U(line), "1") << "the order's line";
    ClickSubViewCell(orders, 0, FieldColumn(lines, "数量"));
    EXPECT_TRUE(orders->IsInnerFormActive()) << "the lines take the next click";
}
