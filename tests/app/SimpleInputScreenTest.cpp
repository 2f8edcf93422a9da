// The simple-input popup of the started runtime on the example: typing a code
// into a unit whose field has a dictionary offers the dictionary's texts for
// the codes that begin with it, ten rows before a scroll bar shows, and the
// keys pick one.
#include "app/SimpleInputList.h"
#include "app/SimpleInputLookup.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/Unit.h"
#include "units/UnitField.h"
#include "forms/TipText.h"

#include <QImage>
#include <QPixmap>

#include <string>

namespace {

class SimpleInputScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        list = ProgramSimpleInputList();
        ASSERT_NE(list, nullptr);
        auto& dao = static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase())->GetDaoDatabase();
        CDaoTableDef dictionary(&dao);
        dictionary.Create(G("字典"));
        dictionary.CreateField(G("代码"), dbText, 10, 0);
        dictionary.CreateField(G("名称"), dbText, 20, 0);
        dictionary.Append();
        // Eleven codes from a, ten from b, and one holding a double quote.
        for (int i = 1; i <= 11; ++i)
            dao.Execute(G(("INSERT INTO [字典] VALUES ('a" + std::to_string(100 + i) + "', '甲" + std::to_string(i) + "')")
                              .c_str()),
                        dbFailOnError);
        for (int i = 1; i <= 10; ++i)
            dao.Execute(G(("INSERT INTO [字典] VALUES ('b" + std::to_string(100 + i) + "', '乙" + std::to_string(i) + "')")
                              .c_str()),
                        dbFailOnError);
        dao.Execute(G("INSERT INTO [字典] VALUES ('q\"x', '引号')"), dbFailOnError);
    }
    void TearDown() override
    {
        if (list)
            list->Hide();
        ExampleProgramTest::TearDown();
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(*c)), 1);
        Screen::Settle();
    }
    void Key(UINT key) { view->SendMessage(WM_KEYDOWN, key, 0); }
    // The popup after a lookup of the code in 字典, as the form asks for it.
    void LookUp(const char* code, const char* codeField = "代码")
    {
        CSimpleInputLookup lookup(*list);
        CRegularForm* form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
        lookup.LookUp(*form, G("字典"), G(codeField), G("名称"), G(code), POINT{100, 100}, 16);
    }

    CSimpleInputList* list = nullptr;
};

} // namespace

TEST_F(SimpleInputScreenTest, TenMatchesShowNoScrollBarElevenShowOne)
{
    ASSERT_EQ(Open("商品"), 1);
    const struct {
        const char* code;
        int entries;
        bool scrollBar;
    } cases[] = {
        {"b", 10, false},
        {"a", 11, true},
        {"a10", 9, false},
        // The pattern characters stay wildcards.
        {"a1?1", 2, false},
        {"*1", 21, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        list->Hide();
        LookUp(c.code);
        ASSERT_TRUE(list->IsVisible());
        EXPECT_EQ(list->GetEntryCount(), c.entries);
        EXPECT_EQ(bool(list->IsScrollBarShown()), c.scrollBar);
        EXPECT_EQ(bool(list->GetScrollBar().IsWindowVisible()), c.scrollBar);
        EXPECT_EQ(list->GetVisibleRows(), std::min(c.entries, 10));
    }
    // The entries come in ascending code order, the first one current.
    LookUp("a");
    EXPECT_EQ(U(list->GetCurrentText()), "甲1");
}

TEST_F(SimpleInputScreenTest, AQuoteIsAValueAndNoMatchHidesThePopup)
{
    ASSERT_EQ(Open("商品"), 1);
    LookUp("q\"");
    ASSERT_TRUE(list->IsVisible()) << "the quote is looked up as typed";
    EXPECT_EQ(U(list->GetCurrentText()), "引号");
    LookUp("\" OR \"\"=\"");
    EXPECT_FALSE(list->IsVisible());
    LookUp("zz");
    EXPECT_FALSE(list->IsVisible());
}

TEST_F(SimpleInputScreenTest, ADictionaryOfOneFieldNeverPopsUp)
{
    ASSERT_EQ(Open("商品"), 1);
    LookUp("", "名称");
    EXPECT_FALSE(list->IsVisible());
    LookUp("甲", "名称");
    EXPECT_FALSE(list->IsVisible());
}

TEST(SimpleInputLookupSql, TheCodeIsOneLiteralOfTheLikePattern)
{
    const struct {
        const char* code;
        const char* sql;
    } cases[] = {
        {"", "SELECT [名称],[代码] FROM [字典] ORDER BY [代码] DESC"},
        {"ab", "SELECT [名称],[代码] FROM [字典] WHERE [代码] LIKE \"ab*\" ORDER BY [代码] DESC"},
        {"a*?", "SELECT [名称],[代码] FROM [字典] WHERE [代码] LIKE \"a*?*\" ORDER BY [代码] DESC"},
        {"a\"b", "SELECT [名称],[代码] FROM [字典] WHERE [代码] LIKE \"a\"\"b*\" ORDER BY [代码] DESC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(CSimpleInputLookup::BuildSql(G("字典"), G("代码"), G("名称"), G(c.code))), c.sql) << c.code;
}

namespace {

// The goods' 名称 cell of the first record made current, its field given the
// dictionary as the designer sets it, and emptied of 钢笔 by two deletions.
class SimpleInputNameCellTest : public SimpleInputScreenTest {
protected:
    void SetUp() override
    {
        SimpleInputScreenTest::SetUp();
        ASSERT_EQ(Open("商品"), 1);
        form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
        const int name = FieldColumn(form, "名称");
        ClickCell(form, 0, name);
        for (CUnitField* binding : {form->GetColumnBinding(name), form->GetActiveUnit()->GetBinding()}) {
            ASSERT_NE(binding, nullptr);
            binding->Definition().textG = G("字典");
            binding->Definition().textH = G("代码");
            binding->Definition().textI = G("名称");
        }
        Key(VK_END);
        Key(VK_BACK);
        Key(VK_BACK);
    }
    CRegularForm* form = nullptr;
};

} // namespace

// Typed into the unit of a field with a dictionary: the popup offers the
// texts, Down moves to the next and Enter puts it into the unit.
TEST_F(SimpleInputNameCellTest, TypingACodeOffersTheTextsAndEnterTakesOne)
{
    // The emptied unit offers the whole dictionary.
    ASSERT_TRUE(list->IsVisible());
    EXPECT_EQ(list->GetEntryCount(), 22);
    Type("b");
    ASSERT_TRUE(list->IsVisible());
    EXPECT_EQ(list->GetEntryCount(), 10);
    Key(VK_DOWN);
    EXPECT_EQ(list->GetCurrentIndex(), 1);
    Key(VK_RETURN);
    EXPECT_FALSE(list->IsVisible());
    ASSERT_NE(form->GetActiveUnit(), nullptr);
    EXPECT_EQ(U(form->GetActiveUnit()->GetText()), "乙2");
}

// Every shown entry has its marker in the strip left of its text.
TEST_F(SimpleInputScreenTest, EachShownEntryHasItsMarker)
{
    ASSERT_EQ(Open("商品"), 1);
    LookUp("b");
    ASSERT_TRUE(list->IsVisible());
    const QImage shown = Screen::Surface(list)->grab().toImage();
    constexpr int kFrame = 3, kTextLeft = 16;
    // The marker's blue, 26 pixels of it per entry.
    constexpr QRgb kMarker = qRgb(40, 80, 160);
    constexpr int kMarkerPixels = 26;
    int marked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = kFrame; x < kFrame + kTextLeft; ++x)
            marked += (shown.pixel(x, y) & 0xFFFFFF) == (kMarker & 0xFFFFFF);
    EXPECT_EQ(marked, kMarkerPixels * list->GetVisibleRows());
}

// A key that moves on to another cell takes the popup away: Enter there
// must not put the dictionary's text into a cell it was not offered for.
TEST_F(SimpleInputNameCellTest, LeavingTheCellHidesTheTexts)
{
    ASSERT_TRUE(list->IsVisible());
    int row = 0, name = 0;
    form->GetCurrentCell(&row, &name);
    Key(VK_TAB);
    EXPECT_FALSE(list->IsVisible());
    int column = 0;
    form->GetCurrentCell(&row, &column);
    ASSERT_NE(column, name) << "the cell moved on";
    CString before;
    form->GetCurrentRowCellText(before, column, nullptr);
    Key(VK_RETURN);
    CString after;
    form->GetCurrentRowCellText(after, column, nullptr);
    EXPECT_EQ(U(after), U(before));
}

// An empty code lists the whole dictionary; Down on the last entry and Up
// on the first change nothing; near the desktop's right or bottom edge the
// list moves left, or above the line, to stay on the desktop.
TEST_F(SimpleInputScreenTest, TheWholeDictionaryForNoCodeAndTheListStaysOnTheDesktop)
{
    ASSERT_EQ(Open("商品"), 1);
    LookUp("");
    ASSERT_TRUE(list->IsVisible());
    EXPECT_EQ(list->GetEntryCount(), 22);
    list->SelectPrevious();
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    for (int i = 0; i < 30; ++i)
        list->SelectNext();
    EXPECT_EQ(list->GetCurrentIndex(), 21);
    EXPECT_EQ(list->GetFirstVisible(), 12) << "the last ten rows are shown";
    list->SelectNext();
    EXPECT_EQ(list->GetCurrentIndex(), 21);

    const CRect desktop = DesktopRect();
    constexpr int kLine = 16;
    const struct {
        POINT at;
        bool left, above;
    } cases[] = {
        {{100, 100}, false, false},
        {{desktop.right - 10, 100}, true, false},
        {{100, desktop.bottom - 10}, false, true},
    };
    CSimpleInputLookup lookup(*list);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        lookup.LookUp(*view->GetBrowseForm(), G("字典"), G("代码"), G("名称"), G("b"), c.at, kLine);
        ASSERT_TRUE(list->IsVisible());
        CRect shown;
        list->GetWindowRect(&shown);
        EXPECT_EQ(shown.left, c.left ? desktop.right - shown.Width() : c.at.x);
        EXPECT_EQ(shown.top, c.above ? c.at.y - shown.Height() : c.at.y + kLine);
        EXPECT_LE(shown.right, desktop.right);
        EXPECT_LE(shown.bottom, desktop.bottom);
    }
}
