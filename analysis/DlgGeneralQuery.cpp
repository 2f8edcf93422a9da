/*
 * Puts a tree of readable tables and views in front of the query dialog. Selecting an item passes
 * it to SetSource, and ShowReadDirectly then enables or disables the condition controls, depending
 * on whether the table is to be read whole. The item data carries the kind, which tells a table
 * from a view and both from their folders.
 */
#include "analysis/DlgGeneralQuery.h"

#include "analysis/ReadableTables.h"
#include "project/ZarnDoc.h"

CDlgGeneralQuery::CDlgGeneralQuery(CZarnDoc* doc, CWnd* pParent)
    : CDlgQuery(IDD, doc, CString(), TRUE, TRUE, pParent)
{
    SetHelpTopic("::/Web/dlg_general_query.txt");
    MapNotify(BN_CLICKED, IDC_READ_DIRECTLY, &CDlgGeneralQuery::OnReadDirectlyClicked);
}

BOOL CDlgGeneralQuery::OnInitDialog()
{
    m_tree.SubclassDlgItem(IDC_TREE, this);
    CDlgQuery::OnInitDialog();
    if (CZarnDoc* doc = GetDocument()) {
        const struct {
            const char* folder;
            const CDesignCategory& items;
            ItemKind kind;
        } groups[] = {{"数据表", doc->GetTables(), kTableItem}, {"视图", doc->GetViews(), kViewItem}};
        for (const auto& group : groups) {
            HTREEITEM folder = m_tree.InsertItem(CString::FromUtf8(group.folder), 0, 0);
            m_tree.SetItemData(folder, kFolder);
            for (int i = 0; i < group.items.GetCount(); ++i) {
                // Skipped items leave gaps, so a tree position is no index into the category;
                // selection works by the item's text.
                if (!MayRead(*doc, group.items, i))
                    continue; // as the project's tree hides it
                HTREEITEM item = m_tree.InsertItem(group.items.m_names[i], 0, 0, folder);
                m_tree.SetItemData(item, DWORD(group.kind));
            }
            m_tree.Expand(folder, TVE_EXPAND);
        }
    }
    ShowReadDirectly(FALSE);
    if (CWnd* box = GetDlgItem(IDC_READ_DIRECTLY))
        box->EnableWindow(FALSE);
    // Connected after the tree is filled, so selection changes during filling choose no source.
    m_tree.selected = [this](HTREEITEM item) { OnItemSelected(item); };
    m_tree.SetFocus();
    // FALSE keeps the focus on the tree; TRUE would let the dialog move it to its first control.
    return FALSE;
}

void CDlgGeneralQuery::OnItemSelected(HTREEITEM item)
{
    if (!item)
        return;
    const DWORD kind = m_tree.GetItemData(item);
    // A click on a folder leaves the earlier source in place.
    if (kind != kTableItem && kind != kViewItem)
        return;
    SetSource(m_tree.GetItemText(item), kind == kTableItem);
    // Only a table can be read as itself.
    if (kind != kTableItem)
        CheckDlgButton(IDC_READ_DIRECTLY, FALSE);
    // Called for every item, because switching from a directly read table to a view must enable
    // the condition controls again.
    ShowReadDirectly(IsDlgButtonChecked(IDC_READ_DIRECTLY));
    if (CWnd* box = GetDlgItem(IDC_READ_DIRECTLY))
        box->EnableWindow(kind == kTableItem);
}

void CDlgGeneralQuery::OnReadDirectlyClicked() { ShowReadDirectly(IsDlgButtonChecked(IDC_READ_DIRECTLY)); }

void CDlgGeneralQuery::ShowReadDirectly(BOOL on)
{
    m_bReadDirectly = on;
    // Turning the option on discards a typed condition; turning it off does not bring it back.
    if (on) {
        CheckDlgButton(IDC_RECORD_LIST, FALSE);
        SetDlgItemText(IDC_CONDITION, CString());
    }
    // Users without the query right build conditions only through the grid.
    const BOOL mayType = GetDocument() == nullptr || GetDocument()->GetUserQueryRight() != 0;
    if (CWnd* condition = GetDlgItem(IDC_CONDITION))
        condition->EnableWindow(!on && mayType);
    if (CWnd* recordList = GetDlgItem(IDC_RECORD_LIST))
        recordList->EnableWindow(!on);
    Grid().EnableWindow(!on);
    UpdateOk();
}

void CDlgGeneralQuery::OnOK()
{
    // Stored before the base class runs, since its OnOK may close the dialog.
    m_strSourceName = GetSourceName();
    CDlgQuery::OnOK();
}
