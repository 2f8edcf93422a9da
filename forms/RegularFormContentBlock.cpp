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
    position.topBlock = m_rows.Top().block;
    position.topRow = m_rows.Top().row;
    position.topOffset = m_rows.Top().offset;
    position.currentBlock = m_rows.Cur().block;
    position.currentOffset = m_rows.Cur().offset;
    position.currentColumn = m_nCurCol;
    position.currentRow = m_rows.Cur().row;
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
        m_rows.SetList(m_rows.OwnList());
        m_pRecordset = m_pOwnRecordset;
        m_rows.SetOwnList(nullptr);
        m_pOwnRecordset = nullptr;
        m_pRecordsetBlock = nullptr;
        m_pCurBlock = nullptr;
        // A sub-structure has no rows of its own: it shows none until the next cell.
        m_bSubForm = m_rows.List() ? 0 : 1;
        ResetScrollPosition();
        m_rows.Cur().block = m_rows.Top().block = m_rows.List() ? m_rows.List()->GetHeadPosition() : nullptr;
        return;
    }
    if (!m_pCurBlock) {
        m_rows.SetOwnList(m_rows.List());
        m_pOwnRecordset = m_pRecordset;
    }
    m_pCurBlock = block;
    m_bSubForm = 1;
    if (block->NestedRows().IsEmpty())
        block->InitNestedRows(this);
    m_rows.SetList(&block->NestedRows());
    m_pRecordset = block->GetRecordset();
    m_pRecordsetBlock = block;
    TakeRecordCounters(*block);
    if (!reload) {
        ResetScrollPosition();
        m_rows.Cur().block = m_rows.Top().block = m_rows.List()->GetHeadPosition();
        return;
    }
    SavedRowPosition position;
    block->RestorePosition(&position, nullptr, nullptr);
    // A position from before the rows were rebuilt names blocks that are gone.
    if (!position.currentBlock || !position.topBlock || position.currentRow < 0 || position.topRow < 0) {
        ResetScrollPosition();
        m_rows.Cur().block = m_rows.Top().block = m_rows.List()->GetHeadPosition();
        return;
    }
    m_rows.Cur().block = position.currentBlock;
    m_rows.Cur().offset = position.currentOffset;
    m_rows.Cur().row = position.currentRow;
    m_nCurCol = std::max(0, position.currentColumn);
    m_rows.Top().block = position.topBlock;
    m_rows.Top().row = position.topRow;
    m_rows.Top().offset = position.topOffset;
}
