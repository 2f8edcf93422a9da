// A regular form showing the rows of one cell: the inner form of a combined
// form is one object for every master row, and each row's cell carries the
// rows, record set and scroll position the form shows for it.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "units/ContentBlock.h"

void CRegularForm::SaveContentBlockPosition()
{
    if (!rd->m_pCurBlock)
        return;
    SavedRowPosition position;
    position.topBlock = rd->m_rows.Top().block;
    position.topRow = rd->m_rows.Top().row;
    position.topOffset = rd->m_rows.Top().offset;
    position.currentBlock = rd->m_rows.Cur().block;
    position.currentOffset = rd->m_rows.Cur().offset;
    position.currentColumn = rd->m_nCurCol;
    position.currentRow = rd->m_rows.Cur().row;
    // The window on the cell's records goes with it: the form serves other cells meanwhile.
    SavedRecordCounters counters;
    if (rd->m_pCurBlock->GetRecordset())
        counters = SavedRecordCounters{rd->m_nRowCount, rd->m_nRowCount - rd->m_nAppendRows, rd->m_nCurRecord, rd->m_nTopRecord};
    rd->m_pCurBlock->SavePosition(position, counters);
}

void CRegularForm::TakeRecordCounters(const CContentBlock& block)
{
    // Counters of a cell without records would be another cell's.
    if (!block.GetRecordset())
        return;
    const SavedRecordCounters& counters = block.GetSavedCounters();
    rd->m_nRowCount = counters.rowCount;
    rd->m_nCurRecord = counters.currentRecord;
    rd->m_nTopRecord = counters.topRecord;
}

void CRegularForm::SetContentBlock(CContentBlock* block, int reload)
{
    if (!block) {
        if (!rd->m_pCurBlock)
            return;
        rd->m_rows.SetList(rd->m_rows.OwnList());
        rd->m_pRecordset = rd->m_pOwnRecordset;
        rd->m_rows.SetOwnList(nullptr);
        rd->m_pOwnRecordset = nullptr;
        rd->m_pRecordsetBlock = nullptr;
        rd->m_pCurBlock = nullptr;
        // A sub-structure has no rows of its own: it shows none until the next cell.
        rd->m_bSubForm = rd->m_rows.List() ? 0 : 1;
        ResetScrollPosition();
        rd->m_rows.Cur().block = rd->m_rows.Top().block = rd->m_rows.List() ? rd->m_rows.List()->GetHeadPosition() : nullptr;
        return;
    }
    if (!rd->m_pCurBlock) {
        rd->m_rows.SetOwnList(rd->m_rows.List());
        rd->m_pOwnRecordset = rd->m_pRecordset;
    }
    rd->m_pCurBlock = block;
    rd->m_bSubForm = 1;
    if (block->NestedRows().IsEmpty())
        block->InitNestedRows(this);
    rd->m_rows.SetList(&block->NestedRows());
    rd->m_pRecordset = block->GetRecordset();
    rd->m_pRecordsetBlock = block;
    TakeRecordCounters(*block);
    if (!reload) {
        ResetScrollPosition();
        rd->m_rows.Cur().block = rd->m_rows.Top().block = rd->m_rows.List()->GetHeadPosition();
        return;
    }
    SavedRowPosition position;
    block->RestorePosition(&position, nullptr, nullptr);
    // A position from before the rows were rebuilt names blocks that are gone.
    if (!position.currentBlock || !position.topBlock || position.currentRow < 0 || position.topRow < 0) {
        ResetScrollPosition();
        rd->m_rows.Cur().block = rd->m_rows.Top().block = rd->m_rows.List()->GetHeadPosition();
        return;
    }
    rd->m_rows.Cur().block = position.currentBlock;
    rd->m_rows.Cur().offset = position.currentOffset;
    rd->m_rows.Cur().row = position.currentRow;
    rd->m_nCurCol = std::max(0, position.currentColumn);
    rd->m_rows.Top().block = position.topBlock;
    rd->m_rows.Top().row = position.topRow;
    rd->m_rows.Top().offset = position.topOffset;
}
