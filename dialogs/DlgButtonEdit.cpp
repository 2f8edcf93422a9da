/*
 * Edits six settings of a button column. DoDataExchange moves them both ways between the controls
 * and the public members, and on saving refuses a hint column above 100 or a text beyond its
 * length limit.
 */
#include "dialogs/DlgButtonEdit.h"

#include "platform/ui/DataExchange.h"

namespace {

constexpr int IDC_HINT_COLUMN = 1280;
constexpr int IDC_HINT_SQL = 1279;
constexpr int IDC_CAPTION = 1281;
constexpr int IDC_SEARCH_FIELD = 1282;
constexpr int IDC_WINDOW_TITLE = 1283;
constexpr UINT kMaxHintColumn = 100;
constexpr int kMaxSql = 500;
constexpr int kMaxText = 100;

} // namespace

CDlgButtonEdit::CDlgButtonEdit(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgButtonEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* field = GetDlgItem(IDC_FETCH_SQL))
        GotoDlgCtrl(field);
    // The focus has just been set by hand; TRUE would let the dialog move it to the first control.
    return FALSE;
}

void CDlgButtonEdit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_HINT_COLUMN, m_nHintColumn);
    // Each check directly follows its own field's transfer, because a failed check returns the
    // focus to the control transferred last.
    DDV_MinMaxUInt(pDX, m_nHintColumn, 0, kMaxHintColumn);
    DDX_Text(pDX, IDC_FETCH_SQL, m_strFetchSql);
    DDV_MaxChars(pDX, m_strFetchSql, kMaxSql);
    DDX_Text(pDX, IDC_HINT_SQL, m_strHintSql);
    DDV_MaxChars(pDX, m_strHintSql, kMaxSql);
    DDX_Text(pDX, IDC_CAPTION, m_strCaption);
    DDV_MaxChars(pDX, m_strCaption, kMaxText);
    DDX_Text(pDX, IDC_SEARCH_FIELD, m_strSearchField);
    DDV_MaxChars(pDX, m_strSearchField, kMaxText);
    DDX_Text(pDX, IDC_WINDOW_TITLE, m_strWindowTitle);
    DDV_MaxChars(pDX, m_strWindowTitle, kMaxText);
}
