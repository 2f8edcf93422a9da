/*
 * Builds the navigator's tree from a document, edits single items in it, and times the tips.
 * FillFromDocument replaces what lies below the root; objects are placed through AddItemByPath,
 * where WalkFolders turns a backslash path into folder items and the object's kind is packed into
 * the item data. Lookups, tips and opening read that data back through GetItemCategory. The tip is
 * a state machine over m_nTipPhase, m_nTipTime and m_hTipItem that advances with repeated
 * UpdateTreeTip calls, so code that deletes items also has to clear m_hTipItem.
 */
#include "explorer/NavTree.h"

#include "db/DefinitionRows.h"
#include "project/ZarnDoc.h"
#include "explorer/NavigatorSources.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/core/Archive.h"
#include "platform/core/StringTable.h"
#include "platform/core/SystemInfo.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr UINT kIconBitmap = 237;
constexpr UINT kEmptyRootString = 473;
constexpr UINT kFirstFolderString = 474;
constexpr UINT kHelpPrompt = 113;
constexpr WORD kNoAccess = 8; // the user's right that hides an object
constexpr ULONGLONG kTipShowAfter = 1000; // the tip shows after more than this
constexpr ULONGLONG kTipHideAfter = 5000;

// Ties the kind held in an item's data to the category number the rest of the class switches on,
// and to the kind under which the user's rights are looked up. With -1 the rights use the kind
// stored beside each item in the document, as AddCategory does.
struct KindInfo {
    int kind;
    int category;
    int accessKind; // -1: the item's own kind flags
};
// Each kind and each category may occur only once, because the lookups return the first hit. A
// kind absent from this table gets category -1, and its items then have neither tip nor menu.
constexpr std::array<KindInfo, 8> kKinds{{{CNavTree::kTable, 0, -1},
                                          {CNavTree::kView, 1, -1},
                                          {CNavTree::kDesignQuery, 2, 0x5000},
                                          {CNavTree::kStatistics, 3, -1},
                                          {CNavTree::kEvent, 4, -1},
                                          {CNavTree::kTrendChart, 5, 0x9000},
                                          {CNavTree::kRecordList, 6, 0xA000},
                                          {CNavTree::kSavedQuery, 7, 0xB000}}};

// Backslashes inside the path stay: "\a\b\" gives "a\b". A text of nothing but backslashes gives
// an empty string, since the second loop stops at first.
CString TrimBackslashes(const CString& path)
{
    int first = 0;
    int last = path.GetLength();
    while (first < last && path[first] == '\\')
        ++first;
    while (last > first && path[last - 1] == '\\')
        --last;
    return path.Mid(first, last - first);
}

// Splits "a\b\leaf" into "a\b" and "leaf" (no backslash: empty folder path).
void SplitLeaf(const CString& fullPath, CString& folders, CString& leaf)
{
    // Trimming comes before the search for the last backslash; otherwise "a\b\" would split into
    // "a\b" and an empty leaf.
    const CString path = TrimBackslashes(fullPath);
    const int cut = path.ReverseFind('\\');
    folders = cut < 0 ? CString() : path.Left(cut);
    leaf = cut < 0 ? path : path.Mid(cut + 1);
}

} // namespace

CNavTree::CNavTree() : m_clock([] { return GetTickCount64(); })
{
    m_strRootText = LoadStringById(kEmptyRootString);
    // Consecutive string ids, 474 to 478, give the folder titles in the order of categories 0 to
    // 4. AddCategory and ApplyFolderTitles index m_folderTitles by that order.
    for (int i = 0; i < kFixedFolders; ++i)
        m_folderTitles.Add(LoadStringById(kFirstFolderString + UINT(i)));
    MapOpenCommands();
}

CZarnDoc* CNavTree::GetDocument() const
{
    // The dock window's current document wins over the one last passed to FillFromDocument, which
    // serves only a tree without a dock window.
    if (m_pDockWnd)
        return m_pDockWnd->GetCurrentDocument();
    return m_pShownDoc;
}

int CNavTree::CategoryOfKind(int kind)
{
    for (const KindInfo& k : kKinds)
        if (k.kind == kind)
            return k.category;
    return -1;
}

// The answer -1 has two meanings: the category is unknown, or its rights go by each item's own
// kind.
int CNavTree::AccessKindOfCategory(int category)
{
    for (const KindInfo& k : kKinds)
        if (k.category == category)
            return k.accessKind;
    return -1;
}

int CNavTree::GetItemCategory(HTREEITEM item) const
{
    // A null item reads as data 0, which is not kObject, so callers may pass an empty selection
    // and get -1, the same answer as for folders and the root.
    const DWORD data = item ? GetItemData(item) : 0;
    if (LOWORD(data) != kObject)
        return -1;
    return CategoryOfKind(int(HIWORD(data)));
}

BOOL CNavTree::IsItemExpanded(HTREEITEM item) const { return (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

// Meant to run once, behind a test of m_bInitialised: a second run would insert another root
// through ResetRoots.
void CNavTree::InitImages()
{
    m_images.Create(16, 16, ILC_COLOR4, 13, 7);
    CBitmap strip;
    if (strip.LoadBitmap(kIconBitmap))
        m_images.Add(&strip, static_cast<CBitmap*>(nullptr));
    SetImageList(&m_images, TVSIL_NORMAL);
    ResetRoots();
    m_bInitialised = TRUE;
}

// Only inserts, so a filled tree must be emptied with DeleteAllItems first. The folder texts come
// from m_folderTitles and thus keep titles that an earlier ApplyFolderTitles took over.
void CNavTree::ResetRoots()
{
    HTREEITEM root = InsertItem(m_strRootText, kImageRoot, kImageRoot, TVI_ROOT, TVI_LAST);
    SetItemData(root, kRoot);
    for (int i = 0; i < kFixedFolders; ++i) {
        HTREEITEM folder = InsertItem(m_folderTitles[i], kImageClosedFolder, kImageClosedFolder, root, TVI_LAST);
        SetItemData(folder, kFolder);
    }
}

// Entry 0 of the titles is the root's text and entries 1 to 5 belong to the fixed folders. Empty
// or missing entries leave the present text alone.
void CNavTree::ApplyFolderTitles(CZarnDoc* doc)
{
    CStringArray titles;
    GetNavigatorSources().GetTitles(doc, titles);
    HTREEITEM root = GetRootItem();
    if (!root)
        return;
    if (titles.GetSize() > 0 && !titles[0].IsEmpty() && titles[0] != GetItemText(root))
        SetItemText(root, titles[0]);
    for (int i = 0; i < kFixedFolders && i + 1 < titles.GetSize(); ++i) {
        const CString& title = titles[i + 1];
        if (title.IsEmpty() || title == m_folderTitles[i])
            continue;
        // The folder is found by its present title, so m_folderTitles may change only after this
        // lookup. It changes even when no such folder is in the tree, which makes the new title
        // the default for later fills.
        if (HTREEITEM folder = FindChildItem(root, m_folderTitles[i], TRUE, -1))
            SetItemText(folder, title);
        m_folderTitles[i] = title;
    }
}

void CNavTree::RebuildRoots()
{
    if (!m_bInitialised) {
        InitImages();
        return;
    }
    HideTip();
    // The handle dies with DeleteAllItems; cleared, it makes the next UpdateTreeTip start timing
    // afresh instead of asking about a deleted item.
    m_hTipItem = nullptr;
    DeleteAllItems();
    ResetRoots();
    ApplyFolderTitles(GetDocument());
}

// Three outcomes: a null document changes nothing, a document without an open database leaves the
// root with its fixed folders, and an open one gets the full tree. The document pointer is kept
// for GetDocument, so it has to stay valid while the tree uses it.
void CNavTree::FillFromDocument(CZarnDoc* doc, BOOL tablesAndViewsOnly)
{
    if (!doc)
        return;
    m_pShownDoc = doc;
    const BOOL open = doc->HasOpenProjectDatabase();
    if (m_bInitialised && !open) {
        HideTip();
        m_hTipItem = nullptr;
        DeleteAllItems();
        ResetRoots();
        ApplyFolderTitles(doc);
        return;
    }
    if (!m_bInitialised) {
        InitImages();
        if (!open)
            return;
    }
    HideTip();
    m_hTipItem = nullptr;
    CStringArray titles;
    GetNavigatorSources().GetTitles(doc, titles);
    // Pads a short list with empty titles so that titles[1] to titles[5] can be read below without
    // further checks.
    titles.SetSize(1 + kFixedFolders);
    HTREEITEM root = GetRootItem();
    if (!doc->GetProjectPath().IsEmpty()) {
        CString title = doc->GetProjectPath();
        // Takes the file name without folder and extension: "C:\data\plant.mdb" becomes "plant".
        // With neither slash present both searches give -1, and Mid(0) keeps the whole text.
        title = title.Mid(std::max(title.ReverseFind('\\'), title.ReverseFind('/')) + 1);
        if (title.ReverseFind('.') >= 0)
            title = title.Left(title.ReverseFind('.'));
        SetItemText(root, title);
    } else if (!titles[0].IsEmpty()) {
        SetItemText(root, titles[0]);
    }
    // The fixed folders go too. Only folders that hold at least one visible object come back,
    // created on the way by WalkFolders.
    while (HTREEITEM child = GetChildItem(root))
        DeleteItem(child);
    AddCategory(doc, 0, kTable, titles[1]);
    AddCategory(doc, 1, kView, titles[2]);
    if (tablesAndViewsOnly)
        return;
    AddDesignQueries(doc, titles[3]);
    AddCategory(doc, 3, kStatistics, titles[4]);
    AddCategory(doc, 4, kEvent, titles[5]);
    AddStoredObjects(doc, 5, kTrendChart);
    AddStoredObjects(doc, 6, kRecordList);
    AddStoredObjects(doc, 7, kSavedQuery);
}

// Valid for category indexes 0, 1, 3 and 4 only: slot 2 is null because design queries are kept as
// rows and go through AddDesignQueries. The document's names, kinds, positions and icons are
// parallel arrays sharing one index.
void CNavTree::AddCategory(CZarnDoc* doc, int categoryIndex, int kind, const CString& projectTitle)
{
    const CDesignCategory* categories[] = {&doc->GetTables(), &doc->GetViews(), nullptr, &doc->GetStatistics(),
                                           &doc->GetEvents()};
    const CDesignCategory& items = *categories[categoryIndex];
    const CString& defaultFolder = projectTitle.IsEmpty() ? m_folderTitles[categoryIndex] : projectTitle;
    for (int i = 0; i < items.GetCount(); ++i) {
        const CString& name = items.m_names[i];
        if (doc->GetObjectRight(name, items.m_kinds[i], 0) == kNoAccess)
            continue;
        // An object's own folder path wins, then the project's title for the category, then
        // m_folderTitles. The title is trimmed like a path, so a backslash inside it makes nested
        // folders.
        const CString& own = items.m_positions[i];
        AddItemByPath(name, kind, int(items.m_icons[i]), TrimBackslashes(own.IsEmpty() ? defaultFolder : own));
    }
}

void CNavTree::AddDesignQueries(CZarnDoc* doc, const CString& projectTitle)
{
    const CStringArray& rows = doc->GetQueryRows();
    const CString& defaultFolder = projectTitle.IsEmpty() ? m_folderTitles[2] : projectTitle;
    const int images = doc->GetImageList().GetImageCount();
    // The rows lie flat in one array, QueryRow::Width cells each; the bound skips an incomplete
    // row at the end.
    for (int at = 0; at + QueryRow::Width <= rows.GetSize(); at += QueryRow::Width) {
        const CString& name = rows[at + QueryRow::Name];
        if (doc->GetObjectRight(name, 0x5000, 0) == kNoAccess)
            continue;
        // The icon is stored as text. A number outside the document's image list falls back to the
        // design query image: "40" with 30 images gives 18, whereas text that is no number reads
        // as 0.
        int image = std::atoi(rows[at + QueryRow::Icon].GetString());
        if (image < 0 || image >= images)
            image = kImageDesignQuery;
        const CString& own = rows[at + QueryRow::Position];
        AddItemByPath(name, kDesignQuery, image, TrimBackslashes(own.IsEmpty() ? defaultFolder : own));
    }
}

// Stored objects carry their folders in their names, so "a\b\leaf" becomes leaf under a\b, and a
// name without a backslash hangs directly under the root.
void CNavTree::AddStoredObjects(CZarnDoc* doc, int category, int kind)
{
    NavigatorObjectList list;
    if (!GetNavigatorSources().ReadObjects(doc, category, list))
        return;
    // The document receives the whole list before the rights are applied, so it also knows the
    // names this tree leaves out.
    if (category == 5)
        doc->SetTrendNameList(list.names, list.tips);
    else if (category == 6)
        doc->SetRecordListNameList(list.names, list.tips);
    else
        doc->SetSavedQueryList(list.names, list.tips, list.icons);
    const DWORD access = DWORD(AccessKindOfCategory(category));
    for (int i = 0; i < list.names.GetSize(); ++i) {
        if (doc->GetObjectRight(list.names[i], access, 0) == kNoAccess)
            continue;
        CString folders;
        CString leaf;
        SplitLeaf(list.names[i], folders, leaf);
        AddItemByPath(leaf, kind, i < list.icons.GetSize() ? int(list.icons[i]) : 0, folders);
    }
}

// Compares whole texts among the direct children only. A folder and an object may share a name, so
// foldersOnly picks one sort; for objects a negative category accepts any, and for folders the
// category is ignored.
HTREEITEM CNavTree::FindChildItem(HTREEITEM parent, const CString& text, BOOL foldersOnly, int category) const
{
    for (HTREEITEM child = parent ? GetChildItem(parent) : nullptr; child; child = GetNextSiblingItem(child)) {
        if (GetItemText(child) != text)
            continue;
        const DWORD what = LOWORD(GetItemData(child));
        if (foldersOnly ? what == kFolder : (what == kObject && (category < 0 || GetItemCategory(child) == category)))
            return child;
    }
    return nullptr;
}

// Answers the root for an empty path and null when a folder is missing and may not be created.
// Empty parts are skipped, so "a\\b" leads to the same folder as "a\b".
HTREEITEM CNavTree::WalkFolders(const CString& folderPath, BOOL create)
{
    HTREEITEM at = GetRootItem();
    int start = 0;
    const int length = folderPath.GetLength();
    // The test is <= so that the last part is handled in the same loop: without a further
    // backslash end becomes length, and start then passes it. A folder not found sets at to null,
    // which also ends the loop.
    while (at && start <= length) {
        int end = folderPath.Find('\\', start);
        if (end < 0)
            end = length;
        if (end > start) {
            const CString part = folderPath.Mid(start, end - start);
            HTREEITEM folder = FindChildItem(at, part, TRUE, -1);
            if (!folder && create) {
                folder = InsertItem(part, kImageClosedFolder, kImageClosedFolder, at, TVI_SORT);
                if (folder)
                    SetItemData(folder, kFolder);
            }
            at = folder;
        }
        start = end + 1;
    }
    return at;
}

// Creates missing folders but does not look for an existing leaf, so adding the same object twice
// shows it twice.
BOOL CNavTree::AddItemByPath(const CString& name, int kind, int image, const CString& folderPath)
{
    HTREEITEM folder = WalkFolders(folderPath, TRUE);
    if (!folder)
        return FALSE;
    HTREEITEM leaf = InsertItem(name, image, image, folder, TVI_SORT);
    if (!leaf)
        return FALSE;
    // The kind goes into the high word and kObject into the low word: a table, kind 9, gets
    // 0x00090004, which GetItemCategory takes apart again.
    SetItemData(leaf, DWORD(kind) * 65536 + kObject);
    return TRUE;
}

BOOL CNavTree::RemoveItemByPath(const CString& folderPath, const CString& name, int category)
{
    HTREEITEM folder = WalkFolders(folderPath, FALSE);
    HTREEITEM item = folder ? FindChildItem(folder, name, FALSE, category) : nullptr;
    if (!item)
        return FALSE;
    HTREEITEM root = GetRootItem();
    // After the item itself, each parent left without children goes as well, up to but not
    // including the root. The parent must be read before DeleteItem, while the item still exists.
    while (item && item != root && !ItemHasChildren(item)) {
        HTREEITEM parent = GetParentItem(item);
        if (item == m_hTipItem)
            m_hTipItem = nullptr;
        DeleteItem(item);
        item = parent;
    }
    return TRUE;
}

BOOL CNavTree::RemoveItemByFullPath(const CString& fullPath, int category)
{
    CString folders;
    CString leaf;
    SplitLeaf(fullPath, folders, leaf);
    return RemoveItemByPath(folders, leaf, category);
}

BOOL CNavTree::AddItemByFullPath(const CString& fullPath, int kind, int image)
{
    CString folders;
    CString leaf;
    SplitLeaf(fullPath, folders, leaf);
    return AddItemByPath(leaf, kind, image, folders);
}

BOOL CNavTree::SetItemImageByFullPath(const CString& fullPath, int category, DWORD image)
{
    CString folders;
    CString leaf;
    SplitLeaf(fullPath, folders, leaf);
    return SetItemImageByPath(folders, leaf, category, image);
}

// An unchanged name costs at most a new image, so the item keeps its place. A changed name is
// removed and added again, because its folders may differ; an empty old name skips the removal.
// Kinds missing from kKinds are ignored.
void CNavTree::ShowSavedObject(int kind, const CString& oldName, DWORD oldImage, const CString& name, DWORD image)
{
    const auto info = std::find_if(kKinds.begin(), kKinds.end(), [kind](const KindInfo& k) { return k.kind == kind; });
    if (info == kKinds.end())
        return;
    if (oldName == name) {
        if (oldImage != image)
            SetItemImageByFullPath(name, info->category, image);
        return;
    }
    if (!oldName.IsEmpty())
        RemoveItemByFullPath(oldName, info->category);
    AddItemByFullPath(name, kind, int(image));
}

BOOL CNavTree::SetItemImageByPath(const CString& folderPath, const CString& name, int category, DWORD image)
{
    HTREEITEM folder = WalkFolders(folderPath, FALSE);
    HTREEITEM item = folder ? FindChildItem(folder, name, FALSE, category) : nullptr;
    if (!item)
        return FALSE;
    SetItemImage(item, LOWORD(image), LOWORD(image));
    return TRUE;
}

BOOL CNavTree::HasItemAtPath(const CString& fullPath, int category)
{
    CString folders;
    CString leaf;
    SplitLeaf(fullPath, folders, leaf);
    HTREEITEM folder = WalkFolders(folders, FALSE);
    return folder && FindChildItem(folder, leaf, FALSE, category) != nullptr;
}

// The root has no parent and ends the loop, so its text is left out: leaf below b below a gives
// "a\b\leaf", the form SplitLeaf takes apart.
CString CNavTree::GetItemPath(HTREEITEM item) const
{
    CString path;
    for (HTREEITEM at = item; at && GetParentItem(at); at = GetParentItem(at))
        path = path.IsEmpty() ? GetItemText(at) : GetItemText(at) + "\\" + path;
    return path;
}

void CNavTree::OnItemExpandedChanged(HTREEITEM item, BOOL expanded)
{
    if (item != GetRootItem()) {
        const int image = expanded ? kImageOpenFolder : kImageClosedFolder;
        SetItemImage(item, image, image);
    }
}

// ---- expanded items

void CNavTree::SerializeExpandedItems(CArchive& ar)
{
    // Storing walks the live tree and leaves m_expandedItems alone; loading only fills that array,
    // and RestoreExpandedItems has to be called once the tree is filled.
    if (ar.IsStoring()) {
        CStringArray texts;
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
            for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
                // A collapsed item ends its branch: expanded items below it are not recorded.
                if (!IsItemExpanded(item))
                    continue;
                CString entry;
                entry.Format("%d;", depth);
                // The item's text is appended after Format, so a percent sign in a name is not
                // taken for a format.
                texts.Add(entry + GetItemText(item));
                walk(GetChildItem(item), depth + 1);
            }
        };
        walk(GetRootItem(), 0);
        ar << texts.GetSize();
        for (int i = 0; i < texts.GetSize(); ++i)
            ar << texts[i];
        return;
    }
    m_expandedItems.RemoveAll();
    int count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        m_expandedItems.Add(text);
    }
}

// Matches the entries from `entry` on against the children of `parent`;
// answers the next entry not used.
int CNavTree::RestoreLevel(HTREEITEM parent, int entry)
{
    // The depth before the semicolon is not used; nesting follows from matching. With entries
    // "0;r", "1;a", "2;b", "1;c", a matches below the root and b below a; c fits neither b nor a,
    // so both calls hand index 3 back and the root level matches it.
    const int count = m_expandedItems.GetSize();
    while (entry < count) {
        const CString& text = m_expandedItems[entry];
        const int semicolon = text.Find(';');
        const CString wanted = semicolon < 0 ? text : text.Mid(semicolon + 1);
        HTREEITEM match = nullptr;
        for (HTREEITEM child = GetChildItem(parent); child && !match; child = GetNextSiblingItem(child))
            if (GetItemText(child) == wanted)
                match = child;
        // Handing the entry back unused lets the caller try it one level up. If the root's level
        // cannot match it either, the restore ends there.
        if (!match)
            return entry;
        Expand(match, TVE_EXPAND);
        SetItemImage(match, kImageOpenFolder, kImageOpenFolder);
        entry = RestoreLevel(match, entry + 1);
    }
    return entry;
}

void CNavTree::RestoreExpandedItems()
{
    HTREEITEM root = GetRootItem();
    if (m_expandedItems.GetSize() == 0 || !root)
        return;
    Expand(root, TVE_EXPAND);
    // Entry 0 is the root itself, expanded just above without comparing its text, since the root's
    // title may have changed in the meantime.
    RestoreLevel(root, 1);
}

// ---- tips

void CNavTree::HideTip()
{
    if (CTipWnd* tip = GetProgramTextTip())
        tip->ShowTip(this, FALSE, FALSE, nullptr);
}

// Both tests must agree: the hit test names the item, and the cursor lies inside that item's
// rectangle. A null item answers FALSE before either is made.
BOOL CNavTree::CursorOnItem(HTREEITEM item) const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect row;
    return item && HitTest(cursor) == item && GetItemRect(item, &row) && row.PtInRect(cursor);
}

// Each call makes at most one step: idle starts timing, timing ends in a shown tip or idle, and a
// shown tip ends suppressed. Nothing happens between calls, so the delays are minimums.
void CNavTree::UpdateTreeTip(UINT message)
{
    CTipWnd* tip = GetProgramTextTip();
    if (!tip)
        return;
    CWnd* main = AfxGetMainWnd();
    CWnd* foreground = CWnd::GetForegroundWindow();
    // Tips belong to the active program only: with another window in front, a shown tip is taken
    // down and no timing starts or goes on.
    if (main && (!foreground || (foreground != main && !main->IsChild(foreground)))) {
        if (m_nTipPhase == kTipShown) {
            HideTip();
            m_nTipPhase = kTipIdle;
        }
        return;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        // Suppressed holds back the tip until OnTreeMouseMove finds the cursor off m_hTipItem and
        // sets the phase to idle.
        m_nTipPhase = kTipSuppressed;
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    HTREEITEM item = HitTest(cursor);
    if (!item || GetItemCategory(item) < 0 || !CursorOnItem(item)) {
        if (m_nTipPhase == kTipShown) {
            HideTip();
            m_nTipPhase = kTipIdle;
        }
        return;
    }
    const ULONGLONG now = m_clock();
    // The timed item is fixed here and kept through the later phases; moving to another item takes
    // effect once OnTreeMouseMove has set the phase to idle.
    if (!m_hTipItem || m_nTipPhase < 0) {
        m_hTipItem = item;
        m_nTipPhase = kTipTiming;
        m_nTipTime = now;
        return;
    }
    if (m_nTipPhase == kTipTiming) {
        // Exactly 1000 ms still waits; 1001 shows the tip.
        if (now - m_nTipTime <= kTipShowAfter)
            return;
        const int category = GetItemCategory(m_hTipItem);
        // Categories 5 to 7 are known by their full path, since leaves in different folders may
        // share a name; the others are known by their text alone.
        const CString key = category >= 5 ? GetItemPath(m_hTipItem) : GetItemText(m_hTipItem);
        CZarnDoc* doc = GetDocument();
        const CString text = doc ? doc->GetItemTip(key, category) : CString();
        if (text.IsEmpty()) {
            m_nTipPhase = kTipIdle;
            return;
        }
        tip->SetTipText(this, text, TRUE, FALSE, nullptr);
        m_nTipPhase = kTipShown;
        // The same field now counts the time since the tip appeared, for the hide test below.
        m_nTipTime = now;
        return;
    }
    if (m_nTipPhase == kTipShown && now - m_nTipTime > kTipHideAfter) {
        HideTip();
        m_nTipPhase = kTipSuppressed;
    }
}

void CNavTree::OnTreeMouseMove()
{
    if (!CursorOnItem(m_hTipItem)) {
        HideTip();
        m_nTipPhase = kTipIdle;
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(kHelpPrompt);
}

void CNavTree::OnTreeButtonDown(UINT message)
{
    UpdateTreeTip(message);
}

// After the control acted: double click opens the object, ready for a new record.
void CNavTree::OnTreeDoubleClick(HTREEITEM) { OpenItem(0, 1); }

BOOL CNavTree::OnTreeReturn()
{
    HTREEITEM item = GetSelectedItem();
    if (!item)
        return FALSE;
    if (LOWORD(GetItemData(item)) == kObject) {
        OpenItem(0, 1);
        return TRUE;
    }
    Expand(item, TVE_TOGGLE);
    if (item != GetRootItem()) {
        // The state is read after the toggle, so the image follows what the control really did: a
        // folder without children stays closed.
        const int image = IsItemExpanded(item) ? kImageOpenFolder : kImageClosedFolder;
        SetItemImage(item, image, image);
    }
    return TRUE;
}
