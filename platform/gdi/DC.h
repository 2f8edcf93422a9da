// CDC: a device context over QPainter.
//
// A DC draws onto one of:
//  - a raster surface (a QImage, RGB32, any device pixel ratio): a window's
//    surface, a memory DC's selected bitmap. Cosmetic lines, raster
//    operations and bit-block transfers are computed on the pixels, so XOR
//    drawn twice restores every pixel and 1-pixel lines match the platform's;
//  - a painter that someone else holds open (a printer page, a preview page):
//    everything goes through that painter.
// Coordinates are logical and pass through the mapping mode; clipping regions
// are in device units. Text is GBK bytes.
#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/StockObjects.h"

#include <any>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class CString;
class QImage;
class QPainter;
class QPainterPath;
class QPaintDevice;
class QPointF;
class QPolygon;
class QPolygonF;
class QRect;
class QRegion;
struct BITMAPINFO;
struct BrushHandle;
struct RealizedFont;

// What a painter target reports through GetDeviceCaps (a printer page).
struct DeviceInfo {
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 0;     // printable width, device pixels
    int vertRes = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    bool printer = false;

    // What a paint device reports: its resolution and size; for a paged
    // device (printer, PDF) the full page and the printable area's offset.
    static DeviceInfo Of(const QPaintDevice& device, bool printer);
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // ---- targets -------------------------------------------------------
    // Draw into a surface image. onDirty receives the device rectangle
    // (client pixels) of everything drawn, so the window can repaint it.
    void AttachSurface(QImage* surface, std::function<void(const CRect&)> onDirty = {});
    // Draw through a painter held open by the caller (printing, preview).
    // The painter's current transform is the device space of this DC.
    void AttachPainter(QPainter* painter, const DeviceInfo& info);
    void DetachTarget();
    // The clip the window system imposes (a paint's update region, the client
    // area); device units. Application clipping is combined with it.
    void SetSystemClip(const QRegion& region);
    void ClearSystemClip();
    QImage* Surface() const;      // the image drawn into, if any (a window's made now)
    QPainter* Painter() const { return m_painter; }

    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    BOOL IsPrinting() const { return m_info.printer; }
    // Pages of a print job: the first StartPage draws on the page the job
    // opened, each later one asks the job for a new physical page (print
    // repeat starts pages inside one page of the view).
    void SetNewPageHandler(std::function<void()> newPage) { m_newPage = std::move(newPage); }
    int StartPage();
    int EndPage() { return m_info.printer ? 1 : -1; }
    int GetPagesStarted() const { return m_nPagesStarted; }
    // The document whose scale sizes what is printed through this DC, which
    // the code printing attaches for the code it calls. The DC keeps a
    // pointer of any type and gives it back only as that same type; a DC
    // made compatible with this one has none.
    template <class T>
    void SetPrintDocument(std::type_identity_t<T>* document) { m_printDocument = document; }
    template <class T>
    T* GetPrintDocument() const
    {
        T* const* document = std::any_cast<T*>(&m_printDocument);
        return document ? *document : nullptr;
    }
    HDC GetSafeHdc() const { return const_cast<CDC*>(this); }
    operator HDC() const { return GetSafeHdc(); }
    static CDC* FromHandle(HDC h) { return h; }

    // ---- objects -------------------------------------------------------
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* rgn); // selects a clip region; returns the region kind
    CGdiObject* SelectObject(HGDIOBJ h);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // ---- attributes ----------------------------------------------------
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int rop);
    int GetROP2() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;
    int GetDeviceCaps(int index) const;

    int SaveDC();
    BOOL RestoreDC(int saved);

    // ---- mapping -------------------------------------------------------
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void LPtoDP(SIZE* size) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;
    void DPtoLP(SIZE* size) const;
    // The logical units one pixel of what is drawn on spans across and
    // down: 1 where a unit is a pixel or less, more on a picture drawn
    // smaller than its device (a preview page).
    SIZE GetUnitsPerPixel() const;
    // HIMETRIC (0.01 mm) through the DC's resolution.
    void LPtoHIMETRIC(SIZE* size) const;
    void HIMETRICtoLP(SIZE* size) const;

    // ---- clipping ------------------------------------------------------
    int SelectClipRgn(CRgn* rgn); // null removes the application clip
    int SelectClipRgn(CRgn* rgn, int mode);
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const RECT* rc) { return IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(const RECT* rc) { return ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom); }
    int OffsetClipRgn(int dx, int dy);
    int GetClipBox(RECT* rc) const; // logical units
    // The application clip (device units) into rgn; 0 when there is none.
    int GetClipRgn(CRgn* rgn) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
    BOOL RectVisible(const RECT* rc) const;

    // ---- paths ---------------------------------------------------------
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL SelectClipPath(int mode);
    BOOL FillPath();
    BOOL StrokePath();
    BOOL StrokeAndFillPath();

    // ---- lines and shapes ----------------------------------------------
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polyCount);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const RECT* rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const RECT* rc) { return Ellipse(rc->left, rc->top, rc->right, rc->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h);
    BOOL RoundRect(const RECT* rc, POINT corner) { return RoundRect(rc->left, rc->top, rc->right, rc->bottom, corner.x, corner.y); }
    // Arcs run counter-clockwise from the radial through (x3,y3) to the one through (x4,y4).
    BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    BOOL Pie(const RECT* rc, POINT start, POINT end) { return Pie(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y); }
    BOOL Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // ---- fills ---------------------------------------------------------
    void FillRect(const RECT* rc, CBrush* brush);
    void FillRect(const RECT* rc, HBRUSH brush);
    // Sets the background colour, as the class library does.
    void FillSolidRect(const RECT* rc, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FrameRect(const RECT* rc, CBrush* brush);
    void Draw3dRect(const RECT* rc, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void InvertRect(const RECT* rc);
    void DrawFocusRect(const RECT* rc);
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
    BOOL InvertRgn(CRgn* rgn);
    BOOL PaintRgn(CRgn* rgn);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);

    // ---- bitmaps -------------------------------------------------------
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
    // A DIB's bits and header; the source rectangle is in DIB rows counted
    // from the bottom, as the platform counts them. Returns the rows drawn.
    int StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                      const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
    int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                          UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
    // Draw an image (the window layer, icons, pictures) into a rectangle.
    void DrawImage(const RECT* rc, const QImage& image);

    // ---- text ----------------------------------------------------------
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text, UINT count, const int* dx = nullptr);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rc, const CString& text, const int* dx = nullptr);
    int DrawText(const char* text, int count, RECT* rc, UINT format);
    int DrawText(const CString& text, RECT* rc, UINT format);
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(const char* text, int count) const { return GetTextExtent(text, count); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextExtentPoint32(const char* text, int count, SIZE* size) const;
    // Characters that fit into maxExtent, with the extent after each character.
    BOOL GetTextExtentExPoint(const char* text, int count, int maxExtent, int* fit, int* extents, SIZE* size) const;
    BOOL GetTextMetrics(TEXTMETRICA* tm) const;
    BOOL GetOutputTextMetrics(TEXTMETRICA* tm) const { return GetTextMetrics(tm); }
    // Codes up to 0xFF are single bytes; larger codes are double-byte characters.
    BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
    int GetTextFace(int count, char* face) const;

    // ---- scrolling -----------------------------------------------------
    // Moves the pixels of `scroll` (whole device when null) by (dx, dy)
    // device units, limited to `clip` (rectangles logical); the uncovered part
    // goes to rgnUpdate / rcUpdate in client (device) units, as the platform
    // reports it whatever the mapping.
    BOOL ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, CRgn* rgnUpdate, RECT* rcUpdate);

    // Internal state, shared by the drawing files of this module.
    struct State;
    struct Path;
    struct Device;

protected:
    // Called before the DC draws or asks for its bounds; the window layer's
    // DCs use it to follow a surface that was replaced.
    virtual void PrepareTarget() {}
    // True when the DC's window, having no pixels of its own yet, keeps this
    // solid fill (`area`: device units, clipped) as a shape instead: a window
    // that only fills rectangles needs no surface.
    virtual bool TargetKeepsSolidFill(const QRegion& /*area*/, COLORREF /*color*/) { return false; }
    // The surface attached so far, as it is.
    QImage* AttachedSurface() const { return m_surface; }

private:
    friend class DCPainter;
    friend class DCPixels;

    void Ready() const { const_cast<CDC*>(this)->PrepareTarget(); }
    // mapping
    QPointF MapF(double x, double y) const;
    CPoint Map(int x, int y) const;
    CPoint Unmap(int x, int y) const;
    double ScaleX() const;
    double ScaleY() const;
    void FixIsotropic();
    QRect DeviceRect(int l, int t, int r, int b) const; // normalised
    // clipping
    QRegion DeviceBounds() const;
    QRegion EffectiveClip() const;
    // `r` within the clip regions only: it asks the target nothing.
    QRegion ClipOnly(const QRegion& r) const;
    int ApplyClip(const QRegion& r, int mode);
    // drawing helpers
    bool InPath() const;
    void AddToPath(const QPolygon& poly, bool closed);
    void StrokeDevicePolyline(const QPolygon& poly, bool closed);
    void FillDevicePath(const QPainterPath& path, bool withRop);
    // The area a device polygon or path fills, within the device.
    QRegion DevicePolygonRegion(const QPolygonF& poly, bool winding) const;
    QRegion PathRegion(const QPainterPath& path, int fillMode) const;
    void ShapeOutlineAndFill(const QPainterPath& fillPath, const QPainterPath& strokePath, const QPolygon* cosmeticOutline);
    void BrushFill(const QRegion& area, const std::shared_ptr<BrushHandle>& brush, DWORD rop);
    void Dirty(const QRect& deviceRect);
    const RealizedFont& CurrentFont() const;
    int DeviceFontHeight() const;
    QRect ArcRect(int l, int t, int r, int b) const;

    QImage* m_surface = nullptr;
    std::function<void(const CRect&)> m_onDirty;
    QPainter* m_painter = nullptr;
    DeviceInfo m_info;
    std::function<void()> m_newPage;
    int m_nPagesStarted = 0;
    std::any m_printDocument;
    std::unique_ptr<Device> m_device;
    std::unique_ptr<State> m_state;
    std::vector<std::unique_ptr<State>> m_saved;
    std::unique_ptr<Path> m_path;
    int m_styleStep = 0; // position in the pen's dash pattern
    // Dirty rectangles wait until no painter is open on the surface, so the
    // window may repaint (or draw) from inside the notification.
    int m_painting = 0;
    bool m_memory = false;
};

// Win32-style entry points the system's code calls on handles.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ h);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF SetBkColor(HDC dc, COLORREF c);
int SetTextCharacterExtra(HDC dc, int extra);
BOOL GetTextMetrics(HDC dc, TEXTMETRICA* tm);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, const char* text, UINT count, const int* dx);
int StretchDIBits(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// DIB bits of a bitmap in the format the header asks (1/4/8/24/32 bpp, BI_RGB).
// With bits null only the header (biSizeImage, colour table) is filled.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage);
int GetDeviceCaps(HDC dc, int index);
