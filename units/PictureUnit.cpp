/*
 * Shows, scrolls and prints a cell value that holds a picture or a metafile, as a description,
 * stretched, fitted or at natural size. A marker at the start of the value tells how the rest is
 * stored; DecodePictureValue turns it into a BMP file image, which DecodeStoredPicture keeps in
 * the cell beside the scroll offsets. Drawing and printing decode on demand, while dragging and
 * the scroll bar hit test use only an image already decoded. IsDrawableBmpImage must accept the
 * image before SizeOf and Blit read it.
 */
#include "units/PictureUnit.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Wnd.h"
#include "units/BinaryCell.h"
#include "units/LongBinary.h"
#include "units/PictureCache.h"
#include "units/PictureImage.h"
#include "units/UnitHostView.h"
#include "units/ZarnMetaFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr short kDaoLongBinary = 11;
constexpr UINT kIdsPicture = 539;
constexpr UINT kIdsMetafile = 540;
using namespace bmp_layout;
constexpr COLORREF kWhite = 0xFFFFFF;

// The numbers match the Windows SB_ scroll codes. ScrollBy compares the code it receives with them
// as it stands, so they must not be renumbered.
enum ScrollCode : UINT {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
};

int ReadInt32(const BYTE* p)
{
    int v;
    std::memcpy(&v, p, 4);
    return v;
}

// The marker, its NUL and the 32-bit word that follows it.
size_t HeadOf(const CString& marker) { return size_t(marker.GetLength()) + 1 + kPictureTypeBytes; }

struct PictureSize {
    int width = 0;
    int height = 0;
};

PictureSize SizeOf(const BYTE* image)
{
    const BYTE* info = image + kFileHeaderBytes;
    // The height is negative when rows are stored top-down; callers want the plain length.
    return {ReadInt32(info + kInfoWidth), std::abs(ReadInt32(info + kInfoHeight))};
}

// Checks nothing itself. The source y counts from the bottom of a bottom-up picture, which is why
// callers pass H minus something to reach the top rows.
void Blit(CDC* dc, const BYTE* image, int x, int y, int w, int h, int sx, int sy, int sw, int sh)
{
    dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchDIBits(x, y, w, h, sx, sy, sw, sh, image + ReadInt32(image + kFileBitsOffset),
                      reinterpret_cast<const BITMAPINFO*>(image + kFileHeaderBytes), DIB_RGB_COLORS, SRCCOPY);
}

// A picture of w x h fitted into a box of boxW x boxH, keeping its shape.
CSize FitInto(int w, int h, int boxW, int boxH)
{
    // The smaller ratio decides: 200 x 100 in a box of 100 x 100 gives 0.5 and 1, so the result is
    // 100 x 50. Width and height must not be 0, which the drawable check ensures.
    const double sx = double(boxW) / w;
    const double sy = double(boxH) / h;
    if (sx < sy)
        return CSize(boxW, int(sx * h));
    if (sx > sy)
        return CSize(int(sy * w), boxH);
    return CSize(boxW, boxH);
}

// Of a picture `size` pixels long shown in `shown` pixels of the unit, the
// pixels that print and how long they are on a page `page` long.
std::pair<int, int> NaturalOnPage(int size, int shown, int page)
{
    // With 200 pixels shown on a page 1000 long, a picture of 300 prints its first 200 over the
    // whole 1000; one of 50 prints whole, 250 long.
    if (size > shown)
        return {shown, page};
    return {size, shown > 0 ? int(double(size) / shown * page) : 0};
}

} // namespace

CPictureUnit::CPictureUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment),
      m_nScrollBarWidth(GetSystemMetrics(SM_CXVSCROLL)),
      m_nScrollBarHeight(GetSystemMetrics(SM_CYHSCROLL))
{
}

int CPictureUnit::IsFieldTypeSupported(short daoType) { return daoType == kDaoLongBinary; }

int CPictureUnit::OnLeave(CDC**)
{
    // The bars come from the host view, not from this unit, so they have to be hidden when the
    // unit is left.
    HideBar(TRUE);
    HideBar(FALSE);
    return 1;
}

int CPictureUnit::UpdateCaret(CDC*, int)
{
    DestroyCaret();
    return 1;
}

// Looks at the marker alone: picture bytes, a picture file with a type word, or a file name.
// Whether a picture can be decoded from it is found out later.
int CPictureUnit::HasStoredPicture() const
{
    const CBinaryCell* cell = GetBinaryCell();
    if (!cell || cell->GetByteCount() <= GetBlobMarkerPrefix().GetLength())
        return 0;
    const auto& bytes = cell->GetBytes();
    return BeginsWithMarker(bytes, GetPictureBlobMarker()) || BeginsWithMarker(bytes, GetCompressedPictureBlobMarker()) ||
           BeginsWithMarker(bytes, GetPictureFileNameBlobMarker());
}

int CPictureUnit::HasStoredMetafile() const
{
    const CBinaryCell* cell = GetBinaryCell();
    if (!cell || cell->GetByteCount() <= GetBlobMarkerPrefix().GetLength())
        return 0;
    return BeginsWithMarker(cell->GetBytes(), GetMetafileBlobMarker()) ||
           BeginsWithMarker(cell->GetBytes(), GetMetafileNameBlobMarker());
}

int CPictureUnit::HasContent() const
{
    const CBinaryCell* cell = GetBinaryCell();
    // A metafile field gives 0 here even when it has bytes.
    return m_nFieldType == kPictureField && cell && (cell->GetByteCount() > 0 || !CellText().IsEmpty());
}

CString CPictureUnit::CellText() const
{
    // A content cell's text is the text this unit shows while attached to it.
    if (GetContent())
        return GetText();
    const CBinaryCell* cell = GetBinaryCell();
    return cell ? cell->GetText() : CString();
}

const BYTE* CPictureUnit::GetDecodedPicture() const
{
    const CBinaryCell* cell = GetBinaryCell();
    return cell ? cell->GetDecodedPicture() : nullptr;
}

// The result is either a new BMP image in copy or, for bytes that already are one, an offset into
// the value in inBytesAt, which saves the copy but holds only as long as those bytes stay
// unchanged. With neither, there is no picture.
DecodedPictureValue DecodePictureValue(const std::vector<BYTE>& bytes)
{
    DecodedPictureValue out;
    const CString compressed = GetCompressedPictureBlobMarker();
    const CString fileName = GetPictureFileNameBlobMarker();
    CPictureImage image;
    if (BeginsWithMarker(bytes, compressed)) {
        // Bytes too short for their header hold no picture.
        const size_t head = HeadOf(compressed);
        if (bytes.size() >= head) {
            int size = int(bytes.size() - head);
            // The type word is the last part of the head. After a marker of 10 characters and its
            // NUL it stands at byte 11, and the picture file starts at byte 15.
            out.copy = image.ConvertBytesToDib(bytes.data() + head, &size, ReadInt32(bytes.data() + head - kPictureTypeBytes),
                                               TRUE);
        }
    } else if (BeginsWithMarker(bytes, fileName)) {
        const CString path = TextInBytes(bytes, HeadOf(fileName));
        int size = 0;
        if (!path.IsEmpty())
            out.copy = image.LoadFileAsDib(path, &size, TRUE);
    } else if (bytes.size() >= HeadOf(GetPictureBlobMarker())) {
        // Taken as the plain form by its length alone; whether an image really starts there is
        // decided by IsDrawableBmpImage before drawing.
        out.inBytesAt = HeadOf(GetPictureBlobMarker());
    }
    return out;
}

std::vector<BYTE> PictureValueToBmpFile(const std::vector<BYTE>& bytes)
{
    DecodedPictureValue decoded = DecodePictureValue(bytes);
    // An offset of 0 can stand for "not in the bytes", since the head before the image is never
    // empty.
    if (decoded.inBytesAt)
        return std::vector<BYTE>(bytes.begin() + std::ptrdiff_t(decoded.inBytesAt), bytes.end());
    return std::move(decoded.copy);
}

const BYTE* CPictureUnit::DecodeStoredPicture()
{
    CBinaryCell* cell = GetBinaryCell();
    if (!cell)
        return nullptr;
    // A value that was emptied must not go on showing the picture decoded from it before.
    if (cell->GetBytes().empty()) {
        cell->ClearDecoded();
        return nullptr;
    }
    // Decoding may read or write files, so it is not repeated while the cell still holds the
    // result.
    if (cell->GetDecodedPicture())
        return cell->GetDecodedPicture();
    DecodedPictureValue decoded = DecodePictureValue(cell->GetBytes());
    if (decoded.inBytesAt)
        cell->SetDecodedInBytes(decoded.inBytesAt);
    else
        cell->SetDecodedCopy(std::move(decoded.copy));
    // Old offsets could point outside the newly decoded picture.
    cell->m_nScrollX = cell->m_nScrollY = 0;
    return cell->GetDecodedPicture();
}

void CPictureUnit::DrawPicture(CDC* dc)
{
    CBinaryCell* cell = GetBinaryCell();
    // Decoding comes before the test below, which reads the decoded size from the cell.
    const BYTE* image = DecodeStoredPicture();
    if (!dc || !cell || !IsDrawableBmpImage(image, cell->GetDecodedSize()))
        return;
    const auto [W, H] = SizeOf(image);
    const CRect r = m_rcText;
    const int rw = r.Width(), rh = r.Height();
    int dw = rw, dh = rh;
    if (m_nDisplayMode == kStretch) {
        // The whole picture is visible, so nothing is left to scroll.
        cell->m_nScrollX = cell->m_nScrollY = 0;
        Blit(dc, image, r.left, r.top, rw, rh, 0, 0, W, H);
        return;
    }
    if (m_nDisplayMode == kFit) {
        const CSize fit = FitInto(W, H, rw, rh);
        dw = fit.cx;
        dh = fit.cy;
        Blit(dc, image, r.left, r.top, dw, dh, 0, 0, W, H);
    } else {
        dw = std::min(W, rw);
        dh = std::min(H, rh);
        // A side that fits cannot be scrolled, so an offset left from a smaller unit is dropped.
        if (W <= rw)
            cell->m_nScrollX = 0;
        if (H <= rh)
            cell->m_nScrollY = 0;
        // The offset counts from the top, the source y from the bottom. With H = 300, 100 rows
        // shown and an offset of 50, y is 150, which shows rows 50 to 149 from the top.
        Blit(dc, image, r.left, r.top, dw, dh, cell->m_nScrollX, H - cell->m_nScrollY - dh, dw, dh);
    }
    // The rest of the unit is painted white so that nothing drawn earlier stays visible. The right
    // strip has the full height and the lower one only the picture's width, so they do not
    // overlap.
    const RECT right = {r.left + dw, r.top, r.right, r.bottom};
    const RECT below = {r.left, r.top + dh, r.left + dw, r.bottom};
    if (right.left < right.right)
        dc->FillSolidRect(&right, kWhite);
    if (below.top < below.bottom)
        dc->FillSolidRect(&below, kWhite);
}

CString CPictureUnit::GetDescriptionText() const
{
    const CBinaryCell* cell = GetBinaryCell();
    if (!cell || cell->GetBytes().empty())
        return CString();
    if (m_nFieldType == kPictureField && HasStoredPicture()) {
        CString text = LoadStringById(kIdsPicture);
        const CString fileName = GetPictureFileNameBlobMarker();
        // Only a value stored as a file name has a path to add after the general word.
        if (BeginsWithMarker(cell->GetBytes(), fileName))
            text += ": " + TextInBytes(cell->GetBytes(), HeadOf(fileName));
        return text;
    }
    if (m_nFieldType == kMetafileField && HasStoredMetafile())
        return LoadStringById(kIdsMetafile);
    return CString();
}

int CPictureUnit::Redraw(CDC* dc, const RECT* clip, int useTextRect, int unused)
{
    if (m_nDisplayMode == kDescription) {
        const CString text = GetDescriptionText();
        if (text != GetText())
            CUnit::SetText(&text);
        return CUnit::Redraw(dc, clip, useTextRect, unused);
    }
    CBinaryCell* cell = GetBinaryCell();
    if (!cell || !dc)
        return m_rcText.bottom;
    // Bytes come first. Without them the cell's text is taken as the path of a picture file and
    // drawn from the cache, stretched whatever the display mode; without text the unit is cleared
    // to white.
    if (cell->GetByteCount() > 0) {
        if (m_nFieldType == kMetafileField && HasStoredMetafile()) {
            CZarnMetaFile metafile;
            metafile.SetBits(cell->GetBytes().data(), cell->GetByteCount(), TRUE);
            metafile.Play(dc, m_rcText);
        } else if (m_nFieldType == kPictureField && HasStoredPicture() && !m_rcText.IsRectEmpty()) {
            CWaitCursor wait;
            DrawPicture(dc);
        }
    } else if (CellText().IsEmpty()) {
        dc->FillSolidRect(&m_rcText, kWhite);
    } else {
        ThePictureCache().DrawPicture(dc, CellText(), m_rcText, CPictureCache::kStretch);
    }
    return m_rcText.bottom;
}

int CPictureUnit::Refresh(CDC* dc, const RECT* clip)
{
    if (m_nDisplayMode == kDescription) {
        const CString text = GetDescriptionText();
        if (text != GetText())
            CUnit::SetText(&text);
        return CUnit::Refresh(dc, clip);
    }
    // Outside description mode the whole text rectangle is redrawn and clip plays no part.
    return Redraw(dc, &m_rcText, 1);
}

void CPictureUnit::SetDisplayMode(int mode, CDC* dc)
{
    m_nDisplayMode = mode;
    if (dc)
        Redraw(dc, &m_rcText, 1);
}

// Gives OnMouseMove the point from which it measures the first step of a drag.
void CPictureUnit::OnButtonDown(CDC*, UINT, POINT point) { m_ptLast = point; }

void CPictureUnit::OnMouseMove(CDC* dc, POINT point)
{
    CBinaryCell* cell = GetBinaryCell();
    const BYTE* image = GetDecodedPicture();
    if (cell && image && HasStoredPicture() && m_nFieldType == kPictureField && m_nDisplayMode != kDescription &&
        IsDrawableBmpImage(image, cell->GetDecodedSize())) {
        const auto [W, H] = SizeOf(image);
        bool changed = false;
        // Moves one offset and its bar. For a picture of 300 in a unit of 100 the offset stays
        // within 0 to 199, the same end that ScrollBy reaches. A side that fits is left alone.
        const auto drag = [&](int* offset, int by, int size, int shown, BOOL vertical) {
            if (size <= shown)
                return;
            const int moved = std::clamp(*offset + by, 0, std::max(0, size - shown - 1));
            changed = changed || moved != *offset;
            *offset = moved;
            if (CScrollBar* bar = Bar(vertical))
                bar->SetScrollPos(moved);
        };
        // Last point minus new point: moving the mouse up raises the offset, so the picture
        // follows the hand.
        drag(&cell->m_nScrollY, m_ptLast.y - point.y, H, m_rcText.Height(), TRUE);
        drag(&cell->m_nScrollX, m_ptLast.x - point.x, W, m_rcText.Width(), FALSE);
        if (changed)
            DrawPicture(dc);
    }
    // Updated even when nothing moved; otherwise the next step would jump by the distance skipped.
    m_ptLast = point;
}

// Null without a host view, so callers test the result.
CScrollBar* CPictureUnit::Bar(BOOL vertical) const
{
    IUnitHostView* view = HostView();
    return view ? view->GetPictureScrollBar(vertical) : nullptr;
}

void CPictureUnit::HideBar(BOOL vertical) const
{
    CScrollBar* bar = Bar(vertical);
    if (bar && bar->GetSafeHwnd() && bar->IsWindowVisible())
        bar->ShowWindow(SW_HIDE);
}

void CPictureUnit::ShowBarOver(CDC* dc, CScrollBar* bar, RECT strip, int range, int page, int position) const
{
    if (!bar)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The maximum is inclusive: 300 rows give 0 to 299, with the visible rows as the page.
    info.nMax = range - 1;
    info.nPage = UINT(page);
    info.nPos = position;
    bar->SetScrollInfo(&info, FALSE);
    // The strip is in the DC's logical units, while a window is placed in pixels. It was passed by
    // value, so the caller's rectangle stays as it was.
    if (dc)
        dc->LPtoDP(&strip);
    if (bar->GetSafeHwnd()) {
        bar->SetWindowPos(nullptr, strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top,
                          SWP_NOZORDER);
        bar->ShowWindow(SW_SHOW);
    }
}

// Shows a scroll bar along the edge the point is in and returns 1, or returns 0 when there is none
// to show. Only natural size scrolls, and only a side longer than the unit. At most one bar is
// left showing.
int CPictureUnit::OnScrollBarHit(CDC* dc, POINT point)
{
    CBinaryCell* cell = GetBinaryCell();
    const BYTE* image = GetDecodedPicture();
    if (m_nDisplayMode != kNatural || !cell || !image || !HasStoredPicture() || m_nFieldType != kPictureField ||
        !IsDrawableBmpImage(image, cell->GetDecodedSize()))
        return 0;
    const auto [W, H] = SizeOf(image);
    const CRect r = m_rcText;
    const CRect vertical(r.right - m_nScrollBarWidth, r.top, r.right, r.bottom);
    // Tested first, so the corner that both strips share belongs to the vertical bar.
    if (vertical.PtInRect(point)) {
        if (H <= r.Height()) {
            HideBar(TRUE);
            return 0;
        }
        HideBar(FALSE);
        ShowBarOver(dc, Bar(TRUE), vertical, H, r.Height(), cell->m_nScrollY);
        return 1;
    }
    HideBar(TRUE);
    if (W <= r.Width())
        return 0;
    const CRect bottom(r.left, r.bottom - m_nScrollBarHeight, r.right, r.bottom);
    if (!bottom.PtInRect(point)) {
        HideBar(FALSE);
        return 0;
    }
    ShowBarOver(dc, Bar(FALSE), bottom, W, r.Width(), cell->m_nScrollX);
    return 1;
}

// Starts from the position in the bar, not from *offset, so callers write the result back to the
// bar to keep the two equal. An unknown code leaves the offset alone.
int CPictureUnit::ScrollBy(CScrollBar* bar, int* offset, UINT code, int thumb)
{
    SCROLLINFO info;
    bar->GetScrollInfo(&info);
    const int low = info.nMin, high = info.nMax;
    const int page = int(info.nPage);
    const int p = info.nPos;
    // With 300 rows and a page of 100, high is 299 and last is 199; a page down from 150 would
    // reach 250 and stops at 199. The bar is set up only for a picture longer than the unit, so
    // last is not negative.
    const int last = high - page;
    switch (code) {
    case kLineUp: return *offset = std::max(p - 1, low);
    case kLineDown: return *offset = std::min(p + 1, last);
    case kPageUp: return *offset = std::max(p - page, low);
    case kPageDown: return *offset = std::min(p + page, last);
    case kThumbPosition:
    case kThumbTrack: return *offset = std::min(thumb, last);
    case kTop: return *offset = low;
    case kBottom: return *offset = last;
    default: return *offset;
    }
}

void CPictureUnit::OnVScrollBar(CScrollBar* bar, CDC* dc, UINT code, int thumb)
{
    CBinaryCell* cell = GetBinaryCell();
    // A bar whose window is hidden is ignored, but one without a window is still served.
    if (!bar || !cell || (bar->GetSafeHwnd() && !bar->IsWindowVisible()))
        return;
    bar->SetScrollPos(ScrollBy(bar, &cell->m_nScrollY, code, thumb));
    DrawPicture(dc);
}

void CPictureUnit::OnHScrollBar(CScrollBar* bar, CDC* dc, UINT code, int thumb)
{
    CBinaryCell* cell = GetBinaryCell();
    if (!bar || !cell)
        return;
    bar->SetScrollPos(ScrollBy(bar, &cell->m_nScrollX, code, thumb));
    DrawPicture(dc);
}

CPictureImage* CPictureUnit::CreatePictureImage() const
{
    const CBinaryCell* cell = GetBinaryCell();
    return cell ? CreatePictureImageFromBlob(cell->GetBytes().data(), cell->GetByteCount()) : nullptr;
}

// The caller owns the object returned. Null means no bytes, an unknown marker, or a picture that
// could not be loaded.
CPictureImage* CreatePictureImageFromBlob(const BYTE* bytes, int count)
{
    if (!bytes || count <= 0)
        return nullptr;
    const std::vector<BYTE> value(bytes, bytes + count);
    // Held by unique_ptr so that the early returns free it; release at the end hands it over.
    auto image = std::make_unique<CPictureImage>();
    const CString compressed = GetCompressedPictureBlobMarker();
    const CString fileName = GetPictureFileNameBlobMarker();
    const CString picture = GetPictureBlobMarker();
    int size = 0;
    if (BeginsWithMarker(value, compressed) && value.size() >= HeadOf(compressed)) {
        size = count - int(HeadOf(compressed));
        // The copy is declined with FALSE here and below, because the picture is wanted inside the
        // object and not as bytes.
        image->ConvertBytesToDib(bytes + HeadOf(compressed), &size, ReadInt32(bytes + HeadOf(compressed) - kPictureTypeBytes),
                                 FALSE);
    } else if (BeginsWithMarker(value, fileName)) {
        const CString path = TextInBytes(value, HeadOf(fileName));
        if (!path.IsEmpty())
            image->LoadFileAsDib(path, &size, FALSE);
    } else if (BeginsWithMarker(value, picture) && value.size() >= HeadOf(picture)) {
        size = count - int(HeadOf(picture));
        // The plain form takes the same way through a temporary file, with BMP as its type.
        image->ConvertBytesToDib(bytes + HeadOf(picture), &size, kPictureBmp, FALSE);
    } else {
        return nullptr;
    }
    return image->HasPicture() ? image.release() : nullptr;
}

int CPictureUnit::DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                              const RECT* backgroundRect, int firstLine, int lineCount, BOOL background)
{
    if (m_nDisplayMode == kDescription) {
        const CString text = GetDescriptionText();
        if (text != GetText())
            CUnit::SetText(&text);
        return CUnit::DrawObjects(target, reference, left, top, right, bottom, unused, backgroundRect, firstLine,
                                  lineCount, background);
    }
    CBinaryCell* cell = GetBinaryCell();
    if (!cell)
        return 1;
    // The background rectangle, when given, takes the place of the four edges.
    const CRect dest = backgroundRect ? CRect(backgroundRect) : CRect(left, top, right, bottom);
    // A value with none of the markers is not decoded; the cell's text, if there is one, names the
    // picture file to print.
    if (!HasStoredPicture() && !HasStoredMetafile()) {
        if (!CellText().IsEmpty())
            ThePictureCache().DrawPicture(target, CellText(), dest, CPictureCache::kStretch);
    } else if (m_nFieldType == kMetafileField) {
        if (HasStoredMetafile()) {
            CZarnMetaFile metafile;
            metafile.SetBits(cell->GetBytes().data(), cell->GetByteCount(), TRUE);
            metafile.Play(target, dest);
        }
    } else if (m_nFieldType == kPictureField && !dest.IsRectEmpty()) {
        PrintPicture(target, dest);
    }
    return 1;
}

// Needs a cell, which DrawObjects has checked. Unlike DrawPicture it leaves the area beside the
// picture unpainted.
void CPictureUnit::PrintPicture(CDC* dc, const CRect& dest)
{
    CBinaryCell* cell = GetBinaryCell();
    const BYTE* image = DecodeStoredPicture();
    if (!IsDrawableBmpImage(image, cell->GetDecodedSize()))
        return;
    const auto [W, H] = SizeOf(image);
    if (m_nDisplayMode == kStretch) {
        cell->m_nScrollX = cell->m_nScrollY = 0;
        Blit(dc, image, dest.left, dest.top, dest.Width(), dest.Height(), 0, 0, W, H);
    } else if (m_nDisplayMode == kFit) {
        const CSize fit = FitInto(W, H, dest.Width(), dest.Height());
        Blit(dc, image, dest.left, dest.top, fit.cx, fit.cy, 0, 0, W, H);
    } else {
        // What the unit shows from its top-left corner, scaled to the page.
        const auto [sw, dw] = NaturalOnPage(W, m_rcText.Width(), dest.Width());
        const auto [sh, dh] = NaturalOnPage(H, m_rcText.Height(), dest.Height());
        // The source y of H - sh selects the top rows: of 300 rows with 100 shown it starts at 200
        // from the bottom. The scroll offsets are not applied on paper.
        Blit(dc, image, dest.left, dest.top, dw, dh, 0, H - sh, sw, sh);
    }
}
