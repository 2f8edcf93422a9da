// iOrvane offscreen on the example: pointing at the browse bar's 打印 says
// in pane 0 what it prints and names, in its tool tip, the printer the
// program knows (无打印机 before printing or the page setup learned one),
// without asking the system for a printer.
#include "trend/DlgTrendDef.h"
#include "trend/TrendView.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/TrendSalesFixture.h"

#include <QEnterEvent>
#include <gtest/gtest.h>

#include <string>

namespace {

class BrowseBarTipsScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(TrendSalesTable());
        ExampleProgramTest::SetUp();
    }
    struct Pointed {
        std::string tip;
        std::string prompt;
    };
    // The pointer comes onto the button: its tip as it would show, and pane 0.
    Pointed PointAt(const char* text)
    {
        QToolButton* button = Screen::ToolButton(&frame->BrowseToolBar(), text);
        EXPECT_NE(button, nullptr) << text;
        if (!button)
            return {};
        const QPointF at(2, 2);
        QEnterEvent enter(at, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &enter);
        Pointed seen{button->toolTip().toStdString(), U(frame->StatusBar().GetPaneText(0))};
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        return seen;
    }
};

TEST_F(BrowseBarTipsScreenTest, ThePrintButtonSaysWhatItPrintsAndOnWhichPrinter)
{
    ASSERT_EQ(Open("商品"), 1);
    Pointed seen = PointAt("打印");
    EXPECT_EQ(seen.tip, "打印当前记录 [无打印机]");
    EXPECT_EQ(seen.prompt, "打印当前记录");
    EXPECT_LT(m_app->m_bPrinterReady, 0) << "pointing asks no printer";

    // A printer the page setup learned is named; one too long for the tip is left out.
    const std::string longName(70, 'P');
    const struct {
        std::string printer;
        std::string tip;
    } printers[] = {{"HP LaserJet 1020", "打印当前记录 [HP LaserJet 1020]"}, {longName, "打印当前记录"}};
    for (const auto& p : printers) {
        m_app->m_strPrinterName = CString(p.printer.c_str());
        EXPECT_EQ(PointAt("打印").tip, p.tip) << p.printer;
    }

    m_app->m_strPrinterName = CString("HP");
    ASSERT_NE(OpenTableInGrid(frame, "商品"), nullptr);
    seen = PointAt("打印");
    EXPECT_EQ(seen.tip, "打印记录列表 [HP]");
    EXPECT_EQ(seen.prompt, "打开打印会话框，打印当前记录列表");

    CDlgTrendDef dlg(view->GetDocument(), frame);
    SalesDayDefinition(dlg, {"金额"});
    frame->OpenTrendView(&dlg);
    ASSERT_NE(frame->GetTrendView(), nullptr);
    Screen::Settle();
    seen = PointAt("打印");
    EXPECT_EQ(seen.tip, "打印走势图 [HP]");
    EXPECT_EQ(seen.prompt, "打开打印会话框，打印当前走势图");
}

} // namespace
