/*
 * Shows one bitmap in a topmost popup and lets the user step through a record set's picture field,
 * turn the picture and change how it is drawn. Create() makes the hidden window, ShowBitmap()
 * fills and shows it, and SetRecordset() enables stepping. New pictures pass through TakeDib()
 * into m_dib, a private copy without the file header, which OnPaint() reads. Close() hides the
 * window and puts the record set back where it stood, so the record set and the unit, both
 * borrowed, must live until then.
 */
#include "app/PictureViewWnd.h"

#include "dialogs/ColorTable.h"
#include "forms/PastedPictures.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/UiConstants.h"
#include "res/ResourceIds.h"
#include "units/PictureFileType.h"
#include "units/PictureImage.h"
#include "units/PictureUnit.h"

#include <algorithm>
#include <cstring>

namespace
{

// Size of the BITMAPFILEHEADER in front of a .bmp file's DIB; m_dib is kept without it.
constexpr int kFileHeaderBytes = 14;
constexpr int kWheelNotch = 120;

// The background colours of the menu, in its order. Four come from the
// named colour table by their string's name; the colour given stands when
// the table has no such name.
struct ViewerBackground {
    UINT command;
    UINT nameId; // 0: the colour as given
    COLORREF colour;
};
constexpr ViewerBackground kViewerBackgrounds[] = {
    {CPictureViewWnd::kCmdBlack, 0, RGB(0, 0, 0)},        // 黑色
    {33147, 0, RGB(255, 255, 255)},                       // 白色
    {33148, 143, RGB(128, 128, 128)},                     // 灰色
    {33149, 148, RGB(0, 0, 255)},                         // 蓝色
    {33150, 0, RGB(0, 0, 128)},                           // 深蓝
    {33151, 0, RGB(255, 0, 0)},                           // 红色
    {33152, 138, RGB(0, 128, 0)},                         // 绿色, the table's 深绿
    {CPictureViewWnd::kCmdYellow, 147, RGB(255, 255, 0)}, // 黄色
};

// A buffer too short for a header gives an all-zero one, so an empty m_dib reads as a 0 by 0
// picture and OnPaint() draws just the background. The copy also avoids reading the header through
// a cast pointer.
BITMAPINFOHEADER HeaderOf(const std::vector<BYTE>& dib)
{
    BITMAPINFOHEADER h{};
    if (dib.size() >= sizeof h)
        std::memcpy(&h, dib.data(), sizeof h);
    return h;
}

// Record-set errors while stepping are the record set's own business: the
// viewer stays where it is.
template <class Step> void SwallowDaoErrors(Step step)
{
    try {
        step();
    } catch (CDaoException* e) {
        e->Delete();
    }
}

} // namespace

CPictureViewWnd::CPictureViewWnd()
{
    MapCommand(kCmdNext, &CPictureViewWnd::MoveNext);
    MapCommand(kCmdPrev, &CPictureViewWnd::MovePrev);
    MapCommand(kCmdFirst, &CPictureViewWnd::MoveFirst);
    MapCommand(kCmdLast, &CPictureViewWnd::MoveLast);
    MapCommand(kCmdClose, &CPictureViewWnd::Close);
    MapCommand(kCmdFill, &CPictureViewWnd::OnFill);
    MapCommand(kCmdFit, &CPictureViewWnd::OnFit);
    MapCommand(kCmdNatural, &CPictureViewWnd::OnNatural);
    MapCommand(kCmdTurnRight, &CPictureViewWnd::OnTurnRight);
    MapCommand(kCmdTurnLeft, &CPictureViewWnd::OnTurnLeft);
    // The handler receives the command id and finds its colour in kViewerBackgrounds, so a colour
    // added to the menu needs an id in this range and a row in that table.
    MapCommandRange(kCmdBlack, kCmdYellow, &CPictureViewWnd::OnBackground);
}

BOOL CPictureViewWnd::Create()
{
    // Created without WS_VISIBLE at one pixel by one; ShowBitmap() gives it its real size and
    // shows it.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    CRect(0, 0, 1, 1), nullptr, kWindowId);
}

BOOL CPictureViewWnd::ShowBitmap(const void* dib, size_t length, int width, int height, CUnit* unit)
{
    // The same header and size checks a pasted bitmap passes.
    const auto* bytes = static_cast<const BYTE*>(dib);
    // Checked before any member changes, so a refused bitmap leaves the current picture and unit
    // in place. `width` and `height` are the window's size and need not match the picture's.
    if (width <= 0 || height <= 0 || BitmapFileOfDib(bytes, length).empty())
        return FALSE;
    m_pUnit = unit;
    TakeDib(bytes, length);
    // The size is set before CenterWindow(), which centres the window by its current size.
    // SWP_NOZORDER keeps it among the topmost windows.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CPictureViewWnd::TakeDib(const BYTE* dib, size_t length)
{
    // The bytes are copied, so callers may release or unlock their buffer afterwards. `dib` must
    // not point into m_dib itself, as assign() does not allow that.
    m_dib.assign(dib, dib + length);
    // An offset from the previous picture could lie outside the new one, so each picture starts at
    // its top-left corner.
    m_scroll = CPoint(0, 0);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Remembers the record the set stands on so that Close() can return to it. With a closed set, no
// current record or a failing GetBookmark() the bookmark stays empty, and Close() then leaves the
// position alone.
void CPictureViewWnd::SetRecordset(CDaoRecordset* rs, int field)
{
    m_pRecordset = rs;
    m_nField = field;
    m_bookmark = COleVariant();
    if (rs && rs->IsOpen() && !rs->IsEOF() && !rs->IsBOF())
        SwallowDaoErrors([&] { m_bookmark = rs->GetBookmark(); });
}

void CPictureViewWnd::Close()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    // The bookmark is used before the members below are reset, since the return needs both it and
    // the record set. An error on the way back is swallowed, so the rest of the clean-up still
    // runs.
    if (m_pRecordset && m_pRecordset->IsOpen() && m_bookmark.vt != VT_EMPTY)
        SwallowDaoErrors([&] { m_pRecordset->SetBookmark(m_bookmark); });
    m_pRecordset = nullptr;
    m_nField = -1;
    m_bookmark = COleVariant();
    m_pUnit = nullptr;
    m_dib.clear();
}

// ---- stepping through the records ----------------------------------------------------------

bool CPictureViewWnd::CanStep() const
{
    // A field index of -1, as Close() leaves it, also means that there is nothing to step through.
    return m_pRecordset && m_nField >= 0 && m_pRecordset->IsOpen();
}

// Needs a current record and may throw a CDaoException; Step() provides for both.
BOOL CPictureViewWnd::ShowRecordPicture()
{
    COleVariant value;
    m_pRecordset->GetFieldValue(m_nField, value);
    if (!value.GetByteData() || !value.GetByteCount())
        return FALSE;
    const std::vector<BYTE> bytes(value.GetByteData(), value.GetByteData() + value.GetByteCount());
    // The stored value is turned into a complete .bmp file first, so the drawable check sees the
    // file header, which is then cut off for m_dib.
    const std::vector<BYTE> file = PictureValueToBmpFile(bytes);
    if (!IsDrawableBmpImage(file.data(), file.size())) {
        // Bytes that are no picture leave nothing of the previous record's
        // picture: the background alone shows.
        m_dib.clear();
        if (GetSafeHwnd())
            Invalidate(FALSE);
        return FALSE;
    }
    TakeDib(file.data() + kFileHeaderBytes, file.size() - kFileHeaderBytes);
    return TRUE;
}

// At the end `atEnd` tells of a step beeps; otherwise the record set moves,
// and a move past that end beeps and goes `back` to the record at it.
void CPictureViewWnd::Step(BOOL (CDaoRecordset::*atEnd)() const, void (CDaoRecordset::*move)(),
                           void (CDaoRecordset::*back)())
{
    // Without a usable record set the step is ignored silently, with no beep.
    if (!CanStep())
        return;
    SwallowDaoErrors([&] {
        CDaoRecordset& rs = *m_pRecordset;
        // Catches a set already standing past this end, including an empty one, where both IsBOF()
        // and IsEOF() hold; moving would fail there.
        if ((rs.*atEnd)()) {
            MessageBeep(MB_OK);
            return;
        }
        (rs.*move)();
        // Example: MoveNext() from the last of 5 records reaches EOF, beeps and calls MoveLast(),
        // which lands on record 5 again. The picture is not read anew, as the set is back on the
        // record it left. MoveFirst() and MoveLast() pass no `back` and skip this test.
        if (back && (rs.*atEnd)()) {
            MessageBeep(MB_OK);
            (rs.*back)();
            return;
        }
        ShowRecordPicture();
    });
}

void CPictureViewWnd::MoveNext() { Step(&CDaoRecordset::IsEOF, &CDaoRecordset::MoveNext, &CDaoRecordset::MoveLast); }
void CPictureViewWnd::MovePrev() { Step(&CDaoRecordset::IsBOF, &CDaoRecordset::MovePrev, &CDaoRecordset::MoveFirst); }
void CPictureViewWnd::MoveFirst() { Step(&CDaoRecordset::IsBOF, &CDaoRecordset::MoveFirst, nullptr); }
void CPictureViewWnd::MoveLast() { Step(&CDaoRecordset::IsEOF, &CDaoRecordset::MoveLast, nullptr); }

void CPictureViewWnd::Rotate(int angle)
{
    // Turning is available only when ShowBitmap() was given a unit; the unit itself is not changed
    // here.
    if (m_dib.empty() || !m_pUnit)
        return;
    // CPictureImage reads a whole .bmp file, so the header missing from m_dib is put back for the
    // conversion.
    std::vector<BYTE> file = BitmapFileOfDib(m_dib.data(), m_dib.size());
    CPictureImage image;
    int size = int(file.size());
    image.ConvertBytesToDib(file.data(), &size, kPictureBmp, FALSE);
    if (!image.HasPicture() || !image.Rotate(angle))
        return;
    const BYTE* turned = image.LockDib();
    const size_t length = image.GetBlockSize();
    // LockDib() hands out a block that starts with the file header. It is checked and copied
    // before Unlock(), because the pointer must not be used after that. If the check fails, the
    // unturned picture stays.
    if (turned && IsDrawableBmpImage(turned, length))
        TakeDib(turned + kFileHeaderBytes, length - kFileHeaderBytes);
    image.Unlock();
}

void CPictureViewWnd::SetDisplayMode(int mode)
{
    m_nMode = mode;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CPictureViewWnd::OnBackground(UINT nID)
{
    for (const ViewerBackground& b : kViewerBackgrounds) {
        if (b.command != nID)
            continue;
        m_background = b.colour;
        // The fixed colour is already in place, so a lookup that finds no such name leaves a
        // usable background.
        if (b.nameId)
            CColorTable().FindColorByName(&m_background, LoadStringById(b.nameId));
        break;
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// ---- drawing and input ---------------------------------------------------------------------

int CPictureViewWnd::PictureWidth() const
{
    return HeaderOf(m_dib).biWidth;
}

int CPictureViewWnd::PictureHeight() const
{
    const int h = HeaderOf(m_dib).biHeight;
    // A DIB stored top down has a negative biHeight; callers need the number of rows.
    return h < 0 ? -h : h;
}

void CPictureViewWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int cw = rc.Width(), ch = rc.Height();
    const int iw = PictureWidth(), ih = PictureHeight();
    // In fill mode the picture covers the whole client area, so painting the background first
    // would only flicker. In the other modes this fill is what lets the callers use
    // Invalidate(FALSE).
    if (m_nMode != kModeFill || iw <= 0 || ih <= 0)
        dc.FillSolidRect(&rc, m_background);
    if (iw <= 0 || ih <= 0)
        return;
    const BITMAPINFOHEADER h = HeaderOf(m_dib);
    // The pixels follow the header and any colour table or masks, so their offset depends on the
    // header's contents.
    const BYTE* bits = m_dib.data() + CDib::HeaderBytes(h);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(m_dib.data());
    dc.SetStretchBltMode(COLORONCOLOR);
    if (m_nMode == kModeFill) {
        dc.StretchDIBits(0, 0, cw, ch, 0, 0, iw, ih, bits, info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    if (m_nMode == kModeFit) {
        // The smaller scale wins so that the whole picture fits. Example: a 400 by 200 picture in
        // an 800 by 600 window has sx = 2 and sy = 3, so it is drawn 800 by 400 with its top at
        // (600 - 400) / 2 = 100. Equal scales fill the window.
        const double sx = double(cw) / iw, sy = double(ch) / ih;
        int w = cw, hgt = ch;
        if (sx < sy)
            hgt = int(sx * ih);
        else if (sx > sy)
            w = int(sy * iw);
        dc.StretchDIBits((cw - w) >> 1, (ch - hgt) >> 1, w, hgt, 0, 0, iw, ih, bits, info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // Natural size, centred when smaller than the window; the rows are stored bottom up.
    const int w = std::min(iw, cw), hgt = std::min(ih, ch);
    // The source row is counted from the bottom of the picture. Example: 500 rows in a window 300
    // high with no scrolling start at row 500 - 0 - 300 = 200, which is the top 300 rows;
    // scrolling down by 50 starts at row 150.
    dc.StretchDIBits((cw - w) / 2, (ch - hgt) / 2, w, hgt, m_scroll.x, ih - m_scroll.y - hgt, w, hgt, bits, info,
                     DIB_RGB_COLORS, SRCCOPY);
}

void CPictureViewWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    switch (nChar) {
    case VK_RETURN:
    case VK_DOWN: MoveNext(); break;
    case VK_UP: MovePrev(); break;
    case VK_HOME: MoveFirst(); break;
    case VK_END: MoveLast(); break;
    // A left turn is requested as 270 degrees and a right turn as 90, both replacing m_dib, so
    // repeated turns add up.
    case VK_LEFT: Rotate(270); break;
    case VK_RIGHT: Rotate(90); break;
    // The viewer holds the keyboard while shown, so Esc closes it here.
    case VK_ESCAPE: Close(); break;
    default: break;
    }
}

void CPictureViewWnd::OnLButtonDown(UINT, CPoint point)
{
    m_lastPoint = point;
}

void CPictureViewWnd::OnLButtonDblClk(UINT, CPoint)
{
    Close();
}

// Dragging a picture larger than the window shows its other parts.
void CPictureViewWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if ((nFlags & MK_LBUTTON) && m_nMode == kModeNatural && !m_dib.empty()) {
        CRect rc;
        GetClientRect(&rc);
        const CPoint before = m_scroll;
        const int iw = PictureWidth(), ih = PictureHeight();
        // The picture follows the mouse: dragging from y = 100 to y = 80 raises the scroll by 20
        // and uncovers lower rows. The size test also keeps the upper bound from going below 0,
        // which std::clamp requires.
        if (ih > rc.Height())
            m_scroll.y = std::clamp(int(m_scroll.y + m_lastPoint.y - point.y), 0, ih - rc.Height() - 1);
        if (iw > rc.Width())
            m_scroll.x = std::clamp(int(m_scroll.x + m_lastPoint.x - point.x), 0, iw - rc.Width() - 1);
        if (m_scroll != before)
            Invalidate(FALSE);
    }
    // Updated on each move, even when nothing is dragged, so the next difference covers one move
    // only.
    m_lastPoint = point;
}

void CPictureViewWnd::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    CMenu* popup = menu.LoadMenu(ResId::kPictureViewerMenu) ? menu.GetSubMenu(0) : nullptr;
    if (!popup)
        return;
    // Any mode other than fill and fit is marked as natural size, matching the fall-through in
    // OnPaint().
    const UINT checked = m_nMode == kModeFill ? kCmdFill : m_nMode == kModeFit ? kCmdFit : kCmdNatural;
    popup->CheckMenuItem(checked, MF_BYCOMMAND | MF_CHECKED);
    // From the keyboard: in the middle of the viewer.
    if (point.x < 0 || point.y < 0) {
        CRect rc;
        GetWindowRect(&rc);
        point = rc.CenterPoint();
    }
    // The chosen command is sent to this window and reaches the handlers mapped in the
    // constructor.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CPictureViewWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One notch away from the user gives 120 / 120 = 1 and steps back; one notch towards the user
    // gives -1 and steps forward. Several notches in one message still make a single step.
    if (zDelta / kWheelNotch > 0)
        MovePrev();
    else
        MoveNext();
    return TRUE;
}
