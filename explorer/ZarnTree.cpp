/*
 * Shows a project document as a tree with one root, four folders of design items and four nodes
 * that open definition lists. Each node's data word holds its type and changed mark in the low
 * bits, and a design item's icon code in the high word, from which its kind is worked out again.
 * Initialize must build the fixed nodes first; FillFromDocument then adds the items and registers
 * the tree with the document, and LeaveDocument hands the marks back. Reinserting, deleting and
 * renaming go to the document's mark record first and reach the tree only if the record accepts
 * them.
 */
#include "explorer/ZarnTree.h"

#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "explorer/DesignItemOpener.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <array>

namespace {

constexpr UINT kIconBitmap = 237;
constexpr UINT kHelpPrompt = 113;
constexpr UINT kNameTaken = 414;
// Lies above the kinds of the eight nodes, which run from 0 to 0x7000, so it cannot be mistaken
// for one of them.
constexpr DWORD kKindOther = 0x8000;

// The order is fixed: the index is the top nibble of a kind word, the first four are folders and
// the last four list nodes. The captions also serve as search keys, so a node's text must stay
// equal to its entry here.
const std::array<CString, CZarnTree::kNodeCount>& NodeTexts()
{
    static const std::array<CString, CZarnTree::kNodeCount> texts{
        CString::FromUtf8("数据表"), CString::FromUtf8("视图"),     CString::FromUtf8("统计"),
        CString::FromUtf8("事件"),   CString::FromUtf8("关系"),     CString::FromUtf8("查询"),
        CString::FromUtf8("一类触发"), CString::FromUtf8("二类触发")};
    return texts;
}

// Images of the four definition-list nodes.
constexpr std::array<int, 4> kListImages{4, 5, 11, 11};

// Ties a kind to the icon code kept in an item's data. It is read in both directions, so codes
// must be unique and stay above 3, because a kind missing from the table falls back to its
// category index, 0 to 3. GetViewKindByName repeats codes 35 to 37 and must be changed along with
// this table.
struct KindIcon {
    DWORD kind;
    int code;
};
constexpr std::array<KindIcon, 13> kKindIcons{{{0x2100, 25},
                                               {0x2200, 26},
                                               {0x2300, 27},
                                               {0x2500, 28},
                                               {0x2600, 29},
                                               {0x2700, 30},
                                               {0x2110, 31},
                                               {0x2210, 32},
                                               {0x2510, 33},
                                               {0x2610, 34},
                                               {0x1100, 35},
                                               {0x1200, 36},
                                               {0x1300, 37}}};

int IconCode(DWORD data) { return int(data >> 16); }

// Names of a list "a\nb\n".
void SplitNames(const CString& names, CStringArray& out)
{
    out.RemoveAll();
    int start = 0;
    while (start < names.GetLength()) {
        int end = names.Find('\n', start);
        if (end < 0)
            end = names.GetLength();
        // Empty pieces are skipped and the last name needs no newline: "a\n\nb" gives a and b.
        if (end > start)
            out.Add(names.Mid(start, end - start));
        start = end + 1;
    }
}

} // namespace

CZarnTree::CZarnTree() : m_strRootCaption(CString::FromUtf8("数据库项目")) {
    MapTreeCommands();
    MapClipboardCommands();
}

CZarnTree::~CZarnTree()
{
    // The document holds a pointer to its tree, which must be cleared before the tree goes away.
    // After ForgetDocument there is no shown document, so a closed one is not touched here.
    if (m_pShownDoc)
        LeaveDocument();
}

const CString& CZarnTree::NodeText(int index) { return NodeTexts()[size_t(index)]; }

// The node's index becomes the top nibble: 统计 is entry 2 and gives 0x2000. A text that is no
// node's caption gives kKindOther.
int CZarnTree::GetCategoryKind(const CString& text)
{
    for (int i = 0; i < kNodeCount; ++i)
        if (text == NodeText(i))
            return i * 0x1000;
    return int(kKindOther);
}

// An unknown text gives 0, the same as the first folder, so callers should pass only the caption
// of a node.
int CZarnTree::GetCategoryIndex(const CString& text)
{
    for (int i = 0; i < kNodeCount; ++i)
        if (text == NodeText(i))
            return i;
    return 0;
}

// 0x2300 gives 27 from the table; 0x2000 is not listed and gives the category index, 2.
int CZarnTree::IconCodeOfKind(DWORD kind, int categoryIndex)
{
    for (const KindIcon& k : kKindIcons)
        if (k.kind == kind)
            return k.code;
    return categoryIndex;
}

void CZarnTree::Initialize(void*)
{
    m_ownImages.Create(16, 16, ILC_COLOR4, 17, 7);
    CBitmap strip;
    if (strip.LoadBitmap(kIconBitmap))
        m_ownImages.Add(&strip, static_cast<CBitmap*>(nullptr));
    SetImageList(&m_ownImages, TVSIL_NORMAL);
    HTREEITEM root = InsertItem(m_strRootCaption, kImageRoot, kImageRoot, TVI_ROOT, TVI_LAST);
    // The root counts as a folder too; code that changes folder pictures tells it apart by its
    // missing parent.
    SetItemData(root, kFolder);
    for (int i = 0; i < kCategoryCount; ++i) {
        HTREEITEM folder = InsertItem(NodeText(i), kImageClosedFolder, kImageClosedFolder, root, TVI_LAST);
        SetItemData(folder, kFolder);
    }
    for (int i = 0; i < int(kListImages.size()); ++i) {
        const int image = kListImages[size_t(i)];
        HTREEITEM node = InsertItem(NodeText(kCategoryCount + i), image, image, root, TVI_LAST);
        SetItemData(node, kListNode);
    }
}

// Looks at direct children only and compares the whole text. A null parent gives null, so the
// result of FindCategory can be passed in unchecked.
HTREEITEM CZarnTree::FindChild(HTREEITEM parent, const CString& text) const
{
    for (HTREEITEM child = parent ? GetChildItem(parent) : nullptr; child; child = GetNextSiblingItem(child))
        if (GetItemText(child) == text)
            return child;
    return nullptr;
}

HTREEITEM CZarnTree::FindCategory(const CString& text) const { return FindChild(GetRootItem(), text); }

// Only the top nibble counts: 0x2510 leads to entry 2, the folder 统计. Nibbles above 3 belong to
// list nodes, which hold no items, and give null.
HTREEITEM CZarnTree::CategoryOfKindWord(DWORD kind) const
{
    const DWORD nibble = kind & 0xF000;
    if (nibble > 0x3000)
        return nullptr;
    return FindCategory(NodeText(int(nibble >> 12)));
}

HTREEITEM CZarnTree::FindItemOfKind(const CString& name, DWORD kind) const
{
    HTREEITEM category = CategoryOfKindWord(kind);
    return category ? FindChild(category, name) : nullptr;
}

// Reads the current state, so it has to run after Expand and not before.
void CZarnTree::ShowFolderState(HTREEITEM folder)
{
    const int image = (GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED) ? kImageOpenFolder : kImageClosedFolder;
    SetItemImage(folder, image, image);
}

void CZarnTree::ClearItems()
{
    for (int i = 0; i < kCategoryCount; ++i) {
        HTREEITEM folder = FindCategory(NodeText(i));
        if (!folder)
            continue;
        // Deleting the first child until none is left avoids stepping on from an item that no
        // longer exists.
        while (HTREEITEM child = GetChildItem(folder))
            CTreeCtrl::DeleteItem(child);
        SetItemImage(folder, kImageClosedFolder, kImageClosedFolder);
    }
}

void CZarnTree::UpdateRootCaption(CZarnDoc* doc)
{
    CString title = doc->GetProjectPath();
    // Takes the later of the two separators. The folder part goes before the extension is looked
    // for, so that a dot in a folder name is not taken for it: "D:/a.b/shop.dat" becomes shop, and
    // the root reads 数据库项目-[shop].
    const int slash = std::max(title.ReverseFind('\\'), title.ReverseFind('/'));
    if (slash >= 0)
        title = title.Mid(slash + 1);
    const int dot = title.ReverseFind('.');
    if (dot >= 0)
        title = title.Left(dot);
    if (HTREEITEM root = GetRootItem())
        SetItemText(root, m_strRootCaption + "-[" + title + "]");
}

void CZarnTree::SetRootImage(BOOL noExternalDatabase, BOOL connected)
{
    // The first test wins: without an external database the connected flag has no effect.
    const int image = noExternalDatabase ? kImageRoot : connected ? kImageRootConnected : kImageRootNotConnected;
    if (HTREEITEM root = GetRootItem())
        SetItemImage(root, image, image);
}

void CZarnTree::FillCategory(const CStringArray& names, const CDWordArray& kinds, const CWordArray& icons,
                             const CString& text, int categoryIndex)
{
    HTREEITEM folder = FindCategory(text);
    if (!folder || names.GetSize() == 0)
        return;
    const CImageList* images = GetImageList(TVSIL_NORMAL);
    const int imageCount = images ? images->GetImageCount() : 0;
    for (int i = 0; i < names.GetSize(); ++i) {
        // Where the stored kinds are fewer than the names, an item gets its category's plain kind,
        // such as 0x1000 for index 1.
        const DWORD kind = i < kinds.GetSize() ? kinds[i] : DWORD(categoryIndex) << 12;
        const int iconCode = IconCodeOfKind(kind, categoryIndex);
        int image = i < icons.GetSize() ? int(icons[i]) : categoryIndex;
        // An item stored without a picture of its own shows its kind's.
        if (image >= imageCount)
            image = iconCode;
        InsertDesignItem(folder, names[i], iconCode, image);
    }
    // Comes after the insertions, because a tree item without children cannot be expanded.
    Expand(folder, TVE_EXPAND);
    ShowFolderState(folder);
    SortChildren(folder);
}

HTREEITEM CZarnTree::InsertDesignItem(HTREEITEM category, const CString& name, int iconCode, int image)
{
    HTREEITEM item = InsertItem(name, image, image, category, TVI_LAST);
    // The data keeps the icon code, not the picture, so an item may show any image and still yield
    // its kind. Code 25 is stored as 0x190000 plus the type bit; a new item starts unmarked.
    SetItemData(item, (DWORD(iconCode) << 16) | kDesignItem);
    return item;
}

void CZarnTree::FillFromDocument(CZarnDoc* doc)
{
    if (!doc)
        return;
    // The document shown so far gets its marks back before this one's items and marks are put into
    // the tree.
    if (m_pShownDoc && m_pShownDoc != doc)
        LeaveDocument();
    // A project without its own icons yet keeps showing the tree's.
    SetImageList(doc->GetImageList().GetImageCount() > 0 ? &doc->GetImageList() : &m_ownImages, TVSIL_NORMAL);
    UpdateRootCaption(doc);
    // Must follow the order of NodeTexts, since the same index picks the category and its folder.
    const CDesignCategory* categories[kCategoryCount] = {&doc->GetTables(), &doc->GetViews(), &doc->GetStatistics(),
                                                         &doc->GetEvents()};
    for (int i = 0; i < kCategoryCount; ++i)
        FillCategory(categories[i]->m_names, categories[i]->m_kinds, categories[i]->m_icons, NodeText(i), i);
    // Marks are matched by name against items in the tree, so the folders have to be filled first.
    ApplyMarks(doc->GetMarkedItemNames());
    SetRootImage(doc->GetDatabaseConnect().IsEmpty(), doc->HasOpenProjectDatabase());
    m_pShownDoc = doc;
    m_bProjectChanged = doc->GetDesignTreeMarks().IsProjectChanged();
    doc->SetDesignTree(this);
}

// Hands the marks over in two forms: the flat name list that ApplyMarks reads when the document is
// shown again, and the document's own mark record. Marks of list nodes go into the flat list only.
void CZarnTree::LeaveDocument()
{
    CZarnDoc* doc = m_pShownDoc;
    if (!doc)
        return;
    CStringArray marks;
    CollectMarkedItems(marks);
    doc->KeepMarkedItemNames(marks);
    CDesignTreeMarks& record = doc->GetDesignTreeMarks();
    // Cleared first, so that items unmarked since the last hand-over do not keep an old mark.
    record.ClearMarks();
    record.SetProjectChanged(m_bProjectChanged);
    for (int i = 0; i < kCategoryCount; ++i) {
        HTREEITEM folder = FindCategory(NodeText(i));
        for (HTREEITEM child = folder ? GetChildItem(folder) : nullptr; child; child = GetNextSiblingItem(child))
            if (IsItemMarked(child))
                record.SetItemMark(GetItemText(child), DWORD(i) << 12, 1);
    }
    doc->SetDesignTree(nullptr);
    m_pShownDoc = nullptr;
}

void CZarnTree::ShowProjectName(CZarnDoc* doc)
{
    if (doc && doc == m_pShownDoc)
        UpdateRootCaption(doc);
}

void CZarnTree::ForgetDocument(CZarnDoc* doc)
{
    if (doc != m_pShownDoc)
        return;
    // Reset before anything else, so that neither this method nor the destructor goes back to the
    // closing document for its marks.
    m_pShownDoc = nullptr;
    if (!GetSafeHwnd())
        return;
    // A closed project leaves neither its items, its name nor its pictures
    // (they went with it) behind.
    ClearItems();
    SetImageList(&m_ownImages, TVSIL_NORMAL);
    if (HTREEITEM root = GetRootItem())
        SetItemText(root, m_strRootCaption);
    SetRootImage(TRUE, FALSE);
    if (m_pDockWnd)
        m_pDockWnd->ForgetClosedDocument(doc);
}

// Visits the root's direct children in tree order and tells the callback whether each is a folder;
// walking a folder's items is left to the callback. Initialize puts the folders before the list
// nodes, and the mark list depends on that order.
template <class Fn> void CZarnTree::ForEachMarkable(Fn fn) const
{
    for (HTREEITEM child = GetChildItem(GetRootItem()); child; child = GetNextSiblingItem(child)) {
        if (GetItemData(child) & kFolder)
            fn(child, TRUE);
        else
            fn(child, FALSE);
    }
}

// Writes the marked names folder by folder, an empty text closing each folder, then the marked
// list nodes. With tables a and b, view c and the node 关系 marked, the list is a, b, "", c, "", "",
// "", 关系.
void CZarnTree::CollectMarkedItems(CStringArray& marks)
{
    marks.RemoveAll();
    ForEachMarkable([&](HTREEITEM child, BOOL folder) {
        if (!folder) {
            if (IsItemMarked(child))
                marks.Add(GetItemText(child));
            return;
        }
        for (HTREEITEM item = GetChildItem(child); item; item = GetNextSiblingItem(item))
            if (IsItemMarked(item))
                marks.Add(GetItemText(item));
        marks.Add(CString());
    });
}

// Reads the layout CollectMarkedItems writes. In its example the first folder takes entries 0 to 1
// and p moves to 3, the second takes entry 3 and p moves to 5; the list nodes search from 7. A
// list that is too short clears the remaining marks.
void CZarnTree::ApplyMarks(const CStringArray& marks)
{
    int p = 0;
    const int n = marks.GetSize();
    ForEachMarkable([&](HTREEITEM child, BOOL folder) {
        if (!folder) {
            BOOL found = FALSE;
            for (int i = p; i < n && !found; ++i)
                found = marks[i] == GetItemText(child);
            SetItemMark(child, found);
            return;
        }
        int end = p;
        while (end < n && !marks[end].IsEmpty())
            ++end;
        // The search stays inside the folder's own section, so equal names in two folders do not
        // share a mark.
        for (HTREEITEM item = GetChildItem(child); item; item = GetNextSiblingItem(item)) {
            BOOL found = FALSE;
            for (int i = p; i < end && !found; ++i)
                found = marks[i] == GetItemText(item);
            SetItemMark(item, found);
        }
        p = end < n ? end + 1 : n;
    });
}

// Works the kind out from the icon code in the item's data; -1 means there is no such view.
int CZarnTree::GetViewKindByName(const CString& name)
{
    HTREEITEM item = FindChild(FindCategory(NodeText(1)), name);
    if (!item)
        return -1;
    switch (IconCode(GetItemData(item))) {
    case 35: return 0x1100;
    case 36: return 0x1200;
    case 37: return 0x1300;
    default: return 0x1000; // a view of no variant the tree makes
    }
}

int CZarnTree::GetStatKindByName(const CString& name)
{
    HTREEITEM item = FindChild(FindCategory(NodeText(2)), name);
    if (!item)
        return -1;
    const int code = IconCode(GetItemData(item));
    for (const KindIcon& k : kKindIcons)
        if (k.code == code && (k.kind & 0xF000) == 0x2000)
            return int(k.kind);
    return 0x2000; // a statistics item of no variant the tree makes
}

int CZarnTree::GetItemImageByName(DWORD kind, const CString& name)
{
    HTREEITEM item = FindItemOfKind(name, kind);
    int image = -1;
    int selected = -1;
    // The base class is named because this class has a GetItemImage of its own that hides it.
    if (!item || !CTreeCtrl::GetItemImage(item, image, selected))
        return -1;
    return image;
}

// A null item counts as marked, so IsCurrentItemMarked is true when there is no document or
// current item. Callers that ask about an existing item test the handle first.
BOOL CZarnTree::IsItemMarked(HTREEITEM item) const { return !item || (GetItemData(item) & kChangedMark) != 0; }

BOOL CZarnTree::IsCurrentItemMarked()
{
    CZarnDoc* doc = GetDocument();
    return IsItemMarked(doc ? doc->GetCurrentTreeItem() : nullptr);
}

void CZarnTree::SetItemMark(HTREEITEM item, BOOL mark)
{
    if (!item)
        return;
    const DWORD data = GetItemData(item);
    // Changes the mark bit alone; the node type and icon code in the same word must survive.
    SetItemData(item, mark ? data | kChangedMark : data & ~kChangedMark);
}

void CZarnTree::MarkCurrentItem(BOOL mark)
{
    CZarnDoc* doc = GetDocument();
    if (doc && doc->GetCurrentTreeItem())
        SetItemMark(doc->GetCurrentTreeItem(), mark);
}

void CZarnTree::ClearAllMarks()
{
    ForEachMarkable([&](HTREEITEM child, BOOL folder) {
        SetItemMark(child, FALSE);
        if (folder)
            for (HTREEITEM item = GetChildItem(child); item; item = GetNextSiblingItem(item))
                SetItemMark(item, FALSE);
    });
    m_bProjectChanged = FALSE;
}

BOOL CZarnTree::HasUnsavedChanges()
{
    CZarnDoc* doc = GetDocument();
    return (doc && doc->CanUndoDesign()) || HasChangedItems();
}

CZarnDoc* CZarnTree::GetDocument() const
{
    // Inside the project window its current document decides; the shown document is used only
    // without one.
    if (m_pDockWnd)
        return m_pDockWnd->GetCurrentDocument();
    return m_pShownDoc;
}

HTREEITEM CZarnTree::AddItem(const CString& category, const CString& name, int iconCode, int image, BOOL* exists)
{
    // Set at once, so that a null result with FALSE here tells the caller that something other
    // than a taken name stopped the insertion.
    if (exists)
        *exists = FALSE;
    HTREEITEM root = GetRootItem();
    if (category.IsEmpty() || !root || !GetChildItem(root))
        return nullptr;
    HTREEITEM folder = FindCategory(category);
    if (!folder)
        return nullptr;
    // Names need to be unique only within their folder. A caller that passes `exists` reports the
    // clash itself; otherwise the message appears here.
    if (FindChild(folder, name)) {
        if (exists)
            *exists = TRUE;
        else
            AfxMessageBox(kNameTaken);
        return nullptr;
    }
    HTREEITEM item = InsertDesignItem(folder, name, iconCode, image);
    SortChildren(folder);
    Expand(folder, TVE_EXPAND);
    ShowFolderState(folder);
    return item;
}

void CZarnTree::OpenItem(HTREEITEM item)
{
    CZarnDoc* doc = GetDocument();
    if (!item || !doc)
        return;
    CMsgBatch batch;
    const DWORD data = GetItemData(item);
    const CString name = GetItemText(item);
    if (data & kDesignItem) {
        GetDesignItemOpener().OpenDesignItem(doc, name, KindOfDesignItem(item));
        doc->SetCurrentTreeItem(item);
    } else if (data & kListNode) {
        // Turns the node index into the list view's kind, which starts at 1: 查询 is entry 5, and 5
        // - 4 + 1 gives 2. Folders match neither branch and open nothing.
        const int listKind = GetCategoryIndex(name) - kCategoryCount + 1;
        GetDesignItemOpener().OpenDefinitionList(doc, listKind, name);
        doc->SetCurrentTreeItem(item);
    }
}

void CZarnTree::OnItemExpandedChanged(HTREEITEM item, BOOL)
{
    // The root has no parent and keeps its database picture instead of a folder's.
    if (GetParentItem(item))
        ShowFolderState(item);
}

void CZarnTree::OnTreeDoubleClick(HTREEITEM item)
{
    if (item && item == GetSelectedItem())
        OpenItem(item);
}

BOOL CZarnTree::OnTreeReturn()
{
    HTREEITEM item = GetSelectedItem();
    if (!item)
        return FALSE;
    // Items and list nodes open; folders and the root expand or collapse instead. FALSE is
    // returned only when nothing is selected.
    if (GetItemData(item) & (kDesignItem | kListNode)) {
        OpenItem(item);
        return TRUE;
    }
    Expand(item, TVE_TOGGLE);
    if (GetParentItem(item))
        ShowFolderState(item);
    return TRUE;
}

void CZarnTree::OnTreeMouseMove()
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(kHelpPrompt);
}

void CZarnTree::OnRButtonDown(UINT nFlags, CPoint point)
{
    // Selects the clicked item before the base class handles the click, so that whatever follows
    // finds it selected.
    if (HTREEITEM item = HitTest(point))
        SelectItem(item);
    CTreeCtrl::OnRButtonDown(nFlags, point);
}

// ---- the document's design-tree host

void CZarnTree::SetProjectChanged(BOOL changed) { m_bProjectChanged = changed; }

BOOL CZarnTree::IsProjectChanged() const { return m_bProjectChanged; }

BOOL CZarnTree::HasChangedItems() const
{
    BOOL any = FALSE;
    ForEachMarkable([&](HTREEITEM child, BOOL folder) {
        // The walk cannot be stopped from the callback, so a mark once found is carried through
        // the remaining nodes.
        any = any || IsItemMarked(child);
        if (folder)
            for (HTREEITEM item = GetChildItem(child); item && !any; item = GetNextSiblingItem(item))
                any = IsItemMarked(item);
    });
    return any;
}

UINT CZarnTree::GetItemMark(const CString& name, DWORD kind) const
{
    HTREEITEM item = FindItemOfKind(name, kind);
    // The handle is tested first because IsItemMarked takes null for marked; a missing item has to
    // give 0.
    return item && IsItemMarked(item) ? 1u : 0u;
}

BOOL CZarnTree::ReinsertItem(const CString& name, DWORD kind, WORD icon, UINT changedMark)
{
    HTREEITEM folder = CategoryOfKindWord(kind);
    if (!m_pShownDoc || !folder || !m_pShownDoc->GetDesignTreeMarks().ReinsertItem(name, kind, icon, changedMark))
        return FALSE;
    HTREEITEM item = FindChild(folder, name);
    // An item that is still in the tree is kept, and only its mark is set.
    if (!item) {
        const int index = int((kind & 0xF000) >> 12);
        // 0xFFFF stands for no picture of its own and shows the category's: kind 0x2510 then gets
        // image 2 and icon code 33.
        item = InsertDesignItem(folder, name, IconCodeOfKind(kind, index), icon == 0xFFFF ? index : int(icon));
        SortChildren(folder);
        Expand(folder, TVE_EXPAND);
        ShowFolderState(folder);
    }
    SetItemMark(item, changedMark != 0);
    return TRUE;
}

BOOL CZarnTree::DeleteItem(const CString& name, DWORD kind)
{
    if (!m_pShownDoc || !m_pShownDoc->GetDesignTreeMarks().DeleteItem(name, kind))
        return FALSE;
    if (HTREEITEM item = FindItemOfKind(name, kind)) {
        if (m_pShownDoc)
            m_pShownDoc->ForgetTreeItem(item);
        CTreeCtrl::DeleteItem(item);
    }
    return TRUE;
}

BOOL CZarnTree::RenameItem(const CString& from, const CString& to, const CString& fromPosition,
                           const CString& toPosition, DWORD kind, WORD icon)
{
    if (!m_pShownDoc
        || !m_pShownDoc->GetDesignTreeMarks().RenameItem(from, to, fromPosition, toPosition, kind, icon))
        return FALSE;
    // Searched by the old name, before the text changes. The item data is not touched, so its mark
    // and icon code stay.
    if (HTREEITEM item = FindItemOfKind(from, kind)) {
        SetItemText(item, to);
        SetItemImage(item, icon, icon);
        SortChildren(GetParentItem(item));
    }
    return TRUE;
}

BOOL CZarnTree::RemoveAddedItems(DWORD kind, const CString& names)
{
    BOOL all = TRUE;
    CStringArray list;
    SplitNames(names, list);
    for (int i = 0; i < list.GetSize(); ++i)
        all = DeleteItem(list[i], kind) && all;
    return all;
}

BOOL CZarnTree::AddItemsAgain(DWORD kind, const CString& names)
{
    if (!m_pShownDoc || !m_pShownDoc->GetDesignTreeMarks().AddItemsAgain(kind, names))
        return FALSE;
    HTREEITEM folder = CategoryOfKindWord(kind);
    if (!folder)
        return FALSE;
    const int index = int((kind & 0xF000) >> 12);
    CStringArray list;
    SplitNames(names, list);
    // Names already present are skipped, so no item appears twice; the added ones show the
    // category's picture and carry no mark.
    for (int i = 0; i < list.GetSize(); ++i)
        if (!FindChild(folder, list[i]))
            InsertDesignItem(folder, list[i], IconCodeOfKind(kind, index), index);
    SortChildren(folder);
    Expand(folder, TVE_EXPAND);
    ShowFolderState(folder);
    return TRUE;
}

int CZarnTree::GetItemImage(const CString& name, DWORD kind) const
{
    // The cast is needed because GetItemImageByName is not const, although it only reads. Note
    // that the two take their arguments in opposite order.
    return const_cast<CZarnTree*>(this)->GetItemImageByName(kind, name);
}
