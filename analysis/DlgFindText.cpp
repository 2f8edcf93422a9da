/*
 * Collects the settings of a text search and keeps a history shared by all instances of the dialog
 * for the program's run. OnInitDialog shows the members in the controls, and OnOK reads them back
 * and adds the text to the history.
 */
#include "analysis/DlgFindText.h"

#include "calc/RecentTexts.h"

#include <algorithm>
#include <vector>

namespace {

CStringArray& FindHistory()
{
    static CStringArray history;
    return history;
}

} // namespace

CDlgFindText::CDlgFindText(const CString& text, CWnd* pParent) : CDialog(IDD, pParent), m_strText(text) {}

const CStringArray& CDlgFindText::History() { return FindHistory(); }

void CDlgFindText::ClearHistory() { FindHistory().RemoveAll(); }

BOOL CDlgFindText::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_texts.SubclassDlgItem(IDC_TEXT, this);
    // The list shows the history sorted.
    std::vector<CString> sorted;
    for (int i = 0; i < History().GetSize(); ++i)
        sorted.push_back(History()[i]);
    // Sorts a copy, as the history itself must stay newest first.
    std::sort(sorted.begin(), sorted.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    for (const CString& text : sorted)
        m_texts.AddString(text);
    m_texts.SetEditText(m_strText);
    CheckDlgButton(IDC_MATCH_CASE, m_bMatchCase);
    CheckDlgButton(IDC_WHOLE_WORD, m_bWholeWord);
    // Depends on consecutive button ids in the order of Scope: scope 2 checks 1101 + 2 = 1103.
    CheckRadioButton(IDC_WHOLE_TABLE, IDC_CURRENT_COLUMN, IDC_WHOLE_TABLE + m_nScope);
    CheckRadioButton(IDC_UP, IDC_DOWN, IDC_UP + m_nDirection);
    return TRUE;
}

void CDlgFindText::OnOK()
{
    m_strText = m_texts.GetEditText();
    m_bMatchCase = IsDlgButtonChecked(IDC_MATCH_CASE);
    m_bWholeWord = IsDlgButtonChecked(IDC_WHOLE_WORD);
    const int scope = GetCheckedRadioButton(IDC_WHOLE_TABLE, IDC_CURRENT_COLUMN);
    // No checked button gives 0, which falls back to the whole table.
    m_nScope = scope >= IDC_WHOLE_TABLE ? scope - IDC_WHOLE_TABLE : kWholeTable;
    m_nDirection = IsDlgButtonChecked(IDC_UP) ? kUp : kDown;
    // An empty text is accepted as a result but not remembered.
    if (!m_strText.IsEmpty())
        AddRecentText(FindHistory(), m_strText, kHistorySize);
    EndDialog(IDOK);
}
