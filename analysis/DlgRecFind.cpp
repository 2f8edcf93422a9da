/*
 * Lets the user build or type a search condition and pick a direction, and hands both back without
 * running the search. OnInitDialog takes the fields from the source, or the lists the caller has
 * filled, drops the long binaries and gives the rest to the grid. A grid change overwrites the
 * condition box, whose text enables OK and is what OnOK stores. The caller then gets the direction
 * in DAO terms from GetDaoDirection.
 */
#include "analysis/DlgRecFind.h"

#include "analysis/QuerySourceFields.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/UiConstants.h"

namespace {

// Line breaks typed into the box are no part of the text (the box may give
// them as "\r\n" or "\n").
CString WithoutLineBreaks(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

// Each field of the record set as "table.field" of the table it comes from;
// FALSE when the record set cannot tell.
BOOL QualifiedRecordsetFields(CDaoRecordset& records, CStringArray& names)
{
    // An exception can leave names partly filled, so the list may be used only after TRUE. The
    // exception is freed here and goes no further.
    try {
        for (int i = 0; i < records.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            // The source table and source field belong to the secondary information; the primary
            // level would leave them unset.
            records.GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
            names.Add(info.m_strSourceTable + "." + info.m_strSourceField);
        }
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

} // namespace

CDlgRecFind::CDlgRecFind(CZarnDoc* doc, const CString& source, BOOL isTable, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_strSource(source), m_bTable(isTable)
{
    SetHelpTopic("::/Web/dlg_rec_find.txt");
    MapNotify(EN_CHANGE, IDC_CONDITION, &CDlgRecFind::UpdateOk);
    MapNotifyHdr(CGeneralQueryForm::kChangedCode, CGeneralQueryForm::kControlId, &CDlgRecFind::OnGridChanged);
}

BOOL CDlgRecFind::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a source or a document the caller's lists stay as they are, but they still pass
    // through the filter below.
    if (!m_strSource.IsEmpty() && m_pDoc)
        LoadSourceFields();
    RemoveLongBinaries();
    m_grid.PlaceOver(this, IDC_GRID);
    m_grid.SetFields(m_aNames, m_aTypes, m_aFormats, nullptr, nullptr, nullptr, 1, 1);
    // The button ids run in the order of Direction, so kFirst checks 1467 + 2 = 1469 and OnOK
    // subtracts IDC_NEXT to get 2 back. Ids and enum must change together.
    CheckRadioButton(IDC_NEXT, IDC_LAST, IDC_NEXT + m_nDirection);
    UpdateOk();
    m_grid.SetFocus();
    return FALSE;
}

// The table's or view's design fields; a view's qualified fields in the
// order of the record set the condition is found in.
void CDlgRecFind::LoadSourceFields()
{
    QuerySourceFields fields;
    if (m_bTable)
        fields.LoadTable(*m_pDoc, m_strSource, false);
    else
        fields.LoadView(*m_pDoc, m_strSource, false);
    CStringArray order;
    // Reordering needs qualified names, because the record set's fields are listed as
    // "table.field" and bare names would not match. The record set is read last, only when the
    // other tests hold.
    if (m_pRecords && fields.Count() > 0 && fields.names[0].Find('.') >= 0
        && QualifiedRecordsetFields(*m_pRecords, order))
        fields.KeepInOrderOf(order);
    m_aNames.RemoveAll();
    m_aNames.Append(fields.names);
    m_aFormats.RemoveAll();
    m_aFormats.Append(fields.formats);
    m_aTypes = fields.kinds;
}

void CDlgRecFind::RemoveLongBinaries()
{
    // Borrows the filter of QuerySourceFields: the three lists are copied in, filtered together
    // and copied back, so that one index still describes one field in all of them.
    QuerySourceFields fields;
    fields.names.Append(m_aNames);
    fields.formats.Append(m_aFormats);
    fields.kinds = m_aTypes;
    // The caller may have given fewer kinds than names; the missing ones become 0.
    fields.kinds.resize(size_t(m_aNames.GetSize()), 0);
    fields.RemoveLongBinaries();
    m_aNames.RemoveAll();
    m_aNames.Append(fields.names);
    m_aFormats.RemoveAll();
    m_aFormats.Append(fields.formats);
    m_aTypes = fields.kinds;
}

void CDlgRecFind::OnGridChanged(NMHDR*, intptr_t*)
{
    SetDlgItemText(IDC_CONDITION, m_grid.BuildWhere());
    UpdateOk();
}

void CDlgRecFind::UpdateOk()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!WithoutLineBreaks(condition).IsEmpty());
}

void CDlgRecFind::OnOK()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    if (m_grid.ReportRefusal())
        return;
    m_strCondition = WithoutLineBreaks(condition);
    // An empty condition keeps the dialog open, even if OK is reached while its button is
    // disabled.
    if (m_strCondition.IsEmpty())
        return;
    const int checked = GetCheckedRadioButton(IDC_NEXT, IDC_LAST);
    // With no button checked the call returns 0, which falls back to kNext.
    m_nDirection = checked >= IDC_NEXT ? checked - IDC_NEXT : kNext;
    EndDialog(IDOK);
}

LONG CDlgRecFind::GetDaoDirection() const
{
    // A value outside the enum searches forward, like kNext.
    switch (m_nDirection) {
    case kPrevious: return AFX_DAO_PREV;
    case kFirst: return AFX_DAO_FIRST;
    case kLast: return AFX_DAO_LAST;
    default: return AFX_DAO_NEXT;
    }
}

LRESULT CDlgRecFind::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
