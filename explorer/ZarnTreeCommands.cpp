// The design tree's commands: opening, creating, deleting and renaming the
// design items of the project.
#include "explorer/ZarnTree.h"

#include "project/ZarnDoc.h"
#include "explorer/DesignItemOpener.h"
#include "explorer/DlgChangeTreeItemName.h"
#include "explorer/DlgNewItem.h"
#include "explorer/DlgNewRpt.h"
#include "explorer/DlgNewView.h"
#include "explorer/ZarnListView.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

// Carries out the tree's open, new, delete, rename and context menu commands on the selected item.
// Each handler reads the selection, turns its category text into a kind word, and passes the
// change to the document and the tree. OnNew gathers a name, a kind and a list of additions from a
// dialog, then AddNewItem adds the tree item, opens it, gives it its first forms and records the
// step. Deletes and renames go to the document first, and the tree follows when it agrees.
// GetSelectionInfo must succeed before its outputs are used.
constexpr UINT kCmdOpen = 32958;
constexpr UINT kCmdDelete = 32959;
constexpr UINT kCmdNew = 32960;
constexpr UINT kCmdProperties = 32995;
constexpr DWORD kKindViews = 0x1000;
constexpr DWORD kKindStatistics = 0x2000;
constexpr DWORD kKindFirstList = 0x4000;
constexpr DWORD kKindLastList = 0x7000;
constexpr DWORD kMasterDetailKind = 0x1200;
constexpr DWORD kClassifiedKind = 0x2300;
constexpr DWORD kExternalClassifiedKind = 0x2700;
// A statistics over another database: its kind word above the local one's.
constexpr DWORD kExternalStatisticsOffset = 0x400;
constexpr DWORD kExternalStatisticsFirst = 0x2500;
constexpr DWORD kPlainViewKind = 0x1100;
constexpr DWORD kSourceFieldViewKind = 0x1300;
// The document keeps no file-mode value of its own: the dialog gets 0.
constexpr int kFileModeValue = 0;

// What 新建统计's choices make: the kind word and its icon code.
void StatisticsKind(const CDlgNewRpt& dlg, DWORD& kind, int& iconCode)
{
    switch (dlg.m_nType) {
    // Each choice has a base word, and a chart adds 0x10: a multi-query chart is 0x2210.
    // Classified has no chart variant, so m_bChart is ignored there.
    case CDlgNewRpt::kMultiQuery:
        kind = dlg.m_bChart ? 0x2210 : 0x2200;
        break;
    case CDlgNewRpt::kClassified:
        kind = 0x2300;
        break;
    default:
        kind = dlg.m_bChart ? 0x2110 : 0x2100;
        break;
    }
    if (dlg.m_bExternal)
        kind += kExternalStatisticsOffset;
    iconCode = CZarnTree::IconCodeOfKind(kind, 2);
}

} // namespace

void CZarnTree::MapTreeCommands()
{
    MapCommand(kCmdOpen, &CZarnTree::OnOpen);
    MapCommand(kCmdDelete, &CZarnTree::OnDelete);
    MapCommand(kCmdNew, &CZarnTree::OnNew);
    MapCommand(kCmdProperties, &CZarnTree::OnProperties);
    MapUpdateUI(kCmdOpen, &CZarnTree::OnUpdateOpen);
    MapUpdateUI(kCmdDelete, &CZarnTree::OnUpdateItemCommand);
    MapUpdateUI(kCmdProperties, &CZarnTree::OnUpdateItemCommand);
}

BOOL CZarnTree::GetSelectionInfo(CString& context, CString& name, DWORD& flags)
{
    HTREEITEM item = GetSelectedItem();
    if (!item)
        return FALSE;
    // For a design item the context and flags come from its parent, so callers see the category's
    // folder flag rather than the item's own bits. An empty name tells them that a category, list
    // node or root is selected.
    if (GetItemData(item) & kDesignItem) {
        HTREEITEM parent = GetParentItem(item);
        name = GetItemText(item);
        context = GetItemText(parent);
        flags = GetItemData(parent);
    } else {
        name.Empty();
        context = GetItemText(item);
        flags = GetItemData(item);
    }
    return TRUE;
}

DWORD CZarnTree::KindOfDesignItem(HTREEITEM item)
{
    const CString name = GetItemText(item);
    DWORD kind = DWORD(GetCategoryKind(GetItemText(GetParentItem(item))));
    // Tables and events keep their category's word as their kind. Statistics and views have
    // variants, so their word is looked up by name; the item must therefore still carry its stored
    // name when this is called.
    if (kind == kKindStatistics)
        kind = DWORD(GetStatKindByName(name));
    else if (kind == kKindViews)
        kind = DWORD(GetViewKindByName(name));
    return kind;
}

void CZarnTree::OnUpdateOpen(CCmdUI* pCmdUI)
{
    HTREEITEM item = GetSelectedItem();
    pCmdUI->Enable(item && (GetItemData(item) & (kDesignItem | kListNode)));
}

void CZarnTree::OnUpdateItemCommand(CCmdUI* pCmdUI)
{
    HTREEITEM item = GetSelectedItem();
    pCmdUI->Enable(item && (GetItemData(item) & kDesignItem));
}

void CZarnTree::OnOpen()
{
    HTREEITEM item = GetSelectedItem();
    if (item && (GetItemData(item) & (kDesignItem | kListNode)))
        OpenItem(item);
}

// A design item goes only when the person says so: its forms go with it.
void CZarnTree::OnDelete()
{
    HTREEITEM item = GetSelectedItem();
    if (!item || !(GetItemData(item) & kDesignItem))
        return;
    CString question;
    question.Format(CString::FromUtf8("确实要删除%s“%s”吗？"), GetItemText(GetParentItem(item)).GetString(),
                    GetItemText(item).GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DeleteDesignItem(item);
}

// Returns TRUE once the item proves to be a design item, even if the document declines the
// deletion and the tree entry stays. FALSE means there was no document or no design item.
BOOL CZarnTree::DeleteDesignItem(HTREEITEM item)
{
    CZarnDoc* doc = GetDocument();
    if (!doc || !item || !(GetItemData(item) & kDesignItem))
        return FALSE;
    // The folder, name and image are read while the item exists; after DeleteItem its handle can't
    // be asked for them.
    HTREEITEM folder = GetParentItem(item);
    const CString name = GetItemText(item);
    int image = 0;
    int selected = 0;
    CTreeCtrl::GetItemImage(item, image, selected);
    if (doc->DeleteDesignItem(name, KindOfDesignItem(item), WORD(image))) {
        // The document drops its reference to the handle before the tree destroys the item.
        doc->ForgetTreeItem(item);
        CTreeCtrl::DeleteItem(item);
        // When the last child goes, the folder is collapsed and shown closed, so that it doesn't
        // look open with nothing under it.
        if (!GetChildItem(folder)) {
            Expand(folder, TVE_COLLAPSE);
            SetItemImage(folder, kImageClosedFolder, kImageClosedFolder);
        }
    }
    return TRUE;
}

// Without the tree's context menus, 新建 works on the category of the selection.
void CZarnTree::OnNew()
{
    CString context;
    CString selectedName;
    DWORD flags = 0;
    CZarnDoc* doc = GetDocument();
    if (!GetSelectionInfo(context, selectedName, flags) || !doc)
        return;
    m_strContextCategory = context;
    const DWORD category = DWORD(GetCategoryKind(context));
    // The words 0x4000 to 0x7000 belong to the definition lists. They get a new row in their list
    // instead of a design item, so the naming dialogs below are skipped.
    if (category >= kKindFirstList && category <= kKindLastList) {
        HTREEITEM node = GetSelectedItem();
        if (GetItemData(node) & kListNode)
            NewListDefinition(doc, node);
        return;
    }
    CStringArray additions;
    CString name;
    DWORD kind = category;
    // Tables and events keep the category index as their icon code; statistics and views replace
    // it further down, once their variant is known.
    int iconCode = GetCategoryIndex(context);
    if (category == kKindStatistics) {
        CDlgNewRpt dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        StatisticsKind(dlg, kind, iconCode);
        name = dlg.m_strName;
        additions.Add(name);
        // The first addition is the item's name. A classified item with a header gets a second,
        // empty entry, so BuildNewItemForms receives two entries with a header and one without.
        if ((kind == kClassifiedKind || kind == kExternalClassifiedKind) && dlg.m_bHeader)
            additions.Add(CString());
    } else {
        int columns = 0;
        CStringArray relationCells;
        // The master/detail choice is offered when the document has relation rows to show.
        // Otherwise a view falls through to the plain naming dialog and becomes 0x1100 or 0x1300.
        if (category == kKindViews && doc->ReadRelationRows(&columns, relationCells) && columns > 0) {
            CDlgNewView dlg(relationCells, columns, this);
            if (dlg.DoModal() != IDOK)
                return;
            name = dlg.m_strName;
            // Type 1 wins over the external flag: with both set the kind is 0x1200, not 0x1300.
            kind = dlg.m_nType == 1 ? kMasterDetailKind : dlg.m_bExternal ? kSourceFieldViewKind : kPlainViewKind;
            additions.Add(name);
            // A master/detail view passes four entries in fixed order: name, master, detail,
            // import.
            if (kind == 0x1200) {
                additions.Add(dlg.m_strMaster);
                additions.Add(dlg.m_strDetail);
                additions.Add(dlg.m_strImport);
            }
        } else {
            // A view may read its fields from another database's tables.
            CDlgNewItem dlg(context, category == kKindViews, this);
            if (dlg.DoModal() != IDOK)
                return;
            name = dlg.m_strName;
            if (category == kKindViews)
                kind = dlg.m_bExternal ? kSourceFieldViewKind : kPlainViewKind;
            additions.Add(name);
        }
        if (category == kKindViews)
            iconCode = IconCodeOfKind(kind, 1);
    }
    AddNewItem(doc, context, name, kind, iconCode, additions);
}

BOOL CZarnTree::CanMakeItemInCategory(int index) const
{
    const CZarnDoc* doc = GetDocument();
    // The range is tested before NodeText is called, so an index of 4 or -1 ends here. The
    // category must also be present in the tree, since NewItemInCategory selects it.
    return doc && !doc->HasNoProject() && index >= 0 && index < kCategoryCount && FindCategory(NodeText(index));
}

void CZarnTree::NewItemInCategory(int index)
{
    if (!CanMakeItemInCategory(index))
        return;
    // OnNew takes its category from the selection, so the category has to be selected first.
    SelectItem(FindCategory(NodeText(index)));
    OnNew();
}

void CZarnTree::NewListDefinition(CZarnDoc* doc, HTREEITEM node)
{
    // The node is opened before the views are searched, so that its list can be among them. The
    // first list view found gets the new row; with none, nothing more happens.
    OpenItem(node);
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* list = dynamic_cast<CZarnListView*>(doc->GetNextView(pos))) {
            list->NewFromTree();
            return;
        }
}

HTREEITEM CZarnTree::AddNewItem(CZarnDoc* doc, const CString& category, const CString& name, DWORD kind,
                                int iconCode, const CStringArray& additions)
{
    if (name.IsEmpty())
        return nullptr;
    // The icon code serves as the image index too. A null item means the name was not accepted,
    // and nothing has been opened or recorded by then.
    HTREEITEM item = AddItem(category, name, iconCode, iconCode);
    if (!item)
        return nullptr;
    SelectItem(item);
    OpenItem(item);
    // A master/detail view and a classified statistics item start with the
    // forms the document generates; the others start empty.
    if (kind == kMasterDetailKind || kind == kClassifiedKind || kind == kExternalClassifiedKind) {
        GetDesignItemOpener().BuildNewItemForms(doc, kind, additions);
    } else {
        // The document is switched to the new item before InitNewForm asks whether its form is
        // editable. Cancelling that dialog doesn't undo the item: it stays without a first form
        // and is still recorded below.
        doc->SwitchCurrentItem(name, kind, FALSE);
        InitNewForm(doc);
    }
    // The item's connect texts are stored only under its own kind word.
    if (kind == kSourceFieldViewKind || ((kind & 0xF000) == kKindStatistics && kind >= kExternalStatisticsFirst))
        doc->GetFormList().SetSubKind(int(kind));
    doc->SetCurrentTreeItem(item);
    // Recorded last, with the same additions list that the forms were built from and no stored
    // bytes, unlike a paste, which records its blob.
    doc->RecordDesignAddition(additions, kind, nullptr, 0);
    return item;
}

void CZarnTree::InitNewForm(CZarnDoc* doc)
{
    if (!doc->IsFormEditable()) {
        const ChartFormAsker& askChart = GetChartFormAsker();
        NewFormSettings settings;
        // The asker is tested before it is called because it may be unset; the form is inserted
        // when it returns true, so a cancelled dialog inserts nothing.
        if (doc->IsChartStatItem() && askChart && askChart(settings, this))
            GetDesignItemOpener().InsertFirstChartForm(doc, settings);
        return;
    }
    const NewFormAsker& ask = GetNewFormAsker();
    if (!ask)
        return;
    NewFormSettings settings;
    if (ask(NewFormPlacementMode(doc->m_pActiveForm), kFileModeValue, settings, this))
        GetDesignItemOpener().InsertFirstForm(doc, settings);
}

void CZarnTree::OnProperties()
{
    HTREEITEM item = GetSelectedItem();
    CZarnDoc* doc = GetDocument();
    if (!item || !doc || !(GetItemData(item) & kDesignItem))
        return;
    const CString name = GetItemText(item);
    // This is the category's word, not the variant from KindOfDesignItem. RenameDesignItemTo works
    // it out the same way, so both compare against the same position and icon.
    const DWORD kind = DWORD(GetCategoryKind(GetItemText(GetParentItem(item))));
    const CString position = doc->GetItemPosition(name, kind);
    const int oldIcon = GetItemImageByName(kind, name);
    CDlgChangeTreeItemName dlg(name, position, doc, this);
    dlg.m_strIcon.Format("%d", oldIcon);
    if (dlg.DoModal() != IDOK)
        return;
    RenameDesignItemTo(item, dlg.m_strName, dlg.m_strPosition, dlg.m_nIcon);
}

BOOL CZarnTree::RenameDesignItemTo(HTREEITEM item, const CString& newName, const CString& newPosition, int icon)
{
    CZarnDoc* doc = GetDocument();
    if (!doc || !item)
        return FALSE;
    const CString name = GetItemText(item);
    const DWORD kind = DWORD(GetCategoryKind(GetItemText(GetParentItem(item))));
    const int oldIcon = GetItemImageByName(kind, name);
    // Icons are compared as 16-bit values because the document receives them as WORD. A change of
    // position or icon alone is enough to go on; an empty name is refused whatever else changed.
    if ((newName == name && newPosition == doc->GetItemPosition(name, kind) && WORD(icon) == WORD(oldIcon))
        || newName.IsEmpty())
        return FALSE;
    // The document decides first; if it refuses, the tree keeps its old text, image and order.
    if (!doc->ChangeDesignItemName(name, newName, newPosition, kind, WORD(icon)))
        return FALSE;
    SetItemText(item, newName);
    if (WORD(icon) != WORD(oldIcon))
        SetItemImage(item, icon, icon);
    // Sorted after the new text is set, since the order depends on it.
    SortChildren(GetParentItem(item));
    return TRUE;
}

// The design tree's menus: the root's with 设置连接..., a category's and a
// design item's with 打开, 删除, 新建 and 属性..., a list's without 删除.
void CZarnTree::OnTreeContextMenu(CPoint screen, BOOL fromKeyboard)
{
    constexpr UINT kTreeMenu = 229;
    constexpr UINT kRootMenu = 427;
    CString context;
    CString name;
    DWORD flags = 0;
    if (!GetSelectionInfo(context, name, flags)) {
        m_strContextCategory.Empty();
        return;
    }
    // A menu opened from the keyboard has no useful mouse position, so it takes its place from
    // KeyboardMenuPoint.
    const CPoint at = fromKeyboard ? KeyboardMenuPoint() : screen;
    CMenu menu;
    if (GetSelectedItem() == GetRootItem()) {
        if (menu.LoadMenu(kRootMenu))
            menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, AfxGetMainWnd());
    } else if ((flags & (kFolder | kListNode)) && menu.LoadMenu(kTreeMenu)) {
        CMenu* popup = menu.GetSubMenu(0);
        // Appends to the text loaded from the resource. The menu is loaded afresh on each call, so
        // suffixes from an earlier opening don't pile up.
        const auto withSuffix = [popup](UINT id, const CString& suffix) {
            CString text;
            popup->GetMenuString(id, text, MF_BYCOMMAND);
            popup->ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, text + suffix);
        };
        // With a category or list node selected the name is empty, and the open and delete entries
        // keep their plain text.
        if (!name.IsEmpty()) {
            withSuffix(kCmdOpen, "\"" + name + "\"");
            withSuffix(kCmdDelete, "\"" + name + "\"");
        }
        withSuffix(kCmdNew, context + "...");
        if (flags & kListNode)
            popup->DeleteMenu(kCmdDelete, MF_BYCOMMAND);
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, AfxGetMainWnd());
    }
    m_strContextCategory = context;
}
