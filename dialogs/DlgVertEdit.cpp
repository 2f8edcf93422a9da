/*
 * Edits a piece of text, its arrangement and its running direction, with a preview that follows
 * each change. The control handlers draw nothing themselves: they invalidate the preview window,
 * whose paint calls back into DrawPreview. That reads the controls as they stand, not the members,
 * which take the user's input at data exchange.
 */
#include "dialogs/DlgVertEdit.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/UiConstants.h"

namespace {

enum : int {
    IDC_CONTENT = 1294,
    IDC_UP = 1107,
    IDC_DOWN = 1108,
    IDC_PREVIEW = 1090,
    IDC_HORIZONTAL = 1481,
    IDC_VERTICAL = 1482,
};
// Escapements in tenths of a degree, counterclockwise: 900 is a quarter turn, so the text climbs;
// 2700 is three quarters, so it descends.
constexpr int kUpwards = 900;
constexpr int kDownwards = 2700;
constexpr COLORREF kWhite = 0xFFFFFF;

// Pairs of control id and popup number, ended by a pair of zeros.
const DWORD kHelpPopups[] = {IDC_HORIZONTAL, 1, IDC_VERTICAL, 2, IDC_CONTENT, 3, IDC_UP, 4, IDC_DOWN, 5,
                             IDC_PREVIEW, 6, IDOK, 7, IDCANCEL, 8, IDHELP_BUTTON, 9, 0, 0};

} // namespace

void CVertPreview::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    m_pDialog->DrawPreview(&dc, rect);
}

CDlgVertEdit::CDlgVertEdit(const CString& content, const LOGFONTA& font, COLORREF color, CWnd* pParent)
    : CDialog(IDD, pParent), m_strContent(content), m_font(font), m_color(color)
{
    SetHelpTopic("::/Web/dlg_vert_edit.txt", kHelpPopups);
    MapNotify(BN_CLICKED, IDC_HORIZONTAL, &CDlgVertEdit::OnArrangement);
    MapNotify(BN_CLICKED, IDC_VERTICAL, &CDlgVertEdit::OnArrangement);
    MapNotify(BN_CLICKED, IDC_UP, &CDlgVertEdit::OnPreviewChange);
    MapNotify(BN_CLICKED, IDC_DOWN, &CDlgVertEdit::OnPreviewChange);
    MapNotify(EN_CHANGE, IDC_CONTENT, &CDlgVertEdit::OnPreviewChange);
}

void CDlgVertEdit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CONTENT, m_strContent);
    // The id is the first button of its group and the value counts from there: IDC_UP gives 0,
    // IDC_DOWN gives 1.
    DDX_Radio(pDX, IDC_UP, m_nDirection);
    DDX_Radio(pDX, IDC_HORIZONTAL, m_nArrangement);
}

BOOL CDlgVertEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The layout's placeholder gives the preview its place.
    if (CWnd* placeholder = GetDlgItem(IDC_PREVIEW)) {
        CRect rect;
        placeholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        placeholder->ShowWindow(SW_HIDE);
        // The hidden placeholder keeps its own id, so the preview takes the next one.
        m_preview.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, this, IDC_PREVIEW + 1);
    }
    EnableVerticalControls(m_nArrangement == 1);
    if (m_nArrangement == 1) {
        if (CWnd* content = GetDlgItem(IDC_CONTENT))
            GotoDlgCtrl(content);
        // FALSE keeps the dialog manager from moving the focus just given to the text.
        return FALSE;
    }
    return TRUE;
}

void CDlgVertEdit::EnableVerticalControls(BOOL enable)
{
    for (int id : {IDC_CONTENT, IDC_UP, IDC_DOWN})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

void CDlgVertEdit::OnArrangement()
{
    EnableVerticalControls(IsDlgButtonChecked(IDC_VERTICAL) != 0);
    OnPreviewChange();
}

void CDlgVertEdit::OnPreviewChange()
{
    // The edit can report a change while the first data exchange fills it, before OnInitDialog has
    // created the preview.
    if (m_preview.m_hWnd)
        m_preview.Invalidate();
}

void CDlgVertEdit::DrawPreview(CDC* dc, const RECT& rectIn)
{
    const CRect rect(rectIn);
    dc->FillSolidRect(rect, kWhite);
    CString text;
    GetDlgItemText(IDC_CONTENT, text);
    if (!IsDlgButtonChecked(IDC_VERTICAL) || text.IsEmpty())
        return;
    const bool down = IsDlgButtonChecked(IDC_DOWN) != 0;
    LOGFONTA lf = m_font;
    // GDI's default graphics mode wants both angles equal. The change is made on a copy, so m_font
    // stays unturned.
    lf.lfEscapement = lf.lfOrientation = down ? kDownwards : kUpwards;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&font);
    const CSize extent = dc->GetTextExtent(text);
    // The origin is the top left corner of the unturned text. Turned downwards, the glyphs reach
    // left from it, so x moves in by the line height: with left 0 and height 16, x is 16 and the
    // text covers 0 to 16. Turned upwards they reach right, so x is the left edge and the text
    // starts at the bottom.
    const int x = down ? rect.left + extent.cy : rect.left;
    const int y = down ? rect.top + 1 : rect.bottom - 1;
    dc->SetTextColor(m_color);
    dc->SetBkMode(TRANSPARENT);
    dc->ExtTextOut(x, y, ETO_CLIPPED, rect, text);
    // The local font must leave the device context before its destructor deletes it.
    dc->SelectObject(old);
}
