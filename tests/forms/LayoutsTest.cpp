// The layouts the document builds for new statistics items and relation
// views, and the page-number line of printed pages.
#include "project/PageNumberSettings.h"
#include "forms/AutoListForm.h"
#include "forms/FormClasses.h"
#include "forms/TitleRowForm.h"
#include "grid/FormList.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PrintInfo.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/WhitePage.h"
#include "tests/grid/FormTestSupport.h"
#include "units/DefaultContentText.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace design_model;

namespace {

// Joins a document, a window and the window's device context for the tests that build layouts. The
// window is declared before the document and so outlives it, which keeps the view pointer held by
// the form list valid while the document is destroyed.
class LayoutDocument : public ::testing::Test {
protected:
    LayoutDocument()
    {
        InstallFormClasses();
        wnd.doc = &doc;
        doc.GetFormList().SetView(&wnd);
        dc = wnd.GetDC();
    }
    ~LayoutDocument() override
    {
        // The current item is dropped while the window and its device context still exist, and
        // only then is the context released.
        doc.ResetCurrentItem();
        wnd.ReleaseDC(dc);
    }
    // Lists the form kinds in list order, so one comparison checks the number of forms, their
    // kinds and their sequence.
    std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (POSITION p = doc.GetFormList().GetHeadPosition(); p;)
            kinds.push_back(doc.GetFormList().GetNext(p)->GetKind());
        return kinds;
    }
    void AddMainTable(const char* name) { AddTableWithForm(doc, &wnd, dc, name); }

    MessageRecorder quiet;
    FormWindow wnd{800, 600};
    CZarnDoc doc;
    CDC* dc = nullptr;
};

// Measures one full-width character in the system font. The expected column widths count in halves
// of it, so a Chinese character takes two halves.
CSize SystemFontCharacter()
{
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    screen.SelectStockObject(SYSTEM_FONT);
    return screen.GetTextExtent(G("长"));
}

} // namespace

TEST_F(LayoutDocument, StatisticsGetTwoFixedTablesAndAStatisticsList)
{
    ASSERT_NE(doc.BuildStatListLayout(&wnd, dc, G("综合"), 0x2300, TRUE), 0);
    EXPECT_EQ(Kinds(), (std::vector<int>{16, 16, 33}));
    CTableForm* list = doc.GetFormList().GetFormAt(2);
    EXPECT_EQ(doc.GetFormList().GetFormAt(0)->GetGeneratorFlag(), 1);
    EXPECT_EQ(doc.GetFormList().GetFormAt(1)->GetGeneratorFlag(), 1);
    EXPECT_EQ(list->GetGeneratorFlag(), 0);
    // Kind 33, checked above, is the auto list form, which is what allows the cast.
    auto* autoList = static_cast<CAutoListForm*>(list);
    EXPECT_EQ(autoList->GetMode(), 1);
    // The loop below reads bindings 0 to 4, so a different count has to stop the test here.
    ASSERT_EQ(autoList->GetColumnCount(), 5);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(autoList->GetColumnBinding(column)->Definition().columnContentKind, 0x2000) << column;
    EXPECT_EQ(doc.m_pActiveForm, list);
    EXPECT_EQ(U(doc.GetCurrentItemName()), "综合");
    EXPECT_EQ(doc.GetItemKindFlags(), 0x2300u);
    EXPECT_TRUE(doc.IsStatListItem());
    // The forms stand one under the other.
    EXPECT_LT(doc.GetFormList().GetFormAt(0)->GetOrigin().y, doc.GetFormList().GetFormAt(1)->GetOrigin().y);
    EXPECT_LT(doc.GetFormList().GetFormAt(1)->GetOrigin().y, list->GetOrigin().y);
}

TEST_F(LayoutDocument, RelationViewGetsTitleRowAndDetailList)
{
    AddMainTable("订单");
    // The title row follows the order of these fields, and their sizes decide the widths checked
    // below: 50 for the text, 4 bytes for the number.
    AddTable(doc, "明细", {{"品名", kFieldText, "", 50}, {"日期", kFieldDate, "", 0}, {"明细号", kFieldLong, "", 4}});
    SetRelations(doc, {{"订单明细", "订单", "编号", "明细", "单号", true}});
    ASSERT_NE(doc.BuildRelationViewLayout(&wnd, dc, G("订单一览"), G("订单"), G("明细"), G("订单明细")), 0);
    EXPECT_EQ(Kinds(), (std::vector<int>{16, 19, 33}));
    EXPECT_EQ(U(doc.GetFixedFormSource()), "订单");
    EXPECT_EQ(doc.GetItemKindFlags(), 0x1200u);
    EXPECT_EQ(U(doc.GetCurrentItemName()), "订单一览");

    auto* title = static_cast<CTitleRowForm*>(doc.GetFormList().GetFormAt(1));
    EXPECT_EQ(title->GetMode(), 1);
    EXPECT_EQ(U(NthUnit(title, 0)->GetText()), "品名");
    EXPECT_EQ(U(NthUnit(title, 1)->GetText()), "日期");
    const CSize ch = SystemFontCharacter();
    RECT cell;
    int corners[4];
    int node = -1;
    NthUnit(title, 0, &node);
    ASSERT_TRUE(title->GetCellRectFromTopLeft(node, &cell, corners));
    // A text column holds its field size in half characters plus 4 pixels. With a character 16
    // wide that is 50 * 8 + 4 = 404.
    EXPECT_EQ(cell.right - cell.left, 50 * (ch.cx / 2) + 4);
    EXPECT_EQ(cell.bottom - cell.top, ch.cy + ch.cy / 2);
    // A date shows its time when it has one: its column holds the whole of
    // the latest date with a time in the cells' font, the year not cut.
    NthUnit(title, 1, &node);
    ASSERT_TRUE(title->GetCellRectFromTopLeft(node, &cell, corners));
    EXPECT_GT(cell.right - cell.left, DefaultContentTextWidth(dc, G("2026-12-28 23:59:59")));
    NthUnit(title, 2, &node);
    ASSERT_TRUE(title->GetCellRectFromTopLeft(node, &cell, corners));
    // The three characters of the heading take six halves, more than the four a 4-byte number
    // would, so the heading decides the width.
    EXPECT_EQ(cell.right - cell.left, 6 * (ch.cx / 2) + 4) << "明细号 is wider than a number of 4 bytes";

    CTableForm* list = doc.GetFormList().GetFormAt(2);
    // The detail list must use the same column order as the title row, or headings would stand
    // over the wrong values: column 1 is the date in both.
    const FieldDefinition& second = static_cast<CAutoListForm*>(list)->GetColumnBinding(1)->Definition();
    EXPECT_EQ(U(second.fieldName), "日期");
    EXPECT_EQ(U(second.tableName), "明细");
}

TEST_F(LayoutDocument, RelationDefinedTheOtherWayBuildsNothing)
{
    AddMainTable("订单");
    AddTable(doc, "明细", {{"品名"}});
    // The only relation leads from 明细 to 订单, while the view asks for 订单 as its main table. The
    // refusal must also leave the form list empty, with no half-built layout behind it.
    SetRelations(doc, {{"明细订单", "明细", "单号", "订单", "编号", true}});
    EXPECT_EQ(doc.BuildRelationViewLayout(&wnd, dc, G("订单一览"), G("订单"), G("明细"), G("x")), 0);
    EXPECT_TRUE(doc.GetFormList().IsEmpty());
}

namespace {

// Draws the page-number line of page 2 of 5 into a white page and returns it.
QImage PageWithNumber(CZarnDoc& doc, const char* format, int* bottom)
{
    // The source outlives this function and keeps only the pointer to the format, so the text must
    // live as long as the source is set. The string literals of the test do.
    SetPageNumberSettingsSource([format] {
        PageNumberSettings s;
        s.format = G(format);
        s.font.lfHeight = -16;
        return s;
    });
    return DrawOnWhitePage(300, 200, [&](CDC& page) {
        doc.GetPageNumberHeight(&page);
        CPrintInfo info;
        // The drawing starts with the whole page and moves the bottom of this rectangle up to the
        // top of the number strip, which the caller gets back through the pointer.
        info.m_rectDraw = CRect(0, 0, 300, 200);
        info.SetMinPage(1);
        info.SetMaxPage(5);
        info.m_nCurPage = 2;
        doc.DrawPageNumberText(&page, &info);
        *bottom = info.m_rectDraw.bottom;
    });
}

} // namespace

TEST(PageNumberLine, NumbersReplaceTheirTagsAtThePageBottom)
{
    CZarnDoc doc;
    int bottom = 0;
    // The page tag occurs twice, so replacing only its first occurrence would make this picture
    // differ from the plain one.
    const QImage tagged = PageWithNumber(doc, "第[页码]页/共[总页码]页 [页码]", &bottom);
    EXPECT_LT(bottom, 200);
    EXPECT_GT(bottom, 200 - 40);
    int plainBottom = 0;
    const QImage plain = PageWithNumber(doc, "第2页/共5页 2", &plainBottom);
    EXPECT_EQ(tagged, plain);
    EXPECT_EQ(plainBottom, bottom);
    // Nothing is drawn above the strip.
    bool inked = false, above = false;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (tagged.pixel(x, y) != qRgb(255, 255, 255))
                (y >= bottom ? inked : above) = true;
    // Two blank pages would also be equal, so some ink has to be found in the strip.
    EXPECT_TRUE(inked);
    EXPECT_FALSE(above);

    // The source is shared beyond this document. Clearing it checks that no settings mean a height
    // of 0 and leaves nothing set for later tests.
    SetPageNumberSettingsSource({});
    CDC none;
    none.CreateCompatibleDC(nullptr);
    EXPECT_EQ(doc.GetPageNumberHeight(&none), 0);
}
