// The design tree's 复制, 剪切 and 粘贴 of whole design items through the
// clipboard, and 撤消 and 重复 of the tree's edits (the document keeps the
// steps and replays them through the tree).
#include "explorer/ZarnTree.h"

#include "project/ZarnDoc.h"
#include "explorer/DesignItemBlock.h"
#include "explorer/DlgPasteNode.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "units/UndoReplaying.h"

#include <cstdlib>
#include <cstring>

namespace {

// Moves a design item in and out of the clipboard as one block of kind word, name and stored
// bytes, and starts the document's undo and redo from the tree. Cut is a copy followed by
// DeleteDesignItem when the copy succeeded. Paste parses the block, picks the category from the
// kind word, adds the tree item, then inserts the bytes in the document and records the addition
// as a design step. The tree item comes first because AddItem finds taken names; it is removed
// again if a later step fails.
constexpr UINT kCmdEditCopy = 57634;
constexpr UINT kCmdEditCut = 57635;
constexpr UINT kCmdEditPaste = 57637;
constexpr UINT kCmdEditUndo = 57643;
constexpr UINT kCmdEditRedo = 57644;
constexpr UINT IDS_TREE_OUT_OF_MEMORY = 235;
constexpr DWORD kViewKinds = 0x1000;
constexpr DWORD kStatisticsKinds = 0x2000;
constexpr DWORD kEventKinds = 0x3000;
constexpr int kEventIcon = 3;

// The category a pasted kind goes to, and its icon code.
void PasteTarget(DWORD kind, CString& category, int& iconCode)
{
    // The top hex digit picks the category and the rest names the variant: 0x1200 gives group
    // 0x1000, so category 1 with icon 36. A kind outside the three groups lands in category 0 with
    // icon 0.
    const DWORD group = kind & 0xF000;
    if (group == kViewKinds) {
        category = CZarnTree::NodeText(1);
        iconCode = kind == 0x1100 ? 35 : kind == 0x1200 ? 36 : kind == 0x1300 ? 37 : 1;
    } else if (group == kStatisticsKinds) {
        category = CZarnTree::NodeText(2);
        iconCode = CZarnTree::IconCodeOfKind(kind, 2);
    } else if (group == kEventKinds) {
        category = CZarnTree::NodeText(3);
        iconCode = kEventIcon;
    } else {
        category = CZarnTree::NodeText(0);
        iconCode = 0;
    }
}

} // namespace

void CZarnTree::MapClipboardCommands()
{
    MapCommand(kCmdEditCopy, &CZarnTree::OnEditCopy);
    MapCommand(kCmdEditCut, &CZarnTree::OnEditCut);
    MapCommand(kCmdEditPaste, &CZarnTree::OnEditPaste);
    MapCommand(kCmdEditUndo, &CZarnTree::OnEditUndo);
    MapCommand(kCmdEditRedo, &CZarnTree::OnEditRedo);
    MapUpdateUI(kCmdEditCopy, &CZarnTree::OnUpdateEditCopy);
    MapUpdateUI(kCmdEditCut, &CZarnTree::OnUpdateEditCopy);
    MapUpdateUI(kCmdEditPaste, &CZarnTree::OnUpdateEditPaste);
    MapUpdateUI(kCmdEditUndo, &CZarnTree::OnUpdateEditUndo);
    MapUpdateUI(kCmdEditRedo, &CZarnTree::OnUpdateEditRedo);
}

void CZarnTree::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    HTREEITEM item = GetSelectedItem();
    pCmdUI->Enable(item && (GetItemData(item) & kDesignItem));
}

void CZarnTree::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsClipboardFormatAvailable(DesignItemClipboardFormat()));
}

void CZarnTree::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->CanUndoDesign());
}

void CZarnTree::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->CanRedoDesign());
}

void CZarnTree::OnEditCopy() { CopyItemToClipboard(GetSelectedItem()); }

// What never reached the clipboard is not deleted.
void CZarnTree::OnEditCut()
{
    HTREEITEM item = GetSelectedItem();
    // The bit is tested here too, because CopyItemToClipboard returns TRUE for a selected category
    // or list node without copying anything.
    if (item && (GetItemData(item) & kDesignItem) && CopyItemToClipboard(item))
        DeleteDesignItem(item);
}

BOOL CZarnTree::CopyItemToClipboard(HTREEITEM item)
{
    CZarnDoc* doc = GetDocument();
    if (!item || !doc)
        return FALSE;
    if (!(GetItemData(item) & kDesignItem))
        return TRUE;
    try {
        const CString name = GetItemText(item);
        const DWORD kind = KindOfDesignItem(item);
        int size = 0;
        // The block is built before the clipboard is opened, so running out of memory here leaves
        // the clipboard's old content in place.
        const void* blob = doc->GetItemBlob(name, kind, &size);
        // An item with no stored form travels with an empty blob, so that 剪切 never loses it.
        const std::vector<BYTE> block = DesignItemBlock::Build(kind, name, blob, blob && size > 0 ? size_t(size) : 0);
        if (!OpenClipboard(nullptr))
            return FALSE;
        // A failed EmptyClipboard skips the write, and the clipboard is closed either way. The
        // result decides whether OnEditCut may delete the item.
        const BOOL put = EmptyClipboard() && SetClipboardData(DesignItemClipboardFormat(), block.data(), block.size());
        CloseClipboard();
        return put;
    } catch (CMemoryException* e) {
        // This handler must stand before the CException one, which would otherwise catch memory
        // errors as well and drop the message.
        e->Delete();
        AfxMessageBox(IDS_TREE_OUT_OF_MEMORY, MB_OK);
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

void CZarnTree::OnEditPaste()
{
    std::vector<BYTE> data;
    DesignItemBlock block;
    if (!GetClipboardData(DesignItemClipboardFormat(), data) || !block.Parse(data.data(), data.size()))
        return;
    PasteItem(block.kind, block.blob, block.name);
}

BOOL CZarnTree::PasteItem(DWORD kind, const std::vector<BYTE>& blob, const CString& name)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    CString category;
    int iconCode = 0;
    PasteTarget(kind, category, iconCode);
    CString pasted = name;
    BOOL exists = FALSE;
    HTREEITEM item = AddItem(category, pasted, iconCode, iconCode, &exists);
    // Asks again as long as the name entered is taken, showing the last one tried. Cancel leaves
    // the tree and the document as they were, since no item has been added yet.
    while (!item && exists) {
        CDlgPasteNode dlg(pasted, this);
        if (dlg.DoModal() != IDOK)
            return FALSE;
        pasted = dlg.m_strName;
        item = AddItem(category, pasted, iconCode, iconCode, &exists);
    }
    if (!item)
        return FALSE;
    void* copy = nullptr;
    // An empty blob leaves copy null and is inserted with length 0, matching the empty block that
    // copying a formless item makes.
    if (!blob.empty()) {
        copy = std::malloc(blob.size());
        if (!copy) {
            CTreeCtrl::DeleteItem(item);
            AfxMessageBox(IDS_TREE_OUT_OF_MEMORY, MB_OK);
            return FALSE;
        }
        std::memcpy(copy, blob.data(), blob.size());
    }
    if (!doc->InsertDesignItem(pasted, kind, copy, DWORD(blob.size()))) {
        // The document refused the item, so the tree's entry is taken back to keep both in step.
        // The base class call removes just the tree entry and records no design step.
        CTreeCtrl::DeleteItem(item);
        return FALSE;
    }
    CStringArray texts;
    texts.Add(pasted);
    // Recorded after the insert succeeded, so a refused paste leaves no undo step. The bytes come
    // from blob, because copy has already been handed to the document.
    doc->RecordDesignAddition(texts, kind, blob.empty() ? nullptr : blob.data(), DWORD(blob.size()));
    SelectItem(item);
    return TRUE;
}

void CZarnTree::OnEditUndo()
{
    CZarnDoc* doc = GetDocument();
    if (doc && doc->CanUndoDesign())
        UndoDesign();
}

void CZarnTree::OnEditRedo()
{
    CZarnDoc* doc = GetDocument();
    if (doc && doc->CanRedoDesign())
        RedoDesign();
}

BOOL CZarnTree::UndoDesign()
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // The scope object lives until the document's call has returned, so the whole replay runs
    // inside it; RedoDesign does the same.
    UndoReplayScope replaying;
    return doc->UndoDesign();
}

BOOL CZarnTree::RedoDesign()
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    UndoReplayScope replaying;
    return doc->RedoDesign();
}
