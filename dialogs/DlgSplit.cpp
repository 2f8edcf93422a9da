/*
 * Asks for a number of rows and columns and refuses counts that would cut the cell into parts
 * below the minimum size. The limits come from the cell's size and bound both the arrows and the
 * typed values checked in OnOK. OK starts disabled and is enabled by a change in either field.
 */
#include "dialogs/DlgSplit.h"

#include "dialogs/UpDownField.h"
#include "platform/core/MessageBox.h"

#include <cstdint>

namespace {

enum : int { IDC_ROWS = 1175, IDC_COLUMNS = 1176 };
constexpr UINT kStrTooManyColumns = 158;
constexpr UINT kStrTooManyRows = 159;

const DWORD kHelpPopups[] = {IDC_ROWS, 1, IDC_COLUMNS, 2, IDOK, 3, IDCANCEL, 4, IDHELP_BUTTON, 5, 0, 0};

} // namespace

// A minimum of zero or less becomes 1, since MaxRows and MaxColumns divide by it.
CDlgSplit::CDlgSplit(int left, int top, int right, int bottom, int minimum, CWnd* pParent)
    : CDialog(IDD, pParent), m_rcCell(left, top, right, bottom), m_nMinimum(minimum > 0 ? minimum : 1)
{
    SetHelpTopic("::/Web/dlg_split.txt", kHelpPopups);
    MapNotify(EN_CHANGE, IDC_ROWS, &CDlgSplit::OnFieldChange);
    MapNotify(EN_CHANGE, IDC_COLUMNS, &CDlgSplit::OnFieldChange);
}

// The division drops the remainder: a cell 100 high with a minimum of 30 takes 3 rows.
int CDlgSplit::MaxRows() const { return m_rcCell.Height() / m_nMinimum; }
int CDlgSplit::MaxColumns() const { return m_rcCell.Width() / m_nMinimum; }

BOOL CDlgSplit::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The arrows' upper bounds are 16-bit values.
    AttachUpDown(this, m_rowSpin, IDC_ROWS, kUpDownId, 1, int16_t(MaxRows()));
    AttachUpDown(this, m_columnSpin, IDC_COLUMNS, kUpDownId, 1, int16_t(MaxColumns()));
    // Disabled after the fields are filled, because filling them can raise EN_CHANGE, which
    // enables OK.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    if (CWnd* rows = GetDlgItem(IDC_ROWS))
        GotoDlgCtrl(rows);
    // FALSE keeps the focus on the field chosen above.
    return FALSE;
}

// OK waits for a count to be typed or stepped.
void CDlgSplit::OnFieldChange()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

void CDlgSplit::OnOK()
{
    BOOL columnsRead = FALSE, rowsRead = FALSE;
    const int columns = int(GetDlgItemInt(IDC_COLUMNS, &columnsRead, FALSE));
    const int rows = int(GetDlgItemInt(IDC_ROWS, &rowsRead, FALSE));
    // A field that does not read as a number skips its limit check.
    if (columnsRead && columns > MaxColumns()) {
        AfxMessageBox(kStrTooManyColumns, MB_OK);
        return;
    }
    if (rowsRead && rows > MaxRows()) {
        AfxMessageBox(kStrTooManyRows, MB_OK);
        return;
    }
    CDialog::OnOK();
}

void CDlgSplit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ROWS, m_nRows);
    DDX_Text(pDX, IDC_COLUMNS, m_nColumns);
}
