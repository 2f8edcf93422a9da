// The row block and its stored form (integers 32-bit little-endian):
//   0   first-row height (pixels at zoom 1.0)
//   4   further rows
//   8   line style, 24 bytes
//   32  the cells in column order, each as CContentBlock::Serialize stores it
// The number of cells is not stored: the form passes its column count.
#include "units/UnitArray.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "units/ContentBlock.h"
#include "units/ScreenScale.h"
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

// A fold that takes nothing still answers its start value, 1 for a product and 0 for the other
// kinds, so a caller tells "no text" from a real result by *allEmpty. The fold only ever clears
// that flag; the caller sets it beforehand, or passes null when it does not ask.
CAggregateFold::CAggregateFold(int kind, int* allEmpty, int emptyEndsProduct)
    : m_kind(kind), m_allEmpty(allEmpty), m_emptyEndsProduct(emptyEndsProduct),
      m_result(kind == kProduct ? 1.0 : 0.0)
{
}

bool CAggregateFold::TakeText(const CString& text)
{
    // Ending a product here leaves *allEmpty as it was, since an empty cell is no value taken.
    if (text.IsEmpty() && m_kind == kProduct && m_emptyEndsProduct) {
        m_result = 0.0;
        return false;
    }
    // atof reads the leading number only: "12 pcs" folds as 12, and text without a number folds as
    // 0, which turns a product to 0 and still counts as one for a count.
    if (!text.IsEmpty())
        TakeValue(std::atof(text.GetString()));
    return true;
}

bool CAggregateFold::Take(const CContentBlock* cell)
{
    return TakeText(cell ? cell->GetFirstParagraph() : CString());
}

void CAggregateFold::TakeValue(double value)
{
    if (m_allEmpty)
        *m_allEmpty = 0;
    switch (m_kind) {
    case kAverage:
    case kSum: m_result += value; break;
    case kProduct: m_result *= value; break;
    // m_taken lets the first value replace the starting 0. For -5 and -3 the maximum goes to -5,
    // then -3; compared with the start value it would stay 0.
    case kMaximum: m_result = m_taken && m_result > value ? m_result : value; break;
    case kMinimum: m_result = m_taken && m_result < value ? m_result : value; break;
    case kCount: m_result += 1.0; break;
    default: break;
    }
    m_taken = true;
}

void CAggregateFold::TakePart(double part)
{
    // Two rectangles that counted 3 and 4 cells give 7 here, where TakeValue would add one for
    // each part and give 2.
    if (m_kind != kCount) {
        TakeValue(part);
        return;
    }
    if (m_allEmpty)
        *m_allEmpty = 0;
    m_result += part;
    m_taken = true;
}

double AggregateRowBlocks(const CPtrList& rows, int kind, const int rect[4], int* allEmpty, int emptyEndsProduct)
{
    // The corners may come in either order, so {5, 9, 2, 1} covers columns 2 to 5 and rows 1 to 9.
    const int firstColumn = std::min(rect[0], rect[2]), lastColumn = std::max(rect[0], rect[2]);
    const int firstRow = std::min(rect[1], rect[3]), lastRow = std::max(rect[1], rect[3]);
    CAggregateFold fold(kind, allEmpty, emptyEndsProduct);
    // Only the first row of a block has cells; the rows inside a block are empty.
    int start = 0;
    for (POSITION p = rows.GetHeadPosition(); p && start <= lastRow;) {
        const CUnitArray* block = static_cast<const CUnitArray*>(rows.GetNext(p));
        const int row = start;
        start += block->GetRowSpan();
        // A block starting above the rectangle is skipped even when its further rows reach into
        // it. With spans 1, 3 and 1 the blocks start at rows 0, 1 and 4, so rows 2 to 4 take cells
        // from the last block alone.
        if (row < firstRow)
            continue;
        // Columns beyond the block's cells are left out and do not end a product, unlike in
        // AggregateBlockCells, where GetCell gives null for them and Take folds that as empty
        // text.
        for (int c = std::max(firstColumn, 0); c <= lastColumn && c < block->GetSize(); ++c)
            if (!fold.Take(block->GetCell(c)))
                return fold.Result();
    }
    return fold.Result();
}

double AggregateBlockCells(const CUnitArray& block, int kind, const std::vector<int>& columns, int* allEmpty,
                           int emptyEndsProduct)
{
    CAggregateFold fold(kind, allEmpty, emptyEndsProduct);
    for (int c : columns)
        if (!fold.Take(block.GetCell(c)))
            break;
    return fold.Result();
}

int RecordRowLayout::FieldIndexOf(int column) const
{
    // Must number the fields as ReadFieldValues does: with columnRead {1, 0, 1}, column 2 is field
    // 1. Columns past the end of the list count as not read.
    int index = 0;
    for (int j = 0; j < column && size_t(j) < columnRead.size(); ++j)
        index += columnRead[size_t(j)] ? 1 : 0;
    return index;
}

bool RecordRowLayout::FillsCellsOneByOne(int cells) const
{
    // Asked for every row of a page: the lists are walked without copies.
    const size_t n = size_t(std::max(0, cells));
    if (columnKinds.size() != n)
        return false;
    // A column without an entry in columnCells fills the cell of its own number, so a short or
    // empty list still passes.
    const int* placed = columnCells.data();
    for (size_t c = 0, m = std::min(n, columnCells.size()); c < m; ++c)
        if (placed[c] != int(c))
            return false;
    const CUIntArray* const* unions = cellUnions.data();
    return std::none_of(unions, unions + std::min(n, cellUnions.size()), [](const CUIntArray* u) { return u; });
}

CUnitArray::CUnitArray(int firstRowHeight) : m_nHeight(firstRowHeight) {}

CUnitArray::~CUnitArray()
{
    // The block owns its cells; the array holds bare pointers and would not delete them.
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
                // A missing cell is stored as an empty one, because reading takes exactly count
                // cells from the stream with nothing to mark a gap.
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
    // Checked before the block is touched, so damaged values throw while its cells and members are
    // still the old ones.
    if (height < 0 || !InStoredRange(height) || further < 0 || !InStoredRange(further)
        || !IsStoredLineStyleSound(read))
        ThrowDamaged();
    // Only while a Tables file written at another resolution is read.
    if (pooled && g_bLoadRescale)
        height = int(std::trunc(float(height) * g_fLoadRescaleY));
    while (GetSize() < count)
        Add(new CContentBlock(0, nullptr));
    for (int i = 0; i < count; ++i)
        GetCell(i)->Serialize(ar, pooled, pool);
    // Set only after every cell was read: an exception from a cell leaves the old height, further
    // rows and line style, though earlier cells may already hold new contents.
    m_nHeight = height;
    m_nFurtherRows = further;
    m_lineStyle = read;
}
