// The stored layout of one form: version block, protection, the node records
// (116 bytes each), one block per unit, unions, six reserved words and the
// buttons; the calculation lists come after all forms of a Tables file.
//
// A reader meets damaged files: every count is checked against the bytes
// left, and the lattice read is checked (links inside the form, symmetric
// and straight, corners and cells that exist) before any walk runs over it.
// A damaged form throws CArchiveException*; the caller drops the form.
#include "grid/TableForm_p.h"

#include "calc/CellCalc.h"
#include "grid/FormHostView.h"
#include "grid/TablesFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Wnd.h"
#include "units/ArchiveRecordPool.h"
#include "units/ScreenScale.h"
#include "units/TextRecords.h"
#include "units/OptionButtonUnit.h"
#include "units/ZarnButtonCtrl.h"
#include "units/Unit.h"
#include "units/VerticalTextUnit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

// The node record: ten words of place and links (x, y, saved x and y, zoomed
// x and y, left, up, right, down node), the right and down line styles, the
// margins, the unit's flags, two unit references stored 0, the unit's place.
namespace grid_node_record {
constexpr int kHeadWords = 10;
constexpr int kRightStyle = 40;
constexpr int kDownStyle = 64;
constexpr int kMarginX = 88, kMarginY = 92;
constexpr int kHoldsUnit = 96;
constexpr int kInUse = 100;
constexpr int kUnitRef = 104, kCompanionRef = 108;
constexpr int kUnitPosition = 112;
constexpr int kSize = 116;
static_assert(kHeadWords * 4 == kRightStyle && kRightStyle + kLineStyleBytes == kDownStyle &&
              kDownStyle + kLineStyleBytes == kMarginX);
} // namespace grid_node_record

namespace {

constexpr int kNodeRecordSize = grid_node_record::kSize;
constexpr int kReservedWords = 6;
// Nodes keep their positions at the list's zoom too, which goes up to 64.
constexpr int64_t kMostZoom = 64;

// Unit classes of the unit block.
constexpr int kUnitPlain = 0;
constexpr int kUnitVertical = 1;
constexpr int kUnitOption = 2;

[[noreturn]] void ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

void Put32(BYTE* at, uint32_t v)
{
    at[0] = BYTE(v);
    at[1] = BYTE(v >> 8);
    at[2] = BYTE(v >> 16);
    at[3] = BYTE(v >> 24);
}

uint32_t Get32(const BYTE* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The node record field by field; the two unit references are stored as zero.
void PackNode(BYTE* out, const CGridNode& n)
{
    namespace node = grid_node_record;
    const int32_t head[node::kHeadWords] = {n.x,     n.y,    n.savedX, n.savedY, n.zoomX,
                                            n.zoomY, n.left, n.up,     n.right,  n.down};
    for (int i = 0; i < node::kHeadWords; ++i)
        Put32(out + 4 * i, uint32_t(head[i]));
    StoreLineStyle(n.rightStyle, out + node::kRightStyle);
    StoreLineStyle(n.downStyle, out + node::kDownStyle);
    Put32(out + node::kMarginX, uint32_t(n.marginX));
    Put32(out + node::kMarginY, uint32_t(n.marginY));
    Put32(out + node::kHoldsUnit, uint32_t(n.holdsUnit));
    Put32(out + node::kInUse, uint32_t(n.inUse));
    Put32(out + node::kUnitRef, 0);
    Put32(out + node::kCompanionRef, 0);
    Put32(out + node::kUnitPosition, uint32_t(n.unitPosition));
}

CGridNode UnpackNode(const BYTE* in)
{
    namespace node = grid_node_record;
    CGridNode n;
    int32_t* head[node::kHeadWords] = {&n.x,     &n.y,    &n.savedX, &n.savedY, &n.zoomX,
                                       &n.zoomY, &n.left, &n.up,     &n.right,  &n.down};
    for (int i = 0; i < node::kHeadWords; ++i)
        *head[i] = int32_t(Get32(in + 4 * i));
    n.rightStyle = LoadLineStyle(in + node::kRightStyle);
    n.downStyle = LoadLineStyle(in + node::kDownStyle);
    n.marginX = int32_t(Get32(in + node::kMarginX));
    n.marginY = int32_t(Get32(in + node::kMarginY));
    n.holdsUnit = Get32(in + node::kHoldsUnit) != 0 ? 1 : 0;
    n.inUse = int32_t(Get32(in + node::kInUse));
    n.unit = nullptr;
    n.companionUnit = nullptr;
    n.unitPosition = int32_t(Get32(in + node::kUnitPosition));
    return n;
}

// A displayed position is its stored one at the zoom (a step of rounding
// aside): anything farther is damage, and would send drawing far off.
bool ZoomedFits(int zoomed, int stored)
{
    return std::abs(int64_t(zoomed)) <= kMostZoom * (std::abs(int64_t(stored)) + 1);
}

// A stored position times the resolution factor. A damaged file may hold any
// word, and a factor near 2 takes it past the int range: such a product is
// pinned to the range's end, which the range checks then refuse.
int Scaled(int v, float factor)
{
    const float scaled = std::trunc(float(v) * factor);
    if (!(scaled > -2147483648.0f))
        return std::numeric_limits<int>::min();
    if (!(scaled < 2147483648.0f))
        return std::numeric_limits<int>::max();
    return int(scaled);
}

bool IsCurrentVersion(const char* version) { return !version || std::strcmp(version, kTablesFileVersion) == 0; }

int ReadInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

} // namespace

void CTableForm::SetGeneratorTexts(const CString& first, const CString& second)
{
    d->m_strFirstGeneratorText = first;
    d->m_strSecondGeneratorText = second;
}

void CTableFormStorage::DeleteStoredParts(CTableForm& form)
{
    form.ReleaseAllCalculations();
    for (int i = 0; i < form.d->m_unions.GetSize(); ++i)
        delete static_cast<CUIntArray*>(form.d->m_unions[i]);
    form.d->m_unions.RemoveAll();
    for (int i = 0; i < form.d->m_buttons.GetSize(); ++i)
        delete static_cast<CZarnButtonCtrl*>(form.d->m_buttons[i]);
    form.d->m_buttons.RemoveAll();
}

void CTableForm::SerializeVersionBlock(CArchive& ar, const char* version)
{
    if (!IsCurrentVersion(version))
        return;
    if (ar.IsStoring())
        ar << d->m_strLabelName << d->m_strSecondGeneratorText << d->m_nGeneratorFlag << d->m_strFirstGeneratorText;
    else
        ar >> d->m_strLabelName >> d->m_strSecondGeneratorText >> d->m_nGeneratorFlag >> d->m_strFirstGeneratorText;
}

int CTableForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    CWaitCursor wait;
    SerializeVersionBlock(ar, version);
    if (ar.IsStoring()) {
        // What the active unit holds may not have reached its calculations yet.
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->NotifyDependents(d->m_pDC);
        const int slots = GetNodeSlotsInUse();
        ar << d->m_bLinesProtected << d->m_bCalculationProtected << d->m_bSortProtected << d->m_strReservedText
           << d->m_nSplitMinHalf << d->m_nUnitStorageFlag << d->m_lattice.Count() << d->m_lattice.TopLeft()
           << d->m_lattice.BottomRight() << d->m_nActiveNode << slots;
        BYTE record[kNodeRecordSize];
        for (int i = 0; i < slots; ++i) {
            PackNode(record, Node(i));
            ar.Write(record, kNodeRecordSize);
        }
        ForEachNode([&](int, CGridNode& n) {
            if (!n.holdsUnit || !n.unit)
                return;
            const int unitClass = n.unit->IsVertical() ? kUnitVertical : n.unit->IsOptionButton() ? kUnitOption : kUnitPlain;
            // OLE items have no host here: a unit never holds one.
            ar << unitClass << int(0);
            n.unit->Serialize(ar, d->m_nUnitStorageFlag, pooled, pool);
            const RECT* m = n.unit->GetMargins();
            ar << int(m->left) << int(m->top) << int(m->right) << int(m->bottom);
        });
        SerializeUnions(ar);
        for (int i = 0; i < kReservedWords; ++i)
            ar << int(0);
        SerializeButtons(ar);
        d->m_bLatticeReady = 1;
        return 1;
    }

    ar >> d->m_bLinesProtected >> d->m_bCalculationProtected >> d->m_bSortProtected >> d->m_strReservedText >> d->m_nSplitMinHalf
        >> d->m_nUnitStorageFlag;
    const int nodeCount = ReadInt(ar);
    const int topLeft = ReadInt(ar);
    const int bottomRight = ReadInt(ar);
    const int activeNode = ReadInt(ar);
    const int slots = ReadInt(ar);
    if (slots < 0 || nodeCount < 0 || nodeCount > slots)
        ThrowDamaged();
    ar.EnsureBytesLeft(ULONGLONG(slots) * kNodeRecordSize);
    CTableFormStorage::ReadNodes(*this, ar, slots, pooled && g_bLoadRescale);
    d->m_lattice.SetCount(nodeCount);
    d->m_lattice.SetTopLeft(topLeft);
    d->m_lattice.SetBottomRight(bottomRight);
    CTableFormStorage::CheckReadLattice(*this, activeNode);
    CTableFormStorage::ReadUnits(*this, ar, pooled, pool);
    if (d->m_lattice.Count() > 0)
        d->m_origin = CPoint(Node(d->m_lattice.TopLeft()).x, Node(d->m_lattice.TopLeft()).y);
    d->m_nActiveNode = activeNode;
    SerializeUnions(ar);
    ar.EnsureBytesLeft(kReservedWords * 4);
    for (int i = 0; i < kReservedWords; ++i)
        ReadInt(ar);
    SerializeButtons(ar);
    // A form stored without nodes has no lattice to walk or draw.
    d->m_bLatticeReady = d->m_lattice.Count() > 0;
    return 1;
}

void CTableFormStorage::ReadNodes(CTableForm& form, CArchive& ar, int slots, bool rescale)
{
    form.d->m_lattice.ResetSlots(slots);
    BYTE record[kNodeRecordSize];
    for (int i = 0; i < slots; ++i) {
        if (ar.Read(record, kNodeRecordSize) != kNodeRecordSize)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        CGridNode n = UnpackNode(record);
        if (n.inUse != 0 && n.inUse != 1)
            ThrowDamaged();
        if (!n.inUse)
            n.holdsUnit = 0;
        if (rescale) {
            n.x = n.zoomX = Scaled(n.x, g_fLoadRescaleX);
            n.y = n.zoomY = Scaled(n.y, g_fLoadRescaleY);
        }
        form.Node(i) = n;
    }
}

// Everything the walks over a lattice take for granted.
void CTableFormStorage::CheckReadLattice(const CTableForm& form, int activeNode)
{
    const int slots = int(form.d->m_lattice.SlotCount());
    auto live = [&](int i) { return i >= 0 && i < slots && form.Node(i).inUse == 1; };
    int inUse = 0;
    for (int i = 0; i < slots; ++i) {
        const CGridNode& n = form.Node(i);
        if (!n.inUse)
            continue;
        ++inUse;
        if (!InStoredRange(n.x) || !InStoredRange(n.y) || !ZoomedFits(n.zoomX, n.x) || !ZoomedFits(n.zoomY, n.y)
            || !InStoredRange(n.marginX) || !InStoredRange(n.marginY) || !IsStoredLineStyleSound(n.rightStyle)
            || !IsStoredLineStyleSound(n.downStyle))
            ThrowDamaged();
        const int links[4] = {n.left, n.up, n.right, n.down};
        for (int d = 0; d < 4; ++d)
            if (links[d] != -1 && !live(links[d]))
                ThrowDamaged();
        // Links are symmetric, horizontal links keep y and go right, vertical keep x and go down.
        if (n.right >= 0) {
            const CGridNode& r = form.Node(n.right);
            if (r.left != i || r.y != n.y || r.x <= n.x)
                ThrowDamaged();
        }
        if (n.left >= 0 && form.Node(n.left).right != i)
            ThrowDamaged();
        if (n.down >= 0) {
            const CGridNode& b = form.Node(n.down);
            if (b.up != i || b.x != n.x || b.y <= n.y)
                ThrowDamaged();
        }
        if (n.up >= 0 && form.Node(n.up).down != i)
            ThrowDamaged();
    }
    if (inUse != form.d->m_lattice.Count())
        ThrowDamaged();
    if (form.d->m_lattice.Count() == 0)
        return;
    if (!live(form.d->m_lattice.TopLeft()) || !live(form.d->m_lattice.BottomRight()))
        ThrowDamaged();
    if (activeNode != -1 && (!live(activeNode) || !form.Node(activeNode).holdsUnit))
        ThrowDamaged();
}

void CTableFormStorage::ReadUnits(CTableForm& form, CArchive& ar, int pooled, CArchiveRecordPool* pool)
{
    const bool rescale = pooled && g_bLoadRescale;
    const int slots = int(form.d->m_lattice.SlotCount());
    for (int i = 0; i < slots; ++i) {
        if (form.Node(i).inUse != 1 || !form.Node(i).holdsUnit)
            continue;
        const int unitClass = ReadInt(ar);
        if (unitClass != kUnitPlain && unitClass != kUnitVertical && unitClass != kUnitOption)
            ThrowDamaged();
        RECT cell;
        int corners[4];
        if (!form.GetCellRectFromTopLeft(i, &cell, corners))
            ThrowDamaged();
        RECT inner, bounds;
        std::unique_ptr<CUIntArray> outline(form.GetUnitInnerRect(&inner, i, corners[2], &bounds));
        CUnit* unit = unitClass == kUnitVertical ? new CVerticalTextUnit(inner, nullptr, nullptr, 1)
                      : unitClass == kUnitOption ? new COptionButtonUnit(inner, nullptr, nullptr, 1)
                                                 : new CUnit(inner, nullptr, nullptr, 1);
        form.Node(i).unit = unit; // owned by the node from here on
        if (outline) {
            int changed = 0;
            unit->SetOutline(outline.get(), bounds, &changed);
        }
        if (ReadInt(ar) != 0)
            ThrowStoredOleItem();
        unit->Serialize(ar, form.d->m_nUnitStorageFlag, pooled, pool);
        RECT margins;
        margins.left = ReadInt(ar);
        margins.top = ReadInt(ar);
        margins.right = ReadInt(ar);
        margins.bottom = ReadInt(ar);
        if (!InStoredRange(margins.left) || !InStoredRange(margins.top) || !InStoredRange(margins.right)
            || !InStoredRange(margins.bottom))
            ThrowDamaged();
        if (rescale) {
            margins.left = Scaled(margins.left, g_fLoadRescaleX);
            margins.right = Scaled(margins.right, g_fLoadRescaleX);
            margins.top = Scaled(margins.top, g_fLoadRescaleY);
            margins.bottom = Scaled(margins.bottom, g_fLoadRescaleY);
        }
        unit->SetMargins(margins);
    }
}

void CTableForm::SerializeUnions(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int(d->m_unions.GetSize());
        for (int i = 0; i < d->m_unions.GetSize(); ++i) {
            const CUIntArray& words = *static_cast<const CUIntArray*>(d->m_unions[i]);
            ar << int(words.GetSize());
            for (int k = 0; k < words.GetSize(); ++k)
                ar << words[k];
        }
        return;
    }
    const int count = ReadInt(ar);
    if (count < 0)
        ThrowDamaged();
    ar.EnsureBytesLeft(ULONGLONG(count) * 4);
    for (int i = 0; i < count; ++i) {
        const int size = ReadInt(ar);
        // Members, then the code and the style.
        if (size < 3)
            ThrowDamaged();
        ar.EnsureBytesLeft(ULONGLONG(size) * 4);
        auto words = std::make_unique<CUIntArray>();
        words->SetSize(size);
        for (int k = 0; k < size; ++k)
            ar >> (*words)[k];
        for (int k = 0; k < size - 2; ++k) {
            const UINT node = (*words)[k];
            if (node >= UINT(d->m_lattice.SlotCount()) || Node(node).inUse != 1 || !Node(node).holdsUnit)
                ThrowDamaged();
        }
        d->m_unions.Add(words.release());
    }
}

void CTableForm::SerializeButtons(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int(d->m_buttons.GetSize());
        for (int i = 0; i < d->m_buttons.GetSize(); ++i)
            static_cast<CZarnButtonCtrl*>(d->m_buttons[i])->Serialize(ar);
        return;
    }
    const int count = ReadInt(ar);
    if (count < 0)
        ThrowDamaged();
    // A button takes at least five length bytes and two words.
    ar.EnsureBytesLeft(ULONGLONG(count) * 13);
    for (int i = 0; i < count; ++i) {
        auto button = std::make_unique<CZarnButtonCtrl>();
        button->Serialize(ar);
        d->m_buttons.Add(button.release());
    }
}

int CTableForm::AddFormatsToPool(CArchiveRecordPool* pool)
{
    ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            n.unit->AddRunFormatsToPool(pool);
    });
    return d->m_lattice.Count();
}

void CTableForm::SerializeCalculations(CArchive& ar, ICalcFormList* forms)
{
    if (ar.IsStoring()) {
        const int count = d->m_pCalculations ? d->m_pCalculations->GetSize() : 0;
        ar << count;
        for (int i = 0; i < count; ++i)
            static_cast<CCellCalc*>(d->m_pCalculations->GetAt(i))->Serialize(ar, forms);
        return;
    }
    const int count = ReadInt(ar);
    if (count <= 0)
        return;
    // A calculation takes at least its two leading words.
    ar.EnsureBytesLeft(ULONGLONG(count) * 8);
    if (!d->m_pCalculations)
        d->m_pCalculations = new CObArray;
    for (int i = 0; i < count; ++i) {
        auto calc = std::make_unique<CCellCalc>();
        calc->SetForm(GetCalcForm());
        calc->Serialize(ar, forms);
        // Several sources: the target form took it into its own list when it
        // registered. One of this form alone is kept here.
        if (!calc->GetSourceEntries().empty()) {
            if (CTableFormStorage::IsHeldByTargetForm(calc.get()))
                calc.release();
        } else if (calc->IsActive()) {
            d->m_pCalculations->Add(calc.release());
        }
    }
}

bool CTableFormStorage::IsHeldByTargetForm(const CCellCalc* calc)
{
    const auto* target = dynamic_cast<const CTableForm*>(calc->GetTargetForm());
    if (!target || !target->d->m_pCalculations)
        return false;
    const CObArray& list = *target->d->m_pCalculations;
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == calc)
            return true;
    return false;
}

void CTableForm::PrepareForDisplay(IFormHostView* view, float zoom, CDC* dc)
{
    if (d->m_pView)
        return;
    d->m_pView = view;
    if (dc && !d->m_pDC)
        d->m_pDC = dc;
    CWaitCursor wait;
    if (zoom != d->m_lattice.Zoom()) {
        d->m_lattice.SetZoom(zoom);
        ForEachNode([&](int, CGridNode& n) {
            n.zoomX = int(float(n.x) * zoom);
            n.zoomY = int(float(n.y) * zoom);
        });
        ForEachNode([&](int i, CGridNode& n) {
            RECT cell, inner;
            int corners[4];
            if (n.holdsUnit && n.unit && GetCellRectFromTopLeft(i, &cell, corners)) {
                delete GetUnitInnerRect(&inner, i, corners[2]);
                n.unit->SetRect(inner, 0, 1);
            }
        });
    }
    RelayoutUnits(d->m_pDC);
    const int stored = d->m_nActiveNode;
    d->m_nActiveNode = -1;
    d->m_pActiveUnit = nullptr;
    if (stored >= 0)
        SetActive(stored, 1);
}

int CTableForm::RelayoutUnits(CDC* dc)
{
    CWnd* wnd = GetFormWnd();
    std::optional<float> zoom; // the units share their owner, hence their zoom
    ForEachNode([&](int, CGridNode& n) {
        if (!n.holdsUnit || !n.unit)
            return;
        n.unit->SetOwner(wnd);
        if (!n.unit->GetTextList())
            return;
        if (!zoom)
            zoom = n.unit->GetZoom();
        n.unit->RescaleToZoom(*zoom);
        n.unit->SetVerticalAlignment(dc, n.unit->GetVerticalAlignment(), TRUE, FALSE, TRUE, FALSE);
        if (dc)
            n.unit->MeasureLine(dc, 0);
    });
    return d->m_lattice.Count();
}
