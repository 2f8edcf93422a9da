// A table file made in the designer from nothing, as a person makes one: a
// right click into the blank project's view, 插入表单..., numbers typed into
// its cells; then the six aggregates of 高级 over cells picked with the
// mouse, 数值格式 on a result, 计算公式 over a block, the four sorts of a
// block's rows, and a marked line hidden and shown again from 格式 >
// 表线隐藏模式, and a metafile chosen as a cell's background with 格式 >
// 图元...; each saved as a .tbs file and opened again from 文件 > 打开.
#include "app/MainFrame.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/MDIChildWnd.h"
#include "project/ZarnDoc.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/TableFileScreen.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/gdi/EmfBuilder.h"
#include "units/ZarnMetaFile.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;
// A drawn line is a dark pixel on the white page.
constexpr int kDarkestBackground = 160;

class TableFileCalcRoad : public AppTest::ProgramTest {
protected:
    // The designer started, its window 1000 x 700, and a table file of the
    // shape begun in its blank project; the dialogs answered by `Answer`.
    void Begin(int rows, int columns)
    {
        shape = {rows, columns, kCellHeight, kCellWidth};
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Screen::Settle();
        view = Screen::BeginTableFile(frame);
        ASSERT_NE(view, nullptr) << "插入表单... in the blank project made no form";
        cells = std::make_unique<Screen::TableCells>(view, shape);
    }
    void Answer(QDialog* d)
    {
        if (Screen::AnswerNewTable(d, "", shape))
            return;
        if (d->inherits("QFileDialog")) {
            Screen::AnswerFileBox(d, file);
            return;
        }
        if (next) {
            const auto answer = std::move(next);
            next = nullptr;
            answer(d);
            return;
        }
        ADD_FAILURE() << "unexpected dialog " << d->windowTitle().toStdString();
        d->reject();
    }
    // The rows typed in, cell by cell from the top left; "" leaves a cell empty.
    void TypeRows(std::initializer_list<std::initializer_list<const char*>> rows)
    {
        int r = 0;
        for (const auto& row : rows) {
            int c = 0;
            for (const char* text : row) {
                if (*text)
                    cells->TypeInto(r, c, text);
                ++c;
            }
            ++r;
        }
        // The last edit ends as the caret leaves its cell.
        Screen::Click(view, cells->Middle(shape.rows - 1, shape.columns - 1));
        Screen::Settle();
    }
    // 文件 > 保存 into the file (its box answered), 文件 > 关闭, and the file
    // opened again with 文件 > 打开...; the reopened view.
    void SaveCloseAndReopen()
    {
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        ASSERT_TRUE(QFile::exists(file)) << "保存 wrote no file";
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
        Screen::Settle();
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打开..."}));
        Screen::Settle();
        view = Screen::ActiveFormView(frame);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetCurrentForm(), nullptr) << "the file opened without its form";
        cells = std::make_unique<Screen::TableCells>(view, shape);
    }
    // The texts of the message boxes shown so far.
    std::string Boxes() const
    {
        std::string out;
        for (const MessageBoxRequest& box : messages.boxes)
            out += box.text.ToUtf8() + "\n";
        return out;
    }
    QString WindowTitle() const
    {
        CMDIChildWnd* child = frame->MDIGetActive();
        CString title;
        if (child)
            child->GetWindowText(title);
        return QString::fromUtf8(title.ToUtf8().c_str());
    }
    // How dark the view shows the middle of the line from one crossing to the next.
    int LineGray(int row, int column, int toRow, int toColumn) const
    {
        const QImage shot = Screen::Surface(view)->grab().toImage();
        const QPoint middle = (cells->Crossing(row, column) + cells->Crossing(toRow, toColumn)) / 2;
        return qGray(shot.pixel(middle));
    }

    // The pixels of the view that differ once it is drawn again whole, as
    // when a window that covered it goes away.
    int PixelsChangedByRedraw() const
    {
        const QImage shown = view->GetSurface()->copy();
        view->Invalidate();
        Screen::Settle();
        const QImage redrawn = *view->GetSurface();
        int changed = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                changed += shown.pixel(x, y) != redrawn.pixel(x, y);
        return changed;
    }
    bool ShowsPicked(int row, int column) const
    {
        return qGray(view->GetSurface()->pixel(cells->Middle(row, column) + QPoint(-kCellWidth / 3, 0))) <
               kDarkestBackground;
    }

    QTemporaryDir dir;
    // Typed into the file box key by key: letters a key gives.
    QString file = dir.filePath("ledger.tbs");
    Screen::FormShape shape;
    CMainFrame* frame = nullptr;
    CZarnView* view = nullptr;
    std::unique_ptr<Screen::TableCells> cells;
    // The answer of the next dialog other than the form's and the file's.
    std::function<void(QDialog*)> next;
    MessageRecorder messages;
    ModalAnswers answers{[this](QDialog* d) { Answer(d); }};
};

// A person picks the entry of a drop-down list by keys.
void Pick(QDialog* d, const char* label, const char* text)
{
    auto* combo = qobject_cast<QComboBox*>(Screen::Field(d, label));
    ASSERT_NE(combo, nullptr) << label;
    combo->setFocus();
    for (int i = 0; i < combo->count() && combo->currentText() != Screen::Text(text); ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), Screen::Text(text));
}

} // namespace

// The blank project becomes the table file "Table1"; in the row under three
// rows of numbers, each cell is pressed and the mouse let go on the column's
// top, and one aggregate of 高级 chosen. The results show, follow a typed
// change, take 数值格式's decimals, and come back from the saved file.
TEST_F(TableFileCalcRoad, EachAggregateOfPickedCellsShowsItsValueAndComesBackFromTheFile)
{
    Begin(4, 6);
    EXPECT_EQ(WindowTitle().toStdString(), "Table1*") << "the blank project became a changed table file";
    TypeRows({{"4", "1", "7", "2", "3", "5"}, {"2", "8", "5", "11", "-1", "6"}, {"6", "3", "9", "5", "7", "8"}});

    const struct {
        const char* entry;
        const char* shown;
    } kAggregates[] = {{"求和", "12.00"}, {"均值", "4.00"},  {"累积", "315.00"},
                       {"最大值", "11.00"}, {"最小值", "-1.00"}, {"个数", "3.00"}};
    for (int c = 0; c < int(std::size(kAggregates)); ++c) {
        SCOPED_TRACE(kAggregates[c].entry);
        cells->Select(3, c, 0, c);
        ASSERT_TRUE(Screen::Choose(frame, {"高级", kAggregates[c].entry}));
        Screen::Settle();
        EXPECT_EQ(cells->Text(3, c), kAggregates[c].shown);
    }
    EXPECT_EQ(Boxes(), "");

    // A typed change reaches the sum as the edit ends.
    cells->Append(0, 0, "0");
    Screen::Click(view, cells->Middle(1, 1));
    Screen::Settle();
    EXPECT_EQ(cells->Text(0, 0), "40");
    EXPECT_EQ(cells->Text(3, 0), "48.00");

    // 数值格式 on the product: no decimals.
    Screen::Click(view, cells->Middle(3, 2));
    next = [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), Screen::Text("数值格式"));
        EXPECT_TRUE(Screen::Press(d, "0 位"));
        EXPECT_TRUE(Screen::Press(d, "确定"));
    };
    ASSERT_TRUE(Screen::Choose(frame, {"格式", "数值格式..."}));
    Screen::Settle();
    EXPECT_EQ(cells->Text(3, 2), "315");

    SaveCloseAndReopen();
    EXPECT_EQ(WindowTitle().toStdString(), "ledger.tbs");
    for (int c = 0; c < int(std::size(kAggregates)); ++c)
        EXPECT_EQ(cells->Text(3, c), c == 0 ? "48.00" : c == 2 ? "315" : kAggregates[c].shown) << kAggregates[c].entry;
    // The calculations came back with the file: they follow edits still.
    cells->Append(1, 3, "0");
    Screen::Click(view, cells->Middle(0, 0));
    Screen::Settle();
    EXPECT_EQ(cells->Text(3, 3), "110.00") << "the maximum follows 110";
    EXPECT_EQ(cells->Text(3, 2), "315");
}

// 计算公式 over a block of three rows puts each row's sum into the column on
// its right; the four sorts of 高级 > 排序 then order the block's rows by the
// caret's column, each row moving whole, its sum with it.
TEST_F(TableFileCalcRoad, RowSumsOfABlockAndItsRowsSortedByTextAndByNumber)
{
    Begin(3, 4);
    TypeRows({{"10", "甲", "1"}, {"9", "乙", "2"}, {"100", "丙", "3"}});
    // The block with the empty column its sums go to.
    cells->Select(0, 0, 2, 3);
    next = [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), Screen::Text("集中设置计算公式"));
        EXPECT_TRUE(Screen::Press(d, "在选择区域右边列"));
        Pick(d, "计算类型", "累加");
        EXPECT_TRUE(Screen::Press(d, "确定"));
    };
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "计算公式..."}));
    Screen::Settle();
    EXPECT_EQ(cells->Column(3, 3), "11.00 11.00 103.00") << "each row's numbers summed";

    const struct {
        const char* entry;
        const char* numbers;
        const char* names;
        const char* sums;
    } kSorts[] = {
        {"按字符升序排列", "10 100 9", "甲 丙 乙", "11.00 103.00 11.00"},
        {"按数值升序排列", "9 10 100", "乙 甲 丙", "11.00 11.00 103.00"},
        {"按字符降序排列", "9 100 10", "乙 丙 甲", "11.00 103.00 11.00"},
        {"按数值降序排列", "100 10 9", "丙 甲 乙", "103.00 11.00 11.00"},
    };
    for (const auto& sort : kSorts) {
        SCOPED_TRACE(sort.entry);
        // A press into the caret's own cell would pick its text: the caret leaves it first.
        Screen::Click(view, cells->Middle(1, 1));
        cells->Select(0, 0, 2, 3);
        ASSERT_TRUE(Screen::Choose(frame, {"高级", "排序", sort.entry}));
        Screen::Settle();
        EXPECT_EQ(cells->Column(0, 3), sort.numbers);
        EXPECT_EQ(cells->Column(1, 3), sort.names);
        EXPECT_EQ(cells->Column(3, 3), sort.sums);
    }
    // The sums kept their rows: a change in the first row reaches its own sum.
    cells->Append(0, 2, "0");
    Screen::Click(view, cells->Middle(2, 0));
    Screen::Settle();
    EXPECT_EQ(cells->Column(3, 3), "130.00 11.00 11.00") << "the row 丙: 100 + 30";

    SaveCloseAndReopen();
    EXPECT_EQ(cells->Column(0, 3), "100 10 9");
    EXPECT_EQ(cells->Column(1, 3), "丙 甲 乙");
    EXPECT_EQ(cells->Column(3, 3), "130.00 11.00 11.00");
    EXPECT_EQ(Boxes(), "");
}

// A line marked by clicks on its two ends hides with 隐藏 and shows again
// with 显示; hidden, it stays hidden in the saved file. A marked line's marks
// move on a timer over where the line runs, so the line is read once Esc
// has dropped the mark, as a person looks at it.
TEST_F(TableFileCalcRoad, AMarkedLineHidesShowsAndStaysHiddenInTheFile)
{
    Begin(2, 3);
    const auto markLine = [this] {
        // The line between the first and second columns, top to bottom.
        Screen::Hover(view, cells->Crossing(0, 1));
        Screen::Click(view, cells->Crossing(0, 1));
        Screen::Hover(view, cells->Crossing(2, 1));
        Screen::Click(view, cells->Crossing(2, 1));
        Screen::Settle();
    };
    const auto chooseAndDropTheMark = [this](const char* entry) {
        const bool chosen = Screen::Choose(frame, {"格式", "表线隐藏模式", entry});
        Screen::Key(view, Qt::Key_Escape);
        Screen::Settle();
        return chosen;
    };
    ASSERT_LT(LineGray(0, 1, 1, 1), kDarkestBackground) << "the line shows at first";
    markLine();
    ASSERT_TRUE(chooseAndDropTheMark("隐藏"));
    EXPECT_GT(LineGray(0, 1, 1, 1), kDarkestBackground) << "hidden in the first row";
    EXPECT_GT(LineGray(1, 1, 2, 1), kDarkestBackground) << "hidden in the second row";
    EXPECT_LT(LineGray(0, 2, 1, 2), kDarkestBackground) << "the next line stays";
    EXPECT_TRUE(WindowTitle().endsWith('*')) << "the change marks the file";

    markLine();
    ASSERT_TRUE(chooseAndDropTheMark("显示"));
    EXPECT_LT(LineGray(0, 1, 1, 1), kDarkestBackground);
    EXPECT_LT(LineGray(1, 1, 2, 1), kDarkestBackground);

    markLine();
    ASSERT_TRUE(chooseAndDropTheMark("隐藏"));
    ASSERT_GT(LineGray(0, 1, 1, 1), kDarkestBackground) << "hidden again";
    SaveCloseAndReopen();
    EXPECT_GT(LineGray(0, 1, 1, 1), kDarkestBackground) << "hidden in the reopened file";
    EXPECT_GT(LineGray(1, 1, 2, 1), kDarkestBackground) << "hidden in the reopened file";
    EXPECT_LT(LineGray(0, 2, 1, 2), kDarkestBackground);
    EXPECT_EQ(Boxes(), "");
}

// A block picked with the mouse shows inverted, and so it stays when the
// view is drawn again whole; a designer started again in the same process
// draws its first form's frame as a fresh one does.
TEST_F(TableFileCalcRoad, PickedCellsAndTheCellFrameLookTheSameWhenDrawnAgain)
{
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "started again");
        Begin(4, 3);
        EXPECT_EQ(PixelsChangedByRedraw(), 0) << "the new form's frame";
        TypeRows({{"4", "1", "7"}, {"2", "8", "5"}, {"6", "3", "9"}});
        cells->Select(3, 0, 0, 1);
        Screen::Settle();
        ASSERT_TRUE(cells->Form()->HasUnitSelection());
        EXPECT_TRUE(ShowsPicked(0, 0));
        EXPECT_FALSE(ShowsPicked(0, 2));
        EXPECT_EQ(PixelsChangedByRedraw(), 0) << "the picked block";
        EXPECT_TRUE(ShowsPicked(0, 0)) << "drawn again, the block still shows picked";
        EXPECT_TRUE(ShowsPicked(3, 1));
        EXPECT_FALSE(ShowsPicked(0, 2));
        CloseProgram();
    }
}

// 格式 > 图元... on a cell of the table file: the metafile chosen in the file
// box fills that cell and no other, 撤消 takes it away, and chosen again it
// is kept, bit for bit, in the saved file.
TEST_F(TableFileCalcRoad, AMetafileChosenForACellIsItsBackgroundAndComesBackFromTheFile)
{
    Begin(1, 2);
    const QByteArray square = EmfBuilder()
                                  .Add(39, {1, BS_SOLID, RGB(255, 0, 0), 0}) // CREATEBRUSHINDIRECT #1
                                  .Add(37, {1})                              // SELECTOBJECT #1
                                  .Add(43, {0, 0, 100, 100})                 // RECTANGLE
                                  .Finish();
    const QString metafile = dir.filePath("square.emf");
    QFile out(metafile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(square), square.size());
    out.close();

    // The middle of the cell, beside the caret, shows red.
    const auto red = [this](int column) {
        Screen::Settle();
        const QPoint at = cells->Middle(0, column) + QPoint(kCellWidth / 4, kCellHeight / 4);
        return (view->GetSurface()->pixel(at) & 0xFFFFFFu) == 0xFF0000u;
    };
    const auto choose = [this, &metafile] {
        const QString tableFile = file;
        file = metafile;
        Screen::Click(view, cells->Middle(0, 0));
        Screen::Settle();
        const bool chosen = Screen::Choose(frame, {"格式", "图元..."});
        Screen::Settle();
        file = tableFile;
        return chosen;
    };
    const auto heldBits = [this] {
        Screen::Click(view, cells->Middle(0, 0));
        Screen::Settle();
        CUnit* unit = view->GetCurrentForm()->GetActiveUnit();
        CZarnMetaFile* held = unit ? unit->GetBackMetafile() : nullptr;
        int size = 0;
        const std::vector<BYTE> bits = held ? held->GetBits(&size, FALSE) : std::vector<BYTE>();
        return QByteArray(reinterpret_cast<const char*>(bits.data()), qsizetype(bits.size()));
    };

    ASSERT_TRUE(choose()) << "图元... is greyed on a cell";
    EXPECT_TRUE(red(0)) << "the metafile fills the chosen cell";
    EXPECT_FALSE(red(1));
    EXPECT_EQ(heldBits(), square);

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    EXPECT_FALSE(red(0)) << "撤消 takes the metafile away";
    EXPECT_TRUE(heldBits().isEmpty());

    ASSERT_TRUE(choose());
    SaveCloseAndReopen();
    EXPECT_TRUE(red(0)) << "the reopened file shows the metafile";
    EXPECT_FALSE(red(1));
    EXPECT_EQ(heldBits(), square);
    EXPECT_EQ(Boxes(), "");
}
