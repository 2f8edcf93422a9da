#include "app/PictureViewWnd.h"

#include "forms/PastedPictures.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/PaintDC.h"

#include <cstring>

namespace
{

constexpr COLORREF kViewerBack = RGB(0, 0, 0);

} // namespace

BOOL CPictureViewWnd::Create()
{
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    CRect(0, 0, 1, 1), nullptr, kWindowId);
}

BOOL CPictureViewWnd::ShowBitmap(const void* dib, size_t length, int width, int height, CUnit* unit)
{
    // The same header and size checks a pasted bitmap passes.
    const auto* bytes = static_cast<const BYTE*>(dib);
    if (width <= 0 || height <= 0 || BitmapFileOfDib(bytes, length).empty())
        return FALSE;
    m_dib.assign(bytes, bytes + length);
    m_pUnit = unit;
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    ShowWindow(SW_SHOW);
    Invalidate(FALSE);
    return TRUE;
}

void CPictureViewWnd::SetRecordset(CDaoRecordset* rs, int field)
{
    m_pRecordset = rs;
    m_nField = field;
    m_bookmark = COleVariant();
    if (rs && rs->IsOpen() && !rs->IsEOF() && !rs->IsBOF())
        m_bookmark = rs->GetBookmark();
}

void CPictureViewWnd::Close()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    if (m_pRecordset && m_pRecordset->IsOpen() && m_bookmark.vt != VT_EMPTY)
        m_pRecordset->SetBookmark(m_bookmark);
    m_pRecordset = nullptr;
    m_nField = -1;
    m_bookmark = COleVariant();
    m_pUnit = nullptr;
    m_dib.clear();
}

void CPictureViewWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kViewerBack);
    if (m_dib.size() < sizeof(BITMAPINFOHEADER))
        return;
    BITMAPINFOHEADER h;
    std::memcpy(&h, m_dib.data(), sizeof h);
    const std::ptrdiff_t header = CDib::HeaderBytes(h);
    const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchDIBits(0, 0, rc.Width(), rc.Height(), 0, 0, h.biWidth, rows, m_dib.data() + header,
                     reinterpret_cast<const BITMAPINFO*>(m_dib.data()), DIB_RGB_COLORS, SRCCOPY);
}

void CPictureViewWnd::OnKeyDown(UINT, UINT, UINT)
{
    Close();
}

void CPictureViewWnd::OnLButtonDown(UINT, CPoint)
{
    Close();
}
