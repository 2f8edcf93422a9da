/*
 * Turns a condition over one table or view into a SELECT statement. Loading a source gives its
 * field descriptions to the grid; a grid change rewrites the condition box, and OnOK reads that
 * box rather than the grid, so typed and built conditions take the same path. UpdateOk enables OK
 * by what the box holds. OnOK leaves the statement in m_strSql and the condition in
 * m_strCondition, or empties both when NeedsCondition says that the source is read whole.
 */
#include "analysis/DlgQuery.h"

#include "analysis/QuerySourceFields.h"
#include "db/SqlTextScan.h"
#include "project/ZarnDoc.h"
#include "platform/ui/UiConstants.h"

namespace {

const char kSetCondition[] = "请设置查询条件!";

CString WithoutLineBreaks(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

// A closing bracket inside the name is doubled so that it does not end the quoted name early: a]b
// becomes [a]]b].
CString Bracketed(CString name)
{
    name.Replace("]", "]]");
    return "[" + name + "]";
}

// "[table].[field]" for a qualified name, "[name]" for a bare one.
CString SelectName(const CString& name)
{
    // Only the first dot splits the name, so a.b.c becomes [a].[b.c].
    const int dot = name.Find('.');
    return dot < 0 ? Bracketed(name) : Bracketed(name.Left(dot)) + "." + Bracketed(name.Mid(dot + 1));
}

// Takes off one outer pair of brackets, so that FromClause can bracket a base name that may
// already have them without producing [[name]].
CString Unbracketed(CString name)
{
    if (name.GetLength() >= 2 && name[0] == '[' && name[name.GetLength() - 1] == ']')
        name = name.Mid(1, name.GetLength() - 2);
    return name;
}

// A record source holds a condition when its statement has a WHERE of its own.
BOOL SourceHasCondition(const CString& source)
{
    // The search runs on an upper-case copy, so that a "where" in any letter case matches the
    // keyword.
    CString upper = source;
    upper.MakeUpper();
    int at = -1;
    return FindTopLevelKeyword(upper, "WHERE", &at) && at >= 0;
}

} // namespace

CDlgQuery::CDlgQuery(CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable, CWnd* pParent)
    : CDlgQuery(IDD, doc, name, isTable, readOnlyChangeable, pParent)
{
    SetHelpTopic("::/Web/dlg_query.txt");
}

// A derived dialog passes its own template id here; the help topic is set only by the public
// constructor.
CDlgQuery::CDlgQuery(UINT idd, CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable,
                     CWnd* pParent)
    : CDialog(idd, pParent), m_pDoc(doc), m_strName(name), m_bTable(isTable), m_bReadOnlyChangeable(readOnlyChangeable)
{
    MapNotify(EN_CHANGE, IDC_CONDITION, &CDlgQuery::UpdateOk);
    MapNotifyHdr(CGeneralQueryForm::kChangedCode, CGeneralQueryForm::kControlId, &CDlgQuery::OnGridChanged);
}

void CDlgQuery::SetSource(const CString& name, BOOL isTable)
{
    m_strName = name;
    m_bTable = isTable;
    // The old condition may name fields of the previous source, so it goes before the new fields
    // are loaded.
    m_strCondition.Empty();
    SetDlgItemText(IDC_CONDITION, CString());
    LoadSource();
    UpdateOk();
}

// The fields of the table or view with their kinds, formats and value lists.
void CDlgQuery::LoadSource()
{
    // Everything derived from the source is reset first, because the branches below fill only part
    // of it: a table sets no base, tables or join, and neither does a view that fails to load.
    m_fields.RemoveAll();
    m_strBase.Empty();
    m_viewTables.RemoveAll();
    m_strJoin.Empty();
    m_bViewOwnCondition = FALSE;
    QuerySourceFields fields;
    if (m_pDoc && m_bTable) {
        fields.LoadTable(*m_pDoc, m_strName, true);
    } else if (m_pDoc && fields.LoadView(*m_pDoc, m_strName, true)) {
        m_strBase = fields.base;
        m_bViewOwnCondition = SourceHasCondition(fields.viewSource);
        m_viewTables.Append(fields.tables);
        // A statement over the view's tables bypasses the view, so their joins have to be restated
        // in the WHERE. A single table has nothing to join.
        if (m_viewTables.GetSize() >= 2)
            m_strJoin = m_pDoc->BuildJoinWhere(m_viewTables);
    }
    // Must precede the copy into m_fields: the grid and the SELECT list then leave out the same
    // fields.
    fields.RemoveLongBinaries();
    m_fields.Append(fields.names);
    m_grid.SetFields(m_fields, fields.kinds, fields.formats, &fields.lists, &fields.freeEntry, nullptr, 1, 1);
}

// A table is named directly, a view by its base if it has one, otherwise by its tables, as in
// "FROM [a],[b]". Such a list alone pairs every row of a with every row of b; the join added in
// OnGridChanged narrows it.
CString CDlgQuery::FromClause() const
{
    if (m_bTable)
        return "FROM " + Bracketed(m_strName);
    if (!m_strBase.IsEmpty())
        return "FROM " + Bracketed(Unbracketed(m_strBase));
    CString tables;
    for (int i = 0; i < m_viewTables.GetSize(); ++i)
        tables += (i ? "," : "") + Bracketed(m_viewTables[i]);
    return "FROM " + tables;
}

BOOL CDlgQuery::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_READ_ONLY, m_bReadOnly);
    CheckDlgButton(IDC_RECORD_LIST, m_bRecordList);
    if (CWnd* readOnly = GetDlgItem(IDC_READ_ONLY))
        readOnly->EnableWindow(m_bReadOnlyChangeable);
    SetDlgItemText(IDC_BASE_LABEL, CString::FromUtf8(m_bTable ? "基于数据表:" : "基于视图:"));
    SetDlgItemText(IDC_SOURCE, m_strName);
    // Users without the query right build conditions only through the grid.
    if (m_pDoc && m_pDoc->GetUserQueryRight() == 0)
        if (CWnd* condition = GetDlgItem(IDC_CONDITION))
            condition->EnableWindow(FALSE);
    m_grid.PlaceOver(this, IDC_GRID);
    LoadSource();
    UpdateOk();
    m_grid.SetFocus();
    // FALSE tells the framework that the focus has already been set.
    return FALSE;
}

void CDlgQuery::OnGridChanged(NMHDR*, intptr_t*)
{
    m_strCondition = m_grid.BuildWhere();
    // The join is added only to an existing condition: C and join J give "C AND (J)". An empty
    // grid must leave the box empty, or UpdateOk would take the join for a condition.
    if (!m_strCondition.IsEmpty() && !m_strJoin.IsEmpty())
        m_strCondition += " AND (" + m_strJoin + ")";
    SetDlgItemText(IDC_CONDITION, m_strCondition);
    UpdateOk();
}

void CDlgQuery::UpdateOk()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    // Line breaks and outer blanks do not count, so a box of blanks alone keeps OK disabled while
    // a condition is needed.
    condition = WithoutLineBreaks(condition);
    condition.Trim();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!condition.IsEmpty() || !NeedsCondition());
}

void CDlgQuery::OnOK()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    condition = WithoutLineBreaks(condition);
    // All refusals come before the results are stored, so a refused OK changes none of them and
    // the dialog stays open.
    if (m_grid.ReportRefusal())
        return;
    if (condition.IsEmpty() && NeedsCondition()) {
        AfxMessageBox(CString::FromUtf8(kSetCondition), MB_OK);
        return;
    }
    if (m_fields.GetSize() == 0) {
        AfxMessageBox(CString::FromUtf8(NoSourceText()), MB_OK);
        return;
    }
    m_bReadOnly = IsDlgButtonChecked(IDC_READ_ONLY);
    m_bRecordList = IsDlgButtonChecked(IDC_RECORD_LIST);
    if (!NeedsCondition()) {
        // Read whole: no statement, no condition.
        m_strCondition.Empty();
        m_strSql.Empty();
        EndDialog(IDOK);
        return;
    }
    m_strCondition = condition;
    // Fields a and b of table T with the condition a=1 give "SELECT [a],[b] FROM [T] WHERE a=1".
    CString list;
    for (int i = 0; i < m_fields.GetSize(); ++i)
        list += (i ? "," : "") + SelectName(m_fields[i]);
    m_strSql = "SELECT " + list + " " + FromClause() + " WHERE " + condition;
    EndDialog(IDOK);
}

LRESULT CDlgQuery::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The grid only listens: the message goes on to the base class whatever the grid does with it.
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
