/*
 * Keeps the four margin edits in a fixed text form and lets the margins out only if the page can
 * hold them. NormalizeEdits rewrites the edits when the dialog opens and again in OnOK, before
 * UpdateData turns them into numbers. OK is disabled at the start and enabled by the first
 * EN_CHANGE from any of the edits.
 */
#include "dialogs/DlgPageMargin.h"

namespace {

enum : int { IDC_LEFT = 1194, IDC_TOP = 1195, IDC_RIGHT = 1196, IDC_BOTTOM = 1197 };
constexpr int kEdits[] = {IDC_LEFT, IDC_TOP, IDC_RIGHT, IDC_BOTTOM};
constexpr UINT kStrMarginsTooLarge = 343;
constexpr double kMaxMargin = 100;

} // namespace

CString NormalizeMarginText(const CString& in)
{
    CString text = in;
    // Leading minus signs are dropped, but one further in becomes a zero like any other stray
    // character: "1-2" gives "102.00".
    text.TrimLeft('-');
    for (int i = 0; i < text.GetLength(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && text[i] != '.')
            text.SetAt(i, '0');
    if (text.IsEmpty())
        return CString("0.00");
    const int dot = text.Find('.');
    if (dot < 0)
        return text + ".00";
    const int decimals = text.GetLength() - dot - 1;
    // Extra decimals are cut, not rounded: in "1.239" the dot is at 1, so Left(4) leaves "1.23".
    if (decimals > 2)
        return text.Left(dot + 3);
    if (decimals == 0)
        return text + "00";
    if (decimals == 1)
        return text + "0";
    return text;
}

CDlgPageMargin::CDlgPageMargin(CWnd* pParent) : CDialog(IDD, pParent)
{
    for (int id : kEdits)
        MapNotify(EN_CHANGE, UINT(id), &CDlgPageMargin::OnEditChange);
}

CDlgPageMargin::CDlgPageMargin(double pageWidth, double pageHeight, double left, double top, double right,
                               double bottom, CWnd* pParent)
    : CDlgPageMargin(pParent)
{
    m_dPageWidth = pageWidth;
    m_dPageHeight = pageHeight;
    m_dLeft = left;
    m_dTop = top;
    m_dRight = right;
    m_dBottom = bottom;
}

void CDlgPageMargin::NormalizeEdits()
{
    for (int id : kEdits) {
        CString text;
        GetDlgItemText(id, text);
        const CString normal = NormalizeMarginText(text);
        if (normal != text)
            SetDlgItemText(id, normal);
    }
}

BOOL CDlgPageMargin::OnInitDialog()
{
    CDialog::OnInitDialog();
    NormalizeEdits();
    // This must follow NormalizeEdits, because setting an edit's text sends EN_CHANGE and
    // OnEditChange would enable OK again.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    for (int id : kEdits)
        SelectTextOnFocus(id);
    GotoDlgCtrl(GetDlgItem(IDC_LEFT));
    // FALSE keeps the focus set by hand above; TRUE would let the dialog choose the control.
    return FALSE;
}

void CDlgPageMargin::DoDataExchange(CDataExchange* pDX)
{
    double* values[] = {&m_dLeft, &m_dTop, &m_dRight, &m_dBottom};
    for (int i = 0; i < 4; ++i) {
        DDX_Text(pDX, kEdits[i], *values[i]);
        DDV_MinMaxDouble(pDX, *values[i], 0, kMaxMargin);
    }
}

void CDlgPageMargin::OnEditChange()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

void CDlgPageMargin::OnOK()
{
    NormalizeEdits();
    if (!UpdateData(TRUE))
        return;
    // More than one unit must remain between opposite margins. On a page 21 wide, 10 and 10 are
    // refused (21 >= 21) while 9.9 and 10 pass (20.9). A page size left at 0 refuses every input,
    // so the caller must supply it.
    if (m_dTop + m_dBottom + 1 >= m_dPageHeight || m_dLeft + m_dRight + 1 >= m_dPageWidth) {
        AfxMessageBox(kStrMarginsTooLarge);
        return;
    }
    EndDialog(IDOK);
}
