// A nested cell's rows: finding, aggregating and searching its cells, removing
// its empty blocks, and the position a form last stood at in them.
#include "units/ContentBlock.h"

#include "platform/dao/DaoRecordset.h"
#include "units/ContentBlockCells.h"


namespace {

// Works on the list of row blocks in a nested cell, where a block can stand for several rows, so a
// row number is the sum of the spans before it. Lookup and search both count this way. The saved
// position holds list positions into the same list, so the calls that remove blocks also move or
// reset it. InitNestedRows lets a host fill the list and then points the saved position at its
// head.
CUnitArray* BlockAt(const CPtrList& rows, POSITION pos)
{
    return static_cast<CUnitArray*>(rows.GetAt(pos));
}

} // namespace

// Finds a block only by its first row. With spans 1, 3 and 1, row 1 gives the second block and row
// 4 the third, but rows 2 and 3 lie inside the second and give null. On null, *pos is not written.
CUnitArray* CContentBlock::FindRowBlock(int row, POSITION* pos) const
{
    int start = 0;
    for (POSITION p = m_nestedRows.GetHeadPosition(); p && start <= row;) {
        const POSITION at = p;
        CUnitArray* block = static_cast<CUnitArray*>(m_nestedRows.GetNext(p));
        if (start == row) {
            if (pos)
                *pos = at;
            return block;
        }
        start += block->GetRowSpan();
    }
    return nullptr;
}

// A row that starts no block, a column out of range and an empty slot all give an empty string.
CString CContentBlock::GetCellText(int row, int column) const
{
    const CUnitArray* block = FindRowBlock(row);
    const CContentBlock* cell = block && column >= 0 && column < block->GetSize() ? block->GetCell(column) : nullptr;
    return cell ? cell->GetFirstParagraph() : CString();
}

double CContentBlock::AggregateCells(int kind, const int rect[4], int* allEmpty) const
{
    return IsLeaf() ? 0.0 : AggregateRowBlocks(m_nestedRows, kind, rect, allEmpty);
}

// In a leaf, row and column are the paragraph's index and the character offset of the match. In a
// nested cell they are the first row of the block and the column of the cell that holds it. Both
// are -1 when nothing is found.
int CContentBlock::FindText(const char* text, int forward, int* row, int* column) const
{
    *row = *column = -1;
    if (m_nestedRows.IsEmpty()) {
        int index = forward ? 0 : m_texts.GetCount() - 1;
        for (POSITION p = forward ? m_texts.GetHeadPosition() : m_texts.GetTailPosition(); p;) {
            const CString& paragraph = forward ? m_texts.GetNext(p) : m_texts.GetPrev(p);
            // The direction decides the order of the paragraphs; within one, Find gives the first
            // match either way.
            const int at = paragraph.Find(text);
            if (at >= 0) {
                *row = index;
                *column = at;
                return 1;
            }
            index += forward ? 1 : -1;
        }
        return 0;
    }
    int start = 0;
    // A backward search starts from the total and takes off each span before looking in the block.
    // With spans 1, 3 and 1 the total is 5, and the blocks are searched as rows 4, 1 and 0.
    if (!forward)
        for (POSITION p = m_nestedRows.GetHeadPosition(); p;)
            start += static_cast<CUnitArray*>(m_nestedRows.GetNext(p))->GetRowSpan();
    for (POSITION p = forward ? m_nestedRows.GetHeadPosition() : m_nestedRows.GetTailPosition(); p;) {
        const CUnitArray* block =
            static_cast<const CUnitArray*>(forward ? m_nestedRows.GetNext(p) : m_nestedRows.GetPrev(p));
        if (!forward)
            start -= block->GetRowSpan();
        for (int c = 0; c < block->GetSize(); ++c) {
            int r = 0, at = 0;
            // The inner position is dropped, since the caller is told which cell matched and not
            // where in it.
            if (block->GetCell(c) && block->GetCell(c)->FindText(text, forward, &r, &at)) {
                *row = start;
                *column = c;
                return 1;
            }
        }
        if (forward)
            start += block->GetRowSpan();
    }
    return 0;
}

void CContentBlock::InitNestedRows(IRowListHost* host)
{
    if (host)
        host->GetFirstRowBlockOf(&m_nestedRows);
    // Only the two block positions are set, so row numbers stored earlier by PresetPosition
    // survive.
    m_saved.topBlock = m_saved.currentBlock = m_nestedRows.GetHeadPosition();
}

void CContentBlock::DeleteNestedRows()
{
    while (!m_nestedRows.IsEmpty())
        delete static_cast<CUnitArray*>(m_nestedRows.RemoveHead());
    // The saved list positions pointed into the list just emptied and must go with it.
    m_saved = SavedRowPosition();
}

// The result tells whether anything was removed, not how many blocks.
int CContentBlock::RemoveEmptyNestedRows(int keep)
{
    int removed = 0;
    for (POSITION p = m_nestedRows.GetHeadPosition(); p;) {
        const POSITION at = p;
        CUnitArray* block = static_cast<CUnitArray*>(m_nestedRows.GetNext(p));
        POSITION before = at;
        m_nestedRows.GetPrev(before);
        // The head has no block before it to take over its rows, so it is passed over here and
        // dealt with after the loop.
        if (!before || !block->IsEmpty())
            continue;
        CUnitArray* previous = BlockAt(m_nestedRows, before);
        // A saved position in the block goes to the same row of the block before.
        if (m_saved.currentBlock == at) {
            m_saved.currentBlock = before;
            // The span is read before SetFurtherRows changes the block below. Offset 1 in the
            // removed block, after a block of span 3, becomes 4.
            m_saved.currentOffset += previous->GetRowSpan();
        }
        if (m_saved.topBlock == at) {
            m_saved.topBlock = before;
            m_saved.topOffset += previous->GetRowSpan();
        }
        // Several empty blocks in a row all end up in the same one: empty spans of 1 and 2 add 3
        // further rows to the block before them.
        previous->SetFurtherRows(previous->GetFurtherRows() + block->GetRowSpan());
        m_nestedRows.RemoveAt(at);
        delete block;
        removed = 1;
    }
    // With keep at 0, a single empty block goes too, and the cell becomes a leaf again.
    if (!keep && m_nestedRows.GetCount() == 1 && static_cast<CUnitArray*>(m_nestedRows.GetHead())->IsEmpty()) {
        DeleteNestedRows();
        removed = 1;
    }
    return removed;
}

void CContentBlock::SavePosition(const SavedRowPosition& position, const SavedRecordCounters& counters)
{
    m_saved = position;
    m_counters = counters;
}

void CContentBlock::RestorePosition(SavedRowPosition* position, SavedRecordCounters* counters,
                                    CDaoRecordset** recordset)
{
    // A negative topRow counts as nothing saved, and the caller gets the top of the list instead.
    if (m_saved.topRow < 0) {
        const POSITION head = m_nestedRows.GetHeadPosition();
        *position = SavedRowPosition{head, 0, 0, head, 0, 0, 0};
    } else {
        *position = m_saved;
    }
    if (counters)
        *counters = m_counters;
    if (recordset)
        *recordset = m_pRecordset;
}

// Meant for a cell whose rows are not there yet; once there are blocks the call does nothing.
void CContentBlock::PresetPosition(int row, int column)
{
    if (!m_nestedRows.IsEmpty())
        return;
    m_saved.topRow = m_saved.topOffset = 0;
    m_saved.currentRow = m_saved.currentOffset = row;
    m_saved.currentColumn = column;
}

void CContentBlock::ResetPosition()
{
    const POSITION head = m_nestedRows.GetHeadPosition();
    m_saved = SavedRowPosition{head, 0, 0, head, 0, 0, 0};
}
