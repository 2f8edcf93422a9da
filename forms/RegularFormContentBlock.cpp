// A regular form showing the rows of one cell: the inner form of a combined
// form is one object for every master row, and each row's cell carries the
// rows, record set and scroll position the form shows for it.
#include "forms/RegularForm.h"

#include "units/ContentBlock.h"

void CRegularForm::SaveContentBlockPosition()
{
    if (!m_pCurBlock)
        return;
    SavedRowPosition position;
    position.topBlock = m_top.block;
    position.topRow = m_top.row;
    position.topOffset = m_top.offset;
    position.currentBlock = m_cur.block;
    position.currentOffset = m_cur.offset;
    position.currentColumn = m_nCurCol;
    position.currentRow = m_cur.row;
    // The window on the cell's records goes with it: the form serves other cells meanwhile.
    SavedRecordCounters counters;
    if (m_pCurBlock->GetRecordset())
        counters = SavedRecordCounters{m_nRowCount, m_nRowCount - m_nAppendRows, m_nCurRecord, m_nTopRecord};
    m_pCurBlock->SavePosition(position, counters);
}

void CRegularForm::TakeRecordCounters(const CContentBlock& block)
{
    // Counters of a cell without records would be another cell's.
    if (!block.GetRecordset())
        return;
    const SavedRecordCounters& counters = block.GetSavedCounters();
    m_nRowCount = counters.rowCount;
    m_nCurRecord = counters.currentRecord;
    m_nTopRecord = counters.topRecord;
}

void CRegularForm::SetContentBlock(CContentBlock* block, int reload)
{
    if (!block) {
        if (!m_pCurBlock)
            return;
        m_pRows = m_pOwnRows;
        m_pRecordset = m_pOwnRecordset;
        m_pOwnRows = nullptr;
        m_pOwnRecordset = nullptr;
        m_pRecordsetBlock = nullptr;
        m_pCurBlock = nullptr;
        // A sub-structure has no rows of its own: it shows none until the next cell.
        m_bSubForm = m_pRows ? 0 : 1;
        ResetScrollPosition();
        m_cur.block = m_top.block = m_pRows ? m_pRows->GetHeadPosition() : nullptr;
        return;
    }
    if (!m_pCurBlock) {
        m_pOwnRows = m_pRows;
        m_pOwnRecordset = m_pRecordset;
    }
    m_pCurBlock = block;
    m_bSubForm = 1;
    if (block->NestedRows().IsEmpty())
        block->InitNestedRows(this);
    m_pRows = &block->NestedRows();
    m_pRecordset = block->GetRecordset();
    m_pRecordsetBlock = block;
    TakeRecordCounters(*block);
    if (!reload) {
        ResetScrollPosition();
        m_cur.block = m_top.block = m_pRows->GetHeadPosition();
        return;
    }
    SavedRowPosition position;
    block->RestorePosition(&position, nullptr, nullptr);
    // A position from before the rows were rebuilt names blocks that are gone.
    if (!position.currentBlock || !position.topBlock || position.currentRow < 0 || position.topRow < 0) {
        ResetScrollPosition();
        m_cur.block = m_top.block = m_pRows->GetHeadPosition();
        return;
    }
    m_cur.block = position.currentBlock;
    m_cur.offset = position.currentOffset;
    m_cur.row = position.currentRow;
    m_nCurCol = std::max(0, position.currentColumn);
    m_top.block = position.topBlock;
    m_top.row = position.topRow;
    m_top.offset = position.topOffset;
}
