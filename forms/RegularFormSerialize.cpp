// The stored regular form (integers 32-bit little-endian); the base's lattice
// is not stored:
//   version block   int version value, only for "0001.1000" or a copy
//   default format  208-byte run, alignment byte, int colour, int vertical alignment
//   int             record area height
//   int, int        left, top
//   6 x 24 bytes    line styles: default border, inner, left, top, right, bottom
//   int, int, int   default column width, record row height, row limit
//   int n           columns, each: int width, 24-byte line style, the binding
//   int m           row blocks, each as CUnitArray::Serialize stores it (n cells)
//   buttons         the base's button record
// A stored block starts at the row after the one before it; the last reaches
// to the row limit, whatever further rows it was stored with.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "grid/TablesFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/ui/WaitCursor.h"
#include "units/ArchiveRecordPool.h"
#include "units/ScreenScale.h"
#include "units/TextRecords.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kBorderStyles = 6;
// A column takes at least its width, its line style and its binding header.
constexpr ULONGLONG kLeastColumnBytes = 4 + kLineStyleBytes + 44;
constexpr ULONGLONG kLeastBlockBytes = 8 + kLineStyleBytes;

[[noreturn]] void ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

int ReadInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

int Scaled(float v, float factor)
{
    return int(std::trunc(v * factor));
}

void WriteStyle(CArchive& ar, const CLineStyle& style)
{
    BYTE bytes[kLineStyleBytes];
    StoreLineStyle(style, bytes);
    ar.Write(bytes, kLineStyleBytes);
}

CLineStyle ReadStyle(CArchive& ar)
{
    BYTE bytes[kLineStyleBytes];
    ar.EnsureBytesLeft(kLineStyleBytes);
    ar.Read(bytes, kLineStyleBytes);
    const CLineStyle style = LoadLineStyle(bytes);
    if (!IsStoredLineStyleSound(style))
        ThrowDamaged();
    return style;
}

bool IsVersionWithBlock(const char* version)
{
    return !version || std::strcmp(version, kTablesFileVersion) == 0;
}

} // namespace

void CRegularForm::SerializeVersionBlock(CArchive& ar, const char* version)
{
    if (!IsVersionWithBlock(version))
        return;
    if (ar.IsStoring())
        ar << rd->m_nVersionValue;
    else
        ar >> rd->m_nVersionValue;
}

int CRegularForm::AddFormatsToPool(CArchiveRecordPool* pool)
{
    if (rd->m_pDefaultBlock)
        rd->m_pDefaultBlock->CollectFormats(pool);
    int blocks = 0;
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p; ++blocks)
        static_cast<const CUnitArray*>(rd->m_rows.List()->GetNext(p))->CollectFormats(pool, GetColumnCount());
    return blocks;
}

int CRegularForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    CWaitCursor wait;
    SerializeVersionBlock(ar, version);
    if (ar.IsStoring()) {
        if (!rd->m_pDefaultBlock)
            rd->m_pDefaultBlock = new CContentBlock(0, nullptr);
        rd->m_pDefaultBlock->WriteFormat(ar);
        ar << rd->m_nAreaHeight << int(d->m_origin.x) << int(d->m_origin.y);
        SerializeLineStyles(ar);
        ar << rd->m_nDefColWidth << rd->m_nRowHeight << rd->m_nRowLimit;
        WriteColumnsAndRows(ar, pooled, pool);
        SerializeButtons(ar);
        return 1;
    }

    // A form is read into an empty one: what it held before goes.
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    DeleteColumns();
    while (!rd->m_rows.List()->IsEmpty())
        delete static_cast<CUnitArray*>(rd->m_rows.List()->RemoveHead());
    rd->m_rows.Top() = rd->m_rows.Cur() = RowPosition();
    rd->m_posMerge = nullptr;

    rd->m_pDefaultBlock->ReadFormat(ar);
    const int height = ReadInt(ar);
    const int left = ReadInt(ar);
    const int top = ReadInt(ar);
    if (height < 0 || !InStoredRange(height) || !InStoredRange(left) || !InStoredRange(top))
        ThrowDamaged();
    const bool rescale = pooled && g_bLoadRescale;
    if (rescale) {
        const int newTop = Scaled(float(top), g_fLoadRescaleY);
        const int newLeft = Scaled(float(left), g_fLoadRescaleX);
        // The bottom edge is scaled where it lies, so no rounding drifts into it.
        rd->m_nAreaHeight = Scaled(float(top + height), g_fLoadRescaleY) - newTop;
        d->m_origin = CPoint(newLeft, newTop);
    } else {
        rd->m_nAreaHeight = height;
        d->m_origin = CPoint(left, top);
    }
    SerializeLineStyles(ar);
    rd->m_nDefColWidth = ReadInt(ar);
    rd->m_nRowHeight = ReadInt(ar);
    rd->m_nRowLimit = ReadInt(ar);
    if (rd->m_nDefColWidth < 0 || !InStoredRange(rd->m_nDefColWidth) || rd->m_nRowHeight < 0 || !InStoredRange(rd->m_nRowHeight)
        || rd->m_nRowLimit < 1 || !InStoredRange(rd->m_nRowLimit))
        ThrowDamaged();
    if (rescale) {
        rd->m_nDefColWidth = Scaled(float(rd->m_nDefColWidth), g_fLoadRescaleX);
        rd->m_nRowHeight = Scaled(float(rd->m_nRowHeight), g_fLoadRescaleY);
    }
    ReadColumns(ar, rescale ? 1 : 0, left);
    ReadRowBlocks(ar, pooled, pool, GetColumnCount());
    SerializeButtons(ar);
    rd->m_rows.Top() = rd->m_rows.Cur() = RowPosition{rd->m_rows.List()->GetHeadPosition(), 0, 0};
    rd->m_nCurCol = 0;
    d->m_bLatticeReady = 1;
    RebuildColumnDefaults();
    return 1;
}

void CRegularForm::SerializeLineStyles(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteStyle(ar, rd->m_lsDefault);
        WriteStyle(ar, rd->m_lsInner);
        for (const CLineStyle& border : rd->m_lsBorder)
            WriteStyle(ar, border);
        return;
    }
    rd->m_lsDefault = ReadStyle(ar);
    rd->m_lsInner = ReadStyle(ar);
    for (CLineStyle& border : rd->m_lsBorder)
        border = ReadStyle(ar);
}

void CRegularForm::WriteColumnsAndRows(CArchive& ar, int pooled, CArchiveRecordPool* pool)
{
    const int columns = GetColumnCount();
    ar << columns;
    for (int c = 0; c < columns; ++c) {
        ar << GetColumnWidth(c);
        WriteStyle(ar, *GetColumnLineStyle(c));
        GetColumnBinding(c)->Serialize(ar);
    }
    ar << int(rd->m_rows.List()->GetCount());
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;)
        static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p))->Serialize(ar, columns, pooled, pool);
}

// The columns and the row blocks exactly as written: the blocks are not laid
// over the row limit again, so an undo gets the very blocks back.
void CRegularForm::ReadColumnsAndRowsAsWritten(CArchive& ar)
{
    ReadColumns(ar, 0, d->m_origin.x);
    const int count = ReadInt(ar);
    if (count <= 0)
        ThrowDamaged();
    ar.EnsureBytesLeft(ULONGLONG(count) * kLeastBlockBytes);
    for (int i = 0; i < count; ++i) {
        auto block = std::make_unique<CUnitArray>();
        block->Serialize(ar, GetColumnCount(), 0, nullptr);
        rd->m_rows.List()->AddTail(block.release());
    }
}

void CRegularForm::ReadColumns(CArchive& ar, int rescale, int storedLeft)
{
    const int columns = ReadInt(ar);
    if (columns < 0)
        ThrowDamaged();
    ar.EnsureBytesLeft(ULONGLONG(columns) * kLeastColumnBytes);
    // With rescaling each right edge is scaled where it lies, from the stored left on.
    long long oldRight = storedLeft;
    int newRight = d->m_origin.x;
    for (int c = 0; c < columns; ++c) {
        int width = ReadInt(ar);
        if (width < 0 || !InStoredRange(width))
            ThrowDamaged();
        oldRight += width;
        if (oldRight >= kStoredValueLimit)
            ThrowDamaged();
        if (rescale) {
            const int right = Scaled(float(oldRight), g_fLoadRescaleX);
            width = right - newRight;
            newRight = right;
        }
        const CLineStyle style = ReadStyle(ar);
        auto binding = std::make_unique<CUnitField>(1, 0);
        binding->Serialize(ar);
        rd->m_aColWidths.Add(DWORD(width));
        rd->m_aEditUnits.Add(nullptr);
        rd->m_aEditUnits2.Add(nullptr);
        rd->m_aColLineStyles.Add(new CLineStyle(style));
        rd->m_aBindings.Add(binding.release());
    }
}

void CRegularForm::ReadRowBlocks(CArchive& ar, int pooled, CArchiveRecordPool* pool, int columns)
{
    GetFirstRowBlock();
    const int count = ReadInt(ar);
    if (count < 0)
        ThrowDamaged();
    ar.EnsureBytesLeft(ULONGLONG(count) * kLeastBlockBytes);
    POSITION pos = rd->m_rows.List()->GetHeadPosition();
    int start = 0; // counted from pos
    for (int i = 0; i < count; ++i) {
        CUnitArray* block = SplitRowBlockAt(&pos, start);
        if (!block) // more rows than the form holds
            ThrowDamaged();
        const int reaching = block->GetFurtherRows();
        block->Serialize(ar, columns, pooled, pool);
        // The next stored block starts after the rows this one was stored with.
        start = block->GetFurtherRows() + 1;
        block->SetFurtherRows(reaching);
    }
}

void CRegularForm::RebuildColumnDefaults()
{
    rd->m_aColDefaults.clear();
    const CPtrList& rows = *rd->m_rows.List();
    const CUnitArray* first = rows.IsEmpty() ? nullptr : static_cast<const CUnitArray*>(rows.GetHead());
    for (int c = 0; c < GetColumnCount(); ++c) {
        ColumnDefaultFormat format;
        if (const CContentBlock* cell = first ? first->GetCell(c) : nullptr) {
            format.backColour = cell->GetBackColour();
            format.vertAlignment = cell->GetVertAlignment();
            format.horzAlignment = cell->GetHorzAlignment();
            cell->GetDefaultFormat(&format.run);
        } else {
            format.run = DefaultContentRunFormat();
        }
        format.run.charCount = 0;
        format.run.object = nullptr;
        rd->m_aColDefaults.push_back(format);
    }
}
