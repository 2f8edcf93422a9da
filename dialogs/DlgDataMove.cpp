/*
 * Asks for a source and a target database path, runs CDataMigrator over them and shows the lines
 * it returns as a numbered report. The dialog alternates between two states set by ShowMoving:
 * idle, with the report visible and the buttons enabled, and moving, with the progress controls in
 * their place. OnOK drives the whole run synchronously and leaves the dialog open afterwards.
 */
#include "dialogs/DlgDataMove.h"

#include "project/DataMigrator.h"
#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr UINT IDS_MOVE_FILTER = 583;
constexpr char kMoveNoSource[] = "没有指定源数据库。";
constexpr char kMoveNoTarget[] = "没有指定目标数据库。";
constexpr char kMoveReportHead[] = "导入结果报告:\r\n";
// Pairs of control id and popup number, closed by 0, 0; the source edit 1664 has popup 1 and the
// target edit 1666 popup 2. Keep new pairs ahead of the closing zeros.
const DWORD kMoveHelpPopups[] = {1664, 1, 1666, 2, 1665, 3, 1667, 4, 1307, 5, IDOK, 6, IDCANCEL, 7, 33128, 8, 0, 0};

} // namespace

CDlgDataMove::CDlgDataMove(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_data_move.txt", kMoveHelpPopups);
    MapNotify(BN_CLICKED, IDC_SOURCE_BROWSE, &CDlgDataMove::OnSourceBrowse);
    MapNotify(BN_CLICKED, IDC_TARGET_BROWSE, &CDlgDataMove::OnTargetBrowse);
}

BOOL CDlgDataMove::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_overall.SubclassDlgItem(IDC_OVERALL, this);
    m_table.SubclassDlgItem(IDC_TABLE, this);
    ShowMoving(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_SOURCE));
    // FALSE tells the dialog manager that the focus has been set by hand; TRUE would let it move
    // the focus to its default control.
    return FALSE;
}

void CDlgDataMove::Browse(int edit)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LoadStringById(IDS_MOVE_FILTER), this);
    const CString& folder = CZarnDoc::GetDocumentFolder();
    if (!folder.IsEmpty())
        dialog.m_strInitialDir = folder;
    // Cancelling leaves the path already in the edit untouched.
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(edit, dialog.GetPathName());
}

void CDlgDataMove::OnSourceBrowse() { Browse(IDC_SOURCE); }
void CDlgDataMove::OnTargetBrowse() { Browse(IDC_TARGET); }

void CDlgDataMove::ShowMoving(BOOL moving)
{
    for (int id : {IDC_MOVING, IDC_OVERALL, IDC_TABLE})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(moving ? SW_SHOW : SW_HIDE);
    // The report goes the opposite way to the progress controls, so the two are never shown
    // together.
    if (CWnd* report = GetDlgItem(IDC_REPORT))
        report->ShowWindow(moving ? SW_HIDE : SW_SHOW);
    for (int id : {IDOK, IDCANCEL})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(!moving);
}

// The base OnOK isn't called, because it would close the dialog before the report could be read.
void CDlgDataMove::OnOK()
{
    CString source, target;
    GetDlgItemText(IDC_SOURCE, source);
    GetDlgItemText(IDC_TARGET, target);
    // The source is tested first, so with both edits empty the message names the source alone.
    if (source.IsEmpty() || target.IsEmpty()) {
        AfxMessageBox(CString::FromUtf8(source.IsEmpty() ? kMoveNoSource : kMoveNoTarget), MB_OK);
        return;
    }
    ShowMoving(TRUE);
    CStringArray lines;
    {
        // The inner block ends the wait cursor and the migrator before the controls are switched
        // back.
        CWaitCursor wait;
        CDataMigrator migrator;
        migrator.SetProgressBars(&m_overall, &m_table);
        migrator.SetPaths(source, target);
        migrator.Migrate(lines);
    }
    ShowMoving(FALSE);
    CString report = CString::FromUtf8(kMoveReportHead);
    // Numbers start at 1, so lines[0] is printed after "1: ".
    for (int i = 0; i < lines.GetSize(); ++i)
        report += FormatString("%d: ", i + 1) + lines[i] + "\r\n";
    SetDlgItemText(IDC_REPORT, report);
}
