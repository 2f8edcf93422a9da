// The walk over a cell's leaves that the content block's attribute and text
// operations share: the cell itself when it is a leaf, else every cell of
// every nested row block.
#pragma once

#include "units/ContentBlock.h"
#include "units/UnitArray.h"

template <class F> void CContentBlock::ForEachCell(F&& f)
{
    if (m_nestedRows.IsEmpty()) {
        f(*this);
        return;
    }
    for (POSITION p = m_nestedRows.GetHeadPosition(); p;) {
        const CUnitArray* row = static_cast<CUnitArray*>(m_nestedRows.GetNext(p));
        for (int i = 0; i < row->GetSize(); ++i)
            if (CContentBlock* cell = row->GetCell(i))
                cell->ForEachCell(f);
    }
}

template <class F> void CContentBlock::ForEachCell(F&& f) const
{
    if (m_nestedRows.IsEmpty()) {
        f(*this);
        return;
    }
    for (POSITION p = m_nestedRows.GetHeadPosition(); p;) {
        const CUnitArray* row = static_cast<const CUnitArray*>(m_nestedRows.GetNext(p));
        for (int i = 0; i < row->GetSize(); ++i)
            if (const CContentBlock* cell = row->GetCell(i))
                cell->ForEachCell(f);
    }
}
