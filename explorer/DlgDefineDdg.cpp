/*
 * Edits a database project set: a list of project paths that is read from and written to a set
 * file. The list box itself holds the working data, and saving collects the paths from it.
 * m_strPath names the file that a plain save writes to, and m_bChanged records unsaved edits.
 * Adding and removing set that flag, a successful write clears it, and OK relies on it to decide
 * whether to ask and whether a save went through.
 */
#include "explorer/DlgDefineDdg.h"

#include "project/ProjectSetFile.h"
#include "platform/core/StringTable.h"
#include "platform/ui/FileDialog.h"

namespace {

constexpr UINT IDS_PROJECT_FILTER = 584;
constexpr UINT IDS_PROJECT_EXT = 394;
constexpr UINT IDS_SET_FILTER = 590;
constexpr UINT IDS_SET_EXT = 591;
constexpr UINT IDS_TOO_MANY_PROJECTS = 687;
constexpr UINT IDS_ASK_SAVE_SET = 605;

const DWORD kHelpPopups[] = {CDlgDefineDdg::IDC_LIST, 1, CDlgDefineDdg::IDC_ADD,     2, CDlgDefineDdg::IDC_REMOVE,
                             3, CDlgDefineDdg::IDC_OPEN, 4, CDlgDefineDdg::IDC_SAVE,  5, CDlgDefineDdg::IDC_SAVE_AS,
                             6, IDOK, 7, IDHELP_BUTTON, 8, 0, 0};

} // namespace

CDlgDefineDdg::CDlgDefineDdg(const CString& folder, CWnd* pParent) : CDialog(IDD, pParent), m_strFolder(folder)
{
    SetHelpTopic("::/Web/dlg_define_ddg.txt", kHelpPopups);
    MapNotify(BN_CLICKED, IDC_ADD, &CDlgDefineDdg::OnAdd);
    MapNotify(BN_CLICKED, IDC_REMOVE, &CDlgDefineDdg::OnRemove);
    MapNotify(BN_CLICKED, IDC_OPEN, &CDlgDefineDdg::OnOpen);
    MapNotify(BN_CLICKED, IDC_SAVE, &CDlgDefineDdg::OnSave);
    MapNotify(BN_CLICKED, IDC_SAVE_AS, &CDlgDefineDdg::OnSaveAs);
    MapNotify(LBN_SELCHANGE, IDC_LIST, &CDlgDefineDdg::UpdateButtons);
}

BOOL CDlgDefineDdg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list has to be attached before UpdateButtons, which reads its count and selection.
    m_list.SubclassDlgItem(IDC_LIST, this);
    UpdateButtons();
    return TRUE;
}

// Called after each change of the list or its selection: removing needs a selected line, saving
// needs at least one line.
void CDlgDefineDdg::UpdateButtons()
{
    const BOOL any = m_list.GetCount() > 0;
    if (CWnd* button = GetDlgItem(IDC_REMOVE))
        button->EnableWindow(m_list.GetCurSel() != LB_ERR);
    for (int id : {IDC_SAVE, IDC_SAVE_AS})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(any);
}

void CDlgDefineDdg::OnAdd()
{
    CFileDialog box(TRUE, LoadStringById(IDS_PROJECT_EXT), nullptr,
                    OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadStringById(IDS_PROJECT_FILTER),
                    this);
    box.m_strInitialDir = m_strFolder;
    if (box.DoModal() != IDOK)
        return;
    const CStringArray& chosen = box.GetPathNames();
    for (int i = 0; i < chosen.GetSize(); ++i) {
        if (m_list.FindString(-1, chosen[i]) != LB_ERR)
            continue;
        // Tested for each file, so when the limit is reached midway through a multiple selection,
        // the files added so far stay and the rest are dropped with one message.
        if (m_list.GetCount() >= kMaxProjects) {
            AfxMessageBox(IDS_TOO_MANY_PROJECTS);
            break;
        }
        m_list.AddString(chosen[i]);
        m_bChanged = 1;
    }
    UpdateButtons();
}

void CDlgDefineDdg::OnRemove()
{
    const int index = m_list.GetCurSel();
    if (index == LB_ERR)
        return;
    m_list.DeleteString(index);
    m_bChanged = 1;
    // The deleted line was the selected one, so the remove button has to be judged again.
    UpdateButtons();
}

void CDlgDefineDdg::ShowSetPath() { SetWindowText(CString::FromUtf8("数据库项目集--") + m_strPath); }

void CDlgDefineDdg::OnOpen()
{
    CFileDialog box(TRUE, LoadStringById(IDS_SET_EXT), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    LoadStringById(IDS_SET_FILTER), this);
    box.m_strInitialDir = m_strFolder;
    if (box.DoModal() != IDOK)
        return;
    CStringArray paths;
    // Read into a separate array first: a file that cannot be read leaves the list, the path and
    // the title as they were.
    if (!ReadProjectSetFileShowingDamage(box.GetPathName(), paths))
        return;
    m_list.ResetContent();
    for (int i = 0; i < paths.GetSize(); ++i)
        m_list.AddString(paths[i]);
    m_strPath = box.GetPathName();
    ShowSetPath();
    UpdateButtons();
}

// Answers TRUE only once the file is written. An empty list or a failed write leaves m_bChanged as
// it was, which OnOK depends on.
BOOL CDlgDefineDdg::SaveTo(const CString& path)
{
    if (m_list.GetCount() == 0) {
        AfxMessageBox(CString::FromUtf8("内容为空，不能保存！"));
        return FALSE;
    }
    CStringArray paths;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        CString text;
        m_list.GetText(i, text);
        paths.Add(text);
    }
    if (!WriteProjectSetFile(path, paths, CString()))
        return FALSE;
    m_bChanged = 0;
    return TRUE;
}

void CDlgDefineDdg::OnSave()
{
    // A set that has no file yet goes through the file dialog.
    if (m_strPath.IsEmpty())
        OnSaveAs();
    else
        SaveTo(m_strPath);
}

void CDlgDefineDdg::OnSaveAs()
{
    CFileDialog box(FALSE, LoadStringById(IDS_SET_EXT), "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    LoadStringById(IDS_SET_FILTER), this);
    box.m_strInitialDir = m_strFolder;
    // The new path is adopted only after the write succeeds, so a cancelled or failed attempt
    // leaves later saves going to the previous file.
    if (box.DoModal() != IDOK || !SaveTo(box.GetPathName()))
        return;
    m_strPath = box.GetPathName();
    ShowSetPath();
}

void CDlgDefineDdg::OnOK()
{
    // Cancel keeps the dialog open, No closes it without saving, and Yes closes it only after a
    // successful save.
    if (m_bChanged) {
        const int answer = AfxMessageBox(IDS_ASK_SAVE_SET, MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            OnSave();
            // OnSave returns nothing, so the flag tells the outcome: still set means the file
            // dialog was cancelled or the write was refused, and the dialog stays open with the
            // edits.
            if (m_bChanged)
                return;
        }
    }
    EndDialog(IDOK);
}
