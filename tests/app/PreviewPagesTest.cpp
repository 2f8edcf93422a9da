// The print preview's bar beyond turning pages: 两页 shows two sheets side
// by side (and then reads 一页), 下一页 moves both on by one, 放大 and 缩小
// double and halve the sheet on the screen. Read from the preview's picture:
// each sheet found on the grey is the page the job draws at that size.
#include "app/MainFrame.h"
#include "app/ZarnPreviewView.h"
#include "examples/ExampleProject.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WndRegistry.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"

#include <QAbstractButton>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace preview_pages {

// The preview's own window in the frame, and the picture it shows.
CPreviewView* PreviewOf(CWnd* frame)
{
    for (QWidget* w : frame->GetWidget()->findChildren<QWidget*>())
        if (w->isVisible() && WndRegistry::Instance().HasWindow(w))
            if (auto* preview = dynamic_cast<CPreviewView*>(WndRegistry::Instance().FromWidget(w, false));
                preview && preview->GetWidget() == w)
                return preview;
    return nullptr;
}

constexpr QRgb kAround = qRgb(128, 128, 128);
constexpr int kLeastSheet = 20;
// The grey between two sheets side by side; grey drawn on a sheet is narrower.
constexpr int kLeastGap = 8;

// The runs of pixels that are not the grey around the sheets, along row y
// (vertical: along column x), each at least kLeastSheet long.
std::vector<std::pair<int, int>> Runs(const QImage& image, int at, bool vertical)
{
    std::vector<std::pair<int, int>> runs;
    const int length = vertical ? image.height() : image.width();
    int start = -1, end = -1;
    for (int i = 0; i <= length; ++i) {
        const bool sheet = i < length && (vertical ? image.pixel(at, i) : image.pixel(i, at)) != kAround;
        if (sheet) {
            if (start < 0)
                start = i;
            end = i + 1;
        } else if (start >= 0 && (i + 1 - end >= kLeastGap || i == length)) {
            if (end - start >= kLeastSheet)
                runs.emplace_back(start, end - start);
            start = -1;
        }
    }
    return runs;
}

// The sheets in the preview's picture, left to right, found along a row
// below the bar.
std::vector<QRect> Sheets(const QImage& picture)
{
    constexpr int kRowBelowBar = 60;
    std::vector<QRect> sheets;
    for (auto [left, width] : Runs(picture, kRowBelowBar, false)) {
        const auto down = Runs(picture, left + width / 2, true);
        for (auto [top, height] : down)
            if (top <= kRowBelowBar && top + height > kRowBelowBar)
                sheets.emplace_back(left, top, width, height);
    }
    return sheets;
}

// The page numbers the picture shows: each sheet compared with every page
// of the job drawn at that sheet's size; 0 where none matches.
std::vector<UINT> PagesShown(CPreviewView* preview)
{
    const QImage picture = preview->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<UINT> shown;
    for (const QRect& r : Sheets(picture)) {
        UINT found = 0;
        for (UINT page = 1; page <= 3 && !found; ++page) {
            QImage drawn(r.size(), QImage::Format_RGB32);
            preview->RenderSheet(page, &drawn);
            if (drawn == picture.copy(r))
                found = page;
        }
        shown.push_back(found);
    }
    return shown;
}

int SheetWidth(CPreviewView* preview)
{
    const auto sheets = Sheets(preview->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    return sheets.size() == 1 ? sheets[0].width() : -1;
}

class PreviewPages : public AppTest::ProgramTest {};


// A new table of 100 rows prints on three pages: the preview's 两页, 下一页,
// 一页, 放大 and 缩小, clicked on its bar.
TEST_F(PreviewPages, TwoPagesSideBySideAndZoom)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    // Low enough for the sheet zoomed in to show whole across.
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(CRect(0, 0, 1000, 450));
    Screen::Settle();
    {
        ModalAnswers answers([](QDialog* d) { EXPECT_TRUE(Screen::AnswerNewTable(d, "货品", {100, 2, 30, 60})); });
        ASSERT_TRUE(Screen::ChooseNewTable(frame));
        ASSERT_EQ(answers.seen, 2);
    }
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览"}));
    Screen::Settle();
    CPreviewView* preview = PreviewOf(frame);
    ASSERT_NE(preview, nullptr) << "the preview is in sight";
    ASSERT_EQ(preview->GetPrintInfo()->GetMaxPage(), 3u) << "the table prints on three pages";
    EXPECT_EQ(PagesShown(preview), std::vector<UINT>({1}));
    {
        QImage second(100, 141, QImage::Format_RGB32), third(100, 141, QImage::Format_RGB32);
        preview->RenderSheet(2, &second);
        preview->RenderSheet(3, &third);
        ASSERT_NE(second, third) << "the second and the third page can be told apart";
    }

    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "两页"));
    Screen::Settle();
    EXPECT_EQ(PagesShown(preview), std::vector<UINT>({1, 2}));
    EXPECT_NE(Screen::Button(frame->GetWidget(), "一页"), nullptr) << "the button offers one page again";
    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "下一页"));
    Screen::Settle();
    EXPECT_EQ(PagesShown(preview), std::vector<UINT>({2, 3}));
    QAbstractButton* next = Screen::Button(frame->GetWidget(), "下一页");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled()) << "the last page shows";

    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "一页"));
    Screen::Settle();
    EXPECT_EQ(PagesShown(preview), std::vector<UINT>({2}));
    const int fitted = SheetWidth(preview);
    ASSERT_GT(fitted, 100);
    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "放大"));
    Screen::Settle();
    EXPECT_NEAR(SheetWidth(preview), 2 * fitted, 1) << "放大 doubles the sheet";
    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "缩小"));
    Screen::Settle();
    EXPECT_EQ(SheetWidth(preview), fitted);
    ASSERT_TRUE(Screen::Press(frame->GetWidget(), "关闭"));
    Screen::Settle();
    EXPECT_EQ(PreviewOf(frame), nullptr);
}

// In the runtime the frame's own preview bar carries the same buttons: 放大
// there doubles the sheet of the record's page, 缩小 brings it back; with
// one page to show, 两页 is greyed.
TEST_F(PreviewPages, TheRuntimesPreviewBarZooms)
{
    QTemporaryDir dir;
    CStringArray messages;
    const CString folder = CString::FromUtf8(dir.path().toStdString());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    CMainFrame* frame = StartOn(CProgramVariant::Runtime(), folder + "/" + ExampleProjectName());
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
    QTreeWidgetItem* goods = nav ? Screen::TreeItem(nav, "商品") : nullptr;
    ASSERT_NE(goods, nullptr);
    Screen::DoubleClick(nav, goods);
    Screen::Settle();
    {
        ModalAnswers answers([](QDialog* d) { Screen::Press(d, "确定"); });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1) << "the record print dialog";
    }
    auto* hosted = dynamic_cast<CZarnPreviewView*>(frame->GetBrowsePreview());
    ASSERT_NE(hosted, nullptr);
    CPreviewView* preview = hosted->GetJob();
    ASSERT_NE(preview, nullptr);
    CWnd* bar = frame->GetControlBar(ResId::kPreviewBar);
    ASSERT_NE(bar, nullptr);
    Screen::WaitIdle();
    QToolButton* pages = Screen::ToolButton(bar, "两页");
    QToolButton* in = Screen::ToolButton(bar, "放大");
    QToolButton* out = Screen::ToolButton(bar, "缩小");
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(pages->isEnabled(), preview->GetPrintInfo()->GetMaxPage() > 1);
    EXPECT_FALSE(out->isEnabled()) << "nothing to zoom out of";

    const int fitted = SheetWidth(preview);
    ASSERT_GT(fitted, 100);
    in->click();
    Screen::WaitIdle();
    EXPECT_NEAR(SheetWidth(preview), 2 * fitted, 1);
    EXPECT_FALSE(pages->isEnabled()) << "one page while zoomed in";
    ASSERT_TRUE(out->isEnabled());
    out->click();
    Screen::WaitIdle();
    EXPECT_EQ(SheetWidth(preview), fitted);
    QToolButton* close = Screen::ToolButton(bar, "关闭");
    ASSERT_NE(close, nullptr);
    close->click();
    Screen::Settle();
    EXPECT_EQ(frame->GetBrowsePreview(), nullptr);
}

} // namespace preview_pages
