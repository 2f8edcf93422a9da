// The full-screen picture viewer: a topmost window that shows one cell's
// picture at the size asked. Bound to a record set, it steps through the
// pictures of the same field in the other records (Enter, Down and the wheel
// towards the person: next; Up and the wheel away: previous; Home: first;
// End: last), turns the picture with Left and Right, and on closing puts the
// record set back on the record it was shown for. Its right-click menu offers
// the same steps, the display modes and the background colour.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/ui/Wnd.h"

#include <cstddef>
#include <vector>

class CDaoRecordset;
class CUnit;

class CPictureViewWnd : public CWnd {
public:
    static constexpr UINT kWindowId = 59903;
    // 满屏 stretches over the window, 自然 shows the natural size centred
    // (dragged when larger), 适应 fits it keeping its shape.
    enum DisplayMode { kModeFill = 1, kModeNatural = 3, kModeFit = 4 };

    // The commands of its menu.
    enum Command : UINT {
        kCmdClose = 33143,
        kCmdFill = 33144,
        kCmdBlack = 33146,
        kCmdYellow = 33153,
        kCmdFit = 33155,
        kCmdNatural = 33156,
        kCmdTurnRight = 33166,
        kCmdTurnLeft = 33167,
        kCmdNext = 33168,
        kCmdPrev = 33169,
        kCmdFirst = 33170,
        kCmdLast = 33171,
    };

    CPictureViewWnd();
    BOOL Create();
    // Shows a copy of the packed DIB at width x height, centred; FALSE (and
    // nothing shown) when its header does not check.
    BOOL ShowBitmap(const void* dib, size_t length, int width, int height, CUnit* unit);
    // Keeps the record set, the picture field and the current record.
    void SetRecordset(CDaoRecordset* rs, int field);
    CDaoRecordset* GetRecordset() const { return m_pRecordset; }
    int GetField() const { return m_nField; }
    // The shown DIB (empty when none).
    const std::vector<BYTE>& GetDib() const { return m_dib; }
    void Close();

    // A step past either end of the record set beeps; a record whose field
    // is empty keeps the one shown, one whose bytes are no picture shows the
    // background alone.
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    // 90 turns right, 270 left; the turns add up until another picture shows.
    void Rotate(int angle);
    int GetDisplayMode() const { return m_nMode; }
    void SetDisplayMode(int mode);
    COLORREF GetBackground() const { return m_background; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

private:
    void OnFill() { SetDisplayMode(kModeFill); }
    void OnFit() { SetDisplayMode(kModeFit); }
    void OnNatural() { SetDisplayMode(kModeNatural); }
    void OnTurnRight() { Rotate(90); }
    void OnTurnLeft() { Rotate(270); }
    void OnBackground(UINT nID);
    // The current record's field as the shown picture; FALSE when it holds none.
    BOOL ShowRecordPicture();
    // A new picture from the start: no scroll, drawn again.
    void TakeDib(const BYTE* dib, size_t length);
    bool CanStep() const;
    void Step(BOOL (CDaoRecordset::*atEnd)() const, void (CDaoRecordset::*move)(), void (CDaoRecordset::*back)());
    int PictureWidth() const;
    int PictureHeight() const;

    std::vector<BYTE> m_dib;
    CUnit* m_pUnit = nullptr;
    CDaoRecordset* m_pRecordset = nullptr;
    int m_nField = -1;
    COleVariant m_bookmark;
    int m_nMode = kModeNatural;
    COLORREF m_background = RGB(0, 0, 0);
    // Natural mode: the picture pixel (from its top left) at the window's top left.
    CPoint m_scroll{0, 0};
    CPoint m_lastPoint{0, 0};
};
