// Undo records of the column calculations (integers 32-bit little-endian).
//
// 0x18C0 a column calculation set: 0 type, 4 target column, 8 1 when it
//   replaced one, 12 new kind, 16 old kind, 20 n new sources, 24 m old
//   sources, 28 r row blocks, 32 the n new sources, the m old sources, then
//   per row block its first row, the length L of the target cell and L bytes
//   of it as it was before the new calculation wrote into it.
// 0x18D0 a column calculation removed: 0 type, 4 kind, 8 0, 12 target
//   column, 16 n, 20 0, 24 the n source columns.
// 0x18E0 every column calculation deleted: 0 type, 4 length L, 8 L bytes of
//   the form's calculations as the Tables file stores them.
// 0x1940 decimals of the current column's calculation: 0 type, 4 new,
//   8 old, 12 the column.
#include "forms/RegularForm.h"

#include "calc/CellCalc.h"
#include "forms/UpdateGuard.h"
#include "grid/FormList.h"
#include "grid/UndoRecordWriter.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/ObArray.h"
#include "units/UndoReplaying.h"

namespace {

constexpr int kCalcSet = 0x18C0;
constexpr int kCalcRemoved = 0x18D0;
constexpr int kCalcsDeleted = 0x18E0;
constexpr int kCalcDecimals = 0x1940;
constexpr int kCalcSetHead = 32;
constexpr int kCalcRemovedHead = 24;
constexpr int kArchiveBuffer = 4096;

} // namespace

int CRegularForm::WriteCalcRecord(UndoRecordWriter& w, int type, const void* a1, const void* a2)
{
    switch (type) {
    case kCalcSet: {
        const auto* made = static_cast<const CCellCalc*>(a1);
        const auto* old = static_cast<const CCellCalc*>(a2);
        const CUIntArray* fresh = made ? ColumnSourcesOf(made) : nullptr;
        const CUIntArray* former = old ? ColumnSourcesOf(old) : nullptr;
        if (!fresh)
            return 0;
        const int target = made->GetTargetCell();
        int blocks = 0;
        for (POSITION p = m_pRows ? m_pRows->GetHeadPosition() : nullptr; p; m_pRows->GetNext(p))
            ++blocks;
        for (int v : {target, old ? 1 : 0, made->GetKind(), old ? old->GetKind() : 0, fresh->GetSize(),
                      former ? former->GetSize() : 0, blocks})
            w.Int(v);
        for (int i = 0; i < fresh->GetSize(); ++i)
            w.Int(int(fresh->GetAt(i)));
        for (int i = 0; former && i < former->GetSize(); ++i)
            w.Int(int(former->GetAt(i)));
        int row = 0;
        for (POSITION p = m_pRows ? m_pRows->GetHeadPosition() : nullptr; p;) {
            CUnitArray* block = BlockAt(p);
            m_pRows->GetNext(p);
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
        w.Int(m_nCurCol);
        return 1;
    default:
        return 0;
    }
}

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
        for (int i = 0; i < n; ++i)
            if (const int c = RecordInt(r, offset + 4 * i); c >= 0 && c < GetColumnCount())
                list.Add(UINT(c));
        return list;
    };
    switch (type) {
    case kCalcSet: {
        if (!ReplayFits(0, kCalcSetHead))
            return 1;
        const int target = RecordInt(r, 4), n = RecordInt(r, 20), m = RecordInt(r, 24);
        const CUIntArray fresh = columns(kCalcSetHead, n);
        if (!undo)
            return fresh.GetSize() > 0 ? SetCalcSetting(target, fresh, RecordInt(r, 12)) : 1;
        CUpdateGuard guard(this);
        RemoveCalcSetting(target);
        int offset = kCalcSetHead + 4 * (n + m);
        for (int i = 0, blocks = RecordInt(r, 28); i < blocks && ReplayFits(offset, 8); ++i) {
            const int row = RecordInt(r, offset), length = RecordInt(r, offset + 4);
            if (length < 0 || !ReplayFits(offset + 8, length))
                break;
            CUnitArray* block = LocateRow(row);
            if (CContentBlock* cell = block ? block->GetCell(target) : nullptr; cell && length > 0) {
                cell->LoadFromMemory(r + offset + 8, length);
                KeepUnitOnWrittenCell(block, target);
            }
            offset += 8 + length;
        }
        if (RecordInt(r, 8)) {
            const CUIntArray former = columns(kCalcSetHead + 4 * n, m);
            if (former.GetSize() > 0)
                SetCalcSetting(target, former, RecordInt(r, 16));
        }
        InvalidateCellRange(0, CountRows(), target, target);
        return 1;
    }
    case kCalcRemoved: {
        if (!ReplayFits(0, kCalcRemovedHead))
            return 1;
        const int target = RecordInt(r, 12);
        if (!undo)
            return RemoveCalcSetting(target);
        const CUIntArray sources = columns(kCalcRemovedHead, RecordInt(r, 16));
        if (sources.GetSize() > 0)
            SetCalcSetting(target, sources, RecordInt(r, 4));
        return 1;
    }
    case kCalcsDeleted: {
        if (!undo)
            return DeleteColumnCalcs();
        const int length = RecordInt(r, 4);
        CFormList* list = GetFormList();
        if (!list || length <= 0 || !ReplayFits(8, length))
            return 1;
        DeleteColumnCalcs();
        list->LoadFormCalculations(this, r + 8, length);
        if (m_pActiveUnit)
            SetUnitStateForCell(m_pActiveUnit, m_cur.row, m_nCurCol);
        return 1;
    }
    case kCalcDecimals: {
        if (!ReplayFits(0, 16))
            return 1;
        ActivateCell(m_cur.row, RecordInt(r, 12), 0);
        SetCalcDecimals(RecordInt(r, undo ? 8 : 4));
        return 1;
    }
    default:
        return 1;
    }
}
