/*
 * Shows the message and builds the dialog's picture in memory over the button face colour, so that
 * it blends with the dialog. If either bitmap fails to load, the picture is skipped and the
 * message still appears.
 */
#include "app/DlgException.h"

#include "platform/gdi/DC.h"
#include "res/ResourceIds.h"

namespace {
constexpr int IDC_PICTURE = 1139;
constexpr int IDC_MESSAGE = 1140;
} // namespace

CDlgException::CDlgException(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgException::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_MESSAGE, m_strMessage);
    // The picture with a transparent background: the mask ANDed, then the picture ORed.
    CBitmap mask;
    CBitmap picture;
    CWnd* place = GetDlgItem(IDC_PICTURE);
    if (place && mask.LoadBitmap(ResId::kExceptionMask) && picture.LoadBitmap(ResId::kExceptionPicture)) {
        BITMAP bm;
        mask.GetBitmap(&bm);
        CBitmap shown;
        shown.CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 32, nullptr);
        CDC target;
        target.CreateCompatibleDC(nullptr);
        CBitmap* oldTarget = target.SelectObject(&shown);
        // The background must be painted before the two blits, which only combine with what is
        // there.
        target.FillSolidRect(0, 0, bm.bmWidth, bm.bmHeight, GetSysColor(COLOR_BTNFACE));
        CDC source;
        source.CreateCompatibleDC(nullptr);
        CBitmap* oldSource = source.SelectObject(&mask);
        // White mask pixels keep the background and black ones clear it. The OR that follows fills
        // the cleared pixels: 0xC0 AND 0xFF OR 0x00 stays 0xC0, while 0xC0 AND 0x00 OR 0x35 gives
        // 0x35.
        target.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &source, 0, 0, SRCAND);
        source.SelectObject(&picture);
        target.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &source, 0, 0, SRCPAINT);
        // GDI needs the bitmaps out of the device contexts before they are used elsewhere or
        // deleted.
        source.SelectObject(oldSource);
        target.SelectObject(oldTarget);
        place->SetPicture(&shown);
    }
    return TRUE;
}
