// The designer and the runtime side by side on one project: with a design
// item open in the designer, a line the runtime commits still goes through
// the add trigger, which takes its quantity off the goods' stock. Once with
// both in this process, once with the designer as a second process of this
// test program, as a person runs the two programs.
#include "app/MainFrame.h"
#include "app/NavigatorHost.h"
#include "app/ProgramVariant.h"
#include "recview/RecordsetView.h"
#include "res/ResourceIds.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ShownDocument.h"
#include "tests/ModalAnswers.h"
#include "tests/SecondProgram.h"

#include <QLabel>
#include <QProcess>

#include <string>

namespace {

// Set for the second process: the project it opens in the designer.
constexpr const char* kDesignerProject = "ORVANE_DESIGNER_PROJECT";
// The second process ends when this file appears.
constexpr const char* kDesignerEnds = "ORVANE_DESIGNER_ENDS";
constexpr const char* kItemOpen = "ITEM-OPEN";

class DesignerBesideRuntimeTest : public ExampleProgramTest {
protected:
    // A line typed into 订单明细's record list and committed with the respond button.
    void CommitLine()
    {
        CNavigatorHost host;
        NavigatorRequest grid;
        grid.view = NavigatorRequest::kRecordGrid;
        grid.sourceName = G("订单明细");
        ASSERT_EQ(host.OpenRequest(view->GetDocument(), grid), 1);
        CRecordsetView* list = frame->GetRecordList();
        ASSERT_NE(list, nullptr);
        list->SetFocus();
        TypeRow(list, {"1", "1001", "1", "5"});
        std::string failure;
        {
            // A failed write shows its message in a dialog of its own.
            ModalAnswers answers([&failure](QDialog* d) {
                for (QLabel* label : d->findChildren<QLabel*>())
                    failure += label->text().toStdString();
                d->reject();
            });
            Command(Cmd::kRespond);
            Screen::Settle();
        }
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 5);
        EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 95);
    }
};

} // namespace

TEST_F(DesignerBesideRuntimeTest, ALineGoesThroughItsTriggerWhileTheDesignerOfThisProcessHasAnItemOpen)
{
    CMainFrame* designer = StartOn(CProgramVariant::Designer(), project);
    ASSERT_NE(designer, nullptr);
    Screen::Settle();
    ASSERT_NE(Screen::OpenDesignItem(designer, "商品"), nullptr);
    // The designer's program stays while the runtime starts beside it.
    std::unique_ptr<CZarnApp> designerApp = std::move(m_app);
    StartOnProject();
    CommitLine();
    designer->DestroyWindow();
    designerApp.reset();
}

// Run by the next test as its second process: the designer with 商品 open
// until the parent says it is done.
TEST_F(DesignerBesideRuntimeTest, DesignerWithAnItemOpenAsTheSecondProcess)
{
    if (!qEnvironmentVariableIsSet(kDesignerProject))
        GTEST_SKIP() << "only as the second process";
    CMainFrame* designer = StartOn(CProgramVariant::Designer(), CString::FromUtf8(qgetenv(kDesignerProject).constData()));
    ASSERT_NE(designer, nullptr);
    Screen::Settle();
    ASSERT_NE(Screen::OpenDesignItem(designer, "商品"), nullptr);
    SecondProgram::SayDoneAndWait(kItemOpen, QString::fromLocal8Bit(qgetenv(kDesignerEnds)));
}

TEST_F(DesignerBesideRuntimeTest, ALineGoesThroughItsTriggerWhileTheDesignerProgramHasAnItemOpen)
{
    if (qEnvironmentVariableIsSet(kDesignerProject))
        GTEST_SKIP() << "the second process runs only the designer";
    const QString ends = m_dir.filePath("designer-ends");
    QProcess child;
    std::string said;
    ASSERT_TRUE(SecondProgram::Start(child, "DesignerBesideRuntimeTest.DesignerWithAnItemOpenAsTheSecondProcess",
                                     {{kDesignerProject, QString::fromUtf8(project.ToUtf8().c_str())},
                                      {kDesignerEnds, ends}},
                                     kItemOpen, said))
        << said;

    CommitLine();

    EXPECT_TRUE(SecondProgram::End(child, ends)) << child.readAllStandardOutput().toStdString();
}
