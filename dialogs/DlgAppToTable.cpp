/*
 * Appends records of an open record set to a chosen project table through a field mapping.
 * OnInitDialog reads the source fields and lists the tables; choosing one runs FillRows, which
 * builds one map row per target field and preselects matching source fields. The rule form edits
 * the focused row, and OnNotify commits and reloads it as the focus moves. OnOK collects the
 * mapping, copies the records and adds a numbered section to the report, leaving the dialog open
 * for another run.
 */
#include "dialogs/DlgAppToTable.h"

#include "calc/ExceptionText.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/ZarnRecordset.h"
#include "project/DataXch.h"
#include "project/Trigger.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/WaitCursor.h"
#include "units/FieldType.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr UINT IDS_APP_UNKNOWN = 154;
constexpr UINT IDS_APP_NO_MEMORY = 235;
constexpr char kAppChooseTable[] = "请选择目标表。";
constexpr char kAppEmptyTable[] = "目标表不能为空。";
constexpr char kAppNoMapping[] = "无对应字段。";
constexpr char kAppNoRange[] = "没有正确指定范围。";
constexpr char kAppClose[] = "关闭";
// The target opens for adding new records only, and other users are kept from changing its records
// while the copy runs.
constexpr int kAppendOptions = dbAppendOnly | dbDenyWrite;

CString A8(const char* s) { return CString::FromUtf8(s); }

} // namespace

CDlgAppToTable::CDlgAppToTable(CZarnDoc* doc, CDaoRecordset* source, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_pSource(source)
{
    SetHelpTopic("::/Web/dlg_app_to_table.txt");
    MapNotify(CBN_SELCHANGE, IDC_TABLE, &CDlgAppToTable::OnTable);
    MapNotify(BN_CLICKED, IDC_ALL, &CDlgAppToTable::OnRange);
    MapNotify(BN_CLICKED, IDC_FROM_ROW, &CDlgAppToTable::OnRange);
}

BOOL CDlgAppToTable::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_map.SubclassDlgItem(IDC_MAP, this);
    m_map.InsertMapColumns();
    // The map gets the addresses of these members once; FillRows later refills the same arrays in
    // place without calling the setters again.
    m_map.SetTargetKinds(&m_targetKinds);
    m_map.SetSourceFields(&m_sourceFields, &m_sourceKinds);
    m_rule.CreateOver(this, IDC_RULE_PLACE);
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_tableList.SubclassDlgItem(IDC_TABLE, this);
    SetDlgItemText(IDC_ROWS, "1");
    if (m_pSource)
        for (int i = 0; i < m_pSource->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            m_pSource->GetFieldInfo(i, info);
            m_sourceFields.push_back(info);
            // A type without a field kind is stored as kNoKind rather than skipped, so
            // m_sourceKinds and m_sourceFields keep the same index for the same field.
            const int kind = DaoTypeToFieldKindStrict(info.m_nType);
            m_sourceKinds.Add(UINT(kind < 0 ? CFieldMapListCtrl::kNoKind : kind));
        }
    if (m_pDoc)
        for (int i = 0; i < m_pDoc->GetTables().GetCount(); ++i)
            if (m_pDoc->GetObjectRight(m_pDoc->GetTables().m_names[i], 0, 0) == 0) {
                // OnTable uses the combo's selection as an index into m_tables, so each name goes
                // into both, in the same order.
                m_tables.Add(m_pDoc->GetTables().m_names[i]);
                m_tableList.AddString(m_pDoc->GetTables().m_names[i]);
            }
    if (m_tables.GetSize() > 0) {
        m_tableList.SetCurSel(0);
        // Selecting by code sends no CBN_SELCHANGE, so the handler must be called directly to fill
        // the rows for the first table.
        OnTable();
    }
    // Gives the row count edit its enabled state before the first click on either range button.
    OnRange();
    ShowTransferProgress(this, FALSE);
    return TRUE;
}

void CDlgAppToTable::OnRange()
{
    const BOOL fromRow = IsDlgButtonChecked(IDC_FROM_ROW) != 0;
    if (CWnd* rows = GetDlgItem(IDC_ROWS)) {
        rows->EnableWindow(fromRow);
        if (fromRow)
            GotoDlgCtrl(rows);
    }
}

void CDlgAppToTable::OnTable()
{
    const int chosen = m_tableList.GetCurSel();
    if (chosen < 0 || !m_pDoc)
        return;
    m_nTable = chosen;
    FillRows(m_tables[chosen]);
}

void CDlgAppToTable::FillRows(const CString& table)
{
    // Rows, m_targetFields and m_targetKinds share one index, so they are emptied together before
    // the new table's fields go in.
    m_map.HideDropButton();
    m_map.DeleteAllItems();
    m_targetFields.clear();
    m_targetKinds.RemoveAll();
    CWordArray kinds;
    CStringArray names;
    CDWordArray sizes;
    m_pDoc->GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, &sizes, &kinds, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < names.GetSize(); ++i) {
        CDaoFieldInfo info;
        info.m_strName = names[i];
        info.m_lSize = LONG(sizes[i]);
        m_targetFields.push_back(info);
        m_targetKinds.Add(kinds[i]);
        const int row = m_map.InsertItem(i, names[i]);
        m_map.SetItemText(row, CFieldMapListCtrl::kTargetKind, CFieldMapListCtrl::KindName(kinds[i]));
        m_map.SetItemText(row, CFieldMapListCtrl::kTargetSize, FormatString("%d", int(sizes[i])));
        for (size_t f = 0; f < m_sourceFields.size(); ++f) {
            const CDaoFieldInfo& source = m_sourceFields[f];
            // Preselects the first source field with the same name in any letter case, the same
            // kind and the same size. Source "AGE" of size 4 maps to target "Age" of size 4; with
            // size 50 against 40 the row stays unmapped. Long binary fields are not preselected.
            if (source.m_strName.CompareNoCase(names[i]) == 0 && source.m_nType != dbLongBinary
                && int(m_sourceKinds[int(f)]) == int(kinds[i]) && source.m_lSize == LONG(sizes[i])) {
                m_map.SetSource(row, int(f));
                break;
            }
        }
    }
    if (m_map.GetItemCount() > 0)
        m_map.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // The form still holds the rule of the previous table's row, so it is loaded again from the
    // new rows.
    m_rule.LoadRule(&m_map, m_map.GetFocusedRow());
}

BOOL CDlgAppToTable::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_MAP) {
        if (header->code == CFieldMapListCtrl::kRowLeaving) {
            // One form serves all rows, so the pending edit is committed for the row being left
            // before kRowEntered loads the next one.
            m_rule.CommitEdit();
            return TRUE;
        }
        if (header->code == CFieldMapListCtrl::kRowEntered) {
            m_rule.LoadRule(&m_map, m_map.GetFocusedRow());
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgAppToTable::OnOK()
{
    // The focused row's rule may still be only in the form, as no row change has committed it;
    // CollectMapping must see it.
    m_rule.CommitEdit();
    if (m_nTable < 0 || m_tables[m_nTable].IsEmpty()) {
        AfxMessageBox(A8(m_nTable < 0 ? kAppChooseTable : kAppEmptyTable), MB_OK);
        return;
    }
    CStringArray targetFields, sourceFields, rules;
    if (m_map.CollectMapping(targetFields, sourceFields, rules) == 0) {
        AfxMessageBox(A8(kAppNoMapping), MB_OK);
        return;
    }
    const BOOL fromRow = IsDlgButtonChecked(IDC_FROM_ROW) != 0;
    CString rowsText;
    GetDlgItemText(IDC_ROWS, rowsText);
    // Text without a leading number reads as 0 and "12x" as 12. Zero and negative counts are
    // refused only when copying from the current row, as the count is unused otherwise.
    const int rows = std::atoi(rowsText.GetString());
    if (fromRow && rows <= 0) {
        AfxMessageBox(A8(kAppNoRange), MB_OK);
        return;
    }
    IProjectDatabase* database = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!database || database->IsClosed() || !m_pSource)
        return;
    const CString table = m_tables[m_nTable];
    CWaitCursor wait;
    // Blocks a second run while this one is going; the end of the method enables the button again.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    ShowTransferProgress(this, TRUE);
    int added = 0, matched = 0;
    CString message;
    try {
        CZarnRecordset target(&database->GetDaoDatabase());
        target.Open(dbOpenDynaset, CDataXch::BuildSelectText(targetFields, table), kAppendOptions);
        CXchAddOptions options;
        options.pDoc = m_pDoc;
        options.strTable = table;
        options.bUseCount = fromRow;
        options.nCount = rows;
        options.pSourceFields = &sourceFields;
        options.bTriggers = IsTriggerField(table, m_pDoc, kTriggerAdd);
        // All the data: from the first record, whatever row was current.
        if (!fromRow && !(m_pSource->IsBOF() && m_pSource->IsEOF()))
            m_pSource->MoveFirst();
        CDataXch::CopyRecords(m_pSource, &target, &rules, &added, &message, &matched, &m_progress, &options);
        target.Close();
    } catch (CDaoException* e) {
        // The DAO and memory handlers must stand before the CException one, which would also take
        // them as their base class. Each deletes its exception and lets control go on, so a failed
        // run still gets a report and the button comes back.
        message = GetDaoExceptionText(e, FALSE, TRUE) + "\r\n";
        e->Delete();
    } catch (CMemoryException* e) {
        message = LoadStringById(IDS_APP_NO_MEMORY);
        e->Delete();
    } catch (CException* e) {
        message = LoadStringById(IDS_APP_UNKNOWN) + "\r\n";
        e->Delete();
    }
    ShowTransferProgress(this, FALSE);
    CString report;
    // The new section is added to the text already in the control, which holds the reports of
    // earlier runs.
    GetDlgItemText(IDC_REPORT, report);
    report += FormatString("----------%d----------\r\n", m_nRun);
    if (!message.IsEmpty())
        report += A8("提示信息:  ") + message;
    report += A8("指定范围内的记录数:  ") + FormatString("%d", matched) + A8("个。\r\n") + A8("导入个数:  ")
        + FormatString("%d", added) + A8("个记录被添加。\r\n");
    SetDlgItemText(IDC_REPORT, report);
    ++m_nRun;
    // Leaving the dialog does not take back records already added, so the cancel button reads 关闭
    // from then on.
    if (added > 0)
        SetDlgItemText(IDCANCEL, A8(kAppClose));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}
