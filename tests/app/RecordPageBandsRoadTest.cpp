// Page bands of a table's record form, as a person makes and prints them: in
// dOrvane a new table 货品 of one field, a page header reading TOPLINE (and,
// in one case, a page footer reading BOTLINE) added through 插入 > 页眉页脚,
// 保存 and 创建数据库; then iOrvane on the project with records enough for
// several pages, 货品 opened from the navigator and printed through 文件 >
// 打印... with page numbers chosen as 第[页码]页. Every page starts with the
// header above its first record; a table without a footer has its page
// number at each foot, one with a footer prints the footer there instead.
#include "view/ZarnView.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "grid/FormList.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "db/ProjectDatabase.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <map>
#include <string>

namespace record_page_bands {

constexpr int kCellWidth = 120;
constexpr int kCellHeight = 30;
constexpr int kRecords = 60;
// The margins of ProgramPdfPrinter: 25.4 mm, 72 points on each side.
constexpr double kMargin = 72;
// The foot of a page: its last tenth above the bottom margin.
constexpr double kFootBand = 84;
// The page number's font as the page-number dialog offers it: 黑体 9. A
// word's box reads from the file as tall as the CJK font's line: 1.448 of
// its size.
constexpr double kNumberPoints = 9;
constexpr double kLineBoxPerPoint = 1.448;
constexpr double kBoxSlack = 0.5;
// How far the middle of a centred line may stand from the page's middle.
constexpr double kCentreSlack = 2;

std::string RecordName(int n) { return "R" + std::to_string(100 + n); }

// Per page, the top of its first record and the bottom of its last.
std::map<int, std::pair<double, double>> RecordSpans(const PdfPages& pages)
{
    std::map<int, std::pair<double, double>> spans;
    for (const PdfWord& w : pages.words) {
        if (w.text.rfind("R1", 0) != 0)
            continue;
        auto [it, added] = spans.try_emplace(w.page, w.y, w.bottom);
        if (!added)
            it->second = {std::min(it->second.first, w.y), std::max(it->second.second, w.bottom)};
    }
    return spans;
}

const PdfWord* WordOn(const PdfPages& pages, int page, const std::string& prefix)
{
    for (const PdfWord& w : pages.words)
        if (w.page == page && w.text.rfind(prefix, 0) == 0)
            return &w;
    return nullptr;
}

// Every record printed once.
void ExpectEveryRecordOnce(const PdfPages& pages)
{
    for (int n = 1; n <= kRecords; ++n)
        EXPECT_EQ(std::count_if(pages.words.begin(), pages.words.end(),
                                [&](const PdfWord& w) { return w.text == RecordName(n); }),
                  1)
            << RecordName(n);
}

// The words each page prints: the header above its first record, at the
// page top; at its foot, below its last record, the footer of the design or
// else the page's number, read at its size and in its place.
void ExpectBandsOnEveryPage(const PdfPages& pages, bool withFooter)
{
    const auto spans = RecordSpans(pages);
    for (int page = 1; page <= pages.count; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(spans.count(page), 1u) << "records on every page";
        const auto [firstTop, lastBottom] = spans.at(page);
        const PdfWord* header = WordOn(pages, page, "TOPLINE");
        ASSERT_NE(header, nullptr);
        EXPECT_GE(header->y, kMargin);
        EXPECT_LT(header->y, kMargin + kCellHeight) << "at the top of the page";
        EXPECT_LE(header->bottom, firstTop) << "above the first record";
        const PdfWord* number = WordOn(pages, page, "第");
        const PdfWord* foot = withFooter ? WordOn(pages, page, "BOTLINE") : number;
        ASSERT_NE(foot, nullptr);
        if (withFooter) {
            EXPECT_EQ(number, nullptr) << "no page-number line";
        } else {
            EXPECT_EQ(foot->text, "第" + std::to_string(page) + "页");
            // 底端中部 at its size: the margins are alike, so the page's middle.
            EXPECT_NEAR(foot->bottom - foot->y, kNumberPoints * kLineBoxPerPoint, kBoxSlack) << "printed at its size";
            EXPECT_NEAR((foot->x + foot->right) / 2, pages.width / 2, kCentreSlack) << "in the middle of the foot";
        }
        EXPECT_GE(foot->y, lastBottom) << "below the last record";
        EXPECT_LE(foot->bottom, pages.height - kMargin + 1) << "inside the bottom margin";
        EXPECT_GT(foot->y, pages.height - kMargin - kFootBand) << "at the foot";
    }
}

class RecordPageBandsRoad : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        project = m_dir.filePath("bands.ddp");
    }

    static QPoint FirstCellCentre(const CTableForm* form)
    {
        CRect rect;
        form->GetFormRect(rect);
        return QPoint(rect.left + kCellWidth / 2, rect.top + kCellHeight / 2);
    }

    // dOrvane: the table, its bands with their words, the database; closed.
    void Design(bool withFooter)
    {
        ModalAnswers answers([this](QDialog* d) {
            Screen::AnswerNewProjectRoad(d, project, "货品", {1, 1, kCellHeight, kCellWidth});
        });
        CMainFrame* frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        CZarnView* design = nullptr;
        ASSERT_TRUE(Screen::NewTableInNewProject(frame, &design));
        CFormList* list = design->GetFormList();
        ASSERT_EQ(list->GetCount(), 1);
        CTableForm* table = list->GetFormAt(0);
        Screen::Click(design, FirstCellCentre(table));
        CInputForm* grid = Screen::PropertyGrid(frame);
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "名称"));
        // Back in the form: the bands are added to the view worked in.
        Screen::Click(design, FirstCellCentre(table));
        Screen::Settle();

        const auto band = [&](const char* entry, int place, const char* words) {
            ASSERT_TRUE(Screen::Choose(frame, {"插入", "页眉页脚", entry}));
            Screen::Settle();
            CTableForm* added = list->GetFormAt(place < 0 ? list->GetCount() - 1 : place);
            ASSERT_TRUE(place < 0 ? added->IsPageFooter() : added->IsPageHeader());
            Screen::Click(design, FirstCellCentre(added));
            Screen::Type(Screen::Surface(design), words);
            Screen::Settle();
        };
        band("添加页眉", 0, "TOPLINE");
        if (withFooter)
            band("添加页脚", -1, "BOTLINE");
        Screen::Click(design, FirstCellCentre(table));
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        ASSERT_TRUE(Screen::Choose(frame, {"高级", "创建数据库..."}));
        Screen::Settle();
        ASSERT_TRUE(QFile::exists(DatabaseFile())) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }

    // Records as another program writes them.
    void AddRecords()
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(CString::FromQString(project)), FALSE, FALSE, ";pwd=");
        for (int n = 1; n <= kRecords; ++n)
            db.Execute(CString::FromUtf8("INSERT INTO 货品 (名称) VALUES ('" + RecordName(n) + "')"), dbFailOnError);
        db.Close();
    }

    // iOrvane: 货品 from the navigator, printed with 第[页码]页 at the feet.
    PdfPages PrintInRuntime()
    {
        CMainFrame* runtime = StartOn(CProgramVariant::Runtime(), CString::FromQString(project));
        EXPECT_NE(runtime, nullptr);
        if (!runtime)
            return {};
        Screen::Settle();
        auto* nav = qobject_cast<QTreeWidget*>(runtime->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* goods = nav ? Screen::TreeItem(nav, "货品") : nullptr;
        EXPECT_NE(goods, nullptr);
        if (!goods)
            return {};
        Screen::DoubleClick(nav, goods);
        Screen::Settle();
        auto* view = dynamic_cast<CZarnView*>(runtime->GetBrowseView());
        EXPECT_TRUE(view && view->GetBrowseForm());

        ProgramPdfPrinter printer(m_app.get());
        ModalAnswers answers([](QDialog* d) {
            if (Screen::Button(d, "页码...")) {
                // The page-number dialog opens over the print dialog, which
                // is closed once that one is answered.
                QTimer::singleShot(0, d, [d] {
                    Screen::Press(d, "全部");
                    Screen::Press(d, "页码...");
                    Screen::Press(d, "确定");
                });
                return;
            }
            Screen::Press(d, "第[页码]页");
            Screen::Press(d, "确定");
        });
        EXPECT_TRUE(Screen::Choose(runtime, {"文件", "打印..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 2);
        return printer.Read();
    }

    QString DatabaseFile() const { return QFileInfo(project).absolutePath() + "/bands.mdb"; }

    QTemporaryDir m_dir;
    QString project;
    MessageRecorder recorder;
};

TEST_F(RecordPageBandsRoad, TheHeaderTopsEveryPageAndThePageNumberFootsIt)
{
    ASSERT_NO_FATAL_FAILURE(Design(false));
    AddRecords();
    const PdfPages pages = PrintInRuntime();
    ASSERT_GE(pages.count, 2) << "records enough for several pages";
    ExpectEveryRecordOnce(pages);
    ExpectBandsOnEveryPage(pages, false);
}

// The band's word is as long as the header's: a longer one wraps in the cell.
TEST_F(RecordPageBandsRoad, AFooterPrintsAtEachFootInPlaceOfThePageNumber)
{
    ASSERT_NO_FATAL_FAILURE(Design(true));
    AddRecords();
    const PdfPages pages = PrintInRuntime();
    ASSERT_GE(pages.count, 2) << "records enough for several pages";
    ExpectEveryRecordOnce(pages);
    ExpectBandsOnEveryPage(pages, true);
}

} // namespace record_page_bands
