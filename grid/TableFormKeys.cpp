// Keys of the focused form: the popups beside the active unit react first,
// then the active unit, and the form moves the active cell itself for the
// keys the unit leaves. Cell-side commands act on the line through one side
// of the active cell when no table line is selected.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "platform/gdi/DC.h"
#include "grid/FormPopups.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/TextToVariant.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

// Routes keys and characters to an open popup, the active unit or the form, in that order, and
// runs commands on the lines beside the active cell. A key the unit leaves closes a popup and
// moves the active cell along the node links or scrolls the view. Edits record undo before the
// unit is touched. The side commands select the line at one side of the cell, run the ordinary
// line operation on it and then clear or restore the selection. An option that is not set counts
// as 1.
int ExplorerOption(const char* name)
{
    return int(GetProfileInt("ExplorerOption", name, 1));
}

// The unit's key handler: 1 when the key leaves the unit for the form.
int UnitKeyDown(CUnit* unit, UINT key, CDC* dc)
{
    return unit->OnKeyDown(key, dc, 1, nullptr, 0);
}

int UnitChar(CUnit* unit, UINT ch, CDC* dc, int recordBound)
{
    return unit->OnChar(ch, dc, recordBound);
}

// At most one popup closes per call, and the simple input goes before the record hint.
int HidePopupForKey()
{
    if (ISimpleInputPopup* p = FormPopups::VisibleSimpleInput()) {
        p->Hide();
        return 1;
    }
    if (IRecordHintPopup* p = FormPopups::VisibleRecordHint()) {
        p->HidePopup();
        return 1;
    }
    return 0;
}

} // namespace

// Activates the cell held by node; a node without a unit is left alone.
int CTableForm::MoveTo(int node)
{
    // Returns 1 only if the active cell really changed, so asking for the cell that is already
    // active gives 0.
    if (node < 0 || node >= int(d->m_lattice.SlotCount()) || node == d->m_nActiveNode)
        return 0;
    const CGridNode& n = Node(node);
    if (n.inUse != 1 || !n.holdsUnit || !n.unit)
        return 0;
    SetActive(node, 0);
    return d->m_nActiveNode == node;
}

// Returns 1 when the unit used the key or a popup pick took Enter, and 0 when the form moved or
// the key was refused. If a record hint takes Backspace or Delete, its own result is passed on.
int CTableForm::OnKeyDown(UINT key)
{
    CUnit* unit = d->m_pActiveUnit;
    switch (key) {
    case VK_BACK:
    case VK_DELETE: {
        // A unit that may not be edited ends the key here, so it reaches neither the unit nor the
        // movement code.
        if (!unit || !CanEditActiveUnit(int(key)) || !unit->CanType() || unit->IsReadOnlyByBinding())
            return 0;
        int result = 0;
        if (ShowRecordHint(key, &result, 1, 0, 0))
            return result;
        RecordActivePositionUndo();
        break;
    }
    case VK_RETURN:
        if (FormPopups::PickWithKey(*this, key))
            return 1;
        if (IRecordHintPopup* p = FormPopups::VisibleRecordHint()) {
            // The choice is accepted while the popup is still open, then the popup closes.
            p->AcceptCurrent();
            p->HidePopup();
            return 0;
        }
        if (unit && CanEditActiveUnit(int(key))) {
            if (unit->IsFreeText())
                RecordActivePositionUndo();
            break;
        }
        // With EnterAsTab unset the option reads 1, so Enter moves to the right like Tab; with 0
        // it moves down.
        MoveActiveByKey(ExplorerOption("EnterAsTab") ? VK_TAB : key, 0);
        return 0;
    case VK_PRIOR:
    case VK_NEXT:
        if (IRecordHintPopup* p = FormPopups::VisibleRecordHint()) {
            key == VK_PRIOR ? p->PageUp() : p->PageDown();
            return 0;
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (FormPopups::PickWithKey(*this, key))
            return 0;
        if (IRecordHintPopup* p = FormPopups::VisibleRecordHint()) {
            key == VK_UP ? p->MoveUp() : p->MoveDown();
            return 0;
        }
        break;
    default:
        break;
    }
    // UnitKeyDown gives nonzero for a key the unit leaves, so this branch is the form's turn.
    if (!unit || UnitKeyDown(unit, key, d->m_pDC)) {
        HidePopupForKey();
        MoveActiveByKey(key, 0);
        return 0;
    }
    if (key == VK_BACK || key == VK_DELETE)
        ShowDictionaryPrompt();
    return 1;
}

int CTableForm::OnChar(UINT ch)
{
    CUnit* unit = d->m_pActiveUnit;
    if (!unit || !unit->CanType())
        return 0;
    // Typing into a read-only bound unit brings up the input panel instead of changing the text.
    if (unit->IsReadOnlyByBinding()) {
        ShowInputPanel(1);
        return 0;
    }
    int result = 0;
    if (ShowRecordHint(ch, &result, 0, 0, 0))
        return result;
    int refused = 0;
    result = TypeIntoActiveUnit(ch, &refused);
    // After a refused character the user has already seen a message, so no dictionary prompt
    // follows.
    if (!refused)
        ShowDictionaryPrompt();
    return result;
}

int CTableForm::TypeIntoActiveUnit(UINT ch, int* refused)
{
    *refused = 0;
    CUnit* unit = d->m_pActiveUnit;
    if (!unit)
        return 0;
    RecordActivePositionUndo();
    const int result = UnitChar(unit, ch, d->m_pDC, IsRecordBoundForm());
    // The reason is asked for after the character was handled; an empty text means it was
    // accepted.
    if (const CString why = unit->TakeKeyRefusal(); !why.IsEmpty()) {
        *refused = 1;
        AfxMessageBox(NameFieldInRefusal(GetActiveFieldName(), why), MB_OK | MB_ICONEXCLAMATION);
    }
    return result;
}

int CTableForm::EraseInActiveUnit(UINT key)
{
    if (!d->m_pActiveUnit)
        return 0;
    RecordActivePositionUndo();
    // The sense is turned round: 1 from the unit means it left the key, which is 0, nothing
    // erased, for the caller. Whether editing is allowed is not tested here, unlike in OnKeyDown.
    return UnitKeyDown(d->m_pActiveUnit, key, d->m_pDC) ? 0 : 1;
}

int CTableForm::MoveActiveByKey(UINT key, int)
{
    if (!d->m_bLatticeReady || d->m_nActiveNode < 0)
        return 0;
    RECT rc;
    int c[4];
    // The page keys scroll and need no cell rectangle, so they go on without one.
    if (key != VK_PRIOR && key != VK_NEXT && !GetCellRectFromTopLeft(d->m_nActiveNode, &rc, c))
        return 0;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    auto at = [this](int n) -> const CGridNode& { return Node(n); };
    switch (key) {
    case VK_TAB:
    case VK_RIGHT: {
        const CGridNode& tr = at(c[1]);
        if (tr.x == br.x) {
            // The first cell of the next row, down the left border.
            for (int n = d->m_lattice.TopLeft(); n >= 0; n = at(n).down)
                if (at(n).y > tr.y && at(n).y < br.y)
                    return MoveTo(n);
            return 0;
        }
        // The cell on the right may begin higher than this one. If it spans 0 to 80 and the active
        // cell starts at 40, the corner at 40 has no line to the right and the walk climbs to 0.
        for (int n = c[1]; n >= 0; n = at(n).up)
            if (at(n).right >= 0)
                return MoveTo(n);
        return 0;
    }
    case VK_RETURN:
    case VK_DOWN:
        if (at(c[3]).y == br.y)
            return 0;
        // The same search turned sideways: a wide cell below may begin further left than this one.
        for (int n = c[3]; n >= 0; n = at(n).left)
            if (at(n).down >= 0)
                return MoveTo(n);
        return 0;
    case VK_LEFT: {
        const CGridNode& active = at(d->m_nActiveNode);
        int from = -1;
        if (active.x == tl.x) {
            // The last cell of the previous row, up the right border.
            for (int n = d->m_lattice.BottomRight(); n >= 0; n = at(n).up)
                if (at(n).y < active.y && at(n).y >= tl.y) {
                    from = n;
                    break;
                }
        } else {
            for (int n = d->m_nActiveNode; n >= 0; n = at(n).up)
                if (at(n).left >= 0) {
                    from = n;
                    break;
                }
        }
        int corners[4];
        if (from < 0 || !GetCellRectFromTopRight(from, &rc, corners))
            return 0;
        return MoveTo(corners[0]);
    }
    case VK_UP: {
        if (at(d->m_nActiveNode).y == tl.y)
            return 0;
        for (int n = d->m_nActiveNode; n >= 0; n = at(n).left)
            if (at(n).up >= 0) {
                int corners[4];
                if (!GetCellRectFromBottomLeft(n, &rc, corners))
                    return 0;
                // Corner 0 is the cell's top-left node, the one that holds the unit.
                return MoveTo(corners[0]);
            }
        return 0;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        CWnd* wnd = GetFormWnd();
        if (!wnd)
            return 0;
        RECT client;
        wnd->GetClientRect(&client);
        const int page = client.bottom - client.top;
        CPoint position(0, 0);
        if (auto* scroll = dynamic_cast<CScrollView*>(wnd))
            position = scroll->GetScrollPosition();
        // The position is held at 0 at the top; the lower end is not limited here.
        position.y += key == VK_PRIOR ? -page : page;
        if (position.y < 0)
            position.y = 0;
        if (d->m_pView)
            d->m_pView->ScrollAndSyncRulers(position);
        PostMouseMoveAtCursor();
        wnd->UpdateWindow();
        return 1;
    }
    default:
        return 0;
    }
}

// ---- cell-side operations ------------------------------------------------------

int CTableForm::SelectCellSideLine(int node, int side, int clearFirst)
{
    int first = -1, second = -1;
    // If the side has no line, the current selection is left as it was.
    if (!d->m_lattice.GetCellSideLineEnds(node, side, &first, &second))
        return 0;
    if (clearFirst)
        ClearLineSelection();
    d->m_nLineSelFirst = first;
    d->m_nLineSelSecond = second;
    d->m_nLineSelState = 2;
    return 1;
}

// Sides are 0 left, 1 top, 2 right and 3 bottom; a side on the table's border gives 0. With no
// active cell the answer is 1, so callers must check for a cell themselves.
int CTableForm::IsCellSideInnerLine(int side)
{
    RECT rc;
    int c[4];
    if (d->m_nActiveNode < 0 || !GetCellRectFromTopLeft(d->m_nActiveNode, &rc, c))
        return 1;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    const CGridNode& active = Node(d->m_nActiveNode);
    switch (side) {
    case 0: return active.x != tl.x;
    case 1: return active.y != tl.y;
    case 2: return Node(c[1]).x != br.x;
    case 3: return Node(c[3]).y != br.y;
    default: return 0;
    }
}

int CTableForm::InsertLineAtCellSide(int side)
{
    if (!SelectCellSideLine(d->m_nActiveNode, side, 1))
        return 0;
    ClearUnitSelection(1);
    int result = 0;
    // Modes 0 and 2 copy the neighbour beyond the chosen side, not the active cell. On the table's
    // outer border there is no such neighbour, and the insertion returns 0.
    switch (side) {
    case 0: result = InsertColumnAtLine(0); break;
    case 2: result = InsertColumnAtLine(2); break;
    case 1: result = InsertRowAtLine(0); break;
    case 3: result = InsertRowAtLine(2); break;
    }
    ClearLineSelection();
    return result;
}

namespace {

// The tests take no line, so the side's line must be selected before the call.
int CanDeleteSide(CTableForm& form, int side)
{
    switch (side) {
    case 0: return form.CanDeleteLeftColumn();
    case 1: return form.CanDeleteRowAbove();
    case 2: return form.CanDeleteRightColumn();
    case 3: return form.CanDeleteRowBelow();
    default: return 0;
    }
}

} // namespace

int CTableForm::CanDeleteLineAtCellSide(int side)
{
    // The question must leave no trace: the selection is saved, replaced without clearing, and
    // written back whatever the answer.
    const BYTE state = d->m_nLineSelState;
    const int first = d->m_nLineSelFirst;
    const int second = d->m_nLineSelSecond;
    int result = 0;
    if (SelectCellSideLine(d->m_nActiveNode, side, 0))
        result = CanDeleteSide(*this, side);
    d->m_nLineSelState = state;
    d->m_nLineSelFirst = first;
    d->m_nLineSelSecond = second;
    return result;
}

int CTableForm::DeleteLineAtCellSide(int side)
{
    if (!SelectCellSideLine(d->m_nActiveNode, side, 1))
        return 0;
    ClearUnitSelection(1);
    int result = 0;
    // The permission is tested again here, so callers may skip CanDeleteLineAtCellSide.
    if (CanDeleteSide(*this, side)) {
        switch (side) {
        case 0: result = DeleteLeftColumn(); break;
        case 1: result = DeleteRowAbove(); break;
        case 2: result = DeleteRightColumn(); break;
        case 3: result = DeleteRowBelow(); break;
        }
    }
    ClearLineSelection();
    return result;
}

// ---- input panel, record hints and dictionary prompts -----------------------------

// The spin button goes to the active unit's top-right corner; its pane
// learns the unit only while closed, so an open pane keeps what it edits.
void CTableForm::ShowInputPanel(int)
{
    CFormList* list = GetFormList();
    CWnd* view = d->m_pView ? d->m_pView->GetFormWnd() : nullptr;
    if (!list || !d->m_pActiveUnit || !view || !list->InputPanels().IsEnabled())
        return;
    RECT unit{};
    d->m_pActiveUnit->GetRect(&unit);
    POINT corner{unit.right, unit.top};
    // The unit's rectangle is in logical units, while the panel is placed in device pixels.
    if (d->m_pDC)
        d->m_pDC->LPtoDP(&corner);
    list->InputPanels().ShowFor(list, view, corner, d->m_pActiveUnit->BindingSlot(), d->m_nActiveNode,
                                d->m_pActiveUnit->IsEmpty());
}

int CTableForm::HideInputPanel()
{
    CFormList* list = GetFormList();
    return list ? list->InputPanels().HideSpin() : 0;
}

void CTableForm::HidePopupPanels(int keep)
{
    CFormList* list = GetFormList();
    // A nonzero keep leaves the panels open; otherwise all of them are hidden, not just the spin
    // button.
    if (list && !keep)
        list->InputPanels().HideAll();
}

// A plain table has no records to hint; the record-bound forms override it
// and read RecPrompt.
int CTableForm::ShowRecordHint(UINT, int*, int, int, int) { return 0; }

// A unit whose field names a dictionary offers the texts whose codes begin
// with what the unit holds now.
void CTableForm::ShowDictionaryPrompt()
{
    CUnit* unit = d->m_pActiveUnit;
    const CUnitField* binding = unit ? unit->GetBinding() : nullptr;
    IDictionaryLookup* lookup = FormPopups::DictionaryLookup();
    if (!binding || !binding->IsDefinition() || !lookup)
        return;
    // This local d hides the member of the same name, which is why the lines below write this->d.
    const FieldDefinition& d = binding->Definition();
    if (d.textG.IsEmpty() || d.textH.IsEmpty() || d.textI.IsEmpty())
        return;
    // The caret point goes from logical to device and then to screen coordinates; the two steps
    // cannot change places.
    POINT at = unit->GetCaretPoint();
    if (this->d->m_pDC)
        this->d->m_pDC->LPtoDP(&at);
    if (CWnd* wnd = GetFormWnd())
        wnd->ClientToScreen(&at);
    lookup->LookUp(*this, d.textG, d.textH, d.textI, unit->GetText(), at, unit->GetCaretLineHeight());
}
