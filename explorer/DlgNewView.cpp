/*
 * Asks for the name and kind of a new view and, for a master-detail view, for tables picked from
 * the relations. The choices form a chain: the master fills the detail box and the detail fills
 * the import box, each by a new scan of the flat relation cells. The window has two sizes,
 * measured once in OnInitDialog, and the two kind buttons switch between them. OnOK copies the
 * selected names into the result strings and closes only when a master-detail view has both master
 * and detail.
 */
#include "explorer/DlgNewView.h"

#include "explorer/ItemNameRules.h"
#include "platform/core/MessageBox.h"

namespace {

enum : int {
    IDC_NAME = 1089,
    IDC_PLAIN = 1200,
    IDC_MASTER_DETAIL = 1201,
    IDC_MASTER = 1202,
    IDC_DETAIL = 1203,
    IDC_IMPORT = 1204,
    IDC_NARROW_EDGE = 1205,
    IDC_EXTERNAL = 1504,
};
constexpr int kMainTableCell = 1;
constexpr int kForeignTableCell = 3;

const DWORD kHelpPopups[] = {IDC_NAME, 1, IDC_PLAIN, 2, IDC_MASTER_DETAIL, 3, IDC_MASTER, 4, IDC_DETAIL, 5,
                             IDC_IMPORT, 6, IDOK, 7, IDCANCEL, 8, IDHELP_BUTTON, 9, 0, 0};

// A table can take part in several relations, so its name is added only when the box does not hold
// it yet; empty names are skipped.
void AddOnce(CComboBox& box, const CString& text)
{
    if (!text.IsEmpty() && box.FindStringExact(-1, text) < 0)
        box.AddString(text);
}

// Gives an empty text when nothing is selected, which OnOK takes as "not chosen".
CString SelectedText(CComboBox& box)
{
    CString text;
    if (box.GetCurSel() >= 0)
        box.GetLBText(box.GetCurSel(), text);
    return text;
}

} // namespace

CDlgNewView::CDlgNewView(const CStringArray& relationCells, int cellsPerRelation, CWnd* pParent)
    : CDialog(IDD, pParent), m_nCellsPerRelation(cellsPerRelation)
{
    m_relationCells.Copy(relationCells);
    SetHelpTopic("::/Web/dlg_new_view.txt", kHelpPopups);
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgNewView::OnNameChange);
    MapNotify(CBN_SELCHANGE, IDC_MASTER, &CDlgNewView::OnMasterChosen);
    MapNotify(CBN_SELCHANGE, IDC_DETAIL, &CDlgNewView::OnDetailChosen);
    MapNotify(BN_CLICKED, IDC_PLAIN, &CDlgNewView::OnPlain);
    MapNotify(BN_CLICKED, IDC_MASTER_DETAIL, &CDlgNewView::OnMasterDetail);
}

// Gives 0 when a relation is too short to hold the foreign table cell, which also rules out a
// division by zero. An incomplete last relation is dropped: 11 cells at 5 each make 2 relations.
int CDlgNewView::RelationCount() const
{
    return m_nCellsPerRelation > kForeignTableCell ? m_relationCells.GetSize() / m_nCellsPerRelation : 0;
}

// With 5 cells per relation, cell 3 of relation 2 is at index 2 * 5 + 3 = 13. The relation must be
// below RelationCount.
const CString& CDlgNewView::Cell(int relation, int cell) const
{
    return m_relationCells[relation * m_nCellsPerRelation + cell];
}

void CDlgNewView::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxItemNameChars);
    DDV_ItemName(pDX, m_strName);
    // The value is the position of the checked button in the group that starts at IDC_PLAIN.
    DDX_Radio(pDX, IDC_PLAIN, m_nType);
    DDX_Check(pDX, IDC_EXTERNAL, m_bExternal);
    DDX_CBIndex(pDX, IDC_IMPORT, m_nImportSel);
    DDX_CBIndex(pDX, IDC_MASTER, m_nMasterSel);
    DDX_CBIndex(pDX, IDC_DETAIL, m_nDetailSel);
}

BOOL CDlgNewView::OnInitDialog()
{
    m_wndMaster.SubclassDlgItem(IDC_MASTER, this);
    m_wndDetail.SubclassDlgItem(IDC_DETAIL, this);
    m_wndImport.SubclassDlgItem(IDC_IMPORT, this);
    CDialog::OnInitDialog();
    // A relation that lacks either table cannot make a master-detail pair and is not offered.
    for (int r = 0; r < RelationCount(); ++r)
        if (!Cell(r, kMainTableCell).IsEmpty() && !Cell(r, kForeignTableCell).IsEmpty())
            AddOnce(m_wndMaster, Cell(r, kMainTableCell));
    m_wndMaster.SetCurSel(-1);
    m_wndDetail.EnableWindow(FALSE);
    m_wndImport.EnableWindow(FALSE);
    // Must be measured before OnPlain below shrinks the window.
    GetWindowRect(&m_rcFull);
    m_rcNarrow = m_rcFull;
    if (CWnd* edge = GetDlgItem(IDC_NARROW_EDGE)) {
        CRect mark;
        edge->GetWindowRect(&mark);
        // Both rectangles are in screen coordinates, so the marker's left edge can serve directly
        // as the narrow window's right edge.
        m_rcNarrow.right = mark.left;
    }
    OnPlain();
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    return FALSE;
}

void CDlgNewView::OnNameChange()
{
    CString name;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItem(IDOK)->EnableWindow(!name.IsEmpty());
}

void CDlgNewView::OnMasterChosen()
{
    const CString master = SelectedText(m_wndMaster);
    m_wndDetail.ResetContent();
    m_wndDetail.EnableWindow(TRUE);
    for (int r = 0; r < RelationCount(); ++r)
        if (Cell(r, kMainTableCell) == master)
            AddOnce(m_wndDetail, Cell(r, kForeignTableCell));
    // No detail is preselected; the user has to choose one.
    m_wndDetail.SetCurSel(-1);
}

// Offers the other main tables of the chosen detail: with relations A-C and B-C, master A and
// detail C, the import box holds B.
void CDlgNewView::OnDetailChosen()
{
    if (m_wndMaster.GetCurSel() < 0)
        return;
    const CString master = SelectedText(m_wndMaster);
    const CString detail = SelectedText(m_wndDetail);
    m_wndImport.ResetContent();
    m_wndImport.EnableWindow(TRUE);
    for (int r = 0; r < RelationCount(); ++r)
        if (Cell(r, kForeignTableCell) == detail && Cell(r, kMainTableCell) != master)
            AddOnce(m_wndImport, Cell(r, kMainTableCell));
    m_wndImport.SetCurSel(-1);
}

// Tells the wide state from the narrow one by geometry, so no flag has to be kept in step with the
// window.
BOOL CDlgNewView::MasterBoxInside() const
{
    CRect box;
    CRect window;
    const_cast<CComboBox&>(m_wndMaster).GetWindowRect(&box);
    GetWindowRect(&window);
    return window.PtInRect(box.TopLeft()) && box.right <= window.right;
}

// Only the width and height of the rectangle are used; SWP_NOMOVE keeps the top left corner where
// it is.
void CDlgNewView::ResizeTo(const CRect& rect)
{
    if (!IsWindowVisible())
        CenterWindow();
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

// Also called by OnInitDialog to give the dialog its narrow start.
void CDlgNewView::OnPlain()
{
    if (IsDlgButtonChecked(IDC_PLAIN) && MasterBoxInside())
        ResizeTo(m_rcNarrow);
    GetDlgItem(IDC_EXTERNAL)->EnableWindow(TRUE);
}

void CDlgNewView::OnMasterDetail()
{
    if (IsDlgButtonChecked(IDC_MASTER_DETAIL) && !MasterBoxInside())
        ResizeTo(m_rcFull);
    // A master/detail view reads the project's own tables.
    CheckDlgButton(IDC_EXTERNAL, 0);
    GetDlgItem(IDC_EXTERNAL)->EnableWindow(FALSE);
}

// UpdateData comes first because it fills m_nType, which decides whether tables are needed. For a
// plain view the table strings are left untouched.
void CDlgNewView::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strName.IsEmpty()) {
        AfxMessageBox(CString::FromUtf8("视图名称不能为空！"));
        return;
    }
    if (m_nType == 1) {
        m_strMaster = SelectedText(m_wndMaster);
        if (m_strMaster.IsEmpty()) {
            AfxMessageBox(CString::FromUtf8("创建主从视图必须指定主表和从表！"));
            return;
        }
        m_strDetail = SelectedText(m_wndDetail);
        if (m_strDetail.IsEmpty()) {
            AfxMessageBox(CString::FromUtf8("没有指定从表！"));
            return;
        }
        // May stay empty: unlike master and detail, the import table is optional.
        m_strImport = SelectedText(m_wndImport);
    }
    EndDialog(IDOK);
}
