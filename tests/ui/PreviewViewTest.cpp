// The print preview shows each page as the sheet of paper comes out: the
// whole sheet, with the printer's unprintable edge around what prints.
#include "UiTestSupport.h"

#include "platform/gdi/DC.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// A view whose one page is ink over all the printer can print.
class InkedPageView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        info->SetMinPage(1);
        info->SetMaxPage(1);
        return TRUE;
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override { dc->FillSolidRect(info->m_rectDraw, RGB(0, 0, 0)); }
};

// The first and last dark pixel along row y, and where the white sheet
// begins and ends on the grey around it.
struct RowSpans {
    int sheetLeft = -1, sheetRight = -1, inkLeft = -1, inkRight = -1;
};

RowSpans SpansOf(const QImage& image, int y)
{
    RowSpans s;
    for (int x = 0; x < image.width(); ++x) {
        const int g = qGray(image.pixel(x, y));
        const bool sheet = g > 240 || g < 16;
        if (sheet && s.sheetLeft < 0)
            s.sheetLeft = x;
        if (sheet)
            s.sheetRight = x;
        if (g < 16 && s.inkLeft < 0)
            s.inkLeft = x;
        if (g < 16)
            s.inkRight = x;
    }
    return s;
}

} // namespace

TEST(PreviewView, ThePageShowsOnItsWholeSheetWithTheUnprintableEdgeAroundIt)
{
    constexpr double kSheetMm = 210;
    for (const double edgeMm : {0.0, 21.0}) {
        SCOPED_TRACE(edgeMm);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(edgeMm, edgeMm, edgeMm, edgeMm), QPageLayout::Millimeter);
        CPrintSetup setup(&printer);
        InkedPageView view;
        CPreviewView preview;
        ASSERT_TRUE(preview.SetPrintView(&view, CPrintInfo(), &setup));

        // Drawn at a millimetre a pixel.
        QImage sheet(int(kSheetMm), 297, QImage::Format_RGB32);
        ASSERT_TRUE(preview.RenderSheet(1, &sheet));
        const RowSpans drawn = SpansOf(sheet, sheet.height() / 2);
        EXPECT_NEAR(drawn.inkLeft, edgeMm, 1.5);
        EXPECT_NEAR(drawn.inkRight, kSheetMm - 1 - edgeMm, 1.5);

        // On the screen, inside the preview's window.
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, CRect(0, 0, 500, 700), nullptr, 0));
        parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(preview.CreateOver(&parent, FALSE));
        preview.GetWidget()->repaint();
        const QImage shown = preview.GetWidget()->grab().toImage();
        const RowSpans seen = SpansOf(shown, shown.height() / 2);
        ASSERT_GT(seen.sheetRight, seen.sheetLeft);
        const double width = seen.sheetRight - seen.sheetLeft + 1;
        EXPECT_NEAR((seen.inkLeft - seen.sheetLeft) / width, edgeMm / kSheetMm, 0.01) << "the edge left of the ink";
        EXPECT_NEAR((seen.sheetRight - seen.inkRight) / width, edgeMm / kSheetMm, 0.01) << "and right of it";
        preview.OnPreviewClose();
    }
}
