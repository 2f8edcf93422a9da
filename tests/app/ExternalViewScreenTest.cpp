// iOrvane offscreen on the example: a view over another database (外部视图)
// opens from the navigator with the records of that database's table, typed
// as that database keeps them, in the goods' designed layout. Its records are
// read through " IN " and written back there: a stock typed and saved lands in
// that database, never in the project's. Faulty designs are refused with the
// reason.
#include "app/DlgPrompt.h"
#include "calc/MsgBatch.h"
#include "project/FormListBlob.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/ModalAnswers.h"
#include "tests/SecondProgram.h"
#include "tests/app/DesignItemCopy.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/TestServer.h"
#include "tests/odbc/DbfBytes.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kExternalViewKind = 0x1300;
constexpr int kViewSource = 1;
constexpr char kView[] = "外部货品";
constexpr char kServerTable[] = "r9_goods";
// Set for the second runtime, which holds the server's goods: the file whose
// appearance ends it.
constexpr const char* kHolderEnds = "ORVANE_EXTERNAL_HOLDER_ENDS";
constexpr const char* kHolderReady = "EXTERNAL-GOODS-HELD";
constexpr char kHeldElsewhere[] = "有其他用户或记录集以排他方式使用创建本结果集的基表。\n本结果集不能建立。";
// The lines of the other file's orders 1001 and 1002, by 明细号.
const std::vector<std::string> kOtherLines[] = {{"51", "53"}, {"52", "54", "55"}};

class ExternalViewScreenTest : public ExampleProgramTest {
protected:
    // The goods' own layout, its units naming `table` of the database the
    // connect text reaches; 单价 left without a field.
    void AddExternalView(const CString& table, const CString& connect, const CString& condition = CString(),
                         bool bindFields = true)
    {
        AddExternalLayout("商品", "单价", table, connect, condition, bindFields);
    }
    // The layout of the project's table item `layout` over `table` of the
    // other database; the unit of `unbound` shows no field.
    void AddExternalLayout(const char* layout, const char* unbound, const CString& table, const CString& connect,
                           const CString& condition, bool bindFields)
    {
        CZarnDoc* doc = view->GetDocument();
        std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetTables(), G(layout));
        ASSERT_TRUE(design);
        design->SetGeneratorTexts(CString(), CString());
        design->SetSubKind(int(kExternalViewKind));
        design->DocumentText(FormText::ConnectString) = connect;
        design->DocumentText(FormText::FilterCondition) = condition;
        for (int f = 0; f < design->GetCount(); ++f)
            design->GetFormAt(f)->ForEachNode([&](int, CGridNode& node) {
                CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
                if (!binding)
                    return;
                FieldDefinition& d = binding->Definition();
                d.sourceKind = kViewSource;
                d.tableName = table;
                if (d.fieldName == G(unbound) || !bindFields)
                    d.fieldName.Empty();
            });
        ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetViews(), G(kView), *design, kExternalViewKind,
                                         int(kExternalViewKind)));
        frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    }
    // The other database: a Jet file beside the project with goods of its own.
    CString MakeOtherDatabase()
    {
        const CString path = CString::FromUtf8(m_dir.filePath("外部.mdb").toStdString());
        CDaoDatabase other;
        other.Create(path);
        CDaoTableDef def(&other);
        def.Create(G("货品"));
        def.CreateField(G("商品号"), dbLong, 4, 0);
        def.CreateField(G("名称"), dbText, 20, 0);
        def.CreateField(G("库存"), dbLong, 4, 0);
        def.Append();
        CDaoIndexInfo key;
        key.m_strName = G("主索引");
        key.SetFields({{G("商品号"), FALSE}});
        key.m_bPrimary = TRUE;
        def.CreateIndex(key);
        def.Close();
        other.Execute(G("INSERT INTO [货品] VALUES (1, '外部钢笔', 30)"), dbFailOnError);
        other.Execute(G("INSERT INTO [货品] VALUES (2, '外部纸', 40)"), dbFailOnError);
        other.Close();
        return path;
    }
    // Another project's file: its goods at prices of its own, and a line of
    // its orders, in tables named as the project's.
    CString MakeOtherOrderLines()
    {
        const CString path = CString::FromUtf8(m_dir.filePath("外部明细.mdb").toStdString());
        CDaoDatabase other;
        other.Create(path);
        MakeKeyedTable(other, "商品", {{"商品号", dbLong}, {"名称", dbText}, {"单价", dbCurrency}, {"库存", dbLong}});
        MakeKeyedTable(other, "订单明细",
                       {{"明细号", dbLong}, {"订单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}, {"单价", dbCurrency}});
        other.Execute(G("INSERT INTO [商品] VALUES (1, '外部钢笔', 20.25, 5)"), dbFailOnError);
        other.Execute(G("INSERT INTO [商品] VALUES (2, '外部本', 33.5, 5)"), dbFailOnError);
        other.Execute(G("INSERT INTO [订单明细] VALUES (1, 1001, 1, 3, 20.25)"), dbFailOnError);
        other.Close();
        return path;
    }
    // A table whose first field is its primary key.
    static void MakeKeyedTable(CDaoDatabase& db, const char* name,
                               std::initializer_list<std::pair<const char*, short>> fields)
    {
        CDaoTableDef def(&db);
        def.Create(G(name));
        for (const auto& [field, type] : fields)
            def.CreateField(G(field), type, type == dbText ? 20 : 0, 0);
        def.Append();
        CDaoIndexInfo key;
        key.m_strName = G("主索引");
        key.SetFields({{G(fields.begin()->first), FALSE}});
        key.m_bPrimary = TRUE;
        def.CreateIndex(key);
        def.Close();
    }
    // Another project's file with orders 1001 and 1002 and lines of its own
    // (kOtherLines), in tables named as the project's.
    CString MakeOtherOrders()
    {
        const CString path = CString::FromUtf8(m_dir.filePath("外部订单.mdb").toStdString());
        CDaoDatabase other;
        other.Create(path);
        MakeKeyedTable(other, "订单", {{"订单号", dbLong}, {"客户", dbText}, {"日期", dbDate}});
        MakeKeyedTable(other, "订单明细",
                       {{"明细号", dbLong}, {"订单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}, {"单价", dbCurrency}});
        for (const char* sql : {"INSERT INTO [订单] ([订单号],[客户]) VALUES (1001, '外部书店')",
                                "INSERT INTO [订单] ([订单号],[客户]) VALUES (1002, '外部文具')",
                                "INSERT INTO [订单明细] VALUES (51, 1001, 1, 3, 20.25)",
                                "INSERT INTO [订单明细] VALUES (52, 1002, 2, 4, 33.5)",
                                "INSERT INTO [订单明细] VALUES (53, 1001, 2, 6, 33.5)",
                                "INSERT INTO [订单明细] VALUES (54, 1002, 1, 8, 20.25)",
                                "INSERT INTO [订单明细] VALUES (55, 1002, 3, 9, 8.8)"})
            other.Execute(G(sql), dbFailOnError);
        other.Close();
        return path;
    }
    // The example's view `source` stored as the view over another database
    // kView, over the file at `path`.
    void AddOverOtherOrders(const char* source, const CString& path)
    {
        CZarnDoc* doc = view->GetDocument();
        std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetViews(), G(source));
        ASSERT_TRUE(design);
        design->SetSubKind(int(kExternalViewKind));
        design->DocumentText(FormText::ConnectString) = "\"" + path + "\"";
        ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetViews(), G(kView), *design, kExternalViewKind,
                                         int(kExternalViewKind)));
        frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    }
    // The example's view `source` over the other file's orders, opened with
    // nothing said; the project holds a line of order 1001 of its own.
    CDataViewForm* OpenOverOtherOrders(const char* source, CString* path)
    {
        *path = MakeOtherOrders();
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
        AddOverOtherOrders(source, *path);
        std::string said;
        CDataViewForm* orders = OpenView(&said);
        EXPECT_EQ(said, "");
        return orders;
    }
    // The 明细号 of the lines the row's inner form in `column` shows.
    static std::vector<std::string> LineNumbers(CDataViewForm* orders, int row, int column)
    {
        std::vector<std::string> shown;
        orders->UseInnerFormAt(row, column, 1, [&](CRegularForm* lines) {
            for (int line = 0; line < lines->GetRowCount(); ++line) {
                CString text;
                if (lines->GetCellTextAtRow(line, FieldColumn(lines, "明细号"), &text) && !text.IsEmpty())
                    shown.push_back(U(text));
            }
        });
        return shown;
    }
    static COleVariant OtherValue(const CString& path, const char* sql)
    {
        CDaoDatabase other;
        other.Open(path, FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&other);
        rs.Open(dbOpenSnapshot, G(sql));
        COleVariant value = rs.IsEOF() ? COleVariant() : rs.GetFieldValue(0);
        rs.Close();
        other.Close();
        return value;
    }
    static long OtherStock(const CString& path, int goods)
    {
        CDaoDatabase other;
        other.Open(path, FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&other);
        rs.Open(dbOpenSnapshot, G(("SELECT [库存] FROM [货品] WHERE [商品号] = " + std::to_string(goods)).c_str()));
        COleVariant value = rs.IsEOF() ? COleVariant() : rs.GetFieldValue(0);
        rs.Close();
        other.Close();
        if (value.vt == VT_NULL || value.vt == VT_EMPTY)
            return -1;
        value.ChangeType(VT_I4);
        return value.lVal;
    }
    static std::string Cell(CRegularForm* form, int row, const char* field)
    {
        CString text;
        form->GetCellTextAtRow(row, FieldColumn(form, field), &text);
        return U(text);
    }
    // The view opened by a double click; what the batch and the boxes said.
    CDataViewForm* OpenView(std::string* said)
    {
        const CMsgBatch::DetailsPresenter previous = CMsgBatch::SetDetailsPresenter(
            [&](const CString& texts, const CString& details) { *said += U(texts + details); });
        OpenInNavigator(kView);
        CMsgBatch::SetDetailsPresenter(previous);
        for (const auto& box : recorder.boxes)
            *said += U(box.text);
        return view->GetDataView();
    }
    // The server's goods made anew: 1 远程笔 5, 2 远程纸 6.
    static void MakeServerGoods()
    {
        const std::string table = kServerTable;
        ASSERT_EQ(RunOnTestServer("DROP TABLE IF EXISTS " + table), "");
        ASSERT_EQ(RunOnTestServer("CREATE TABLE " + table +
                                  " (\"商品号\" integer PRIMARY KEY, \"名称\" varchar(20), \"库存\" integer)"),
                  "");
        ASSERT_EQ(RunOnTestServer("INSERT INTO " + table + " VALUES (1, '远程笔', 5), (2, '远程纸', 6)"), "");
    }
    static CString ServerIn() { return CString("\"\" [") + TestServerConnect().c_str() + "]"; }
    static std::string ServerStocks()
    {
        return ValueOnTestServer(std::string("SELECT string_agg(\"库存\"::text, ',' ORDER BY \"商品号\") FROM ") +
                                 kServerTable);
    }
    // The view's item clicked in the navigator, then `command` chosen in its
    // menu; the summaries of the prompts that showed, each closed.
    std::vector<std::string> ChooseForView(const char* command)
    {
        std::vector<std::string> summaries;
        AppTest::ModalAnswers answers([&summaries](QDialog* dialog) {
            auto* summary = ChildById<QPlainTextEdit>(dialog, CDlgPrompt::IDC_SUMMARY);
            summaries.push_back(summary ? summary->toPlainText().toStdString() : "a dialog without a summary");
            dialog->reject();
        });
        auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, kView) : nullptr;
        if (!item) {
            ADD_FAILURE() << "no " << kView << " in the navigator";
            return summaries;
        }
        Screen::Click(nav, item);
        Screen::Settle();
        Screen::ChooseInNextPopup(command);
        Screen::RightClick(nav, item);
        Screen::WaitIdle();
        return summaries;
    }
    // A stock typed into the first record's cell, saved by moving on.
    void TypeStock(CDataViewForm* goods, const char* typed)
    {
        ClickCell(goods, 0, FieldColumn(goods, "库存"));
        SendKey(view, Qt::Key_End, QString());
        SendKey(view, Qt::Key_Backspace, "\b");
        SendKey(view, Qt::Key_Backspace, "\b");
        TypeText(view, typed);
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
        Screen::Settle();
    }
};

TEST_F(ExternalViewScreenTest, TheOtherFilesGoodsAreShownAndAStockTypedLandsThere)
{
    const CString path = MakeOtherDatabase();
    AddExternalView(G("货品"), "\"" + path + "\"");
    std::string said;
    CDataViewForm* goods = OpenView(&said);
    ASSERT_NE(goods, nullptr) << said;
    EXPECT_EQ(said, "");
    EXPECT_EQ(U(goods->GetTableName()), "货品");
    EXPECT_EQ(Cell(goods, 0, "名称"), "外部钢笔");
    EXPECT_EQ(Cell(goods, 1, "名称"), "外部纸");
    EXPECT_EQ(Cell(goods, 0, "库存"), "30");
    EXPECT_TRUE(goods->IsUpdatable());

    TypeStock(goods, "75");
    EXPECT_EQ(OtherStock(path, 1), 75);
    EXPECT_EQ(OtherStock(path, 2), 40);
    EXPECT_EQ(Cell(goods, 0, "库存"), "75");
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100) << "the project's goods stay";
}

// The project relates its goods to its order lines by 商品号. Over another
// database's lines the goods number typed looks its price up in that
// database's goods, never in the project's goods of the same name; the line
// stored there takes it.
TEST_F(ExternalViewScreenTest, AGoodsNumberTypedTakesThePriceOfTheOtherDatabasesGoods)
{
    const CString path = MakeOtherOrderLines();
    AddExternalLayout("订单明细", "", G("订单明细"), "\"" + path + "\"", CString(), true);
    std::string said;
    CDataViewForm* lines = OpenView(&said);
    ASSERT_NE(lines, nullptr) << said;
    ASSERT_TRUE(lines->IsUpdatable());
    ASSERT_EQ(Cell(lines, 0, "商品号"), "1");

    ClickCell(lines, 0, FieldColumn(lines, "商品号"));
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    TypeText(view, "2");
    ClickCell(lines, 0, FieldColumn(lines, "数量"));
    EXPECT_NE(Cell(lines, 0, "单价").find("33.5"), std::string::npos) << Cell(lines, 0, "单价");
    EXPECT_EQ(Cell(lines, 0, "单价").find("6"), std::string::npos) << "not the project's 笔记本";

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    COleVariant price = OtherValue(path, "SELECT [单价] FROM [订单明细] WHERE [明细号] = 1");
    price.ChangeType(VT_R8);
    EXPECT_DOUBLE_EQ(price.dblVal, 33.5);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细 WHERE 明细号 = 1"), 0) << "the project's lines stay";
    for (const auto& box : recorder.boxes)
        ADD_FAILURE() << U(box.text);
}

// 订单及明细 over another project's file whose orders and lines are named
// as the project's: each order lists exactly its own lines of that file,
// never the project's lines of the same order; a quantity typed into the
// sub-view is stored in that file, and the project's lines and stock stay.
TEST_F(ExternalViewScreenTest, AnOrderOfTheOtherFileListsItsOwnLinesAndAQuantityTypedLandsThere)
{
    CString path;
    CDataViewForm* orders = OpenOverOtherOrders("订单及明细", &path);
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(orders->GetSubViewForm(), nullptr);
    auto shownLines = [&] { return LineNumbers(orders, orders->GetCurrentRow(), orders->GetSubViewColumn()); };
    const struct {
        const char* customer;
        std::vector<std::string> lines;
    } orderLines[] = {{"外部书店", kOtherLines[0]}, {"外部文具", kOtherLines[1]}};
    for (const auto& o : orderLines) {
        SCOPED_TRACE(o.customer);
        EXPECT_EQ(Cell(orders, orders->GetCurrentRow(), "客户"), o.customer);
        EXPECT_EQ(shownLines(), o.lines);
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
        Screen::Settle();
    }

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "第一个记录"}));
    Screen::Settle();
    ASSERT_EQ(shownLines(), orderLines[0].lines);
    const long stock = Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2");
    ClickSubViewCell(orders, 1, FieldColumn(orders->GetSubViewForm(), "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    TypeText(view, "7");
    SendKey(view, Qt::Key_Up, QString());
    Screen::Settle();
    for (const auto& box : recorder.boxes)
        ADD_FAILURE() << U(box.text);
    const struct {
        const char* sql;
        double value;
    } stored[] = {{"SELECT [数量] FROM [订单明细] WHERE [明细号] = 53", 7},
                  {"SELECT [数量] FROM [订单明细] WHERE [明细号] = 51", 3},
                  {"SELECT [订单号] FROM [订单明细] WHERE [明细号] = 53", 1001},
                  {"SELECT [单价] FROM [订单明细] WHERE [明细号] = 53", 33.5},
                  {"SELECT Count(*) FROM [订单明细]", 5}};
    for (const auto& s : stored) {
        COleVariant value = OtherValue(path, s.sql);
        value.ChangeType(VT_R8);
        EXPECT_DOUBLE_EQ(value.dblVal, s.value) << s.sql;
    }
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 2) << "the project's line stays";
    EXPECT_EQ(Stored("SELECT Count(*) FROM 订单明细"), 1);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), stock) << "the project's stock stays";
}

// 订单及其明细行 over that file: each order's block lists its own lines of
// the file, as many as the block holds.
TEST_F(ExternalViewScreenTest, EachOrderOfTheOtherFileListsItsOwnLinesInItsBlock)
{
    CString path;
    CDataViewForm* orders = OpenOverOtherOrders("订单及其明细行", &path);
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->GetDetailCount(), 1);
    const int block = orders->GetColumnCount() - 1;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const std::vector<std::string>& own = kOtherLines[row];
        EXPECT_EQ(LineNumbers(orders, row, block),
                  std::vector<std::string>(own.begin(), own.begin() + std::min<size_t>(2, own.size())));
    }
}

// 打开(只读) keeps the other database as it is, as for any view.
TEST_F(ExternalViewScreenTest, OpenedReadOnlyAStockTypedChangesNothing)
{
    const CString path = MakeOtherDatabase();
    AddExternalView(G("货品"), "\"" + path + "\"");
    CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
    HTREEITEM item = AppTest::FindTreeItem(nav, nav.GetRootItem(), kView);
    ASSERT_NE(item, nullptr);
    nav.SelectItem(item);
    nav.OnCmdMsg(33041, CN_COMMAND, nullptr, nullptr); // 打开(只读)
    Screen::Settle();
    CDataViewForm* goods = view->GetDataView();
    ASSERT_NE(goods, nullptr);
    EXPECT_FALSE(goods->IsUpdatable());
    TypeStock(goods, "75");
    EXPECT_EQ(OtherStock(path, 1), 30);
}

TEST_F(ExternalViewScreenTest, TheViewsConditionChoosesTheRecords)
{
    AddExternalView(G("货品"), "\"" + MakeOtherDatabase() + "\"", G("[商品号] = 2"));
    std::string said;
    CDataViewForm* goods = OpenView(&said);
    ASSERT_NE(goods, nullptr) << said;
    EXPECT_EQ(Cell(goods, 0, "名称"), "外部纸");
    EXPECT_EQ(Cell(goods, 1, "名称"), "");
}

TEST_F(ExternalViewScreenTest, AFaultyDesignIsRefusedWithItsReason)
{
    const struct {
        const char* connect;
        bool bindFields;
        const char* reason;
    } cases[] = {
        {"\"\" [ODBC;UID=u;PWD=p]", true, "没有指明数据源"},
        {"\"x.mdb\"", false, "视图中没有包含字段单元。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connect);
        AddExternalView(G("货品"), G(c.connect), CString(), c.bindFields);
        std::string said;
        EXPECT_EQ(OpenView(&said), nullptr);
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.find("PWD=p"), std::string::npos) << "the password is not shown";
        recorder.boxes.clear();
        CDesignCategory& views = view->GetDocument()->GetViews();
        views.RemoveAt(views.Find(G(kView)));
    }
}

// The same view over a folder of dBase tables: a name typed lands in the
// .dbf as another program reads it, and every other byte of it stays.
TEST_F(ExternalViewScreenTest, ADbaseFoldersGoodsTakeANameTyped)
{
    using namespace dbf_bytes;
    if (!HaveOgrinfo())
        GTEST_SKIP() << "GDAL's ogrinfo is not installed";
    const QString folder = m_dir.filePath(QStringLiteral("dbase"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string number = Gbk("商品号"), name = Gbk("名称"), stock = Gbk("库存");
    const std::vector<Field> fields = {{number.c_str(), 'N', 5}, {name.c_str(), 'C', 20}, {stock.c_str(), 'N', 5}};
    const std::string path = folder.toStdString() + "/goods.dbf";
    const Bytes before = MakeDbf(0x03, 0x7A, fields,
                                 {" " + Right("1", 5) + dbf_bytes::Cell(Gbk("外部钢笔"), 20) + Right("30", 5),
                                  " " + Right("2", 5) + dbf_bytes::Cell(Gbk("外部纸"), 20) + Right("40", 5)});
    Write(path, before);
    AddExternalView("goods", "\"" + CString::FromUtf8(folder.toStdString()) + "\" [dBase IV;]");
    std::string said;
    CDataViewForm* goods = OpenView(&said);
    ASSERT_NE(goods, nullptr) << said;
    EXPECT_EQ(said, "");
    ASSERT_EQ(Cell(goods, 0, "名称"), "外部钢笔");
    EXPECT_TRUE(goods->IsUpdatable());

    ClickCell(goods, 0, FieldColumn(goods, "名称"));
    SendKey(view, Qt::Key_End, QString());
    for (int i = 0; i < 4; ++i)
        SendKey(view, Qt::Key_Backspace, "\b");
    TypeText(view, "钢笔甲");
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    for (const auto& box : recorder.boxes)
        ADD_FAILURE() << U(box.text);
    EXPECT_EQ(Cell(goods, 0, "名称"), "钢笔甲");
    EXPECT_THAT(GdalRows(path), ::testing::ElementsAre("商品号=1|名称=钢笔甲|库存=30", "商品号=2|名称=外部纸|库存=40"));
    const Bytes after = ReadAll(path);
    const size_t header = 32 + 32 * fields.size() + 1, record = 31;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(4, header - 4), before.substr(4, header - 4));
    EXPECT_EQ(after.substr(header, record), " " + Right("1", 5) + dbf_bytes::Cell(Gbk("钢笔甲"), 20) + Right("30", 5));
    EXPECT_EQ(after.substr(header + record), before.substr(header + record));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 名称 = '钢笔甲'"), 0) << "the project's goods stay";
}

// The same view over a table of the PostgreSQL test server through ODBC.
TEST_F(ExternalViewScreenTest, AServersGoodsAreShown)
{
    if (TestServerConnect().empty())
        GTEST_SKIP() << "no test server";
    const std::string table = kServerTable;
    MakeServerGoods();
    AddExternalView(CString(kServerTable), ServerIn());
    std::string said;
    CDataViewForm* goods = OpenView(&said);
    ASSERT_NE(goods, nullptr) << said;
    EXPECT_EQ(Cell(goods, 0, "名称"), "远程笔");
    EXPECT_EQ(Cell(goods, 1, "库存"), "6");
    TypeStock(goods, "55");
    EXPECT_EQ(ValueOnTestServer("SELECT \"库存\" FROM " + table + " WHERE \"商品号\" = 1"), "55");
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100) << "the project's goods stay";
    RunOnTestServer("DROP TABLE IF EXISTS " + table);
}

// Run by the next test as its second runtime, on an example of its own:
// holds the server's goods through the view with 打开(更新、排他) until told
// to end.
TEST_F(ExternalViewScreenTest, HolderAsTheOtherProgram)
{
    if (!qEnvironmentVariableIsSet(kHolderEnds))
        GTEST_SKIP() << "only as the second program";
    AddExternalView(CString(kServerTable), ServerIn());
    EXPECT_EQ(ChooseForView("打开(更新、排他)"), std::vector<std::string>{});
    ASSERT_NE(view->GetDataView(), nullptr);
    SecondProgram::SayDoneAndWait(kHolderReady, QString::fromLocal8Bit(qgetenv(kHolderEnds)));
}

// 打开(更新、排他) on the view over the server's goods in another runtime
// keeps this one from opening it for update, exclusively or not, with the
// system's text; reading goes on and the server's rows stay. Once the other
// runtime ends, the view opens exclusively here and a stock typed lands.
TEST_F(ExternalViewScreenTest, AServersGoodsHeldByAnotherRuntimeOpenHereForReadingOnly)
{
    if (qEnvironmentVariableIsSet(kHolderEnds))
        GTEST_SKIP() << "the second program runs only its own part";
    if (TestServerConnect().empty())
        GTEST_SKIP() << "no test server";
    MakeServerGoods();
    AddExternalView(CString(kServerTable), ServerIn());
    const QString ends = m_dir.filePath("holder-ends");
    QProcess holder;
    {
        std::string said;
        ASSERT_TRUE(SecondProgram::Start(holder, "ExternalViewScreenTest.HolderAsTheOtherProgram", {{kHolderEnds, ends}},
                                         kHolderReady, said))
            << said;
    }
    for (const char* command : {"打开(更新、排他)", "打开(更新)"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ChooseForView(command), std::vector<std::string>{kHeldElsewhere});
    }
    EXPECT_EQ(ChooseForView("打开(只读)"), std::vector<std::string>{});
    CDataViewForm* goods = view->GetDataView();
    ASSERT_NE(goods, nullptr) << "reading goes on";
    EXPECT_EQ(Cell(goods, 0, "名称"), "远程笔");
    EXPECT_EQ(ServerStocks(), "5,6");

    ASSERT_TRUE(SecondProgram::End(holder, ends)) << holder.readAllStandardOutput().toStdString();
    EXPECT_EQ(ChooseForView("打开(更新、排他)"), std::vector<std::string>{});
    goods = view->GetDataView();
    ASSERT_NE(goods, nullptr);
    TypeStock(goods, "55");
    EXPECT_EQ(ServerStocks(), "55,6");
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100) << "the project's goods stay";
    RunOnTestServer(std::string("DROP TABLE IF EXISTS ") + kServerTable);
}

} // namespace
