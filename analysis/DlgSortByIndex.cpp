/*
 * Lists the indexes of a table and hands the name of the chosen one back in m_strIndex.
 * OnInitDialog reads the table definition through DAO and fills the combo box and m_fields in
 * step, so a position in one is the position in the other. OnIndexChange relies on that to show
 * the fields of the selected index, so the combo box has to keep the order in which entries were
 * added.
 */
#include "analysis/DlgSortByIndex.h"

#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/UiConstants.h"

namespace {

constexpr UINT kIdsNoMemory = 235;

} // namespace

CDlgSortByIndex::CDlgSortByIndex(CDaoDatabase* database, const CString& table, CDaoRecordset* records, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDatabase(database), m_strTable(table), m_pRecords(records)
{
    MapNotify(CBN_SELCHANGE, IDC_INDEXES, &CDlgSortByIndex::OnIndexChange);
}

BOOL CDlgSortByIndex::OnInitDialog()
{
    m_indexes.SubclassDlgItem(IDC_INDEXES, this);
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_TABLE, m_strTable);
    // Only a table-type record set has a current index to ask for.
    if (m_pRecords && m_pRecords->IsOpen() && m_pRecords->GetType() == 1)
        SetDlgItemText(IDC_CURRENT, m_pRecords->GetCurrentIndex());
    try {
        CDaoTableDef def(m_pDatabase);
        def.Open(m_strTable);
        for (int i = 0; i < def.GetIndexCount(); ++i) {
            CDaoIndexInfo info;
            def.GetIndexInfo(i, info, AFX_DAO_SECONDARY_INFO);
            CString fields;
            // The line feed goes before each field but the first: fields A and B give "A\nB".
            for (int f = 0; f < info.m_nFields; ++f)
                fields += (f ? "\n" : "") + info.m_pFieldInfos[f].m_strName;
            m_indexes.AddString(info.m_strName);
            m_fields.push_back(fields);
        }
        def.Close();
    } catch (CDaoException* e) {
        // Indexes added before the failure stay in the list and can still be chosen.
        GetDaoExceptionText(e, TRUE, TRUE);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kIdsNoMemory, MB_OK);
    }
    if (m_indexes.GetCount() > 0) {
        m_indexes.SetCurSel(0);
        // Setting the selection from code sends no CBN_SELCHANGE, so the fields are shown by a
        // direct call.
        OnIndexChange();
    } else if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(FALSE);
    }
    return TRUE;
}

void CDlgSortByIndex::OnIndexChange()
{
    const int sel = m_indexes.GetCurSel();
    SetDlgItemText(IDC_FIELDS, sel >= 0 && size_t(sel) < m_fields.size() ? m_fields[size_t(sel)] : CString());
}

void CDlgSortByIndex::OnOK()
{
    const int sel = m_indexes.GetCurSel();
    // Without a selection the dialog stays open and m_strIndex keeps its value.
    if (sel < 0)
        return;
    m_indexes.GetLBText(sel, m_strIndex);
    EndDialog(IDOK);
}
