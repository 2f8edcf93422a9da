// The stored content cell (all integers 32-bit):
//   int    1 with nested rows, else 0
//   nested:  int block count, int column count, then each row block
//            (CUnitArray::Serialize with the column count)
//   leaf:    int background colour, int vertical alignment, int paragraphs
//   CString  description
//   leaf:    the formatted text (SerializeFormattedText) of that many lines
// A reader builds what it reads aside and takes it only when all of it read.
#include "units/ContentBlock.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "units/ArchiveRecordPool.h"
#include "units/LayoutLine.h"
#include "units/ObjectInRect.h"
#include "units/TextRecords.h"
#include "units/UnitArray.h"
#include "units/UnitStorage.h"

#include <algorithm>
#include <memory>

namespace {

// Stores a content cell in an archive and reads it back, with nested cells handled by recursion
// through their row blocks. Serialize writes or reads the nested flag and branches on it, and
// ReadNested and ReadLeaf build the new content in local containers before replacing the old. The
// memory calls wrap Serialize in a memory file, and ReadFromMemory always fills a fresh cell,
// whose content TakeFrom or LoadNestedFromMemory then moves over. Lines, objects and row blocks
// are owned through raw pointers, so each move must leave exactly one owner.
constexpr UINT kMemoryGrowth = 1024;
constexpr UINT kArchiveBuffer = 4096;
constexpr int kLastVertAlignment = 2;
// A stored cell takes at least its nested flag and its description's length byte.
constexpr ULONGLONG kLeastCellBytes = 5;
// A row block takes at least its height, further rows and line style.
constexpr ULONGLONG kLeastBlockBytes = 32;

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

// A line is released as raw memory without a destructor, so its list of runs has to be deleted by
// hand first.
void FreeLines(myCPtrList& lines)
{
    while (!lines.IsEmpty()) {
        LayoutLine* line = static_cast<LayoutLine*>(lines.RemoveHead());
        if (line->runs) {
            line->runs->DeleteAll();
            delete line->runs;
        }
        ::operator delete(line);
    }
}

} // namespace

// Goes through the cells in the same form that Serialize stores them, and adds one record for each
// run of each leaf.
void CContentBlock::CollectFormats(CArchiveRecordPool* pool) const
{
    if (!m_nestedRows.IsEmpty()) {
        for (POSITION p = m_nestedRows.GetHeadPosition(); p;) {
            const CUnitArray* block = static_cast<const CUnitArray*>(m_nestedRows.GetNext(p));
            block->CollectFormats(pool, block->GetSize());
        }
        return;
    }
    BYTE record[kRunFormatBytes];
    for (POSITION p = m_lines.GetHeadPosition(); p;) {
        const myCPtrList* runs = static_cast<const LayoutLine*>(m_lines.GetNext(p))->runs;
        for (POSITION r = runs->GetHeadPosition(); r;) {
            RunFormat probe = *static_cast<const RunFormat*>(runs->GetNext(r));
            // The length is cleared in a copy, so that it does not make the records of otherwise
            // equal formats differ.
            probe.charCount = 0;
            StoreRunFormat(probe, record);
            pool->Add(record);
        }
    }
}

void CContentBlock::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool)
{
    if (!ar.IsStoring()) {
        // Only 0 and 1 are accepted; any other flag means damaged data and throws before the cell
        // is touched.
        const int nested = ReadInt(ar);
        if (nested == 1)
            ReadNested(ar, pooled, pool);
        else if (nested == 0)
            ReadLeaf(ar, pooled, pool);
        else
            ThrowDamaged();
        return;
    }
    const bool nested = !m_nestedRows.IsEmpty();
    ar << int(nested ? 1 : 0);
    if (nested) {
        // The first block's size is written as the column count for all of them, so the blocks of
        // a cell must have equally many columns.
        const int columns = static_cast<const CUnitArray*>(m_nestedRows.GetHead())->GetSize();
        ar << int(m_nestedRows.GetCount()) << columns;
        for (POSITION p = m_nestedRows.GetHeadPosition(); p;)
            static_cast<CUnitArray*>(m_nestedRows.GetNext(p))->Serialize(ar, columns, pooled, pool);
        ar << m_strDescription;
        return;
    }
    ar << int(m_crBack) << m_nVertAlign << int(m_texts.GetCount());
    ar << m_strDescription;
    SerializeFormattedText(ar, &m_objects, &m_texts, &m_lines, m_texts.GetCount(), 0, pooled, pool);
}

void CContentBlock::ReadNested(CArchive& ar, int pooled, CArchiveRecordPool* pool)
{
    const int count = ReadInt(ar);
    const int columns = ReadInt(ar);
    if (count < 1 || columns < 0)
        ThrowDamaged();
    // The counts are held against the bytes that are left before any block is built. Two blocks of
    // three columns need at least 2 * (32 + 3 * 5) = 94 bytes.
    ar.EnsureBytesLeft(ULONGLONG(count) * (kLeastBlockBytes + ULONGLONG(columns) * kLeastCellBytes));
    std::vector<std::unique_ptr<CUnitArray>> blocks;
    blocks.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto block = std::make_unique<CUnitArray>(0);
        // The block gets its empty cells first, so that Serialize finds one for each stored
        // column.
        for (int c = 0; c < columns; ++c)
            block->Add(new CContentBlock(0, nullptr));
        block->Serialize(ar, columns, pooled, pool);
        blocks.push_back(std::move(block));
    }
    CString description;
    ar >> description;
    // The old rows go only after the description has been read, so an exception up to here leaves
    // the cell as it was and the vector frees the new blocks.
    DeleteNestedRows();
    for (auto& block : blocks)
        m_nestedRows.AddTail(block.release());
    m_strDescription = description;
    // DeleteNestedRows cleared the saved position; now that the new blocks are in the list, it can
    // point at their head.
    ResetPosition();
}

void CContentBlock::ReadLeaf(CArchive& ar, int pooled, CArchiveRecordPool* pool)
{
    const int colour = ReadInt(ar);
    const int vertical = ReadInt(ar);
    const int paragraphs = ReadInt(ar);
    if (vertical < 0 || vertical > kLastVertAlignment || paragraphs < 0)
        ThrowDamaged();
    // A paragraph takes at least its length byte.
    ar.EnsureBytesLeft(ULONGLONG(paragraphs));
    CString description;
    ar >> description;
    CStringList texts;
    myCPtrList lines;
    CPtrArray objects;
    // If reading throws, this frees the lines and objects made so far. After success both
    // containers have been emptied into the cell, and it finds nothing to free.
    struct Guard {
        myCPtrList& lines;
        CPtrArray& objects;
        ~Guard()
        {
            FreeLines(lines);
            for (int i = 0; i < objects.GetSize(); ++i)
                delete static_cast<CObjectInRect*>(objects[i]);
        }
    } guard{lines, objects};
    if (!SerializeFormattedText(ar, &objects, &texts, &lines, paragraphs, 0, pooled, pool))
        ThrowDamaged(); // a text of another version: what follows cannot be read
    // A line's spacing in pixels is not stored: it is what its heights leave.
    for (POSITION p = lines.GetHeadPosition(); p;) {
        LayoutLine* line = static_cast<LayoutLine*>(lines.GetNext(p));
        // A total height of 20 with a text height of 16 gives 4 pixels; a total below the text
        // height gives 0.
        line->spacingPixels = std::max(0, line->totalHeight - line->textHeight);
    }
    FreeTextModel();
    FreeObjects();
    DeleteNestedRows();
    while (!lines.IsEmpty())
        m_lines.AddTail(lines.RemoveHead());
    while (!texts.IsEmpty())
        m_texts.AddTail(texts.RemoveHead());
    for (int i = 0; i < objects.GetSize(); ++i)
        m_objects.Add(objects[i]);
    // The pointers now belong to m_objects; left here too, they would be deleted by the guard on
    // return.
    objects.RemoveAll();
    m_crBack = COLORREF(colour);
    m_nVertAlign = vertical;
    m_strDescription = description;
}

// Moves the content and its ownership, leaving the other cell without text, objects and rows. The
// other must not be this same cell, because this one is emptied first.
void CContentBlock::TakeFrom(CContentBlock& other)
{
    FreeTextModel();
    FreeObjects();
    DeleteNestedRows();
    while (!other.m_lines.IsEmpty())
        m_lines.AddTail(other.m_lines.RemoveHead());
    while (!other.m_texts.IsEmpty())
        m_texts.AddTail(other.m_texts.RemoveHead());
    for (int i = 0; i < other.m_objects.GetSize(); ++i)
        m_objects.Add(other.m_objects[i]);
    // Without this, both cells would hold the same objects and each would free them.
    other.m_objects.RemoveAll();
    while (!other.m_nestedRows.IsEmpty())
        m_nestedRows.AddTail(other.m_nestedRows.RemoveHead());
    // Moving the blocks made new list positions: the saved ones start at the top.
    if (m_nestedRows.IsEmpty())
        m_saved = SavedRowPosition();
    else
        ResetPosition();
    m_crBack = other.m_crBack;
    m_nVertAlign = other.m_nVertAlign;
    m_strDescription = other.m_strDescription;
}

std::vector<BYTE> CContentBlock::SaveToMemory()
{
    CMemFile file(kMemoryGrowth);
    {
        // The archive buffers what it writes, so it is closed and gone before the file's length is
        // taken.
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        Serialize(ar, 0, nullptr);
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    // Writing left the file position at the end, and reading has to start from the beginning.
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Gives null for empty input and for any archive or file exception, so callers have a single
// failure to test.
std::unique_ptr<CContentBlock> CContentBlock::ReadFromMemory(const BYTE* bytes, int length)
{
    if (!bytes || length <= 0)
        return nullptr;
    auto cell = std::make_unique<CContentBlock>(0, nullptr);
    try {
        CMemFile file(const_cast<BYTE*>(bytes), UINT(length));
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        cell->Serialize(ar, 0, nullptr);
        ar.Close();
        // The buffer belongs to the caller, so the file lets go of it before it is destroyed.
        file.Detach();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    return cell;
}

BOOL CContentBlock::LoadFromMemory(const BYTE* bytes, int length)
{
    std::unique_ptr<CContentBlock> read = ReadFromMemory(bytes, length);
    if (!read)
        return FALSE;
    // The text is reset only once the new cell has been read in full, so a failed load leaves this
    // cell unchanged.
    ResetText();
    TakeFrom(*read);
    m_bModified = 1;
    return TRUE;
}

// A leaf gives an empty vector, which LoadNestedFromMemory answers with FALSE, keeping the rows it
// has.
std::vector<BYTE> CContentBlock::SaveNestedToMemory()
{
    return m_nestedRows.IsEmpty() ? std::vector<BYTE>() : SaveToMemory();
}

// Only the row blocks are taken; the stored description is dropped. A stored leaf also reads
// successfully, and then the cell is left without nested rows.
BOOL CContentBlock::LoadNestedFromMemory(const BYTE* bytes, int length)
{
    std::unique_ptr<CContentBlock> read = ReadFromMemory(bytes, length);
    if (!read)
        return FALSE;
    DeleteNestedRows();
    while (!read->m_nestedRows.IsEmpty())
        m_nestedRows.AddTail(read->m_nestedRows.RemoveHead());
    ResetPosition();
    return TRUE;
}
