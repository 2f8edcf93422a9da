// Printing on a machine without a printer, as a person does it: the print
// commands are offered, the pages go to a PDF file the save box names (read
// back with poppler-utils), the tool bar's 打印 prints the current record and
// says so in the status bar, and the preview draws its page.
#include "analysis/DlgCreateCrossTab.h"
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "project/ViewRequest.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/TableListForm.h"
#include "grid/FormList.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WndRegistry.h"
#include "res/ResourceIds.h"
#include "tests/PrintPages.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// The save box is answered with `path`, as typed into its file name box.
void SaveInto(QDialog* d, const QString& path)
{
    if (!d->inherits("QFileDialog")) {
        Screen::Press(d, "确定");
        return;
    }
    Screen::AnswerFileBox(d, path);
}

// Pixels of a picture that are neither white nor the preview's grey nor
// light: what was drawn on the page.
// Dark pixels of the cross tab's three rows of text on a page in sight.
constexpr int kCrossTabPageInk = 20;

int Ink(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

// The titles of the tool bars in sight, in their order.
QStringList ShownToolBars(CWnd* frame)
{
    QStringList titles;
    for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
        if (bar->isVisible() && !bar->windowTitle().isEmpty())
            titles << bar->windowTitle();
    return titles;
}

// The preview in sight: its page, while its bar's 下一页 shows.
QWidget* PreviewInSight(CWnd* frame)
{
    if (!Screen::Button(frame->GetWidget(), "下一页"))
        return nullptr;
    for (QWidget* w : frame->GetWidget()->findChildren<QWidget*>())
        if (w->isVisible() && WndRegistry::Instance().HasWindow(w))
            if (auto* page = dynamic_cast<CPreviewView*>(WndRegistry::Instance().FromWidget(w, false));
                page && page->GetWidget() == w)
                return w;
    return nullptr;
}

class PrintToPdf : public AppTest::ProgramTest {
protected:
    // The runtime on a fresh copy of the example, 商品 opened from the navigator.
    CMainFrame* BrowseGoods()
    {
        CStringArray messages;
        const CString folder = CString::FromUtf8(m_dir.path().toStdString());
        EXPECT_TRUE(MakeExampleProject(folder, messages));
        m_app.reset();
        m_app = std::make_unique<CZarnApp>(CProgramVariant::Runtime());
        m_app->SetShellArgument(folder + "/" + ExampleProjectName());
        if (!m_app->InitInstance())
            return nullptr;
        CMainFrame* frame = m_app->MainFrame();
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Screen::Settle();
        auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* goods = nav ? Screen::TreeItem(nav, "商品") : nullptr;
        if (!goods)
            return nullptr;
        Screen::DoubleClick(nav, goods);
        Screen::Settle();
        return frame;
    }

    QTemporaryDir m_dir;
    MessageRecorder recorder;
};

class PrintWithoutPrinter : public PrintToPdf {
protected:
    void SetUp() override
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "this machine has a printer";
        PrintToPdf::SetUp();
    }
};

} // namespace

// On any machine 打印设置 offers a PDF file beside the system's printers;
// chosen there with a file named, the tool bar's 打印 writes that file.
TEST_F(PrintToPdf, ThePrintSetupOffersAPdfFileBesideThePrintersAndPrintingWritesIt)
{
    CMainFrame* frame = BrowseGoods();
    ASSERT_NE(frame, nullptr);
    const QString pdf = m_dir.filePath("setup.pdf");
    QStringList offered;
    ModalAnswers answers([&](QDialog* d) {
        auto* printers = qobject_cast<QComboBox*>(Screen::Field(d, "名称"));
        if (!printers) {
            d->reject();
            return;
        }
        for (int i = 0; i < printers->count(); ++i)
            offered << printers->itemText(i);
        // The last printer of the list: the PDF file.
        QTest::keyClick(printers, Qt::Key_End);
        Screen::TypeInto(d, "输出文件", pdf.toUtf8().constData());
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印设置..."}));
    Screen::Settle();
    ASSERT_EQ(answers.seen, 1);
    ASSERT_FALSE(offered.isEmpty()) << "the print setup chooses the printer";
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        EXPECT_TRUE(offered.contains(name)) << name.toStdString();
    EXPECT_TRUE(offered.last().contains("PDF")) << offered.join(" | ").toStdString();

    QToolButton* print = Screen::ToolButton(&frame->BrowseToolBar(), "打印");
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1) << "the file named in the setup is written without asking";
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(ReadPdf(pdf.toStdString()).count, 1);
    const QString status = frame->StatusBar().GetPaneText(0).ToQString();
    EXPECT_TRUE(status.contains(pdf)) << status.toStdString();
}

// The tool bar's 打印 prints the current record, without a print dialog, to
// the file the save box names, and the status line says so. On the
// new-record row, where the goods open, the current record is the last one.
TEST_F(PrintWithoutPrinter, TheToolBarsPrintWritesTheCurrentRecordToTheFileItAsksForAndSaysSo)
{
    CMainFrame* frame = BrowseGoods();
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
    ASSERT_TRUE(view && view->GetBrowseForm());
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_TRUE(form->IsOnAppendRow());
    int appendRow = -1, column = -1;
    form->GetCurrentCell(&appendRow, &column);
    ASSERT_GE(appendRow, 2);
    const int nameColumn = FieldColumn(form, "名称");
    const auto nameAt = [form, nameColumn](int row) {
        CString name;
        form->GetCellTextAtRow(row, nameColumn, &name);
        return U(name);
    };
    const struct Case {
        int clickedRow; // -1: as opened
        int printedRow;
        int otherRow;
    } cases[] = {{-1, appendRow - 1, 0}, {0, 0, appendRow - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickedRow);
        if (c.clickedRow >= 0) {
            CRect cell = form->GetCellRect(c.clickedRow, nameColumn);
            view->LogicalToClient(&cell);
            Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        }
        const std::string printed = nameAt(c.printedRow), other = nameAt(c.otherRow);
        ASSERT_FALSE(printed.empty());
        ASSERT_NE(printed, other);

        const QString pdf = m_dir.filePath(QString("record%1.pdf").arg(c.printedRow));
        ModalAnswers answers([&pdf](QDialog* d) { SaveInto(d, pdf); });
        QToolButton* print = Screen::ToolButton(&frame->BrowseToolBar(), "打印");
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled()) << "打印 is offered without a printer";
        QTest::mouseClick(print, Qt::LeftButton);
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1) << "only the save box: the tool bar's 打印 shows no print dialog";
        ASSERT_TRUE(QFile::exists(pdf));
        const PdfPages pages = ReadPdf(pdf.toStdString());
        EXPECT_EQ(pages.count, 1);
        std::string words;
        for (const std::string& w : pages.WordsOn(1))
            words += w + " ";
        EXPECT_NE(pages.Find(printed), nullptr) << "the current record is on the page: " << words;
        EXPECT_EQ(pages.Find(other), nullptr) << "no other record is: " << words;
        const QString status = frame->StatusBar().GetPaneText(0).ToQString();
        EXPECT_TRUE(status.contains(Screen::Text("已打印 1 页")) && status.contains(pdf)) << status.toStdString();
    }
}

// 打印预览... and 打印... with the record print dialog, the pages to the file asked for.
TEST_F(PrintWithoutPrinter, TheMenusPrintAndPreviewWorkWithTheFileTheyAskFor)
{
    CMainFrame* frame = BrowseGoods();
    ASSERT_NE(frame, nullptr);

    // 打印预览...: the record print dialog, then a page with the records drawn on it.
    {
        ModalAnswers answers([](QDialog* d) { Screen::Press(d, "确定"); });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
        Screen::Settle();
    }
    QWidget* preview = PreviewInSight(frame);
    ASSERT_NE(preview, nullptr) << "the preview is in sight"
                                << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_GT(Ink(preview->grab().toImage()), 50) << "the preview draws its page";
    EXPECT_FALSE(Screen::MenuBar(frame)->isVisible()) << "no command of the hidden form can be chosen";
    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "关闭"));
    Screen::Settle();
    EXPECT_EQ(PreviewInSight(frame), nullptr);
    EXPECT_TRUE(Screen::MenuBar(frame)->isVisible());

    // 打印...: the record print dialog, then the save box.
    const QString pdf = m_dir.filePath("all.pdf");
    {
        ModalAnswers answers([&pdf](QDialog* d) {
            Screen::Press(d, "全部");
            SaveInto(d, pdf);
        });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 2);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    const PdfPages pages = ReadPdf(pdf.toStdString());
    EXPECT_GE(pages.count, 1);
    for (const char* name : {"钢笔", "墨水"})
        EXPECT_NE(pages.Find(name), nullptr) << "every record is printed: " << name;

    // 打印设置... and 页面设置... open their dialogs on the PDF printer.
    for (const char* item : {"打印设置...", "页面设置..."}) {
        ModalAnswers setup([](QDialog* d) { d->reject(); });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", item}));
        Screen::Settle();
        EXPECT_EQ(setup.seen, 1) << item;
    }
}

// The preview's prompts go to the bottom bar's first pane: the help prompt
// shows once, there, after the preview, and the cell's pane never holds it.
TEST_F(PrintWithoutPrinter, ThePreviewsPromptShowsOnceOnTheBottomBar)
{
    CMainFrame* frame = BrowseGoods();
    ASSERT_NE(frame, nullptr);
    const QString prompt = Screen::Text("如需帮助，请按F1键(鼠标右键单击弹出相关功能菜单)");
    const auto panes = [frame] {
        QStringList texts;
        for (int i = 0; i < frame->StatusBar().GetPaneCount(); ++i)
            texts << frame->StatusBar().GetPaneText(i).ToQString();
        return texts;
    };
    const QString cellPane = panes().value(1);
    ASSERT_FALSE(cellPane.trimmed().isEmpty()) << "the cell's pane names the record";
    {
        ModalAnswers answers([](QDialog* d) { Screen::Press(d, "确定"); });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
        Screen::Settle();
    }
    ASSERT_NE(PreviewInSight(frame), nullptr);
    // While the preview shows, the prompt pane words the preview's button
    // under the pointer; the cell's pane keeps its text.
    QStringList shown = panes();
    EXPECT_LE(shown.count(prompt), 1) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.value(1), cellPane) << shown.join(" | ").toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Screen::Settle();
    shown = panes();
    EXPECT_EQ(shown.count(prompt), 1) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.value(0), prompt) << shown.join(" | ").toStdString();
    EXPECT_EQ(PreviewInSight(frame), nullptr);
    EXPECT_EQ(panes().value(1), cellPane) << "the cell's pane as before the preview";
}

// 页面设置... on the PDF printer: paper, orientation and margins chosen in the
// form are the pages the next print writes; margins that leave no room are
// refused with a message and the form stays open.
TEST_F(PrintWithoutPrinter, ThePageSetupSetsThePaperOrientationAndMarginsOfThePagesWritten)
{
    CMainFrame* frame = BrowseGoods();
    ASSERT_NE(frame, nullptr);
    constexpr double kPointsPerMm = 72 / 25.4;
    constexpr double kLeftMm = 30;
    int tries = 0;
    std::string title;
    {
        ModalAnswers setup([&](QDialog* d) {
            title = Screen::Shown(d->windowTitle()).toStdString();
            auto* paper = qobject_cast<QComboBox*>(Screen::Field(d, "大小"));
            ASSERT_NE(paper, nullptr);
            paper->setFocus();
            QTest::keyClick(paper, Qt::Key_Home);
            while (!paper->currentText().startsWith("A5") && paper->currentIndex() + 1 < paper->count())
                QTest::keyClick(paper, Qt::Key_Down);
            Screen::Press(d, "横向");
            Screen::TypeInto(d, "左", "30");
            // First more margin than the paper is wide, then the margin meant.
            Screen::TypeInto(d, "右", ++tries == 1 ? "200" : "10");
            Screen::Press(d, "确定");
            if (d->isVisible() && tries == 1) {
                Screen::TypeInto(d, "右", "10");
                Screen::Press(d, "确定");
            }
        });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "页面设置..."}));
        Screen::Settle();
        ASSERT_EQ(setup.seen, 1);
    }
    EXPECT_EQ(title, "页面设置");
    ASSERT_EQ(recorder.boxes.size(), 1u) << "the margins too wide were refused";
    EXPECT_NE(U(recorder.boxes[0].text).find("页边距"), std::string::npos) << U(recorder.boxes[0].text);

    const QString pdf = m_dir.filePath("a5.pdf");
    ModalAnswers answers([&pdf](QDialog* d) { SaveInto(d, pdf); });
    QToolButton* print = Screen::ToolButton(&frame->BrowseToolBar(), "打印");
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
    Screen::Settle();
    const PdfPages pages = ReadPdf(pdf.toStdString());
    ASSERT_EQ(pages.count, 1);
    EXPECT_NEAR(pages.width, 210 * kPointsPerMm, 2) << "A5 across";
    EXPECT_NEAR(pages.height, 148 * kPointsPerMm, 2);
    ASSERT_FALSE(pages.words.empty());
    double left = pages.width;
    for (const PdfWord& w : pages.words)
        left = std::min(left, w.x);
    EXPECT_GE(left, kLeftMm * kPointsPerMm) << "the left margin is kept";
    EXPECT_LT(left, 2 * kLeftMm * kPointsPerMm) << "and kept once";
}

// The designer's 打印预览 on a new table item with two forms (the first one
// the item starts with, one more through 插入 > 插入表单..., which needs an
// item whose forms can be edited): the preview draws the forms' lines in
// place of the menu and the tool bars, and closes again onto its window.
TEST_F(PrintWithoutPrinter, TheDesignersPreviewDrawsTheFormsOfTheProject)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<CZarnView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    {
        ModalAnswers answers([](QDialog* d) { EXPECT_TRUE(Screen::AnswerNewTable(d, "货品", {2, 2, 30, 60})); });
        ASSERT_TRUE(Screen::ChooseNewTable(frame));
        ASSERT_EQ(view->GetFormList()->GetCount(), 1);
        ASSERT_TRUE(Screen::Choose(frame, {"插入", "插入表单..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 3) << "the name, the first form, the form inserted";
        ASSERT_EQ(view->GetFormList()->GetCount(), 2);
    }
    CRect first, second;
    view->GetFormList()->GetFormAt(0)->GetFormRect(first);
    view->GetFormList()->GetFormAt(1)->GetFormRect(second);
    EXPECT_GT(second.top, first.bottom) << "inserted below the current form";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(view->GetFormList()->GetCount(), 1) << "撤消 takes the inserted form away";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_EQ(view->GetFormList()->GetCount(), 2) << "重复 brings it back";
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览"}));
    Screen::Settle();
    QWidget* preview = PreviewInSight(frame);
    ASSERT_NE(preview, nullptr) << "the preview is in sight";
    EXPECT_GT(Ink(preview->grab().toImage()), 50) << "the preview draws the form's lines";
    EXPECT_FALSE(Screen::MenuBar(frame)->isVisible()) << "no command of the hidden form can be chosen";
    EXPECT_EQ(ShownToolBars(frame), QStringList());
    EXPECT_EQ(preview->geometry(), preview->parentWidget()->rect())
        << "the preview covers the room the menu, the bars and the project window left";
    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "关闭"));
    Screen::Settle();
    EXPECT_EQ(PreviewInSight(frame), nullptr);
    EXPECT_EQ(ShownToolBars(frame), QStringList({Screen::Text("主要工具"), Screen::Text("表格工具")}));
    EXPECT_EQ(frame->MDIGetActive(), child) << "the previewed window is the active one again";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"})) << "its commands are in the menu again";
    Screen::Settle();
    EXPECT_EQ(view->GetFormList()->GetCount(), 1);
}

// A cross tab in the record list (工具 > 创建交叉统计...): 打印预览... with the
// record list's print dialog draws its page.
TEST_F(PrintWithoutPrinter, TheCrossTabsPreviewDrawsItsPage)
{
    CMainFrame* frame = BrowseGoods();
    ASSERT_NE(frame, nullptr);
    {
        ModalAnswers answers([](QDialog* d) {
            // Rows 名称, columns 商品号, the sum of 库存.
            for (auto [list, row] : {std::pair{CDlgCreateCrossTab::IDC_ROW_FIELDS, 1},
                                     std::pair{CDlgCreateCrossTab::IDC_COLUMN_FIELDS, 0},
                                     std::pair{CDlgCreateCrossTab::IDC_STAT_FIELDS, 2}})
                ChildById<QListWidget>(d, list)->item(row)->setCheckState(Qt::Checked);
            // The checks are taken up when the dialog's loop is idle.
            QTimer::singleShot(50, d, [d] {
                if (!Screen::Press(d, "确定"))
                    d->reject();
            });
        });
        ASSERT_TRUE(Screen::Choose(frame, {"工具", "创建交叉统计..."}));
        Screen::WaitIdle();
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
    }
    ASSERT_EQ(frame->GetViewKind(), CViewRequest::KIND_RECORD_LIST);
    {
        ModalAnswers answers([](QDialog* d) { Screen::Press(d, "确定"); });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1) << "the record list's print dialog";
    }
    // The frame hosts the list's preview, with the preview's bar of its own.
    CView* preview = frame->GetBrowsePreview();
    ASSERT_NE(preview, nullptr) << "the preview is in sight"
                                << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    // The page alone: the bar's labels are the frame's, outside the view.
    EXPECT_GT(Ink(preview->GetWidget()->grab().toImage()), kCrossTabPageInk) << "the preview draws the cross tab's page";
    QToolButton* close = Screen::ToolButton(frame->GetControlBar(ResId::kPreviewBar), "关闭");
    ASSERT_NE(close, nullptr);
    close->click();
    Screen::Settle();
    EXPECT_EQ(frame->GetBrowsePreview(), nullptr);
}
