// Points and pixels at the document's scale, and serial printing of a form
// whose marked cells show running numbers.
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/PrintRepeatItem.h"
#include "platform/ui/PrintInfo.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/grid/FormTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// At 96 pixels to the inch 72 points make 96 pixels. Half a point is two thirds of a pixel and
// still gives 1, while a tiny or negative length gives 0.
TEST(DocumentScale, PointsAndPixelsAtTheScale)
{
    CZarnDoc doc;
    EXPECT_EQ(doc.PointsToPixelsX(0.5f), 1);
    EXPECT_EQ(doc.PointsToPixelsY(0.0005f), 0);
    EXPECT_EQ(doc.PointsToPixelsY(-3.0f), 0);
    EXPECT_EQ(doc.PointsToPixelsY(72.0f), 96);
    EXPECT_DOUBLE_EQ(doc.PixelsToPointsY(96), 72.0);
    doc.m_fScaleY = 1.5f;
    EXPECT_EQ(doc.PixelsToPointsY(0), 0.0);
    // Ten points are 13.33 pixels. The expected 19 fits cutting that to 13 before the scale is
    // applied and 19.5 to 19 after it; a single multiplication would give 20.
    EXPECT_EQ(doc.IntPointsToPixelsY(10), 19);
    EXPECT_EQ(doc.IntPointsToPixelsY(0), 0);
    // A length beyond the range of int has to stop at the largest int, since C++ leaves the result
    // of such a float conversion undefined.
    EXPECT_EQ(doc.PointsToPixelsY(1e30f), 2147483647);
}

// The width is that of the longest number in the series or of the start text, whichever is
// greater. Twelve copies from 1 end at 12, so the first is 01; "007" with step 5 reaches 17 and
// keeps three digits as 017. A start that is no number counts from 0. A step or count of zero or
// less gives an empty text, without even the prefix.
TEST(PrintRepeat, NumbersArePaddedToOneWidth)
{
    struct Case {
        const char* start;
        int step, count, copy;
        const char* text;
    } cases[] = {
        {"1", 1, 12, 0, "NO.01"},   {"1", 1, 12, 11, "NO.12"}, {"007", 5, 3, 2, "NO.017"},
        {"x", 1, 3, 2, "NO.2"},     {"1", 0, 5, 1, ""},        {"1", -1, 5, 1, ""},
        {"5", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        PrintRepeatItem item;
        item.prefix = "NO.";
        item.start = c.start;
        item.step = c.step;
        EXPECT_EQ(PrintRepeatText(item, c.copy, c.count).GetString(), std::string(c.text)) << c.start << " " << c.copy;
    }
}

// One form with a single row of two cells, put into the document's form list the way the program
// needs it: the view is set first, then the form is inserted and placed, and its cells are built
// last.
class SerialPrint : public ::testing::Test {
protected:
    SerialPrint()
    {
        wnd.doc = &doc;
        doc.GetFormList().SetView(&wnd);
        dc = wnd.GetDC();
        form = new CTableForm(&wnd, dc, 1.0f);
        const POINT at = doc.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        int rows = 1, columns = 2;
        form->BuildLattice(&rows, &columns, 60, 30);
        // The node numbers found here are what a serial unit uses, together with the form, to name
        // its cell.
        NthUnit(form, 0, &first);
        NthUnit(form, 1, &second);
    }
    ~SerialPrint() override
    {
        // This frees the inserted form, which is why the fixture does not delete it. It runs while
        // the window and its device context still exist.
        doc.ResetCurrentItem();
        wnd.ReleaseDC(dc);
    }
    std::string Text(int n) { return U(NthUnit(form, n)->GetText()); }
    // Start and step vary by test while the prefix stays 第, so a cell starting at "007" prints
    // 第007.
    void Mark(int node, const char* start, int step)
    {
        PrintRepeatItem unit;
        unit.form = form;
        unit.node = node;
        unit.prefix = G("第");
        unit.start = start;
        unit.step = step;
        doc.SetSerialUnit(unit);
    }

    // Members are destroyed in reverse order: the document goes before the window its form list
    // points to, and the recorder outlives both.
    MessageRecorder quiet;
    FormWindow wnd;
    CZarnDoc doc;
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
    int first = -1, second = -1;
};

TEST_F(SerialPrint, EveryCopyShowsItsNumberAndTheCellsEmptyAfterwards)
{
    Mark(first, "007", 5);
    doc.SetSerialCount(3);
    CPrintInfo print;
    doc.BeginSerialPrint(&print);
    std::vector<std::string> printed;
    // Moving to the next copy writes its number into the cell, so the text must be read inside the
    // loop. With step 5 the numbers are 7, 12 and 17, and the loop ends after the count of 3.
    while (doc.NextSerialCopy())
        printed.push_back(Text(0));
    EXPECT_EQ(printed, (std::vector<std::string>{"第007", "第012", "第017"}));
    doc.ClearSerialUnits();
    EXPECT_EQ(Text(0), "");
}

// Serial numbers are used up by real printing alone, and a cell that already has text must not be
// overwritten by a number.
TEST_F(SerialPrint, PreviewAndFilledCellsNumberNothing)
{
    Mark(first, "1", 1);
    CPrintInfo preview;
    preview.m_bPreview = TRUE;
    doc.BeginSerialPrint(&preview);
    EXPECT_EQ(doc.NextSerialCopy(), 0);

    SetNthUnitText(form, 1, "已填");
    Mark(second, "1", 1);
    CPrintInfo print;
    doc.BeginSerialPrint(&print);
    // Both cells were marked, but once printing has begun just the empty one still has a unit.
    EXPECT_EQ(doc.GetSerialUnitCount(), 1);
    EXPECT_EQ(doc.FindSerialUnit(form, second), nullptr);
    ASSERT_NE(doc.FindSerialUnit(form, first), nullptr);
}

// The form of a marked cell may be deleted before printing; its unit then
// numbers nothing instead of writing into a freed form.
TEST_F(SerialPrint, UnitsOfDeletedFormsAreDropped)
{
    Mark(first, "1", 1);
    // From here the form pointer is stale, so the test asks the document alone. The fixture's
    // destructor calls this once more, so it has to stand a repeated call.
    doc.ResetCurrentItem();
    EXPECT_EQ(doc.NextSerialCopy(), 0);
    doc.ClearSerialUnits();
    EXPECT_EQ(doc.GetSerialUnitCount(), 0);
}

// A series that does not advance numbers nothing: the cell keeps its text.
TEST_F(SerialPrint, AStepOfZeroOrNoCopiesLeaveTheCellAlone)
{
    // Either value is enough to stop the numbering: a step of 0 with three copies, or a step of 1
    // with none.
    for (const auto& [step, copies] : {std::pair{0, 3}, std::pair{1, 0}}) {
        Mark(first, "5", step);
        doc.SetSerialCount(copies);
        CPrintInfo print;
        doc.BeginSerialPrint(&print);
        while (doc.NextSerialCopy())
            EXPECT_EQ(Text(0), "") << step << " " << copies;
    }
}
