// A character format given to every selected unit's whole text, and its
// undo record.
#include "grid/TableForm_p.h"

#include "grid/CharFormatRecord.h"
#include "platform/core/LogFont.h"
#include "platform/gdi/DC.h"
#include "units/CharFormatChange.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/UndoRecordWriter.h"
#include "units/Unit.h"

#include <memory>
#include <vector>

// 0x11D0 format of the selected units: type first; the change in the order
// of WriteCharFormatChange (grid/CharFormatRecord.h); per unit its pair count
// and its run pairs (pool index, count) before the change; the positions.
namespace form_format_record {
// Byte offsets into the record: the type is at 0, then come the unit count, the offset of the
// pairs, the offset of the positions and the change itself. Replay reads by these, so they must
// match the write order in RecordFormatUndo.
constexpr int kCount = 4; // n
constexpr int kPairsAt = 8, kPositionsAt = 12;
constexpr int kChange = 16;
constexpr int kHead = 380;
constexpr int kPairCountBytes = 4;
constexpr int kPairBytes = 8, kPairLength = 4; // the pool index first
constexpr int kPositionBytes = 8;
// Pairs start right after the change, so a change record that grows or shrinks must move kHead
// with it, or the build stops here.
static_assert(kChange + kCharFormatRecordBytes == kHead);
} // namespace form_format_record

// Returns 0 when there is no change or no selection, and 1 otherwise, even if every selected unit
// turns out to be protected and nothing is formatted.
int CTableForm::ApplyFormatToSelection(const CharFormatChange* change)
{
    if (!change || !HasUnitSelection())
        return 0;
    TableFormUpdateScope update(this);
    // Iterates over a copy, because DeselectUnit alters the selection during the loop.
    for (int node : std::vector<int>(d->m_selectedNodes)) {
        const CUnit* unit = Node(node).unit;
        if (!unit || unit->IsFontProtected() || unit->IsReadOnly())
            DeselectUnit(node);
    }
    if (!HasUnitSelection())
        return 1;
    // Must come before the change is applied, as the record stores the runs as they are now.
    RecordUndo(kUnitFormatUndo, change);
    CTableFormUndoReplay::ApplyFormatToSelectedUnits(*this, *change);
    return 1;
}

// Shared by the first application and by redo. Without a DC the units change but are not
// repainted.
void CTableFormUndoReplay::ApplyFormatToSelectedUnits(CTableForm& form, const CharFormatChange& change)
{
    for (int node : form.d->m_selectedNodes) {
        CUnit* unit = form.Node(node).unit;
        unit->ApplyCharFormat(&change);
        if (form.d->m_pDC)
            unit->Refresh(form.d->m_pDC, nullptr);
    }
    if (form.d->m_pActiveUnit && form.IsUnitSelected(form.d->m_nActiveNode))
        form.PlaceActiveCaret();
}

void CTableFormUndoReplay::RecordFormatUndo(CTableForm& form, const CharFormatChange& change)
{
    // One list of positions serves both loops below, so the pairs of unit i and position i belong
    // together.
    const std::vector<POINT> units = SelectedUnitPositions(form);
    UndoRecordWriter w;
    w.Int(kUnitFormatUndo);
    w.Int(int(units.size()));
    w.Int(form_format_record::kHead);
    w.Int(0); // the positions' offset, known at the end
    WriteCharFormatChange(w, change);
    for (const POINT& p : units) {
        const CUnit* unit = UnitAtPosition(form, p);
        int count = 0;
        // The returned array is owned here and freed on each pass. A position without a unit
        // writes a count of 0, which keeps the order intact.
        std::unique_ptr<RunPair[]> pairs(unit ? unit->GetRunFormatIndexes(&count, FALSE) : nullptr);
        w.Int(count);
        for (int i = 0; i < count; ++i) {
            w.Int(pairs[size_t(i)].poolIndex);
            w.Int(pairs[size_t(i)].count);
        }
    }
    // Fills the placeholder. Two units with 1 and 2 pairs take 12 and 20 bytes, so the positions
    // start at 380 + 32 = 412.
    w.IntAt(form_format_record::kPositionsAt, w.Size());
    for (const POINT& p : units)
        w.Point(p);
    form.PushUndoData(w.Data(), w.Size());
}

int CTableFormUndoReplay::ReplayFormatUndo(CTableForm& form, const BYTE* r, bool undo)
{
    namespace field = form_format_record;
    // Both directions need the selection back first; redo formats whatever is selected.
    ReselectUnits(form, r, field::kCount, field::kPositionsAt);
    if (!undo) {
        // Storage for the parts of the change that is read back; it must outlive `change`, which
        // may point into it.
        RunFormat full = {};
        LOGFONTA face = {};
        const CharFormatChange change = ReadCharFormatChange(r + field::kChange, &full, &face);
        form.BeginUpdate();
        ApplyFormatToSelectedUnits(form, change);
        form.EndUpdate();
        return 1;
    }
    const int n = RecordInt(r, field::kCount);
    const int positions = RecordInt(r, field::kPositionsAt);
    int at = RecordInt(r, field::kPairsAt);
    form.BeginUpdate();
    // Pairs end where the positions begin, so a count is read only if it fits before them.
    for (int i = 0; i < n && at + field::kPairCountBytes <= positions; ++i) {
        const int count = RecordInt(r, at);
        at += field::kPairCountBytes;
        // Dividing the space left avoids overflow in count times 8. With 20 bytes left at most 2
        // pairs fit, and a count of 3 ends the replay loop.
        if (count < 0 || (positions - at) / field::kPairBytes < count)
            break;
        std::vector<RunPair> pairs(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k, at += field::kPairBytes)
            pairs[size_t(k)] = {RecordInt(r, at), RecordInt(r, at + field::kPairLength)};
        // The pairs have been read past by now, so a position without a unit is skipped and the
        // next unit still reads its own.
        if (CUnit* unit = UnitAtPosition(form, RecordPoint(r, positions + field::kPositionBytes * i))) {
            unit->RebuildRunsFromPairs(pairs.data(), count);
            if (form.d->m_pDC)
                unit->Refresh(form.d->m_pDC, nullptr);
        }
    }
    form.EndUpdate();
    if (form.d->m_pActiveUnit && form.IsUnitSelected(form.d->m_nActiveNode)) {
        // The runs were rebuilt, so the caret goes to the start of the text instead of keeping its
        // old offset.
        form.d->m_pActiveUnit->SetCaretOffset(0);
        form.PlaceActiveCaret();
    }
    return 1;
}
