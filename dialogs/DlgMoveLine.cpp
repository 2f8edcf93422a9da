/*
 * Lets the user choose a line, a direction and a distance, and checks the move without carrying it
 * out; the caller reads the choices through the getters after OK. The line choice decides which
 * pair of direction radios is enabled. OnOK runs the data exchange, rereads the radios and then
 * calls CheckMove, which works on the members these steps have set. A refusal shows a message and
 * keeps the dialog open.
 */
#include "dialogs/DlgMoveLine.h"

#include "dialogs/UpDownField.h"
#include "grid/TableForm.h"
#include "platform/core/NumberParse.h"

namespace {

// The radio ids run in step with the Line and Direction values, so id and value convert by a
// subtraction: 1218 - 1216 = 2 is kRightSide.
enum : int {
    IDC_MARKED = 1216,
    IDC_LAST_LINE = 1220,
    IDC_LEFT = 1211,
    IDC_RIGHT = 1212,
    IDC_UP = 1213,
    IDC_DOWN = 1214,
    IDC_DISTANCE = 1215,
    IDC_JOINT = 1221,
    IDC_UNIT_LEFT = 1190,
    IDC_UNIT_TOP = 1191,
    IDC_UNIT_RIGHT = 1192,
    IDC_UNIT_BOTTOM = 1193,
};

constexpr int kMaxDistance = 1000;
constexpr UINT kStrUnknownFailure = 154;
constexpr UINT kStrCannotMove = 155;
constexpr UINT kStrNoDirection = 156;
constexpr UINT kStrTooFar = 157;
enum Line { kMarked = 0, kLeftSide = 1, kRightSide = 2, kTopSide = 3, kBottomSide = 4 };
enum Direction { kToLeft = 0, kToRight = 1, kUp = 2, kDown = 3 };

const DWORD kHelpPopups[] = {1216, 1,  1217, 2,  1218, 3,  1219, 4,  1220, 5,  1211, 6,  1212, 7,  1213, 8,
                             1214, 9,  1190, 10, 1192, 11, 1191, 12, 1193, 13, 1215, 14, 1221, 15, IDOK, 16,
                             IDCANCEL, 17, IDHELP_BUTTON, 18, 0, 0};

} // namespace

CDlgMoveLine::CDlgMoveLine(CTableForm* form, const RECT& unitRect, const int corners[4], int markedKind,
                           int markedPosition, CWnd* pParent)
    : CDialog(IDD, pParent), m_pForm(form), m_pFormDC(form ? form->GetDC() : nullptr), m_rcUnit(unitRect),
      m_nMarkedKind(markedKind), m_nMarkedPosition(markedPosition)
{
    // Copied, so the dialog does not depend on the caller's array later on.
    for (int i = 0; i < 4; ++i)
        m_corners[i] = corners[i];
    SetHelpTopic("::/Web/dlg_move_line.txt", kHelpPopups);
    MapNotifyRange(BN_CLICKED, IDC_MARKED, IDC_LAST_LINE, &CDlgMoveLine::OnLineChoice);
    MapNotifyRange(BN_CLICKED, IDC_LEFT, IDC_DOWN, &CDlgMoveLine::OnDirection);
    MapNotify(BN_CLICKED, IDC_JOINT, &CDlgMoveLine::OnJoint);
    MapNotify(EN_CHANGE, IDC_DISTANCE, &CDlgMoveLine::OnDistanceChange);
}

BOOL CDlgMoveLine::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With no marked line the left side is the starting choice and the marked radio is disabled.
    m_nLine = m_nMarkedKind ? kMarked : kLeftSide;
    CheckDlgButton(IDC_MARKED + m_nLine, BST_CHECKED);
    if (!m_nMarkedKind)
        if (CWnd* marked = GetDlgItem(IDC_MARKED))
            marked->EnableWindow(FALSE);
    SetDlgItemInt(IDC_UNIT_LEFT, UINT(m_rcUnit.left));
    SetDlgItemInt(IDC_UNIT_TOP, UINT(m_rcUnit.top));
    SetDlgItemInt(IDC_UNIT_RIGHT, UINT(m_rcUnit.right));
    SetDlgItemInt(IDC_UNIT_BOTTOM, UINT(m_rcUnit.bottom));
    AttachUpDown(this, m_spin, IDC_DISTANCE, kUpDownId, 0, kMaxDistance);
    // Follows the filling of the fields, whose change notifications could otherwise leave OK
    // enabled.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    SelectTextOnFocus(IDC_DISTANCE);
    UpdateDirectionRadios();
    return TRUE;
}

void CDlgMoveLine::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DISTANCE, m_nDistance);
    DDV_MinMaxInt(pDX, m_nDistance, 0, kMaxDistance);
    DDX_Check(pDX, IDC_JOINT, m_bJoint);
}

bool CDlgMoveLine::IsVerticalChoice() const
{
    return m_nLine == kMarked ? m_nMarkedKind == 1 : (m_nLine == kLeftSide || m_nLine == kRightSide);
}

// A vertical line moves left or right, a horizontal one up or down; the
// first direction it may take is chosen.
void CDlgMoveLine::UpdateDirectionRadios()
{
    const bool vertical = IsVerticalChoice();
    // For a vertical line the left and right radios are enabled; for a horizontal one the
    // comparison turns round and enables up and down.
    for (int id = IDC_LEFT; id <= IDC_DOWN; ++id)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow((id <= IDC_RIGHT) == vertical);
    m_nDirection = vertical ? kToLeft : kUp;
    CheckRadioButton(IDC_LEFT, IDC_DOWN, IDC_LEFT + m_nDirection);
}

void CDlgMoveLine::OnLineChoice(UINT id)
{
    m_nLine = int(id) - IDC_MARKED;
    UpdateDirectionRadios();
}

void CDlgMoveLine::OnDirection(UINT id) { m_nDirection = int(id) - IDC_LEFT; }

void CDlgMoveLine::OnJoint() { m_bJoint = IsDlgButtonChecked(IDC_JOINT) == BST_CHECKED; }

// Enables OK for a whole number other than 0. The upper limit is left to the data exchange: 2000
// enables OK, but OnOK then stops at UpdateData.
void CDlgMoveLine::OnDistanceChange()
{
    CString text;
    GetDlgItemText(IDC_DISTANCE, text);
    int64_t value = 0;
    const bool number = ParseInteger(text, value) == NumberParse::Ok;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(number && value != 0);
}

// Finds the line's two end nodes, asks the form for the range along the axis of movement and
// compares the new position with it. m_nLine, m_nDirection, m_nDistance and m_bJoint must be
// current before the call.
UINT CDlgMoveLine::CheckMove()
{
    // The line: the marked one, or two corners of the unit.
    int first = -1, second = -1;
    switch (m_nLine) {
    case kMarked:
        first = m_pForm->GetLineSelFirst();
        second = m_pForm->GetLineSelSecond();
        break;
    case kLeftSide: first = m_corners[0], second = m_corners[3]; break;
    case kRightSide: first = m_corners[1], second = m_corners[2]; break;
    case kTopSide: first = m_corners[0], second = m_corners[1]; break;
    case kBottomSide: first = m_corners[3], second = m_corners[2]; break;
    default: return kStrUnknownFailure;
    }
    // OnOK sets -1 when no direction radio is checked.
    if (m_nDirection < 0)
        return kStrNoDirection;
    // The range calls below run with the DC the form had when the dialog was built.
    m_pForm->SetDC(m_pFormDC);
    const bool across = m_nDirection == kToLeft || m_nDirection == kToRight;
    RECT range{};
    if (m_bJoint)
        across ? m_pForm->GetWholeLineRangeX(&range, 0, first, second)
               : m_pForm->GetWholeLineRangeY(&range, 0, first, second);
    else
        across ? m_pForm->GetLineRangeX(&range, 0, first, second) : m_pForm->GetLineRangeY(&range, 0, first, second);
    // Only the pair of edges for the chosen axis is compared; equal edges leave no room to move at
    // all.
    if (across ? range.left == range.right : range.top == range.bottom)
        return kStrCannotMove;
    const int d = m_nDistance;
    // The positions the move starts from, and which directions are checked.
    bool ok = true;
    switch (m_nLine) {
    case kMarked:
        if (m_nDirection == kToLeft)
            ok = m_nMarkedPosition - d >= range.left;
        else if (m_nDirection == kUp)
            ok = m_nMarkedPosition - d >= range.top;
        break;
    case kLeftSide:
    // With a left side at 100 and a range of 80 to 130, a distance of 25 to the left gives 75 and
    // is refused, while 125 to the right passes. A joint move to the right is not held to the
    // range's right edge.
    case kRightSide: {
        const int at = m_nLine == kLeftSide ? m_rcUnit.left : m_rcUnit.right;
        if (m_nDirection == kToLeft)
            ok = at - d >= range.left;
        else if (m_nDirection == kToRight && !m_bJoint)
            ok = at + d <= range.right;
        break;
    }
    default: {
        const int at = m_nLine == kTopSide ? m_rcUnit.top : m_rcUnit.bottom;
        if (m_nDirection == kUp)
            ok = at - d >= range.top;
        else if (m_nDirection == kDown && !m_bJoint)
            ok = at + d <= range.bottom;
        break;
    }
    }
    // 0 can stand for no refusal because the message ids are all nonzero.
    return ok ? 0 : kStrTooFar;
}

void CDlgMoveLine::OnOK()
{
    // A failed exchange or range check keeps the dialog open before any radio is read.
    if (!UpdateData(TRUE))
        return;
    // With no line radio checked this goes negative, and CheckMove answers with its default case.
    m_nLine = GetCheckedRadioButton(IDC_MARKED, IDC_LAST_LINE) - IDC_MARKED;
    const int checked = GetCheckedRadioButton(IDC_LEFT, IDC_DOWN);
    m_nDirection = checked ? checked - IDC_LEFT : -1;
    // A distance of 0 moves nothing, so the form is not asked for a range.
    if (m_nDistance == 0) {
        EndDialog(IDOK);
        return;
    }
    if (const UINT refusal = CheckMove()) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    EndDialog(IDOK);
}
