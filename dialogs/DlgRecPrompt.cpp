/*
 * Edits a record hint's settings in one of two modes: a table picked from a list, or a typed SQL
 * statement. The caller fills m_tables and the parallel m_fields before opening; m_nSource indexes
 * both, and choosing a table replaces m_strField with that table's field. m_nSqlMode decides which
 * group of controls ShowMode displays and which source GetChosenSource returns.
 */
#include "dialogs/DlgRecPrompt.h"

#include "platform/ui/UiConstants.h"

namespace {

enum : int {
    IDC_FILTER = 1294,
    IDC_ALLOW = 1472,
    IDC_SQL_MODE = 1473,
    IDC_ALL_FIELDS = 1474,
    IDC_SAME_FIELDS = 1475,
    IDC_TABLE = 1543,
    IDC_FIELD = 1519,
    IDC_SQL = 1278,
    IDC_TABLE_LABEL = 1901,
    IDC_SHOW_LABEL = 1902,
    IDC_TABLE_LINE = 1903,
    IDC_SQL_LABEL = 1904,
    IDC_SQL_EXPLAIN = 1905,
    IDC_SQL_LINE = 1906,
};
constexpr int kTextLimit = 500;

const int kTableModeControls[] = {IDC_TABLE_LABEL, IDC_TABLE, IDC_SHOW_LABEL, IDC_ALL_FIELDS, IDC_SAME_FIELDS,
                                  IDC_TABLE_LINE};
const int kSqlModeControls[] = {IDC_SQL_LABEL, IDC_SQL, IDC_SQL_EXPLAIN, IDC_SQL_LINE};

const DWORD kHelpPopups[] = {IDC_FILTER, 1, IDC_ALLOW, 2, IDC_ALL_FIELDS, 3, IDC_SAME_FIELDS, 4, IDC_TABLE, 5,
                             IDC_SQL_MODE, 6, IDC_SQL, 7, IDOK, 8, IDCANCEL, 9, 0, 0};

} // namespace

CDlgRecPrompt::CDlgRecPrompt(const CString& filter, int kind, CWnd* pParent)
    : CDialog(IDD, pParent), m_strFilter(filter), m_nKind(kind)
{
    SetHelpTopic("::/Web/dlg_rec_prompt.txt", kHelpPopups);
    MapNotify(CBN_SELCHANGE, IDC_TABLE, &CDlgRecPrompt::OnTableChosen);
    MapNotify(BN_CLICKED, IDC_SQL_MODE, &CDlgRecPrompt::OnSqlModeClicked);
}

CString CDlgRecPrompt::GetChosenSource() const
{
    if (m_nSqlMode)
        return m_strSql;
    // With no table selected the index is -1, which like an index past the end gives an empty
    // string.
    return m_nSource >= 0 && m_nSource < m_tables.GetSize() ? m_tables[m_nSource] : CString();
}

void CDlgRecPrompt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FILTER, m_strFilter);
    DDV_MaxChars(pDX, m_strFilter, kTextLimit);
    DDX_Check(pDX, IDC_ALLOW, m_nFlag);
    // A kind of -1 checks neither radio, and neither checked reads back as -1.
    DDX_Radio(pDX, IDC_ALL_FIELDS, m_nKind);
    DDX_CBIndex(pDX, IDC_TABLE, m_nSource);
    DDX_Text(pDX, IDC_FIELD, m_strField);
    DDX_Check(pDX, IDC_SQL_MODE, m_nSqlMode);
    DDX_Text(pDX, IDC_SQL, m_strSql);
    DDV_MaxChars(pDX, m_strSql, kTextLimit);
}

BOOL CDlgRecPrompt::OnInitDialog()
{
    // The list is filled before the exchange selects the chosen table in it.
    if (m_tableBox.SubclassDlgItem(IDC_TABLE, this)) {
        // Entries already in the box would shift the positions that m_nSource counts.
        m_tableBox.ResetContent();
        for (int i = 0; i < m_tables.GetSize(); ++i)
            m_tableBox.AddString(m_tables[i]);
    }
    CDialog::OnInitDialog();
    ShowMode(m_nSqlMode);
    SelectTextOnFocus(IDC_FILTER);
    if (CWnd* filter = GetDlgItem(IDC_FILTER))
        GotoDlgCtrl(filter);
    // FALSE keeps the focus just set on the filter field; TRUE would let the dialog move it to its
    // first control.
    return FALSE;
}

void CDlgRecPrompt::OnTableChosen()
{
    // A single-field exchange: a full UpdateData would also run the length checks and could stop
    // on a filter that is too long.
    CDataExchange read(this, TRUE);
    DDX_CBIndex(&read, IDC_TABLE, m_nSource);
    m_strField = m_nSource >= 0 && m_nSource < m_fields.GetSize() ? m_fields[m_nSource] : CString();
    SetDlgItemText(IDC_FIELD, m_strField);
}

void CDlgRecPrompt::OnSqlModeClicked()
{
    // Reads just the check box, so the texts of both modes stay in their controls while the user
    // switches.
    CDataExchange read(this, TRUE);
    DDX_Check(&read, IDC_SQL_MODE, m_nSqlMode);
    ShowMode(m_nSqlMode);
}

void CDlgRecPrompt::ShowMode(BOOL sql)
{
    for (int id : kTableModeControls)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(sql ? SW_HIDE : SW_SHOW);
    for (int id : kSqlModeControls)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(sql ? SW_SHOW : SW_HIDE);
}
