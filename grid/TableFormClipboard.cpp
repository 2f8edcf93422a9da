// What the form view's edit and format commands reach through the form: the
// active unit's formats for the tool bar, the fill of the selection, and
// cutting, copying and pasting with the active unit or the selected units.
#include "grid/TableForm_p.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "units/CharFormatSummary.h"
#include "units/Unit.h"
#include "units/UnitClipboard.h"

namespace {

// Types of the undo records that bracket a group: either begin type is closed by the same
// kGroupEnd.
constexpr int kBackgroundBegin = 0x1201;
constexpr int kGroupEnd = 0x1230;
constexpr int kCutBegin = 0x1370;
constexpr UINT kIdsCutFailed = 118;  // "剪切至粘贴板失败！"
constexpr UINT kIdsCopyFailed = 243; // "拷贝到粘贴板失败！"

} // namespace

// ---- what the tool bar shows ---------------------------------------------------------

const LOGFONTA* CTableForm::GetActiveUnitFont()
{
    // The address points into the caret run itself, not to a copy. Only this form's own active
    // unit is asked, not one in an inner form.
    return d->m_pActiveUnit ? &d->m_pActiveUnit->GetCaretRun()->font : nullptr;
}

// The unit being edited: an inner form's while the cursor stands in it.
BOOL CTableForm::ActiveUnitHasSelection()
{
    const CUnit* unit = GetActiveUnit();
    return unit && unit->IsSelecting() && !unit->IsSelectionEmpty();
}

int CTableForm::IsActiveSelectionFormatUniform()
{
    const CUnit* unit = GetActiveUnit();
    return unit ? unit->IsSelectionMade() : 0;
}

// Without an active unit the caller's summary is left untouched, so it should hold sensible values
// beforehand.
void CTableForm::GetActiveSelectionFormat(CharFormatSummary* out)
{
    CUnit* unit = GetActiveUnit();
    if (!unit)
        return;
    // The summary is worked out in the unit's own object and then copied, so the call also
    // refreshes what the unit keeps.
    CharFormatSummary* own = unit->GetFormatSummary();
    unit->GetSelectionCharFormat(own);
    *out = *own;
}

BYTE CTableForm::GetActiveUnitParagraphFormat()
{
    const CUnit* unit = GetActiveUnit();
    const LayoutLine* line = unit ? unit->GetCurrentLine() : nullptr;
    // Left alignment stands in when there is no unit or it has no current line.
    return line ? line->alignment : BYTE(kAlignLeft);
}

// One summary gathers the formats of all selected units. It is reset once, before the loop; a
// reset inside would leave only the last unit's formats. A result of 0 means no units are selected
// and the summary is unchanged.
int CTableForm::GetSelectionCharFormat(CharFormatSummary* summary)
{
    if (!HasUnitSelection())
        return 0;
    ResetCharFormatSummary(summary);
    for (int node : d->m_selectedNodes) {
        CUnit* unit = Node(node).unit;
        if (!unit || !unit->GetLineList())
            continue;
        const CString* last = unit->GetLastLineText();
        // The range covers the unit's whole text, from the start of its first line to the length
        // of its last; a missing last line text counts as length 0.
        unit->SummarizeRangeFormat(summary, unit->GetFirstLinePos(), unit->GetLastLinePos(), 0,
                                   last ? last->GetLength() : 0);
    }
    return 1;
}

// ---- fill -----------------------------------------------------------------------------

int CTableForm::SetFillOfSelection(const FillBlock& fill)
{
    if (!HasUnitSelection()) {
        // With no units selected the fill goes to the active unit alone, and no group is opened
        // around it.
        if (!d->m_pActiveUnit)
            return 0;
        d->m_pActiveUnit->SetFillBlock(d->m_pDC, fill, 1);
        return 1;
    }
    TableFormUpdateScope update(this);
    // The loop walks a copy because DeselectUnit changes the selection. Nodes without a unit are
    // dropped here too, which is why the fill loop below can use the unit pointers unchecked.
    for (int node : std::vector<int>(d->m_selectedNodes)) {
        const CUnit* unit = Node(node).unit;
        if (!unit || unit->HasOleItem() || unit->GetBackgroundProtected())
            DeselectUnit(node);
    }
    // Everything may have been dropped; leaving now avoids recording a group with nothing in it.
    if (!HasUnitSelection())
        return 0;
    RecordUndo(kBackgroundBegin, &fill);
    // The units record their own fills: the group's replay steps over them.
    for (int node : d->m_selectedNodes)
        Node(node).unit->SetFillBlock(d->m_pDC, fill, 1);
    RecordUndo(kGroupEnd);
    return 1;
}

// ---- cut, copy and paste --------------------------------------------------------------------

int CTableForm::CutActiveUnit()
{
    // Selected units take precedence over the active one. Those that hold an item or may not be
    // cleared leave the selection first, so they keep their contents and the rest are cut as one
    // undo group.
    if (HasUnitSelection()) {
        TableFormUpdateScope update(this);
        for (int node : std::vector<int>(d->m_selectedNodes)) {
            CUnit* unit = Node(node).unit;
            if (!unit || unit->HasOleItem() || !unit->CanClear())
                DeselectUnit(node);
        }
        if (!HasUnitSelection())
            return 0;
        RecordUndo(kCutBegin);
        for (int node : d->m_selectedNodes)
            Node(node).unit->SelectAllAndCut(d->m_pDC, 0);
        // The group must be closed on the same path that opened it, after the last unit has been
        // cut.
        RecordUndo(kGroupEnd);
        // Dependents wait for a second pass, so a result that draws on two of the cut units is
        // worked out with both already cut.
        for (int node : d->m_selectedNodes)
            Node(node).unit->RecalcDependents(d->m_pDC);
        return 1;
    }
    if (!d->m_pActiveUnit)
        return 0;
    if (d->m_pActiveUnit->HasOleItem()) {
        // An item cannot go to the clipboard here: it stays in its unit.
        MessageBoxAndRepaint(kIdsCutFailed, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The position has to be recorded before the cut changes the unit.
    RecordActivePositionUndo();
    const int cut = d->m_pActiveUnit->Cut(d->m_pDC, TRUE);
    // A result of 0 alone brings no message; the user is told only when the clipboard reports that
    // the put failed.
    if (!cut && GetUnitClipboard()->GetLastPutResult() == CUnitClipboard::kPutFailed)
        MessageBoxAndRepaint(kIdsCutFailed, MB_OK | MB_ICONEXCLAMATION);
    return cut;
}

// Copying follows GetActiveUnit and so reaches into an inner form, while cutting and pasting act
// on this form's own active unit. Selected units are not considered here.
int CTableForm::CopyActiveUnit(COleClientItem* item)
{
    CUnit* unit = GetActiveUnit();
    if (!unit)
        return 0;
    // A given item counts as a failed copy without any attempt, and so leads to the same message.
    const int copied = item ? int(CUnitClipboard::kPutFailed) : unit->CopySelection();
    if (copied == CUnitClipboard::kPutFailed) {
        MessageBoxAndRepaint(kIdsCopyFailed, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return copied;
}

int CTableForm::PasteIntoActiveUnit(COleDataObject* data, int format)
{
    if (!d->m_pActiveUnit)
        return 0;
    RecordActivePositionUndo();
    const int pasted = d->m_pActiveUnit->Paste(d->m_pDC, data, format, nullptr);
    int hint = 0;
    // The hint is shown again whatever the paste returned.
    ShowRecordHint(0, &hint, 0, 1, 0);
    return pasted;
}

// Selecting everything first makes the paste replace the whole text. No data object is passed; the
// text goes in as the last argument instead.
int CTableFormUnitEdits::ReplaceActiveUnitText(CTableForm& form, const CString& text)
{
    if (!form.d->m_pActiveUnit)
        return 0;
    form.RecordActivePositionUndo();
    form.d->m_pActiveUnit->SelectAll();
    const int pasted = form.d->m_pActiveUnit->Paste(form.d->m_pDC, nullptr, 0, text.GetString());
    // Without a device context the caret is placed by the call that needs none, so this also works
    // on a form that has no context.
    if (form.d->m_pDC)
        form.d->m_pActiveUnit->MoveCaretToLineEnd(form.d->m_pDC);
    else
        form.d->m_pActiveUnit->SetCaretToLineEnd();
    return pasted;
}

