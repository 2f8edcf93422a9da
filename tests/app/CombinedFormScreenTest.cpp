// The designer on a frame file holding a combined form of two labelled plain
// forms: the tab strip shows both, a click on the second shows its form, the
// arrow keys move the cell with the status pane following, the preview and
// a PDF printer get the records, saving writes the file back unchanged, and
// the fill bottle pours into a clicked cell.
#include "analysis/DlgFindText.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "forms/FormTabStrip.h"
#include "forms/SubStructForm.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintInfo.h"
#include "tests/ModalAnswers.h"
#include "tests/PrintPages.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/app/CombinedFrameFile.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/ContentBlock.h"
#include "units/FillBlock.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = kFrameFileRows;

class CombinedFormScreen : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        path = CString::FromQString(m_dir.filePath("combined.frm"));
        WriteFrameFile(path, TemplateBytes());
        original = ReadBytes(path.GetString());
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(CRect(0, 0, 900, 700));
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());
        doc = dynamic_cast<CZarnDoc*>(m_app->GetFirstDocTemplate()->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        CMDIChildWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CZarnView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        form = dynamic_cast<CCombinedForm*>(doc->GetFormList().GetFormAt(0));
        ASSERT_NE(form, nullptr);
        view->Invalidate(FALSE);
        view->UpdateWindow();
        Screen::Settle();
    }
    // By default two labelled forms of three and two units.
    virtual std::vector<TemplatePart> Parts() const
    {
        return {{3, "基本", 1, false, 80}, {2, "明细", 2, false, 80}};
    }
    virtual Bytes TemplateBytes() const { return TemplateFile(Parts()); }
    void TearDown() override
    {
        printer.reset();
        AppTest::ProgramTest::TearDown();
    }
    QPoint ToClient(POINT logical)
    {
        CRect rect(logical.x, logical.y, logical.x + 1, logical.y + 1);
        view->LogicalToClient(&rect);
        return QPoint(rect.left, rect.top);
    }
    std::string StatusPane() { return std::string(frame->StatusBar().GetPaneText(1).ToUtf8()); }
    // The file closed from the menu and opened again: its form as read back.
    void CloseAndReopen()
    {
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
        Screen::Settle();
        doc = dynamic_cast<CZarnDoc*>(m_app->GetFirstDocTemplate()->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        form = dynamic_cast<CCombinedForm*>(doc->GetFormList().GetFormAt(0));
        ASSERT_NE(form, nullptr);
    }

    QTemporaryDir m_dir;
    CString path;
    Bytes original;
    CMainFrame* frame = nullptr;
    CZarnDoc* doc = nullptr;
    CZarnView* view = nullptr;
    CCombinedForm* form = nullptr;
    std::unique_ptr<ProgramPdfPrinter> printer;
};

// Two plain units over a regular form of 3 rows and 2 columns.
class CombinedInnerFormScreen : public CombinedFormScreen {
protected:
    std::vector<TemplatePart> Parts() const override { return {{2, "", 1, false, 80}, {2, "", 1, true}}; }
};

// A plain form with a sub-structure block.
class CombinedDetailScreen : public CombinedFormScreen {
protected:
    Bytes TemplateBytes() const override { return TemplateWithSubStructure(); }
};

// Two labels over a form whose third number sums the first two.
class CombinedCalculationScreen : public CombinedFormScreen {
protected:
    Bytes TemplateBytes() const override { return TemplateWithCalculations(); }
    // The dark pixels inside a cell of the grabbed view.
    int InkIn(const CRect& cell)
    {
        const QImage shown = Screen::Surface(view)->grab().toImage();
        const QPoint from = ToClient(cell.TopLeft()), to = ToClient(cell.BottomRight());
        int ink = 0;
        for (int y = from.y() + 3; y < to.y() - 3; ++y)
            for (int x = from.x() + 3; x < to.x() - 3; ++x)
                ink += (shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return ink;
    }
};

} // namespace

TEST_F(CombinedInnerFormScreen, ClicksAndTypingReachTheInnerFormOfTheRow)
{
    ASSERT_EQ(form->GetColumnCount(), 3);
    // A click into the inner form of the second record (its first cell, off
    // the lines a press would drag) makes it the inner form.
    const CRect outer = form->GetCellRectOf(1, 2);
    ASSERT_FALSE(outer.IsRectEmpty());
    Screen::Click(view, ToClient(outer.TopLeft() + CPoint(30, 15)));
    ASSERT_EQ(form->GetCurrentRow(), 1);
    ASSERT_EQ(form->GetCurrentColumn(), 2);
    const CRegularForm* inner = std::as_const(*form).GetActiveInnerForm();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(form->GetInnerCell(), CPoint(0, 0));

    // Its second row's second cell; a click on a plain unit ends inner mode.
    const CPoint cell = inner->GetCellRect(1, 1).CenterPoint();
    Screen::Click(view, ToClient(cell));
    EXPECT_EQ(form->GetInnerCell(), CPoint(1, 1));
    EXPECT_EQ(StatusPane(), "组合表单 ：2行，3列[2行，2列]");
    Screen::Click(view, ToClient(form->GetCellRectOf(0, 0).CenterPoint()));
    EXPECT_EQ(std::as_const(*form).GetActiveInnerForm(), nullptr);
    EXPECT_EQ(StatusPane(), "组合表单 ：1行，1列");

    // Back in the cell, a typed character lands in that record's rows only.
    Screen::Click(view, ToClient(cell));
    ASSERT_EQ(std::as_const(*form).GetActiveInnerForm(), inner);
    QTest::keyClicks(Screen::Surface(view), "Z");
    Screen::Settle();
    EXPECT_EQ(form->GetCellBlock(1, 2)->GetCellText(1, 1), CString("Z"));
    EXPECT_EQ(form->GetCellBlock(0, 2)->GetCellText(1, 1), CString()) << "the first record's rows are its own";
}

TEST_F(CombinedFormScreen, TabsKeysPrintingAndSavingInTheDesigner)
{
    // The strip shows both forms' tabs; the first form is shown.
    CFormTabStrip* strip = form->GetTabStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetTabsDrawn(), 2);
    EXPECT_EQ(form->GetCurrentTab(), 0);
    EXPECT_EQ(form->GetColumnCount(), 7);

    // A click on the second tab shows its form and its first column.
    const CPoint o = form->GetOrigin();
    const POINT second{o.x + strip->GetTabWidth(0) + 1 + strip->GetTabWidth(1) / 2,
                       o.y - CFormTabStrip::kBottomGap - CFormTabStrip::kTabHeight / 2};
    ASSERT_EQ(strip->TabAt(second), 1);
    EXPECT_FALSE(strip->NeedsArrows());
    Screen::Click(view, ToClient(second));
    EXPECT_EQ(form->GetCurrentTab(), 1);
    EXPECT_EQ(strip->GetCurrentTab(), 1);
    EXPECT_EQ(form->GetCurrentColumn(), 3);

    // Arrow keys move the cell; the status pane follows.
    QTest::keyClick(Screen::Surface(view), Qt::Key_Right);
    Screen::Settle();
    EXPECT_EQ(form->GetCurrentColumn(), 4);
    EXPECT_EQ(StatusPane(), "组合表单 ：1行，5列");
    QTest::keyClick(Screen::Surface(view), Qt::Key_Down);
    Screen::Settle();
    EXPECT_EQ(form->GetCurrentRow(), 1);
    EXPECT_EQ(StatusPane(), "组合表单 ：2行，5列");

    // The preview has the records' pages; the printer gets their cells.
    ASSERT_TRUE(view->DoPrintPreview());
    CPreviewView* preview = view->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->GetPrintInfo()->GetMaxPage(), 1u);
    QImage page(300, 424, QImage::Format_RGB32);
    ASSERT_TRUE(preview->RenderPage(1, &page));
    preview->OnCommand(AFX_ID_PREVIEW_CLOSE, 0);
    Screen::Settle();
    EXPECT_GE(view->PrintWithCommand(57608), 1);
    const PdfPages pages = printer->Read();
    for (const char* word : {"r0", "r1", "r2", "r3"})
        EXPECT_TRUE(std::any_of(pages.words.begin(), pages.words.end(),
                                [&](const PdfWord& w) { return w.text == word; }))
            << word;

    // Saving writes the very bytes that were opened.
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    EXPECT_EQ(ReadBytes(path.GetString()), original);
    const CString copy = CString::FromQString(m_dir.filePath("copy.frm"));
    ASSERT_TRUE(doc->OnSaveDocument(copy));
    EXPECT_EQ(ReadBytes(copy.GetString()), original);
}

TEST_F(CombinedDetailScreen, ASubStructureShowsInEveryRowAndTheFileSavesBackUnchanged)
{
    ASSERT_EQ(form->GetDetailCount(), 1);
    const int column = form->GetColumnCount() - 1;
    ASSERT_NE(form->GetDetailOfColumn(column), nullptr);
    // The block's lower row says "XX" in the template; the rows show it white.
    const CRect cell = form->GetCellRectOf(1, column);
    ASSERT_FALSE(cell.IsRectEmpty());
    const QImage shown = Screen::Surface(view)->grab().toImage();
    const QPoint lower = ToClient(POINT{cell.left + kSubStructCell / 2, cell.bottom - kSubStructRow / 2});
    int ink = 0;
    for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -15; dx <= 15; ++dx)
            ink += (shown.pixel(lower + QPoint(dx, dy)) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(ink, 0) << "an unused detail row is painted white";

    // A click into it makes it the current column and its first cell the
    // inner one; Left from there leaves it for the cell before.
    Screen::Click(view, ToClient(cell.TopLeft() + CPoint(10, 10)));
    EXPECT_EQ(form->GetCurrentRow(), 1);
    EXPECT_EQ(form->GetCurrentColumn(), column);
    EXPECT_EQ(std::as_const(*form).GetActiveInnerForm(), form->GetDetailOfColumn(column));
    QTest::keyClick(Screen::Surface(view), Qt::Key_Left);
    Screen::Settle();
    EXPECT_EQ(form->GetCurrentColumn(), column - 1);

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    EXPECT_EQ(ReadBytes(path.GetString()), original);
}

TEST_F(CombinedDetailScreen, ATypedDetailValueIsSavedAndComesBackWithTheFile)
{
    const int column = form->GetColumnCount() - 1;
    const CRect cell = form->GetCellRectOf(2, column);
    ASSERT_FALSE(cell.IsRectEmpty());
    // The detail's second row, second cell, of the third record.
    Screen::Click(view, ToClient(POINT{cell.left + kSubStructCell + kSubStructCell / 2, cell.top + kSubStructRow +
                                                                                          kSubStructRow / 2}));
    ASSERT_EQ(form->GetCurrentRow(), 2);
    ASSERT_EQ(form->GetCurrentColumn(), column);
    EXPECT_EQ(form->GetInnerCell(), CPoint(1, 1));
    EXPECT_EQ(StatusPane(), "组合表单 ：3行，5列[2行，2列]");
    QTest::keyClicks(Screen::Surface(view), "Q7");
    Screen::Settle();
    // A click on the first record's first cell leaves the detail.
    Screen::Click(view, ToClient(form->GetCellRectOf(0, 0).CenterPoint()));
    EXPECT_EQ(std::as_const(*form).GetActiveInnerForm(), nullptr);
    EXPECT_EQ(form->GetCurrentRow(), 0);

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    EXPECT_NE(ReadBytes(path.GetString()), original);
    ASSERT_NO_FATAL_FAILURE(CloseAndReopen());
    ASSERT_NE(form->GetCellBlock(2, column), nullptr);
    EXPECT_EQ(form->GetCellBlock(2, column)->GetCellText(1, 1), CString("Q7"));
    EXPECT_EQ(form->GetCellBlock(1, column)->GetCellText(1, 1), CString()) << "the other records' rows stay empty";
}

// Values typed into a record's numbered cells: the design's sum of them
// shows in the record's own sum cell, the other records' stay empty.
TEST_F(CombinedCalculationScreen, TheDesignsSumFollowsTheValuesTypedIntoItsRecord)
{
    ASSERT_EQ(form->GetColumnCount(), 5);
    const CRect sum = form->GetCellRectOf(1, 4);
    ASSERT_FALSE(sum.IsRectEmpty());
    EXPECT_EQ(InkIn(sum), 0);
    const struct {
        int column;
        const char* typed;
    } cells[] = {{2, "3"}, {3, "4"}};
    for (const auto& c : cells) {
        Screen::Click(view, ToClient(form->GetCellRectOf(1, c.column).CenterPoint()));
        ASSERT_EQ(form->GetCurrentColumn(), c.column);
        QTest::keyClicks(Screen::Surface(view), c.typed);
        Screen::Settle();
    }
    Screen::Click(view, ToClient(form->GetCellRectOf(0, 0).CenterPoint()));
    EXPECT_EQ(form->GetCellBlock(1, 4)->GetText(), CString("7.00"));
    EXPECT_EQ(form->GetCellBlock(2, 4)->GetText(), CString());
    EXPECT_GT(InkIn(sum), 0) << "the sum is drawn";
}

// 查找... finds a typed text in the records' cells, on the other tab too,
// and makes its cell current; a text no cell holds is named in a message.
TEST_F(CombinedFormScreen, FindMakesTheCellHoldingTheTextCurrent)
{
    MessageRecorder recorder;
    const char* typed = "r2";
    ModalAnswers answers([&typed](QDialog* dialog) {
        ChildById<QComboBox>(dialog, CDlgFindText::IDC_TEXT)->lineEdit()->setText(QString::fromUtf8(typed));
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "查找..."}));
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(form->GetCurrentRow(), 2);
    EXPECT_EQ(form->GetCurrentColumn(), 2);
    EXPECT_EQ(StatusPane(), "组合表单 ：3行，3列");

    typed = "r3";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "查找..."}));
    Screen::Settle();
    EXPECT_EQ(form->GetCurrentRow(), 3);
    EXPECT_EQ(form->GetCurrentColumn(), 3);
    EXPECT_EQ(form->GetCurrentTab(), 1) << "the second form's tab is shown";

    typed = "zz";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "查找..."}));
    Screen::Settle();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "没找到字符串“zz”！");
    EXPECT_EQ(form->GetCurrentColumn(), 3);
}

// A combined form opened from a frame file has the focus at once, so the
// release of a click reaches it: the fill bottle, armed from the menu on a
// red cell, pours into the cell clicked next, on the screen and in the file.
TEST_F(CombinedFormScreen, TheFillBottlePoursIntoTheClickedCellOfAnOpenedFile)
{
    EXPECT_TRUE(form->IsFocused()) << "the opened file's form takes the mouse and keys";
    const COLORREF red = RGB(200, 10, 10);
    const auto shownColour = [&](int row, int column) {
        const CRect cell = form->GetCellRectOf(row, column);
        const QRgb pixel = Screen::Surface(view)->grab().toImage().pixel(ToClient(cell.TopLeft() + CPoint(4, 4)));
        return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
    };
    Screen::Click(view, ToClient(form->GetCellRectOf(0, 0).CenterPoint()));
    ASSERT_EQ(form->GetCurrentRow(), 0);
    FillBlock fill;
    fill.style = 1;
    fill.kind = kFillSolid;
    fill.color = int32_t(red);
    CDC* dc = view->GetDC();
    form->SetDC(dc);
    const int filled = form->SetFillOfSelection(fill);
    form->SetDC(nullptr);
    view->ReleaseDC(dc);
    ASSERT_EQ(filled, 1);
    ASSERT_NE(shownColour(2, 1), red);

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "工具", "填充瓶"}));
    ASSERT_TRUE(form->IsFillBottleArmed());
    Screen::Click(view, ToClient(form->GetCellRectOf(2, 1).CenterPoint()));
    EXPECT_EQ(form->GetCellBlock(2, 1)->GetBackColour(), red);
    EXPECT_NE(form->GetCellBlock(1, 1)->GetBackColour(), red) << "only the clicked cell";
    view->Invalidate(FALSE);
    view->UpdateWindow();
    Screen::Settle();
    EXPECT_EQ(shownColour(2, 1), red);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "工具", "填充瓶"}));
    EXPECT_FALSE(form->IsFillBottleArmed());

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_NO_FATAL_FAILURE(CloseAndReopen());
    EXPECT_EQ(form->GetCellBlock(2, 1)->GetBackColour(), red);
}

namespace {

// A press at `from`, moves to `to` and the release there, after the pointer
// rested on `from` as a person points at an edge.
void DragOnView(CZarnView* view, QPoint from, QPoint to)
{
    Screen::Hover(view, from);
    QWidget* surface = Screen::Surface(view);
    auto send = [surface](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, surface->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    Screen::Settle();
}

} // namespace

// The edges of the record area say what dragging them does, and do it: the
// top edge moves the form down, the left edge across, the bottom edge shows
// more record lines. 撤消 takes each back; the file keeps what was left.
TEST_F(CombinedFormScreen, DraggingTheRecordAreasEdgesMovesTheFormAndSetsItsLines)
{
    const CPoint origin = form->GetOrigin();
    const int rows = form->GetVisibleRowCount();
    const int rowHeight = form->GetRecordRowHeight();
    const CRect area = form->GetRecordAreaBounds();
    const struct {
        const char* hint;
        CPoint at;
        CPoint by;
    } edges[] = {
        {"上下移动表格", CPoint(area.left + 40, area.top), CPoint(0, 24)},
        {"左右移动表格", CPoint(area.left, area.top + 24 + 20), CPoint(30, 0)},
        {"调整可见行数", CPoint(area.left + 30 + 40, area.top + 24 + form->GetRecordAreaHeight()),
         CPoint(0, 2 * rowHeight)},
    };
    for (const auto& e : edges) {
        Screen::Hover(view, ToClient(e.at));
        EXPECT_EQ(U(frame->StatusBar().GetPaneText(0)), e.hint);
        DragOnView(view, ToClient(e.at), ToClient(e.at + e.by));
    }
    EXPECT_EQ(form->GetOrigin(), origin + CPoint(30, 24));
    EXPECT_EQ(form->GetVisibleRowCount(), rows + 2);

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(form->GetVisibleRowCount(), rows) << "撤消 takes the lines back";
    EXPECT_EQ(form->GetOrigin(), origin + CPoint(30, 24));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(form->GetOrigin(), origin + CPoint(0, 24)) << "then the move across";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_EQ(form->GetVisibleRowCount(), rows + 2);

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    CloseAndReopen();
    EXPECT_EQ(form->GetOrigin(), origin + CPoint(30, 24));
    EXPECT_EQ(form->GetVisibleRowCount(), rows + 2);
}

// 格式 > 设置组合表单行间距... sets the spacing between the record lines
// and 编辑 > 以缺省数据填充当前记录 empties the current record's cells; both
// are one step of 撤消 and the spacing is saved with the file.
TEST_F(CombinedFormScreen, RowSpacingAndDefaultsFromTheMenus)
{
    const int rowHeight = form->GetRecordRowHeight();
    const int spacing = form->GetRowSpacing();
    ModalAnswers answers([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), Screen::Text("表行间距"));
        ASSERT_TRUE(Screen::TypeInto(d, "表行间距", "12"));
        ASSERT_TRUE(Screen::Press(d, "确定"));
    });
    ASSERT_TRUE(Screen::Choose(frame, {"格式", "设置组合表单行间距..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(form->GetRowSpacing(), 12);
    EXPECT_EQ(form->GetRecordRowHeight(), rowHeight - spacing + 12);

    // The second record holds "r1" in its second cell; the defaults empty it.
    Screen::Click(view, ToClient(form->GetCellRectOf(1, 1).CenterPoint()));
    ASSERT_EQ(form->GetCurrentRow(), 1);
    ASSERT_EQ(form->GetCellBlock(1, 1)->GetText(), CString("r1"));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "以缺省数据填充当前记录"}));
    Screen::Settle();
    EXPECT_EQ(form->GetCellBlock(1, 1)->GetText(), CString());
    EXPECT_EQ(form->GetCellBlock(2, 2)->GetText(), CString("r2")) << "other records keep theirs";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(form->GetCellBlock(1, 1)->GetText(), CString("r1"));

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    CloseAndReopen();
    EXPECT_EQ(form->GetRowSpacing(), 12);
}

// Rows dragged over, or every row chosen from the menu, read in pane 1 as
// "选择：从行 first 到行 last " whichever way the drag went; a click on a
// cell gives the cell's own status back.
TEST_F(CombinedFormScreen, SelectedRowsShowInTheStatusPane)
{
    Screen::Click(view, ToClient(form->GetCellRectOf(0, 1).CenterPoint()));
    EXPECT_EQ(StatusPane(), "组合表单 ：1行，2列");
    const struct {
        int from, to;
        const char* status;
    } drags[] = {
        {1, 2, "选择：从行 2 到行 3 "},
        {2, 0, "选择：从行 1 到行 3 "},
        {1, 1, "组合表单 ：2行，1列"},
    };
    for (const auto& d : drags) {
        DragOnView(view, ToClient(form->GetCellRectOf(d.from, 0).CenterPoint()),
                   ToClient(form->GetCellRectOf(d.to, 0).CenterPoint()));
        EXPECT_EQ(StatusPane(), d.status) << d.from << " to " << d.to;
    }
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "全部选择"}));
    Screen::Settle();
    EXPECT_EQ(StatusPane(), "选择：从行 1 到行 " + std::to_string(form->GetRowLimit()) + " ");
    Screen::Click(view, ToClient(form->GetCellRectOf(3, 2).CenterPoint()));
    EXPECT_EQ(StatusPane(), "组合表单 ：4行，3列");
}

// The left edge dragged far to the right stops the table with its left at
// 640; dragging on from there moves it no further, and 撤消 takes it back.
TEST_F(CombinedFormScreen, ATableMovedAcrossStopsWithItsLeftAt640)
{
    const CPoint origin = form->GetOrigin();
    ASSERT_LT(origin.x, 640);
    for (int drag = 0; drag < 2; ++drag) {
        const CRect area = form->GetRecordAreaBounds();
        const CPoint edge(area.left, area.top + 20);
        Screen::Hover(view, ToClient(edge));
        ASSERT_EQ(U(frame->StatusBar().GetPaneText(0)), "左右移动表格");
        DragOnView(view, ToClient(edge), ToClient(edge + CPoint(800, 0)));
        EXPECT_EQ(form->GetOrigin(), CPoint(640, origin.y)) << "drag " << drag;
    }
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(form->GetOrigin(), origin);
}
