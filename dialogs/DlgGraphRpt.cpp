/*
 * Asks for three numbers and checks them. OnInitDialog attaches arrows to the boxes listed in
 * kFields, and DoDataExchange moves the values between the boxes and the public members, which the
 * caller reads afterwards.
 */
#include "dialogs/DlgGraphRpt.h"

#include "dialogs/UpDownField.h"

namespace {

constexpr int kMaxItems = 100;
constexpr int kMaxSize = 1000;

// Ties an edit box to its arrows and upper limit; the lower limit is 1 throughout. DoDataExchange
// repeats these limits, so change both together.
struct NumberField {
    int edit;
    int spin;
    int upper;
};
const NumberField kFields[] = {{CDlgGraphRpt::IDC_ITEMS, 1298, kMaxItems},
                               {CDlgGraphRpt::IDC_ROW_HEIGHT, 1300, kMaxSize},
                               {CDlgGraphRpt::IDC_COLUMN_WIDTH, 1302, kMaxSize}};

} // namespace

CDlgGraphRpt::CDlgGraphRpt(const char* title, CWnd* pParent) : CDialog(IDD, pParent), m_strTitle(title ? title : "")
{
    SetHelpTopic("::/Web/dlg_graph_rpt.txt");
}

BOOL CDlgGraphRpt::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    for (size_t i = 0; i < std::size(kFields); ++i) {
        AttachUpDown(this, m_spins[i], kFields[i].edit, kFields[i].spin, 1, kFields[i].upper);
        SelectTextOnFocus(kFields[i].edit);
    }
    if (CWnd* items = GetDlgItem(IDC_ITEMS))
        GotoDlgCtrl(items);
    // FALSE keeps the focus just given to the item box; TRUE would let the dialog choose it.
    return FALSE;
}

void CDlgGraphRpt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ITEMS, m_nItems);
    DDV_MinMaxUInt(pDX, m_nItems, 1, kMaxItems);
    DDX_Text(pDX, IDC_ROW_HEIGHT, m_nRowHeight);
    DDV_MinMaxUInt(pDX, m_nRowHeight, 1, kMaxSize);
    DDX_Text(pDX, IDC_COLUMN_WIDTH, m_nColumnWidth);
    DDV_MinMaxUInt(pDX, m_nColumnWidth, 1, kMaxSize);
}
