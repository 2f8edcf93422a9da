/*
 * Lets the user set four distances between a frame and its content and pick a scope for them.
 * OnInitDialog fills the fields and leaves OK disabled; a later edit or the zero button enables
 * it. OnOK parses the fields and stores offsets and scope for the getters only when none is
 * negative. m_bInitialising keeps the dialog's own writes to the fields from counting as edits.
 */
#include "dialogs/DlgInnerFrame.h"

#include "dialogs/UpDownField.h"
#include "platform/core/NumberParse.h"

#include <algorithm>

namespace {

// The ids from IDC_LEFT to IDC_BOTTOM must stay consecutive, as the notify range, the loop in
// OnZero and the indexing in OnOK all count through them.
enum : int {
    IDC_LEFT = 1194,
    IDC_TOP = 1195,
    IDC_RIGHT = 1196,
    IDC_BOTTOM = 1197,
    IDC_ZERO = 1201,
    IDC_UNIT = 1202,
    IDC_REGION = 1203,
    IDC_ALL = 1204,
    IDC_FRAME_LEFT = 1190,
};

constexpr UINT kStrInvalid = 126;

} // namespace

CDlgInnerFrame::CDlgInnerFrame(const RECT& frame, const RECT& offsets, int hasRegion, CWnd* pParent)
    : CDialog(IDD, pParent), m_rcFrame(frame), m_offsets(offsets), m_bHasRegion(hasRegion)
{
    MapNotifyRange(EN_CHANGE, IDC_LEFT, IDC_BOTTOM, &CDlgInnerFrame::OnEditRange);
    MapNotify(BN_CLICKED, IDC_ZERO, &CDlgInnerFrame::OnZero);
}

void CDlgInnerFrame::OnEditRange(UINT) { OnEdit(); }

BOOL CDlgInnerFrame::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int frame[4] = {m_rcFrame.left, m_rcFrame.top, m_rcFrame.right, m_rcFrame.bottom};
    for (int i = 0; i < 4; ++i)
        SetDlgItemInt(IDC_FRAME_LEFT + i, UINT(frame[i]));
    // Left and right offsets reach across the frame, top and bottom down it.
    const int ids[4] = {IDC_LEFT, IDC_TOP, IDC_RIGHT, IDC_BOTTOM};
    const int reach[4] = {m_rcFrame.Width(), m_rcFrame.Height(), m_rcFrame.Width(), m_rcFrame.Height()};
    const int current[4] = {m_offsets.left, m_offsets.top, m_offsets.right, m_offsets.bottom};
    // Setting an edit's text sends EN_CHANGE at once, so without the flag OnEdit would enable OK
    // while the fields are being filled.
    m_bInitialising = true;
    for (int i = 0; i < 4; ++i) {
        AttachUpDown(this, m_spins[i], ids[i], kUpDownId, 0, reach[i]);
        SetDlgItemInt(ids[i], UINT(m_bHasRegion ? 0 : current[i]));
        SelectTextOnFocus(ids[i]);
    }
    m_bInitialising = false;
    if (m_bHasRegion) {
        m_nScope = 1;
        CheckDlgButton(IDC_REGION, BST_CHECKED);
    } else {
        CheckDlgButton(IDC_UNIT, BST_CHECKED);
        if (CWnd* region = GetDlgItem(IDC_REGION))
            region->EnableWindow(FALSE);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    return TRUE;
}

void CDlgInnerFrame::MakeOkDefault()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
    SetDefID(IDOK);
}

void CDlgInnerFrame::OnEdit()
{
    if (!m_bInitialising)
        MakeOkDefault();
}

void CDlgInnerFrame::OnZero()
{
    m_bInitialising = true;
    for (int id = IDC_LEFT; id <= IDC_BOTTOM; ++id)
        SetDlgItemText(id, "0");
    m_bInitialising = false;
    MakeOkDefault();
    if (CWnd* ok = GetDlgItem(IDOK))
        GotoDlgCtrl(ok);
}

void CDlgInnerFrame::OnOK()
{
    // Read top, left, right, bottom: the first negative one is refused.
    int values[4] = {};
    const int order[4] = {IDC_TOP, IDC_LEFT, IDC_RIGHT, IDC_BOTTOM};
    for (const int id : order) {
        CString text;
        GetDlgItemText(id, text);
        const int value = TextToInt(text);
        if (value < 0) {
            AfxMessageBox(kStrInvalid, MB_OK);
            if (CWnd* edit = GetDlgItem(id))
                GotoDlgCtrl(edit);
            return;
        }
        // Stored by id, not by reading order: IDC_TOP is read first but lands in 1195 - 1194 = 1,
        // the top slot of the rectangle.
        values[id - IDC_LEFT] = value;
    }
    m_offsets = CRect(values[0], values[1], values[2], values[3]);
    // IDC_REGION gives 1203 - 1202 = 1; with no radio checked the call returns 0, and the negative
    // difference is raised to scope 0.
    m_nScope = std::max(0, GetCheckedRadioButton(IDC_UNIT, IDC_ALL) - IDC_UNIT);
    EndDialog(IDOK);
}
