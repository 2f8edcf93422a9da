// Printing the picture the form view holds for printing, on one page.
#include "view/ZarnView.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/PrintInfo.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Prints a bitmap file held in memory on a single page. The page area, shrunk by the margins,
// becomes the clip; then the header and pixels are located in the buffer and stretched by the two
// percentages. If the buffer fails a check, no picture is drawn, but printing still ends.
constexpr size_t kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
constexpr WORD kBitmapSignature = 0x4D42; // "BM"
constexpr int kPercent = 100;

// The header (copied to an aligned block: it stands at byte 14 of the file)
// and the bits of a bitmap file's image, when both lie inside it.
bool LocateDib(const std::vector<BYTE>& file, std::vector<DWORD>& info, const BYTE** bits)
{
    // Both fixed headers are copied out below, so a buffer under 54 bytes (14 + 40), even an empty
    // one, must be rejected first.
    if (file.size() < kFileHeaderBytes + sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPFILEHEADER head;
    std::memcpy(&head, file.data(), kFileHeaderBytes);
    BITMAPINFOHEADER h;
    std::memcpy(&h, file.data() + kFileHeaderBytes, sizeof h);
    if (head.bfType != kBitmapSignature)
        return false;
    const std::ptrdiff_t headerBytes = CDib::HeaderBytes(h);
    const std::ptrdiff_t bitsBytes = CDib::BitsBytes(h);
    if (headerBytes < std::ptrdiff_t(sizeof h) || bitsBytes <= 0
        || std::ptrdiff_t(kFileHeaderBytes) + headerBytes > std::ptrdiff_t(file.size())
        || std::ptrdiff_t(head.bfOffBits) + bitsBytes > std::ptrdiff_t(file.size()))
        return false;
    // Rounds up to whole DWORDs: 42 header bytes give 45 / 4 = 11 elements, or 44 bytes.
    info.assign(size_t(headerBytes + 3) / 4, 0);
    std::memcpy(info.data(), file.data() + kFileHeaderBytes, size_t(headerBytes));
    *bits = file.data() + head.bfOffBits;
    return true;
}

} // namespace

void CZarnView::PrintPicturePage(CDC* dc, CPrintInfo* info)
{
    CRect page = info->m_rectDraw;
    page.left += m_rcPrintMargins.left;
    page.top += m_rcPrintMargins.top;
    page.right -= m_rcPrintMargins.right;
    page.bottom -= m_rcPrintMargins.bottom;
    const POINT corners[] = {{page.left, page.top}, {page.right, page.top}, {page.right, page.bottom},
                             {page.left, page.bottom}};
    dc->BeginPath();
    dc->Polyline(corners, 4);
    // Polyline leaves the fourth side open; this joins the last corner to the first.
    dc->CloseFigure();
    dc->EndPath();
    dc->SelectClipPath(RGN_COPY);
    dc->IntersectClipRect(&page);
    std::vector<DWORD> header;
    const BYTE* bits = nullptr;
    if (LocateDib(m_printPicture, header, &bits)) {
        const auto* dib = reinterpret_cast<const BITMAPINFO*>(header.data());
        const int width = dib->bmiHeader.biWidth;
        // A top-down bitmap has a negative biHeight, while the sizes below need the plain row
        // count.
        const int height = std::abs(int(dib->bmiHeader.biHeight));
        dc->SetStretchBltMode(COLORONCOLOR);
        // Integer division truncates: 33 pixels at 50 percent print 16 wide. The result isn't
        // fitted to the page, so any excess is clipped at the margins.
        dc->StretchDIBits(page.left, page.top, width * m_nPicturePercentX / kPercent,
                          height * m_nPicturePercentY / kPercent, 0, 0, width, height, bits, dib, DIB_RGB_COLORS,
                          SRCCOPY);
    }
    // Ends the print loop after this page, picture or not.
    info->m_bContinuePrinting = FALSE;
}
