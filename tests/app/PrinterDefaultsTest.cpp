// The default printer's paper and printable area as the application keeps them.
#include "app/ZarnApp.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/PrintSetup.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

TEST(PrinterDefaults, PaperCodesGiveTheirNamesAndSizes)
{
    struct Case {
        int code;
        BOOL known;
        const char* name;
        int width, height;
    } const cases[] = {
        {1, TRUE, "Letter", 2159, 2794},    {9, TRUE, "A4 Sheet", 2100, 2970},
        {35, TRUE, "B6 Envelope", 1760, 1250}, {41, TRUE, "German Legal Fanfold", 2159, 3302},
        {0, FALSE, "", 0, 0},               {42, FALSE, "", 0, 0},
        {-1, FALSE, "", 0, 0},
    };
    for (const Case& c : cases) {
        CString name;
        int w = 0, h = 0;
        EXPECT_EQ(CZarnApp::PaperOfCode(c.code, &name, &w, &h), c.known) << c.code;
        EXPECT_EQ(name, CString(c.name)) << c.code;
        EXPECT_EQ(w, c.width) << c.code;
        EXPECT_EQ(h, c.height) << c.code;
    }
}

// A printer writing PDF stands in for a device: its paper and margins are set here.
TEST(PrinterDefaults, PrintableAreaHasTheSmallerSideAsWidthInEitherOrientation)
{
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
        CZarnApp app;
        CPrintSetup setup(&printer);
        app.ReadPrinterDefaults(&setup);
        EXPECT_EQ(app.m_bPrinterReady, 1);
        EXPECT_EQ(app.m_nOrientation, orientation == QPageLayout::Portrait ? 1 : 2);
        EXPECT_EQ(app.m_nPaperSize, 9);
        EXPECT_EQ(app.m_strPaperName, CString("A4 Sheet"));
        EXPECT_EQ(app.m_nPrinterDpiX, printer.resolution());
        // A4 less 10 mm on each side: 190 by 277 mm.
        EXPECT_NEAR(app.m_nPaperWidth, 1900, 2) << orientation;
        EXPECT_NEAR(app.m_nPaperHeight, 2770, 2) << orientation;
    }
}

// Without a printer the command is greyed, and reaching page setup all the
// same opens no dialog and leaves the defaults as they were.
TEST(PrinterDefaults, NoPrinterLeavesPrintSetupOff)
{
    CZarnApp app;
    app.m_bPrinterReady = 1;
    app.ReadPrinterDefaults(nullptr);
    EXPECT_EQ(app.m_bPrinterReady, 0);
    CTestCmdUI ui;
    ui.m_nID = Cmd::kFilePrintSetup;
    ui.DoUpdate(&app, TRUE);
    EXPECT_FALSE(ui.m_bEnabled);

    AppTest::ModalAnswers answers([](QDialog* d) { d->reject(); });
    app.m_nPaperWidth = 1234;
    app.DoPrintSetup();
    SpinEvents(30);
    EXPECT_EQ(answers.seen, 0);
    EXPECT_EQ(app.m_bPrinterReady, 0);
    EXPECT_EQ(app.m_nPaperWidth, 1234);
}

// Asking the system for its printer is slow: it waits for the first need.
// Greying page setup asks nothing; the first need makes the printer once.
TEST(PrinterDefaults, ThePrinterIsMadeOnceWhenFirstNeeded)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    CPrintSetup setup(&printer);
    CZarnApp app;
    app.m_bPrinterReady = -1;
    int asked = 0;
    CPrintSetup::SetCurrent(nullptr);
    CPrintSetup::SetCurrentMaker([&] {
        ++asked;
        CPrintSetup::SetCurrent(&setup);
        app.ReadPrinterDefaults(&setup);
    });
    CTestCmdUI ui;
    ui.m_nID = Cmd::kFilePrintSetup;
    ui.DoUpdate(&app, TRUE);
    EXPECT_TRUE(ui.m_bEnabled) << "without a device pages still go to PDF files";
    EXPECT_TRUE(CPrintSetup::IsCurrentPending());
    EXPECT_EQ(CPrintSetup::GetCurrentIfMade(), nullptr);
    EXPECT_EQ(asked, 0);

    EXPECT_EQ(CPrintSetup::GetCurrent(), &setup);
    EXPECT_EQ(CPrintSetup::GetCurrent(), &setup);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(CPrintSetup::IsCurrentPending());
    EXPECT_EQ(app.m_bPrinterReady, 1);
    CPrintSetup::SetCurrent(nullptr);
    EXPECT_EQ(CPrintSetup::GetCurrent(), nullptr) << "made once only";
    EXPECT_EQ(asked, 1);
}

} // namespace
