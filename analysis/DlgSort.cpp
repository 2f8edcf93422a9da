/*
 * Offers a set of fields in a sort grid and hands back the ORDER BY text made from them.
 * OnInitDialog takes the names from the record set or, without one, from m_aNames, which the
 * caller then has to fill before the dialog opens. A grid change rewrites the order box, and
 * UpdateOk keeps OK enabled while that box holds text. OnOK reads the box and not the grid, so
 * text typed over the grid's own is what reaches m_strOrderBy.
 */
#include "analysis/DlgSort.h"

#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/UiConstants.h"

namespace {

constexpr UINT kIdsChartSortNote = 571;

// Line breaks typed into the box are no part of the text (the box may give
// them as "\r\n" or "\n").
CString WithoutLineBreaks(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

} // namespace

CDlgSort::CDlgSort(CDaoRecordset* records, CWnd* pParent) : CDialog(IDD, pParent), m_pRecords(records)
{
    SetHelpTopic("::/Web/dlg_sort.txt");
    MapNotify(EN_CHANGE, IDC_ORDER, &CDlgSort::UpdateOk);
    MapNotifyHdr(CGeneralQueryForm::kChangedCode, CGeneralQueryForm::kControlId, &CDlgSort::OnGridChanged);
}

BOOL CDlgSort::OnInitDialog()
{
    CDialog::OnInitDialog();
    CStringArray names;
    if (m_pRecords) {
        SetDlgItemText(IDC_CURRENT, m_pRecords->m_strSort);
        for (int i = 0; i < m_pRecords->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            m_pRecords->GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
            if (info.m_nType == dbLongBinary || info.m_nType == dbMemo)
                continue;
            // A field with a known source goes in as [table].[field], which keeps equal names from
            // joined tables apart. A computed field has no source and goes by its name alone. The
            // source names are filled in because the call above asks for the secondary
            // information.
            if (!info.m_strSourceTable.IsEmpty() && !info.m_strSourceField.IsEmpty())
                names.Add("[" + info.m_strSourceTable + "].[" + info.m_strSourceField + "]");
            else
                names.Add(info.m_strName);
        }
    } else {
        names.Append(m_aNames);
        SetDlgItemText(IDC_NOTE, LoadStringById(kIdsChartSortNote));
        if (CWnd* order = GetDlgItem(IDC_ORDER))
            order->EnableWindow(FALSE);
    }
    m_grid.PlaceOver(this, IDC_GRID);
    m_grid.SetFields(names, std::vector<int>(size_t(names.GetSize()), 0), CStringArray(), nullptr, nullptr, nullptr, 1,
                     0);
    UpdateOk();
    m_grid.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it off the
    // grid.
    return FALSE;
}

void CDlgSort::OnGridChanged(NMHDR*, intptr_t*)
{
    SetDlgItemText(IDC_ORDER, m_grid.BuildOrderBy());
    UpdateOk();
}

void CDlgSort::UpdateOk()
{
    CString order;
    GetDlgItemText(IDC_ORDER, order);
    // A box with nothing but line breaks counts as empty; a space still counts as text.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!WithoutLineBreaks(order).IsEmpty());
}

void CDlgSort::OnOK()
{
    CString order;
    GetDlgItemText(IDC_ORDER, order);
    m_strOrderBy = WithoutLineBreaks(order);
    EndDialog(IDOK);
}

LRESULT CDlgSort::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
