/*
 * Builds a TRANSFORM ... PIVOT statement from checked fields or typed expressions. Choosing a
 * table fills three check lists, from the project's definitions or from an external file;
 * SyncChecks compares the lists with the kept copies of their checks, settles conflicts and
 * rewrites the expression boxes. OnOK reads those boxes, not the checks, so typed edits count. The
 * row and column lists must hold the same fields in the same order, and each kept vector must run
 * parallel to its list.
 */
#include "analysis/DlgCreateCrossTab.h"

#include "analysis/ReadableTables.h"

#include "calc/MsgBatch.h"
#include "db/ExternalFiles.h"
#include "project/ZarnDoc.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/WordArray.h"
#include "platform/dao/DaoInfos.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace {

// Each label is two characters, a blank and the function's name.
const char* const kFunctions[] = {"累计 Sum", "均值 Avg", "个数 Count", "最小 Min", "最大 Max",
                                  "偏差 StDev", "偏差 StDevP", "方差 Var", "方差 VarP"};
// Two double-byte characters and the blank make 2 + 2 + 1, so Mid(5) of the first label leaves
// "Sum".
constexpr int kFunctionNameAt = 5; // bytes of the label before the name
const char kFileFilter[] = "数据库文件(*.mdb;*.dbf;*.db)|*.mdb;*.dbf;*.db||";

// Field kinds of the project's tables, and DAO types of other databases'.
constexpr std::initializer_list<int> kStatisticKinds = {1, 2, 3, 4, 5, 8};
// A kind may stand in both lists: 2 and 3 do, so such a field is offered as statistic, row and
// column alike, while kind 1 is offered as statistic alone.
constexpr std::initializer_list<int> kGroupKinds = {0, 2, 3, 7};
constexpr std::initializer_list<int> kStatisticDaoTypes = {2, 3, 4, 5, 6, 7, 19, 20, 21};
constexpr std::initializer_list<int> kGroupDaoTypes = {2, 3, 4, 8, 10, 18, 22};

bool Among(std::initializer_list<int> values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The folder of the last file chosen, while the program runs.
CString& LastFolder()
{
    static CString folder;
    return folder;
}

// ReverseFind gives -1 for a missing separator, so the result is the later of the two kinds, or -1
// when the path has neither.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind('/'), path.ReverseFind('\\')); }

// A name stands bare in the statement unless it holds a character that
// would end it there, such as a blank or an operator.
CString SqlName(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up pass, so Chinese names stay bare. The cast to unsigned char matters,
        // as isalnum is undefined for negative values. "Unit Price" becomes "[Unit Price]", and
        // "A]B" becomes "[A]]B]".
        if (c < 0x80 && !std::isalnum(c) && c != '_') {
            CString inner = name;
            inner.Replace("]", "]]");
            return "[" + inner + "]";
        }
    }
    return name;
}

// Changes a check together with its kept copy. Changing the list alone would make the next
// SyncChecks take the dialog's own correction for a choice of the person.
void SetCheckKept(CCheckListBox& list, std::vector<int>& kept, int index, int check)
{
    list.SetCheck(index, check);
    kept[size_t(index)] = check;
}

// Unchecks every checked item but `index`.
void KeepOnlyCheck(CCheckListBox& list, std::vector<int>& kept, int index)
{
    for (int j = 0; j < list.GetCount(); ++j)
        if (j != index && list.GetCheck(j))
            SetCheckKept(list, kept, j, 0);
}

} // namespace

CDlgCreateCrossTab::CDlgCreateCrossTab(CZarnDoc* doc, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(doc)
{
    SetHelpTopic("::/Web/dlg_create_cross_tab.txt");
    MapNotify(CBN_SELCHANGE, IDC_TABLE, &CDlgCreateCrossTab::OnTableChosen);
    MapNotify(CBN_SELCHANGE, IDC_FUNCTION, &CDlgCreateCrossTab::OnFunctionChosen);
    MapNotify(BN_CLICKED, IDC_EXTERNAL, &CDlgCreateCrossTab::OnExternalToggled);
    MapNotify(BN_CLICKED, IDC_BROWSE, &CDlgCreateCrossTab::OnBrowse);
    MapNotify(EN_CHANGE, IDC_FILE, &CDlgCreateCrossTab::OnFileChanged);
    // A check the person changes is taken up at once, not only when idle.
    for (UINT list : {IDC_ROW_FIELDS, IDC_COLUMN_FIELDS, IDC_STAT_FIELDS})
        MapNotify(CLBN_CHKCHANGE, list, &CDlgCreateCrossTab::SyncChecks);
    for (UINT edit : {IDC_ROW_EXPRESSION, IDC_COLUMN_EXPRESSION, IDC_STAT_EXPRESSION})
        MapNotify(EN_CHANGE, edit, &CDlgCreateCrossTab::UpdateOk);
}

BOOL CDlgCreateCrossTab::OnInitDialog()
{
    m_tables.SubclassDlgItem(IDC_TABLE, this);
    m_functions.SubclassDlgItem(IDC_FUNCTION, this);
    m_rows.SubclassDlgItem(IDC_ROW_FIELDS, this);
    m_columns.SubclassDlgItem(IDC_COLUMN_FIELDS, this);
    m_stats.SubclassDlgItem(IDC_STAT_FIELDS, this);
    CDialog::OnInitDialog();
    for (const char* label : kFunctions)
        m_functions.AddString(CString::FromUtf8(label));
    m_functions.SetCurSel(0);
    CheckDlgButton(IDC_EXTERNAL, m_bExternal);
    for (int id : {IDC_FILE, IDC_BROWSE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_bExternal);
    ListProjectTables();
    SyncChecks();
    return TRUE;
}

LRESULT CDlgCreateCrossTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The modal loop sends this message when it runs out of input. It picks up checks set from
    // code through RowFields() and its siblings, for which the list box sends no notification.
    if (message == WM_KICKIDLE)
        SyncChecks();
    return CDialog::WindowProc(message, wParam, lParam);
}

CString CDlgCreateCrossTab::ControlText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

// The project's tables the user may read; the first is chosen.
void CDlgCreateCrossTab::ListProjectTables()
{
    AddReadableTables(m_pDoc, m_tables);
    if (m_tables.GetCount() > 0) {
        // SetCurSel raises no CBN_SELCHANGE, so the fields have to be loaded by a direct call.
        m_tables.SetCurSel(0);
        OnTableChosen();
    }
}

void CDlgCreateCrossTab::EmptyLists()
{
    m_rows.ResetContent();
    m_columns.ResetContent();
    m_stats.ResetContent();
    m_rowChecks.clear();
    m_columnChecks.clear();
    m_statChecks.clear();
}

// Every string added gets its kept check in the same step, which keeps list and vector equally
// long. Row and column lists are filled as a pair because SyncChecks uses one index for both.
void CDlgCreateCrossTab::AddField(const CString& name, bool statistic, bool group)
{
    if (statistic) {
        m_stats.AddString(name);
        m_statChecks.push_back(0);
    }
    if (group) {
        m_rows.AddString(name);
        m_columns.AddString(name);
        m_rowChecks.push_back(0);
        m_columnChecks.push_back(0);
    }
}

void CDlgCreateCrossTab::OnTableChosen()
{
    // Emptied before anything can fail, so an unreadable table leaves no fields or expressions of
    // the previous one behind.
    EmptyLists();
    for (int id : {IDC_ROW_EXPRESSION, IDC_COLUMN_EXPRESSION, IDC_STAT_EXPRESSION})
        SetDlgItemText(id, CString());
    const int chosen = m_tables.GetCurSel();
    if (chosen < 0)
        return;
    CString table;
    m_tables.GetLBText(chosen, table);
    if (!m_bExternal) {
        CStringArray names;
        CWordArray kinds;
        if (m_pDoc)
            m_pDoc->GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, nullptr, &kinds, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < names.GetSize() && i < kinds.GetSize(); ++i)
            AddField(names[i], Among(kStatisticKinds, kinds[i]), Among(kGroupKinds, kinds[i]));
        return;
    }
    std::vector<CDaoFieldInfo> fields;
    CString error;
    // A failure here goes to the message batch, not to a box of its own as in OnFileChanged.
    if (!ReadExternalFieldInfos(ControlText(IDC_FILE), m_strPassword, table, fields, &error)) {
        if (!error.IsEmpty())
            CMsgBatch::AddText(error);
        return;
    }
    for (const CDaoFieldInfo& field : fields)
        AddField(field.m_strName, Among(kStatisticDaoTypes, field.m_nType), Among(kGroupDaoTypes, field.m_nType));
}

void CDlgCreateCrossTab::OnFunctionChosen()
{
    // The expression is rebuilt from the checked field, replacing whatever was typed there; with
    // no field checked it becomes empty.
    SetDlgItemText(IDC_STAT_EXPRESSION, StatisticExpression());
    SyncChecks();
}

void CDlgCreateCrossTab::OnExternalToggled()
{
    // The flag changes before the file box is cleared. Clearing it raises EN_CHANGE, and
    // OnFileChanged then empties the lists and stops because the flag is off. Listing the
    // project's tables has to come last, or that handler would wipe them again.
    m_bExternal = !m_bExternal;
    CheckDlgButton(IDC_EXTERNAL, m_bExternal);
    for (int id : {IDC_FILE, IDC_BROWSE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_bExternal);
    if (!m_bExternal)
        SetDlgItemText(IDC_FILE, CString());
    m_tables.ResetContent();
    EmptyLists();
    if (!m_bExternal)
        ListProjectTables();
}

void CDlgCreateCrossTab::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       CString::FromUtf8(kFileFilter), this);
    dialog.m_strInitialDir = LastFolder();
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    const int slash = LastSeparator(path);
    // For "D:\data\a.mdb" this keeps "D:\data", where the next browse starts.
    LastFolder() = slash >= 0 ? path.Left(slash) : CString();
    // Setting the text raises EN_CHANGE, so OnFileChanged lists the tables without a call from
    // here.
    SetDlgItemText(IDC_FILE, path);
}

// The tables of the file named so far. A path that names no file yet (while
// it is being typed) lists nothing and says nothing.
void CDlgCreateCrossTab::OnFileChanged()
{
    CWaitCursor wait;
    CMsgBatch batch;
    // Runs at each change of the path, so the old file's tables and fields go before the new path
    // is tested.
    m_tables.ResetContent();
    EmptyLists();
    const CString path = ControlText(IDC_FILE);
    if (path.IsEmpty() || !m_bExternal || !CFile::Exists(path))
        return;
    CStringArray tables;
    CString error;
    if (!ListExternalTables(path, m_strPassword, tables, error)) {
        if (!error.IsEmpty())
            AfxMessageBox(error, MB_OK);
        return;
    }
    for (int i = 0; i < tables.GetSize(); ++i)
        m_tables.AddString(tables[i]);
    if (m_tables.GetCount() > 0) {
        m_tables.SetCurSel(0);
        OnTableChosen();
    }
}

CString CDlgCreateCrossTab::StatisticExpression() const
{
    const int function = m_functions.GetCurSel();
    // The first checked field decides; SyncChecks leaves at most one. With Sum chosen and "Unit
    // Price" checked the result is "Sum([Unit Price])".
    for (int i = 0; i < m_stats.GetCount(); ++i) {
        if (!m_stats.GetCheck(i) || function < 0)
            continue;
        CString label, field;
        m_functions.GetLBText(function, label);
        m_stats.GetText(i, field);
        return label.Mid(kFunctionNameAt) + "(" + SqlName(field) + ")";
    }
    return CString();
}

CString CDlgCreateCrossTab::CheckedNames(const CCheckListBox& list) const
{
    CString names;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (!list.GetCheck(i))
            continue;
        CString name;
        list.GetText(i, name);
        // Names are joined in list order, for example "Region,[Unit Price]".
        names += (names.IsEmpty() ? "" : ",") + SqlName(name);
    }
    return names;
}

void CDlgCreateCrossTab::SyncChecks()
{
    // Messages can arrive before OnInitDialog has attached the lists, and there is nothing to
    // compare then.
    if (!GetSafeHwnd() || !m_rows.GetSafeHwnd())
        return;
    bool rowsChanged = false, columnsChanged = false, statsChanged = false;
    // One column field, never also a row field.
    for (int i = 0; i < m_columns.GetCount() && size_t(i) < m_columnChecks.size(); ++i) {
        const int check = m_columns.GetCheck(i);
        if (check == m_columnChecks[size_t(i)])
            continue;
        columnsChanged = true;
        m_columnChecks[size_t(i)] = check;
        if (!check)
            continue;
        // Say field 1 was the column field and the person checks field 3: index 1 shows no
        // difference, index 3 does, and field 1 is unchecked in both list and copy. If several are
        // newly checked in one pass, the lowest index wins, as the others already match their
        // copies when the loop reaches them.
        KeepOnlyCheck(m_columns, m_columnChecks, i);
        if (m_rows.GetCheck(i)) {
            // The copy is cleared too, so the row loop below sees no difference here; the flag
            // must therefore be set by hand for the row expression to be rewritten.
            SetCheckKept(m_rows, m_rowChecks, i, 0);
            rowsChanged = true;
        }
    }
    // Any number of row fields; a row field stops being the column field.
    for (int i = 0; i < m_rows.GetCount() && size_t(i) < m_rowChecks.size(); ++i) {
        const int check = m_rows.GetCheck(i);
        if (check == m_rowChecks[size_t(i)])
            continue;
        rowsChanged = true;
        m_rowChecks[size_t(i)] = check;
        // Reached when a row field was newly checked while already serving as column field: the
        // newer choice wins. When both were checked in the same pass, the column loop has already
        // dropped the row.
        if (check && m_columns.GetCheck(i)) {
            SetCheckKept(m_columns, m_columnChecks, i, 0);
            columnsChanged = true;
        }
    }
    // One statistic field, which groups nothing.
    for (int i = 0; i < m_stats.GetCount() && size_t(i) < m_statChecks.size(); ++i) {
        const int check = m_stats.GetCheck(i);
        if (check == m_statChecks[size_t(i)])
            continue;
        statsChanged = true;
        m_statChecks[size_t(i)] = check;
        if (!check)
            continue;
        KeepOnlyCheck(m_stats, m_statChecks, i);
        CString name, other;
        m_stats.GetText(i, name);
        // Matched by name, not index, since the statistic list holds a different selection of the
        // fields. A field that cannot group finds no match and changes nothing.
        for (int j = 0; j < m_rows.GetCount(); ++j) {
            m_rows.GetText(j, other);
            if (other != name)
                continue;
            if (m_rows.GetCheck(j)) {
                SetCheckKept(m_rows, m_rowChecks, j, 0);
                rowsChanged = true;
            }
            if (m_columns.GetCheck(j)) {
                SetCheckKept(m_columns, m_columnChecks, j, 0);
                columnsChanged = true;
            }
        }
    }
    if (statsChanged)
        SetDlgItemText(IDC_STAT_EXPRESSION, StatisticExpression());
    // Typed expressions stay until the checks change again.
    if (rowsChanged && CheckedNames(m_rows) != ControlText(IDC_ROW_EXPRESSION))
        SetDlgItemText(IDC_ROW_EXPRESSION, CheckedNames(m_rows));
    // The box is written only when the text differs, since setting equal text would still move the
    // caret and raise EN_CHANGE.
    if (columnsChanged && CheckedNames(m_columns) != ControlText(IDC_COLUMN_EXPRESSION))
        SetDlgItemText(IDC_COLUMN_EXPRESSION, CheckedNames(m_columns));
    UpdateOk();
}

void CDlgCreateCrossTab::UpdateOk()
{
    // The condition box is not asked for, as a query without WHERE is complete.
    const bool ready = !ControlText(IDC_ROW_EXPRESSION).IsEmpty() && !ControlText(IDC_COLUMN_EXPRESSION).IsEmpty()
                       && !ControlText(IDC_STAT_EXPRESSION).IsEmpty();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(ready);
}

BOOL CDlgCreateCrossTab::ExternalClause(CString& clause)
{
    const CString path = ControlText(IDC_FILE);
    const int slash = LastSeparator(path);
    const int dot = path.ReverseFind('.');
    // A dot before the last separator belongs to a folder: in "C:\a.b\data" the dot is at 4 and
    // the separator at 6, so there is no extension. A path without a dot gives -1 and fails as
    // well.
    if (path.IsEmpty() || dot <= slash)
        return FALSE;
    CString extension = path.Mid(dot + 1);
    extension.MakeLower();
    const CString folder = slash >= 0 ? path.Left(slash) : CString();
    if (extension == "mdb") {
        CString quoted = path;
        // A quote inside a quoted SQL string is written twice.
        quoted.Replace("\"", "\"\"");
        clause = " IN \"" + quoted + "\"";
    } else if (extension == "dbf") {
        CString connect, error;
        if (!ProbeDbfConnect(path, m_strPassword, connect, error)) {
            if (!error.IsEmpty())
                AfxMessageBox(error, MB_OK);
            return FALSE;
        }
        // For this kind the file is opened with a connect string in brackets, found by probing,
        // and the quoted path before it stays empty.
        clause = " IN \"\" [" + connect + "]";
    } else if (extension == "db") {
        // The database is the folder, as each table is a file in it: "D:\data\sale.db" gives
        // DATABASE=D:\data.
        clause = " IN \"\" [Paradox 5.x;DATABASE=" + folder + "]";
    }
    return TRUE;
}

void CDlgCreateCrossTab::OnOK()
{
    const CString statistic = ControlText(IDC_STAT_EXPRESSION);
    const CString rows = ControlText(IDC_ROW_EXPRESSION);
    const CString columns = ControlText(IDC_COLUMN_EXPRESSION);
    const int chosen = m_tables.GetCurSel();
    // Checks again what UpdateOk checks, and also that a table is chosen, which UpdateOk does not
    // look at. Returning leaves the dialog open.
    if (statistic.IsEmpty() || chosen < 0 || rows.IsEmpty() || columns.IsEmpty())
        return;
    CString table;
    m_tables.GetLBText(chosen, table);
    // The parts have a fixed order: the IN clause follows the table name, and WHERE comes before
    // GROUP BY. The row expression is used twice, so a typed one must be valid in both SELECT and
    // GROUP BY. A plain case reads TRANSFORM Sum(Amount) SELECT Region FROM Sales GROUP BY Region
    // PIVOT Quarter.
    CString query = "TRANSFORM " + statistic + " SELECT " + rows + " FROM " + SqlName(table);
    if (m_bExternal) {
        CString clause;
        if (!ExternalClause(clause))
            return;
        query += clause;
    }
    const CString condition = ControlText(IDC_CONDITION);
    if (!condition.IsEmpty())
        query += " WHERE " + condition;
    m_strQuery = query + " GROUP BY " + rows + " PIVOT " + columns;
    EndDialog(IDOK);
}
