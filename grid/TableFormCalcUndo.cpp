// Undo records of the aggregate calculations. Cells are kept by their
// stored positions and forms by their ids, so a record stays valid while
// other edits renumber nodes.
#include "grid/TableForm_p.h"

#include "grid/FormList.h"
#include "platform/core/ObArray.h"
#include "units/UndoRecordWriter.h"
#include "units/Unit.h"

namespace {

constexpr int kAggregateSet = 0x12F2;

// The cell entries of a calculation: the one-form kind as one entry.
std::vector<std::pair<CTableForm*, const CUIntArray*>> CellEntries(const CCellCalc* calc)
{
    std::vector<std::pair<CTableForm*, const CUIntArray*>> out;
    if (!calc)
        return out;
    if (calc->GetSourceEntries().empty()) {
        if (auto* form = dynamic_cast<CTableForm*>(calc->GetForm()))
            out.emplace_back(form, calc->GetSourceCells(nullptr));
        return out;
    }
    for (const auto& e : calc->GetSourceEntries())
        if (auto* form = dynamic_cast<CTableForm*>(e->form); form && !e->block)
            out.emplace_back(form, &e->numbers);
    return out;
}

void WriteEntries(UndoRecordWriter& w, const std::vector<std::pair<CTableForm*, const CUIntArray*>>& entries)
{
    for (const auto& [form, cells] : entries) {
        w.Int(form->GetFormId());
        w.Int(cells->GetSize());
        for (int i = 0; i < cells->GetSize(); ++i) {
            const CGridNode& n = form->GetGridNodes()[cells->GetAt(i)];
            w.Point(POINT{n.x, n.y});
        }
    }
}

} // namespace

// Each record opens with its type; fields little-endian int32. An entry:
// form id, n, then n positions (two words each).
namespace form_calc_entry {
constexpr int kFormId = 0, kCount = 4;
constexpr int kPositions = 8;
constexpr int kPositionBytes = 8;
} // namespace form_calc_entry

// 0x12F2 aggregate set (recorded once the new calculation is made, before
// the old one goes): the entries, new then old, then the target's former
// text: its length, its bytes.
namespace form_calc_set {
constexpr int kFormId = 4; // the target's; word 8 is 0
constexpr int kTarget = 12; // position
constexpr int kNewKind = 20, kOldKind = 24; // 0: none
constexpr int kNewCount = 28, kOldCount = 32;
constexpr int kTextAt = 36;
constexpr int kHead = 40;
constexpr int kTextLength = 0, kText = 4; // from the text's offset
} // namespace form_calc_set

// 0x1302 aggregate removed (recorded before it goes): the entries follow.
namespace form_calc_removed {
constexpr int kKind = 4;
constexpr int kFormId = 8; // the target's
constexpr int kCount = 12;
constexpr int kTarget = 16; // position
constexpr int kHead = 24;
} // namespace form_calc_removed

void CTableFormUndoReplay::DeleteOwnCalculation(CTableForm& form, CCellCalc* calc)
{
    if (!calc)
        return;
    // A multi-source calculation leaves the lists itself when deleted.
    if (calc->GetSourceEntries().empty() && form.d->m_pCalculations)
        for (int i = 0; i < form.d->m_pCalculations->GetSize(); ++i)
            if (form.d->m_pCalculations->GetAt(i) == calc) {
                form.d->m_pCalculations->RemoveAt(i);
                break;
            }
    delete calc;
}

int CTableFormUndoReplay::RecordCalculationUndo(CTableForm& form, int type, const CCellCalc* made, const CCellCalc* old)
{
    const int target = made ? made->GetTargetCell() : -1;
    if (target < 0 || target >= int(form.d->m_lattice.SlotCount()))
        return 1;
    const POINT at{form.Node(target).x, form.Node(target).y};
    const auto fresh = CellEntries(made);
    UndoRecordWriter w;
    w.Int(type);
    if (type == kAggregateSet) {
        const auto former = CellEntries(old);
        w.Int(form.d->m_nFormId);
        w.Int(0);
        w.Point(at);
        w.Int(made->GetKind());
        w.Int(old ? old->GetKind() : 0);
        w.Int(int(fresh.size()));
        w.Int(int(former.size()));
        w.Int(0); // the text's offset, known once the entries are written
        WriteEntries(w, fresh);
        WriteEntries(w, former);
        const CUnit* unit = form.GetCellUnit(target);
        const CString text = unit ? unit->GetText() : CString();
        w.IntAt(form_calc_set::kTextAt, w.Size());
        w.Int(text.GetLength());
        w.Bytes(text.GetString(), text.GetLength());
    } else {
        w.Int(made->GetKind());
        w.Int(form.d->m_nFormId);
        w.Int(int(fresh.size()));
        w.Point(at);
        WriteEntries(w, fresh);
    }
    form.PushUndoData(w.Data(), w.Size());
    return 1;
}

int CTableFormUndoReplay::ReplayCalculationRecord(CTableForm& form, const BYTE* r, bool undo)
{
    if (form.d->m_bCalculationProtected)
        return 0;
    const bool set = RecordInt(r, 0) == kAggregateSet;
    const POINT at = RecordPoint(r, set ? form_calc_set::kTarget : form_calc_removed::kTarget);
    CFormList* list = form.GetFormList();
    if (list)
        list->ClearAllSelections(form.d->m_pDC);
    else
        form.ClearUnitSelection(1);
    if (!form.SetActiveAt(&at))
        return 1;
    // Selects the units of `count` entries from `offset`; the offset after them.
    auto selectEntries = [&](int offset, int count) {
        namespace entry = form_calc_entry;
        for (int e = 0; e < count; ++e) {
            const int id = RecordInt(r, offset + entry::kFormId), n = RecordInt(r, offset + entry::kCount);
            CTableForm* owner = list ? list->FindFormById(id) : id == form.d->m_nFormId ? &form : nullptr;
            for (int i = 0; i < n; ++i) {
                const POINT p = RecordPoint(r, offset + entry::kPositions + entry::kPositionBytes * i);
                const int node = owner ? owner->FindNodeByPosition(&p) : -1;
                if (node >= 0)
                    owner->SelectUnit(node);
            }
            offset += entry::kPositions + entry::kPositionBytes * n;
        }
        return offset;
    };
    if (!set) {
        if (undo) {
            selectEntries(form_calc_removed::kHead, RecordInt(r, form_calc_removed::kCount));
            CTableFormCalcs::SetAggregateCalculation(form, RecordInt(r, form_calc_removed::kKind));
        } else {
            form.RemoveActiveCalculation();
        }
        return 1;
    }
    namespace field = form_calc_set;
    namespace entry = form_calc_entry;
    const int newCount = RecordInt(r, field::kNewCount), oldCount = RecordInt(r, field::kOldCount);
    if (!undo) {
        selectEntries(field::kHead, newCount);
        CTableFormCalcs::SetAggregateCalculation(form, RecordInt(r, field::kNewKind));
        return 1;
    }
    // The entries of the new calculation are skipped to reach the old ones.
    int offset = field::kHead;
    for (int e = 0; e < newCount; ++e)
        offset += entry::kPositions + entry::kPositionBytes * RecordInt(r, offset + entry::kCount);
    form.RemoveActiveCalculation();
    if (oldCount > 0) {
        selectEntries(offset, oldCount);
        CTableFormCalcs::SetAggregateCalculation(form, RecordInt(r, field::kOldKind));
    }
    const int textAt = RecordInt(r, field::kTextAt);
    const CString text(reinterpret_cast<const char*>(r + textAt + field::kText), RecordInt(r, textAt + field::kTextLength));
    if (form.d->m_pActiveUnit) {
        form.d->m_pActiveUnit->SetText(&text);
        if (form.d->m_pDC)
            form.d->m_pActiveUnit->Refresh(form.d->m_pDC, nullptr);
        form.PlaceActiveCaret();
    }
    return 1;
}
