// Undo records of the lattice edits (splits, fusions, inserted, deleted and
// outer rows and columns, moved lines and edges, line styles and marks, row
// heights, stretching): each record has the head its type lays out, then the
// form's stored image from before the edit, located by the record's last two
// words (its offset and length) with a word in front of them saying whether
// the image is the form before or after the edit. Undo puts the image back
// and leaves in its place, inside the log, the form as the edit left it;
// redo does the reverse, so the log alone holds what both directions need.
//
// Heads (after the type): a split 0x1020/0x1030 the active position, the new
// line's style and six zero words (no unions or sub-structures block: the
// image keeps them); 0x1032/0x1035 the position, rows, columns and the two
// styles; line moves 0x1080..0x10B0 the distance, both ends and their two
// styles, padded to 100 bytes; inserted lines 0x10C0..0x1110 both ends,
// padded to 48; 0x1135 three zero words, the frame choice and the 48-byte
// request; deleted lines 0x1150..0x1190 both ends, two zero words, the
// current-point flag and the current point; 0x11A0/0x11A2 both ends, the
// offset and byte length of the marks and one old mark per segment;
// 0x11A4/0x11A6 the offsets of the positions and marks, every node's
// position, then its right and lower marks; edge moves 0x11B0/0x11C0 and the
// unit format 0x11D0 and the sort 0x1360 the
// count, the distance (0) and the selected positions; fusion 0x1240 and
// heights and widths 0x1250/0x1260/0x1263/0x1266 the count and positions;
// stretches 0x1270..0x12A8 a zero word, the factor's bits, the with-text
// flag and the form's top-left position; the second builder's types the
// active position (a grid commit's 0x19B0 then the form list's texts).
#include "grid/TableForm_p.h"

#include "grid/BindingBytes.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/TablesFile.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

#include <cstring>
#include <memory>

namespace {

// The last three words of a record, counted back from its end.
namespace form_image_trailer {
constexpr int kHeld = 12, kImageAt = 8, kImageSize = 4;
constexpr int kBytes = 12;
constexpr int kTypeBytes = 4; // an image starts after the type at the earliest
// What the image is: the form to go back to, or the one to go forward to.
constexpr int kHeldBefore = 0, kHeldAfter = 1;
} // namespace form_image_trailer

// Heads, by the fields each type keeps (the rest of the record is the image).
enum class Head { TypeOnly, ActiveSplit, GridSplit, LineMove, InsertedLine, LineStyles, DeletedLine, LineMarks,
                  AllMarks, EdgeMove, Selection, Fusion, Heights, Stretch };

constexpr int kGridBindingEdit = 0x19B0;
// A grid commit's 0x19B0: type, position, then the lengths of the form list's
// blocks before and after and the two blocks; older records go straight on
// with the image, which begins at this offset.
constexpr int kTextsLengthsAt = 12; // before, then after
constexpr int kTextsAfterLengthAt = kTextsLengthsAt + 4;
constexpr int kTextsBlocksAt = kTextsLengthsAt + 8;

void WriteFormTexts(UndoRecordWriter& w, const FormTextsEdit& texts)
{
    w.Int(int(texts.before.size()));
    w.Int(int(texts.after.size()));
    w.Bytes(texts.before.data(), int(texts.before.size()));
    w.Bytes(texts.after.data(), int(texts.after.size()));
}

Head HeadOf(int type)
{
    switch (type) {
    case 0x1020: case 0x1030: return Head::ActiveSplit;
    case 0x1032: case 0x1035: return Head::GridSplit;
    case 0x1080: case 0x1090: case 0x10A0: case 0x10B0: return Head::LineMove;
    case 0x10C0: case 0x10D0: case 0x10E0: case 0x10F0: case 0x1100: case 0x1110: return Head::InsertedLine;
    case 0x1135: return Head::LineStyles;
    case 0x1150: case 0x1170: case 0x1180: case 0x1190: return Head::DeletedLine;
    case 0x11A0: case 0x11A2: return Head::LineMarks;
    case 0x11A4: case 0x11A6: return Head::AllMarks;
    case 0x11B0: case 0x11C0: return Head::EdgeMove;
    case 0x11D0: return Head::Selection;
    case 0x1240: return Head::Fusion;
    case 0x1250: case 0x1260: case 0x1263: case 0x1266: return Head::Heights;
    case 0x1360: return Head::Selection;
    case 0x1270: case 0x1280: case 0x1290: case 0x12A0: case 0x12A4: case 0x12A8: return Head::Stretch;
    default: return Head::TypeOnly;
    }
}

int Arg(const void* a, int fallback = 0) { return a ? *static_cast<const int*>(a) : fallback; }

} // namespace

BOOL CTableFormUndoReplay::IsStructuralUndoType(int type)
{
    switch (type) {
    case 0x1020: case 0x1030: case 0x1032: case 0x1035: case 0x1040: case 0x1050: case 0x1060: case 0x1070:
    case 0x1080: case 0x1090: case 0x10A0: case 0x10B0: case 0x10C0: case 0x10D0: case 0x10E0: case 0x10F0:
    case 0x1100: case 0x1110: case 0x1135: case 0x1150: case 0x1170: case 0x1180: case 0x1190: case 0x11A0:
    case 0x11A2: case 0x11A4: case 0x11A6: case 0x11B0: case 0x11C0: case 0x11D0: case 0x1240: case 0x1263:
    case 0x1266: case 0x1270: case 0x1280: case 0x1290: case 0x12A0: case 0x12A4: case 0x12A8:
    case 0x1250: case 0x1260: case 0x1360:
        return TRUE;
    default:
        return FALSE;
    }
}

std::vector<BYTE> CTableFormUndoReplay::SaveFormImage(CTableForm& form)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        form.Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
    }
    return TakeBytes(file);
}

int CTableFormUndoReplay::RestoreFormImage(CTableForm& form, const BYTE* bytes, int length)
{
    // A scratch form reads it first: a damaged image changes nothing.
    std::unique_ptr<CTableForm> check(CreateFormOfKind(form.GetKind()));
    if (!check || !check->ReadFromBuffer(bytes, length))
        return 0;
    CWnd* wnd = form.GetFormWnd();
    if (wnd)
        wnd->HideCaret();
    form.BeginUpdate();
    form.d->m_selectedNodes.clear();
    form.d->m_nLineSelState = 0;
    form.DeleteNodeUnits();
    CTableFormStorage::DeleteStoredParts(form);
    try {
        CMemFile file(const_cast<BYTE*>(bytes), UINT(length), 0);
        CArchive ar(&file, CArchive::load);
        form.Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
        file.Detach();
    } catch (CException* e) {
        e->Delete();
    }
    // Laid out again at the view's zoom, as a form read from a file.
    IFormHostView* view = form.d->m_pView;
    const float zoom = form.d->m_lattice.Zoom();
    form.d->m_pView = nullptr;
    form.d->m_lattice.SetZoom(-1.0f);
    form.PrepareForDisplay(view, zoom, form.d->m_pDC);
    form.EndUpdate();
    if (form.d->m_pDC)
        form.RedrawForm(form.d->m_pDC, nullptr, 1);
    if (form.d->m_pView)
        form.d->m_pView->RelayoutDocumentForms();
    if (wnd)
        wnd->ShowCaret();
    return 1;
}

BOOL CTableFormUndoReplay::IsSecondBuilderType(int type)
{
    return type >= 0x19B0 && type <= 0x1AB0 && type % 0x10 == 0;
}

// Bindings, unions, vertical text, option buttons, sub-structures and the
// label: the unit concerned, then the form's image like the lattice edits.
int CTableForm::SecondRecordUndo(int type, const void* a1, const void* a2, const void*, const void*, const void*)
{
    if (g_bUndoReplaying || !CTableFormUndoReplay::IsSecondBuilderType(type))
        return 1;
    return CTableFormUndoReplay::RecordStructuralUndo(*this, type, a1, a2);
}

int CTableForm::DispatchSecondUndo(const BYTE* r)
{
    return CTableFormUndoReplay::ReplayStructural(*this, r, UndoEntry::LengthAfter(r - UndoEntry::kHeaderSize), true);
}

int CTableForm::DispatchSecondRedo(const BYTE* r)
{
    return CTableFormUndoReplay::ReplayStructural(*this, r, UndoEntry::LengthAfter(r - UndoEntry::kHeaderSize), false);
}

int CTableFormUndoReplay::RecordStructuralUndo(CTableForm& form, int type, const void* a1, const void* a2,
                                               const std::vector<BYTE>* before)
{
    UndoRecordWriter w;
    w.Int(type);
    const POINT active = form.d->m_nActiveNode >= 0
        ? POINT {form.Node(form.d->m_nActiveNode).x, form.Node(form.d->m_nActiveNode).y}
        : POINT {-1, -1};
    const bool line = form.d->m_nLineSelState == 2 && form.d->m_nLineSelFirst >= 0 && form.d->m_nLineSelSecond >= 0;
    const POINT first = line
        ? POINT {form.Node(form.d->m_nLineSelFirst).x, form.Node(form.d->m_nLineSelFirst).y}
        : POINT {-1, -1};
    const POINT last = line
        ? POINT {form.Node(form.d->m_nLineSelSecond).x, form.Node(form.d->m_nLineSelSecond).y}
        : POINT {-1, -1};
    const bool vertical = line && first.x == last.x;
    auto flags = [&w](int count) {
        for (int i = 0; i < count; ++i)
            w.Int(0);
    };
    switch (HeadOf(type)) {
    case Head::TypeOnly:
        if (IsSecondBuilderType(type))
            w.Point(active);
        if (type == kGridBindingEdit && a1)
            WriteFormTexts(w, *static_cast<const FormTextsEdit*>(a1));
        break;
    case Head::ActiveSplit:
        // position, the new line's style, unions and sub-structure flags, offsets and lengths
        w.Point(active);
        w.Style(type == 0x1020 ? form.d->m_lattice.DefaultRowStyle() : form.d->m_lattice.DefaultColumnStyle());
        flags(6);
        break;
    case Head::GridSplit: {
        const int* counts = static_cast<const int*>(a1);
        w.Point(active);
        w.Int(counts ? counts[0] : 0);
        w.Int(counts ? counts[1] : 0);
        w.Style(form.d->m_lattice.DefaultColumnStyle());
        w.Style(form.d->m_lattice.DefaultRowStyle());
        flags(6);
        break;
    }
    case Head::LineMove: {
        w.Int(Arg(a1));
        w.Point(first);
        w.Point(last);
        const CGridNode* f = line ? &form.Node(form.d->m_nLineSelFirst) : nullptr;
        const CGridNode* l = line ? &form.Node(form.d->m_nLineSelSecond) : nullptr;
        w.Style(f ? (vertical ? f->rightStyle : f->downStyle) : CLineStyle());
        w.Style(l ? (vertical ? l->rightStyle : l->downStyle) : CLineStyle());
        // calc, unions and sub-structure flags, offsets and lengths; the
        // calculations snapshot would stand at offset 100
        while (w.Size() < 100)
            w.Int(0);
        break;
    }
    case Head::InsertedLine:
        w.Point(first);
        w.Point(last);
        while (w.Size() < 48)
            w.Int(0);
        break;
    case Head::LineStyles:
        w.Int(0);
        w.Int(0);
        w.Int(0);
        w.Int(Arg(a2));
        if (a1)
            w.Bytes(a1, 48);
        else
            flags(12);
        break;
    case Head::DeletedLine:
        w.Point(first);
        w.Point(last);
        w.Int(0); // no snapshots: the image keeps the units
        w.Int(0);
        w.Int(line && (vertical ? form.d->m_trackedPosition.x == first.x : form.d->m_trackedPosition.y == first.y));
        w.Point(form.d->m_trackedPosition);
        break;
    case Head::LineMarks: {
        w.Point(first);
        w.Point(last);
        const std::vector<int> nodes =
            line ? LineNodes(form, form.d->m_nLineSelFirst, form.d->m_nLineSelSecond) : std::vector<int>();
        // the offset of the marks and their byte length
        w.Int(28);
        w.Int(4 * int(nodes.size()));
        for (int n : nodes) {
            const CGridNode& g = form.Node(n);
            w.Int(vertical ? g.downStyle.hidden : g.rightStyle.hidden);
        }
        break;
    }
    case Head::AllMarks: {
        std::vector<POINT> positions;
        std::vector<int> marks;
        form.ForEachNode([&](int, CGridNode& n) {
            positions.push_back(POINT{n.x, n.y});
            marks.push_back(n.rightStyle.hidden);
            marks.push_back(n.downStyle.hidden);
        });
        w.Int(12);
        w.Int(12 + 8 * int(positions.size()));
        for (const POINT& p : positions)
            w.Point(p);
        for (int m : marks)
            w.Int(m);
        break;
    }
    case Head::EdgeMove:
    case Head::Selection: {
        const std::vector<POINT> units = SelectedUnitPositions(form);
        w.Int(int(units.size()));
        w.Int(HeadOf(type) == Head::EdgeMove ? Arg(a1) : 0);
        for (const POINT& p : units)
            w.Point(p);
        break;
    }
    case Head::Fusion:
    case Head::Heights: {
        const std::vector<POINT> units = SelectedUnitPositions(form);
        w.Int(int(units.size()));
        for (const POINT& p : units)
            w.Point(p);
        break;
    }
    case Head::Stretch: {
        float factor = 0;
        if (a1)
            std::memcpy(&factor, a1, 4);
        int32_t bits;
        std::memcpy(&bits, &factor, 4);
        w.Int(0);
        w.Int(bits);
        w.Int(type == 0x1290 || type == 0x12A0 || type == 0x12A4);
        POINT topLeft;
        form.GetTopLeftPosition(&topLeft);
        w.Point(topLeft);
        break;
    }
    }
    std::vector<BYTE> image;
    try {
        image = before ? *before : SaveFormImage(form);
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
    WriteImageAndTrailer(w, image, form_image_trailer::kHeldBefore);
    form.PushUndoData(w.Data(), w.Size());
    return 1;
}

void CTableFormUndoReplay::WriteImageAndTrailer(UndoRecordWriter& w, const std::vector<BYTE>& image, int held)
{
    const int at = w.Size();
    w.Bytes(image.data(), int(image.size()));
    w.Int(held);
    w.Int(at);
    w.Int(int(image.size()));
}

int CTableFormUndoReplay::ReplayStructural(CTableForm& form, const BYTE* r, int length, bool undo)
{
    // The lattice edits are stopped by the protection of the lines, the sort by
    // that of sorting; the unit format by neither.
    const int type = RecordInt(r, 0);
    const bool format = type == 0x11D0;
    if (type == 0x1360 ? form.d->m_bSortProtected != 0 : form.d->m_bLinesProtected && IsStructuralUndoType(type) && !format)
        return 0;
    namespace trailer = form_image_trailer;
    if (length < trailer::kBytes + trailer::kTypeBytes)
        return 1;
    const int held = RecordInt(r, length - trailer::kHeld);
    const int at = RecordInt(r, length - trailer::kImageAt), size = RecordInt(r, length - trailer::kImageSize);
    if (at < trailer::kTypeBytes || size <= 0 || at + size > length - trailer::kBytes)
        return 1;
    // A step whose other image could not be kept has nothing to go to.
    if (held != (undo ? trailer::kHeldBefore : trailer::kHeldAfter))
        return 1;
    std::vector<BYTE> other;
    try {
        other = SaveFormImage(form);
    } catch (CException* e) {
        e->Delete();
    }
    // The record moves in the log once it is replaced: take its head first.
    UndoRecordWriter w;
    w.Bytes(r, at);
    RestoreFormImage(form, r + at, size);
    ReplayFormTexts(form, r, at, undo);
    IUndoLogAccess* log = form.d->m_pView ? form.d->m_pView->GetUndoLog() : nullptr;
    if (!log || other.empty())
        return 1;
    WriteImageAndTrailer(w, other, undo ? trailer::kHeldAfter : trailer::kHeldBefore);
    log->ReplaceUndoRecord(r, w.Data(), w.Size());
    return 1;
}

void CTableFormUndoReplay::ReplayFormTexts(CTableForm& form, const BYTE* r, int imageAt, bool undo)
{
    if (RecordInt(r, 0) != kGridBindingEdit || imageAt < kTextsBlocksAt)
        return;
    const int before = RecordInt(r, kTextsLengthsAt), after = RecordInt(r, kTextsAfterLengthAt);
    if (before < 0 || after < 0 || int64_t(kTextsBlocksAt) + before + after != imageAt)
        return;
    CFormList* list = form.PropertyTexts();
    const BYTE* block = undo ? r + kTextsBlocksAt : r + kTextsBlocksAt + before;
    if (!list || !list->LoadDocumentInfoFromBuffer(block, undo ? before : after))
        return;
    form.ShowActiveUnitProperties(1);
}
