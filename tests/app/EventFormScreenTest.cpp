// iOrvane offscreen on the example: the navigator opens the event that
// deletes the order lines a typed condition selects, or one that changes
// them; the lines go through the stock triggers, and the conditional
// actions keep to their conditions.
#include "calc/MsgBatch.h"
#include "db/UserInfo.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/EventConditionRun.h"
#include "forms/EventForm.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "tests/FileSizeLimit.h"
#include "tests/StoredFields.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/RespondButtonOnScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownProperties.h"
#include "units/Unit.h"

#include <QImage>

#include <string>
#include <vector>

namespace {

class EventFormScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        // The batch with details shows in its own box: its texts are kept.
        m_previousPresenter = CMsgBatch::SetDetailsPresenter(
            [this](const CString& texts, const CString& details) {
                shownTexts.push_back(U(texts));
                shownDetails.push_back(U(details));
            });
    }
    void TearDown() override
    {
        CMsgBatch::SetDetailsPresenter(m_previousPresenter);
        ExampleProgramTest::TearDown();
    }
    CProjectDatabase& Database() { return *static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase()); }
    void Type(const CString& text)
    {
        for (int i = 0; i < text.GetLength(); ++i)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(text[i])), 1);
    }
    // Lines written past the triggers: the stock stays 100, 200, 50.
    void AddLines()
    {
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1001, 2, 8, 6)");
        Execute("INSERT INTO [订单明细] VALUES (3, 1002, 1, 6, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (4, 1002, 3, 5, 8.8)");
    }
    long Stock(int goods)
    {
        return Stored(("SELECT 库存 FROM 商品 WHERE 商品号 = " + std::to_string(goods)).c_str());
    }
    // The cell of the design's (first) condition unit.
    static int ConditionColumn(CEventForm* form)
    {
        for (int c = 0; c < form->GetColumnCount(); ++c)
            if (CEventForm::IsConditionUnit(form->GetColumnBinding(c)))
                return c;
        return -1;
    }
    CEventConditionRun Run() { return CEventConditionRun(*view->GetDocument(), Database(), CString(), TRUE); }

    std::vector<std::string> shownTexts, shownDetails;
    CMsgBatch::DetailsPresenter m_previousPresenter;
};

} // namespace

TEST_F(EventFormScreenTest, TheConditionalDeleteRemovesTheSelectedLinesThroughTheTriggers)
{
    AddLines();
    OpenInNavigator("删除订单明细");
    auto* form = dynamic_cast<CEventForm*>(view->GetBrowseForm());
    ASSERT_NE(form, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_TRUE(form->IsConditional());
    ClickCell(form, 0, ConditionColumn(form));
    Type(G("数量>5"));
    ASSERT_EQ(form->ReadConditions().size(), 1u);
    EXPECT_EQ(U(form->ReadConditions()[0].text), "数量>5");
    EXPECT_EQ(U(form->ReadConditions()[0].table), "订单明细");
    recorder.boxes.clear();
    Command(Cmd::kRespond);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 2);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细 WHERE 数量 > 5"), 0);
    EXPECT_EQ(Stock(1), 106) << "line 3's six come back";
    EXPECT_EQ(Stock(2), 208) << "line 2's eight come back";
    EXPECT_EQ(Stock(3), 50);
    ASSERT_EQ(shownTexts.size(), 1u);
    const std::string& shown = shownTexts[0];
    ASSERT_GE(shown.size(), std::string("删除成功。").size());
    EXPECT_EQ(shown.substr(shown.size() - std::string("删除成功。").size()), "删除成功。") << shown;
    EXPECT_NE(shownDetails[0].find("删除成功。数据表“订单明细”中共有2个记录被删除。"), std::string::npos) << shownDetails[0];
}

// 删除订单明细 with 数量>0 on 2,048 lines, no file allowed past 12 MB: the
// lines go record after record through their delete trigger, each its own
// commit, and the log starts over rather than growing by each record's pages
// (beyond 40 MB). Every line goes, the summary says so, and each goods has
// its stock back.
TEST_F(EventFormScreenTest, ALongConditionalDeleteFitsOnASmallDisk)
{
    constexpr int kLines = 2048;
    constexpr size_t kLargestFile = 12u << 20;
    constexpr long kStock = 5000;
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 1, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 1, 6)");
    // Doubled until there are 2,048 lines, half of goods 1 and half of goods 2.
    for (int lines = 2; lines < kLines; lines *= 2)
        Execute(("INSERT INTO [订单明细] SELECT [明细号] + " + std::to_string(lines)
                 + ", [订单号], [商品号], [数量], [单价] FROM [订单明细]")
                    .c_str());
    Execute(("UPDATE [商品] SET [库存] = " + std::to_string(kStock - kLines / 2) + " WHERE [商品号] <= 2").c_str());
    ASSERT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), kLines);
    OpenInNavigator("删除订单明细");
    auto* form = dynamic_cast<CEventForm*>(view->GetBrowseForm());
    ASSERT_NE(form, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    ClickCell(form, 0, ConditionColumn(form));
    Type(G("数量>0"));
    recorder.boxes.clear();
    {
        const FileSizeLimit smallDisk(kLargestFile);
        Command(Cmd::kRespond);
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 0);
    EXPECT_EQ(Stock(1), kStock);
    EXPECT_EQ(Stock(2), kStock);
    EXPECT_EQ(Stock(3), 50);
    ASSERT_EQ(shownDetails.size(), 1u) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_NE(shownDetails[0].find("删除成功。数据表“订单明细”中共有" + std::to_string(kLines) + "个记录被删除。"),
              std::string::npos)
        << shownDetails[0];
}

// The one condition cell keeps the cell whatever key moves it: the row has
// no cell to its right and no record row below.
TEST_F(EventFormScreenTest, TheKeysDoNotLeaveTheConditionRow)
{
    OpenInNavigator("删除订单明细");
    auto* form = dynamic_cast<CEventForm*>(view->GetBrowseForm());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ReadConditions().size(), 1u);
    const int condition = ConditionColumn(form);
    ClickCell(form, 0, condition);
    for (const UINT key : {VK_DOWN, VK_TAB, VK_RETURN, VK_RIGHT, VK_UP, VK_LEFT}) {
        SCOPED_TRACE(key);
        view->SendMessage(WM_KEYDOWN, key, 0);
        int row = -1, column = -1;
        form->GetCurrentCell(&row, &column);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, condition) << "not onto the title";
    }
}

// The condition row's menu offers 执行条件删除, which runs the event too.
TEST_F(EventFormScreenTest, TheConditionRowsMenuRunsTheEvent)
{
    AddLines();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(423));
    ASSERT_NE(menu.GetSubMenu(0), nullptr);
    const UINT run = menu.GetSubMenu(0)->GetMenuItemID(0);
    EXPECT_EQ(run, 33121u);
    OpenInNavigator("删除订单明细");
    auto* form = dynamic_cast<CEventForm*>(view->GetBrowseForm());
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, ConditionColumn(form));
    Type(G("明细号=4"));
    Command(run);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 3);
    EXPECT_EQ(Stock(3), 55);
}

TEST_F(EventFormScreenTest, AnEmptyDeleteConditionDeletesNothing)
{
    AddLines();
    CMsgBatch batch;
    for (const char* blank : {"", "   "}) {
        CMsgBatch::Clear();
        EXPECT_FALSE(Run().Delete({{G("订单明细"), G(blank)}}));
        ASSERT_GE(CMsgBatch::GetTexts().GetSize(), 1);
        EXPECT_EQ(CMsgBatch::GetTexts()[0], LoadStringById(404));
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 4);
    }
    CMsgBatch::Clear();
}

// With the change trigger every selected line gets its own UPDATE, matched by
// all its fields: a line with a Null price is found too, and the stock
// follows each line's change.
TEST_F(EventFormScreenTest, TheConditionalChangeRunsOneStatementPerLineThroughTheTriggers)
{
    AddLines();
    Execute("UPDATE [订单明细] SET 单价 = NULL WHERE 明细号 = 3");
    CMsgBatch batch;
    EXPECT_TRUE(Run().Change({{G("订单明细"), G("SET 数量 = 数量 + 1 WHERE 商品号 = 1")}}));
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 3);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 3"), 7);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 2"), 8);
    EXPECT_EQ(Stock(1), 98) << "two lines took one more each";
    EXPECT_EQ(Stock(2), 200);
    ASSERT_GE(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(U(CMsgBatch::GetTexts()[CMsgBatch::GetTexts().GetSize() - 1]), "更新成功。");
    const CStringArray& details = CMsgBatch::GetDetails();
    ASSERT_GE(details.GetSize(), 1);
    EXPECT_EQ(U(details[0]), "更新成功。数据表“订单明细”中共有2个记录被更新。");
    CMsgBatch::Clear();
}

TEST_F(EventFormScreenTest, AConditionUnitWithoutTableIsSaidAndTheOthersStillRun)
{
    AddLines();
    CMsgBatch batch;
    EXPECT_TRUE(Run().Delete({{CString(), G("数量 > 0")}, {G("订单明细"), G("where 明细号 = 4")}}));
    EXPECT_EQ(CMsgBatch::GetTexts()[0], LoadStringById(714));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 3);
    EXPECT_EQ(Stock(3), 55);
    CMsgBatch::Clear();
}

// The rights are checked before anything is written: on the event and on
// every table its units name.
TEST_F(EventFormScreenTest, APersonWithoutTheRightIsRefusedBeforeAnythingIsWritten)
{
    AddLines();
    CZarnDoc& doc = *view->GetDocument();
    auto* user = new CUserInfo;
    user->m_strUserName = G("王");
    const struct {
        const char* object;
        DWORD kind;
        WORD right;
    } rights[] = {
        {"订单明细", 0x0000, CUserInfo::RIGHT_CHANGE_ONLY},
        {"删除订单明细", 0x3000, CUserInfo::RIGHT_READ_WRITE},
        {"改数事件", 0x3000, CUserInfo::RIGHT_DELETE_ONLY},
    };
    for (const auto& r : rights) {
        user->m_objectNames.Add(G(r.object));
        user->m_objectKinds.Add(r.kind);
        user->m_objectKeys.Add(0);
        user->m_objectRights.Add(r.right);
    }
    doc.AddUser(user);
    doc.SetLoginUser(G("王"), TRUE);
    CMsgBatch batch;
    CEventConditionRun deleting(doc, Database(), G("删除订单明细"), TRUE);
    EXPECT_FALSE(deleting.Delete({{G("订单明细"), G("数量 > 5")}}));
    EXPECT_EQ(U(CMsgBatch::GetTexts()[0]), "你无权删除数据表“订单明细”中的记录。");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 4);
    CMsgBatch::Clear();
    EXPECT_TRUE(deleting.Change({{G("订单明细"), G("SET 数量 = 1 WHERE 明细号 = 1")}})) << "changing is allowed";
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 1);
    CMsgBatch::Clear();
    // The event's own right counts too: this one may only delete.
    doc.GetEvents().Add(G("改数事件"), nullptr, 0, 0x3000, CString(), CString(), 0);
    CEventConditionRun changing(doc, Database(), G("改数事件"), TRUE);
    EXPECT_FALSE(changing.Change({{G("订单明细"), G("SET 数量 = 2 WHERE 明细号 = 1")}}));
    EXPECT_EQ(U(CMsgBatch::GetTexts()[0]), "你无权执行事件“改数事件”。");
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 1);
    CMsgBatch::Clear();
}

namespace {

// The example with browsing events on the order lines.
class BrowsingEventTest : public EventFormScreenTest {
protected:
    BrowsingEventTest()
    {
        m_extraEvents = {{"添加明细", "添加事件", "不可更改"}, {"修改明细", "更改事件", "浏览更改"},
                         {"逐个删除明细", "删除事件", "浏览删除"}};
    }
    void SetUp() override
    {
        EventFormScreenTest::SetUp();
        AddLines();
    }
    CEventForm* OpenEvent(const char* name)
    {
        OpenInNavigator(name);
        return dynamic_cast<CEventForm*>(view->GetBrowseForm());
    }
};

} // namespace

// An add event that does not allow changes keeps the existing lines as they
// were: the changed one is restored and 480 said.
TEST_F(BrowsingEventTest, AnAddEventRefusesAChangedExistingRecord)
{
    CEventForm* form = OpenEvent("添加明细");
    ASSERT_NE(form, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_FALSE(form->IsConditional());
    const int quantity = FieldColumn(form, "数量");
    ClickCell(form, 0, quantity);
    view->SendMessage(WM_KEYDOWN, VK_END, 0);
    Type("9");
    ASSERT_TRUE(form->IsDocumentModified());
    recorder.boxes.clear();
    // The respond button stays grey there; leaving the line saves it.
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(480));
    EXPECT_FALSE(form->IsDocumentModified());
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 2);
    // The event shows one line at a time: back on the first one.
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "上一个记录"}));
    Screen::Settle();
    CString shown;
    form->GetCellTextAtRow(form->GetCurrentRow(), quantity, &shown);
    EXPECT_EQ(U(shown), "2") << "the cell shows the stored value again";
}

// Each kind and mode names the respond button's action as the event does.
TEST_F(BrowsingEventTest, TheRespondButtonFollowsTheOpenedEvent)
{
    const struct {
        const char* event;
        UINT text;
    } cases[] = {
        {"添加明细", 499}, {"修改明细", 500}, {"逐个删除明细", 502}, {"删除订单明细", 727},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        CEventForm* form = OpenEvent(c.event);
        ASSERT_NE(form, nullptr);
        int image = -1;
        BOOL enabled = FALSE;
        EXPECT_EQ(form->GetEventButtonState(&image, &enabled), LoadStringById(c.text));
    }
}

namespace {

struct ShownRespondButton {
    std::string text;
    int image;
    bool enabled;
    bool operator==(const ShownRespondButton& o) const
    {
        return text == o.text && image == o.image && enabled == o.enabled;
    }
};

void PrintTo(const ShownRespondButton& s, std::ostream* os)
{
    *os << "{" << s.text << ", " << s.image << ", " << (s.enabled ? "enabled" : "grey") << "}";
}

// Beside the example's events, an add event that lets existing lines change.
class RespondButtonEventTest : public BrowsingEventTest {
protected:
    RespondButtonEventTest() { m_extraEvents.push_back({"添加或改明细", "添加事件", "允许更改"}); }
    using Shown = ShownRespondButton;
    // The respond button as the idle update leaves it.
    Shown Button()
    {
        const bool enabled = RespondButtonOnScreen::Enabled(frame, Cmd::kRespond);
        int image = -1;
        const std::string text = U(RespondButtonOnScreen::Text(frame, &image));
        return {text, image, enabled};
    }
    static Shown Expected(UINT text, int image, bool enabled) { return {U(LoadStringById(text)), image, enabled}; }
    // A digit typed behind the quantity of the current row, the row not left.
    void TypeQuantity(CEventForm* form)
    {
        ClickCell(form, form->GetCurrentRow(), FieldColumn(form, "数量"));
        view->SendMessage(WM_KEYDOWN, VK_END, 0);
        Type("3");
    }
};

} // namespace

// The respond button on a stored line and on the new row, before and after a
// digit is typed, for every browsing kind and mode: its text, picture and
// enabling follow the opened event's rules.
TEST_F(RespondButtonEventTest, TheButtonFollowsTheRowAndWhetherItWasTyped)
{
    const struct {
        const char* event;
        bool newRow;
        Shown before, typed;
    } cases[] = {
        {"添加或改明细", false, Expected(500, 9, false), Expected(500, 9, true)},
        {"添加或改明细", true, Expected(499, 6, false), Expected(499, 6, true)},
        {"添加明细", false, Expected(499, 6, false), Expected(499, 6, false)},
        {"添加明细", true, Expected(499, 6, false), Expected(499, 6, true)},
        {"修改明细", false, Expected(500, 9, false), Expected(500, 9, true)},
        {"逐个删除明细", false, Expected(502, 15, true), Expected(502, 15, true)},
        {"删除订单明细", false, Expected(727, 15, true), Expected(727, 15, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.newRow ? " new row" : " stored line"));
        CEventForm* form = OpenEvent(c.event);
        ASSERT_NE(form, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        if (!form->IsConditional()) {
            if (c.newRow) {
                ASSERT_TRUE(Screen::Choose(frame, {"浏览", "末一个记录"}));
                Screen::Settle();
            }
            ASSERT_EQ(bool(form->IsOnAppendRow()), c.newRow);
        }
        EXPECT_EQ(Button(), c.before);
        if (!form->IsConditional())
            TypeQuantity(form);
        EXPECT_EQ(Button(), c.typed);
        if (form->IsDocumentModified()) {
            ASSERT_TRUE(Screen::Choose(frame, {"编辑", "全部撤消"}));
            Screen::Settle();
            EXPECT_EQ(Button(), c.before) << "taken back, as before";
        }
    }
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT SUM(数量) FROM 订单明细"), 21) << "nothing stored";
}

// 属性信息... names the event, not the table it browses.
TEST_F(BrowsingEventTest, ThePropertiesNameTheEvent)
{
    CEventForm* form = OpenEvent("修改明细");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, "明细号"));
    ExpectFieldProperties(ShowPropertiesDialog(frame), "事件", "修改明细", "可", "订单明细.明细号");
}

// A field stored with another type than the design's is named as the
// event's field, not as a table's or a view's.
TEST_F(BrowsingEventTest, AMismatchedFieldTypeIsNamedAsTheEvents)
{
    StoreTableAgain("订单明细", {{"明细号", dbLong, 4},
                                 {"订单号", dbLong, 4},
                                 {"商品号", dbLong, 4},
                                 {"数量", dbText, 20},
                                 {"单价", dbCurrency, 8}});
    OpenEvent("修改明细");
    std::string shown;
    for (size_t i = 0; i < shownTexts.size(); ++i)
        shown += shownTexts[i] + shownDetails[i];
    EXPECT_NE(shown.find(U(LoadStringById(554))), std::string::npos) << shown;
    EXPECT_NE(shown.find("本事件中某字段"), std::string::npos) << shown;
    EXPECT_NE(shown.find("该字段名为：“订单明细.数量”"), std::string::npos) << shown;
}

TEST_F(BrowsingEventTest, ABrowsingDeleteEventDeletesTheCurrentLineThroughTheTriggers)
{
    CEventForm* form = OpenEvent("逐个删除明细");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->CanEditActiveUnit(0) && form->GetActiveUnit() && !form->GetActiveUnit()->IsReadOnly())
        << "the lines are read-only";
    // A digit typed behind a quantity changes no line.
    ClickCell(form, 0, FieldColumn(form, "数量"));
    view->SendMessage(WM_KEYDOWN, VK_END, 0);
    Type("9");
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 2);
    // Down brought the second line into the event's one line: back to the first.
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "上一个记录"}));
    Screen::Settle();
    ClickCell(form, form->GetCurrentRow(), FieldColumn(form, "明细号"));
    Command(Cmd::kRespond);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细 WHERE 明细号 = 1"), 0);
    EXPECT_EQ(Stock(1), 102) << "line 1's two come back";
}

namespace {

// A change event that prints each line it saves, beside one that does not.
class PrintingEventTest : public BrowsingEventTest {
protected:
    PrintingEventTest() { m_extraEvents.push_back({"修改并打印", "更改事件", "浏览更改", 1}); }
    // A digit typed behind the first line's quantity, submitted with 提交.
    void ChangeFirstQuantity(CEventForm* form, const char* digit)
    {
        ClickCell(form, 0, FieldColumn(form, "数量"));
        view->SendMessage(WM_KEYDOWN, VK_END, 0);
        Type(digit);
        Command(Cmd::kRespond);
        Screen::Settle();
    }
};

} // namespace

TEST_F(PrintingEventTest, AChangeEventThatAsksPrintsTheSavedLineAtOnce)
{
    ProgramPdfPrinter printer(m_app.get());
    m_app->m_bPrinterReady = -1;
    CEventForm* form = OpenEvent("修改明细");
    ASSERT_NE(form, nullptr);
    ChangeFirstQuantity(form, "7");
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 27);
    EXPECT_EQ(printer.Read().count, 0) << "this event does not print";

    form = OpenEvent("修改并打印");
    ASSERT_NE(form, nullptr);
    ChangeFirstQuantity(form, "9");
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 279);
    const PdfPages pages = printer.Read();
    EXPECT_GE(pages.count, 1);
    EXPECT_NE(pages.Find("279"), nullptr) << "the saved quantity is printed";
}

// Dragging the record area: a browsing event keeps one line of records
// whatever the height; the condition row lays out as any combined form.
TEST_F(BrowsingEventTest, TheRecordAreaOfABrowsingEventHoldsOneLine)
{
    const struct {
        const char* event;
        int rows;
    } cases[] = {{"修改明细", 1}, {"删除订单明细", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        CEventForm* form = OpenEvent(c.event);
        ASSERT_NE(form, nullptr);
        const int row = form->GetRecordRowHeight();
        EXPECT_EQ(form->LayoutRecordRows(3 * row - form->GetRowSpacing()), c.rows);
        EXPECT_EQ(form->GetRecordAreaHeight(), c.rows * row - form->GetRowSpacing());
    }
}

namespace {

// One colour all over: nothing is drawn there.
bool IsBlank(const QImage& image, const QRect& area)
{
    const QRect inside = area & image.rect();
    if (inside.isEmpty())
        return false;
    const QRgb first = image.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

// An opened browsing event shows one line, its first record, and nothing
// below it; 下一个记录 brings the next line and 添加新记录 the new row into
// that place, and what is typed there is stored with 提交.
TEST_F(BrowsingEventTest, AnOpenedBrowsingEventShowsOneRecordAtATime)
{
    CEventForm* form = OpenEvent("添加明细");
    ASSERT_NE(form, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    Screen::Settle();
    EXPECT_EQ(form->GetVisibleRows(), 1);
    EXPECT_EQ(form->GetRecordAreaHeight(), form->GetRecordRowHeight() - form->GetRowSpacing());
    const int key = FieldColumn(form, "明细号");
    const auto shownKey = [&] {
        CString text;
        form->GetCellTextAtRow(form->GetCurrentRow(), key, &text);
        return U(text);
    };
    EXPECT_EQ(shownKey(), "1");

    // On the grabbed screen the first line is drawn and nothing where a
    // second line would be.
    const auto line = [&](int index) {
        CRect r = form->GetRecordAreaBounds();
        r.top += index * form->GetRecordRowHeight() + 2;
        r.bottom = r.top + form->GetRecordRowHeight() - form->GetRowSpacing() - 4;
        r.left = form->GetCellRect(0, 0).left + 2;
        r.right = form->GetCellRect(0, form->GetColumnCount() - 1).right - 2;
        view->LogicalToClient(&r);
        return QRect(r.left, r.top, r.Width(), r.Height());
    };
    const QImage shown = Screen::Surface(view)->grab().toImage();
    EXPECT_FALSE(IsBlank(shown, line(0))) << "the first line";
    EXPECT_TRUE(IsBlank(shown, line(1))) << "no second line";

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    EXPECT_EQ(form->GetVisibleRows(), 1);
    EXPECT_EQ(form->GetTopRecord(), 1);
    EXPECT_EQ(shownKey(), "2");

    ASSERT_TRUE(Screen::Choose(frame, {"数据", "添加新记录"}));
    Screen::Settle();
    ASSERT_TRUE(form->IsOnAppendRow());
    EXPECT_EQ(form->GetVisibleRows(), 1);
    EXPECT_EQ(shownKey(), "");
    const struct {
        const char* field;
        const char* value;
    } typed[] = {{"明细号", "5"}, {"订单号", "1001"}, {"商品号", "3"}, {"数量", "4"}, {"单价", "8.8"}};
    for (const auto& t : typed) {
        ClickCell(form, form->GetCurrentRow(), FieldColumn(form, t.field));
        Screen::Type(Screen::Surface(view), t.value);
    }
    QToolButton* submit = Screen::ToolButton(&frame->BrowseToolBar(), "提交");
    ASSERT_NE(submit, nullptr);
    ASSERT_TRUE(submit->isEnabled());
    QTest::mouseClick(submit, Qt::LeftButton);
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 5 AND 订单号 = 1001 AND 商品号 = 3"), 4);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 5);
}

// Over the scroll strip of a conditional event's one row the pointer is an
// arrow and no record scroll bar shows, and a drag of the row's bottom edge
// leaves the row as it is: there are no records to scroll or show more of.
// A table's view with records takes the same drag.
TEST_F(EventFormScreenTest, TheConditionRowNeitherScrollsNorGrows)
{
    AddLines();
    const struct {
        const char* item;
        bool records;
    } cases[] = {{"删除订单明细", false}, {"订单明细", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        OpenInNavigator(c.item);
        CRegularForm* form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->GetRecordset() != nullptr, c.records);
        if (!c.records) {
            const CRect bar = form->GetRecordScrollBarRect();
            CRect strip(CPoint(bar.right - 2, bar.CenterPoint().y), CSize(1, 1));
            ASSERT_TRUE(form->IsPointOnScrollStrip(strip.left, strip.top));
            view->LogicalToClient(&strip);
            view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(strip.left), WORD(strip.top)));
            QApplication::processEvents();
            CScrollBar* scroll = form->GetRecordBar();
            EXPECT_FALSE(scroll && scroll->IsWindowVisible());
            EXPECT_TRUE(form->IsArrowCursor());
        }

        const int rows = form->GetVisibleRows();
        const CRect area = form->GetRecordAreaBounds();
        CRect edge(CPoint(area.CenterPoint().x, area.bottom), CSize(1, 1));
        view->LogicalToClient(&edge);
        const LPARAM from = MAKELPARAM(WORD(edge.left), WORD(edge.top));
        const LPARAM to = MAKELPARAM(WORD(edge.left), WORD(edge.top + 3 * form->GetRecordRowHeight()));
        view->SendMessage(WM_MOUSEMOVE, 0, from);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, from);
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, to);
        view->SendMessage(WM_LBUTTONUP, 0, to);
        QApplication::processEvents();
        EXPECT_EQ(form->GetVisibleRows() > rows, c.records) << rows;
    }
}

namespace {

// The example's order lines with a single-precision 折扣, and an event that
// changes the lines a typed statement selects.
class ConditionalChangeEventTest : public EventFormScreenTest {
protected:
    ConditionalChangeEventTest()
    {
        m_extraFields = {{"订单明细", "折扣", kFieldSingle}};
        m_extraEvents = {{"改明细数量", "更改事件", "条件更改"}};
    }
};

} // namespace

// A single-precision 0.1 prints as 0.100000001: each selected line is found
// again all the same, the stock trigger runs once for each, and the summary
// counts the lines the database changed.
TEST_F(ConditionalChangeEventTest, EverySelectedLineChangesThoughASingleFieldPrintsLong)
{
    for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5, 0.1)",
                            "INSERT INTO [订单明细] VALUES (2, 1001, 2, 8, 6, 0.1)",
                            "INSERT INTO [订单明细] VALUES (3, 1002, 1, 6, 12.5, 0.1)",
                            "INSERT INTO [订单明细] VALUES (4, 1002, 3, 5, 8.8, 0.1)"})
        Execute(sql);
    OpenInNavigator("改明细数量");
    auto* form = dynamic_cast<CEventForm*>(view->GetBrowseForm());
    ASSERT_NE(form, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    ASSERT_TRUE(form->IsConditional());
    ClickCell(form, 0, ConditionColumn(form));
    Type(G("SET 数量 = 数量 + 1 WHERE 商品号 = 1"));
    QToolButton* update = Screen::ToolButton(&frame->BrowseToolBar(), "更新");
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(update->isEnabled());
    recorder.boxes.clear();
    QTest::mouseClick(update, Qt::LeftButton);
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 3);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 3"), 7);
    EXPECT_EQ(Stored("SELECT SUM(数量) FROM 订单明细 WHERE 商品号 <> 1"), 13) << "the others stay";
    EXPECT_EQ(Stock(1), 98) << "the trigger took one more for each line";
    EXPECT_EQ(Stock(2), 200);
    ASSERT_EQ(shownDetails.size(), 1u) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_NE(shownDetails[0].find("更新成功。数据表“订单明细”中共有2个记录被更新。"), std::string::npos)
        << shownDetails[0];
}

// 条件更改 raises the price of the 墨水 lines by a tenth: 8.8 * 1.1 is the
// double 9.680000000000001, stored as the 9.68 shown, so that a search for
// 9.68 finds the line; the other lines keep their prices.
TEST_F(ConditionalChangeEventTest, AStatementsMoneyIsFoundByItsShownValue)
{
    for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5, 0.1)",
                            "INSERT INTO [订单明细] VALUES (4, 1002, 3, 5, 8.8, 0.1)"})
        Execute(sql);
    OpenInNavigator("改明细数量");
    auto* form = dynamic_cast<CEventForm*>(view->GetBrowseForm());
    ASSERT_NE(form, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    ClickCell(form, 0, ConditionColumn(form));
    Type(G("SET 单价 = 单价 * 1.1 WHERE 商品号 = 3"));
    recorder.boxes.clear();
    Command(Cmd::kRespond);
    ASSERT_EQ(shownDetails.size(), 1u) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_NE(shownDetails[0].find("共有1个记录被更新。"), std::string::npos) << shownDetails[0];
    const std::string path = ProjectDatabasePath(project).ToUtf8();
    EXPECT_EQ(StoredFields(path, "SELECT 单价 FROM 订单明细 WHERE 明细号 = 4").front(), "real 9.6799999999999997 (40235c28f5c28f5c)")
        << "the nearest double to 9.68";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细 WHERE 单价 = 9.68"), 1) << "found by the value shown";
    EXPECT_EQ(Stored("SELECT 明细号 FROM 订单明细 WHERE 单价 = 9.68"), 4);
    EXPECT_EQ(StoredFields(path, "SELECT 单价 FROM 订单明细 WHERE 明细号 = 1").front(), "real 12.5 (4029000000000000)");
}
