// The row block and its stored form (integers 32-bit little-endian):
//   0   first-row height (pixels at zoom 1.0)
//   4   further rows
//   8   line style, 24 bytes
//   32  the cells in column order, each as CContentBlock::Serialize stores it
// The number of cells is not stored: the form passes its column count.
#include "grid/UnitArray.h"

#include "grid/TablesFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "units/ContentBlock.h"
#include "units/TextRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

enum AggregateKind { kAverage = 1, kProduct = 2, kMaximum = 3, kMinimum = 4, kSum = 5, kCount = 6 };

} // namespace

// The rectangle holds column, row, column, row, with its corners in either order. `allEmpty` is
// only ever cleared, so the caller must set it beforehand. kAverage returns the undivided sum, and
// a product over no filled cells returns 1.0.
double AggregateRowBlocks(const CPtrList& rows, int kind, const int rect[4], int* allEmpty, int emptyEndsProduct)
{
    const int firstColumn = std::min(rect[0], rect[2]), lastColumn = std::max(rect[0], rect[2]);
    const int firstRow = std::min(rect[1], rect[3]), lastRow = std::max(rect[1], rect[3]);
    double result = kind == kProduct ? 1.0 : 0.0;
    bool taken = false;
    // Only the first row of a block has cells; the rows inside a block are empty.
    int start = 0;
    for (POSITION p = rows.GetHeadPosition(); p && start <= lastRow;) {
        const CUnitArray* block = static_cast<const CUnitArray*>(rows.GetNext(p));
        const int row = start;
        // Spans of 2 and 3 put the blocks at rows 0 and 2; a rectangle covering row 1 alone
        // therefore takes no cells.
        start += block->GetRowSpan();
        if (row < firstRow)
            continue;
        for (int c = std::max(firstColumn, 0); c <= lastColumn && c < block->GetSize(); ++c) {
            const CContentBlock* cell = block->GetCell(c);
            const CString text = cell ? cell->GetFirstParagraph() : CString();
            if (text.IsEmpty() && kind == kProduct && emptyEndsProduct)
                return 0.0;
            if (text.IsEmpty())
                continue;
            if (allEmpty)
                *allEmpty = 0;
            // Text without a leading number counts as 0: it turns a product into 0 and still adds
            // one to kCount.
            const double value = std::atof(text.GetString());
            switch (kind) {
            case kAverage:
            case kSum: result += value; break;
            case kProduct: result *= value; break;
            // `taken` lets the first value win whatever its sign: a lone -5 gives -5, not the
            // initial 0.0.
            case kMaximum: result = taken && result > value ? result : value; break;
            case kMinimum: result = taken && result < value ? result : value; break;
            case kCount: result += 1.0; break;
            default: break;
            }
            taken = true;
        }
    }
    return result;
}

// Counts the read columns before `column`: with flags 1, 0, 1, column 2 has field index 1. Columns
// past the end of the flags add nothing.
int RecordRowLayout::FieldIndexOf(int column) const
{
    int index = 0;
    for (int j = 0; j < column && size_t(j) < columnRead.size(); ++j)
        index += columnRead[size_t(j)] ? 1 : 0;
    return index;
}

CUnitArray::CUnitArray(int firstRowHeight) : m_nHeight(firstRowHeight) {}

CUnitArray::~CUnitArray()
{
    // The block owns its cells; a null slot is harmless to delete.
    for (int i = 0; i < GetSize(); ++i)
        delete GetCell(i);
    RemoveAll();
}

int CUnitArray::IsEmpty() const
{
    for (int i = 0; i < GetSize(); ++i)
        if (const CContentBlock* cell = GetCell(i); cell && !cell->IsEmpty())
            return 0;
    return 1;
}

// With `all` zero only the cells that report IsBlank are cleared. The cell objects stay in the
// array either way.
void CUnitArray::ClearCells(int all)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CContentBlock* cell = GetCell(i); cell && (all || cell->IsBlank()))
            cell->ClearContents();
}

void CUnitArray::CollectFormats(CArchiveRecordPool* pool, int count) const
{
    for (int i = 0; i < count && i < GetSize(); ++i)
        if (const CContentBlock* cell = GetCell(i))
            cell->CollectFormats(pool);
}

// Loading must be given the same `count` as storing, or whatever follows the cells in the archive
// is read from the wrong place.
void CUnitArray::Serialize(CArchive& ar, int count, int pooled, CArchiveRecordPool* pool)
{
    BYTE style[kLineStyleBytes];
    if (ar.IsStoring()) {
        ar << m_nHeight << m_nFurtherRows;
        StoreLineStyle(m_lineStyle, style);
        ar.Write(style, kLineStyleBytes);
        for (int i = 0; i < count; ++i) {
            if (CContentBlock* cell = GetCell(i)) {
                cell->Serialize(ar, pooled, pool);
            } else {
                // A null cell still writes a block, which keeps the number of stored blocks equal
                // to `count`.
                CContentBlock empty;
                empty.Serialize(ar, pooled, pool);
            }
        }
        return;
    }
    int height = 0, further = 0;
    ar >> height >> further;
    ar.EnsureBytesLeft(kLineStyleBytes);
    ar.Read(style, kLineStyleBytes);
    const CLineStyle read = LoadLineStyle(style);
    if (height < 0 || !InStoredRange(height) || further < 0 || !InStoredRange(further)
        || !IsStoredLineStyleSound(read))
        ThrowDamaged();
    // Only while a Tables file written at another resolution is read.
    if (pooled && g_bLoadRescale)
        height = int(std::trunc(float(height) * g_fLoadRescaleY));
    // Cells are added but never removed, so a longer array keeps its extra cells untouched.
    while (GetSize() < count)
        Add(new CContentBlock(0, nullptr));
    for (int i = 0; i < count; ++i)
        GetCell(i)->Serialize(ar, pooled, pool);
    // Assigned only after every cell has loaded, so an exception before this leaves the three
    // members as they were. The height is already rescaled: at a factor of 1.5, a stored 31
    // becomes 46.
    m_nHeight = height;
    m_nFurtherRows = further;
    m_lineStyle = read;
}
