// Small commands of the form on its label, its active unit or every selected
// unit: the format painter and the fill bottle, the decimals of calculated
// units, line spacing and alignment. Each records its undo before it changes
// a unit; a command on the selection leaves out the units that cannot take it.
#include "grid/TableForm_p.h"

#include "grid/ToolKind.h"
#include "platform/core/MessageBox.h"
#include "units/FormatPainter.h"
#include "units/PicturePathList.h"
#include "units/RunFormat.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cstring>

namespace {

// Carries out formatting commands on the active unit or the selection and keeps the state of the
// two painting tools. Arming a tool copies the format or fill of the active unit into storage
// outside the form, and arming one disarms the other. The selection commands share one course:
// with no selection they act on the active unit, otherwise they deselect unsuitable units, stop if
// none remain, record undo and then change the rest. Units dropped this way stay deselected
// afterwards.
constexpr UINT kIdsOnlyCalculated = 181;
constexpr int kUndoDecimalsActive = 0x1330;
constexpr int kUndoDecimalsSelected = 0x1340;
constexpr int kUndoSpacingBegin = 0x1350;
constexpr int kUndoGroupEnd = 0x1230;
constexpr int kUndoAlignment = 0x11E0;
constexpr int kUndoVerticalAlignment = 0x11F0;
constexpr int kUndoLabel = 0x1AB0;

// What the fill bottle carries from one unit to others.
FillBlock g_bottleFill;

} // namespace

void CTableForm::SetLabelName(const CString& text)
{
    RecordUndo(kUndoLabel, &text);
    d->m_strLabelName = text;
}

int CTableForm::ToggleFormatPainter()
{
    // Arming needs a caret run in the active unit to copy from. Without one the flag falls back to
    // 0, so the answer can be 0 although the call meant to arm.
    g_bFormatPainterArmed = !g_bFormatPainterArmed;
    if (g_bFormatPainterArmed) {
        const RunFormat* run = d->m_pActiveUnit ? d->m_pActiveUnit->GetCaretRun() : nullptr;
        if (run) {
            // The painter carries the format, not the run's characters or object.
            FormatPainterRun() = *run;
            FormatPainterRun().charCount = 0;
            FormatPainterRun().object = nullptr;
        } else {
            g_bFormatPainterArmed = 0;
        }
    }
    // The tool mode and the fill bottle are reset in every case, also when the painter was
    // switched off or could not be armed.
    d->m_nToolMode = 0;
    g_bFillBottleArmed = 0;
    return g_bFormatPainterArmed;
}

int CTableForm::IsFormatPainterArmed() const { return g_bFormatPainterArmed; }

int CTableForm::ToggleFillBottle()
{
    g_bFillBottleArmed = !g_bFillBottleArmed;
    if (g_bFillBottleArmed) {
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->GetFillBlock(&g_bottleFill);
        else
            g_bFillBottleArmed = 0;
    }
    d->m_nToolMode = 0;
    g_bFormatPainterArmed = 0;
    return g_bFillBottleArmed;
}

int CTableForm::IsFillBottleArmed() const { return g_bFillBottleArmed; }

const FillBlock& CTableForm::GetBottleFill() { return g_bottleFill; }

void CTableForm::DisarmPaintingTools()
{
    g_bFormatPainterArmed = 0;
    g_bFillBottleArmed = 0;
}

int CTableForm::ApplyFillBottle()
{
    if (!g_bFillBottleArmed || !d->m_pActiveUnit)
        return 0;
    FillBlock own;
    d->m_pActiveUnit->GetFillBlock(&own);
    // With no selection, a byte-for-byte equal fill means there is nothing to do and no undo is
    // recorded. With a selection the test is skipped, since other units may have a different fill.
    if (!HasUnitSelection() && std::memcmp(&own, &g_bottleFill, sizeof own) == 0)
        return 0;
    RecordActivePositionUndo();
    CString path;
    // A picture fill goes by its path, looked up through word10, and is set on the active unit. If
    // the list yields no path, the block is applied like other fills. The bottle stays armed after
    // either.
    if (g_bottleFill.style > 0 && g_bottleFill.kind == kFillPicture && CPicturePathList::GetAt(g_bottleFill.word10, &path))
        return d->m_pActiveUnit->SetBackgroundPicture(d->m_pDC, path, g_bottleFill.word3);
    return SetFillOfSelection(g_bottleFill);
}

void CTableForm::SetCalculatedDecimals(int mode, int decimals)
{
    // Mode 0 means the active unit alone, any other mode the selection. Units that DecimalsDiffer
    // rejects are left out, so a call without effect records nothing.
    if (mode == 0) {
        if (d->m_pActiveUnit && d->m_pActiveUnit->DecimalsDiffer(decimals)) {
            RecordUndo(kUndoDecimalsActive, &decimals);
            d->m_pActiveUnit->SetDecimalsAndRefresh(d->m_pDC, decimals);
        }
        return;
    }
    if (!HasUnitSelection())
        return;
    TableFormUpdateScope update(this);
    // The message does not stop the command: it goes on with the units that can take the decimals.
    // During undo replay it is suppressed.
    if (!g_bUndoReplaying && GetCalculatedState() != 2)
        MessageBoxAndRepaint(kIdsOnlyCalculated, MB_OK);
    // The loop runs over a copy because DeselectUnit changes the selection itself. Nodes without a
    // unit are dropped too, which is why the loop below can use GetCellUnit unchecked.
    for (int node : std::vector<int>(d->m_selectedNodes))
        if (const CUnit* unit = GetCellUnit(node); !unit || !unit->DecimalsDiffer(decimals))
            DeselectUnit(node);
    if (!HasUnitSelection())
        return;
    // Recorded only after the filtering, when the selection is exactly the set of units about to
    // change.
    RecordUndo(kUndoDecimalsSelected, &decimals);
    for (int node : d->m_selectedNodes)
        GetCellUnit(node)->SetDecimalsAndRefresh(d->m_pDC, decimals);
}

// Units holding an OLE item keep their layout: they leave the selection.
void CTableFormUnitEdits::DeselectOleUnits(CTableForm& form)
{
    // Iterates over a copy, as deselecting alters the original list. Empty nodes go as well, so
    // callers may then use each remaining unit without a null test.
    for (int node : std::vector<int>(form.d->m_selectedNodes))
        if (const CUnit* unit = form.GetCellUnit(node); !unit || unit->HasOleItem())
            form.DeselectUnit(node);
}

void CTableForm::SetSelectionLineSpacing(int spacing)
{
    RecordActivePositionUndo();
    if (!HasUnitSelection()) {
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->SetLineSpacing(d->m_pDC, spacing);
        return;
    }
    TableFormUpdateScope update(this);
    CTableFormUnitEdits::DeselectOleUnits(*this);
    if (!HasUnitSelection())
        return;
    // This opens an undo group that kUndoGroupEnd closes after the loop. The early returns lie
    // before it, so no group is left open.
    RecordUndo(kUndoSpacingBegin, &spacing);
    for (int node : d->m_selectedNodes)
        GetCellUnit(node)->SetLineSpacing(d->m_pDC, spacing);
    RecordUndo(kUndoGroupEnd);
}

void CTableForm::SetAlignmentOfSelection(int alignment)
{
    RecordActivePositionUndo();
    // The alignment is narrowed to one byte, and RecordUndo receives the address of that byte,
    // whereas the vertical alignment passes the address of an int.
    const BYTE code = BYTE(alignment);
    if (!HasUnitSelection()) {
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->SetAlignment(d->m_pDC, code, 1);
        return;
    }
    CTableFormUnitEdits::DeselectOleUnits(*this);
    if (!HasUnitSelection())
        return;
    RecordUndo(kUndoAlignment, &code);
    for (int node : d->m_selectedNodes)
        GetCellUnit(node)->SetAllLinesAlignment(d->m_pDC, code);
    // Realigned lines can move the text under the caret, so it is placed again if the active unit
    // is being edited.
    if (d->m_pActiveUnit && d->m_pActiveUnit->IsEditing())
        PlaceActiveCaret();
}

void CTableForm::SetVerticalAlignmentOfSelection(int alignment)
{
    RecordActivePositionUndo();
    if (!HasUnitSelection()) {
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->SetVerticalAlignment(d->m_pDC, alignment, FALSE, TRUE, FALSE, TRUE);
        return;
    }
    CTableFormUnitEdits::DeselectOleUnits(*this);
    if (!HasUnitSelection())
        return;
    RecordUndo(kUndoVerticalAlignment, &alignment);
    // The last flag is FALSE here but TRUE for the single active unit; the caret is instead placed
    // once after the loop.
    for (int node : d->m_selectedNodes)
        GetCellUnit(node)->SetVerticalAlignment(d->m_pDC, alignment, FALSE, TRUE, FALSE, FALSE);
    if (d->m_pActiveUnit && d->m_pActiveUnit->IsEditing())
        PlaceActiveCaret();
}

void CTableForm::SetBindingTexts(const CString& first, const CString& second)
{
    // Reaches every bound unit of the form, whatever the selection, and records no undo here.
    ForEachNode([&](int, CGridNode& n) {
        CUnitField* binding = n.holdsUnit && n.unit ? n.unit->GetBinding() : nullptr;
        if (!binding)
            return;
        binding->Definition().textA = first;
        binding->Definition().textB = second;
    });
}

CString CTableFormUnitEdits::GetNodeUnitText(const CTableForm& form, int node)
{
    const CUnit* unit = form.GetCellUnit(node);
    // A missing unit or a missing first paragraph both give an empty string, so callers cannot
    // tell them from empty text.
    const CString* first = unit ? unit->GetFirstParagraph() : nullptr;
    return first ? *first : CString();
}
