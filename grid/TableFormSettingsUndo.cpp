// Undo records of settings that change no lattice, kept small instead of as
// form images so that undoing them leaves the calculations in place:
//
// 0x1330 decimals of the active unit: 4/8 its position, 12 the decimals
//   before, 16 after.
// 0x1340 decimals of the selected units: 4 the new decimals, 8 n, then per
//   unit its position and its decimals before.
// 0x1AB0 label: 4 -2 (no form image), 8 length before, the text, then the
//   length after and the text.
#include "grid/TableForm.h"

#include "grid/UndoRecordWriter.h"
#include "units/Unit.h"

namespace {

constexpr int kDecimalsActive = 0x1330;
constexpr int kLabel = 0x1AB0;

CString TextAt(const BYTE* r, int offset)
{
    return CString(reinterpret_cast<const char*>(r + offset + 4), RecordInt(r, offset));
}

} // namespace

int CTableForm::RecordSettingUndo(int type, const void* a1)
{
    if (!a1)
        return 1;
    UndoRecordWriter w;
    w.Int(type);
    if (type == kLabel) {
        const auto* text = static_cast<const CString*>(a1);
        w.Int(kNoFormImage);
        w.Int(m_strLabelName.GetLength());
        w.Bytes(m_strLabelName.GetString(), m_strLabelName.GetLength());
        w.Int(text->GetLength());
        w.Bytes(text->GetString(), text->GetLength());
    } else if (type == kDecimalsActive) {
        if (!m_pActiveUnit)
            return 1;
        w.Point(POINT{Node(m_nActiveNode).x, Node(m_nActiveNode).y});
        w.Int(m_pActiveUnit->GetDecimals());
        w.Int(*static_cast<const int*>(a1));
    } else {
        w.Int(*static_cast<const int*>(a1));
        w.Int(int(m_selectedNodes.size()));
        for (int node : m_selectedNodes) {
            w.Point(POINT{Node(node).x, Node(node).y});
            w.Int(Node(node).unit ? Node(node).unit->GetDecimals() : 0);
        }
    }
    PushUndoData(w.Data(), w.Size());
    return 1;
}

int CTableForm::ReplaySettingRecord(const BYTE* r, bool undo)
{
    const int type = RecordInt(r, 0);
    if (type == kLabel) {
        const int after = 8 + 4 + RecordInt(r, 8);
        m_strLabelName = TextAt(r, undo ? 8 : after);
        return 1;
    }
    if (type == kDecimalsActive) {
        const POINT at = RecordPoint(r, 4);
        if (SetActiveAt(&at) && m_pActiveUnit)
            m_pActiveUnit->SetDecimalsAndRefresh(m_pDC, RecordInt(r, undo ? 12 : 16));
        return 1;
    }
    ClearUnitSelection(1);
    const int n = RecordInt(r, 8);
    UpdateScope update(this);
    for (int i = 0; i < n; ++i) {
        const POINT at = RecordPoint(r, 12 + 12 * i);
        const int node = FindNodeByPosition(&at);
        CUnit* unit = node >= 0 ? GetCellUnit(node) : nullptr;
        if (!unit)
            continue;
        SelectUnit(node);
        unit->SetDecimalsAndRefresh(m_pDC, undo ? RecordInt(r, 12 + 12 * i + 8) : RecordInt(r, 4));
    }
    if (m_pActiveUnit && m_pActiveUnit->IsEditing())
        PlaceActiveCaret();
    return 1;
}
