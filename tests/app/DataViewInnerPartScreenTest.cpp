// iOrvane offscreen on the example's view of orders with their lines: with
// the cursor in the lines, 查找, 粘贴 and 全屏 act on the lines, not on the
// orders; closing the view with a line typed into asks before the line goes.
#include "analysis/DlgRecFind.h"
#include "analysis/GeneralQueryForm.h"
#include "app/PictureViewWnd.h"
#include "db/UserInfo.h"
#include "platform/gdi/Dib.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/StoredFields.h"
#include "tests/app/RespondButtonOnScreen.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr UINT kCmdFullScreen = 33157;
constexpr UINT kCmdCut = 57635;
constexpr UINT kCmdCopy = 57634;

// Order 1001 has lines 101 to 104; the lines have a picture and a document field.
class DataViewInnerPartScreen : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"订单明细", "图片", kFieldPicture}, {"订单明细", "单据", kFieldDocument}};
        ExampleProgramTest::SetUp();
        for (const char* line : {"101, 1001, 1, 1, 2", "102, 1001, 2, 2, 2", "103, 1001, 3, 3, 2", "104, 1001, 1, 4, 2"})
            Execute((std::string("INSERT INTO [订单明细] ([明细号], [订单号], [商品号], [数量], [单价]) VALUES (") + line
                     + ")")
                        .c_str());
    }
    CDataViewForm* OpenOrders()
    {
        OpenInNavigator("订单及明细");
        CDataViewForm* orders = view->GetDataView();
        return orders && orders->GetSubViewForm() ? orders : nullptr;
    }
    bool Enabled(UINT id) { return RespondButtonOnScreen::Enabled(frame, id); }
    // 张三 is logged in with these rights on the view and the tables.
    void LogInWithRights(std::initializer_list<std::pair<const char*, WORD>> rights)
    {
        CZarnDoc* doc = view->GetDocument();
        auto* user = new CUserInfo;
        user->m_strUserName = G("张三");
        for (const auto& [name, right] : rights) {
            const CDesignCategory& items = doc->GetViews().Find(G(name)) >= 0 ? doc->GetViews() : doc->GetTables();
            user->m_objectNames.Add(G(name));
            user->m_objectKinds.Add(items.m_kinds[items.Find(G(name))]);
            user->m_objectKeys.Add(0);
            user->m_objectRights.Add(right);
        }
        doc->AddUser(user);
        doc->SetLoginUser(G("张三"), TRUE);
    }
    // "7" typed over the cell's text, as a person would.
    void TypeOver(const char* text)
    {
        SendKey(view, Qt::Key_End, QString());
        SendKey(view, Qt::Key_Backspace, "\b");
        TypeText(view, text);
    }
    // Typing and 剪切 in the first line's 数量 (1), as the rights allow it;
    // 复制 copies the line's text either way.
    void TypeAndCutInALine(bool taken)
    {
        CDataViewForm* orders = OpenOrders();
        ASSERT_NE(orders, nullptr);
        CRegularForm* lines = orders->GetSubViewForm();
        ClickSubViewCell(orders, 0, FieldColumn(lines, "数量"));
        ASSERT_TRUE(orders->IsInnerFormActive());
        TypeOver("7");
        EXPECT_EQ(LineCell(orders, 0, "数量"), taken ? "7" : "1");
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 0, [](CRegularForm* inner) {
            if (CUnit* unit = inner->GetActiveUnit())
                unit->SelectAll();
        });
        EXPECT_TRUE(Enabled(kCmdCopy));
        QApplication::clipboard()->clear();
        Command(kCmdCopy);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), taken ? "7" : "1");
        EXPECT_EQ(Enabled(kCmdCut), taken);
        Command(kCmdCut);
        Screen::Settle();
        EXPECT_EQ(LineCell(orders, 0, "数量"), taken ? "" : "1");
    }
    // The lines' cell shown in the current order's row, as text.
    std::string LineCell(CDataViewForm* orders, int row, const char* field)
    {
        CString text;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
            lines->GetCellTextAtRow(row, FieldColumn(lines, field), &text);
        });
        return U(text);
    }
    // A one-colour BMP file of the test's folder, as a picture field stores it.
    COleVariant Picture(const char* name, QRgb colour)
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CDib::EncodeFile(image, 24));
        f.close();
        COleVariant value;
        EXPECT_TRUE(PictureFileToVariant(CString::FromQString(path), value, FALSE));
        return value;
    }
    void StoreLinePicture(int line, const COleVariant& picture)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, G(("SELECT * FROM [订单明细] WHERE [明细号] = " + std::to_string(line)).c_str()));
        ASSERT_FALSE(rs.IsEOF()) << line;
        rs.Edit();
        rs.SetFieldValue(G("图片"), picture);
        rs.Update();
        rs.Close();
        db.Close();
    }
};

} // namespace

// Two programs on one line of the view's lines: the second commits a new
// quantity while the first shows the old one; the first's change is refused
// with the system's text, the second's quantity stays and shows, and no other
// record moved.
TEST_F(DataViewInnerPartScreen, ALineAnotherProgramChangedIsNotWrittenOver)
{
    const auto table = [this](const char* sql) { return StoredRows(ProjectDatabasePath(project).ToUtf8(), sql); };
    const auto goods = table("SELECT * FROM 商品"), orderRows = table("SELECT * FROM 订单");
    auto lines = table("SELECT * FROM 订单明细 ORDER BY 明细号");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ClickSubViewCell(orders, 1, FieldColumn(orders->GetSubViewForm(), "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    ASSERT_EQ(LineCell(orders, 1, "数量"), "2");
    ExecuteElsewhere("UPDATE [订单明细] SET [数量] = 9 WHERE [明细号] = 102");
    TypeOver("5");
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    ASSERT_EQ(recorder.boxes.size(), 1u) << "the first program is told";
    EXPECT_EQ(U(recorder.boxes[0].text),
              "其他用户或记录集已经更改了本记录，您的更改没有保存。\n现在显示的是更改后的记录。");
    lines[1][3] = "integer 9";
    EXPECT_EQ(table("SELECT * FROM 订单明细 ORDER BY 明细号"), lines) << "nothing written over";
    EXPECT_EQ(table("SELECT * FROM 商品"), goods);
    EXPECT_EQ(table("SELECT * FROM 订单"), orderRows);
    EXPECT_EQ(LineCell(orders, 1, "数量"), "9") << "the line shows the record as stored";
}

// 查找... in the lines lists the lines' own fields, not the orders'; a
// condition found there moves the lines, never the orders.
TEST_F(DataViewInnerPartScreen, FindListsAndFindsInTheLines)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    ClickSubViewCell(orders, 1, FieldColumn(lines, "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    std::vector<std::string> names;
    {
        ModalAnswers answers([&](QDialog* dialog) {
            CWnd* owner = CWnd::FromWidget(dialog);
            auto* grid =
                owner ? dynamic_cast<CGeneralQueryForm*>(owner->GetDlgItem(CGeneralQueryForm::kControlId)) : nullptr;
            for (int row = 0; grid && row < grid->GetRowCount(); ++row)
                names.push_back(U(grid->GetFieldName(row)));
            dialog->reject();
        });
        ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1);
    }
    const std::vector<std::string> lineFields = {"明细号", "订单号", "商品号", "数量", "单价"};
    ASSERT_GE(names.size(), lineFields.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5), lineFields);
    EXPECT_EQ(std::find(names.begin(), names.end(), "客户"), names.end()) << "no field of the orders";

    ClickSubViewCell(orders, 0, FieldColumn(lines, "数量"));
    ModalAnswers find([](QDialog* dialog) {
        ChildById<QPlainTextEdit>(dialog, CDlgRecFind::IDC_CONDITION)->setPlainText(QString::fromUtf8("[明细号] = 103"));
        ChildById<QAbstractButton>(dialog, CDlgRecFind::IDC_NEXT + CDlgRecFind::kFirst)->click();
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
    Screen::Settle();
    EXPECT_EQ(find.seen, 1);
    EXPECT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(lines->GetCurrentRecord(), 2);
    EXPECT_EQ(orders->GetCurrentRecord(), 0);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// 粘贴 is offered as the line's cell allows it: a number cell takes the
// text, which is stored with the line; a document cell takes none.
TEST_F(DataViewInnerPartScreen, PasteFollowsTheLinesCell)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    QApplication::clipboard()->setText("9");
    const struct {
        const char* field;
        bool offered;
    } cases[] = {{"单据", false}, {"数量", true}};
    for (const auto& c : cases) {
        ClickSubViewCell(orders, 1, FieldColumn(lines, c.field));
        ASSERT_TRUE(orders->IsInnerFormActive()) << c.field;
        EXPECT_EQ(Enabled(Cmd::kEditPaste), c.offered) << c.field;
    }
    SendKey(view, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        SendKey(view, Qt::Key_Backspace, "\b");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "粘贴"}));
    Screen::Settle();
    EXPECT_EQ(LineCell(orders, 1, "数量"), "9");
    ClickSubViewCell(orders, 0, FieldColumn(lines, "数量"));
    EXPECT_EQ(Stored("SELECT [数量] FROM [订单明细] WHERE [明细号] = 102"), 9);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// 全屏 on a line's picture hands the viewer the lines' records: its keys
// step to the next line's picture.
TEST_F(DataViewInnerPartScreen, FullScreenStepsThroughTheLinesPictures)
{
    StoreLinePicture(101, Picture("red.bmp", qRgb(200, 0, 0)));
    StoreLinePicture(102, Picture("blue.bmp", qRgb(0, 0, 200)));
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    ClickSubViewCell(orders, 0, FieldColumn(lines, "图片"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    ASSERT_TRUE(Enabled(kCmdFullScreen));
    frame->SendMessage(WM_COMMAND, kCmdFullScreen, 0);
    Screen::Settle();
    CPictureViewWnd* viewer = m_app->MainFrame()->GetPictureViewWnd();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->IsWindowVisible());
    EXPECT_EQ(viewer->GetRecordset(), lines->GetRecordset());
    EXPECT_NE(viewer->GetRecordset(), orders->GetRecordset());
    auto shown = [&] { return CDib::DecodePacked(viewer->GetDib().data(), std::ptrdiff_t(viewer->GetDib().size())); };
    EXPECT_EQ(shown().pixel(0, 0), qRgb(200, 0, 0));
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    Screen::Settle();
    EXPECT_EQ(shown().pixel(0, 0), qRgb(0, 0, 200)) << "line 102's picture";
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Screen::Settle();
    EXPECT_FALSE(viewer->IsWindowVisible());
}

// 关闭浏览 with a quantity typed into a line asks about the lines' table:
// Yes stores the line, No drops it, Cancel keeps the view with the typed
// quantity. Switching to a record list asks the same.
TEST_F(DataViewInnerPartScreen, ClosingWithATypedLineAsksFirst)
{
    const struct {
        int answer;
        bool viaRecordList;
        long stored;
        bool open;
    } cases[] = {
        {IDCANCEL, false, 2, true}, {IDNO, false, 2, false}, {IDYES, false, 7, false}, {IDNO, true, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.viaRecordList ? " via the record list" : ""));
        Execute("UPDATE [订单明细] SET [数量] = 2 WHERE [明细号] = 102");
        CDataViewForm* orders = OpenOrders();
        ASSERT_NE(orders, nullptr);
        CRegularForm* lines = orders->GetSubViewForm();
        ClickSubViewCell(orders, 1, FieldColumn(lines, "数量"));
        ASSERT_TRUE(orders->IsInnerFormActive());
        SendKey(view, Qt::Key_End);
        SendKey(view, Qt::Key_Backspace, "\b");
        TypeText(view, "7");
        ASSERT_TRUE(lines->IsDocumentModified());
        recorder.boxes.clear();
        recorder.answer = c.answer;
        if (c.viaRecordList)
            frame->SetBrowseViewKind(CViewRequest::KIND_RECORD_LIST);
        else
            ASSERT_TRUE(Screen::Choose(frame, {"浏览", "关闭浏览"}));
        Screen::Settle();
        recorder.answer = 0;
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_NE(U(recorder.boxes[0].text).find("订单明细"), std::string::npos) << U(recorder.boxes[0].text);
        EXPECT_EQ(Stored("SELECT [数量] FROM [订单明细] WHERE [明细号] = 102"), c.stored);
        EXPECT_EQ(view->GetDataView() != nullptr, c.open);
        if (c.open) {
            EXPECT_EQ(LineCell(orders, 1, "数量"), "7") << "still typed";
            recorder.answer = IDNO;
            ASSERT_TRUE(Screen::Choose(frame, {"浏览", "关闭浏览"}));
            recorder.answer = 0;
        }
    }
}

// A line cannot be typed into nor cut from where its table is read-only,
// though the order may be changed; the order's own cells take what is typed.
TEST_F(DataViewInnerPartScreen, ReadOnlyLinesOfAChangeableOrderTakeNoKeys)
{
    LogInWithRights({{"订单明细", CUserInfo::RIGHT_READ_ONLY}});
    TypeAndCutInALine(false);
    CDataViewForm* orders = view->GetDataView();
    ClickCell(orders, orders->GetCurrentRow(), FieldColumn(orders, "客户"));
    TypeOver("x");
    CString text;
    orders->GetCellTextAtRow(orders->GetCurrentRow(), FieldColumn(orders, "客户"), &text);
    EXPECT_EQ(U(text).back(), 'x');
    for (const auto& box : recorder.boxes)
        ADD_FAILURE() << U(box.text);
}

// The lines take keys and cuts where their table may be changed, though the
// orders may only be added to; the order's own cells take none.
TEST_F(DataViewInnerPartScreen, ChangeableLinesOfAnOrderOnlyAddedToTakeKeys)
{
    LogInWithRights({{"订单及明细", CUserInfo::RIGHT_ADD_ONLY}});
    TypeAndCutInALine(true);
    CDataViewForm* orders = view->GetDataView();
    SendKey(view, Qt::Key_Escape, QString());
    ClickCell(orders, orders->GetCurrentRow(), FieldColumn(orders, "客户"));
    TypeOver("x");
    CString text;
    orders->GetCellTextAtRow(orders->GetCurrentRow(), FieldColumn(orders, "客户"), &text);
    EXPECT_EQ(U(text), "东方书店");
    for (const auto& box : recorder.boxes)
        ADD_FAILURE() << U(box.text);
}
