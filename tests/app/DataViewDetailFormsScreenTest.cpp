// iOrvane offscreen on the example: the view of orders whose lines stand in
// a block of every order's row (从属). Each shown order lists its own lines,
// also after the orders shown move on, and the cursor goes into a line; a
// line's price too wide for its cell is edited whole, there and in the
// sub-view of the view of orders and their lines.
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "forms/SubStructForm.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/ModalAnswers.h"
#include "tests/StoredFields.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <QImage>
#include <QLabel>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

class DataViewDetailFormsScreenTest : public ExampleProgramTest {
protected:
    static constexpr const char* kView = "订单及其明细行";
    static constexpr int kBlockLines = 2;
    static int DetailColumn(CDataViewForm* orders) { return orders->GetColumnCount() - orders->GetDetailCount(); }
    // The field's cell of every row the form holds, as shown.
    static std::vector<std::string> Column(CRegularForm* form, const char* field)
    {
        std::vector<std::string> shown;
        const int column = FieldColumn(form, field);
        for (int row = 0; row < form->GetRowCount(); ++row) {
            CString text;
            if (form->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                shown.push_back(U(text));
        }
        return shown;
    }
    // Per shown order, the 明细号 of the lines in its row's block.
    static std::map<std::string, std::vector<std::string>> ShownLines(CDataViewForm* orders)
    {
        std::map<std::string, std::vector<std::string>> shown;
        const int key = FieldColumn(orders, "订单号");
        for (int row = 0; orders->LocateRow(row); ++row) {
            CString order;
            if (!orders->GetCellTextAtRow(row, key, &order) || order.IsEmpty())
                continue;
            orders->UseInnerFormAt(row, DetailColumn(orders), 1,
                                   [&](CRegularForm* lines) { shown[U(order)] = Column(lines, "明细号"); });
        }
        return shown;
    }
    // Orders 1003 to 1008 besides 1001 and 1002, each order n with the lines
    // 10n+1 to 10n+k, k being n's last digit (at most the block's two).
    void AddOrders()
    {
        for (int order = 1001; order <= 1008; ++order) {
            if (order > 1002)
                Execute(("INSERT INTO [订单] ([订单号],[客户]) VALUES (" + std::to_string(order) + ", '东方书店')").c_str());
            for (const std::string& line : LinesOf(std::to_string(order)))
                Execute(("INSERT INTO [订单明细] VALUES (" + line + ", " + std::to_string(order) + ", 1, 1, 2)").c_str());
        }
    }
    static std::vector<std::string> LinesOf(const std::string& order)
    {
        const int n = std::stoi(order);
        std::vector<std::string> lines;
        for (int k = 1; k <= std::min(kBlockLines, n % 10); ++k)
            lines.push_back(std::to_string(n * 10 + k));
        return lines;
    }
    // A press in the cell of the line's field in the row's block of lines.
    void ClickLineCell(CDataViewForm* orders, int row, int line, const char* field)
    {
        CRect cell;
        orders->UseInnerFormAt(row, DetailColumn(orders), 1, [&](CRegularForm* lines) {
            cell = lines->GetCellRect(line, FieldColumn(lines, field));
        });
        ClickAt(cell);
    }
    void Type(const char* text)
    {
        for (const QChar ch : QString::fromUtf8(text))
            SendKey(view, Qt::Key_unknown, QString(ch));
    }
    // A failed save asks whether to drop the row: answered no, its text kept.
    void RefuseSaveQuestions()
    {
        saveQuestions.emplace([this](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                asked += " | " + label->text().toStdString();
            dialog->reject();
        });
    }
    std::optional<ModalAnswers> saveQuestions;
    std::string asked;
    // Line 9 of goods 2, quantity 4, typed into the empty line of the row's block.
    void TypeNewLine(CDataViewForm* orders, int row)
    {
        const struct {
            const char* field;
            const char* typed;
        } cells[] = {{"明细号", "9"}, {"商品号", "2"}, {"数量", "4"}};
        for (const auto& c : cells) {
            ClickLineCell(orders, row, 0, c.field);
            Type(c.typed);
        }
    }
    CDataViewForm* OpenOrders()
    {
        RefuseSaveQuestions();
        // Room for several orders with their lines.
        frame->MoveWindow(CRect(0, 0, 900, 1000));
        QApplication::processEvents();
        std::string batch;
        const CMsgBatch::DetailsPresenter previous = CMsgBatch::SetDetailsPresenter(
            [&](const CString& texts, const CString& details) { batch = U(texts + details); });
        OpenInNavigator(kView);
        CMsgBatch::SetDetailsPresenter(previous);
        EXPECT_EQ(batch, "");
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        CDataViewForm* orders = view->GetDataView();
        EXPECT_NE(orders, nullptr);
        if (orders) {
            EXPECT_EQ(orders->HasDetailForms(), 1);
        }
        return orders && orders->HasDetailForms() ? orders : nullptr;
    }
};

TEST_F(DataViewDetailFormsScreenTest, EveryShownOrderListsItsOwnLinesPageByPage)
{
    AddOrders();
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->HasSubView(), 0);
    std::map<std::string, std::vector<std::string>> firstPage = ShownLines(orders);
    ASSERT_GE(firstPage.size(), 2u) << "several orders are shown at once";
    for (const auto& [order, lines] : firstPage)
        EXPECT_EQ(lines, LinesOf(order)) << order;

    // Down past the last shown order: the next orders come into view.
    const int top = orders->GetTopRecord();
    for (int i = 0; i < orders->GetVisibleRowCount(); ++i)
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    ASSERT_GT(orders->GetTopRecord(), top);
    std::map<std::string, std::vector<std::string>> nextPage = ShownLines(orders);
    int newlyShown = 0;
    for (const auto& [order, lines] : nextPage) {
        newlyShown += firstPage.count(order) == 0;
        EXPECT_EQ(lines, LinesOf(order)) << order;
    }
    EXPECT_GT(newlyShown, 0);
}

// The cursor goes into the first order's first line; while it stands there
// the property lines name the detail part.
TEST_F(DataViewDetailFormsScreenTest, TheCursorEntersALineOfTheShownOrder)
{
    AddOrders();
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRect cell;
    orders->UseInnerFormAt(0, DetailColumn(orders), 1, [&](CRegularForm* lines) {
        cell = lines->GetCellRect(0, FieldColumn(lines, "数量"));
    });
    ClickAt(cell);
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(orders->GetActiveInnerForm(), orders->GetDetail(0));
    CStringArray properties;
    CString query;
    orders->AppendPropertyLines(&properties, &query);
    ASSERT_GT(properties.GetSize(), 0);
    EXPECT_NE(U(properties[0]).find("(从属结构)"), std::string::npos) << U(properties[0]);
}

// A line typed into the block of the second shown order is stored under that
// order, not the one the cursor came from; the triggers take its quantity
// off the stock.
TEST_F(DataViewDetailFormsScreenTest, ALineTypedInAnOrdersBlockIsStoredUnderThatOrder)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(Column(orders, "订单号"), (std::vector<std::string>{"1001", "1002"}));
    ASSERT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 200);
    TypeNewLine(orders, 1);
    EXPECT_EQ(orders->GetCurrentRecord(), 1) << "the order whose line it is";
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_EQ(saveQuestions->seen, 0) << asked;
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 订单号 FROM 订单明细 WHERE 明细号 = 9"), 1002);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 196);
}

// A line typed into the first order's block and left for the second order's
// block is stored under the first order before the cursor moves.
TEST_F(DataViewDetailFormsScreenTest, ALineLeftForAnotherOrdersBlockIsStoredUnderItsOwnOrder)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    TypeNewLine(orders, 0);
    ClickLineCell(orders, 1, 0, "明细号");
    Screen::Settle();
    EXPECT_EQ(saveQuestions->seen, 0) << asked;
    EXPECT_EQ(Stored("SELECT 订单号 FROM 订单明细 WHERE 明细号 = 9"), 1001);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 196);
    EXPECT_EQ(orders->GetCurrentRecord(), 1);
}

// A quantity changed and then the line deleted in the second shown order's
// block go to that order's line; the first order's line stays as it was.
TEST_F(DataViewDetailFormsScreenTest, ALineOfTheSecondOrderIsChangedAndDeletedInItsBlock)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 2, 3, 6)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 200);
    ClickLineCell(orders, 1, 0, "数量");
    ASSERT_TRUE(orders->IsInnerFormActive());
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    Type("7");
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_EQ(saveQuestions->seen, 0) << asked;
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 2"), 7);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 198) << "the change of 2 is taken off";

    ClickLineCell(orders, 1, 0, "数量");
    recorder.answer = IDYES;
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "删除当前记录"}));
    Screen::Settle();
    recorder.answer = 0;
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细 WHERE 订单号 = 1002"), 0);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 205) << "the deleted 7 is given back";
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 3);
    EXPECT_EQ(Stored("SELECT 订单号 FROM 订单明细 WHERE 明细号 = 1"), 1001);
    EXPECT_EQ(ShownLines(orders)["1001"], std::vector<std::string>{"1"});
    EXPECT_EQ(ShownLines(orders)["1002"], std::vector<std::string>{});
}

// With lines in both shown orders, a quantity changed in the first order's
// block goes to that order's line, whichever order's lines were read last.
TEST_F(DataViewDetailFormsScreenTest, ALineOfTheFirstOrderIsChangedInItsBlock)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 2, 3, 6)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ClickLineCell(orders, 1, 0, "数量");
    ClickLineCell(orders, 0, 0, "数量");
    ASSERT_TRUE(orders->IsInnerFormActive());
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    Type("8");
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_EQ(saveQuestions->seen, 0) << asked;
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 8);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 2"), 5);
}

// A customer typed into the second shown order's own cell is stored in that
// order when the cursor leaves it; the first order keeps its customer.
TEST_F(DataViewDetailFormsScreenTest, AFieldTypedInAnotherOrdersRowIsStoredInThatOrder)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(Column(orders, "订单号"), (std::vector<std::string>{"1001", "1002"}));
    const std::string first = StoredText("SELECT 客户 FROM 订单 WHERE 订单号 = 1001");
    ClickCell(orders, 1, FieldColumn(orders, "客户"));
    EXPECT_EQ(orders->GetCurrentRecord(), 1) << "the order whose row it is";
    SendKey(view, Qt::Key_End, QString());
    Type("分店");
    ClickCell(orders, 0, FieldColumn(orders, "订单号"));
    Screen::Settle();
    EXPECT_EQ(saveQuestions->seen, 0) << asked;
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(StoredText("SELECT 客户 FROM 订单 WHERE 订单号 = 1001"), first);
    const std::string second = StoredText("SELECT 客户 FROM 订单 WHERE 订单号 = 1002");
    EXPECT_NE(second.find("分店"), std::string::npos) << second;
}

// The orders count their pieces (件数) through a trigger.
class DataViewDetailFormsTriggerScreenTest : public DataViewDetailFormsScreenTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"订单", "件数", kFieldLong}};
        DataViewDetailFormsScreenTest::SetUp();
        CountOrderPieces();
    }
};

// A line saved in the second order's block shows that order's new count at
// once; the first order's row keeps its own.
TEST_F(DataViewDetailFormsTriggerScreenTest, ALineWhoseTriggerWritesItsOrderShowsTheNewCountInItsRow)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(Column(orders, "件数"), (std::vector<std::string>{"0", "0"}));
    TypeNewLine(orders, 1);
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_EQ(saveQuestions->seen, 0) << asked;
    EXPECT_EQ(Stored("SELECT 件数 FROM 订单 WHERE 订单号 = 1002"), 4);
    EXPECT_EQ(Stored("SELECT 件数 FROM 订单 WHERE 订单号 = 1001"), 0);
    EXPECT_EQ(Column(orders, "件数"), (std::vector<std::string>{"0", "4"}));
    EXPECT_EQ(Column(orders, "订单号"), (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(ShownLines(orders)["1002"], std::vector<std::string>{"9"});
}

} // namespace

// Two lines of order 1001, the second priced too wide for its cell; a view
// of orders shows them, and the lines' cells stand where lineCell says.
class WidePriceEditTest : public DataViewDetailFormsScreenTest {
protected:
    using LineCell = std::function<CRect(int line, const char* field)>;
    void SetUp() override
    {
        DataViewDetailFormsScreenTest::SetUp();
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1001, 2, 1, -99999999999.99)");
        file = U(ProjectDatabasePath(project));
        for (const char* sql : kOthers)
            others.push_back(StoredRows(file, sql));
    }
    // A cell's pixels on the screen with the frame's room round it.
    QImage Shown(const QImage& screen, CRect cell)
    {
        view->LogicalToClient(&cell);
        cell.InflateRect(3, 3);
        const qreal ratio = screen.devicePixelRatio();
        return screen.copy(QRectF(cell.left * ratio, cell.top * ratio, cell.Width() * ratio, cell.Height() * ratio)
                               .toRect());
    }
    // From the first line's 明细号 into the second line's price: the edit
    // box holds the whole price in that cell, the screen shows what a full
    // repaint shows, the cell left its own text again. A new price typed
    // and the line left for the first one stores that price, nothing else.
    void EditTheWidePrice(CDataViewForm* orders, const LineCell& lineCell)
    {
        QWidget* top = view->GetWidget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        const CRect number = lineCell(0, "明细号"), price = lineCell(1, "单价");
        ASSERT_FALSE(number.IsRectEmpty() || price.IsRectEmpty());
        Screen::Settle();
        before = view->GetSurface()->copy();

        ClickAt(number);
        ClickAt(price);
        Screen::Settle();
        clicked = view->GetSurface()->copy();
        ASSERT_TRUE(orders->IsInnerFormActive());
        CUnit* unit = orders->GetActiveUnit();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(U(unit->GetText()), "-99999999999.99");
        RECT box{};
        unit->GetRect(&box);
        EXPECT_TRUE(price.PtInRect(CRect(box).CenterPoint())) << "the edit box stands in the clicked cell";
        EXPECT_EQ(Shown(clicked, number), Shown(before, number)) << "the cell left: its own text, no frame";
        EXPECT_NE(Shown(clicked, price), Shown(before, price)) << "the clicked cell: the edit box";
        view->Invalidate(FALSE);
        view->UpdateWindow();
        const QImage repainted = view->GetSurface()->copy();
        EXPECT_EQ(Shown(clicked, price), Shown(repainted, price)) << "a full repaint shows the same";
        EXPECT_EQ(Shown(repainted, number), Shown(before, number));

        SendKey(view, Qt::Key_End, QString());
        for (int i = 0, typed = unit->GetText().GetLength(); i < typed; ++i)
            SendKey(view, Qt::Key_Backspace, "\b");
        Type("4321.5");
        ClickAt(number);
        Screen::Settle();
        EXPECT_EQ(saveQuestions->seen, 0) << asked;
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        EXPECT_EQ(StoredRows(file, "SELECT 单价 FROM 订单明细 WHERE 明细号 = 2"), StoredRows(file, "SELECT 4321.5"));
        for (size_t i = 0; i < others.size(); ++i)
            EXPECT_EQ(StoredRows(file, kOthers[i]), others[i]) << kOthers[i];
    }

    // The share of dark pixels on the one-pixel ring two pixels round the cell.
    double DarkRound(const QImage& screen, CRect cell)
    {
        const QImage shown = Shown(screen, cell);
        int dark = 0, all = 0;
        for (int y = 1; y < shown.height() - 1; ++y)
            for (int x = 1; x < shown.width() - 1; ++x)
                if (x == 1 || y == 1 || x == shown.width() - 2 || y == shown.height() - 2) {
                    ++all;
                    dark += qGray(shown.pixel(x, y)) < 128;
                }
        return all ? double(dark) / all : 0;
    }

    QImage before, clicked;
    static constexpr const char* kOthers[] = {
        "SELECT 明细号, 订单号, 商品号, 数量 FROM 订单明细 ORDER BY 明细号",
        "SELECT 单价 FROM 订单明细 WHERE 明细号 <> 2", "SELECT * FROM 订单 ORDER BY 订单号",
        "SELECT * FROM 商品 ORDER BY 商品号"};
    std::string file;
    std::vector<std::vector<std::vector<std::string>>> others;
};

// The lines in a block of the order's row; the frame comes round the clicked
// cell and leaves the cell it was in.
TEST_F(WidePriceEditTest, TheWidePriceOfALineInAnOrdersBlockIsEditedWhole)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    const LineCell lineCell = [&](int line, const char* field) {
        CRect cell;
        orders->UseInnerFormAt(0, DetailColumn(orders), 1,
                               [&](CRegularForm* lines) { cell = lines->GetCellRect(line, FieldColumn(lines, field)); });
        return cell;
    };
    EditTheWidePrice(orders, lineCell);
    EXPECT_GT(DarkRound(clicked, lineCell(1, "单价")), 0.9) << "the frame round the clicked cell";
    EXPECT_LT(DarkRound(clicked, lineCell(0, "明细号")), 0.1) << "none round the cell left";
}

// The lines in the sub-view under the current order.
TEST_F(WidePriceEditTest, TheWidePriceOfALineInTheSubViewIsEditedWhole)
{
    RefuseSaveQuestions();
    ASSERT_TRUE(OpenInNavigator("订单及明细"));
    CDataViewForm* orders = view->GetDataView();
    ASSERT_TRUE(orders && orders->HasSubView());
    EditTheWidePrice(orders, [&](int line, const char* field) {
        CRect cell;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                               [&](CRegularForm* lines) { cell = lines->GetCellRect(line, FieldColumn(lines, field)); });
        return cell;
    });
}
