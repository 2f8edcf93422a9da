// The form core's undo records: their builder and their replay. The
// position record 0x1010: grid/FormUndoLayout.h.
// 0x12F2 aggregate set and 0x1302 aggregate removed: see TableFormCalcUndo.cpp;
// 0x1330/0x1340 decimals and 0x1AB0 label: TableFormSettingsUndo.cpp; 0x19B0
// of a definition edit: TableFormRecordHint.cpp.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/FormUndoLayout.h"
#include "grid/UndoLogAccess.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

// Packs what a form edit needs for undo and redo into a typed record, and replays such records in
// either direction. RecordUndo picks the layout by type and pushes the bytes, or passes the type
// to a specialised builder; ReplayFormRecord reads the same offsets, so the two must change
// together. Units are named by node position, not by pointer, and looked up again on replay. Edits
// over several units are bracketed by begin and end records: undo enters at the end, redo at the
// begin. While g_bUndoReplaying is set, RecordUndo writes nothing, so replayed edits add no
// records.
constexpr int kPosition = 0x1010;
constexpr int kLineWidth = 0x1120;
constexpr int kLineColour = 0x1130;
constexpr int kParagraphAlignment = 0x11E0;
constexpr int kVerticalAlignment = 0x11F0;
constexpr int kBackgroundBegin = 0x1201;
constexpr int kGroupEnd = 0x1230;
constexpr int kMarginsActive = 0x12C0;
constexpr int kMarginsSelected = 0x12D0;
constexpr int kMarginsAll = 0x12E0;
constexpr int kSpacingBegin = 0x1350;
constexpr int kCutBegin = 0x1370;
constexpr int kMergeEnd = 0x1980;
constexpr int kMergeVerticalBegin = 0x1990;
constexpr int kMergeHorizontalBegin = 0x19A0;
// 计算公式 changing several units: its records up to a group end 0x1230.
constexpr int kCalculationGroupBegin = 0x1322;
constexpr int kAggregateSet = 0x12F2;
constexpr int kAggregateRemoved = 0x1302;
constexpr int kDecimalsActive = 0x1330;
constexpr int kDecimalsSelected = 0x1340;
constexpr int kBindingEdit = 0x19B0;
constexpr int kLabel = 0x1AB0;

} // namespace

// Layouts: every record opens with its type; fields little-endian int32,
// positions a unit's node point (two words).

// 0x1120 width, 0x1130 colour of the selected line: then the n old styles of
// the segments from the first end on.
namespace form_line_restyle {
constexpr int kFirstEnd = 4, kLastEnd = 12;
constexpr int kValue = 20; // the new width (as asked) or colour
constexpr int kCount = 24; // n
// Fixed part: type 4 + two points 16 + value 4 + count 4 = 28. The styles follow at kStyleBytes
// apart.
constexpr int kStyles = 28;
} // namespace form_line_restyle

// 0x11E0 paragraph alignment of the selected units: then the old alignment
// bytes (each unit's lines in order), then the positions.
namespace form_paragraph_alignment {
constexpr int kCount = 4; // n
// Both words hold offsets from the start of the record, not data. The bytes come first, so with 4
// line bytes they start at 20 and the positions at 24.
constexpr int kPositionsAt = 8, kBytesAt = 12;
constexpr int kNew = 16; // 1 byte
constexpr int kHead = 20;
} // namespace form_paragraph_alignment

// 0x11F0 vertical alignment of the selected units: then n old values, then
// the positions.
namespace form_vertical_alignment {
constexpr int kCount = 4; // n
// The same two slots as in the paragraph record, but with the positions in the second one. With 3
// units the old values start at 20 and the positions at 20 + 4 * 3 = 32.
constexpr int kOldValuesAt = 8, kPositionsAt = 12;
constexpr int kNew = 16;
constexpr int kHead = 20;
} // namespace form_vertical_alignment

// 0x1201 background group begin (the 44-byte request at kRequest), 0x1350
// line-spacing group begin (the spacing at kRequest), 0x1370 cut group
// begin and 0x1230 group end: then the positions.
namespace form_unit_group {
constexpr int kCount = 4; // n
constexpr int kPositionsAt = 8;
constexpr int kRequest = 12;
constexpr int kBackgroundRequestBytes = 44;
constexpr int kSpacingBytes = 4;
// The request lies between this head and the positions, so the positions start at 12 + 44 = 56 for
// a background, 12 + 4 = 16 for spacing, and 12 for a cut or a group end.
constexpr int kHead = 12; // without the request
} // namespace form_unit_group

// 0x12C0, 0x12D0, 0x12E0 inner margins: then the positions, then the old
// margins, four words a unit.
namespace form_margins {
constexpr int kCount = 4;
constexpr int kPositionsAt = 8;
constexpr int kNew = 12;
// Holds the offset of the old margins, which depends on the unit count: with 2 units the positions
// fill 32 to 47 and the old margins start at 48.
constexpr int kOldAt = 28;
constexpr int kHead = 32;
constexpr int kLeft = 0, kTop = 4, kRight = 8, kBottom = 12; // within a margins block
constexpr int kMarginsBytes = 16;
} // namespace form_margins

// 0x1980 group end, 0x1990 and 0x19A0 group begins, 0x1322 calculation group
// begin.
namespace form_record_steps {
// Counts the records between the two brackets and leaves out the bracket at the far side, which is
// why replay runs one step more than this.
constexpr int kSteps = 4; // the number of records
constexpr int kSize = 8;
} // namespace form_record_steps

// 0x1AB0 label, 0x19B0 definition edit: the second word says whether the
// record holds a form image.
constexpr int kFormImageWord = 4;

// Positions of the units the record concerns: the selection, else the active unit.
std::vector<POINT> CTableFormUndoReplay::SelectedUnitPositions(const CTableForm& form)
{
    std::vector<POINT> out;
    for (int node : form.d->m_selectedNodes)
        out.push_back(POINT{form.Node(node).x, form.Node(node).y});
    if (out.empty() && form.d->m_nActiveNode >= 0)
        out.push_back(POINT{form.Node(form.d->m_nActiveNode).x, form.Node(form.d->m_nActiveNode).y});
    // Empty when nothing is selected and no unit is active; the record built from it then carries
    // a count of 0.
    return out;
}

// Gives null when no node lies at the position or the node holds no unit. Callers must test for
// it, since a stored position need not match a unit any more.
CUnit* CTableFormUndoReplay::UnitAtPosition(const CTableForm& form, const POINT& p)
{
    const int node = form.FindNodeByPosition(&p);
    if (node < 0 || !form.Node(node).holdsUnit)
        return nullptr;
    return form.Node(node).unit;
}

// positionsOffsetField is the offset of the word that holds the positions' offset, not the place
// of the positions themselves. Positions that no longer match a unit are left out of the new
// selection.
void CTableFormUndoReplay::ReselectUnits(CTableForm& form, const BYTE* r, int countOffset, int positionsOffsetField)
{
    form.ClearUnitSelection(1);
    const int n = RecordInt(r, countOffset);
    const int at = RecordInt(r, positionsOffsetField);
    for (int i = 0; i < n; ++i) {
        const POINT p = RecordPoint(r, at + 8 * i);
        const int node = form.FindNodeByPosition(&p);
        // The selection call is a toggle, so a position stored twice would deselect its unit again
        // without the IsUnitSelected test.
        if (node >= 0 && form.Node(node).holdsUnit && !form.IsUnitSelected(node))
            form.ToggleUnitSelection(node);
    }
}

// The segments of a straight line from its first end: the nodes in order.
std::vector<int> CTableFormUndoReplay::LineNodes(const CTableForm& form, int first, int last)
{
    std::vector<int> out;
    if (first < 0 || last < 0)
        return out;
    const bool vertical = form.Node(first).x == form.Node(last).x;
    int n = first;
    // The end node is left out because a segment belongs to the node it starts from: a line over 4
    // nodes yields 3 entries. The walk also stops when a link runs out, and the guard ends it if
    // the links never reach the last node.
    for (size_t guard = 0; n >= 0 && n != last && guard <= form.d->m_lattice.SlotCount(); ++guard) {
        out.push_back(n);
        n = vertical ? form.Node(n).down : form.Node(n).right;
    }
    return out;
}

int CTableForm::RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5)
{
    if (g_bUndoReplaying)
        return 1;
    // Handled before the writer is set up, since RecordPositionUndo builds and pushes its own
    // record and may decide that none is needed.
    if (type == kPosition) {
        RecordPositionUndo(type, a1);
        return 1;
    }
    UndoRecordWriter w;
    w.Int(type);
    switch (type) {
    case kLineWidth:
    case kLineColour: {
        // Both ends are read below, so a line selection in another state records nothing, yet
        // still reports 1.
        if (d->m_nLineSelState != 2)
            return 1;
        const std::vector<int> nodes = CTableFormUndoReplay::LineNodes(*this, d->m_nLineSelFirst, d->m_nLineSelSecond);
        const CGridNode& f = Node(d->m_nLineSelFirst);
        const CGridNode& l = Node(d->m_nLineSelSecond);
        const bool vertical = f.x == l.x;
        w.Point(POINT{f.x, f.y});
        w.Point(POINT{l.x, l.y});
        w.Int(*static_cast<const int*>(a1));
        w.Int(int(nodes.size()));
        // These are the styles before the change, in LineNodes order. Undo walks the line the same
        // way and matches them by index.
        for (int n : nodes)
            w.Style(vertical ? Node(n).downStyle : Node(n).rightStyle);
        break;
    }
    case kParagraphAlignment: {
        const std::vector<POINT> units = CTableFormUndoReplay::SelectedUnitPositions(*this);
        std::vector<BYTE> bytes;
        // Lines are stored without a count per unit. A position without a unit adds no bytes, and
        // replay skips it in the same way.
        for (const POINT& p : units)
            if (CUnit* u = CTableFormUndoReplay::UnitAtPosition(*this, p))
                for (POSITION l = u->GetFirstLinePos(); l;)
                    bytes.push_back(static_cast<LayoutLine*>(u->GetLineList()->GetNext(l))->alignment);
        const int head = form_paragraph_alignment::kHead;
        w.Int(int(units.size()));
        w.Int(head + int(bytes.size()));
        w.Int(head);
        // Written as a whole word, although replay reads just the byte at offset 16, which is the
        // low byte in little-endian order.
        w.Int(*static_cast<const BYTE*>(a1));
        w.Bytes(bytes.data(), int(bytes.size()));
        for (const POINT& p : units)
            w.Point(p);
        break;
    }
    case kVerticalAlignment: {
        const std::vector<POINT> units = CTableFormUndoReplay::SelectedUnitPositions(*this);
        const int n = int(units.size());
        const int head = form_vertical_alignment::kHead;
        w.Int(n);
        w.Int(head);
        w.Int(head + 4 * n);
        w.Int(*static_cast<const int*>(a1));
        for (const POINT& p : units) {
            CUnit* u = CTableFormUndoReplay::UnitAtPosition(*this, p);
            // A missing unit still gets a value, so that old value i and position i keep belonging
            // together.
            w.Int(u ? u->GetVerticalAlignment() : 1);
        }
        for (const POINT& p : units)
            w.Point(p);
        break;
    }
    case kBackgroundBegin:
    case kSpacingBegin:
    case kCutBegin:
    case kGroupEnd: {
        // A calculation group names its targets; the others their units.
        const std::vector<POINT> units = type == kGroupEnd && a1 ? *static_cast<const std::vector<POINT>*>(a1)
                                                                 : CTableFormUndoReplay::SelectedUnitPositions(*this);
        namespace group = form_unit_group;
        const int head = type == kBackgroundBegin ? group::kHead + group::kBackgroundRequestBytes
                         : type == kSpacingBegin  ? group::kHead + group::kSpacingBytes
                                                  : group::kHead;
        w.Int(int(units.size()));
        w.Int(head);
        if (type == kBackgroundBegin)
            w.Bytes(a1, group::kBackgroundRequestBytes);
        else if (type == kSpacingBegin)
            w.Int(*static_cast<const int*>(a1));
        for (const POINT& p : units)
            w.Point(p);
        break;
    }
    case kMarginsActive:
    case kMarginsSelected:
    case kMarginsAll: {
        std::vector<POINT> units;
        if (type == kMarginsActive && d->m_nActiveNode >= 0)
            units.push_back(POINT{Node(d->m_nActiveNode).x, Node(d->m_nActiveNode).y});
        else if (type == kMarginsSelected)
            units = CTableFormUndoReplay::SelectedUnitPositions(*this);
        else
            ForEachNode([&units](int, CGridNode& n) {
                if (n.holdsUnit && n.unit)
                    units.push_back(POINT{n.x, n.y});
            });
        const int n = int(units.size());
        const RECT* margins = static_cast<const RECT*>(a1);
        const int head = form_margins::kHead;
        // The active-unit type writes 0 here although one position and one margins block follow;
        // ReplayMargins supplies the 1 itself.
        w.Int(type == kMarginsActive ? 0 : n);
        w.Int(head);
        w.Int(margins->left);
        w.Int(margins->top);
        w.Int(margins->right);
        w.Int(margins->bottom);
        w.Int(head + 8 * n);
        for (const POINT& p : units)
            w.Point(p);
        for (const POINT& p : units) {
            const CUnit* u = CTableFormUndoReplay::UnitAtPosition(*this, p);
            // Zero margins stand in for a missing unit, which keeps the blocks 16 bytes apart and
            // in step with the positions.
            const RECT old = u ? *u->GetMargins() : RECT{};
            w.Int(old.left);
            w.Int(old.top);
            w.Int(old.right);
            w.Int(old.bottom);
        }
        break;
    }
    // The caller passes the number of records inside the group. The count is all these brackets
    // hold, since the records between them carry the data.
    case kMergeEnd:
    case kMergeVerticalBegin:
    case kMergeHorizontalBegin:
    case kCalculationGroupBegin:
        w.Int(*static_cast<const int*>(a1));
        break;
    case kUnitFormatUndo:
        CTableFormUndoReplay::RecordFormatUndo(*this, *static_cast<const CharFormatChange*>(a1));
        return 1;
    case kAggregateSet:
    case kAggregateRemoved:
        return CTableFormUndoReplay::RecordCalculationUndo(*this, type, static_cast<const CCellCalc*>(a1),
                                                           static_cast<const CCellCalc*>(a2));
    case kDecimalsActive:
    case kDecimalsSelected:
        return CTableFormUndoReplay::RecordSettingUndo(*this, type, a1);
    // With an argument the edit gets a small record of its own; without one the whole form is
    // stored as an image. Replay tells the two apart by their second word.
    case kLabel:
        return a1 ? CTableFormUndoReplay::RecordSettingUndo(*this, type, a1)
                  : SecondRecordUndo(type, a1, a2, a3, a4, a5);
    case kBindingEdit:
        return a1 ? CTableFormUndoReplay::RecordDefinitionEditUndo(*this, a1)
                  : SecondRecordUndo(type, a1, a2, a3, a4, a5);
    default:
        // Lattice edits go to the image recorder. What is left goes to SecondRecordUndo, which
        // ignores types outside its own range, so an unknown type leaves no record and still
        // returns 1.
        if (CTableFormUndoReplay::IsStructuralUndoType(type))
            return CTableFormUndoReplay::RecordStructuralUndo(*this, type, a1, a2);
        return SecondRecordUndo(type, a1, a2, a3, a4, a5);
    }
    PushUndoData(w.Data(), w.Size());
    return 1;
}

// ---- replay -----------------------------------------------------------------------------------

int CTableForm::DispatchUndo(const BYTE* r) { return CTableFormUndoReplay::ReplayFormRecord(*this, r, true); }
int CTableForm::DispatchRedo(const BYTE* r) { return CTableFormUndoReplay::ReplayFormRecord(*this, r, false); }

int CTableFormUndoReplay::ReplayFormRecord(CTableForm& form, const BYTE* r, bool undo)
{
    const int type = RecordInt(r, 0);
    switch (type) {
    case kPosition: {
        const POINT p = RecordPoint(r, undo ? form_position_record::kBefore : form_position_record::kAfter);
        // A negative position means no unit had been tracked before the move, so the active unit
        // stays as it is.
        if (p.x >= 0 && p.y >= 0) {
            form.d->m_trackedPosition = p;
            form.SetActiveAt(&p);
        }
        return 1;
    }
    case kLineWidth:
    case kLineColour:
        return ReplayLineRestyle(form, r, undo);
    case kParagraphAlignment:
    case kVerticalAlignment:
        return ReplayUnitAlignment(form, r, undo);
    case kUnitFormatUndo:
        return ReplayFormatUndo(form, r, undo);
    case kMarginsActive:
    case kMarginsSelected:
    case kMarginsAll:
        return ReplayMargins(form, r, undo);
    // Undo meets the end record first and runs the whole group from here. In redo it is the last
    // step and has nothing to do.
    case kGroupEnd:
        return undo ? ReplayGroupOfUnits(form, r, true) : 1;
    case kAggregateSet:
    case kAggregateRemoved:
        return ReplayCalculationRecord(form, r, undo);
    case kDecimalsActive:
    case kDecimalsSelected:
        return ReplaySettingRecord(form, r, undo);
    case kLabel:
    case kBindingEdit:
        // Records without a form image say so in their second word.
        if (RecordInt(r, kFormImageWord) == kNoFormImage)
            return type == kLabel ? ReplaySettingRecord(form, r, undo) : ReplayDefinitionEdit(form, r, undo);
        // A record with an image has the active unit's x in that word. Its replay swaps the stored
        // image with the present form.
        return undo ? form.DispatchSecondUndo(r) : form.DispatchSecondRedo(r);
    // Undo has already run the group from its end record, so the begin is simply passed. Redo
    // starts here: a count of 3 gives 4 steps, the three records and the group end.
    case kCalculationGroupBegin: {
        if (undo)
            return 1;
        CFormList* list = form.d->m_pView ? form.d->m_pView->GetDocumentFormList() : nullptr;
        for (int i = 0, steps = RecordInt(r, form_record_steps::kSteps) + 1; list && i < steps; ++i)
            list->Redo(form.d->m_pDC);
        return 1;
    }
    case kBackgroundBegin:
    case kSpacingBegin:
    case kCutBegin:
        // Undo reaches the begin record last, when the units have their contents back, so this is
        // the point at which dependents of a cut can be recalculated.
        if (undo) {
            if (type == kCutBegin)
                form.RecalcActiveUnitDependents();
            return 1;
        }
        ReplayGroupOfUnits(form, r, false);
        if (type == kCutBegin)
            form.RecalcActiveUnitDependents();
        return 1;
    case kMergeEnd:
    case kMergeVerticalBegin:
    case kMergeHorizontalBegin: {
        // Lets a bracket act in one direction: the end for undo, the begins for redo. Met from the
        // other side it is the extra step of a running group and returns at once, which keeps the
        // group from being replayed twice.
        if ((type == kMergeEnd) != undo)
            return 1;
        form.ClearUnitSelection(1);
        CFormList* list = form.d->m_pView ? form.d->m_pView->GetDocumentFormList() : nullptr;
        CDC* dc = form.d->m_pDC;
        // With a count of 2 this makes three calls: the two records and the opposite bracket.
        // Without a form list no step is taken.
        for (int i = 0, steps = RecordInt(r, form_record_steps::kSteps) + 1; list && i < steps; ++i)
            undo ? list->Undo(dc) : list->Redo(dc);
        return 1;
    }
    default:
        // A record in the log: its length stands in the header in front of it.
        if (IsStructuralUndoType(type))
            return ReplayStructural(form, r, UndoEntry::LengthAfter(r - UndoEntry::kHeaderSize), undo);
        // Remaining types in this range change nothing in the form; the caller has already moved
        // the cursor past them.
        if (type >= 0x1800 && type <= 0x19A0)
            return 1;
        return undo ? form.DispatchSecondUndo(r) : form.DispatchSecondRedo(r);
    }
}

int CTableFormUndoReplay::ReplayLineRestyle(CTableForm& form, const BYTE* r, bool undo)
{
    // Protected lines refuse the replay with 0, whereas a line whose ends cannot be found gives 1
    // and is left alone.
    if (form.d->m_bLinesProtected)
        return 0;
    namespace field = form_line_restyle;
    const POINT fp = RecordPoint(r, field::kFirstEnd), lp = RecordPoint(r, field::kLastEnd);
    const int first = form.FindNodeByPosition(&fp), last = form.FindNodeByPosition(&lp);
    if (first < 0 || last < 0)
        return 1;
    form.ClearUnitSelection(1);
    if (!undo) {
        // The setters work on the selected line, so redo has to select it again before it applies
        // the stored value.
        form.SetSelectedLine(first, last);
        const int value = RecordInt(r, field::kValue);
        RecordInt(r, 0) == kLineWidth ? form.SetSelectedLineWidth(value) : form.SetSelectedLineColor(COLORREF(value));
        return 1;
    }
    const bool vertical = fp.x == lp.x;
    const std::vector<int> nodes = LineNodes(form, first, last);
    // Takes the smaller count so that neither the stored styles nor the walked segments are
    // overrun: 4 styles on a line that now has 3 segments restore 3.
    const int n = std::min(int(nodes.size()), RecordInt(r, field::kCount));
    form.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        CGridNode& node = form.Node(nodes[size_t(i)]);
        (vertical ? node.downStyle : node.rightStyle) = RecordStyle(r, field::kStyles + kStyleBytes * i);
        const int next = vertical ? node.down : node.right;
        vertical ? form.DrawVerticalSegments(nodes[size_t(i)], next, 0)
                 : form.DrawHorizontalSegments(nodes[size_t(i)], next, 0);
    }
    form.EndUpdate();
    return 1;
}

int CTableFormUndoReplay::ReplayUnitAlignment(CTableForm& form, const BYTE* r, bool undo)
{
    namespace para = form_paragraph_alignment;
    namespace vert = form_vertical_alignment;
    const bool vertical = RecordInt(r, 0) == kVerticalAlignment;
    // The count is read through the paragraph layout for both types, which holds only while the
    // two offsets agree.
    static_assert(para::kCount == vert::kCount);
    const int positionsAt = vertical ? vert::kPositionsAt : para::kPositionsAt;
    ReselectUnits(form, r, para::kCount, positionsAt);
    const int n = RecordInt(r, para::kCount);
    const int positions = RecordInt(r, positionsAt);
    // For a vertical alignment record this slot holds the positions' offset instead; byteAt is
    // then not used.
    int byteAt = RecordInt(r, para::kBytesAt);
    form.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        CUnit* u = UnitAtPosition(form, RecordPoint(r, positions + 8 * i));
        if (!u)
            continue;
        if (vertical) {
            // Undo goes through the offset word to the unit's own old value, while redo gives all
            // units the single new one.
            const int value = undo ? RecordInt(r, RecordInt(r, vert::kOldValuesAt) + 4 * i) : RecordInt(r, vert::kNew);
            u->SetVerticalAlignment(form.d->m_pDC, value, FALSE, TRUE, TRUE, FALSE);
            continue;
        }
        int line = 0;
        for (POSITION l = u->GetFirstLinePos(); l; ++line)
            static_cast<LayoutLine*>(u->GetLineList()->GetNext(l))->alignment = undo ? r[byteAt + line] : r[para::kNew];
        // Moves on by this unit's line count, so units of 3 and 1 lines read from 20 and then 23.
        // This relies on the unit having as many lines as when it was recorded.
        byteAt += line;
        if (form.d->m_pDC)
            u->Redraw(form.d->m_pDC, nullptr, 1);
    }
    form.EndUpdate();
    // Changed alignment can shift the text under the caret, so the caret is placed again if the
    // active unit was among those replayed.
    if (form.d->m_pActiveUnit && form.IsUnitSelected(form.d->m_nActiveNode))
        form.PlaceActiveCaret();
    return 1;
}

int CTableFormUndoReplay::ReplayMargins(CTableForm& form, const BYTE* r, bool undo)
{
    if (form.d->m_bLinesProtected)
        return 0;
    const int type = RecordInt(r, 0);
    namespace field = form_margins;
    const int n = type == kMarginsActive ? 1 : RecordInt(r, field::kCount);
    const int positions = RecordInt(r, field::kPositionsAt), olds = RecordInt(r, field::kOldAt);
    // Hiding and showing the caret must stay paired, because Windows counts the hides; the loop
    // therefore has no early return.
    CWnd* wnd = form.GetFormWnd();
    if (wnd)
        wnd->HideCaret();
    form.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        const POINT p = RecordPoint(r, positions + 8 * i);
        if (type == kMarginsActive)
            form.SetActiveAt(&p);
        CUnit* u = UnitAtPosition(form, p);
        if (!u)
            continue;
        // Old and new margins share one block layout, so just the start differs. With 2 units,
        // undo reads the second one's left margin at 48 + 16 = 64, and redo reads it at 12 for
        // both.
        const int at = undo ? olds + field::kMarginsBytes * i : field::kNew;
        const RECT m{RecordInt(r, at + field::kLeft), RecordInt(r, at + field::kTop), RecordInt(r, at + field::kRight),
                     RecordInt(r, at + field::kBottom)};
        u->SetMargins(m, 1);
        if (form.d->m_pDC)
            u->Refresh(form.d->m_pDC, nullptr);
    }
    form.EndUpdate();
    if (wnd)
        wnd->ShowCaret();
    form.PlaceActiveCaret();
    return 1;
}

// The units' own records between a group's begin and end, one on each
// stored unit: backwards for undo (and over the begin), forwards for redo.
int CTableFormUndoReplay::ReplayGroupOfUnits(CTableForm& form, const BYTE* r, bool undo)
{
    namespace group = form_unit_group;
    ReselectUnits(form, r, group::kCount, group::kPositionsAt);
    const int n = RecordInt(r, group::kCount), at = RecordInt(r, group::kPositionsAt);
    // The loop below overwrites the tracked position for its own use, so the real one is kept and
    // put back before the bracket step.
    const CPoint kept = form.d->m_trackedPosition;
    CFormList* list = form.d->m_pView ? form.d->m_pView->GetDocumentFormList() : nullptr;
    for (int k = 0; k < n; ++k) {
        const int i = undo ? n - 1 - k : k;
        // Unit records carry no position of their own here. ReplayPosition activates the unit at
        // the tracked position, so this must be set before each step or the record would reach the
        // wrong unit.
        form.d->m_trackedPosition = RecordPoint(r, at + 8 * i);
        if (undo) {
            if (list)
                list->Undo(form.d->m_pDC);
        } else {
            form.Redo();
        }
    }
    form.d->m_trackedPosition = kept;
    if (undo) {
        if (list)
            list->Undo(form.d->m_pDC);
    } else {
        // One step beyond the units: with 3 units, redo takes 4 steps and the last passes the
        // group end, leaving the cursor behind the whole group.
        form.Redo();
    }
    return 1;
}
