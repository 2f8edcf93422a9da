// Undo records of settings that change no lattice, kept small instead of as
// form images so that undoing them leaves the calculations in place.
#include "grid/TableForm_p.h"

#include "units/UndoRecordWriter.h"
#include "units/Unit.h"

namespace {

constexpr int kDecimalsActive = 0x1330;
constexpr int kLabel = 0x1AB0;

} // namespace

// Each record opens with its type; fields little-endian int32.
// 0x1330 decimals of the active unit.
namespace form_active_decimals {
constexpr int kPosition = 4;
constexpr int kBefore = 12, kAfter = 16;
} // namespace form_active_decimals

// 0x1340 decimals of the selected units: then per unit its position and its
// decimals before.
namespace form_selected_decimals {
constexpr int kNew = 4;
constexpr int kCount = 8; // n
constexpr int kUnits = 12;
constexpr int kUnitPosition = 0, kUnitBefore = 8, kUnitBytes = 12;
} // namespace form_selected_decimals

// 0x1AB0 label: word 4 is -2 (no form image); the text before, then the text
// after, each its length and its bytes.
namespace form_label_record {
constexpr int kBefore = 8;
constexpr int kTextLength = 0, kText = 4; // within a text
} // namespace form_label_record

namespace {

CString LabelTextAt(const BYTE* r, int offset)
{
    namespace field = form_label_record;
    return CString(reinterpret_cast<const char*>(r + offset + field::kText), RecordInt(r, offset + field::kTextLength));
}

} // namespace

int CTableFormUndoReplay::RecordSettingUndo(CTableForm& form, int type, const void* a1)
{
    if (!a1)
        return 1;
    UndoRecordWriter w;
    w.Int(type);
    if (type == kLabel) {
        const auto* text = static_cast<const CString*>(a1);
        w.Int(kNoFormImage);
        w.Int(form.d->m_strLabelName.GetLength());
        w.Bytes(form.d->m_strLabelName.GetString(), form.d->m_strLabelName.GetLength());
        w.Int(text->GetLength());
        w.Bytes(text->GetString(), text->GetLength());
    } else if (type == kDecimalsActive) {
        if (!form.d->m_pActiveUnit)
            return 1;
        w.Point(POINT{form.Node(form.d->m_nActiveNode).x, form.Node(form.d->m_nActiveNode).y});
        w.Int(form.d->m_pActiveUnit->GetDecimals());
        w.Int(*static_cast<const int*>(a1));
    } else {
        w.Int(*static_cast<const int*>(a1));
        w.Int(int(form.d->m_selectedNodes.size()));
        for (int node : form.d->m_selectedNodes) {
            w.Point(POINT{form.Node(node).x, form.Node(node).y});
            w.Int(form.Node(node).unit ? form.Node(node).unit->GetDecimals() : 0);
        }
    }
    form.PushUndoData(w.Data(), w.Size());
    return 1;
}

int CTableFormUndoReplay::ReplaySettingRecord(CTableForm& form, const BYTE* r, bool undo)
{
    const int type = RecordInt(r, 0);
    if (type == kLabel) {
        namespace field = form_label_record;
        const int before = field::kBefore;
        const int after = before + field::kText + RecordInt(r, before + field::kTextLength);
        form.d->m_strLabelName = LabelTextAt(r, undo ? before : after);
        return 1;
    }
    if (type == kDecimalsActive) {
        namespace field = form_active_decimals;
        const POINT at = RecordPoint(r, field::kPosition);
        if (form.SetActiveAt(&at) && form.d->m_pActiveUnit)
            form.d->m_pActiveUnit->SetDecimalsAndRefresh(form.d->m_pDC, RecordInt(r, undo ? field::kBefore : field::kAfter));
        return 1;
    }
    namespace field = form_selected_decimals;
    form.ClearUnitSelection(1);
    const int n = RecordInt(r, field::kCount);
    TableFormUpdateScope update(&form);
    for (int i = 0; i < n; ++i) {
        const int unitAt = field::kUnits + field::kUnitBytes * i;
        const POINT at = RecordPoint(r, unitAt + field::kUnitPosition);
        const int node = form.FindNodeByPosition(&at);
        CUnit* unit = node >= 0 ? form.GetCellUnit(node) : nullptr;
        if (!unit)
            continue;
        form.SelectUnit(node);
        unit->SetDecimalsAndRefresh(form.d->m_pDC,
                                    undo ? RecordInt(r, unitAt + field::kUnitBefore) : RecordInt(r, field::kNew));
    }
    if (form.d->m_pActiveUnit && form.d->m_pActiveUnit->IsEditing())
        form.PlaceActiveCaret();
    return 1;
}
