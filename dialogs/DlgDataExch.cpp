/*
 * Imports records from a table of one database into a table of another, where each side is a file,
 * a project or an ODBC data source. A changed path or data source refills that side's table list;
 * choosing a table loads its fields. Target fields become the map's rows and MatchSource pairs
 * them with source fields. Both sides live in Side structures whose table is -1 until one is
 * chosen, and UpdateImportButton follows these changes. OnOK checks everything again, runs the
 * transfer and appends a report.
 */
#include "dialogs/DlgDataExch.h"

#include "calc/MsgBatch.h"
#include "dialogs/DlgSetOdbcConnectStr.h"
#include "db/ExternalFiles.h"
#include "db/ProjectDatabase.h"
#include "project/DataXch.h"
#include "project/ZarnDoc.h"
#include "platform/core/FileFind.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"
#include "units/FieldType.h"

namespace {

constexpr UINT IDS_SOURCE_FILTER = 582;
constexpr UINT IDS_TARGET_FILTER = 583;
constexpr UINT IDS_PROJECT_CHANGED = 448;
constexpr UINT IDS_RECREATE_OR_CHANGE = 625;
constexpr char kCannotConnect[] = "数据库项目不能与数据库建立连接。";
constexpr char kExchReportHead[] = "导入结果报告:\r\n";
constexpr char kNoSourceDb[] = "源数据库为空。";
constexpr char kBadSourceDb[] = "非法源数据库名称。";
constexpr char kBadSourceExtension[] = "非法源数据库名称(错误的数据库扩展名)。";
constexpr char kNoTargetDb[] = "目标数据库为空。";
constexpr char kBadTargetDb[] = "非法目标数据库名称。";
constexpr char kChooseSourceTable[] = "请选择源表。";
constexpr char kEmptySourceTable[] = "源表不能为空。";
constexpr char kChooseTargetTable[] = "请选择目标表。";
constexpr char kEmptyTargetTable[] = "目标表不能为空。";
constexpr char kExchNoMapping[] = "无对应字段。";
constexpr char kOdbcPrefix[] = "ODBC;;;;DSN=";
constexpr char kExchClose[] = "关闭";

CString U8(const char* s) { return CString::FromUtf8(s); }

// Gives the extension in lower case without its dot, or an empty string. A dot before the last
// slash belongs to a folder: "Data/X.MDB" gives "mdb", "v1.2/stock" gives nothing.
CString LowerExtension(const CString& path)
{
    const int dot = path.ReverseFind('.');
    if (dot < 0 || dot < path.ReverseFind('/'))
        return CString();
    CString extension = path.Mid(dot + 1);
    extension.MakeLower();
    return extension;
}

// Uses the same folder rule as LowerExtension: "v1.2/stock" comes back whole and "v1.2/stock.ddp"
// as "v1.2/stock".
CString WithoutExtension(const CString& path)
{
    const int dot = path.ReverseFind('.');
    return dot < 0 || dot < path.ReverseFind('/') ? path : path.Left(dot);
}

// The database file a typed path names: a path without an extension is an
// Access database, read from its .mdb file as the transfer writes it.
CString DatabaseFileOf(const CString& path)
{
    // Cutting first handles a trailing dot: "stock." has an empty extension and becomes
    // "stock.mdb", not "stock..mdb". "stock.dbf" is returned unchanged.
    return LowerExtension(path).IsEmpty() ? WithoutExtension(path) + ".mdb" : path;
}

// A file, not a folder: typing passes through the folders of a path.
BOOL IsExistingFile(const CString& path)
{
    CFileFind find;
    if (!find.FindFile(path))
        return FALSE;
    // The found entry's attributes can be read only after this call. Its result tells whether more
    // entries follow, which does not matter here.
    find.FindNextFile();
    return !find.IsDirectory();
}

// Turns the negative answer for an unknown type into kNoKind, so that it can be stored in the
// unsigned kinds array.
int KindOfDaoType(int daoType)
{
    const int kind = DaoTypeToFieldKindStrict(daoType);
    return kind < 0 ? CFieldMapListCtrl::kNoKind : kind;
}

// The driver description of a data source: the user's first, then the system's.
CString DriverOf(const CString& name, const CStringArray& users, const CStringArray& userDrivers,
                 const CStringArray& systems, const CStringArray& systemDrivers)
{
    // Names and drivers are parallel arrays. A name in both groups takes the user's driver, and an
    // unknown name gives an empty string.
    for (int i = 0; i < users.GetSize(); ++i)
        if (users[i] == name)
            return userDrivers[i];
    for (int i = 0; i < systems.GetSize(); ++i)
        if (systems[i] == name)
            return systemDrivers[i];
    return CString();
}

} // namespace

CDlgDataExch::CDlgDataExch(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_dataexch.txt");
    // Text set by Browse raises the same change as typing, so both ways of naming a file end in
    // LoadFileSide.
    MapNotify(EN_CHANGE, IDC_TARGET_PATH, &CDlgDataExch::OnTargetPathChange);
    MapNotify(EN_CHANGE, IDC_SOURCE_PATH, &CDlgDataExch::OnSourcePathChange);
    MapNotify(BN_CLICKED, IDC_TARGET_BROWSE, &CDlgDataExch::OnTargetBrowse);
    MapNotify(BN_CLICKED, IDC_SOURCE_BROWSE, &CDlgDataExch::OnSourceBrowse);
    MapNotify(BN_CLICKED, IDC_TARGET_ODBC, &CDlgDataExch::OnTargetOdbc);
    MapNotify(BN_CLICKED, IDC_SOURCE_ODBC, &CDlgDataExch::OnSourceOdbc);
    MapNotify(CBN_SELCHANGE, IDC_TARGET_SOURCES, &CDlgDataExch::OnTargetSourceChosen);
    MapNotify(CBN_SELCHANGE, IDC_SOURCE_SOURCES, &CDlgDataExch::OnSourceSourceChosen);
    MapNotify(CBN_SELCHANGE, IDC_TARGET_TABLE, &CDlgDataExch::OnTargetTable);
    MapNotify(CBN_SELCHANGE, IDC_SOURCE_TABLE, &CDlgDataExch::OnSourceTable);
}

// Lets the side methods work with control ids. An id other than the three named ones gives the
// source's data source list, so pass only the four combo ids.
CComboBox& CDlgDataExch::Combo(int id)
{
    switch (id) {
    case IDC_TARGET_TABLE: return m_targetTableList;
    case IDC_SOURCE_TABLE: return m_sourceTableList;
    case IDC_TARGET_SOURCES: return m_targetSourceList;
    default: return m_sourceSourceList;
    }
}

BOOL CDlgDataExch::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_map.SubclassDlgItem(IDC_MAP, this);
    m_map.InsertMapColumns();
    // The map gets the addresses of the sides' arrays once. LoadFields and EmptySide change those
    // arrays in place, so the setters are not called again.
    m_map.SetTargetKinds(&m_target.kinds);
    m_map.SetSourceFields(&m_source.fields, &m_source.kinds);
    m_rule.CreateOver(this, IDC_RULE_PLACE);
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    for (int id : {IDC_TARGET_TABLE, IDC_SOURCE_TABLE, IDC_TARGET_SOURCES, IDC_SOURCE_SOURCES})
        Combo(id).SubclassDlgItem(id, this);
    CheckDlgButton(IDC_TARGET_ODBC, 0);
    CheckDlgButton(IDC_SOURCE_ODBC, 0);
    ListOdbcDataSources(m_systemSources, m_userSources, m_systemDrivers, m_userDrivers);
    for (int id : {IDC_TARGET_SOURCES, IDC_SOURCE_SOURCES}) {
        CComboBox& list = Combo(id);
        CStringArray added;
        auto add = [&](const CString& name) {
            // Names differing only in letter case are shown once. User sources come first, so user
            // "Sales" and system "SALES" leave just "Sales", the spelling DriverOf then looks up.
            for (int i = 0; i < added.GetSize(); ++i)
                if (added[i].CompareNoCase(name) == 0)
                    return;
            added.Add(name);
            list.AddString(name);
        };
        for (int i = 0; i < m_userSources.GetSize(); ++i)
            add(m_userSources[i]);
        for (int i = 0; i < m_systemSources.GetSize(); ++i)
            add(m_systemSources[i]);
    }
    // Later reports are appended below this heading, as AppendReport starts from the control's
    // text.
    SetDlgItemText(IDC_REPORT, U8(kExchReportHead));
    ShowTransferProgress(this, FALSE);
    UpdateImportButton();
    return TRUE;
}

void CDlgDataExch::Browse(int edit, UINT filter)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadStringById(filter), this);
    const CString& folder = CZarnDoc::GetDocumentFolder();
    if (!folder.IsEmpty())
        dialog.m_strInitialDir = folder;
    // Setting the text also loads the chosen file through the edit's change handler.
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(edit, dialog.GetPathName());
}

void CDlgDataExch::OnTargetBrowse() { Browse(IDC_TARGET_PATH, IDS_TARGET_FILTER); }
void CDlgDataExch::OnSourceBrowse() { Browse(IDC_SOURCE_PATH, IDS_SOURCE_FILTER); }

// Drops everything read from the side's database. The password, the ODBC connection and isOdbc
// stay, so callers that change the database must deal with those themselves.
void CDlgDataExch::EmptySide(Side& side, int tableList)
{
    side.defs.m_tables.Clear();
    side.defs.m_views.Clear();
    side.defs.m_statistics.Clear();
    side.defs.m_definitions.Clear();
    side.defs.m_strConnect.Empty();
    side.tables.RemoveAll();
    side.fields.clear();
    side.kinds.RemoveAll();
    side.isProject = FALSE;
    side.table = -1;
    Combo(tableList).ResetContent();
    // Map rows stand for target fields, so an emptied target removes them, while an emptied source
    // only clears what the rows were mapped to.
    if (&side == &m_target) {
        m_map.HideDropButton();
        m_map.DeleteAllItems();
    } else {
        for (int row = 0; row < m_map.GetItemCount(); ++row)
            m_map.ClearSource(row, FALSE);
    }
}

void CDlgDataExch::FillTables(const Side& side, int tableList)
{
    CComboBox& list = Combo(tableList);
    list.ResetContent();
    for (int i = 0; i < side.tables.GetSize(); ++i)
        list.AddString(side.tables[i]);
    list.SetCurSel(-1); // nothing is chosen until the person chooses
}

// Runs on every change of the path edit. A half-typed path finds no file and leaves the side empty
// without a message.
void CDlgDataExch::LoadFileSide(Side& side, int edit, int tableList)
{
    CMsgBatch batch;
    CString path;
    GetDlgItemText(edit, path);
    // Emptied before the new path is looked at, so a path that cannot be read never leaves the
    // previous file's tables on offer.
    EmptySide(side, tableList);
    // The password belonged to the file named before.
    side.password.Empty();
    if (!path.IsEmpty())
        path = DatabaseFileOf(path);
    if (path.IsEmpty() || !IsExistingFile(path)) {
        UpdateImportButton();
        return;
    }
    if (LowerExtension(path) == "ddp") {
        CString password;
        // A project file supplies its table definitions and its password; the side is emptied on
        // failure because the read may have filled part of the definitions.
        if (!ReadProjectDefs(path, side.defs, &password)) {
            EmptySide(side, tableList);
            return;
        }
        CProjectDatabase checker;
        CStringArray relations;
        int mayGoOn = 1, present = 1;
        // A nonzero result refuses the project. The definitions are already loaded by then, so the
        // side must be emptied again.
        if (checker.VerifyAgainstProject(path, relations, mayGoOn, present, FALSE, password, FALSE)) {
            CMsgBatch::AddText(LoadStringById(IDS_PROJECT_CHANGED) + U8(kCannotConnect));
            CMsgBatch::AddDetail(LoadStringById(IDS_RECREATE_OR_CHANGE));
            EmptySide(side, tableList);
            return;
        }
        // Kept only once the check has passed; OnOK hands it to the transfer.
        side.password = password;
        for (int i = 0; i < side.defs.m_tables.GetCount(); ++i)
            side.tables.Add(side.defs.m_tables.m_names[i]);
        // From here on LoadFields takes the fields from the project's definitions, and MatchSource
        // compares kinds instead of DAO types.
        side.isProject = TRUE;
    } else {
        CString error;
        // The other files list their own tables. A failure shows a box only if there is an error
        // text.
        if (!ListExternalTables(path, side.password, side.tables, error)) {
            EmptySide(side, tableList);
            if (!error.IsEmpty())
                AfxMessageBox(error, MB_OK);
            return;
        }
    }
    FillTables(side, tableList);
    UpdateImportButton();
}

void CDlgDataExch::OnTargetPathChange() { LoadFileSide(m_target, IDC_TARGET_PATH, IDC_TARGET_TABLE); }
void CDlgDataExch::OnSourcePathChange() { LoadFileSide(m_source, IDC_SOURCE_PATH, IDC_SOURCE_TABLE); }

// Shows either the path edit with its browse button or the data source list, then reloads the side
// from whichever is now in use. Both loaders empty the side first, so tables of the other kind do
// not remain.
void CDlgDataExch::ToggleOdbc(Side& side, int check, int edit, int browse, int sourceList, int tableList)
{
    side.isOdbc = IsDlgButtonChecked(check) != 0;
    for (int id : {edit, browse})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(side.isOdbc ? SW_HIDE : SW_SHOW);
    if (CWnd* w = GetDlgItem(sourceList))
        w->ShowWindow(side.isOdbc ? SW_SHOW : SW_HIDE);
    if (side.isOdbc)
        LoadOdbcSide(side, sourceList, tableList);
    else
        LoadFileSide(side, edit, tableList);
}

void CDlgDataExch::OnTargetOdbc()
{
    ToggleOdbc(m_target, IDC_TARGET_ODBC, IDC_TARGET_PATH, IDC_TARGET_BROWSE, IDC_TARGET_SOURCES, IDC_TARGET_TABLE);
}

void CDlgDataExch::OnSourceOdbc()
{
    ToggleOdbc(m_source, IDC_SOURCE_ODBC, IDC_SOURCE_PATH, IDC_SOURCE_BROWSE, IDC_SOURCE_SOURCES, IDC_SOURCE_TABLE);
}

// Connects to the chosen data source and lists its tables. Without a choice, or when the
// connection fails, the side stays empty and the import button is updated to match.
void CDlgDataExch::LoadOdbcSide(Side& side, int sourceList, int tableList)
{
    CMsgBatch batch;
    EmptySide(side, tableList);
    CComboBox& list = Combo(sourceList);
    const int chosen = list.GetCurSel();
    if (chosen < 0) {
        UpdateImportButton();
        return;
    }
    CString name;
    list.GetLBText(chosen, name);
    const CString driver = DriverOf(name, m_userSources, m_userDrivers, m_systemSources, m_systemDrivers);
    CWaitCursor wait;
    // The connect string is the prefix plus the name: "Sales" gives "ODBC;;;;DSN=Sales".
    if (!side.odbc.ConnectAndReadSchema(U8(kOdbcPrefix) + name, driver, FALSE)) {
        UpdateImportButton();
        return;
    }
    side.tables.Copy(side.odbc.m_astrTableNames);
    FillTables(side, tableList);
    if (side.tables.GetSize() > 0) {
        // Unlike a file side, an ODBC side starts with its first table chosen. Setting the
        // selection by code sends no notification, so the handler is called directly.
        Combo(tableList).SetCurSel(0);
        if (&side == &m_target)
            OnTargetTable();
        else
            OnSourceTable();
    }
    UpdateImportButton();
}

void CDlgDataExch::OnTargetSourceChosen() { LoadOdbcSide(m_target, IDC_TARGET_SOURCES, IDC_TARGET_TABLE); }
void CDlgDataExch::OnSourceSourceChosen() { LoadOdbcSide(m_source, IDC_SOURCE_SOURCES, IDC_SOURCE_TABLE); }

// Reads the chosen table's fields from the ODBC schema, the project's definitions or the file
// itself. On success fields and kinds have the same length and order, which the map and
// MatchSource rely on when they use one index for both.
BOOL CDlgDataExch::LoadFields(Side& side, const CString& path, const CString& table)
{
    side.fields.clear();
    side.kinds.RemoveAll();
    if (side.isOdbc) {
        ExternalTableSchema schema;
        if (!side.odbc.GetTableSchema(table, schema))
            return FALSE;
        for (int i = 0; i < schema.fieldNames.GetSize(); ++i) {
            CDaoFieldInfo info;
            info.m_strName = schema.fieldNames[i];
            info.m_nType = short(schema.fieldTypes[i]);
            info.m_lSize = LONG(schema.fieldSizes[i]);
            side.fields.push_back(info);
            side.kinds.Add(UINT(KindOfDaoType(info.m_nType)));
        }
        return TRUE;
    }
    if (side.isProject) {
        CWordArray kinds;
        // The definitions hold the field kinds themselves, so no conversion from DAO types is
        // needed here.
        if (!ReadDesignTableFields(side.defs.m_tables, table, side.fields, &kinds))
            return FALSE;
        for (int i = 0; i < kinds.GetSize(); ++i)
            side.kinds.Add(kinds[i]);
        return TRUE;
    }
    CString error;
    // The path goes through DatabaseFileOf as in LoadFileSide, so "stock" reads its fields from
    // the same "stock.mdb" that listed the tables.
    if (!ReadExternalFieldInfos(DatabaseFileOf(path), side.password, table, side.fields, &error)) {
        if (!error.IsEmpty())
            AfxMessageBox(error, MB_OK);
        return FALSE;
    }
    for (const CDaoFieldInfo& info : side.fields)
        side.kinds.Add(UINT(KindOfDaoType(info.m_nType)));
    return TRUE;
}

// Row i stands for m_target.fields[i]; MatchSource depends on this when it looks up a kind by row
// number.
void CDlgDataExch::FillTargetRows()
{
    m_map.HideDropButton();
    m_map.DeleteAllItems();
    for (size_t i = 0; i < m_target.fields.size(); ++i) {
        const int row = m_map.InsertItem(int(i), m_target.fields[i].m_strName);
        m_map.SetItemText(row, CFieldMapListCtrl::kTargetKind,
                          CFieldMapListCtrl::KindName(int(m_target.kinds[int(i)])));
        m_map.SetItemText(row, CFieldMapListCtrl::kTargetSize, FormatString("%d", int(m_target.fields[i].m_lSize)));
    }
}

void CDlgDataExch::OnTargetTable()
{
    const int chosen = m_targetTableList.GetCurSel();
    // Choosing a project's current table again returns early and keeps the mapping and rules
    // already made. For other targets it reloads the fields and matches afresh.
    if (chosen < 0 || (m_target.isProject && chosen == m_target.table))
        return;
    m_target.table = chosen;
    CString path;
    // LoadFields needs the path only for a plain file; it ignores it for an ODBC or project side.
    GetDlgItemText(IDC_TARGET_PATH, path);
    LoadFields(m_target, path, m_target.tables[chosen]);
    FillTargetRows();
    // Focuses the first row so that the rule form has a row to load in MatchSource.
    if (m_map.GetItemCount() > 0)
        m_map.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    MatchSource();
}

void CDlgDataExch::OnSourceTable()
{
    const int chosen = m_sourceTableList.GetCurSel();
    if (chosen < 0)
        return;
    m_source.table = chosen;
    CString path;
    GetDlgItemText(IDC_SOURCE_PATH, path);
    LoadFields(m_source, path, m_source.tables[chosen]);
    MatchSource();
}

// Maps the rows to source fields afresh after either table changes. Choices made by hand are
// dropped, as their field indexes belonged to the earlier source.
void CDlgDataExch::MatchSource()
{
    for (int row = 0; row < m_map.GetItemCount(); ++row) {
        m_map.ClearSource(row, FALSE);
        const int kind = int(m_target.kinds[row]);
        const CString name = m_map.GetItemText(row, CFieldMapListCtrl::kTargetName);
        for (size_t f = 0; f < m_source.fields.size(); ++f) {
            const CDaoFieldInfo& field = m_source.fields[f];
            // Names must agree in letter case too: "AGE" does not match "Age".
            if (field.m_strName != name)
                continue;
            // A project source is compared by field kind, other sources by the DAO type the target
            // kind corresponds to. Long binary fields of the latter are not matched. Sizes are not
            // compared.
            const BOOL sameType = m_source.isProject
                ? int(m_source.kinds[int(f)]) == kind
                : field.m_nType != dbLongBinary && field.m_nType == FieldKindToDaoType(kind);
            if (sameType)
                m_map.SetSource(row, int(f));
            // The first field of that name settles the row, even when its type differs and the row
            // stays unmapped.
            break;
        }
    }
    // The focused row may have a different source now, so the form is loaded again.
    m_rule.LoadRule(&m_map, m_map.GetFocusedRow());
    UpdateImportButton();
}

BOOL CDlgDataExch::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_MAP) {
        // The edit is committed while its row is being left; entering a row then loads that row's
        // rule into the same form. Both codes are answered here and not passed to the base class.
        if (header->code == CFieldMapListCtrl::kRowLeaving)
            m_rule.CommitEdit();
        else if (header->code == CFieldMapListCtrl::kRowEntered) {
            m_rule.LoadRule(&m_map, m_map.GetFocusedRow());
            UpdateImportButton();
        }
        if (header->code == CFieldMapListCtrl::kRowLeaving || header->code == CFieldMapListCtrl::kRowEntered)
            return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Makes OnOK's main checks without messages, for enabling the button. It also needs at least one
// row with a source field.
BOOL CDlgDataExch::CanImport() const
{
    CString source, target;
    GetDlgItemText(IDC_SOURCE_PATH, source);
    GetDlgItemText(IDC_TARGET_PATH, target);
    if (!m_source.isOdbc) {
        const CString extension = LowerExtension(source);
        // A source without any dot counts as known, since it is read as an .mdb file. "stock.txt"
        // is not accepted.
        const BOOL known = source.Find('.') < 0 || extension == "ddp" || extension == "mdb" || extension == "dbf"
            || extension == "db";
        if (source.IsEmpty() || source.Find('.') == 0 || !known)
            return FALSE;
    }
    if (!m_target.isOdbc && (target.IsEmpty() || target.Find('.') == 0))
        return FALSE;
    // The index tests come first, because -1 must not reach the name arrays.
    if (m_source.table < 0 || m_target.table < 0 || m_source.tables[m_source.table].IsEmpty()
        || m_target.tables[m_target.table].IsEmpty())
        return FALSE;
    for (int row = 0; row < m_map.GetItemCount(); ++row)
        if (!m_map.GetItemText(row, CFieldMapListCtrl::kSourceName).IsEmpty())
            return TRUE;
    return FALSE;
}

void CDlgDataExch::UpdateImportButton()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(CanImport());
}

// Gives the name the transfer opens: the data source's name for ODBC, otherwise a file path. A bad
// path shows its message and returns FALSE; an ODBC side without a choice returns FALSE silently.
BOOL CDlgDataExch::SourceName(CString& name)
{
    if (m_source.isOdbc) {
        const int chosen = m_sourceSourceList.GetCurSel();
        if (chosen < 0)
            return FALSE;
        m_sourceSourceList.GetLBText(chosen, name);
        return TRUE;
    }
    GetDlgItemText(IDC_SOURCE_PATH, name);
    const char* refusal = nullptr;
    // Taken before the name is rewritten. "stock.ddp" and "stock" both become "stock.mdb", while
    // "stock.dbf" keeps its extension.
    const CString extension = LowerExtension(name);
    if (name.IsEmpty())
        refusal = kNoSourceDb;
    else if (name.Find('.') == 0)
        refusal = kBadSourceDb;
    else if (extension == "ddp")
        name = WithoutExtension(name) + ".mdb";
    else if (extension.IsEmpty())
        name = DatabaseFileOf(name);
    else if (extension != "mdb" && extension != "dbf" && extension != "db")
        refusal = kBadSourceExtension;
    if (refusal)
        AfxMessageBox(U8(refusal), MB_OK);
    return refusal == nullptr;
}

// The target's counterpart of SourceName, with no test of the extension.
BOOL CDlgDataExch::TargetName(CString& name)
{
    if (m_target.isOdbc) {
        const int chosen = m_targetSourceList.GetCurSel();
        if (chosen < 0)
            return FALSE;
        m_targetSourceList.GetLBText(chosen, name);
        return TRUE;
    }
    GetDlgItemText(IDC_TARGET_PATH, name);
    const char* refusal = name.IsEmpty() ? kNoTargetDb : name.Find('.') == 0 ? kBadTargetDb : nullptr;
    if (refusal) {
        AfxMessageBox(U8(refusal), MB_OK);
        return FALSE;
    }
    // The target file is named as an .mdb whatever was typed: "stock.ddp" and "stock" both give
    // "stock.mdb".
    name = WithoutExtension(name) + ".mdb";
    return TRUE;
}

void CDlgDataExch::OnOK()
{
    // The rule being typed is still only in the form; without this CollectMapping would miss it.
    m_rule.CommitEdit();
    CString sourceName, targetName;
    if (!SourceName(sourceName) || !TargetName(targetName))
        return;
    // The tests run in order and stop at the first that fails, so a table of -1 is reported before
    // it could be used as an index. Source problems come before target ones.
    const char* refusal = m_source.table < 0                          ? kChooseSourceTable
                          : m_source.tables[m_source.table].IsEmpty() ? kEmptySourceTable
                          : m_target.table < 0                        ? kChooseTargetTable
                          : m_target.tables[m_target.table].IsEmpty() ? kEmptyTargetTable
                                                                      : nullptr;
    if (refusal) {
        AfxMessageBox(U8(refusal), MB_OK);
        return;
    }
    CStringArray targetFields, sourceFields, rules;
    // The three arrays are filled for the mapped rows; a result of zero means there is nothing to
    // transfer.
    if (m_map.CollectMapping(targetFields, sourceFields, rules) == 0) {
        AfxMessageBox(U8(kExchNoMapping), MB_OK);
        return;
    }
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    const CString sourceTable = m_source.tables[m_source.table];
    const CString targetTable = m_target.tables[m_target.table];
    CWaitCursor wait;
    // Keeps a second import from starting during this one. UpdateImportButton at the end sets the
    // button by the current state.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    ShowTransferProgress(this, TRUE);
    int added = 0, matched = 0;
    CString message;
    CDataXch xch;
    xch.SetOpenProjects(m_projects);
    // An ODBC side passes its open connection and an empty connect string; a file side passes its
    // definitions' connect string and a null connection.
    xch.TransferTable(targetName, sourceName, m_target.password, m_source.password, targetTable, sourceTable,
                      m_target.isOdbc ? CString() : m_target.defs.m_strConnect,
                      m_source.isOdbc ? CString() : m_source.defs.m_strConnect, targetFields, sourceFields,
                      condition, rules, &added, message, &matched, m_source.isOdbc ? &m_source.odbc : nullptr,
                      m_target.isOdbc ? &m_target.odbc : nullptr, &m_progress);
    ShowTransferProgress(this, FALSE);
    // The transfer is over, so this changes only the name in the report. For a file side with a
    // connect string "stock.mdb" is reported as "stock".
    if (!m_source.isOdbc && !m_source.defs.m_strConnect.IsEmpty())
        sourceName = WithoutExtension(sourceName);
    if (!m_target.isOdbc && !m_target.defs.m_strConnect.IsEmpty())
        targetName = WithoutExtension(targetName);
    AppendReport(sourceName, targetName, condition, message, matched, added);
    // Cancelling does not undo imported records, so the button reads 关闭 once a run has added some.
    if (added > 0)
        SetDlgItemText(IDCANCEL, U8(kExchClose));
    UpdateImportButton();
}

// Adds one numbered section to the report control. Both sides must have a table chosen, as their
// names are looked up by index here; OnOK has checked that before it calls.
void CDlgDataExch::AppendReport(const CString& sourceName, const CString& targetName, const CString& condition,
                                const CString& message, int matched, int added)
{
    CString report;
    GetDlgItemText(IDC_REPORT, report);
    const CString sourceTable = m_source.tables[m_source.table];
    const CString targetTable = m_target.tables[m_target.table];
    report += FormatString("----------%d----------\r\n", m_nRun);
    report += U8("导入数据:  从数据库“") + sourceName + U8("”中的数据表“") + sourceTable + U8("”") + U8("到数据库“")
        + targetName + U8("”中的数据表“") + targetTable + U8("”") + "\r\n";
    // An empty condition is reported as 无.
    report += U8("导入条件:  ") + (condition.IsEmpty() ? U8("无") : condition) + U8("。\r\n");
    if (!message.IsEmpty())
        report += U8("提示信息:  ") + message;
    report += U8("满足条件的记录数:  ") + FormatString("%d", matched) + U8("个。\r\n") + U8("导入个数:  ")
        + FormatString("%d", added) + U8("个记录被导入。\r\n");
    SetDlgItemText(IDC_REPORT, report);
    // Counts finished runs, including those that added nothing; refused attempts return from OnOK
    // earlier and use no number.
    ++m_nRun;
}
