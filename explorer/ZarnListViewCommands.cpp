// The definition list's commands (新, 删除当前项, 剪切, 导入关系, 撤消, 重复),
// its undo records and their replay, its context menu, activation and focus.
#include "explorer/ZarnListView.h"

#include "db/ODBCPreConnect.h"
#include "project/ZarnDoc.h"
#include "explorer/DlgNewName.h"
#include "explorer/ListUndoRecord.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/ChoiceListWnd.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "units/UndoReplaying.h"

namespace {

constexpr UINT kCmdNewRow = 32964;
constexpr UINT kCmdDeleteRow = 32965;
constexpr UINT kCmdCutRow = 57635;
constexpr UINT kCmdImportRelations = 33164;
constexpr UINT kCmdUndoList = 57643;
constexpr UINT kCmdRedoList = 57644;
constexpr UINT kCmdRulerInList = 32933;
constexpr UINT kListMenu = 240;
constexpr UINT kImportMenu = 474;
constexpr UINT IDS_NAME_CONFLICT = 420;
// The relation cache is one flat array, eight texts to a relation, so text c of relation i is at i
// * 8 + c.
constexpr int kRelationTexts = 8;
// Both word lists are indexed by list kind less one: kQueries is 2 and takes entry 1, 查询. Callers
// check IsListKindShown first, because kNone would give -1.
const char* const kListWords[] = {"关系", "查询", "一类触发", "二类触发"};
const char* const kMenuSuffixes[] = {"关系...", "查询...", "一类触发...", "二类触发..."};

BOOL HasRelationCache(CZarnDoc* doc)
{
    return doc && doc->GetPreConnect().IsConnected() && doc->GetPreConnect().m_astrRelations.GetSize() > 0;
}

} // namespace

void CZarnListView::MapListCommands()
{
    MapCommand(kCmdNewRow, &CZarnListView::OnNewItem);
    MapCommand(kCmdDeleteRow, &CZarnListView::OnDeleteItem);
    MapCommand(kCmdCutRow, &CZarnListView::OnCutItem);
    MapCommand(kCmdImportRelations, &CZarnListView::OnImportRelations);
    MapCommand(kCmdUndoList, &CZarnListView::OnUndo);
    MapCommand(kCmdRedoList, &CZarnListView::OnRedo);
    MapCommand(kCmdRulerInList, &CZarnListView::OnRuler);
    MapUpdateUI(kCmdDeleteRow, &CZarnListView::OnUpdateDeleteItem);
    // 剪切 shares the updater of 删除当前项 because it ends in the same deletion.
    MapUpdateUI(kCmdCutRow, &CZarnListView::OnUpdateDeleteItem);
    MapUpdateUI(kCmdUndoList, &CZarnListView::OnUpdateUndo);
    MapUpdateUI(kCmdRedoList, &CZarnListView::OnUpdateRedo);
    MapUpdateUI(kCmdRulerInList, &CZarnListView::OnUpdateRuler);
}

// ---- commands ----------------------------------------------------------------------------

void CZarnListView::OnNewItem()
{
    if (!IsListKindShown())
        return;
    CDlgNewName dlg(CString::FromUtf8(kListWords[m_nKind - 1]), this);
    if (dlg.DoModal() != IDOK)
        return;
    // Names in column 0 must stay unique, since the replay of undo records finds its rows by that
    // text and not by the recorded index.
    if (m_list.FindItem(dlg.m_strName) >= 0) {
        AfxMessageBox(IDS_NAME_CONFLICT, MB_OK);
        return;
    }
    const int at = m_list.GetItemCount();
    const int row = m_list.InsertItem(at, dlg.m_strName);
    if (row < 0)
        return;
    RecordListUndo(ListUndoRecord::kRowAdded, &row, &dlg.m_strName);
    SelectRow(row);
    ShowRowInGrid(FALSE);
    ShowRowStatus();
}

BOOL CZarnListView::CanDeleteRow() const
{
    // Both bits must be set in the current row; a row that is only focused or only selected leaves
    // the commands disabled.
    return m_list.GetItemCount() > 0
           && m_list.GetItemState(m_nCurrentRow, LVIS_FOCUSED | LVIS_SELECTED) == (LVIS_FOCUSED | LVIS_SELECTED);
}

void CZarnListView::OnDeleteItem()
{
    const int row = m_nCurrentRow;
    if (!m_list.GetItemState(row, LVIS_FOCUSED))
        return;
    // The cells are copied while the row still exists; the undo record made after the deletion
    // needs them to build the row again.
    const CStringArray cells = RowCells(row);
    if (!m_list.DeleteItem(row))
        return;
    RecordListUndo(ListUndoRecord::kRowDeleted, &row, &cells);
    // The row that took its place, else the one before it, becomes current.
    const int rows = m_list.GetItemCount();
    // Of five rows, deleting row 4 leaves four, and min(4, 3) makes row 3 current; deleting row 1
    // keeps 1, which is now the former row 2. An emptied list goes back to 0.
    m_nCurrentRow = rows == 0 ? 0 : std::min(row, rows - 1);
    SelectRow(m_nCurrentRow);
    ShowRowInGrid(FALSE);
    ShowRowStatus();
}

// 剪切 puts the row's cells on the clipboard as tab-separated text before it
// deletes the row; a clipboard that cannot be had keeps the row.
void CZarnListView::OnCutItem()
{
    if (!m_list.GetItemState(m_nCurrentRow, LVIS_FOCUSED))
        return;
    const CStringArray cells = RowCells(m_nCurrentRow);
    CString text;
    for (int c = 0; c < cells.GetSize(); ++c)
        text += (c ? "\t" : "") + cells[c];
    if (!OpenClipboard(GetSafeHwnd()))
        return;
    // The extra byte is the terminating zero that CF_TEXT data must have.
    const BOOL put = EmptyClipboard() && SetClipboardData(CF_TEXT, text.GetString(), size_t(text.GetLength()) + 1);
    // Closed whether or not the text was put, since an open clipboard would lock out other
    // programs.
    CloseClipboard();
    if (put)
        OnDeleteItem();
}

// Inserts at index i from 0 up, so relations keep their order only at the top of an empty list;
// both callers make sure it is empty. An incomplete group at the end is dropped: 17 texts give two
// relations.
void CZarnListView::InsertRelations(const CStringArray& texts)
{
    const int relations = int(texts.GetSize()) / kRelationTexts;
    for (int i = 0; i < relations; ++i) {
        const int row = m_list.InsertItem(i, texts[i * kRelationTexts]);
        for (int c = 1; c < kRelationTexts && c < m_nColumns; ++c)
            m_list.SetItemText(row, c, texts[i * kRelationTexts + c]);
    }
}

void CZarnListView::OnImportRelations()
{
    CZarnDoc* doc = Doc();
    if (m_nKind != kRelations || m_list.GetItemCount() > 0 || !doc || !doc->GetPreConnect().IsConnected())
        return;
    const CStringArray& cache = doc->GetPreConnect().m_astrRelations;
    InsertRelations(cache);
    // The record holds the texts themselves, so a later redo does not depend on the connection or
    // its cache.
    RecordListUndo(ListUndoRecord::kImported, nullptr, &cache);
    SelectRow(0);
    ShowRowInGrid(FALSE);
    ShowRowStatus();
}

void CZarnListView::OnUpdateDeleteItem(CCmdUI* pCmdUI) { pCmdUI->Enable(CanDeleteRow()); }

// Undo and redo are enabled by the document's log, not by anything this list keeps.
void CZarnListView::OnUpdateUndo(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = Doc();
    pCmdUI->Enable(doc && doc->CanUndoLog());
}

void CZarnListView::OnUpdateRedo(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = Doc();
    pCmdUI->Enable(doc && doc->CanRedoLog());
}

void CZarnListView::OnUpdateRuler(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- undo records ------------------------------------------------------------------------

BOOL CZarnListView::RecordListUndo(int type, const int* row, const void* data)
{
    // A replay deletes rows through the same OnDeleteItem as the user's command. Without this
    // return, undoing an added row would append a record of its own to the log being stepped
    // through.
    if (g_bUndoReplaying)
        return TRUE;
    // `type` decides what `data` points to: a CString for an added row, a CStringArray for the
    // other kinds. A wrong pairing is not noticed, because the casts are unchecked.
    m_bModified = TRUE;
    const int at = row ? *row : 0;
    std::vector<BYTE> record;
    switch (type) {
    case ListUndoRecord::kRowAdded:
        record = ListUndoRecord::RowAdded(at, *static_cast<const CString*>(data));
        break;
    case ListUndoRecord::kRowDeleted:
        record = ListUndoRecord::RowDeleted(at, *static_cast<const CStringArray*>(data));
        break;
    case ListUndoRecord::kRowChanged:
        // The old texts are read from the list here, so a change must be recorded before the new
        // texts are written to the row.
        record = ListUndoRecord::RowChanged(at, m_nColumns, RowCells(at), *static_cast<const CStringArray*>(data));
        break;
    case ListUndoRecord::kImported:
        record = ListUndoRecord::Imported(*static_cast<const CStringArray*>(data));
        break;
    default:
        return TRUE;
    }
    if (CZarnDoc* doc = Doc(); doc && doc->EnsureUndoBuffer())
        doc->AppendUndoRecord(record.data(), int(record.size()));
    return TRUE;
}

BOOL CZarnListView::UndoStep() { return ReplayStep(TRUE); }

BOOL CZarnListView::RedoStep() { return ReplayStep(FALSE); }

BOOL CZarnListView::ReplayStep(BOOL back)
{
    CZarnDoc* doc = Doc();
    if (!doc)
        return TRUE;
    BOOL result = TRUE;
    // A null result means there is no record in that direction; the list then stays as it is, and
    // only the document's modified state is updated below.
    if (const BYTE* data = back ? doc->StepUndoBack(nullptr) : doc->StepUndoForward(nullptr)) {
        // The cursor now stands in front of the record after a step back, behind it after one forward.
        const BYTE* cursor = doc->GetCurrentUndoEntry();
        const int size = back ? UndoEntry::LengthAfter(cursor) : UndoEntry::LengthBefore(cursor);
        ListUndoRecord record;
        // Lives to the end of this block and so spans the whole replay, including the commands it
        // calls.
        UndoReplayScope replaying;
        // The log has already moved by now, so a record that does not parse is passed over with
        // the list's rows unchanged.
        if (record.Parse(data, size_t(size)))
            result = back ? ReplayUndo(record) : ReplayRedo(record);
        m_bModified = TRUE;
    }
    if (back)
        doc->UpdateModifiedAfterUndo();
    else
        doc->UpdateModifiedAfterChange();
    return result;
}

int CZarnListView::SelectRowByName(const CString& name)
{
    const int row = FindRowByName(name);
    SelectRow(row);
    return row;
}

void CZarnListView::InsertRow(int at, const CStringArray& cells)
{
    if (cells.GetSize() == 0)
        return;
    // The index the control returns is used from here on, not the one asked for.
    const int row = m_list.InsertItem(at, cells[0]);
    if (row < 0)
        return;
    SetRowTexts(row, cells);
    SelectRow(row);
}

void CZarnListView::ReplayFinished()
{
    m_bModified = TRUE;
    ShowRowInGrid(FALSE);
    ShowRowStatus();
}

// Takes back one record. Rows are looked up by name, except that a deleted row returns to its
// recorded index. ReplayStep must be the caller's route, since it holds the scope that keeps the
// replay out of the log.
BOOL CZarnListView::ReplayUndo(const ListUndoRecord& record)
{
    switch (record.type) {
    case ListUndoRecord::kRowAdded:
        if (SelectRowByName(record.cells[0]) >= 0)
            OnDeleteItem();
        break;
    case ListUndoRecord::kRowDeleted:
        InsertRow(record.row, record.cells);
        break;
    case ListUndoRecord::kRowChanged:
        // The row still carries its new name at this point. If A was renamed to B, undo looks for
        // B and writes the cells of A; redo looks for A and writes those of B.
        if (const int row = SelectRowByName(record.newCells[0]); row >= 0)
            SetRowTexts(row, record.cells);
        break;
    case ListUndoRecord::kImported:
        // An import starts only from an empty list, so emptying it restores the state before. This
        // case does its own refresh and returns, because the grid is updated with TRUE here where
        // ReplayFinished passes FALSE.
        m_list.DeleteAllItems();
        m_nCurrentRow = 0;
        ShowRowInGrid(TRUE);
        m_bModified = TRUE;
        ShowRowStatus();
        return TRUE;
    default:
        break;
    }
    ReplayFinished();
    return TRUE;
}

// The mirror of ReplayUndo: an added row is inserted again, a deleted one is found by name and
// removed.
BOOL CZarnListView::ReplayRedo(const ListUndoRecord& record)
{
    switch (record.type) {
    case ListUndoRecord::kRowAdded:
        InsertRow(record.row, record.cells);
        break;
    case ListUndoRecord::kRowDeleted:
        if (SelectRowByName(record.cells[0]) >= 0)
            OnDeleteItem();
        break;
    case ListUndoRecord::kRowChanged:
        if (const int row = SelectRowByName(record.cells[0]); row >= 0)
            SetRowTexts(row, record.newCells);
        break;
    case ListUndoRecord::kImported:
        // A list that already has rows is left alone, as InsertRelations would put the imported
        // ones in front of them.
        if (m_list.GetItemCount() == 0) {
            InsertRelations(record.newCells);
            SelectRow(0);
        }
        break;
    default:
        break;
    }
    ReplayFinished();
    return TRUE;
}

// ---- context menu, activation, focus, routing ------------------------------------------------

void CZarnListView::OnContextMenuAt(CPoint screen)
{
    if (!IsListKindShown())
        return;
    // The import menu appears only for an empty relation list with cached relations to take;
    // otherwise the usual menu is loaded.
    const BOOL import = m_nKind == kRelations && m_list.GetItemCount() == 0 && HasRelationCache(Doc());
    CMenu menu;
    if (!menu.LoadMenu(import ? kImportMenu : kListMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    CString text;
    popup->GetMenuString(kCmdNewRow, text, MF_BYCOMMAND);
    // Appends the kind's word to whatever text the resource gives the item; for a query list it
    // then ends in 查询... and keeps its command id.
    popup->ModifyMenu(kCmdNewRow, MF_BYCOMMAND | MF_STRING, kCmdNewRow,
                      text + CString::FromUtf8(kMenuSuffixes[m_nKind - 1]));
    // The main window owns the menu, so the chosen command takes the normal routing and reaches
    // this view through OnCmdMsg.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
}

void CZarnListView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate) {
        CZarnDoc* doc = Doc();
        if (doc && doc->HasNoProject()) {
            ProjectWindow(FALSE);
        } else if (CZarnDockWnd* dock = ProjectWindow(TRUE)) {
            CView* previous = dock->AttachView(this);
            // The grid is refilled only when another view was attached before; activating the view
            // that is already attached leaves the grid's contents alone.
            if (previous != this)
                ShowRowInGrid(FALSE);
        }
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CZarnListView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_list.GetSafeHwnd())
        m_list.SetFocus();
}

void CZarnListView::OnListGotFocus()
{
    if (g_bChoiceListClosing)
        return;
    ShowRowStatus();
}

void CZarnListView::OnClose()
{
    // The comparison keeps a closing view from detaching another one that has taken its place in
    // the project window.
    if (CZarnDockWnd* dock = ProjectWindow(FALSE); dock && dock->GetCurrentView() == this)
        dock->DetachView();
    CView::OnClose();
}

void CZarnListView::OnDestroy()
{
    // Repeated for a view destroyed without OnClose; the window would otherwise go on holding a
    // pointer to a view that is gone.
    if (CZarnDockWnd* dock = ProjectWindow(FALSE); dock && dock->GetCurrentView() == this)
        dock->DetachView();
    CView::OnDestroy();
}

BOOL CZarnListView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // While a pane of the project window has the focus, it and then the
    // window answer first.
    CZarnDockWnd* dock = ProjectWindow(FALSE);
    CWnd* focus = CWnd::GetFocus();
    if (dock && dock->GetSafeHwnd() && focus != this && focus != &m_list) {
        // With a pane focused, the answer of pane and window is final: a command neither of them
        // takes returns FALSE and is not offered to this view.
        if (CWnd* pane = dock->GetFocusedPane())
            return pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) || dock->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
