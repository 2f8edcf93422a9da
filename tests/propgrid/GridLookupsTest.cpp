// What the grid looks up outside itself: the help line in the main window's
// status bar, the field names of the connected database, a table's field
// definitions, and the formula row a form writes into.
#include "db/ODBCPreConnect.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "tests/db/DbTestSupport.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/propgrid/GridFixture.h"

#include <QTemporaryDir>

namespace {

// A main window with a status bar beside the grid's frame.
struct StatusFixture : GridFixture {
    CWinApp app;
    // Held by pointer with no delete: as in MFC, a frame window deletes itself when its window is
    // destroyed, so the destructor ends it through DestroyWindow.
    CFrameWnd* main = new CFrameWnd;
    CStatusBar bar;
    StatusFixture()
    {
        EXPECT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
        app.m_pMainWnd = main;
        static const UINT kPanes[] = {0};
        EXPECT_TRUE(bar.Create(main));
        bar.SetIndicators(kPanes, 1);
    }
    ~StatusFixture()
    {
        // The application lets go of the main window first, so m_pMainWnd does not point at a
        // destroyed frame while the members and then the grid's own frame are torn down.
        app.m_pMainWnd = nullptr;
        main->DestroyWindow();
    }
    std::string Pane() { return Utf8(bar.GetPaneText(0)); }
};

} // namespace

TEST(GridHelpLine, RowsExplainThemselvesInTheStatusBar)
{
    StatusFixture f;
    f.ShowNewField();
    f.bar.SetPaneText(0, "before");
    f.grid.SendMessage(WM_MOUSEMOVE, 0, f.At(kRowFieldName));
    EXPECT_EQ(f.Pane(), "字段(列)名(必填)。最大长度为64个字符。字段名不可包含中括号、着重号、分号、感叹号、小数点，首个字符"
                        "不能为空格。");
    // y = 30000 lies far below the rows and still fits the signed 16-bit half of an LPARAM, so it
    // is not read as a negative position.
    f.grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 30000));
    EXPECT_EQ(f.Pane(), "字段(列)名(必填)。最大长度为64个字符。字段名不可包含中括号、着重号、分号、感叹号、小数点，首个字符"
                        "不能为空格。")
        << "below the rows the text stays";

    // The chart row speaks of the chart only where the statistics has one.
    struct Case {
        // The row number alone does not decide the text: row 9 is meaningless for 0x2100 but the
        // automatic chart for 0x2110, and in 0x2610 that same chart text belongs to row 8.
        int kind;
        int subkind;
        int row;
        const char* help; // null: the status bar keeps its text
    } cases[] = {
        {kObjectStatUnit, 0x2100, 9, "对于本统计此属性无意义。"},
        {kObjectStatUnit, 0x2110, 9, "指明是否带有统计图(自动)"},
        {kObjectStatUnit, 0x2610, 8, "指明是否带有统计图(自动)"},
        {kObjectStatUnit, 0x2500, 14,
         "定制条件(可为空)。它包含一些字段，以逗号\",\"间隔。在统计阶段，用户可以利用这些字段补充一些附加的条件。"},
        {kObjectViewUnit, 0x1300, 7, nullptr},
        {kObjectViewUnit, 0x1100, 17, "在数据格式为“输入掩码”时有效"},
        {kObjectEventUnit, 0x3000, 12, nullptr},
        {kObjectPageHeader, -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        f.grid.ShowOtherUnitProperties(c.kind, c.subkind, 4, nullptr, TRUE);
        // Set after the grid is refilled, so that whatever the pane holds afterwards comes from
        // GetHelpText; "kept" surviving is how a row without help shows itself.
        f.bar.SetPaneText(0, "kept");
        f.grid.GetHelpText(c.row);
        EXPECT_EQ(f.Pane(), c.help ? c.help : "kept") << c.kind << " " << std::hex << c.subkind << " row " << c.row;
    }
}

// Without a main window, or in one without a status bar, the help has
// nowhere to go: a window that only bears the status bar's id keeps its
// text, and the grid shows its field as before.
TEST(GridHelpLine, WithoutAStatusBarTheHelpGoesNowhereElse)
{
    GridFixture f;
    f.ShowNewField();
    const std::string name = f.Value(kRowFieldName), type = f.Value(kRowFieldType);
    // -1 and kFieldRowCount lie just outside the rows and are asked too, all before the test has
    // made a CWinApp.
    for (int row = -1; row <= kFieldRowCount; ++row)
        f.grid.GetHelpText(row);
    CWinApp app;
    app.m_pMainWnd = &f.frame;
    CWnd notABar;
    ASSERT_TRUE(notABar.Create(nullptr, "kept", WS_CHILD | WS_VISIBLE, CRect(0, 880, 400, 900), &f.frame,
                               AFX_IDW_STATUS_BAR));
    f.grid.SendMessage(WM_MOUSEMOVE, 0, f.At(kRowFieldType));
    CString text;
    notABar.GetWindowText(text);
    EXPECT_EQ(Utf8(text), "kept");
    EXPECT_EQ(f.Value(kRowFieldName), name);
    EXPECT_EQ(f.Value(kRowFieldType), type);
    app.m_pMainWnd = nullptr;
}

TEST(GridOtherUnits, AMultiQueryUnitOfManyTablesTakesThemTypedAndWritesItsBinding)
{
    GridFixture f;
    // The test owns the binding. The grid works through the address of slot, and ApplyEdits must
    // leave slot at the same object, or the delete at the end would free the wrong one.
    auto* bound = new CUnitField(1, TRUE);
    bound->Definition().columnContentKind = 0x2200;
    bound->Definition().fieldNumber = 6;
    CUnitField* slot = bound;
    f.grid.ShowOtherUnitProperties(kObjectStatUnit, 0x2200, 6, nullptr, TRUE, &slot);
    EXPECT_EQ(f.grid.GetRowsShown(), 15);
    EXPECT_EQ(f.Value(kMsUnitType), "统计(基于多个数据表)");
    EXPECT_EQ(f.Value(kMsNumber), "6");
    BeepCounter beeps;
    f.Click(kMsTable);
    f.Hover(kMsTable);
    EXPECT_TRUE(f.grid.Cells()[kMsTable * 2 + 1].pChoices->IsEmpty()) << "many tables offer no list";
    f.Type("订单,订单明细");
    // A row that takes picks only beeps at typed characters, so silence shows that the table row
    // accepts free text, comma included.
    EXPECT_EQ(beeps.beeps, 0);
    EXPECT_EQ(f.Value(kMsTable), "订单,订单明细");
    f.Pick(kMsFunction, "累计 Sum");
    f.grid.SetUnitTextRow(G("[1]+[2]"));
    EXPECT_EQ(f.Value(kMsFormula), "[1]+[2]") << "the multi-query statistics keep their formula in 计算公式";
    EXPECT_EQ(f.grid.ApplyEdits(&slot, TRUE), 1);
    ASSERT_EQ(slot, bound);
    EXPECT_EQ(Utf8(bound->Definition().tableName), "订单,订单明细");
    EXPECT_EQ(Utf8(bound->Definition().textA), "累计 Sum");
    EXPECT_EQ(bound->Definition().statisticsVariant, 0x2200);
    EXPECT_EQ(bound->Definition().sourceKind, 2);
    delete bound;
    f.ShowNewField();
    EXPECT_TRUE(f.grid.SetUnitTextRow(G("[1]")));
    EXPECT_EQ(f.Value(kRowFieldName), "F7") << "a table's unit has no formula row";
}

TEST(GridOtherUnits, AConnectStringShowsItsPasswordOnlyWhileItsRowIsEdited)
{
    GridFixture f;
    auto* bound = new CUnitField(1, TRUE);
    bound->Definition().columnContentKind = 0x2000;
    bound->Definition().textA = G("DSN=销售;UID=a;PWD=abc");
    CUnitField* slot = bound;
    f.grid.ShowOtherUnitProperties(kObjectStatUnit, 0x2600, 2, nullptr, TRUE, &slot);
    ASSERT_EQ(f.Value(kXmConnect), "DSN=销售;UID=a;PWD=abc");
    // Value() reads the cell's own text, GetShownText() what the row displays. The password is
    // hidden in the second, and the exact mask is left open by checking just that abc is gone and
    // the DSN part remains.
    const std::string shown = Utf8(f.grid.GetShownText(kXmConnect));
    EXPECT_EQ(shown.find("abc"), std::string::npos) << shown;
    EXPECT_NE(shown.find("DSN=销售"), std::string::npos) << shown;
    f.Click(kXmConnect);
    EXPECT_EQ(Utf8(f.grid.GetShownText(kXmConnect)), "DSN=销售;UID=a;PWD=abc") << "being edited";
    // Typing in another row moves the editor off the connect string, after which the password must
    // be hidden again.
    f.Click(kXmTable);
    f.Type("T");
    EXPECT_EQ(Utf8(f.grid.GetShownText(kXmConnect)).find("abc"), std::string::npos);
    // Stored as it is, whatever the row shows.
    EXPECT_EQ(f.grid.ApplyEdits(&slot, TRUE), 1);
    EXPECT_EQ(Utf8(bound->Definition().textA), "DSN=销售;UID=a;PWD=abc");
    delete bound;
}

TEST(GridLookups, FieldDefinitionsOfATable)
{
    GridFixture f;
    CZarnDoc doc;
    design_model::AddTable(doc, "货品", {{"名称", kFieldText, "", 30}, {"单价", kFieldCurrency, "元", 8}});
    // The grid keeps a function that refers to doc, so its lookups are valid only while doc lives.
    f.grid.SetDocumentSource([&doc] { return &doc; });
    EXPECT_FALSE(f.grid.LoadLookupFields(G("没有")));
    EXPECT_EQ(f.grid.LookupNames().GetSize(), 0);
    ASSERT_TRUE(f.grid.LoadLookupFields(G("货品")));
    // Names, types and sizes run in parallel by field order: index 0 is 名称 with size 30, index 1
    // is 单价 with the currency type.
    ASSERT_EQ(f.grid.LookupNames().GetSize(), 2);
    EXPECT_EQ(U(f.grid.LookupNames()[1]), "单价");
    EXPECT_EQ(f.grid.LookupTypes()[1], kFieldCurrency);
    EXPECT_EQ(f.grid.LookupSizes()[0], 30u);
}

TEST(GridLookups, ConnectedDatabaseOffersItsFieldsReadOncePerTable)
{
    QTemporaryDir dir;
    const CString path = CString::FromQString(dir.path() + "/shop.mdb");
    {
        CDaoDatabase db;
        db.Create(path);
        CDaoTableDef customers(&db);
        customers.Create(G("客户"));
        customers.CreateField("ID", dbLong, 4, dbAutoIncrField);
        customers.CreateField(G("名称"), dbText, 20);
        customers.CreateField(G("照片"), dbLongBinary, 0);
        AddPrimaryKey(customers, "ID");
        customers.Append();
        CDaoTableDef goods(&db);
        goods.Create(G("货品"));
        goods.CreateField(G("货号"), dbText, 8);
        goods.Append();
        db.Close();
    }
    GridFixture f;
    CZarnDoc doc;
    f.grid.SetDocumentSource([&doc] { return &doc; });
    f.ShowNewField();
    f.Click(kRowFieldName);
    f.Hover(kRowFieldName);
    EXPECT_EQ(f.grid.Cells()[kRowFieldName * 2 + 1].pChoices->GetCount(), 0) << "no connection, no names";

    // OpenItemByName needs tables of these names in the document. They carry no definition data
    // here, so the field names have to come from the database.
    for (const char* item : {"客户", "货品"})
        doc.GetTables().Add(G(item), nullptr, 0, 0, CString(), CString(), 0);
    ASSERT_TRUE(doc.OpenItemByName(G("客户"), 0));
    ASSERT_TRUE(doc.GetPreConnect().ConnectAndReadSchema(path, CString(), FALSE));
    f.Hover(kRowFieldName);
    // A reference to the row's own list, not a copy: later hovers refill the same object and the
    // counts below follow it.
    const CStringList& names = *f.grid.Cells()[kRowFieldName * 2 + 1].pChoices;
    EXPECT_EQ(names.GetCount(), 3);
    // Another pass must not ask the connection again: what it would answer now is not taken.
    CODBCPreConnect& connection = doc.GetPreConnect();
    const int loaded = connection.LoadTableSchema(G("客户"));
    ASSERT_GE(loaded, 0);
    // A fourth name is put into the connection's stored schema. A second read would give 4 names,
    // so a count of 3 shows that the hover reused the first answer.
    static_cast<ExternalTableSchema*>(connection.m_tableSchemas[loaded])->fieldNames.Add("extra");
    f.Hover(kRowFieldName);
    EXPECT_EQ(names.GetCount(), 3);

    // Each pick carries the database's definition into the dependent rows: ID is an auto-increment
    // long and the primary key, so key and auto number turn 是 and the required row locks.
    f.Pick(kRowFieldName, "ID");
    EXPECT_EQ(f.Value(kRowFieldType), "长整型");
    EXPECT_EQ(f.Value(kRowKey), "是");
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowRequired));
    EXPECT_EQ(f.Value(kRowAutoNumber), "是");
    f.Pick(kRowFieldName, "照片");
    EXPECT_EQ(f.Value(kRowFieldType), "OLE对象");
    EXPECT_EQ(f.Value(kRowLength), "0");
    EXPECT_FALSE(f.grid.IsRowEnabled(kRowZeroLength));
    // A plain text field must undo what the earlier picks set: the length becomes 20 and the key
    // 否.
    f.Pick(kRowFieldName, "名称");
    EXPECT_EQ(f.Value(kRowFieldType), "文本");
    EXPECT_EQ(f.Value(kRowLength), "20");
    EXPECT_EQ(f.Value(kRowKey), "否");

    ASSERT_TRUE(doc.OpenItemByName(G("货品"), 0));
    // Opening another item makes the kept names out of date; the next hover reads them for 货品,
    // whose one field is 货号.
    f.Hover(kRowFieldName);
    ASSERT_EQ(names.GetCount(), 1) << "another table is read";
    EXPECT_EQ(U(names.GetHead()), "货号");
}

TEST(GridLookups, StatisticsFormsCountFromTheLastBodyForm)
{
    GridFixture f;
    // With two or more body forms the last one is at 2 and the first at 3 - bodies: two forms give
    // 1 and 2, three give 0 for the first. A single form must get neither 0 nor 1.
    for (int bodies = 1; bodies <= 3; ++bodies) {
        CFormList list;
        std::vector<CTableForm*> forms;
        for (int i = 0; i < bodies; ++i) {
            forms.push_back(new CTableForm);
            list.AppendReadForm(forms.back());
        }
        std::vector<int> positions;
        for (CTableForm* form : forms)
            positions.push_back(f.grid.GetStatFormPosition(&list, form));
        if (bodies == 1) {
            EXPECT_NE(positions[0], 0);
            EXPECT_NE(positions[0], 1);
        } else {
            EXPECT_EQ(positions.back(), 2) << bodies << " body forms";
            EXPECT_EQ(positions.front(), 3 - bodies);
        }
    }
}
