// Undo records of the column calculations. Each opens with its type;
// integers 32-bit little-endian.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/CellCalc.h"
#include "forms/UpdateGuard.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/ObArray.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"

namespace {

// Writes the undo records of column calculations and plays them back in either direction.
// WriteCalcRecord appends the words after the type in a fixed order, and ReplayCalcRecord reads
// them back by byte offset, so the two must change together with the offsets below. Replay mostly
// goes through the same SetCalcSetting, RemoveCalcSetting and SetCalcDecimals that the commands
// use. The type numbers have to equal those passed to RecordUndo where the calculations are
// changed.
constexpr int kCalcSet = 0x18C0;
constexpr int kCalcRemoved = 0x18D0;
constexpr int kCalcsDeleted = 0x18E0;
constexpr int kCalcDecimals = 0x1940;
constexpr int kArchiveBuffer = 4096;

} // namespace

// 0x18C0 a column calculation set: the n new sources, the m old sources,
// then per row block its first row, the length L of the target cell and L
// bytes of it as it was before the new calculation wrote into it.
namespace regular_calc_set {
// Offsets count from the start of the record. The type fills bytes 0 to 3, so the first word
// written by WriteCalcRecord lands at 4.
constexpr int kTarget = 4;   // column
constexpr int kReplaced = 8; // 1 when it replaced one
constexpr int kNewKind = 12, kOldKind = 16;
constexpr int kNewCount = 20, kOldCount = 24; // n, m
constexpr int kBlockCount = 28;
// The type and seven words make 32 bytes; the new sources start here and the old ones 4 * n bytes
// later.
constexpr int kHead = 32;
constexpr int kBlockRow = 0, kBlockLength = 4, kBlockHead = 8; // then the cell
} // namespace regular_calc_set

// 0x18D0 a column calculation removed: word 8 and word 20 are 0, then the n
// source columns.
namespace regular_calc_removed {
constexpr int kKind = 4;
constexpr int kTarget = 12;
constexpr int kCount = 16;
constexpr int kHead = 24;
} // namespace regular_calc_removed

// 0x18E0 every column calculation deleted: L bytes of the form's calculations
// as the Tables file stores them.
namespace regular_calcs_deleted {
constexpr int kLength = 4; // L
constexpr int kCalcs = 8;
} // namespace regular_calcs_deleted

// 0x1940 decimals of the current column's calculation.
namespace regular_calc_decimals {
constexpr int kNew = 4, kOld = 8;
constexpr int kColumn = 12;
constexpr int kSize = 16;
} // namespace regular_calc_decimals

// What a1 and a2 point to depends on the type: the new and the replaced calculation, the removed
// calculation alone, nothing, or the new and old decimals as ints. Returns 0 if the record cannot
// be filled.
int CRegularForm::WriteCalcRecord(UndoRecordWriter& w, int type, const void* a1, const void* a2)
{
    switch (type) {
    case kCalcSet: {
        const auto* made = static_cast<const CCellCalc*>(a1);
        const auto* old = static_cast<const CCellCalc*>(a2);
        const CUIntArray* fresh = made ? ColumnSourcesOf(made) : nullptr;
        const CUIntArray* former = old ? ColumnSourcesOf(old) : nullptr;
        // A replaced calculation may be absent, but without column sources for the new one there
        // is nothing to redo; this leaves before a word is written.
        if (!fresh)
            return 0;
        const int target = made->GetTargetCell();
        int blocks = 0;
        // Counted in a pass of its own because the number of blocks stands in front of the blocks.
        for (POSITION p = rd->m_rows.List() ? rd->m_rows.List()->GetHeadPosition() : nullptr; p; rd->m_rows.List()->GetNext(p))
            ++blocks;
        for (int v : {target, old ? 1 : 0, made->GetKind(), old ? old->GetKind() : 0, fresh->GetSize(),
                      former ? former->GetSize() : 0, blocks})
            w.Int(v);
        for (int i = 0; i < fresh->GetSize(); ++i)
            w.Int(int(fresh->GetAt(i)));
        for (int i = 0; former && i < former->GetSize(); ++i)
            w.Int(int(former->GetAt(i)));
        int row = 0;
        for (POSITION p = rd->m_rows.List() ? rd->m_rows.List()->GetHeadPosition() : nullptr; p;) {
            CUnitArray* block = BlockAt(p);
            rd->m_rows.List()->GetNext(p);
            CContentBlock* cell = block->GetCell(target);
            std::vector<BYTE> bytes;
            if (cell) {
                try {
                    bytes = cell->SaveToMemory();
                } catch (CException* e) {
                    e->Delete();
                    return 0;
                }
            }
            // The row is the sum of the spans before the block: spans 1, 3 and 1 give rows 0, 1
            // and 4. A missing cell is kept as length 0, so the count of blocks still holds.
            w.Int(row);
            w.Int(int(bytes.size()));
            w.Bytes(bytes.data(), int(bytes.size()));
            row += block->GetRowSpan();
        }
        return 1;
    }
    case kCalcRemoved: {
        const auto* calc = static_cast<const CCellCalc*>(a1);
        const CUIntArray* sources = calc ? ColumnSourcesOf(calc) : nullptr;
        if (!sources)
            return 0;
        for (int v : {calc->GetKind(), 0, calc->GetTargetCell(), sources->GetSize(), 0})
            w.Int(v);
        for (int i = 0; i < sources->GetSize(); ++i)
            w.Int(int(sources->GetAt(i)));
        return 1;
    }
    case kCalcsDeleted: {
        CFormList* list = GetFormList();
        if (!list)
            return 0;
        std::vector<BYTE> bytes;
        try {
            bytes = list->SaveFormCalculations(this);
        } catch (CException* e) {
            e->Delete();
            return 0;
        }
        w.Int(int(bytes.size()));
        w.Bytes(bytes.data(), int(bytes.size()));
        return 1;
    }
    case kCalcDecimals:
        w.Int(*static_cast<const int*>(a1));
        w.Int(*static_cast<const int*>(a2));
        // The record names the column because replay must make it current again before it can set
        // the decimals.
        w.Int(rd->m_nCurCol);
        return 1;
    default:
        return 0;
    }
}

// Plays a record back, or forward again if undo is false. A protected form, an unknown type or a
// record too short for its head changes nothing and still returns 1.
int CRegularForm::ReplayCalcRecord(const BYTE* r, bool undo)
{
    if (IsCalculationProtected())
        return 1;
    const int type = RecordInt(r, 0);
    // The columns listed from `offset`, as far as the record holds them.
    auto columns = [&](int offset, int n) {
        CUIntArray list;
        if (n < 0 || !ReplayFits(offset, 4 * n))
            return list;
        // Columns the form does not have now are dropped, so the list can be shorter than n;
        // callers test for an empty list before they set a calculation.
        for (int i = 0; i < n; ++i)
            if (const int c = RecordInt(r, offset + 4 * i); c >= 0 && c < GetColumnCount())
                list.Add(UINT(c));
        return list;
    };
    switch (type) {
    case kCalcSet: {
        namespace field = regular_calc_set;
        if (!ReplayFits(0, field::kHead))
            return 1;
        const int target = RecordInt(r, field::kTarget);
        const int n = RecordInt(r, field::kNewCount), m = RecordInt(r, field::kOldCount);
        const CUIntArray fresh = columns(field::kHead, n);
        if (!undo)
            return fresh.GetSize() > 0 ? SetCalcSetting(target, fresh, RecordInt(r, field::kNewKind)) : 1;
        CUpdateGuard guard(this);
        // The new calculation goes before the cells are loaded, so that it is no longer there to
        // compute over the restored contents.
        RemoveCalcSetting(target);
        // Skips both source lists: with n = 2 and m = 1 the blocks start at 32 + 12 = 44. A first
        // cell of 10 bytes puts the next block at 44 + 8 + 10 = 62.
        int offset = field::kHead + 4 * (n + m);
        for (int i = 0, blocks = RecordInt(r, field::kBlockCount); i < blocks && ReplayFits(offset, field::kBlockHead);
             ++i) {
            const int row = RecordInt(r, offset + field::kBlockRow);
            const int length = RecordInt(r, offset + field::kBlockLength);
            // Without a usable length the next block cannot be found, so the loop ends here; cells
            // already loaded stay.
            if (length < 0 || !ReplayFits(offset + field::kBlockHead, length))
                break;
            CUnitArray* block = LocateRow(row);
            // A row or cell that is gone, or one saved with length 0, is passed over, but the
            // offset still moves on.
            if (CContentBlock* cell = block ? block->GetCell(target) : nullptr; cell && length > 0) {
                cell->LoadFromMemory(r + offset + field::kBlockHead, length);
                KeepUnitOnWrittenCell(block, target);
            }
            offset += field::kBlockHead + length;
        }
        if (RecordInt(r, field::kReplaced)) {
            // The old sources follow the n new ones, at byte 40 when n is 2. The former
            // calculation is set only after the loop, once the cells have their old contents.
            const CUIntArray former = columns(field::kHead + 4 * n, m);
            if (former.GetSize() > 0)
                SetCalcSetting(target, former, RecordInt(r, field::kOldKind));
        }
        InvalidateCellRange(0, CountRows(), target, target);
        return 1;
    }
    case kCalcRemoved: {
        namespace field = regular_calc_removed;
        if (!ReplayFits(0, field::kHead))
            return 1;
        const int target = RecordInt(r, field::kTarget);
        if (!undo)
            return RemoveCalcSetting(target);
        const CUIntArray sources = columns(field::kHead, RecordInt(r, field::kCount));
        if (sources.GetSize() > 0)
            SetCalcSetting(target, sources, RecordInt(r, field::kKind));
        return 1;
    }
    case kCalcsDeleted: {
        if (!undo)
            return DeleteColumnCalcs();
        namespace field = regular_calcs_deleted;
        const int length = RecordInt(r, field::kLength);
        CFormList* list = GetFormList();
        // Tested before the delete below, so a record that cannot be loaded leaves the present
        // calculations in place.
        if (!list || length <= 0 || !ReplayFits(field::kCalcs, length))
            return 1;
        // Clears what is there now, so the loaded calculations do not come to stand beside others
        // for the same columns.
        DeleteColumnCalcs();
        list->LoadFormCalculations(this, r + field::kCalcs, length);
        if (d->m_pActiveUnit)
            SetUnitStateForCell(d->m_pActiveUnit, rd->m_rows.Cur().row, rd->m_nCurCol);
        return 1;
    }
    case kCalcDecimals: {
        namespace field = regular_calc_decimals;
        if (!ReplayFits(0, field::kSize))
            return 1;
        // SetCalcDecimals works on the current column, so the recorded column is activated first,
        // in whatever row is current now.
        ActivateCell(rd->m_rows.Cur().row, RecordInt(r, field::kColumn), 0);
        SetCalcDecimals(RecordInt(r, undo ? field::kOld : field::kNew));
        return 1;
    }
    default:
        return 1;
    }
}
