// The snapshot of a unit that form undo records keep to bring the unit back
// whole. A fixed 224-byte record at a place the caller reserved, and the
// variable parts appended at the block's end (offsets from the block's start):
//   0   8   the caller's (not written here)
//   8   24  the node's right segment style
//   32  24  the node's lower segment style
//   56  4   packed text present
//   60  4   word-wrap flag
//   64  4   offset of the packed text       68 4 its length
//   72  44  fill block
//   116 4   background picture present      120 4 offset of its path (and a 0 byte)
//   124 4   picture display mode (with a picture)
//   128 4   background colour               132 4 vertical alignment
//   136 16  inner margins: left, top, right, bottom
//   152 4   OLE item present   156 4 its data length   160 4 its data offset
//   164 24  diagonal lines     188 1 first line's alignment (189..191 not written)
//   192 4   offset of the binding block     196 4 its length (0 without)
//   200 4   without text: pool index of the first run's format
//   204 4   vertical-text flag  208 4 text direction  212 4 option-button flag
//   216 4   offset of the option-button data  220 4 its length
#include "grid/TableForm.h"

#include "grid/TableFormPrivate.h"
#include "units/TextRecords.h"
#include "units/UndoRecordWriter.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cstring>
#include <memory>

namespace {

void Put(std::vector<BYTE>& b, size_t at, int32_t v) { UndoEntry::WriteInt(b.data() + at, v); }

void PutStyle(std::vector<BYTE>& b, size_t at, const CLineStyle& style)
{
    UndoRecordWriter w;
    w.Style(style);
    std::memcpy(b.data() + at, w.Data(), size_t(kStyleBytes));
}

size_t Append(std::vector<BYTE>& b, const void* bytes, size_t n)
{
    const size_t at = b.size();
    const BYTE* p = static_cast<const BYTE*>(bytes);
    b.insert(b.end(), p, p + n);
    return at;
}

} // namespace

void CTableForm::AppendUnitSnapshot(int node, size_t recordOffset, std::vector<BYTE>& block)
{
    const CGridNode& n = Node(node);
    CUnit* unit = n.unit;
    if (block.size() < recordOffset + kUnitSnapshotBytes)
        block.resize(recordOffset + kUnitSnapshotBytes, 0);
    const size_t r = recordOffset;
    PutStyle(block, r + 8, n.rightStyle);
    PutStyle(block, r + 32, n.downStyle);

    int packedSize = 0;
    const BOOL selecting = unit->IsSelecting();
    std::unique_ptr<BYTE[]> packed(unit->PackWholeText(d->m_pDC, &packedSize, FALSE));
    // Packing selects the whole text; a unit that showed no selection shows none.
    if (!selecting)
        unit->ClearSelection(nullptr);
    UINT bindingSize = 0;
    std::unique_ptr<BYTE[]> binding(unit->GetBinding() ? unit->GetBinding()->SaveToBuffer(&bindingSize) : nullptr);
    const CString& path = unit->GetBackPicturePath();

    Put(block, r + 56, packed ? 1 : 0);
    Put(block, r + 60, unit->GetWordWrap());
    if (packed || !path.IsEmpty() || binding) {
        if (packed) {
            const size_t at = Append(block, packed.get(), size_t(packedSize));
            Put(block, r + 64, int32_t(at));
            Put(block, r + 68, packedSize);
        }
        const size_t pathAt = Append(block, path.GetString(), size_t(path.GetLength()));
        block.push_back(0);
        Put(block, r + 120, int32_t(pathAt));
        if (binding) {
            const size_t at = Append(block, binding.get(), bindingSize);
            Put(block, r + 192, int32_t(at));
            Put(block, r + 196, int32_t(bindingSize));
        }
    }
    if (!packed)
        Put(block, r + 200, unit->GetFirstRunFormatIndex());
    StoreFillBlock(unit->GetFill(), block.data() + r + 72);
    Put(block, r + 116, path.IsEmpty() ? 0 : 1);
    if (!path.IsEmpty())
        Put(block, r + 124, unit->GetBackPictureMode());
    Put(block, r + 128, int32_t(unit->GetBackColor()));
    Put(block, r + 132, unit->GetVerticalAlignment());
    const RECT* m = unit->GetMargins();
    Put(block, r + 136, m->left);
    Put(block, r + 140, m->top);
    Put(block, r + 144, m->right);
    Put(block, r + 148, m->bottom);
    // OLE items are kept as stored bytes with their unit's content; a unit
    // holds no live item whose data could go here.
    Put(block, r + 152, unit->HasOleItem() ? 1 : 0);
    StoreDiagonalLineStyle(unit->GetDiagonalLines(), block.data() + r + 164);
    block[r + 188] = BYTE(unit->GetLineAlignment(0));
    Put(block, r + 204, unit->IsVertical());
    Put(block, r + 208, unit->GetTextDirection());
    Put(block, r + 212, unit->IsOptionButton());
}
