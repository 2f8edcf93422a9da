// A character format given to every selected unit's whole text, and its
// undo record.
//
// 0x11D0 (380 + the units' pairs + 8n): 4 n, 8 offset of the pairs section,
//   12 offset of the positions, 16 pool index of the full format (-1 for
//   none), 20 the change (168, units/CharFormatChange.h), 188 the face block
//   (188), 376 1 when the face is there; per unit its pair count and its
//   run pairs (pool index, count) before the change; the positions.
#include "grid/TableForm.h"

#include "grid/CharFormatRecord.h"
#include "grid/UndoRecordWriter.h"
#include "platform/core/LogFont.h"
#include "platform/gdi/DC.h"
#include "units/CharFormatChange.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/Unit.h"

#include <memory>
#include <vector>

namespace {

constexpr int kHead = 380;
constexpr int kFullFormat = 16;
static_assert(kFullFormat + kCharFormatRecordBytes == kHead);

} // namespace

int CTableForm::ApplyFormatToSelection(const CharFormatChange* change)
{
    if (!change || !HasUnitSelection())
        return 0;
    UpdateScope update(this);
    for (int node : std::vector<int>(m_selectedNodes)) {
        const CUnit* unit = m_nodes[size_t(node)].unit;
        if (!unit || unit->IsFontProtected() || unit->IsReadOnly())
            DeselectUnit(node);
    }
    if (!HasUnitSelection())
        return 1;
    RecordUndo(kUnitFormatUndo, change);
    ApplyFormatToSelectedUnits(*change);
    return 1;
}

void CTableForm::ApplyFormatToSelectedUnits(const CharFormatChange& change)
{
    for (int node : m_selectedNodes) {
        CUnit* unit = m_nodes[size_t(node)].unit;
        unit->ApplyCharFormat(&change);
        if (m_pDC)
            unit->Refresh(m_pDC, nullptr);
    }
    if (m_pActiveUnit && IsUnitSelected(m_nActiveNode))
        PlaceActiveCaret();
}

void CTableForm::RecordFormatUndo(const CharFormatChange& change)
{
    const std::vector<POINT> units = SelectedUnitPositions();
    UndoRecordWriter w;
    w.Int(kUnitFormatUndo);
    w.Int(int(units.size()));
    w.Int(kHead);
    w.Int(0); // the positions' offset, known at the end
    WriteCharFormatChange(w, change);
    for (const POINT& p : units) {
        const CUnit* unit = UnitAtPosition(p);
        int count = 0;
        std::unique_ptr<RunPair[]> pairs(unit ? unit->GetRunFormatIndexes(&count, FALSE) : nullptr);
        w.Int(count);
        for (int i = 0; i < count; ++i) {
            w.Int(pairs[size_t(i)].poolIndex);
            w.Int(pairs[size_t(i)].count);
        }
    }
    w.IntAt(12, w.Size());
    for (const POINT& p : units)
        w.Point(p);
    PushUndoData(w.Data(), w.Size());
}

int CTableForm::ReplayFormatUndo(const BYTE* r, bool undo)
{
    ReselectUnits(r, 4, 12);
    if (!undo) {
        RunFormat full = {};
        LOGFONTA face = {};
        const CharFormatChange change = ReadCharFormatChange(r + kFullFormat, &full, &face);
        BeginUpdate();
        ApplyFormatToSelectedUnits(change);
        EndUpdate();
        return 1;
    }
    const int n = RecordInt(r, 4);
    const int positions = RecordInt(r, 12);
    int at = RecordInt(r, 8);
    BeginUpdate();
    for (int i = 0; i < n && at + 4 <= positions; ++i) {
        const int count = RecordInt(r, at);
        at += 4;
        if (count < 0 || (positions - at) / 8 < count)
            break;
        std::vector<RunPair> pairs(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k, at += 8)
            pairs[size_t(k)] = {RecordInt(r, at), RecordInt(r, at + 4)};
        if (CUnit* unit = UnitAtPosition(RecordPoint(r, positions + 8 * i))) {
            unit->RebuildRunsFromPairs(pairs.data(), count);
            if (m_pDC)
                unit->Refresh(m_pDC, nullptr);
        }
    }
    EndUpdate();
    if (m_pActiveUnit && IsUnitSelected(m_nActiveNode)) {
        m_pActiveUnit->SetCaretOffset(0);
        PlaceActiveCaret();
    }
    return 1;
}
