// A unit on paper: its lines spread over pages, what the background option
// leaves out, turned text, picture fills of glyphs, a content cell's picture;
// and the plain drawing of a unit.
#include "grid/FormDocument.h"
#include "tests/PrintPages.h"
#include "tests/units/PictureTestSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/ContentBlock.h"
#include "units/BinaryCell.h"
#include "units/FillBlock.h"
#include "units/LongBinary.h"
#include "units/OleObjectUnit.h"
#include "units/PictureFileType.h"
#include "units/PicturePathList.h"
#include "units/PictureUnit.h"
#include "units/PrintOptions.h"
#include "units/VerticalTextUnit.h"

#include <functional>

namespace {

// A unit with a text rectangle 100 pixels high and one line per height.
std::unique_ptr<CUnit> UnitOfLines(const std::vector<int>& heights)
{
    auto u = std::make_unique<CUnit>(CRect(0, 0, 200, 100), nullptr, nullptr, kAlignLeft);
    u->SetMargins(CRect(0, 0, 0, 0), 1);
    u->SetRect(CRect(0, 0, 200, 100), 1, 1);
    for (size_t i = 1; i < heights.size(); ++i)
        AppendParagraph(*u, CString("x"), {{1, "宋体", 9}});
    for (size_t i = 0; i < heights.size(); ++i)
        LineNo(*u, int(i))->totalHeight = heights[i];
    return u;
}

std::vector<UINT> Pages(CUnit& u, int extra)
{
    CUIntArray pages;
    u.SplitLinesIntoPages(&pages, extra);
    std::vector<UINT> out;
    for (INT_PTR i = 0; i < pages.GetSize(); ++i)
        out.push_back(pages[i]);
    return out;
}

struct OptionsScope {
    explicit OptionsScope(int background)
    {
        SetUnitPrintOptionsSource([background] { return UnitPrintOptions{background, 0}; });
    }
    ~OptionsScope() { SetUnitPrintOptionsSource(nullptr); }
};

} // namespace

TEST(UnitPrint, LinesSpreadOverPagesOfTheTextRectangle)
{
    struct Case {
        const char* what;
        std::vector<int> heights;
        int extra;
        std::vector<UINT> pages; // (first line, count) pairs
    };
    const Case cases[] = {
        {"lines that exactly fill the rectangle", {50, 50}, 0, {0, 2}},
        {"one more pixel starts a second page", {50, 51}, 0, {0, 1, 1, 1}},
        {"a line taller than the cell has a page of its own", {30, 150, 20}, 0, {0, 1, 1, 1, 2, 1}},
        {"later pages are taller by the extra height", {100, 60, 60}, 20, {0, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto u = UnitOfLines(c.heights);
        ASSERT_EQ(u->GetLineList()->GetCount(), int(c.heights.size()));
        EXPECT_EQ(Pages(*u, c.extra), c.pages);
    }
}

TEST(UnitPrint, TheBackgroundOptionLeavesOutTheBackgroundButNotTextOrDiagonals)
{
    auto u = std::make_unique<CUnit>(CRect(0, 0, 200, 60), nullptr, nullptr, kAlignLeft);
    const CString text("TEXT");
    u->SetText(&text);
    u->SetVerticalAlignmentRaw(0);
    u->SetBackColorRaw(RGB(0, 255, 0));
    DiagonalLineStyle lines;
    lines.present = 1;
    lines.count = 1;
    lines.color = RGB(255, 0, 0);
    lines.penPoints = 2;
    u->SetDiagonalLines(nullptr, lines);

    auto print = [&](int option) {
        OptionsScope scope(option);
        PaperImage paper(240, 100);
        CDC reference;
        reference.CreateCompatibleDC(nullptr);
        EXPECT_EQ(u->DrawObjects(&paper.dc, &reference, 20, 20, 220, 80, 0, nullptr, 0, -1, TRUE), 1);
        return paper.Finish().copy();
    };
    auto count = [](const QImage& img, auto pred) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += pred(img.pixel(x, y));
        return n;
    };
    auto green = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; };
    auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    auto dark = [](QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; };

    const QImage with = print(1);
    EXPECT_GT(count(with, green), 200 * 60 / 2);
    const QImage without = print(0);
    EXPECT_EQ(count(without, green), 0);
    EXPECT_GT(count(without, red), 50) << "the diagonal line prints";
    EXPECT_GT(count(without, dark), 20) << "the text prints";
    // Nothing reaches outside the page rectangle of the unit.
    EXPECT_EQ(count(without.copy(0, 0, 240, 19), [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }), 0);
}

namespace {

// A view whose units print with a document at a printer's resolution.
class PrintingView : public ZoomView {
public:
    explicit PrintingView(int dpi) : ZoomView(1.0f)
    {
        doc.m_nLogPixelsX = doc.m_nLogPixelsY = dpi;
    }
    CFormDocument* GetUnitDocument() const override { return const_cast<CFormDocument*>(&doc); }
    CFormDocument doc;
};

int CountPixels(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& pred)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            n += pred(img.pixel(x, y));
    return n;
}

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }
bool IsDark(QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; }

} // namespace

TEST(UnitPrint, VerticalTextPrintsTurnedInItsFontTakenToThePrinter)
{
    // The same unit on a 96-dpi page and on a 192-dpi page twice as large.
    auto print = [](int dpi, int direction) {
        PrintingView view(dpi);
        CVerticalTextUnit unit(CRect(0, 0, 60, 200), &view, nullptr, kAlignLeft);
        const CString text("ABCDEFGH");
        unit.SetText(&text);
        unit.SetDirection(direction);
        unit.SetVerticalAlignmentRaw(0);
        const int k = dpi / 96;
        PaperImage paper(100 * k, 260 * k, dpi);
        CDC reference;
        reference.CreateCompatibleDC(nullptr);
        // Asked for no background and no lines, it prints all the same.
        unit.DrawObjects(&paper.dc, &reference, 20 * k, 20 * k, 80 * k, 220 * k, 0, nullptr, 5, 0, FALSE);
        return InkBox(paper.Finish(), QRect(0, 0, 100 * k, 260 * k));
    };
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        const QRect screen = print(96, direction);
        ASSERT_FALSE(screen.isEmpty());
        EXPECT_GT(screen.height(), 3 * screen.width()) << "the line runs down the page";
        EXPECT_GE(screen.left(), 20);
        EXPECT_LE(screen.bottom(), 220);
        // Left alignment starts at the bottom reading upwards, at the top reading downwards.
        if (direction == 0)
            EXPECT_GT(screen.bottom(), 200);
        else
            EXPECT_LT(screen.top(), 40);
        const QRect fine = print(192, direction);
        EXPECT_NEAR(fine.height(), 2 * screen.height(), 6) << "the font goes through points";
    }
}

namespace {

// A unit whose file asks it to print through a bitmap of its own.
class BitmapPrintedUnit : public CUnit {
public:
    using CUnit::CUnit;
    void SetPrintThroughBitmap(int on) { m_bPrintThroughBitmap = on; }
};

void SetTallText(CUnit& unit)
{
    const CString text("HHHH");
    unit.SetText(&text);
    unit.SetVerticalAlignmentRaw(0);
    SetLineRuns(unit, 0, {{4, "宋体", 18}});
}

// The height of the ink a unit prints into a large rectangle of the page.
int PrintedInkHeight(CUnit& unit, PaperImage& paper, const QSize& size)
{
    CDC reference;
    reference.CreateCompatibleDC(nullptr);
    unit.DrawObjects(&paper.dc, &reference, 20, 20, size.width() - 20, size.height() - 20, 0, nullptr, 0, -1, FALSE);
    return InkBox(paper.Finish(), QRect(QPoint(0, 0), size)).height();
}

} // namespace

// A unit shown in a browse form has no host view: it prints with the scale
// of the document its page's DC prints for, as a unit with a view does with
// the view's, and its glyphs grow with the printer's resolution.
TEST(UnitPrint, AUnitWithoutAViewPrintsAtTheScaleOfTheDocumentItsPageIsFor)
{
    enum Source { kOwnView, kPageDC, kPageDCThroughBitmap };
    auto inkHeight = [](int dpi, Source source) {
        PrintingView view(dpi);
        BitmapPrintedUnit unit(CRect(0, 0, 200, 40), source == kOwnView ? &view : nullptr, nullptr, kAlignLeft);
        SetTallText(unit);
        unit.SetPrintThroughBitmap(source == kPageDCThroughBitmap);
        const int k = dpi / 96;
        const QSize size(240 * k, 80 * k);
        PaperImage paper(size.width(), size.height(), dpi);
        if (source != kOwnView)
            paper.dc.SetPrintDocument<IUnitHostDocument>(&view.doc);
        return PrintedInkHeight(unit, paper, size);
    };
    const int screen = inkHeight(96, kOwnView);
    ASSERT_GT(screen, 8);
    const struct {
        const char* what;
        Source source;
    } cases[] = {
        {"with the view's document", kOwnView},
        {"with the document of the page's DC", kPageDC},
        {"through a bitmap, with the document of the page's DC", kPageDCThroughBitmap},
    };
    for (const auto& c : cases)
        for (int dpi : {192, 384}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(dpi);
            EXPECT_NEAR(inkHeight(dpi, c.source), screen * dpi / 96, dpi / 48);
        }
}

// Two jobs print at once on the same printer, for documents at different
// print scales: the same unit without a view prints on each job's page at
// that job's document's scale, and on a page of no document at screen size.
TEST(UnitPrint, PagesOfTwoJobsPrintAUnitWithoutAViewEachAtItsOwnDocumentsScale)
{
    constexpr int kDpi = 192;
    const QSize size(800, 300);
    CUnit unit(CRect(0, 0, 200, 40), nullptr, nullptr, kAlignLeft);
    SetTallText(unit);
    CFormDocument normal, doubled;
    normal.m_nLogPixelsX = normal.m_nLogPixelsY = kDpi;
    doubled.m_nLogPixelsX = doubled.m_nLogPixelsY = kDpi;
    doubled.m_fScaleX = doubled.m_fScaleY = 2.0f;
    PaperImage normalPage(size.width(), size.height(), kDpi);
    PaperImage doubledPage(size.width(), size.height(), kDpi);
    PaperImage plainPage(size.width(), size.height(), kDpi);
    normalPage.dc.SetPrintDocument<IUnitHostDocument>(&normal);
    doubledPage.dc.SetPrintDocument<IUnitHostDocument>(&doubled);

    const int atNormal = PrintedInkHeight(unit, normalPage, size);
    const int atDoubled = PrintedInkHeight(unit, doubledPage, size);
    const int atScreen = PrintedInkHeight(unit, plainPage, size);
    ASSERT_GT(atScreen, 8);
    EXPECT_NEAR(atNormal, atScreen * 2, 4) << "the printer's resolution";
    EXPECT_NEAR(atDoubled, atNormal * 2, 4) << "the document's print scale";
}

TEST(UnitPrint, PictureTextFillsPaintTheGlyphsOnPaperAndScreenAndAMissingFileSwitchesTheFillOff)
{
    PrivateTempFolder folder;
    const CString red(WriteFile(folder.Path("red.bmp"), BmpBytes(FlatPicture(16, 16, qRgb(255, 0, 0), qRgb(255, 0, 0)))).c_str());
    const CString blue(WriteFile(folder.Path("blue.bmp"), BmpBytes(FlatPicture(4, 4, qRgb(0, 0, 255), qRgb(0, 0, 255)))).c_str());
    struct Case {
        const char* what;
        int kind;
        CString path;
        std::function<bool(QRgb)> glyph;
        bool staysOn;
    };
    const Case cases[] = {
        {"a picture stretched over the glyphs", kFillPicture, red, IsRed, true},
        {"a texture tiled over the glyphs", kFillTexture, blue, IsBlue, true},
        {"a missing file prints the glyphs without the fill", kFillPicture, folder.Path("gone.bmp").toStdString().c_str(),
         IsDark, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUnit unit(CRect(0, 0, 300, 60), nullptr, nullptr, kAlignLeft);
        const CString text("WWWW");
        unit.SetText(&text);
        unit.SetVerticalAlignmentRaw(0);
        SetLineRuns(unit, 0, {{4, "黑体", 30}});
        RunFormat* run = RunNo(LineNo(unit, 0), 0);
        run->textFill.style = 1;
        run->textFill.kind = c.kind;
        run->textFill.word3 = kPictureStretched;
        run->textFill.word10 = CPicturePathList::FindOrAdd(c.path);
        ShownMessages messages;
        PaperImage paper(340, 100);
        CDC reference;
        reference.CreateCompatibleDC(nullptr);
        unit.DrawObjects(&paper.dc, &reference, 20, 20, 320, 80, 0, nullptr, 0, -1, TRUE);
        const QImage& page = paper.Finish();
        EXPECT_GT(CountPixels(page, QRect(20, 20, 300, 60), c.glyph), 100);
        EXPECT_EQ(CountPixels(page, QRect(20, 20, 300, 60), IsDark) > 100, !c.staysOn);
        EXPECT_EQ(RunNo(LineNo(unit, 0), 0)->textFill.style >= 1, c.staysOn);
        EXPECT_EQ(messages.texts.size(), c.staysOn ? 0u : 1u);
        // The screen fills the glyphs the same way.
        TestSurface screen(320, 80);
        unit.Redraw(&screen.dc, nullptr, 1);
        EXPECT_EQ(CountPixels(screen.image, QRect(0, 0, 300, 60), c.glyph) > 100, true);
        EXPECT_EQ(messages.texts.size(), c.staysOn ? 0u : 1u) << "a fill switched off stays off";
    }
}

TEST(UnitPrint, APictureUnitPrintsTheFileItsContentCellNames)
{
    PrivateTempFolder folder;
    const std::string path = WriteFile(folder.Path("cell.bmp"), BmpBytes(FlatPicture(8, 4, qRgb(255, 0, 0), qRgb(255, 0, 0))));
    ZoomView view(1.0f);
    CPictureUnit unit(CRect(0, 0, 100, 50), &view, nullptr, 1);
    unit.SetDisplayMode(1, nullptr);
    CContentBlock cell;
    cell.SetText(CString(path.c_str()));
    const RECT rect = {0, 0, 100, 50};
    unit.AttachContent(&cell, &rect, nullptr, nullptr);
    PaperImage paper(260, 160);
    CDC reference;
    reference.CreateCompatibleDC(nullptr);
    const RECT background = {10, 10, 250, 150};
    unit.DrawObjects(&paper.dc, &reference, 30, 30, 230, 130, 0, &background, 0, -1, TRUE);
    const QImage& page = paper.Finish();
    EXPECT_GT(CountPixels(page, QRect(10, 10, 240, 140), IsRed), 240 * 140 * 9 / 10) << "stretched over the page rectangle";
    EXPECT_EQ(CountPixels(page, QRect(0, 0, 260, 9), IsRed), 0);
    unit.AttachContent(nullptr, nullptr, nullptr, nullptr);
}

TEST(UnitPrint, PlainDrawingShowsBackgroundAlignedLinesAndDiagonalsWithoutTheSelection)
{
    CUnit unit(CRect(10, 10, 210, 110), nullptr, nullptr, kAlignLeft);
    unit.SetMargins(CRect(0, 0, 0, 0), 1);
    unit.SetRect(CRect(10, 10, 210, 110), 1, 1);
    const CString text("TEXT");
    unit.SetText(&text);
    AppendParagraph(unit, CString("MORE"), {{4, "宋体", 12}});
    unit.SetBackColorRaw(RGB(0, 255, 0));
    unit.SetVerticalAlignmentRaw(2);
    DiagonalLineStyle lines;
    lines.present = 1;
    lines.count = 1;
    lines.color = RGB(255, 0, 0);
    lines.penPoints = 2;
    unit.SetDiagonalLines(nullptr, lines);
    unit.SetMarked(1);

    TestSurface surface(220, 120);
    unit.DrawPlain(&surface.dc);
    const QImage& img = surface.image;
    auto green = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; };
    EXPECT_GT(CountPixels(img, QRect(10, 10, 200, 100), green), 200 * 100 / 2) << "not inverted by the mark";
    EXPECT_GT(CountPixels(img, QRect(10, 10, 200, 100), IsRed), 50);
    EXPECT_EQ(CountPixels(img, QRect(0, 0, 220, 10), [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }), 0);
    // Bottom alignment: both lines sit on the bottom edge.
    const int textHeight = unit.GetTextHeight();
    const int firstDarkRow = [&] {
        for (int y = 10; y < 110; ++y)
            if (CountPixels(img, QRect(10, y, 60, 1), IsDark) > 0)
                return y;
        return -1;
    }();
    EXPECT_GE(firstDarkRow, 110 - textHeight);
    EXPECT_GT(CountPixels(img, QRect(10, 110 - textHeight, 80, textHeight), IsDark), 20) << "both lines print";

    const POSITION first = unit.GetLineList()->GetHeadPosition();
    EXPECT_EQ(unit.DrawPlainLine(&surface.dc, first, unit.GetTextList()->GetHeadPosition(), 40),
              40 + LineNo(unit, 0)->totalHeight);
}

TEST(UnitPrint, AnOleUnitPrintsItsItemByNameInBothModes)
{
    ZoomView view(1.0f);
    COleObjectUnit unit(CRect(0, 0, 200, 30), &view, nullptr, 1);
    CBinaryCell cell;
    unit.AttachBinaryCell(&cell);
    const std::vector<BYTE> value = OleValueOfClass("SheetItem");
    cell.SetBytes(value.data(), value.size());

    PdfPrinter pdf(300, 200);
    const PdfPages pages = pdf.Print(2, [&](CDC& dc, int page) {
        unit.SetDisplayMode(page == 1 ? COleObjectUnit::kDescription : COleObjectUnit::kContent);
        unit.DrawObjects(&dc, &dc, 20, 20, 220, 50, 0, nullptr, 0, -1, TRUE);
    });
    ASSERT_EQ(pages.count, 2);
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pages.WordsOn(page), std::vector<std::string>{"SheetItem"});
    }
    for (const PdfWord& w : pages.words) {
        EXPECT_GE(w.x, 20);
        EXPECT_LE(w.right, 220);
        EXPECT_GE(w.y, 20);
        EXPECT_LE(w.bottom, 51);
    }
    unit.AttachBinaryCell(nullptr);
}

TEST(UnitPrint, AStoredPicturePrintsByItsModeAndPaintsNothingAroundIt)
{
    // The wide picture (red left half, blue right half) in a unit of 200 x 200.
    const LongBinaryBytes value = WidePicture();
    struct Case {
        const char* what;
        int mode;
        QRect red, blue; // on a page rectangle of (20, 20) 100 x 100
        int painted;     // pixels not white inside it
    };
    const Case cases[] = {
        {"stretched over the rectangle", CPictureUnit::kStretch, {20, 20, 50, 100}, {70, 20, 50, 100}, 100 * 100},
        {"fitted at the top-left corner", CPictureUnit::kFit, {20, 20, 50, 25}, {70, 20, 50, 25}, 100 * 25},
        {"natural size: the unit's 200 pixels across, half the height", CPictureUnit::kNatural, {20, 20, 100, 50},
         {}, 100 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoomView view(1.0f);
        CPictureUnit unit(CRect(0, 0, 200, 200), &view, nullptr, 1);
        CBinaryCell cell;
        cell.SetBytes(value.data(), value.size());
        unit.AttachBinaryCell(&cell);
        unit.SetDisplayMode(c.mode, nullptr);
        PaperImage paper(140, 140);
        paper.dc.FillSolidRect(CRect(0, 0, 140, 140), RGB(0, 255, 0));
        CDC reference;
        reference.CreateCompatibleDC(nullptr);
        unit.DrawObjects(&paper.dc, &reference, 20, 20, 120, 120, 0, nullptr, 0, -1, TRUE);
        const QImage& page = paper.Finish();
        const QRect inner = c.red.adjusted(1, 1, -1, -1);
        EXPECT_EQ(CountPixels(page, inner, IsRed), inner.width() * inner.height());
        if (!c.blue.isEmpty()) {
            const QRect b = c.blue.adjusted(1, 1, -1, -1);
            EXPECT_EQ(CountPixels(page, b, IsBlue), b.width() * b.height());
        }
        auto green = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; };
        EXPECT_NEAR(CountPixels(page, QRect(20, 20, 100, 100), [&](QRgb p) { return !green(p); }), c.painted, 200)
            << "the rest of the rectangle keeps what was there";
        unit.AttachBinaryCell(nullptr);
    }
}
