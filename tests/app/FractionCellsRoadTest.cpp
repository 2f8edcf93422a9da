// The runtime on the example with a table 流水 of fractional amounts in a
// double, a single and a currency field, opened as a person opens it: its
// form from the navigator, its record list with 打开(栅格), and both on paper.
// Every amount shows its value within its cell, never the middle of a long
// exponent form cut off by the cell's sides; a typed 1.5 is stored as 1.5.
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/PrintFidelity.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "forms/RegularForm.h"
#include "recview/RecordsetView.h"

#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

// Named: the test sources are compiled in batches.
namespace fraction_cells {

const char kTable[] = "流水";
const char* const kAmountFields[] = {"金额", "比例", "价款"};
// The table's fields: key and mark, then the amounts in the order above.
constexpr int kFirstAmountColumn = 2;
// Inside a cell, clear of its grid lines: text that fits leaves a band this
// wide blank on both sides.
constexpr int kGridLineInset = 2;
constexpr int kSideBand = 3;
constexpr int kInkLevel = 128;
constexpr int kScreenDpi = 96;
constexpr int kFrameWidth = 900;
constexpr int kFrameHeight = 800;

// A stored amount and what each field shows of it: a double and a single
// with two decimals, money as it stands.
struct AmountCase {
    const char* stored;
    const char* shown[3];
};
const AmountCase kAmounts[] = {
    {"0.25", {"0.25", "0.25", "0.25"}},
    {"0.5", {"0.50", "0.50", "0.5"}},
    {"0.75", {"0.75", "0.75", "0.75"}},
    {"1234.5", {"1234.50", "1234.50", "1234.5"}},
    {"-3", {"-3.00", "-3.00", "-3"}},
    {"250000", {"250000.00", "250000.00", "250000"}},
};

class FractionCellsRoadTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        int key = 0;
        for (const AmountCase& a : kAmounts) {
            ++key;
            m_records.push_back("INSERT INTO [流水] VALUES (" + std::to_string(key) + ", '行" + std::to_string(key)
                                + "', " + a.stored + ", " + a.stored + ", " + a.stored + ")");
        }
        std::vector<const char*> records;
        for (const std::string& r : m_records)
            records.push_back(r.c_str());
        m_extraTables = {{kTable,
                          {{"编号", kFieldLong, true},
                           {"标记", kFieldText},
                           {"金额", kFieldDouble},
                           {"比例", kFieldSingle},
                           {"价款", kFieldCurrency}},
                          records}};
        ExampleProgramTest::SetUp();
    }

    // The table's form, opened by a double click on its name in the navigator.
    CRegularForm* OpenForm()
    {
        auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, kTable) : nullptr;
        if (!item)
            return nullptr;
        Screen::DoubleClick(nav, item);
        Screen::Settle();
        return view->GetBrowseForm();
    }
    std::string Shown(CRegularForm* form, int row, const char* field)
    {
        CString text;
        form->GetCellTextAtRow(row, FieldColumn(form, field), &text);
        return U(text);
    }
    // The row in sight that shows the key; -1 for none.
    int RowOfKey(CRegularForm* form, int key)
    {
        for (int row = 0; row < form->GetVisibleRows(); ++row)
            if (Shown(form, row, "编号") == std::to_string(key))
                return row;
        return -1;
    }
    // Ink in the bands along the cell's left and right sides: a text wider
    // than the cell runs into them.
    static bool InkAtSides(const QImage& screen, const CRect& cell)
    {
        for (int y = cell.top + kGridLineInset; y < cell.bottom - kGridLineInset; ++y)
            for (int d = kGridLineInset; d < kGridLineInset + kSideBand; ++d)
                for (const int x : {int(cell.left) + d, int(cell.right) - 1 - d})
                    if (qGray(screen.pixel(x, y)) < kInkLevel)
                        return true;
        return false;
    }
    static bool InkInside(const QImage& screen, const CRect& cell)
    {
        for (int y = cell.top + kGridLineInset; y < cell.bottom - kGridLineInset; ++y)
            for (int x = cell.left + kGridLineInset; x < cell.right - kGridLineInset; ++x)
                if (qGray(screen.pixel(x, y)) < kInkLevel)
                    return true;
        return false;
    }
    void Press(const char* button)
    {
        QToolButton* b = Screen::ToolButton(&frame->BrowseToolBar(), button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        Screen::Settle();
    }

    std::vector<std::string> m_records;
};

TEST_F(FractionCellsRoadTest, TheFormShowsEachAmountWithinItsCell)
{
    // Tall enough for every record's block at once.
    frame->MoveWindow(CRect(0, 0, kFrameWidth, kFrameHeight));
    CRegularForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    const QImage screen = Screen::Surface(view)->grab().toImage();
    // The rows in sight, each found by its key: the form opens on its new row.
    std::vector<bool> seen(std::size(kAmounts));
    for (int key = 1; key <= int(std::size(kAmounts)); ++key) {
        const int row = RowOfKey(form, key);
        if (row < 0)
            continue;
        const AmountCase& a = kAmounts[key - 1];
        seen[size_t(key - 1)] = true;
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(std::string(kAmountFields[f]) + " " + a.stored);
            EXPECT_EQ(Shown(form, row, kAmountFields[f]), a.shown[f]);
            CRect cell = form->GetCellRect(row, FieldColumn(form, kAmountFields[f]));
            view->LogicalToClient(&cell);
            ASSERT_TRUE(screen.rect().contains(QRect(cell.left, cell.top, cell.Width(), cell.Height())));
            EXPECT_TRUE(InkInside(screen, cell)) << "the amount is drawn";
            EXPECT_FALSE(InkAtSides(screen, cell)) << "the amount fits its cell";
        }
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i]) << kAmounts[i].stored << " in sight";
}

TEST_F(FractionCellsRoadTest, TheRecordListShowsEachAmount)
{
    CRecordsetView* list = OpenTableInGrid(frame, kTable);
    ASSERT_NE(list, nullptr);
    long row = 0;
    for (const AmountCase& a : kAmounts) {
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(std::string(kAmountFields[f]) + " " + a.stored);
            EXPECT_EQ(U(list->GetCellText(row, kFirstAmountColumn + f)), a.shown[f]);
        }
        ++row;
    }
}

// On paper through the print dialog, the form and the record list alike.
TEST_F(FractionCellsRoadTest, ThePrintedPagesShowEachAmount)
{
    const struct {
        const char* what;
        std::function<bool()> open;
    } views[] = {
        {"the form", [this] { return OpenForm() != nullptr; }},
        {"the record list", [this] { return OpenTableInGrid(frame, kTable) != nullptr; }},
    };
    int printed = 0;
    for (const auto& v : views) {
        SCOPED_TRACE(v.what);
        ASSERT_TRUE(v.open());
        const QString pdf = m_dir.filePath(QString("view-%1.pdf").arg(++printed));
        const PdfPages pages = PrintFidelity::PrintThroughTheDialog(frame, pdf, kScreenDpi);
        ASSERT_GE(pages.count, 1);
        for (const AmountCase& a : kAmounts)
            for (const char* shown : a.shown)
                EXPECT_NE(pages.Find(shown), nullptr) << shown;
        EXPECT_EQ(pages.Find("2.5000000000000000e-001"), nullptr);
    }
}

// Typed into a new record and kept with 提交: the number typed is stored,
// and the cell then shows it as the others.
TEST_F(FractionCellsRoadTest, ATypedAmountIsStoredAsTyped)
{
    m_app->m_bMoveNext = FALSE;
    frame->MoveWindow(CRect(0, 0, kFrameWidth, kFrameHeight));
    CRegularForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    const struct {
        const char* field;
        const char* typed;
        double stored;
        const char* shown;
    } typed[] = {{"金额", "1.5", 1.5, "1.50"}, {"比例", "0.25", 0.25, "0.25"}, {"价款", "1.5", 1.5, "1.5"}};
    Menu("添加新记录");
    int row = -1, column = -1;
    form->GetCurrentCell(&row, &column);
    ClickCell(form, row, FieldColumn(form, "编号"));
    TypeText(view, "100");
    for (const auto& t : typed) {
        ClickCell(form, row, FieldColumn(form, t.field));
        TypeText(view, t.typed);
    }
    ClickCell(form, row, FieldColumn(form, "标记"));
    recorder.boxes.clear();
    Press("提交");
    EXPECT_TRUE(recorder.boxes.empty()) << U(CString(recorder.boxes[0].text));
    for (const auto& t : typed) {
        SCOPED_TRACE(t.field);
        const std::string sql = std::string("SELECT [") + t.field + "] FROM [流水] WHERE [编号] = 100";
        COleVariant stored = StoredValue(sql.c_str());
        ASSERT_NE(stored.vt, VT_NULL);
        stored.ChangeType(VT_R8);
        EXPECT_EQ(stored.dblVal, t.stored);
    }
    Menu("关闭浏览");
    form = OpenForm();
    ASSERT_NE(form, nullptr);
    const int kept = RowOfKey(form, 100);
    ASSERT_GE(kept, 0);
    for (const auto& t : typed)
        EXPECT_EQ(Shown(form, kept, t.field), t.shown) << t.field;
}

} // namespace fraction_cells
