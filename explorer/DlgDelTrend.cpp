/*
 * Lists the stored objects of one kind by name and deletes the selected one or, after a question,
 * all of them. OnInitDialog fills the list through ListNames. Both delete handlers go through
 * RemoveEntry, which changes the file, keeps the name for the caller and takes the item out of the
 * navigator. RemoveEntry leaves the list box alone, so its callers drop the rows afterwards. The
 * kind given to the constructor picks the file functions, the question and the navigator category.
 */
#include "explorer/DlgDelTrend.h"

#include "calc/MsgBatch.h"
#include "project/RecordListFile.h"
#include "project/SavedQueryFile.h"
#include "project/TrendConditionFile.h"
#include "project/ZarnDoc.h"
#include "explorer/NavTree.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"

namespace {

constexpr UINT IDS_ASK_DELETE_TRENDS = 592;
constexpr UINT IDS_ASK_DELETE_RECORD_LISTS = 593;
constexpr UINT IDS_ASK_DELETE_QUERIES = 697;
// The right a name must have to be listed; names with another right are left out.
constexpr int kReadWrite = 0;
// The navigator's categories of the three kinds.
constexpr int kTrendCategory = 5;
constexpr int kRecordListCategory = 6;
constexpr int kSavedQueryCategory = 7;

// Pairs of control id and help topic number, ended by a pair of zeros.
const DWORD kHelpPopups[] = {CDlgDelTrend::IDC_LIST, 1, CDlgDelTrend::IDC_DELETE, 2, CDlgDelTrend::IDC_DELETE_ALL, 3,
                             IDCANCEL, 4, IDHELP_BUTTON, 5, 0, 0};

} // namespace

CDlgDelTrend::CDlgDelTrend(CZarnDoc* doc, int kind, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(doc), m_nKind(kind)
{
    SetHelpTopic("::/Web/dlg_del_trend.txt", kHelpPopups);
    MapNotify(BN_CLICKED, IDC_DELETE, &CDlgDelTrend::OnDelete);
    MapNotify(BN_CLICKED, IDC_DELETE_ALL, &CDlgDelTrend::OnDeleteAll);
    MapNotify(LBN_SELCHANGE, IDC_LIST, &CDlgDelTrend::UpdateButtons);
}

// Returns FALSE because it has set the focus itself.
BOOL CDlgDelTrend::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list box must be attached before ListNames adds to it.
    m_list.SubclassDlgItem(IDC_LIST, this);
    if (m_nKind == kRecordLists)
        SetDlgItemText(IDC_LABEL, CString::FromUtf8("记录列表:"));
    else if (m_nKind == kSavedQueries)
        SetDlgItemText(IDC_LABEL, CString::FromUtf8("保存的查询:"));
    ListNames();
    // In an empty list this selects nothing, and UpdateButtons then disables both delete buttons.
    m_list.SetCurSel(0);
    UpdateButtons();
    GotoDlgCtrl(&m_list);
    return FALSE;
}

// Without a document the list stays empty. Names are read from the file of the kind first, then
// filtered by the user's right to each.
void CDlgDelTrend::ListNames()
{
    if (!m_pDoc)
        return;
    CMsgBatch batch;
    const CString path = m_pDoc->GetProjectPath();
    CStringArray names;
    // A project that never saved one of them has no file: the list is empty,
    // which is no error.
    if (m_nKind == kTrendCharts && CFile::Exists(TrendFilePath(path)))
        ReadTrendNames(path, names, nullptr, nullptr, nullptr, TRUE);
    else if (m_nKind == kRecordLists && CFile::Exists(RecordListFilePath(path)))
        ReadRecordListNames(path, names, nullptr, nullptr, nullptr, TRUE);
    else if (m_nKind != kTrendCharts && m_nKind != kRecordLists && CFile::Exists(SavedQueryFilePath(path)))
        ReadSavedQueryList(path, names, nullptr, nullptr, nullptr, TRUE);
    for (int i = 0; i < names.GetSize(); ++i)
        if (m_pDoc->GetObjectRight(names[i], DWORD(m_nKind), 0) == kReadWrite)
            m_list.AddString(names[i]);
}

// Has to be called after each change made by code, since a list box sends LBN_SELCHANGE only for
// what the user does.
void CDlgDelTrend::UpdateButtons()
{
    if (CWnd* button = GetDlgItem(IDC_DELETE))
        button->EnableWindow(m_list.GetCurSel() != LB_ERR);
    if (CWnd* button = GetDlgItem(IDC_DELETE_ALL))
        button->EnableWindow(m_list.GetCount() > 0);
}

BOOL CDlgDelTrend::RemoveEntry(int index)
{
    CString name;
    if (!m_pDoc || m_list.GetText(index, name) == LB_ERR)
        return FALSE;
    const CString path = m_pDoc->GetProjectPath();
    BOOL removed = FALSE;
    // Preset for the last branch below; the other two kinds replace it.
    int category = kSavedQueryCategory;
    if (m_nKind == kTrendCharts) {
        removed = RemoveTrendFromFile(path, name);
        category = kTrendCategory;
    } else if (m_nKind == kRecordLists) {
        removed = RemoveRecordListEntry(path, name, nullptr);
        category = kRecordListCategory;
    } else {
        removed = DeleteSavedQuery(path, name, kSavedQueryKind);
    }
    if (!removed)
        return FALSE;
    // Reached only after the file was changed, so GetDeletedNames never reports a name that is
    // still stored.
    m_deleted.Add(name);
    SetDlgItemText(IDCANCEL, CString::FromUtf8("关闭"));
    if (m_pNavTree && m_pNavTree->GetSafeHwnd())
        m_pNavTree->RemoveItemByFullPath(name, category);
    return TRUE;
}

void CDlgDelTrend::OnDelete()
{
    const int index = m_list.GetCurSel();
    if (index == LB_ERR)
        return;
    {
        CMsgBatch batch;
        if (RemoveEntry(index))
            m_list.DeleteString(index);
    }
    UpdateButtons();
}

void CDlgDelTrend::OnDeleteAll()
{
    const UINT question = m_nKind == kTrendCharts ? IDS_ASK_DELETE_TRENDS
                          : m_nKind == kRecordLists ? IDS_ASK_DELETE_RECORD_LISTS
                                                    : IDS_ASK_DELETE_QUERIES;
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    {
        CMsgBatch batch;
        // The rows stay in place while the loop runs, so index and count remain valid; deleting
        // them here would skip every second entry.
        for (int i = 0; i < m_list.GetCount(); ++i)
            RemoveEntry(i);
    }
    m_list.ResetContent();
    UpdateButtons();
}
