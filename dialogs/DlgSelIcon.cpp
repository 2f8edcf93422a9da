/*
 * Shows an image list as a scrolling grid of cells and lets the user pick, add or remove an icon.
 * Icons() chooses the list, the document's or the dialog's own, and the drawing and editing go
 * through it. The scroll position is held as the index of the first visible icon, while the bar
 * counts rows, so the code converts between them by IconsPerRow. Clicks and edits change
 * m_nCurrent or the list first and then refresh the area, the number shown and the buttons from
 * them.
 */
#include "dialogs/DlgSelIcon.h"

#include "calc/ExceptionText.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FileDialog.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kProgramIcons = 237;
constexpr int kOwnInitial = 17;
constexpr int kOwnGrow = 7;
constexpr UINT IDS_NOT_BITMAP = 135;

// Pairs of a control id and its popup number, closed by 0, 0.
const DWORD kHelpPopups[] = {CDlgSelIcon::IDC_ICONS, 1, CDlgSelIcon::IDC_CURRENT, 2, CDlgSelIcon::IDC_DELETE, 3,
                             CDlgSelIcon::IDC_ADD,   4, IDOK, 5, IDCANCEL, 6, IDHELP_BUTTON, 7, 0, 0};

} // namespace

CDlgSelIcon::CDlgSelIcon(CZarnDoc* doc, BOOL editable, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_bEditable(editable)
{
    SetHelpTopic("::/Web/dlg_sel_icon.txt", kHelpPopups);
    MapNotify(BN_CLICKED, IDC_DELETE, &CDlgSelIcon::OnDelete);
    MapNotify(BN_CLICKED, IDC_ADD, &CDlgSelIcon::OnAdd);
}

// Needs a document, as the pointer isn't tested here; Icons() calls it only when there is one.
CImageList& CDlgSelIcon::OwnerIcons() { return m_pDoc->GetImageList(); }

int CDlgSelIcon::IconCount() const
{
    return m_pDoc ? m_pDoc->GetImageList().GetImageCount() : m_ownIcons.GetImageCount();
}

BOOL CDlgSelIcon::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pDoc) {
        m_ownIcons.Create(kCell, kCell, ILC_COLOR24, kOwnInitial, kOwnGrow);
        CBitmap strip;
        if (strip.LoadBitmap(kProgramIcons))
            m_ownIcons.Add(&strip, static_cast<CBitmap*>(nullptr));
        // Without a document the opener's m_nCurrent is overwritten, and the first icon is
        // current.
        m_nCurrent = 0;
    }
    // The click handler gets no position, so it asks for the cursor's, which is in screen
    // coordinates, and converts it to the area's own before the hit test.
    m_area.PlaceOver(this, IDC_ICONS, [this](CDC* dc, const CRect& area) { Draw(dc, area); }, [this] {
        POINT cursor{};
        GetCursorPos(&cursor);
        m_area.ScreenToClient(&cursor);
        SelectIconAt(cursor);
    });
    m_bar.SubclassDlgItem(IDC_BAR, this);
    if (!m_bEditable)
        for (int id : {IDC_DELETE, IDC_ADD})
            if (CWnd* button = GetDlgItem(id))
                button->ShowWindow(SW_HIDE);
    // Must follow the placing of the area and the subclassing of the bar: the row counts come from
    // the area's size, and without a bar window the update returns at once.
    UpdateScrollBar();
    ShowCurrent();
    UpdateButtons();
    return TRUE;
}

int CDlgSelIcon::IconsPerRow() const
{
    CRect area;
    m_area.GetClientRect(&area);
    // At least 1 even in an area narrower than a cell, because Draw, UpdateScrollBar and IconAt
    // divide or multiply by it.
    return std::max(1, area.Width() / kCell);
}

int CDlgSelIcon::VisibleRows() const
{
    CRect area;
    m_area.GetClientRect(&area);
    return std::max(1, area.Height() / kCell);
}

// Starts at the first visible icon and stops at the first row that doesn't fit whole, so no cell
// is cut off at the bottom.
void CDlgSelIcon::Draw(CDC* dc, const CRect& area)
{
    dc->FillSolidRect(&area, GetSysColor(COLOR_WINDOW));
    const int count = IconCount();
    const int perRow = IconsPerRow();
    for (int i = m_nFirstVisible; i < count; ++i) {
        const int row = (i - m_nFirstVisible) / perRow;
        const CPoint at(area.left + (i - m_nFirstVisible) % perRow * kCell, area.top + row * kCell);
        if (at.y + kCell > area.bottom)
            break;
        Icons().Draw(dc, i, at, ILD_NORMAL);
        if (i == m_nCurrent) {
            CRect mark(at.x, at.y, at.x + kCell, at.y + kCell);
            dc->DrawFocusRect(&mark);
        }
    }
}

void CDlgSelIcon::UpdateScrollBar()
{
    if (!m_bar.GetSafeHwnd())
        return;
    const int perRow = IconsPerRow();
    const int count = IconCount();
    // The index of the last row, counted from 0. With 10 icons per row, 41 icons give 4 - 0 = 4
    // and 40 give 4 - 1 = 3. An empty list gives -1, which the next line raises to 0.
    int maximum = count / perRow - (count % perRow == 0 ? 1 : 0);
    maximum = std::max(0, maximum);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = UINT(VisibleRows());
    // Rounds up to a whole row: with 10 per row, a first visible icon of 20 gives row 2 and 25
    // would give row 3.
    info.nPos = (m_nFirstVisible + perRow - 1) / perRow;
    m_bar.SetScrollInfo(&info);
}

void CDlgSelIcon::ScrollToRow(int row)
{
    int minimum = 0;
    int maximum = 0;
    m_bar.GetScrollRange(&minimum, &maximum);
    // The last allowed row is the one that puts the end of the list at the bottom. With a maximum
    // of 9 and 4 visible rows it is 9 - 4 + 1 = 6, showing rows 6 to 9. When all rows fit, the
    // limit drops to 0 or below and the minimum wins.
    row = std::max(minimum, std::min(row, maximum - VisibleRows() + 1));
    m_nFirstVisible = std::max(0, row) * IconsPerRow();
    m_bar.SetScrollPos(std::max(0, row));
    m_area.Redraw();
}

void CDlgSelIcon::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != &m_bar)
        return;
    // Read before the switch, so at SB_ENDSCROLL it is the position that the earlier paging or
    // thumb messages left in the bar. ScrollToRow then limits it and moves the icons.
    const int row = m_bar.GetScrollPos();
    int minimum = 0;
    int maximum = 0;
    m_bar.GetScrollRange(&minimum, &maximum);
    switch (nSBCode) {
    case SB_LINEUP: ScrollToRow(row - 1); break;
    case SB_LINEDOWN: ScrollToRow(row + 1); break;
    // The others move the bar and take effect when the scrolling ends.
    case SB_PAGEUP: m_bar.SetScrollPos(row - VisibleRows()); break;
    case SB_PAGEDOWN: m_bar.SetScrollPos(row + VisibleRows()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: m_bar.SetScrollPos(int(nPos)); break;
    case SB_TOP: m_bar.SetScrollPos(minimum); break;
    case SB_BOTTOM: m_bar.SetScrollPos(maximum); break;
    case SB_ENDSCROLL: ScrollToRow(row); break;
    default: break;
    }
}

int CDlgSelIcon::IconAt(CPoint point) const
{
    // Tested before dividing, since integer division rounds toward zero and a point at -5 would
    // count as column 0.
    if (point.x < 0 || point.y < 0)
        return -1;
    const int perRow = IconsPerRow();
    const int column = point.x / kCell;
    if (column >= perRow)
        return -1;
    // With 10 per row and 20 as the first visible icon, the point (35, 20) is in column 2 of the
    // second row shown: 1 * 10 + 20 + 2 = 32.
    const int index = point.y / kCell * perRow + m_nFirstVisible + column;
    return index < IconCount() ? index : -1;
}

void CDlgSelIcon::SelectIconAt(CPoint point)
{
    const int index = IconAt(point);
    // A click beside the icons keeps the current one, so a click can't bring back the state of
    // none chosen.
    if (index < 0 || index == m_nCurrent)
        return;
    m_nCurrent = index;
    m_area.Redraw();
    ShowCurrent();
    UpdateButtons();
}

void CDlgSelIcon::ShowCurrent()
{
    CString text;
    if (m_nCurrent >= 0)
        text.Format("%d", m_nCurrent);
    SetDlgItemText(IDC_CURRENT, text);
}

void CDlgSelIcon::UpdateButtons()
{
    // Also covers -1, with no icon chosen. OnDelete makes the same test itself and doesn't rely on
    // the button's state.
    if (CWnd* button = GetDlgItem(IDC_DELETE))
        button->EnableWindow(m_nCurrent >= kFixedIcons);
}

// Called after the list has been altered. Without a document there is nothing to notify, and only
// the display is brought up to date.
void CDlgSelIcon::Changed()
{
    if (m_pDoc)
        m_pDoc->NotePendingChange();
    UpdateScrollBar();
    m_area.Redraw();
    ShowCurrent();
    UpdateButtons();
}

void CDlgSelIcon::OnDelete()
{
    if (m_nCurrent < kFixedIcons || !Icons().Remove(m_nCurrent))
        return;
    // The icon after the removed one moves into its place and becomes current. Removing the last
    // one steps back: of 45 icons, removing 44 leaves 44 and makes 43 current.
    m_nCurrent = std::min(m_nCurrent, IconCount() - 1);
    Changed();
}

void CDlgSelIcon::OnAdd()
{
    CFileDialog box(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    CString::FromUtf8("位图文件(*.bmp)|*.bmp||"), this);
    if (box.DoModal() == IDOK && AddIconFromFile(box.GetPathName()))
        Changed();
}

BOOL CDlgSelIcon::AddIconFromFile(const CString& path)
{
    char signature[2] = {};
    try {
        // The file object lives only inside the try block, so the file is closed again before
        // LoadBitmapFile opens it by path.
        CFile file(path, CFile::modeRead);
        // A file shorter than two bytes fails the signature test below through the cleared first
        // byte.
        if (file.Read(signature, 2) != 2)
            signature[0] = 0;
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e));
        e->Delete();
        return FALSE;
    }
    CBitmap picture;
    if (signature[0] != 'B' || signature[1] != 'M' || !picture.LoadBitmapFile(path)) {
        AfxMessageBox(IDS_NOT_BITMAP);
        return FALSE;
    }
    // The top-left corner, unscaled, on white; black is the transparent colour.
    CDC cellDC;
    CDC pictureDC;
    cellDC.CreateCompatibleDC(nullptr);
    pictureDC.CreateCompatibleDC(nullptr);
    CBitmap cell;
    cell.CreateCompatibleBitmap(&cellDC, kCell, kCell);
    CBitmap* oldCell = cellDC.SelectObject(&cell);
    CBitmap* oldPicture = pictureDC.SelectObject(&picture);
    cellDC.FillSolidRect(0, 0, kCell, kCell, RGB(255, 255, 255));
    const CSize size = picture.GetBitmapDimension();
    // Copies no more than the picture has. A size of 10 by 20 copies 10 by 16 pixels, and the six
    // columns on the right keep the white fill.
    cellDC.BitBlt(0, 0, std::min<int>(kCell, size.cx), std::min<int>(kCell, size.cy), &pictureDC, 0, 0, SRCCOPY);
    // Both bitmaps must leave their device contexts first: the image list can't take a bitmap that
    // is still selected, and the contexts must not be destroyed holding them.
    cellDC.SelectObject(oldCell);
    pictureDC.SelectObject(oldPicture);
    return Icons().Add(&cell, RGB(0, 0, 0)) >= 0;
}
