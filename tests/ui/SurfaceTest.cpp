// A window's surface: painting into it, client DCs, scrolling its pixels and
// the caret drawn over it.
#include "UiTestSupport.h"
#include "platform/core/String.h"

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Caret.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiConstants.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>

#include <vector>

namespace {

QRgb Px(CWnd& w, int x, int y) { return w.GetSurface()->pixel(x, y) & 0xFFFFFF; }

// Each row y of the surface gets its own colour, so moved rows can be traced.
void PaintRows(CWnd& w)
{
    QImage* s = w.GetSurface();
    for (int y = 0; y < s->height(); ++y)
        for (int x = 0; x < s->width(); ++x)
            s->setPixel(x, y, qRgb(y, 255 - y, x));
}

class PaintCounter : public CWnd {
public:
    int paints = 0;
    int erases = 0;
    CRect lastPaint;
    COLORREF fill = RGB(0, 0, 255);

    void OnPaint() override
    {
        CPaintDC dc(this);
        ++paints;
        lastPaint = dc.m_ps.rcPaint;
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, fill); // clipped to the invalid part
    }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        ++erases;
        return CWnd::OnEraseBkgnd(pDC);
    }
};

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "surface", WS_OVERLAPPED, CRect(0, 0, 100, 60), nullptr, 0));
        wnd.ShowWindow(SW_SHOW);
        wnd.UpdateWindow();
        wnd.paints = wnd.erases = 0;
    }
    void TearDown() override { wnd.DestroyWindow(); }
    PaintCounter wnd;
};

TEST_F(SurfaceTest, SurfaceHasTheClientSize)
{
    ASSERT_NE(wnd.GetSurface(), nullptr);
    EXPECT_EQ(wnd.GetSurface()->size(), QSize(100, 60));
    wnd.MoveWindow(0, 0, 70, 30);
    EXPECT_EQ(wnd.GetSurface()->size(), QSize(70, 30));
}

// Shrinking and growing again keeps the pixels still in sight; what comes into
// sight is white, also where pixels were before the shrink.
TEST_F(SurfaceTest, ResizingKeepsThePixelsInSightAndWhitensTheNewArea)
{
    PaintRows(wnd);
    const QImage before = wnd.GetSurface()->copy();
    const QImage shared = *wnd.GetSurface(); // a copy sharing the pixels outlives the resizes
    struct Step {
        int width, height;
    };
    for (const Step& step : {Step{70, 30}, Step{90, 50}, Step{160, 120}, Step{40, 20}, Step{160, 120}}) {
        wnd.MoveWindow(0, 0, step.width, step.height);
        ASSERT_EQ(wnd.GetSurface()->size(), QSize(step.width, step.height));
    }
    for (const QPoint& p : {QPoint(0, 0), QPoint(39, 19), QPoint(20, 5)})
        EXPECT_EQ(wnd.GetSurface()->pixel(p), before.pixel(p)) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(40, 0), QPoint(80, 40), QPoint(0, 20), QPoint(99, 59), QPoint(159, 119)})
        EXPECT_EQ(Px(wnd, p.x(), p.y()), 0xFFFFFFu) << p.x() << "," << p.y();
    // Its pixels are still there to read (a freed store would fail under the sanitizer).
    EXPECT_EQ(shared.size(), QSize(100, 60));
    EXPECT_NE(shared.copy().constScanLine(59)[0], shared.constScanLine(59)[0] + 1);
}

TEST_F(SurfaceTest, UpdateWindowPaintsOnlyTheInvalidPartAtOnce)
{
    wnd.fill = RGB(255, 0, 0);
    CRect part(10, 10, 30, 20);
    wnd.InvalidateRect(&part, TRUE);
    EXPECT_EQ(wnd.paints, 0); // painting waits ...
    wnd.UpdateWindow();       // ... until asked
    EXPECT_EQ(wnd.paints, 1);
    EXPECT_EQ(wnd.erases, 1);
    EXPECT_EQ(wnd.lastPaint, part);
    EXPECT_EQ(Px(wnd, 10, 10), 0xFF0000u);
    EXPECT_EQ(Px(wnd, 29, 19), 0xFF0000u);
    EXPECT_EQ(Px(wnd, 30, 19), 0x0000FFu); // outside: the earlier paint
    EXPECT_FALSE(wnd.GetUpdateRect(nullptr));
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, 1); // nothing invalid, nothing painted

    // Validated parts are not painted.
    wnd.Invalidate(FALSE);
    wnd.ValidateRect(nullptr);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, 1);
}

TEST_F(SurfaceTest, ClientDcDrawsIntoTheSurfaceWithoutPainting)
{
    CDC* dc = wnd.GetDC();
    ASSERT_NE(dc, nullptr);
    CRect r(0, 0, 5, 5);
    dc->FillSolidRect(&r, RGB(0, 255, 0));
    wnd.ReleaseDC(dc);
    EXPECT_EQ(Px(wnd, 2, 2), 0x00FF00u);
    EXPECT_EQ(wnd.paints, 0);
    EXPECT_FALSE(wnd.GetUpdateRect(nullptr));
}

// A DC taken before the window changes size draws on the surface of the size
// the window has when it draws.
TEST_F(SurfaceTest, ClientDcTakenBeforeAResizeDrawsAtTheNewSize)
{
    CDC* dc = wnd.GetDC();
    ASSERT_NE(dc, nullptr);
    wnd.MoveWindow(0, 0, 160, 90);
    CRect r(150, 80, 160, 90);
    dc->FillSolidRect(&r, RGB(0, 255, 0));
    EXPECT_EQ(dc->GetPixel(155, 85) & 0xFFFFFF, RGB(0, 255, 0));
    wnd.ReleaseDC(dc);
    ASSERT_EQ(wnd.GetSurface()->size(), QSize(160, 90));
    EXPECT_EQ(Px(wnd, 155, 85), 0x00FF00u);
}

// A window whose paints draw nothing, or only fill it white, shows white, as
// a fresh surface is, without a surface of its own; one that draws later
// shows what it drew.
TEST(SurfaceWithoutDrawing, ShowsWhiteUntilSomethingDraws)
{
    class Blank : public CWnd {
    public:
        int paints = 0;
        bool eraseWhite = false;
        void OnPaint() override
        {
            CPaintDC dc(this);
            ++paints;
        }
        BOOL OnEraseBkgnd(CDC* dc) override
        {
            CRect client;
            GetClientRect(&client);
            if (eraseWhite) // as an empty page
                dc->FillSolidRect(&client, RGB(255, 255, 255));
            return TRUE; // else as a frame whose panes cover it
        }
    };
    for (const bool eraseWhite : {false, true}) {
        SCOPED_TRACE(eraseWhite ? "erased white" : "not erased");
        Blank blank;
        blank.eraseWhite = eraseWhite;
        ASSERT_TRUE(blank.CreateEx(0, nullptr, "blank", WS_OVERLAPPED, CRect(0, 0, 80, 40), nullptr, 0));
        blank.ShowWindow(SW_SHOW);
        blank.UpdateWindow();
        EXPECT_EQ(blank.paints, 1);
        CDC* measuring = blank.GetDC();
        EXPECT_GT(measuring->GetTextExtent(CString("\xD6\xD0")).cx, 0);
        blank.ReleaseDC(measuring);
        EXPECT_FALSE(blank.HasSurface());
        const QImage shown = blank.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(80, 40));
        for (const QPoint& p : {QPoint(0, 0), QPoint(40, 20), QPoint(79, 39)})
            EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << p.x() << "," << p.y();

        CDC* dc = blank.GetDC();
        CRect r(0, 0, 10, 10);
        dc->FillSolidRect(&r, RGB(255, 0, 0));
        EXPECT_FALSE(blank.HasSurface()) << "a solid fill is kept as such";
        dc->MoveTo(0, 30);
        dc->LineTo(80, 30);
        blank.ReleaseDC(dc);
        EXPECT_TRUE(blank.HasSurface());
        const QImage drawn = blank.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(drawn.pixel(40, 30) & 0xFFFFFF, 0x000000u);
        EXPECT_EQ(drawn.pixel(40, 20) & 0xFFFFFF, 0xFFFFFFu);

        // Once it has a surface, a white fill paints over what was drawn.
        blank.Invalidate(TRUE);
        blank.UpdateWindow();
        const QImage repainted = blank.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(repainted.pixel(5, 5) & 0xFFFFFF, eraseWhite ? 0xFFFFFFu : 0xFF0000u);
        blank.DestroyWindow();
    }
}

// A window that only fills rectangles shows, without a surface, what the same
// paints show on one; a surface made later (a DC that draws more, a read of
// its pixels) starts from what was shown.
TEST(SurfaceWithoutDrawing, SolidFillsShowAsOnASurface)
{
    struct Fill {
        CRect rect;
        COLORREF color;
    };
    class Filler : public CWnd {
    public:
        std::vector<Fill> fills;
        CRect clip; // empty: none
        void OnPaint() override
        {
            CPaintDC dc(this);
            if (!clip.IsRectEmpty())
                dc.IntersectClipRect(&clip);
            for (const Fill& f : fills)
                dc.FillSolidRect(&f.rect, f.color);
        }
        BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    };
    const COLORREF face = RGB(212, 208, 200), shadow = RGB(128, 128, 128), light = RGB(255, 255, 255);
    const CRect all(0, 0, 90, 50);
    std::vector<Fill> many;
    for (int i = 0; i < 45; ++i)
        many.push_back({CRect(i * 2, i % 7, i * 2 + 3, 40 - i % 5), RGB(i * 5, 255 - i * 5, i * 3)});
    struct Case {
        const char* name;
        std::vector<Fill> fills;
        CRect clip;
        bool keeps; // no surface needed
    };
    const std::vector<Case> cases{
        {"a face with edges", {{all, face}, {CRect(0, 0, 90, 1), shadow}, {CRect(0, 0, 1, 50), shadow},
                               {CRect(1, 1, 90, 2), light}, {CRect(86, 1, 87, 48), light}}, CRect(), true},
        {"fills over fills", {{CRect(10, 10, 60, 40), shadow}, {CRect(20, 0, 30, 50), face}, {CRect(0, 20, 90, 25), light},
                              {CRect(25, 15, 35, 45), shadow}}, CRect(), true},
        {"clipped (a clip takes the surface)", {{all, face}, {CRect(5, 5, 80, 45), shadow}}, CRect(20, 10, 50, 30), false},
        {"more fills than kept", many, CRect(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Filler kept, drawn;
        for (Filler* w : {&kept, &drawn}) {
            w->fills = c.fills;
            w->clip = c.clip;
            ASSERT_TRUE(w->CreateEx(0, nullptr, "fills", WS_OVERLAPPED, all, nullptr, 0));
        }
        ASSERT_NE(drawn.GetSurface(), nullptr); // paints on pixels from the start
        auto shown = [](Filler& w) {
            w.ShowWindow(SW_SHOW);
            w.UpdateWindow();
            return w.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage expected = shown(drawn);
        ASSERT_EQ(expected.size(), QSize(90, 50));
        EXPECT_EQ(shown(kept), expected);
        EXPECT_EQ(kept.HasSurface(), !c.keeps);

        // A paint of part of the window changes that part only.
        for (Filler* w : {&kept, &drawn}) {
            w->fills = {{all, RGB(0, 0, 160)}, {CRect(30, 12, 40, 22), RGB(200, 0, 0)}};
            const CRect part(25, 10, 70, 30);
            w->InvalidateRect(&part, FALSE);
        }
        const QImage repainted = shown(drawn);
        EXPECT_EQ(shown(kept), repainted);
        ASSERT_NE(kept.GetSurface(), nullptr);
        EXPECT_EQ(*kept.GetSurface(), *drawn.GetSurface()) << "the surface made now holds what was shown";
        kept.DestroyWindow();
        drawn.DestroyWindow();
    }

    // Made again, a window shows white until it paints, not the fills of its last life.
    Filler again;
    again.fills = {{all, face}, {CRect(10, 10, 40, 30), shadow}};
    for (int life = 0; life < 2; ++life) {
        ASSERT_TRUE(again.CreateEx(0, nullptr, "fills", WS_OVERLAPPED, all, nullptr, 0));
        again.ShowWindow(SW_SHOW);
        again.UpdateWindow();
        EXPECT_FALSE(again.HasSurface());
        const QImage shown = again.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb middle = life == 0 ? shadow : RGB(255, 255, 255), side = life == 0 ? face : RGB(255, 255, 255);
        EXPECT_EQ(shown.pixel(20, 20) & 0xFFFFFF, qRgb(GetRValue(middle), GetGValue(middle), GetBValue(middle)) & 0xFFFFFFu) << life;
        EXPECT_EQ(shown.pixel(60, 5) & 0xFFFFFF, qRgb(GetRValue(side), GetGValue(side), GetBValue(side)) & 0xFFFFFFu) << life;
        again.DestroyWindow();
        again.fills.clear(); // the next life paints nothing
    }
}

// A window showing a picture shows its pixels, white beyond them, without
// painting or a surface; a DC draws over the picture; without the picture
// the window paints again.
TEST(SurfaceWithoutDrawing, APictureShowsWithoutPainting)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 128));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateFromImage(image));
    PaintCounter wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "picture", WS_OVERLAPPED, CRect(0, 0, 50, 40), nullptr, 0));
    wnd.ShowPicture(&picture);
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints + wnd.erases, 0);
    EXPECT_FALSE(wnd.HasSurface());
    auto shownAt = [&wnd](int x, int y) {
        return wnd.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(x, y) & 0xFFFFFF;
    };
    EXPECT_EQ(shownAt(0, 0), 0x008080u);
    EXPECT_EQ(shownAt(29, 19), 0x008080u);
    EXPECT_EQ(shownAt(30, 5), 0xFFFFFFu) << "beyond the picture";
    EXPECT_EQ(shownAt(40, 30), 0xFFFFFFu) << "beyond the picture";

    CDC* dc = wnd.GetDC();
    CRect r(0, 0, 5, 5);
    dc->FillSolidRect(&r, RGB(255, 0, 0));
    wnd.ReleaseDC(dc);
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, 0);
    EXPECT_EQ(shownAt(2, 2), 0xFF0000u);
    EXPECT_EQ(shownAt(10, 10), 0x008080u) << "the picture stays under the drawing";

    wnd.ShowPicture(nullptr);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, 1);
    EXPECT_EQ(shownAt(10, 10), 0x0000FFu) << "painted again";
    wnd.DestroyWindow();
}

TEST_F(SurfaceTest, ScrollWindowMovesPixelsAndInvalidatesTheStrip)
{
    PaintRows(wnd);
    wnd.ScrollWindow(0, -10); // content moves up by 10
    for (int y : {0, 25, 49})
        EXPECT_EQ(qRed(Px(wnd, 7, y)), y + 10) << y;
    CRect upd;
    ASSERT_TRUE(wnd.GetUpdateRect(&upd));
    EXPECT_EQ(upd, CRect(0, 50, 100, 60));

    // Horizontal, limited to a band: pixels outside the band stay.
    wnd.ValidateRect(nullptr);
    PaintRows(wnd);
    CRect band(0, 20, 100, 40);
    wnd.ScrollWindow(15, 0, &band, &band);
    EXPECT_EQ(qBlue(Px(wnd, 40, 25)), 25u);  // x 25 moved to 40
    EXPECT_EQ(qBlue(Px(wnd, 40, 10)), 40u);  // above the band: untouched
    ASSERT_TRUE(wnd.GetUpdateRect(&upd));
    EXPECT_EQ(upd, CRect(0, 20, 15, 40));
}

TEST_F(SurfaceTest, PendingInvalidPartsMoveWithScrolledPixels)
{
    wnd.ValidateRect(nullptr);
    CRect bad(0, 30, 100, 35);
    wnd.InvalidateRect(&bad, FALSE);
    wnd.ScrollWindow(0, -20);
    CRgn rgn;
    wnd.GetUpdateRgn(&rgn);
    EXPECT_TRUE(rgn.PtInRegion(50, 12));  // the moved band
    EXPECT_FALSE(rgn.PtInRegion(50, 32)); // its old place
    EXPECT_TRUE(rgn.PtInRegion(50, 45));  // the uncovered strip
}

TEST_F(SurfaceTest, CaretShowsOverTheSurfaceWithoutChangingIt)
{
    ASSERT_TRUE(ShowFocused(wnd));
    wnd.UpdateWindow();
    const QImage before = wnd.GetSurface()->copy();
    wnd.CreateSolidCaret(2, 12);
    CWnd::SetCaretPos(CPoint(20, 8));
    auto screen = [&] { return wnd.GetClientWidget()->grab().toImage(); };

    // A new caret is hidden until shown.
    EXPECT_EQ(screen().pixel(20, 10) & 0xFFFFFF, 0x0000FFu);
    wnd.ShowCaret();
    QImage shown = screen();
    EXPECT_EQ(shown.pixel(20, 10) & 0xFFFFFF, 0xFFFF00u); // blue inverted
    EXPECT_EQ(shown.pixel(21, 19) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(shown.pixel(22, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(*wnd.GetSurface(), before);

    // Hiding nests: two hides need two shows.
    wnd.HideCaret();
    wnd.HideCaret();
    wnd.ShowCaret();
    EXPECT_EQ(screen().pixel(20, 10) & 0xFFFFFF, 0x0000FFu);
    wnd.ShowCaret();
    EXPECT_EQ(screen().pixel(20, 10) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(CWnd::GetCaretPos(), CPoint(20, 8));

    DestroyCaret();
    EXPECT_EQ(screen().pixel(20, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(*wnd.GetSurface(), before);
}

TEST_F(SurfaceTest, CaretIsDrawnOnlyWhileItsWindowHasTheFocus)
{
    ASSERT_TRUE(ShowFocused(wnd));
    wnd.CreateSolidCaret(2, 12);
    CWnd::SetCaretPos(CPoint(20, 8));
    wnd.ShowCaret();
    EXPECT_TRUE(Caret::Instance().IsVisibleNow());
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPED, CRect(0, 0, 30, 30), nullptr, 0));
    ASSERT_TRUE(ShowFocused(other));
    EXPECT_FALSE(Caret::Instance().IsVisibleNow());
    DestroyCaret();
}

// A scroll view draws its document shifted by the scroll position.
class StripeView : public CScrollView {
public:
    void OnDraw(CDC* pDC) override
    {
        // A 10-pixel black band at document y 100..110.
        CRect band(0, 100, 400, 110);
        pDC->FillSolidRect(&band, RGB(0, 0, 0));
    }
};

TEST(ScrollViewTest, ScrollingShowsTheDocumentShiftedAndRepaintsOnlyTheStrip)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPED, CRect(0, 0, 200, 150), nullptr, 0));
    auto* view = new StripeView; // views delete themselves
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent, AFX_IDW_PANE_FIRST));
    view->SetScrollSizes(MM_TEXT, CSize(400, 1000), CSize(100, 100), CSize(10, 10));
    parent.ShowWindow(SW_SHOW);
    view->UpdateWindow();
    EXPECT_GT(view->GetScrollLimit(SB_VERT), 0);
    EXPECT_EQ(qRed(view->GetSurface()->pixel(5, 105)), 0);

    view->OnScrollBy(CSize(0, 60));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 60));
    // The band moved up by 60 with the pixels, before any repaint.
    EXPECT_EQ(qRed(view->GetSurface()->pixel(5, 45)), 0);
    CRect upd;
    ASSERT_TRUE(view->GetUpdateRect(&upd));
    EXPECT_GE(upd.top, view->GetSurface()->height() - 60);
    view->UpdateWindow();
    EXPECT_EQ(qRed(view->GetSurface()->pixel(5, 45)), 0);
    EXPECT_EQ(qRed(view->GetSurface()->pixel(5, 105)), 255);

    // Line down from the bar's arrow.
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 70));
    view->ScrollToPosition(CPoint(0, 100000));
    EXPECT_EQ(view->GetScrollPosition().y, view->GetScrollLimit(SB_VERT));
    parent.DestroyWindow();
}

// The codes of the vertical scroll messages a view hears.
class ScrollCodeView : public StripeView {
public:
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override
    {
        codes.push_back(nSBCode);
        StripeView::OnVScroll(nSBCode, nPos, pScrollBar);
    }
    std::vector<UINT> codes;
};

// A dragged thumb reports each move as thumb tracking, the view scrolling
// with it; letting go reports the thumb's place and the end.
TEST(ScrollViewTest, ADraggedThumbReportsItsTrackAndItsEnd)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPED, CRect(0, 0, 200, 150), nullptr, 0));
    auto* view = new ScrollCodeView; // views delete themselves
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent, AFX_IDW_PANE_FIRST));
    view->SetScrollSizes(MM_TEXT, CSize(400, 1000), CSize(100, 100), CSize(10, 10));
    parent.ShowWindow(SW_SHOW);
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : view->GetWidget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_NE(bar, nullptr);
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    EXPECT_EQ(view->codes, (std::vector<UINT>{SB_THUMBTRACK}));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 300)) << "the view follows the thumb";
    bar->setSliderPosition(320);
    bar->setSliderDown(false);
    EXPECT_EQ(view->codes, (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 320));
    parent.DestroyWindow();
}

} // namespace

namespace {

TEST(ScreenDcTest, ScreenDcMeasuresAtNinetySixPerInch)
{
    CDC* dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 96);
    const CSize one = dc->GetTextExtent(CString::FromUtf8("中"));
    const CSize two = dc->GetTextExtent(CString::FromUtf8("中文"));
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    CRect r(0, 0, 50, 50);
    dc->FillSolidRect(&r, RGB(1, 2, 3)); // drawing on the screen DC is harmless
    ReleaseDC(nullptr, dc);
}

// What the window system shows: the top-level window's backing store holds
// each child's surface at the child's place, and a child repainted under an
// overlapping sibling leaves the sibling's pixels alone.
TEST(SurfaceOnScreen, TheBackingStoreHoldsEachChildsSurfaceAtItsPlace)
{
    PaintCounter top, lower, upper;
    top.fill = RGB(0, 255, 0);
    lower.fill = RGB(0, 0, 255);
    upper.fill = RGB(255, 0, 0);
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 120, 90), nullptr, 0));
    ASSERT_TRUE(lower.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 15, 70, 65), &top, 1));
    ASSERT_TRUE(upper.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(50, 40, 100, 80), &top, 2));
    top.ShowWindow(SW_SHOW);
    top.UpdateWindow();
    QApplication::processEvents();
    QWidget* window = top.GetClientWidget()->window();
    auto screenAt = [window, &top](QPoint p) {
        QPaintDevice* device = window->backingStore()->paintDevice();
        EXPECT_EQ(device->devType(), QInternal::Image);
        const QPoint at = p + top.GetClientWidget()->mapTo(window, QPoint(0, 0));
        return static_cast<QImage*>(device)->pixel(at) & 0xFFFFFF;
    };
    const struct {
        QPoint at;
        QRgb colour;
        const char* what;
    } cases[] = {
        {{5, 5}, 0x00FF00, "the top window"},          {{10, 15}, 0x0000FF, "the lower child's corner"},
        {{49, 39}, 0x0000FF, "the lower child"},       {{50, 40}, 0xFF0000, "the upper child over it"},
        {{69, 64}, 0xFF0000, "the upper child over it"}, {{99, 79}, 0xFF0000, "the upper child's corner"},
        {{110, 85}, 0x00FF00, "the top window"},
    };
    lower.fill = RGB(0, 0, 128); // repainted under the upper child
    lower.Invalidate(FALSE);
    lower.UpdateWindow();
    QApplication::processEvents();
    for (const auto& c : cases) {
        const QRgb expected = c.colour == 0x0000FF ? 0x000080 : c.colour;
        EXPECT_EQ(screenAt(c.at), expected) << c.what << " at " << c.at.x() << "," << c.at.y();
    }
    top.DestroyWindow();
}

// A picture shown once goes when the screen holds all of it: the screen
// keeps showing it, and a paint the screen asks for later comes as WM_PAINT.
TEST(SurfaceOnScreen, APictureShownOnceIsLetGoWhenTheScreenHoldsIt)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 128));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateFromImage(image));
    PaintCounter wnd; // paints blue
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "once", WS_OVERLAPPED, CRect(0, 0, 60, 40), nullptr, 0));
    wnd.ShowPictureOnce(&picture);
    picture.DeleteObject(); // the window's is the only copy
    QWidget* client = wnd.GetClientWidget();
    EXPECT_EQ(client->grab().toImage().pixel(5, 5) & 0xFFFFFF, 0x008080u) << "a grab leaves the picture";

    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    QApplication::processEvents();
    QWidget* window = client->window();
    auto screenAt = [window, client](int x, int y) {
        QPaintDevice* device = window->backingStore()->paintDevice();
        EXPECT_EQ(device->devType(), QInternal::Image);
        return static_cast<QImage*>(device)->pixel(QPoint(x, y) + client->mapTo(window, QPoint(0, 0))) & 0xFFFFFF;
    };
    EXPECT_EQ(wnd.paints, 0);
    EXPECT_EQ(screenAt(5, 5), 0x008080u);
    EXPECT_EQ(screenAt(45, 30), 0xFFFFFFu) << "beyond the picture";
    EXPECT_FALSE(wnd.HasSurface());

    client->repaint(); // the screen's own request, as after it lost its pixels
    EXPECT_EQ(wnd.paints, 1);
    EXPECT_EQ(screenAt(5, 5), 0x0000FFu);
    EXPECT_EQ(screenAt(45, 30), 0x0000FFu);
    wnd.DestroyWindow();
}

} // namespace
