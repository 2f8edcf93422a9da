// The record list's commands on how its columns look (alignment, content
// font), the sort dialog, page setup, the clipboard and undo.
#include "recview/RecordListHost.h"
#include "recview/RecordsetView_p.h"

#include "analysis/DlgSort.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FocusEdit.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/OleDataObject.h"
#include "platform/ui/StandardCommands.h"
#include "res/ResourceIds.h"
#include "units/Unit.h"
#include "units/UnitClipboard.h"

#include <algorithm>

namespace {

// Binds commands to handlers that change the list's columns, its sort order or the current row's
// text. Alignment and font act on the columns TargetColumns returns and set m_bLayoutChanged.
// Copy, cut and paste first ask whether another window has the focus; if so they go to the edit
// box there, otherwise they work on the current cell and its unit. The update handlers test
// similar conditions, so a menu item's state follows what its command could do.
constexpr UINT kCmdAlignLeft = 33020;
constexpr UINT kCmdAlignCentre = 33021;
constexpr UINT kCmdAlignRight = 33022;
constexpr UINT kCmdAlignTop = 33023;
constexpr UINT kCmdAlignMiddle = 33024;
constexpr UINT kCmdAlignBottom = 33025;
constexpr UINT kCmdContentFont = 33028;

struct AlignmentCommand {
    UINT id;
    UINT value;
    bool horizontal;
};

// The text-drawing flags the columns keep: left 0, centre 1, right 2; top 0,
// middle 4, bottom 8.
constexpr AlignmentCommand kAlignmentCommands[] = {
    {kCmdAlignLeft, 0, true},   {kCmdAlignCentre, 1, true},  {kCmdAlignRight, 2, true},
    {kCmdAlignTop, 0, false},   {kCmdAlignMiddle, 4, false}, {kCmdAlignBottom, 8, false},
};

const AlignmentCommand* FindAlignment(UINT id)
{
    for (const AlignmentCommand& a : kAlignmentCommands)
        if (a.id == id)
            return &a;
    return nullptr;
}

} // namespace

void CRecordsetView::MapLookCommands()
{
    for (const AlignmentCommand& a : kAlignmentCommands) {
        // A range of one id is used because OnAlignment takes the id as its argument and finds its
        // table entry by it.
        MapCommandRange(a.id, a.id, &CRecordsetView::OnAlignment);
        MapUpdateUI(a.id, &CRecordsetView::OnUpdateAlignment);
    }
    MapCommand(kCmdContentFont, &CRecordsetView::OnContentFont);
    MapUpdateUI(kCmdContentFont, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(Cmd::kSort, &CRecordsetView::OnSortDialog);
    MapUpdateUI(Cmd::kSort, &CRecordsetView::OnUpdateRefresh);
    MapCommand(Cmd::kPageSetup, &CRecordsetView::OnPageSetup);
    MapCommand(Cmd::kEditCopy, &CRecordsetView::OnEditCopy);
    MapCommand(Cmd::kEditCut, &CRecordsetView::OnEditCut);
    MapCommand(Cmd::kEditPaste, &CRecordsetView::OnEditPaste);
    MapUpdateUI(Cmd::kEditCopy, &CRecordsetView::OnUpdateEditCopy);
    MapUpdateUI(Cmd::kEditCut, &CRecordsetView::OnUpdateEditCut);
    MapUpdateUI(Cmd::kEditPaste, &CRecordsetView::OnUpdateEditPaste);
    // Undo and undo-all share one handler, as both drop the whole row's edits at once.
    for (UINT id : {UINT(Cmd::kEditUndo), UINT(Cmd::kUndoAll)}) {
        MapCommand(id, &CRecordsetView::OnUndoRow);
        MapUpdateUI(id, &CRecordsetView::OnUpdateUndoRow);
    }
}

// ---- the columns a command changes ----

BOOL CRecordsetView::HasColumnSelection() const
{
    for (int c = 0; c < m_arrSelected.GetSize(); ++c)
        if (m_arrSelected[c])
            return TRUE;
    return FALSE;
}

// A selection wins over the current column. With columns 1 and 3 selected and column 5 current the
// result is {1, 3}; with none selected it is {5}. It is empty when nothing is selected and the
// current column is out of range.
std::vector<int> CRecordsetView::TargetColumns() const
{
    std::vector<int> columns;
    if (HasColumnSelection()) {
        for (int c = 0; c < m_arrSelected.GetSize(); ++c)
            if (m_arrSelected[c])
                columns.push_back(c);
    } else if (m_nCurCol >= 0 && m_nCurCol < GetColumnCount()) {
        columns.push_back(m_nCurCol);
    }
    return columns;
}

void CRecordsetView::InvalidateColumn(int column)
{
    if (!GetSafeHwnd() || column < 0 || column >= GetColumnCount() || !m_arrVisible[column])
        return;
    CRect client;
    GetClientRect(&client);
    // ColumnLeft doesn't count the scrolling, so the offset is taken off: a column at 300, 80
    // wide, scrolled by 120, is repainted from 180 to 260.
    const int left = ColumnLeft(column) - GetDeviceScrollPosition().x;
    InvalidateRect(CRect(left, client.top, left + int(m_arrWidths[column]), client.bottom));
}

// ---- alignment ----

void CRecordsetView::OnAlignment(UINT id)
{
    const AlignmentCommand* command = FindAlignment(id);
    if (!command || !m_pRecordset || m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return;
    CUIntArray& values = command->horizontal ? m_arrHAlign : m_arrVAlign;
    BOOL changed = FALSE;
    for (int c : TargetColumns()) {
        if (values[c] == command->value)
            continue;
        values[c] = command->value;
        changed = TRUE;
        InvalidateColumn(c);
    }
    // A horizontal command marks the layout changed even if the columns already had the value; a
    // vertical one does so only after a real change.
    if (command->horizontal || changed)
        m_bLayoutChanged = 1;
}

void CRecordsetView::OnUpdateAlignment(CCmdUI* pCmdUI)
{
    const AlignmentCommand* command = FindAlignment(pCmdUI->m_nID);
    const BOOL open = m_pRecordset && command && m_nCurCol >= 0 && m_nCurCol < GetColumnCount();
    pCmdUI->Enable(open);
    if (open)
        pCmdUI->SetCheck((command->horizontal ? m_arrHAlign : m_arrVAlign)[m_nCurCol] == command->value);
}

UINT CRecordsetView::GetColumnAlignment(int column) const
{
    // The two values use different bits, so OR keeps both: right 2 with middle 4 gives 6. A column
    // out of range gives 0, which is left and top.
    return column >= 0 && column < GetColumnCount() ? m_arrHAlign[column] | m_arrVAlign[column] : 0;
}

// ---- content font ----

void CRecordsetView::OnContentFont()
{
    if (!m_pRecordset || m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return;
    // The font list may be shorter than the column count; new entries get the default font and
    // existing ones stay. This must come before the element access below, and the new size remains
    // even if the dialog is cancelled.
    m_arrFonts.resize(size_t(GetColumnCount()), DefaultListFont());
    CFontDialog dialog(&m_arrFonts[size_t(m_nCurCol)], this);
    dialog.m_color = m_arrTextColors[m_nCurCol];
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog starts from the current column's font and colour, but its answer goes to every
    // target column. FormatColumnUnit comes after both are stored.
    for (int c : TargetColumns()) {
        m_arrFonts[size_t(c)] = dialog.m_lf;
        m_arrTextColors[c] = dialog.m_color;
        FormatColumnUnit(c);
    }
    m_bLayoutChanged = 1;
    if (GetSafeHwnd())
        Invalidate();
}

// A column without an entry gives a zeroed font; its empty face name makes printing take the
// list's own font.
LOGFONTA CRecordsetView::GetColumnFont(int column) const
{
    return column >= 0 && column < int(m_arrFonts.size()) ? m_arrFonts[size_t(column)] : LOGFONTA{};
}

LOGFONTA CRecordsetView::GetColumnTitleFont(int column) const
{
    return column >= 0 && column < int(m_arrTitleFonts.size()) ? m_arrTitleFonts[size_t(column)] : LOGFONTA{};
}

// ---- the sort dialog ----

void CRecordsetView::OnSortDialog()
{
    // The dialog isn't shown for a recordset that can't be restarted.
    if (!m_pRecordset || !m_pRecordset->CanRestart())
        return;
    CDlgSort dialog(m_pRecordset.get(), this);
    if (dialog.DoModal() == IDOK)
        SortBy(dialog.m_strOrderBy, FALSE);
}

// ---- page setup ----

void CRecordsetView::OnPageSetup()
{
    if (const auto& pageSetup = GetRecordListHost().pageSetup)
        pageSetup(this);
}

// ---- the clipboard ----

// Without the focus the commands belong to the edit box that has it.
BOOL CRecordsetView::ClipboardGoesElsewhere() const { return GetSafeHwnd() && GetFocus() != this; }

void CRecordsetView::OnEditCopy()
{
    if (ClipboardGoesElsewhere()) {
        RunFocusEditClipboard(EditClipboardAction::Copy);
        return;
    }
    // While a cell is being edited only its selection is copied; otherwise the whole text of the
    // current cell.
    if (CUnit* unit = m_cellUnit->ActiveEditUnit())
        unit->CopySelection();
    else if (m_pRecordset)
        PutTextOnClipboard(GetCellText(m_nCurRow, m_nCurCol));
}

// Only the cell being typed into has a selection to cut: its unit's.
void CRecordsetView::OnEditCut()
{
    if (ClipboardGoesElsewhere()) {
        RunFocusEditClipboard(EditClipboardAction::Cut);
        return;
    }
    CUnit* unit = m_cellUnit->ActiveEditUnit();
    if (!unit || !unit->CanCut())
        return;
    // The unit is placed on a prepared DC before it cuts. KeepActiveUnitText follows the cut so
    // that the text kept is the shortened one.
    CClientDC dc(this);
    OnPrepareDC(&dc);
    m_cellUnit->PlaceActiveUnit(&dc);
    unit->Cut(&dc, TRUE);
    m_cellUnit->KeepActiveUnitText();
    m_cellUnit->ShowUnitCaret();
    Invalidate();
}

// The clipboard's text goes into the current cell as if typed: the cell's
// unit takes what its field can hold.
void CRecordsetView::OnEditPaste()
{
    if (ClipboardGoesElsewhere()) {
        RunFocusEditClipboard(EditClipboardAction::Paste);
        return;
    }
    if (!TakesPaste())
        return;
    COleDataObject data;
    std::vector<BYTE> bytes;
    if (!data.AttachClipboard() || !data.GetData(CF_TEXT, bytes))
        return;
    // CF_TEXT ends at its first zero byte, and the clipboard block may be longer: the bytes A, B,
    // 0, x type just A and B. A double-byte character goes in as two calls.
    for (BYTE b : bytes) {
        if (b == 0)
            break;
        TypeIntoUnit(*GetEditUnit(m_nCurCol), b);
    }
    m_cellUnit->ShowUnitCaret();
    if (GetSafeHwnd())
        Invalidate();
}

// Shared by the paste itself and by its menu state, so both refuse the same cells.
BOOL CRecordsetView::TakesPaste()
{
    return m_pRecordset && IsColumnEditable(m_nCurCol) && !IsChoiceOnly(m_nCurCol);
}

void CRecordsetView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (ClipboardGoesElsewhere()) {
        pCmdUI->Enable(FocusEditHasSelection());
        return;
    }
    CUnit* unit = m_cellUnit->ActiveEditUnit();
    // With no unit active an open recordset is enough, matching the whole-cell copy in OnEditCopy.
    pCmdUI->Enable(unit ? unit->HasSelection() : m_pRecordset != nullptr);
}

void CRecordsetView::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    if (ClipboardGoesElsewhere()) {
        pCmdUI->Enable(FocusEditHasSelection());
        return;
    }
    CUnit* unit = m_cellUnit->ActiveEditUnit();
    pCmdUI->Enable(unit && unit->CanCut());
}

void CRecordsetView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    // Focus in a window that is no edit box rules paste out before the clipboard is opened. Past
    // this point, focus elsewhere means an edit box, which needs only text on the clipboard; the
    // list also needs TakesPaste.
    if (ClipboardGoesElsewhere() && !FocusIsEditBox()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    COleDataObject data;
    const BOOL text = data.AttachClipboard() && data.IsDataAvailable(CF_TEXT);
    pCmdUI->Enable(text && (ClipboardGoesElsewhere() || TakesPaste()));
}

// ---- undo ----

// The typed values of the current row go; the cells show the stored ones.
void CRecordsetView::OnUndoRow()
{
    if (!CanEditRecords() || !HasPendingEdits())
        return;
    CancelRowEdits();
}

void CRecordsetView::OnUpdateUndoRow(CCmdUI* pCmdUI) { pCmdUI->Enable(HasPendingEdits()); }
