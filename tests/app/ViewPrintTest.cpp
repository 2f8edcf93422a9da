// The form view's print jobs on a PDF printer: margins and header and footer
// on the page, the preview's print button, picture printing, the print zoom,
// the page background.
#include "tests/PrintPages.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ShownDocument.h"

#include "app/ZarnApp.h"
#include "grid/HeaderFooterForm.h"
#include "grid/TableForm.h"
#include "units/Unit.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintSetup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ShownDocument = ShownDocumentOf<CTableForm>;

// The program's paper: A4 portrait, margins 25.4 mm; jobs go to a PDF
// printer of A4 at 72 pixels per inch.
class ViewPrint : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        // The base goes first because the printer is built on m_app.
        ProgramTest::SetUp();
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());
    }
    void TearDown() override
    {
        // The printer is dropped before the base tears down, in the reverse order of SetUp, as it
        // was given a plain pointer to the program.
        printer.reset();
        ProgramTest::TearDown();
    }
    // Text into the n-th unit of the view's current form.
    static void Type(CTableForm* form, int n, const char* text)
    {
        // Counts just the nodes that hold a unit: the increment stands last in the condition, so
        // other nodes don't move it. With n = 0 the first unit gets the text; an n past the last
        // unit changes nothing.
        int seen = 0;
        form->ForEachNode([&](int, CGridNode& node) {
            if (node.holdsUnit && node.unit && seen++ == n) {
                const CString t(text);
                node.unit->SetText(&t);
            }
        });
    }

    // Lives from SetUp to TearDown. Tests print first and then call Read for the pages of the job.
    std::unique_ptr<ProgramPdfPrinter> printer;
};

} // namespace

TEST_F(ViewPrint, MarginsAndAPointSetTheFormsCornerOnThePage)
{
    ShownDocument d(nullptr);
    Type(d.form, 0, "CORNER");
    EXPECT_EQ(d.view->PrintWithCommand(57608), 1);
    const PdfPages pages = printer->Read();
    ASSERT_EQ(pages.count, 1);
    const PdfWord* word = pages.Find("CORNER");
    ASSERT_TRUE(word);
    // 25.4 mm is 72 pixels, a point one more: the form starts at 73.
    EXPECT_EQ(d.view->m_rcPrintable.left, 73);
    EXPECT_EQ(d.view->m_rcPrintable.top, 73);
    // The word lies inside its cell, so it may start a little right of and below the corner: less
    // than 10 pixels across and 24 down.
    EXPECT_GE(word->x, 73);
    EXPECT_LT(word->x, 73 + 10);
    EXPECT_GE(word->y, 73);
    EXPECT_LT(word->y, 73 + 24);
}

// Builds a header and a footer of 20 rows each, answers the question about their height once with
// Cancel and once with OK, then prints and looks for the words on the pages.
TEST_F(ViewPrint, AHeaderAndFooterTooTallAskAndOkPrintsWithoutThem)
{
    ShownDocument d(nullptr);
    Type(d.form, 0, "BODY");
    CFormList& list = *d.view->GetFormList();
    CDC* dc = d.view->GetDC();
    // InsertForm makes room for a band of the given height, 20 rows of 30 being 600, and returns
    // the place where it has to stand. The origin is set from that before the lattice of one
    // column, 60 wide, is built.
    auto addBand = [&](bool footer, int where, int rows) {
        auto* band = new CHeaderFooterForm(d.view, dc, 1.0f, footer ? 1 : 0);
        const POINT at = list.InsertForm(dc, band, where, rows * 30, nullptr, -1, nullptr, 0);
        band->SetOrigin(at.x, at.y);
        int columns = 1;
        band->BuildLattice(&rows, &columns, 60, 30);
        return band;
    };
    list.ActivateForm(dc, d.form, 1);
    Type(addBand(false, FORM_INSERT_BEFORE, 20), 0, "HEAD");
    list.ActivateForm(dc, d.form, 1);
    // The last form of the list is made active before the footer is inserted after it, so that the
    // footer comes behind all the other forms.
    list.ActivateForm(dc, list.GetFormAt(list.GetCount() - 1), 1);
    Type(addBand(true, FORM_INSERT_AFTER, 20), 0, "FOOT");
    list.ActivateForm(dc, d.form, 1);
    // The form lets go of the device context before the view releases it; otherwise it would keep
    // one that is no longer valid.
    d.form->SetDC(nullptr);
    d.view->ReleaseDC(dc);
    ASSERT_TRUE(list.HasPageHeader() && list.HasPageFooter());
    // 40 rows of 30 pixels are 900 points, 3175 tenths of a millimetre:
    // more than half of 2970 less the margins.
    EXPECT_EQ(d.view->IsHeaderFooterTooTall(), 1);

    std::vector<CString> asked;
    // The request is recorded before the answer is chosen, so the size is 1 on the first question,
    // which gets Cancel, and 2 on the second, which gets OK.
    auto previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        asked.push_back(r.text);
        return asked.size() == 1 ? IDCANCEL : IDOK;
    });
    EXPECT_FALSE(d.view->CheckHeaderFooter()) << "Cancel stops the job";
    EXPECT_TRUE(d.view->CheckHeaderFooter());
    // The handler refers to the local vector, so the earlier one is put back before the test ends.
    SetMessageBoxHandler(previous);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], LoadStringById(708));
    // OK is remembered in this flag, which the print job below goes by: the body is printed and
    // both bands are left out.
    EXPECT_EQ(d.view->m_bPrintHeaderFooter, 0);

    EXPECT_GE(d.view->PrintWithCommand(57608), 1);
    const PdfPages pages = printer->Read();
    EXPECT_TRUE(pages.Find("BODY"));
    EXPECT_FALSE(pages.Find("HEAD"));
    EXPECT_FALSE(pages.Find("FOOT"));
}

TEST_F(ViewPrint, ThePreviewsPrintButtonPrintsItsSettingsWithoutADialog)
{
    ShownDocument d(nullptr, 40); // two pages
    Type(d.form, 0, "FIRST");
    ASSERT_TRUE(d.view->DoPrintPreview());
    CPreviewView* preview = d.view->GetPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetPrintInfo()->GetMaxPage(), 2u);
    // Pages drawn in any order are the same pages.
    QImage second(300, 424, QImage::Format_RGB32), first(300, 424, QImage::Format_RGB32);
    QImage again(300, 424, QImage::Format_RGB32);
    // Page 2 is drawn both before and after page 1. If drawing a page depended on the one drawn
    // before it, the two images of page 2 would differ.
    ASSERT_TRUE(preview->RenderPage(2, &second));
    ASSERT_TRUE(preview->RenderPage(1, &first));
    ASSERT_TRUE(preview->RenderPage(2, &again));
    EXPECT_EQ(again, second);
    EXPECT_NE(first, second);

    // These values are set to be found unchanged after the job, which shows that printing from the
    // preview leaves the view's settings alone.
    d.view->m_printSettings.nRange = 3;
    d.view->m_printSettings.nCount = 4;
    d.view->m_printSettings.bTitlesEveryRow = 1;
    // Would turn down a dialog if one came up; its count staying at 0 is the proof that none did.
    ModalAnswers answers([](QDialog* dialog) { dialog->reject(); });
    preview->OnCommand(AFX_ID_PREVIEW_PRINT, 0);
    // Pending events are run so that the preview has closed before the view is asked for it.
    QApplication::processEvents();
    EXPECT_EQ(answers.seen, 0) << "no print dialog";
    EXPECT_EQ(d.view->GetPreview(), nullptr);
    const PdfPages pages = printer->Read();
    EXPECT_EQ(pages.count, 2);
    EXPECT_TRUE(pages.Find("FIRST"));
    EXPECT_EQ(d.view->m_printSettings.nRange, 3);
    EXPECT_EQ(d.view->m_printSettings.nCount, 4);
    EXPECT_EQ(d.view->m_printSettings.bTitlesEveryRow, 1);
}

// The same 40 rows take two pages in the preview test, so a single page here shows that the
// picture was printed and not the form.
TEST_F(ViewPrint, PicturePrintingGivesExactlyOnePage)
{
    ShownDocument d(nullptr, 40);
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QByteArray file = CDib::EncodeFile(red, 24);
    // The picture is handed over as the bytes of an encoded bitmap file, not as bare pixels.
    d.view->m_printPicture.assign(file.begin(), file.end());
    EXPECT_EQ(d.view->PrintWithCommand(33142), 1);
    EXPECT_EQ(printer->Read().count, 1);
    // The job must leave no label print pointer behind in the settings, where a later job would
    // find it.
    EXPECT_EQ(d.view->m_printSettings.pLabelPrint, nullptr);
}

TEST_F(ViewPrint, FittingToThePageChecksTheOtherZoomEntry)
{
    ShownDocument d(nullptr);
    CTestCmdUI ui;
    ui.m_nID = 32941;
    // The check mark is as fresh as the last DoUpdate, so the update is run again after each
    // change of the zoom.
    ui.DoUpdate(d.view, TRUE);
    EXPECT_EQ(ui.m_nCheck, 0) << "100 is a listed zoom";
    d.view->SendMessage(WM_COMMAND, 32942);
    ui.DoUpdate(d.view, TRUE);
    EXPECT_EQ(ui.m_nCheck, 1);
    EXPECT_GT(d.doc.m_fScaleX, 1.0f) << "a small form grows to the page";

    // The zoom dialog's value applies to both scales.
    ModalAnswers answers([](QDialog* dialog) {
        ChildById<QLineEdit>(dialog, 1066)->setText("150");
        ChildById<QPushButton>(dialog, IDOK)->click();
    });
    d.view->SendMessage(WM_COMMAND, 32941);
    EXPECT_EQ(d.doc.GetPrintZoomPercent(), 150);
    EXPECT_FLOAT_EQ(d.doc.m_fScaleY, 1.5f);
    ui.DoUpdate(d.view, TRUE);
    EXPECT_EQ(ui.m_nCheck, 1) << "150 is not listed";
}

// Margins are stored in hundredths of a millimetre and shown in centimetres: 2540 appears as 2.54,
// and 1.5 typed is stored as 1500. The margin that wasn't edited has to stay at 2540.
TEST_F(ViewPrint, PageMarginsAreAskedInCentimetresAndKept)
{
    ShownDocument d(nullptr);
    QString shownLeft;
    ModalAnswers answers([&](QDialog* dialog) {
        // The text is read before OK is clicked, while the dialog is still open.
        shownLeft = ChildById<QLineEdit>(dialog, 1194)->text();
        ChildById<QLineEdit>(dialog, 1195)->setText("1.5");
        ChildById<QPushButton>(dialog, IDOK)->click();
    });
    d.view->SendMessage(WM_COMMAND, 32940);
    EXPECT_EQ(shownLeft, QString("2.54"));
    EXPECT_EQ(m_app->m_nPrintMargins[1], 1500);
    EXPECT_EQ(m_app->m_nPrintMargins[0], 2540);
}

TEST_F(ViewPrint, ThePageBackgroundOptionPrintsTheWindowPictureOverTheWholePage)
{
    QTemporaryDir dir;
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QString path = dir.filePath("back.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CDib::EncodeFile(red, 24));
    // Closing flushes the bitmap to disk, so the program finds the whole file when it loads the
    // background by path.
    file.close();

    // The page's top-left corner, inside the margin, as pdftoppm draws it.
    auto cornerAfterPrinting = [&](int option) {
        ShownDocument d(nullptr);
        d.doc.SetWindowBackground(CString(path.toLocal8Bit().constData()));
        m_app->m_bPrintPageBk = option;
        m_app->m_nPrintPageBkMode = 1;
        EXPECT_EQ(d.view->PrintWithCommand(57608), 1);
        const std::string png = dir.filePath("page").toStdString();
        // With -singlefile the output name gets no page number, so the image is the given name
        // plus .png. The second call writes over the first one's image.
        RunCommand("pdftoppm -r 18 -f 1 -l 1 -singlefile -png '" + printer->pdf.path + "' '" + png + "'");
        const QImage page(QString::fromStdString(png + ".png"));
        EXPECT_FALSE(page.isNull());
        // A page that couldn't be read gives 0, which is neither red nor white, so both checks
        // below would fail on it.
        return page.isNull() ? QRgb(0) : page.pixel(2, 2);
    };
    const QRgb with = cornerAfterPrinting(1);
    EXPECT_TRUE(qRed(with) > 240 && qGreen(with) < 16 && qBlue(with) < 16) << std::hex << with;
    // The mask drops the alpha byte, leaving plain white paper to compare with.
    EXPECT_EQ(cornerAfterPrinting(0) & 0xFFFFFF, 0xFFFFFFu);
    // The two options belong to the program object and not to the document, so they outlast each
    // ShownDocument and are set back here.
    m_app->m_bPrintPageBk = 0;
    m_app->m_nPrintPageBkMode = 2;
}
