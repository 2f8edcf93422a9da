#include "analysis/DlgGeneralQuery.h"

#include "analysis/ReadableTables.h"
#include "project/ZarnDoc.h"

CDlgGeneralQuery::CDlgGeneralQuery(CZarnDoc* doc, CWnd* pParent)
    : CDlgQuery(IDD, doc, CString(), TRUE, TRUE, pParent)
{
    SetHelpTopic("::/Web/dlg_general_query.txt");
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
        } groups[] = {{"数据表", doc->m_tables, kTableItem}, {"视图", doc->m_views, kViewItem}};
        for (const auto& group : groups) {
            HTREEITEM folder = m_tree.InsertItem(CString::FromUtf8(group.folder), 0, 0);
            m_tree.SetItemData(folder, kFolder);
            for (int i = 0; i < group.items.GetCount(); ++i) {
                if (!MayRead(*doc, group.items, i))
                    continue; // as the project's tree hides it
                HTREEITEM item = m_tree.InsertItem(group.items.m_names[i], 0, 0, folder);
                m_tree.SetItemData(item, DWORD(group.kind));
            }
            m_tree.Expand(folder, TVE_EXPAND);
        }
    }
    m_tree.selected = [this](HTREEITEM item) { OnItemSelected(item); };
    m_tree.SetFocus();
    return FALSE;
}

void CDlgGeneralQuery::OnItemSelected(HTREEITEM item)
{
    if (!item)
        return;
    const DWORD kind = m_tree.GetItemData(item);
    if (kind == kTableItem || kind == kViewItem)
        SetSource(m_tree.GetItemText(item), kind == kTableItem);
}

void CDlgGeneralQuery::OnOK()
{
    m_strSourceName = GetSourceName();
    CDlgQuery::OnOK();
}
