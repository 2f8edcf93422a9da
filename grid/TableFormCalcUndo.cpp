// Undo records of the aggregate calculations. Cells are kept by their
// stored positions and forms by their ids, so a record stays valid while
// other edits renumber nodes.
//
// 0x12F2 aggregate set (recorded once the new calculation is made, before
// the old one goes):
//   0 type, 4 target form id, 8 reserved (0), 12/16 target position,
//   20 new kind, 24 old kind (0: none), 28 new entry count, 32 old entry
//   count, 36 offset of the target's former text, 40 the entries (new, then
//   old): form id, n, n positions; the text: its length, its bytes.
// 0x1302 aggregate removed (recorded before it goes):
//   0 type, 4 kind, 8 target form id, 12 entry count, 16/20 target
//   position, 24 the entries as above.
#include "grid/TableForm.h"

#include "grid/FormList.h"
#include "grid/UndoRecordWriter.h"
#include "platform/core/ObArray.h"
#include "units/Unit.h"

namespace {

constexpr int kAggregateSet = 0x12F2;
constexpr int kSetHead = 40;
constexpr int kRemovedHead = 24;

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

void CTableForm::DeleteOwnCalculation(CCellCalc* calc)
{
    if (!calc)
        return;
    // A multi-source calculation leaves the lists itself when deleted.
    if (calc->GetSourceEntries().empty() && m_pCalculations)
        for (int i = 0; i < m_pCalculations->GetSize(); ++i)
            if (m_pCalculations->GetAt(i) == calc) {
                m_pCalculations->RemoveAt(i);
                break;
            }
    delete calc;
}

int CTableForm::RecordCalculationUndo(int type, const CCellCalc* made, const CCellCalc* old)
{
    const int target = made ? made->GetTargetCell() : -1;
    if (target < 0 || target >= int(m_nodes.size()))
        return 1;
    const POINT at{Node(target).x, Node(target).y};
    const auto fresh = CellEntries(made);
    UndoRecordWriter w;
    w.Int(type);
    if (type == kAggregateSet) {
        const auto former = CellEntries(old);
        w.Int(m_nFormId);
        w.Int(0);
        w.Point(at);
        w.Int(made->GetKind());
        w.Int(old ? old->GetKind() : 0);
        w.Int(int(fresh.size()));
        w.Int(int(former.size()));
        w.Int(0); // the text's offset, known once the entries are written
        WriteEntries(w, fresh);
        WriteEntries(w, former);
        const CUnit* unit = GetCellUnit(target);
        const CString text = unit ? unit->GetText() : CString();
        w.IntAt(36, w.Size());
        w.Int(text.GetLength());
        w.Bytes(text.GetString(), text.GetLength());
    } else {
        w.Int(made->GetKind());
        w.Int(m_nFormId);
        w.Int(int(fresh.size()));
        w.Point(at);
        WriteEntries(w, fresh);
    }
    PushUndoData(w.Data(), w.Size());
    return 1;
}

int CTableForm::ReplayCalculationRecord(const BYTE* r, bool undo)
{
    if (m_bCalculationProtected)
        return 0;
    const bool set = RecordInt(r, 0) == kAggregateSet;
    const POINT at = RecordPoint(r, set ? 12 : 16);
    CFormList* list = GetFormList();
    if (list)
        list->ClearAllSelections(m_pDC);
    else
        ClearUnitSelection(1);
    if (!SetActiveAt(&at))
        return 1;
    // Selects the units of `count` entries from `offset`; the offset after them.
    auto selectEntries = [&](int offset, int count) {
        for (int e = 0; e < count; ++e) {
            const int id = RecordInt(r, offset), n = RecordInt(r, offset + 4);
            CTableForm* form = list ? list->FindFormById(id) : id == m_nFormId ? this : nullptr;
            for (int i = 0; i < n; ++i) {
                const POINT p = RecordPoint(r, offset + 8 + 8 * i);
                const int node = form ? form->FindNodeByPosition(&p) : -1;
                if (node >= 0)
                    form->SelectUnit(node);
            }
            offset += 8 + 8 * n;
        }
        return offset;
    };
    if (!set) {
        if (undo) {
            selectEntries(kRemovedHead, RecordInt(r, 12));
            SetAggregateCalculation(RecordInt(r, 4));
        } else {
            RemoveActiveCalculation();
        }
        return 1;
    }
    const int newCount = RecordInt(r, 28), oldCount = RecordInt(r, 32);
    if (!undo) {
        selectEntries(kSetHead, newCount);
        SetAggregateCalculation(RecordInt(r, 20));
        return 1;
    }
    // The entries of the new calculation are skipped to reach the old ones.
    int offset = kSetHead;
    for (int e = 0; e < newCount; ++e)
        offset += 8 + 8 * RecordInt(r, offset + 4);
    RemoveActiveCalculation();
    if (oldCount > 0) {
        selectEntries(offset, oldCount);
        SetAggregateCalculation(RecordInt(r, 24));
    }
    const int textAt = RecordInt(r, 36);
    const CString text(reinterpret_cast<const char*>(r + textAt + 4), RecordInt(r, textAt));
    if (m_pActiveUnit) {
        m_pActiveUnit->SetText(&text);
        if (m_pDC)
            m_pActiveUnit->Refresh(m_pDC, nullptr);
        PlaceActiveCaret();
    }
    return 1;
}
