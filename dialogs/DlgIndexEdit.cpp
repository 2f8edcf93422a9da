/*
 * Lists the indexes and fields of one database table at a time and adds or deletes indexes through
 * DAO. The table chosen in the first box drives the other two: FillTableLists reloads them on a
 * new choice and after each successful change. AddIndex and DeleteIndex first ask MayChangeTable,
 * then work on a table definition opened for that one call. Database exceptions end in ShowError,
 * which frees them.
 */
#include "dialogs/DlgIndexEdit.h"

#include "calc/ExceptionText.h"
#include "db/UserInfo.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <vector>

namespace {

constexpr char kPrimaryRefused[] = "主索引不能删除。";

} // namespace

CDlgIndexEdit::CDlgIndexEdit(CDaoDatabase& database, CWnd* pParent) : CDialog(IDD, pParent), m_database(database)
{
    MapNotify(CBN_SELCHANGE, IDC_TABLE, &CDlgIndexEdit::OnTableChange);
    MapNotify(BN_CLICKED, IDC_ADD, &CDlgIndexEdit::OnAdd);
    MapNotify(BN_CLICKED, IDC_DELETE, &CDlgIndexEdit::OnDelete);
}

BOOL CDlgIndexEdit::OnInitDialog()
{
    m_tables.SubclassDlgItem(IDC_TABLE, this);
    m_indexes.SubclassDlgItem(IDC_INDEX, this);
    m_fields.SubclassDlgItem(IDC_FIELD, this);
    CDialog::OnInitDialog();
    for (int i = 0; i < m_database.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        m_database.GetTableDefInfo(i, info);
        // The attributes are bit flags, so each is tested by itself. System tables, linked tables
        // and those the user has no access to are left out.
        if ((info.m_lAttributes & dbSystemObject) == 0 && (info.m_lAttributes & dbAttachedTable) == 0
            && RightOf(info.m_strName) != CUserInfo::RIGHT_NO_ACCESS)
            m_tables.AddString(info.m_strName);
    }
    if (m_tables.GetCount() > 0) {
        m_tables.SetCurSel(0);
        FillTableLists();
    }
    return TRUE;
}

CString CDlgIndexEdit::GetTable() const
{
    CString table;
    const int sel = m_tables.GetCurSel();
    if (sel >= 0)
        m_tables.GetLBText(sel, table);
    return table;
}

void CDlgIndexEdit::SelectTable(const CString& table)
{
    // An unknown name gives -1 and so no selection; GetTable then returns an empty name and both
    // lists stay empty.
    m_tables.SetCurSel(m_tables.FindStringExact(-1, table));
    FillTableLists();
}

void CDlgIndexEdit::OnTableChange() { FillTableLists(); }

WORD CDlgIndexEdit::RightOf(const CString& table) const
{
    // Without a callback the tables count as readable and writable.
    return m_rightOf ? m_rightOf(table) : WORD(CUserInfo::RIGHT_READ_WRITE);
}

BOOL CDlgIndexEdit::MayChangeTable()
{
    const CString table = GetTable();
    if (CUserInfo::AllowsChange(RightOf(table)))
        return TRUE;
    AfxMessageBox(CString::FromUtf8("你无权更改“") + table + CString::FromUtf8("”的设计。"), MB_OK);
    return FALSE;
}

void CDlgIndexEdit::FillTableLists()
{
    // Cleared before the name is tested, so that no entries of the previous table remain when none
    // is selected or the table fails to open.
    m_indexes.ResetContent();
    m_fields.ResetContent();
    const CString table = GetTable();
    if (table.IsEmpty())
        return;
    try {
        CDaoTableDef def(&m_database);
        def.Open(table);
        for (int i = 0; i < def.GetIndexCount(); ++i) {
            CDaoIndexInfo info;
            def.GetIndexInfo(i, info);
            m_indexes.AddString(info.m_strName);
        }
        for (int i = 0; i < def.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            def.GetFieldInfo(i, info);
            m_fields.AddString(info.m_strName);
        }
        def.Close();
    } catch (CException* e) {
        ShowError(e);
    }
    m_indexes.SetCurSel(m_indexes.GetCount() > 0 ? 0 : -1);
    m_fields.SetCurSel(m_fields.GetCount() > 0 ? 0 : -1);
}

// Takes over the exception and deletes it, so a caller must not touch it afterwards. Only a
// CDaoException has its text fetched. The constant FALSE lets a catch block return the call
// directly.
BOOL CDlgIndexEdit::ShowError(CException* e)
{
    if (auto* dao = dynamic_cast<CDaoException*>(e))
        GetDaoExceptionText(dao, TRUE, TRUE);
    e->Delete();
    return FALSE;
}

BOOL CDlgIndexEdit::AddIndex(const CString& name, const CString& field, BOOL unique)
{
    // An empty name or field is turned down without a message, and before the right is checked.
    if (name.IsEmpty() || field.IsEmpty() || !MayChangeTable())
        return FALSE;
    try {
        CDaoTableDef def(&m_database);
        def.Open(GetTable());
        CDaoIndexInfo info;
        info.m_strName = name;
        info.m_bUnique = unique;
        CDaoIndexFieldInfo column;
        column.m_strName = field;
        info.SetFields(std::vector<CDaoIndexFieldInfo>{column});
        def.CreateIndex(info);
        def.Close();
    } catch (CException* e) {
        return ShowError(e);
    }
    // Reloads from the database, so the new index appears and the selection goes back to the first
    // entries.
    FillTableLists();
    return TRUE;
}

BOOL CDlgIndexEdit::DeleteIndex(const CString& name)
{
    if (!MayChangeTable())
        return FALSE;
    try {
        CDaoTableDef def(&m_database);
        def.Open(GetTable());
        CDaoIndexInfo info;
        def.GetIndexInfo(name, info);
        // The index is looked up first because only its description tells whether it is primary;
        // the refusal comes before anything is deleted.
        if (info.m_bPrimary) {
            AfxMessageBox(CString::FromUtf8(kPrimaryRefused), MB_OK);
            return FALSE;
        }
        def.DeleteIndex(name);
        def.Close();
    } catch (CException* e) {
        return ShowError(e);
    }
    FillTableLists();
    return TRUE;
}

void CDlgIndexEdit::OnAdd()
{
    CString name, field;
    GetDlgItemText(IDC_NAME, name);
    const int sel = m_fields.GetCurSel();
    if (sel >= 0)
        m_fields.GetLBText(sel, field);
    // With no field selected the name passed is empty, which AddIndex refuses.
    AddIndex(name, field, IsDlgButtonChecked(IDC_UNIQUE));
}

void CDlgIndexEdit::OnDelete()
{
    CString name;
    const int sel = m_indexes.GetCurSel();
    if (sel >= 0)
        m_indexes.GetLBText(sel, name);
    if (!name.IsEmpty())
        DeleteIndex(name);
}

void EditIndexes(CDaoDatabase& database, const std::function<WORD(const CString& table)>& rightOf)
{
    CDlgIndexEdit dlg(database);
    // Must be set before DoModal, because OnInitDialog already filters the tables by it.
    dlg.m_rightOf = rightOf;
    dlg.DoModal();
}
