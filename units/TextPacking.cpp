// Packed-text blocks of a unit's lines and the unit's use of the process-wide
// run-format pool.
#include "units/TextPacking.h"

#include "platform/core/Exception.h"
#include "units/RunFormatPool.h"
#include "units/TextRecords.h"
#include "units/Unit_p.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Copies byte by byte because a position in a block need not be aligned for an int; the value is
// in the machine's own byte order.
int32_t GetInt(const BYTE* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void PutInt(BYTE* p, int32_t v)
{
    std::memcpy(p, &v, 4);
}

} // namespace

// Checks a block's head before its counts are used to walk the sections. A null or too short block
// leaves `head` untouched, but a later failure leaves it filled with the rejected values, so
// callers must go by the result.
BOOL ReadPackedTextHead(const BYTE* block, int size, PackedTextHead* head)
{
    using namespace packed_text;
    if (!block || size < kPackedHeadBytes)
        return FALSE;
    head->type = GetInt(block + kType);
    head->totalSize = GetInt(block + kTotalSize);
    head->firstLine = GetInt(block + kFirstLine);
    head->lastLine = GetInt(block + kLastLine);
    head->startOffset = GetInt(block + kStartOffset);
    head->endOffset = GetInt(block + kEndOffset);
    head->paragraph = GetInt(block + kParagraph);
    head->paragraphStart = GetInt(block + kParagraphStart);
    head->paragraphEnd = GetInt(block + kParagraphEnd);
    head->pairCount = GetInt(block + kPairCount);
    head->lineCount = GetInt(block + kLineCount);
    if (head->totalSize != size || head->pairCount < 0 || head->lineCount < 0)
        return FALSE;
    // Summed in long long, since counts read from the block could overflow an int product and make
    // an oversized block seem to fit.
    const long long fixed =
        kPackedHeadBytes + 1LL * kPairBytes * head->pairCount + 1LL * kLayoutLineBytes * head->lineCount;
    // The texts take at least their zero bytes.
    return fixed + head->lineCount <= size;
}

// ---- the pool ---------------------------------------------------------------

RunFormat* CUnit::ApplyPooledRunFormat(int n)
{
    RunFormat* entry = RunFormatPool::GetAt(n);
    if (entry)
        ConvertRunFontSize(entry, 1);
    return entry;
}

BOOL CUnit::ApplyPooledFormatToFirstRun(int n)
{
    const POSITION first = GetFirstLinePos();
    RunFormat* entry = n >= 0 && first ? ApplyPooledRunFormat(n) : nullptr;
    if (!entry)
        return FALSE;
    myCPtrList* runs = LineAt(first)->runs;
    RunFormat* run = static_cast<RunFormat*>(runs->GetHead());
    // The character count and the object belong to this run's place in the text, not to its
    // format, so they are kept across the whole-struct copy.
    const int32_t count = run->charCount;
    CObjectInRect* object = run->object;
    *run = *entry;
    run->charCount = count;
    run->object = object;
    ConvertRunFontSize(run, 1);
    return TRUE;
}

// Gives -1 for a unit without lines, a value ApplyPooledFormatToFirstRun turns down.
int CUnit::GetFirstRunFormatIndex() const
{
    const POSITION first = GetFirstLinePos();
    if (!first)
        return -1;
    return InternRunFormat(static_cast<const RunFormat*>(LineAt(first)->runs->GetHead()));
}

// Lists the runs of the whole unit in line order, one pair of pool index and character count each.
// The first pass sets `count`, which is all a `countOnly` caller gets. The returned array belongs
// to the caller, to be freed with delete[].
RunPair* CUnit::GetRunFormatIndexes(int* count, BOOL countOnly) const
{
    int n = 0;
    for (POSITION p = GetFirstLinePos(); p;)
        n += static_cast<const LayoutLine*>(m_pLineList->GetNext(p))->runs->GetCount();
    *count = n;
    if (countOnly)
        return nullptr;
    std::unique_ptr<RunPair[]> pairs;
    try {
        pairs.reset(new RunPair[size_t(n)]);
    } catch (const std::bad_alloc&) {
        *count = 0;
        // Callers see a failed allocation as the platform's memory exception, with the count
        // already back at 0.
        AfxThrowMemoryException();
    }
    int i = 0;
    for (POSITION p = GetFirstLinePos(); p;) {
        const myCPtrList* runs = static_cast<const LayoutLine*>(m_pLineList->GetNext(p))->runs;
        for (POSITION r = runs->GetHeadPosition(); r; ++i) {
            const RunFormat* run = static_cast<const RunFormat*>(runs->GetNext(r));
            pairs[size_t(i)] = {InternRunFormat(run), run->charCount};
        }
    }
    return pairs.release();
}

BOOL CUnit::IsRunFormatDifferent(const RunFormat* a, const RunFormat* b)
{
    return SameRunFormat(*a, *b) ? FALSE : TRUE;
}

// ---- choosing the lines -------------------------------------------------------

BOOL CUnit::GetOrderedSelection(int* firstLine, int* firstOffset, int* lastLine, int* lastOffset) const
{
    // Without a selection under way or with an end missing, the four outputs are left as they
    // were.
    if (!m_bSelecting || !m_posSelAnchorLine || !m_posSelEndLine)
        return FALSE;
    const int anchor = GetLineIndex(m_posSelAnchorLine);
    const int end = GetLineIndex(m_posSelEndLine);
    const bool anchorFirst = anchor < end || (anchor == end && m_nAnchorOffset <= m_nEndOffset);
    *firstLine = anchorFirst ? anchor : end;
    *firstOffset = anchorFirst ? m_nAnchorOffset : m_nEndOffset;
    *lastLine = anchorFirst ? end : anchor;
    *lastOffset = anchorFirst ? m_nEndOffset : m_nAnchorOffset;
    return TRUE;
}

// Chooses the inclusive span of lines that all the packers below work on: the selection when
// `range` is null, else the range. Each packer calls it again, so text and selection must not
// change while one block is being built.
BOOL CUnitTextPacker::GetPackLines(const PackRange* range, int* first, int* last) const
{
    const int lines = m_unit.m_pLineList ? m_unit.m_pLineList->GetCount() : 0;
    if (!range) {
        int firstOffset = 0, lastOffset = 0;
        return m_unit.GetOrderedSelection(first, &firstOffset, last, &lastOffset);
    }
    *first = range->firstLine;
    if (*first < 0 || *first >= lines)
        return FALSE;
    // Without word wrap the range's own last line counts and must lie within the unit. With it
    // that line is ignored and the end is found from the character count.
    if (!m_unit.m_bWordWrap) {
        *last = range->lastLine;
        return *last >= *first && *last < lines;
    }
    // Further lines while the characters taken fall short of the count: a
    // range ending exactly at a line's end stops there.
    POSITION text = m_unit.FindLineText(*first);
    // With lines of 10, 5 and 8 characters, a start offset of 4 and a count of 11, the first line
    // gives 6 and the second brings it to 11, so `last` is first + 1. If the text runs out first,
    // the last line is taken.
    long long taken = m_unit.TextAt(text).GetLength() - range->startOffset;
    *last = *first;
    m_unit.m_pTextList->GetNext(text);
    while (taken < range->count && text) {
        taken += m_unit.m_pTextList->GetNext(text).GetLength();
        ++*last;
    }
    return TRUE;
}

// ---- the sections -------------------------------------------------------------

RunPair* CUnitTextPacker::PackRunPairs(int* count, const PackRange* range)
{
    // Counts the runs of the chosen lines, then fills an array of exactly that size. Runs are
    // taken whole, even where the selection starts or ends inside one.
    int first = 0, last = 0;
    *count = 0;
    if (!GetPackLines(range, &first, &last))
        return nullptr;
    int n = 0;
    POSITION p = m_unit.FindLine(first);
    for (int i = first; i <= last; ++i)
        n += static_cast<const LayoutLine*>(m_unit.m_pLineList->GetNext(p))->runs->GetCount();
    std::unique_ptr<RunPair[]> pairs(new RunPair[size_t(n)]);
    int k = 0;
    p = m_unit.FindLine(first);
    for (int i = first; i <= last; ++i) {
        const myCPtrList* runs = static_cast<const LayoutLine*>(m_unit.m_pLineList->GetNext(p))->runs;
        for (POSITION r = runs->GetHeadPosition(); r; ++k) {
            const RunFormat* run = static_cast<const RunFormat*>(runs->GetNext(r));
            pairs[size_t(k)] = {InternRunFormat(run), run->charCount};
        }
    }
    *count = n;
    return pairs.release();
}

// Joins the full texts of the chosen lines, each closed by its zero byte, so an empty line still
// takes one byte. Offsets within the first and last line do not cut the text; PackText stores them
// in the head instead.
BYTE* CUnitTextPacker::PackLineTexts(int* size, const PackRange* range)
{
    int first = 0, last = 0;
    *size = 0;
    if (!GetPackLines(range, &first, &last))
        return nullptr;
    int n = 0;
    POSITION p = m_unit.FindLineText(first);
    for (int i = first; i <= last; ++i)
        n += m_unit.m_pTextList->GetNext(p).GetLength() + 1;
    std::unique_ptr<BYTE[]> texts(new BYTE[size_t(n)]);
    BYTE* at = texts.get();
    p = m_unit.FindLineText(first);
    for (int i = first; i <= last; ++i) {
        const CString& text = m_unit.m_pTextList->GetNext(p);
        std::memcpy(at, text.GetString(), size_t(text.GetLength()) + 1); // with its zero byte
        at += text.GetLength() + 1;
    }
    *size = n;
    return texts.release();
}

// Stores one fixed-size record per chosen line, so record i starts at i * kLayoutLineBytes. The
// caller owns the array.
BYTE* CUnitTextPacker::PackLineRecords(int* count, const PackRange* range)
{
    int first = 0, last = 0;
    *count = 0;
    if (!GetPackLines(range, &first, &last))
        return nullptr;
    const int n = last - first + 1;
    std::unique_ptr<BYTE[]> records(new BYTE[size_t(n) * kLayoutLineBytes]);
    POSITION p = m_unit.FindLine(first);
    for (int i = 0; i < n; ++i)
        StoreLayoutLine(*static_cast<const LayoutLine*>(m_unit.m_pLineList->GetNext(p)),
                        records.get() + i * kLayoutLineBytes);
    *count = n;
    return records.release();
}

// ---- the block ----------------------------------------------------------------

BYTE* CUnit::PackText(int type, const PackRange* range, int* size)
{
    *size = 0;
    int first = 0, last = 0;
    CUnitTextPacker packer(*this);
    // Settles that there are lines to pack before anything is allocated; on failure the result is
    // null and the size stays 0.
    if (!packer.GetPackLines(range, &first, &last))
        return nullptr;
    int pairCount = 0, textBytes = 0, lineCount = 0;
    const std::unique_ptr<RunPair[]> pairs(packer.PackRunPairs(&pairCount, range));
    const std::unique_ptr<BYTE[]> texts(packer.PackLineTexts(&textBytes, range));
    const std::unique_ptr<BYTE[]> records(packer.PackLineRecords(&lineCount, range));

    using namespace packed_text;
    // The sections follow the head in this order: run pairs, line texts, line records. Only the
    // texts vary in length per item, so the records start wherever the texts end.
    const int total = kPackedHeadBytes + kPairBytes * pairCount + textBytes + kLayoutLineBytes * lineCount;
    // Zero-filled, because the head words that do not apply to the unit's wrap mode are not
    // written below.
    std::unique_ptr<BYTE[]> block(new BYTE[size_t(total)]());
    BYTE* at = block.get() + kPackedHeadBytes;
    for (int i = 0; i < pairCount; ++i, at += kPairBytes) {
        PutInt(at, pairs[size_t(i)].poolIndex);
        PutInt(at + kWordBytes, pairs[size_t(i)].count);
    }
    std::memcpy(at, texts.get(), size_t(textBytes));
    std::memcpy(at + textBytes, records.get(), size_t(kLayoutLineBytes) * size_t(lineCount));

    // The range words: the selection's ends, or the explicit range.
    int startLine = first, startOffset = 0, endLine = last, endOffset = 0;
    long long chars = 0;
    if (!range) {
        GetOrderedSelection(&startLine, &startOffset, &endLine, &endOffset);
        if (startLine == endLine) {
            chars = endOffset - startOffset;
        } else {
            POSITION t = FindLineText(startLine);
            chars = m_pTextList->GetNext(t).GetLength() - startOffset;
            for (int i = startLine + 1; i < endLine; ++i)
                chars += m_pTextList->GetNext(t).GetLength();
            chars += endOffset;
        }
    } else {
        startLine = range->firstLine;
        startOffset = range->startOffset;
        endLine = range->lastLine;
        endOffset = range->endOffset;
        chars = range->count;
    }
    BYTE* head = block.get();
    PutInt(head + kType, type);
    PutInt(head + kTotalSize, total);
    PutInt(head + kPairCount, pairCount);
    PutInt(head + kLineCount, lineCount);
    PutInt(head + kFirstLine, startLine);
    PutInt(head + kStartOffset, startOffset);
    if (!m_bWordWrap) {
        PutInt(head + kLastLine, endLine);
        PutInt(head + kEndOffset, endOffset);
    } else {
        // Wrapped lines can break elsewhere after a change of width, so the range is also given as
        // a paragraph and offsets in it. The end is the start plus the characters counted above,
        // and the last line follows from the lines really packed.
        const POSITION line = FindLine(startLine);
        const int inParagraph = GetParagraphOffset(line, FindLineText(startLine), startOffset);
        PutInt(head + kLastLine, startLine + lineCount - 1);
        PutInt(head + kParagraph, GetParagraphIndex(line));
        PutInt(head + kParagraphStart, inParagraph);
        PutInt(head + kParagraphEnd, int32_t(inParagraph + chars));
    }
    *size = total;
    return block.release();
}

// Packs by selecting: it replaces the unit's current selection with the whole text, or the text
// from the second line on, and leaves it set afterwards.
BYTE* CUnit::PackWholeText(CDC* dc, int* size, BOOL fromSecondLine)
{
    (void)dc;
    *size = 0;
    const int lines = m_pLineList->GetCount();
    // Also keeps the start line valid below: with a single line there is no second line to find.
    if (lines == 1 && (fromSecondLine || TextAt(m_pTextList->GetHeadPosition()).IsEmpty()))
        return nullptr;
    const int startLine = fromSecondLine ? 1 : 0;
    // The anchor goes to the end of the text and the moving end to its start; GetOrderedSelection
    // puts them in text order when PackText asks.
    m_posSelAnchorLine = m_pLineList->GetTailPosition();
    m_posSelAnchorText = m_pTextList->GetTailPosition();
    m_nAnchorOffset = TextAt(m_posSelAnchorText).GetLength();
    m_posSelEndLine = FindLine(startLine);
    m_posSelEndText = FindLineText(startLine);
    m_nEndOffset = 0;
    m_nEndX = LineAt(m_posSelEndLine)->textX;
    m_nEndY = m_nTextTop + GetHeightAboveLine(m_posSelEndLine);
    // The anchor below the caret end, or right of it on one line.
    m_nAnchorY = m_nTextTop + GetHeightAboveLine(m_posSelAnchorLine);
    m_nAnchorX = m_nEndX + 1;
    if (m_posSelAnchorLine != m_posSelEndLine && m_nAnchorY <= m_nEndY)
        m_nAnchorY = m_nEndY + 1;
    // Must be set before PackText, which with a null range finds no lines unless a selection is
    // under way.
    m_bSelecting = 1;
    m_bSelectionMade = 1;
    return PackText(kPackWholeTextType, nullptr, size);
}
