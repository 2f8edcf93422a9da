// Trend charts kept by name in the running program, offscreen, on the
// example with the table 销售: 保存... lists the chart in the navigator, the
// item draws it again after a restart, a history entry brings it back and
// 删除走势图... takes record, item and shown chart away.
#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "dialogs/DlgNameTrend.h"
#include "project/TrendConditionFile.h"
#include "project/ZarnDoc.h"
#include "explorer/DlgDelTrend.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "res/ResourceIds.h"
#include "trend/DlgTrendDef.h"
#include "tests/FileSizeLimit.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/TrendSalesFixture.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TrendSaveScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(TrendSalesTable());
        ExampleProgramTest::SetUp();
    }
    CNavTree& Nav() { return frame->GetProjectWindow()->GetNavTree(); }
    CZarnDoc* Doc() { return view->GetDocument(); }
    CTrendView* OpenDayChart(std::initializer_list<const char*> series)
    {
        CDlgTrendDef dlg(Doc(), frame);
        SalesDayDefinition(dlg, series);
        frame->OpenTrendView(&dlg);
        return frame->GetTrendView();
    }
    void MainMenu(std::initializer_list<const char*> path)
    {
        ASSERT_TRUE(Screen::Choose(frame, path));
        Screen::Settle();
    }
    // 保存... with dialog 416 filled by its visible fields.
    void SaveChartAs(const char* name, const char* tip, const char* condition)
    {
        ModalAnswers answers([=](QDialog* dialog) {
            ChildById<QLineEdit>(dialog, CDlgNameTrend::IDC_NAME)->setText(QString::fromUtf8(name));
            ChildById<QLineEdit>(dialog, CDlgNameTrend::IDC_TIP)->setText(QString::fromUtf8(tip));
            ChildById<QLineEdit>(dialog, CDlgNameTrend::IDC_CONDITION)->setText(QString::fromUtf8(condition));
            QApplication::processEvents();
            ChildById<QPushButton>(dialog, IDOK)->click();
        });
        MainMenu({"数据", "保存..."});
        EXPECT_EQ(answers.seen, 1);
    }
    std::vector<std::string> SavedNames()
    {
        CStringArray names;
        ReadTrendNames(Doc()->GetProjectPath(), names, nullptr, nullptr, nullptr, FALSE);
        std::vector<std::string> out;
        for (int i = 0; i < names.GetSize(); ++i)
            out.push_back(U(names[i]));
        return out;
    }
    // The navigator's item of the chart under its folder; null when there is none.
    HTREEITEM ChartItem(const char* folder, const char* leaf)
    {
        HTREEITEM under = AppTest::FindTreeItem(Nav(), Nav().GetRootItem(), folder);
        return under ? AppTest::FindTreeItem(Nav(), under, leaf) : nullptr;
    }
    void Restart()
    {
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        StartOnProject();
    }
    QByteArray TrendFileBytes()
    {
        QFile file(QString::fromStdString(U(TrendFilePath(Doc()->GetProjectPath()))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::string Boxes() const
    {
        std::string all;
        for (const auto& box : recorder.boxes)
            all += U(box.text) + "|";
        return all;
    }
};

} // namespace

TEST_F(TrendSaveScreenTest, ASavedChartIsListedDrawnAgainAfterARestartAndDeleted)
{
    CTrendView* trend = OpenDayChart({"金额"});
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->GetBucketCount(), 5);
    SaveChartAs("月报\\销售", "三月的销售", "[日期]");
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"月报\\销售"});
    EXPECT_EQ(U(trend->GetName()), "月报\\销售");
    EXPECT_NE(ChartItem("月报", "销售"), nullptr) << "under its folder in the navigator";
    EXPECT_EQ(U(ReadTrendConditionText(Doc()->GetProjectPath(), G("月报\\销售"))), "[日期]");

    // Saving again with nothing changed writes nothing.
    const std::vector<std::string> before = SavedNames();
    SaveChartAs("月报\\销售", "三月的销售", "[日期]");
    EXPECT_EQ(SavedNames(), before);

    // A change the chart's commands make is stored as the program closes.
    trend->m_nChartKind = CTrendView::kLineChart;
    trend->m_bModified = 1;
    const QImage shown = TrendChartPicture(trend);
    const CString statement = trend->GetStatements()[0];
    Restart();

    HTREEITEM item = ChartItem("月报", "销售");
    ASSERT_NE(item, nullptr) << "listed from the .tnd file";
    Nav().SelectItem(item);
    static_cast<CTreeCtrl&>(Nav()).OnTreeDoubleClick(item);
    Screen::Settle();
    ASSERT_EQ(frame->GetViewKind(), 48);
    trend = frame->GetTrendView();
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(U(trend->GetName()), "月报\\销售");
    EXPECT_EQ(trend->m_nChartKind, CTrendView::kLineChart);
    ASSERT_EQ(trend->GetStatements().GetSize(), 1);
    EXPECT_EQ(trend->GetStatements()[0], statement);
    EXPECT_EQ(trend->GetBucketCount(), 5);
    EXPECT_EQ(TrendChartPicture(trend), shown) << "the same chart";

    ModalAnswers deleting([](QDialog* dialog) {
        auto* names = dialog->findChild<QListWidget*>();
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(names->count(), 1);
        EXPECT_EQ(names->item(0)->text().toStdString(), "月报\\销售");
        names->setCurrentRow(0);
        ChildById<QPushButton>(dialog, CDlgDelTrend::IDC_DELETE)->click();
        QApplication::processEvents();
        ChildById<QPushButton>(dialog, IDCANCEL)->click();
    });
    MainMenu({"工具", "删除走势图..."});
    EXPECT_EQ(deleting.seen, 1);
    EXPECT_TRUE(SavedNames().empty());
    EXPECT_EQ(ChartItem("月报", "销售"), nullptr);
    EXPECT_TRUE(trend->HasNoChart()) << "the shown chart went with its record";
    EXPECT_TRUE(trend->GetName().IsEmpty());
    EXPECT_TRUE(recorder.boxes.empty()) << Boxes();
}

// 刷新 builds the chart anew from its definition, unnamed: a change made
// before is no change of the saved chart, and closing writes nothing.
TEST_F(TrendSaveScreenTest, ARefreshedChartIsUnnamedAndClosingWritesNothing)
{
    CTrendView* trend = OpenDayChart({"金额"});
    ASSERT_NE(trend, nullptr);
    SaveChartAs("月报\\销售", "", "");
    ASSERT_EQ(SavedNames(), std::vector<std::string>{"月报\\销售"});
    const auto fileBytes = [this] {
        QFile file(QString::fromStdString(U(TrendFilePath(Doc()->GetProjectPath()))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = fileBytes();
    ASSERT_FALSE(saved.isEmpty());

    trend->m_nChartKind = CTrendView::kLineChart;
    trend->m_bModified = 1;
    frame->SendMessage(WM_COMMAND, Cmd::kRefresh, 0);
    Screen::Settle();
    EXPECT_TRUE(trend->GetName().IsEmpty());
    EXPECT_EQ(trend->GetBucketCount(), 5);
    Restart();
    EXPECT_EQ(fileBytes(), saved) << "the saved chart's record is as it was";
    EXPECT_TRUE(recorder.boxes.empty()) << Boxes();
}

// The history keeps the image of the saved chart; back there it keeps its
// name while the navigator lists it, and shows unsaved once it is gone.
TEST_F(TrendSaveScreenTest, AHistoryEntryBringsTheChartBackNamedWhileItIsListed)
{
    CTrendView* trend = OpenDayChart({"金额"});
    ASSERT_NE(trend, nullptr);
    SaveChartAs("月报\\销售", "", "");
    ASSERT_EQ(SavedNames(), std::vector<std::string>{"月报\\销售"});
    ASSERT_NE(OpenDayChart({"金额", "编号"}), nullptr);
    ASSERT_EQ(trend->m_saYFields.GetSize(), 2);
    EXPECT_TRUE(trend->GetName().IsEmpty());

    CZarnDoc* doc = Doc();
    ASSERT_TRUE(doc->CanGoToPreviousQuery());
    doc->OnPreviousQuery();
    Screen::Settle();
    ASSERT_EQ(trend->m_saYFields.GetSize(), 1) << Boxes();
    EXPECT_EQ(trend->GetBucketCount(), 5);
    EXPECT_EQ(U(trend->GetName()), "月报\\销售") << "the image was brought up to date when it was saved";

    HTREEITEM item = ChartItem("月报", "销售");
    ASSERT_NE(item, nullptr);
    Nav().RemoveItemByFullPath(G("月报\\销售"), 5);
    doc->OnNextQuery();
    doc->OnPreviousQuery();
    Screen::Settle();
    ASSERT_EQ(trend->m_saYFields.GetSize(), 1);
    EXPECT_TRUE(trend->GetName().IsEmpty()) << "no longer listed: unsaved";
    EXPECT_TRUE(recorder.boxes.empty()) << Boxes();
}

// 保存... whose write fails (the disk takes no more) keeps the stored chart:
// the .tnd file as it was, the chart shown under its stored name and tip, and
// a message says why. Once the disk takes it, the same 保存... stores it.
TEST_F(TrendSaveScreenTest, ASaveThatCannotBeWrittenKeepsTheStoredChartAndSaysSo)
{
    CTrendView* trend = OpenDayChart({"金额"});
    ASSERT_NE(trend, nullptr);
    SaveChartAs("月报\\销售", "三月", "");
    const QByteArray saved = TrendFileBytes();
    ASSERT_FALSE(saved.isEmpty());
    struct Case {
        const char* name;
        const char* tip;
        const char* why;
    } cases[] = {
        {"月报\\销售", "三月的销售，按日累计", "a longer tip under the same name"},
        {"年报\\全年销售", "三月", "another name"},
    };
    for (const Case& c : cases) {
        recorder.boxes.clear();
        {
            const FileSizeLimit full(size_t(saved.size()));
            SaveChartAs(c.name, c.tip, "");
        }
        EXPECT_EQ(TrendFileBytes(), saved) << c.why;
        EXPECT_EQ(SavedNames(), std::vector<std::string>{"月报\\销售"}) << c.why;
        EXPECT_EQ(U(trend->GetName()), "月报\\销售") << c.why;
        EXPECT_EQ(U(trend->m_strTip), "三月") << c.why;
        EXPECT_NE(ChartItem("月报", "销售"), nullptr) << c.why;
        EXPECT_EQ(ChartItem("年报", "全年销售"), nullptr) << c.why;
        EXPECT_EQ(Boxes(), "磁盘已满！|") << c.why;
    }

    recorder.boxes.clear();
    SaveChartAs("年报\\全年销售", "三月的销售", "");
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"年报\\全年销售"});
    EXPECT_EQ(U(trend->GetName()), "年报\\全年销售");
    EXPECT_NE(ChartItem("年报", "全年销售"), nullptr);
    EXPECT_EQ(ChartItem("月报", "销售"), nullptr);
    EXPECT_TRUE(recorder.boxes.empty()) << Boxes();
}
