/*
 * Lets the user tick x and y columns in two lists without ticking one column in both. At idle time
 * SyncChecks compares the ticks with those it last saw, clears the counterparts of new ones by
 * key, and remembers the result. It enables OK while each list has at least one tick. OnOK runs it
 * once more before copying the ticks to the public arrays.
 */
#include "dialogs/DlgTrendFromReclist.h"

#include "platform/ui/UiConstants.h"

namespace {

constexpr int kReclistTableChars = 400;
constexpr int kReclistTitleChars = 200;
const char kReclistDefaultTitle[] = "标题1";

std::vector<int> ReclistChecks(CCheckListBox& list)
{
    std::vector<int> checks;
    for (int i = 0; i < list.GetCount(); ++i)
        checks.push_back(list.GetCheck(i));
    return checks;
}

// Unchecks in `other` the names whose key is that of a name of `list`
// checked since `seen`.
void ReclistExclude(CCheckListBox& list, const std::vector<int>& seen, const CUIntArray& keys,
                    CCheckListBox& other, const CUIntArray& otherKeys)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        // Only a tick made since the last look counts, so the newer choice wins: ticking x key 7
        // clears every y row with key 7. A row beyond the end of `seen` counts as unticked before.
        const bool newlyChecked = list.GetCheck(i) && (size_t(i) >= seen.size() || !seen[size_t(i)]);
        if (!newlyChecked || i >= keys.GetSize())
            continue;
        for (int j = 0; j < other.GetCount() && j < otherKeys.GetSize(); ++j)
            if (otherKeys[j] == keys[i])
                other.SetCheck(j, 0);
    }
}

} // namespace

CDlgTrendFromReclist::CDlgTrendFromReclist(CWnd* pParent)
    : CDialog(IDD, pParent), m_strTitle(CString::FromUtf8(kReclistDefaultTitle))
{
    SetHelpTopic("::/Web/dlg_trend_from_reclist.txt");
}

BOOL CDlgTrendFromReclist::OnInitDialog()
{
    m_xList.SubclassDlgItem(IDC_X_NAMES, this);
    m_yList.SubclassDlgItem(IDC_Y_NAMES, this);
    CDialog::OnInitDialog();
    Fill(m_xList, m_saXNames, m_aXChecks);
    Fill(m_yList, m_saYNames, m_aYChecks);
    // The initial ticks are recorded as seen, so the SyncChecks call below clears nothing and only
    // sets the state of OK.
    m_xSeen = ReclistChecks(m_xList);
    m_ySeen = ReclistChecks(m_yList);
    SelectTextOnFocus(IDC_TABLE);
    SelectTextOnFocus(IDC_TITLE);
    SyncChecks();
    return TRUE;
}

void CDlgTrendFromReclist::Fill(CCheckListBox& list, const CStringArray& names, const CUIntArray& checks)
{
    for (int i = 0; i < names.GetSize(); ++i) {
        list.AddString(names[i]);
        // A name without an entry in `checks` starts unticked.
        list.SetCheck(i, i < checks.GetSize() && checks[i] ? 1 : 0);
    }
}

void CDlgTrendFromReclist::SyncChecks()
{
    // The x list goes first: if both lists gained the same key since the last look, the y tick is
    // cleared here and the second call no longer finds it.
    ReclistExclude(m_xList, m_xSeen, m_aXKeys, m_yList, m_aYKeys);
    ReclistExclude(m_yList, m_ySeen, m_aYKeys, m_xList, m_aXKeys);
    // Recorded after both passes, so that a tick cleared above counts as new when it is made
    // again.
    m_xSeen = ReclistChecks(m_xList);
    m_ySeen = ReclistChecks(m_yList);
    auto any = [](const std::vector<int>& checks) {
        for (int c : checks)
            if (c)
                return true;
        return false;
    };
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(any(m_xSeen) && any(m_ySeen));
}

LRESULT CDlgTrendFromReclist::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The modal loop sends WM_KICKIDLE when its message queue runs empty; the message still goes
    // on to the base.
    if (message == WM_KICKIDLE)
        SyncChecks();
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlgTrendFromReclist::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TABLE, m_strTable);
    DDV_MaxChars(pDX, m_strTable, kReclistTableChars);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDV_MaxChars(pDX, m_strTitle, kReclistTitleChars);
}

void CDlgTrendFromReclist::TakeChecks(CCheckListBox& list, CUIntArray& checks)
{
    checks.RemoveAll();
    for (int i = 0; i < list.GetCount(); ++i)
        checks.Add(UINT(list.GetCheck(i)));
}

void CDlgTrendFromReclist::OnOK()
{
    // Settles ticks made since the last idle step, before they are copied.
    SyncChecks();
    TakeChecks(m_xList, m_aXChecks);
    TakeChecks(m_yList, m_aYChecks);
    CDialog::OnOK();
}
