// The print-picture dialog's 适应页面 and 满幅 size the picture to the page
// inside the typed margins, again after the paper turns; a negative margin
// counts as 0 there but OK refuses it. The preview draws the page with the
// picture inside the margins, and dragging there moves or sizes it;
// 打印机... takes the printer's paper.
#include "dialogs/DlgPrintPic.h"
#include "dialogs/PrintDialogHost.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/UiConstants.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

// Checks how the picture gets its scales and its place on the page. PageScales is called as a
// plain function against a table of sizes, while the fixture opens a dialog holding a red 2:1
// picture and works it through clicks, typed text and mouse messages. The last tests open dialogs
// of their own, with damaged picture files or with a fake printer host. Results are read back from
// the controls, from the preview rectangles or from the pixels of the grabbed preview. The chosen
// orientation and scale mode reach their members through UpdateData(TRUE), which therefore comes
// before those two are read.
struct ScaleCase {
    int paperWidth, paperHeight;
    double margin;
    int pictureWidth, pictureHeight;
    int fitX, fillX, fillY;
};

TEST(PrintPicDialog, PageScalesFollowPaperMarginsAndPicture)
{
    // Paper is in tenths of a millimetre, margins in centimetres, the picture in pixels at 96 dpi,
    // and scales are whole percents rounded down. First row: 21 - 2 = 19 cm across for 960 pixels,
    // or 25.4 cm, gives 74.8, so 74; 27.7 cm down for 12.7 cm gives 218.
    const ScaleCase cases[] = {
        {2100, 2970, 1, 960, 480, 74, 74, 218},
        {2100, 2970, 2, 1200, 600, 53, 53, 161},
        {2970, 2100, 2, 1200, 600, 80, 80, 107},
    };
    for (const auto& c : cases) {
        const CSize s = CDlgPrintPic::PageScales(c.paperWidth, c.paperHeight, c.margin, c.margin, c.margin, c.margin,
                                                 96, 96, c.pictureWidth, c.pictureHeight);
        // Fitting keeps the picture's shape by using the smaller of the two scales for both
        // directions; filling uses each scale by itself and may stretch the picture.
        EXPECT_EQ(std::min(s.cx, s.cy), c.fitX) << c.paperWidth << " " << c.pictureWidth;
        EXPECT_EQ(s.cx, c.fillX);
        EXPECT_EQ(s.cy, c.fillY);
    }
    // A picture of 0 x 0 would make the scale a division by zero, so the result has to be the
    // plain 100 percent.
    const CSize none = CDlgPrintPic::PageScales(2100, 2970, 0, 0, 0, 0, 96, 96, 0, 0);
    EXPECT_EQ(none.cx, 100) << "no picture keeps its size";
}

// The preview tests look for this colour to tell the picture from white paper and black lines.
const QRgb kPictureColour = qRgb(200, 30, 30);

QByteArray RedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kPictureColour);
    return CDib::EncodeFile(image, 24);
}

class PrintPicDialogOpen : public ::testing::Test {
protected:
    // Margins of 2 cm and a picture of 1200 x 600 repeat the second row of the scale table, so the
    // tests below can expect 53 and 161 on upright paper. Everything is set before Create so that
    // the dialog opens with it.
    void SetUp() override
    {
        dlg.m_dLeft = dlg.m_dRight = dlg.m_dTop = dlg.m_dBottom = 2;
        dlg.m_nPictureWidth = 1200;
        dlg.m_nPictureHeight = 600;
        // The file is only 12 x 6 pixels: the scales follow the two size members, not the decoded
        // image. Both have the shape 2:1, so the drawn picture is not distorted.
        const QByteArray file = RedPicture(12, 6);
        dlg.SetPicture(reinterpret_cast<const BYTE*>(file.constData()), size_t(file.size()));
        ASSERT_TRUE(dlg.Create(CDlgPrintPic::IDD));
    }
    void TearDown() override { dlg.DestroyWindow(); }
    // Gives null when the id is unknown or the widget is of another type. Click and Scales use the
    // result unchecked, so their ids must name a button and line edits.
    template <class T>
    T* Control(int id)
    {
        CWnd* w = dlg.GetDlgItem(id);
        return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
    }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    // Reads the text on screen rather than the members, so it needs no UpdateData and shows what a
    // click has just written.
    QString Scales()
    {
        return Control<QLineEdit>(CDlgPrintPic::IDC_SCALE_X)->text() + "," +
               Control<QLineEdit>(CDlgPrintPic::IDC_SCALE_Y)->text();
    }

    CDlgPrintPic dlg;
};

TEST_F(PrintPicDialogOpen, ScaleButtonsWriteTheScalesAndTurningRefits)
{
    EXPECT_FALSE(Control<QAbstractButton>(CDlgPrintPic::IDC_PORTRAIT)->isChecked());
    EXPECT_FALSE(Control<QAbstractButton>(CDlgPrintPic::IDC_LANDSCAPE)->isChecked());
    Click(CDlgPrintPic::IDC_FIT_PAGE);
    EXPECT_EQ(Scales(), "53,53");
    Click(CDlgPrintPic::IDC_FILL);
    EXPECT_EQ(Scales(), "53,161");
    EXPECT_FALSE(Control<QAbstractButton>(CDlgPrintPic::IDC_PORTRAIT)->isChecked()) << "groups apart";
    // Turning the paper swaps its sides while the fill mode stays chosen: 25.7 cm across for 31.75
    // cm gives 80, and 17 cm down for 15.875 cm gives 107.
    Click(CDlgPrintPic::IDC_LANDSCAPE);
    EXPECT_EQ(Scales(), "80,107") << "filled again on the turned paper";
    EXPECT_TRUE(Control<QAbstractButton>(CDlgPrintPic::IDC_FILL)->isChecked());
    Click(CDlgPrintPic::IDC_RESTORE);
    EXPECT_EQ(Scales(), "100,100");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nOrientation, CDlgPrintPic::kLandscape);
    EXPECT_EQ(dlg.m_nScaleMode, CDlgPrintPic::kRestore);
}

TEST_F(PrintPicDialogOpen, ANegativeMarginFitsAsZeroButIsRefused)
{
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nOrientation, CDlgPrintPic::kNoOrientation) << "the caller takes none as portrait";
    for (int id : {CDlgPrintPic::IDC_LEFT, CDlgPrintPic::IDC_RIGHT})
        Control<QLineEdit>(id)->setText("-3");
    // With both side margins counted as 0 the full 21 cm is available: 21 / 31.75 gives 66. The
    // top and bottom margins are still 2 cm, so the other scale stays 161.
    Click(CDlgPrintPic::IDC_FILL);
    EXPECT_EQ(Scales(), "66,161");
    ClearRecordedMessages();
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(Control<QLineEdit>(CDlgPrintPic::IDC_LEFT)->text(), "-3") << "kept as typed";
}

// Renders the preview widget into an image, so its pixels can be compared in the widget's own
// coordinates. The image is null if the dialog has no preview, which callers check first.
QImage PreviewShown(CDlgPrintPic& dlg)
{
    CWnd* preview = dlg.GetDlgItem(CDlgPrintPic::IDC_PREVIEW);
    return preview ? preview->GetWidget()->grab().toImage() : QImage();
}

TEST_F(PrintPicDialogOpen, ThePreviewShowsThePictureInsideTheMarginsOfThePage)
{
    const CRect page = dlg.GetPageRect();
    const CRect margin = dlg.GetMarginRect();
    const CRect picture = dlg.GetPictureRect();
    ASSERT_FALSE(page.IsRectEmpty());
    EXPECT_EQ(page.TopLeft(), CPoint(CDlgPrintPic::kPreviewInset, CDlgPrintPic::kPreviewInset));
    EXPECT_NEAR(double(page.Width()) / page.Height(), 2100.0 / 2970, 0.01) << "the paper's shape";
    EXPECT_TRUE(page.PtInRect(margin.TopLeft()) && page.PtInRect(margin.BottomRight()));
    EXPECT_EQ(picture.TopLeft(), margin.TopLeft() + CPoint(1, 1));
    // The tolerance allows for the preview rounding both sides to whole pixels.
    EXPECT_NEAR(double(picture.Width()) / picture.Height(), 2.0, 0.05);

    const QImage shown = PreviewShown(dlg);
    ASSERT_FALSE(shown.isNull());
    // Three pixels in from the corner is past the margin line and the picture's own offset of one
    // pixel. The mask drops the alpha byte, leaving only the colour to compare.
    EXPECT_EQ(shown.pixel(margin.left + 3, margin.top + 3) & 0xFFFFFF, kPictureColour & 0xFFFFFF) << "the picture";
    EXPECT_EQ(shown.pixel(page.left + 4, page.CenterPoint().y) & 0xFFFFFF, 0xFFFFFFu) << "white paper in the margin";
    // The right and bottom of a CRect lie just outside it, so the last pixel of the page is one
    // less in each direction.
    EXPECT_EQ(shown.pixel(page.right - 1, page.bottom - 1) & 0xFFFFFF, 0u) << "the page's black border";

    // 适应页面 fills the width inside the margins; the picture stays inside them.
    Click(CDlgPrintPic::IDC_FIT_PAGE);
    // The scale is rounded down to 53 percent, which prints 16.83 cm wide in the 17 cm available;
    // the picture therefore ends slightly short of the margin.
    EXPECT_NEAR(dlg.GetPictureRect().right, margin.right, 3);
    dlg.UpdateStateAndInfo();
    EXPECT_TRUE(Control<QAbstractButton>(CDlgPrintPic::IDC_FIT_PAGE)->isChecked());
    EXPECT_EQ(Control<QLabel>(CDlgPrintPic::IDC_INFO)->text(),
              QString::fromUtf8("原始图像(像素): 1200X600\n打印尺寸(16.83cm X 8.41cm)"));
}

// The right edge of the picture sizes it; the left margin line moves it.
TEST_F(PrintPicDialogOpen, DraggingSizesAndMovesThePicture)
{
    Click(CDlgPrintPic::IDC_FIT_PAGE);
    const CRect picture = dlg.GetPictureRect();
    // One pixel back from the exclusive right side, at half height, so that the point is on the
    // edge and away from the corners.
    const CPoint edge(picture.right - 1, picture.CenterPoint().y);
    // A move with no button down only finds what is under the pointer; the info text then names
    // the drag that would start there.
    dlg.PreviewMouse(WM_MOUSEMOVE, 0, edge);
    dlg.UpdateStateAndInfo();
    EXPECT_TRUE(Control<QLabel>(CDlgPrintPic::IDC_INFO)->text().startsWith(QString::fromUtf8("调整图像打印宽度")));
    dlg.PreviewMouse(WM_LBUTTONDOWN, MK_LBUTTON, edge);
    const CPoint wider(edge.x + 20, edge.y);
    dlg.PreviewMouse(WM_MOUSEMOVE, MK_LBUTTON, wider);
    dlg.PreviewMouse(WM_LBUTTONUP, 0, wider);
    // Dividing pixels by the preview scale gives tenths of a millimetre. The picture is 1200 / 96
    // inches wide at 100 percent, and 0.3937 is 100 / 254, which turns the quotient into a
    // percentage. The height is not dragged and keeps its 53.
    const int expected = int((wider.x - picture.left) * 96.0 / 1200 * 0.39370078740157477 / dlg.GetPreviewScale());
    EXPECT_EQ(Scales(), QString::number(expected) + ",53");
    EXPECT_GT(dlg.GetPictureRect().Width(), picture.Width());

    const CRect margin = dlg.GetMarginRect();
    // One pixel left of the margin rectangle hits the margin line and not the picture, which
    // starts one pixel inside.
    const CPoint line(margin.left - 1, margin.CenterPoint().y);
    dlg.PreviewMouse(WM_MOUSEMOVE, 0, line);
    dlg.UpdateStateAndInfo();
    EXPECT_TRUE(
        Control<QLabel>(CDlgPrintPic::IDC_INFO)->text().startsWith(QString::fromUtf8("横向调整图像位置(页左边距)")));
    dlg.PreviewMouse(WM_LBUTTONDOWN, MK_LBUTTON, line);
    dlg.PreviewMouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint(line.x + 10, line.y));
    dlg.PreviewMouse(WM_LBUTTONUP, 0, CPoint(line.x + 10, line.y));
    // The margin is the distance from the page's left side to the pointer: pixels over the scale
    // are tenths of a millimetre, and 0.01 makes them centimetres, shown with two decimals.
    const QString left = QString::asprintf("%.2f", (line.x + 10 - dlg.GetPageRect().left) * 0.01 / dlg.GetPreviewScale());
    EXPECT_EQ(Control<QLineEdit>(CDlgPrintPic::IDC_LEFT)->text(), left);
    EXPECT_GT(dlg.GetMarginRect().left, margin.left) << "the picture moved right";
}

// A picture whose header claims more bytes than it has is not drawn: the
// page and the dotted margins are.
TEST(PrintPicDialog, ACutPictureIsNotDrawn)
{
    const QByteArray whole = RedPicture(40, 20);
    // The first file is a real picture cut in half; the second has a GIF signature followed by
    // nothing but dots.
    for (const QByteArray& file : {whole.left(whole.size() / 2), QByteArray("GIF89a....................")}) {
        CDlgPrintPic dlg;
        dlg.m_nPictureWidth = 40;
        dlg.m_nPictureHeight = 20;
        // At 100 percent 40 pixels are about 1 cm. Ten times that gives an area large enough for
        // its centre to be well away from the margin lines.
        dlg.m_dScaleX = dlg.m_dScaleY = 1000;
        dlg.SetPicture(reinterpret_cast<const BYTE*>(file.constData()), size_t(file.size()));
        ASSERT_TRUE(dlg.Create(CDlgPrintPic::IDD));
        const QImage shown = PreviewShown(dlg);
        ASSERT_FALSE(shown.isNull());
        const CPoint inside = dlg.GetPictureRect().CenterPoint();
        // White at the centre of the picture's rectangle shows that the paper was painted but no
        // part of the picture was.
        EXPECT_EQ(shown.pixel(inside.x, inside.y) & 0xFFFFFF, 0xFFFFFFu);
        dlg.DestroyWindow();
    }
}

// Stands in for the printer: it reports B5 by its upright sides, 1820 x 2570, together with a
// landscape orientation, so the dialog itself has to swap them. It also counts how often the setup
// is opened.
class PaperHost : public IPrintDialogHost {
public:
    CString GetPrinterName() override { return "PDF"; }
    void DoPrintSetup() override { ++setups; }
    int EditPageNumberFormat(UINT*, int*, BOOL) override { return 0; }
    BOOL GetPaper(PrintPaper* paper) override
    {
        paper->name = CString::FromUtf8("B5");
        paper->width = 1820;
        paper->length = 2570;
        paper->orientation = 2;
        return TRUE;
    }
    int setups = 0;
};

TEST(PrintPicDialog, ThePrinterButtonTakesThePrintersPaperAndOrientation)
{
    PaperHost host;
    // The host must be in place before the dialog is created, because the printer and paper names
    // are expected as soon as it opens, before any click.
    SetPrintDialogHost(&host);
    CDlgPrintPic dlg;
    ASSERT_TRUE(dlg.Create(CDlgPrintPic::IDD));
    auto text = [&](int id) { return ChildById<QLineEdit>(dlg.GetWidget(), id)->text(); };
    EXPECT_EQ(text(CDlgPrintPic::IDC_PRINTER_NAME), "PDF");
    EXPECT_EQ(text(CDlgPrintPic::IDC_PAPER_NAME), "B5");
    ChildById<QAbstractButton>(dlg.GetWidget(), CDlgPrintPic::IDC_PRINTER)->click();
    EXPECT_EQ(host.setups, 1);
    EXPECT_TRUE(ChildById<QAbstractButton>(dlg.GetWidget(), CDlgPrintPic::IDC_LANDSCAPE)->isChecked());
    EXPECT_EQ(dlg.m_nPaperWidth, 2570) << "landscape: the length across";
    EXPECT_GT(dlg.GetPageRect().Width(), dlg.GetPageRect().Height());
    dlg.DestroyWindow();
    // The host is a local object, so the global pointer is cleared before it goes out of scope.
    SetPrintDialogHost(nullptr);
}

} // namespace
