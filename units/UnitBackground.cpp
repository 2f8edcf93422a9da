// The unit's background as a whole: fill, colours, picture and diagonal
// lines set by the format commands, each recorded for undo first.
#include "units/Unit.h"

#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/UnitUndo.h"

namespace {

// A unit detached from its content cell has no text to draw.
void RedrawUnit(CUnit* unit, CDC* dc)
{
    if (dc && unit->GetLineList())
        unit->Redraw(dc, nullptr, 1);
}

} // namespace

void CUnit::SetFillStyle(CDC* dc, int style)
{
    RecordUndo(kUnitUndoFillStyle, &style);
    m_fill.style = style;
    m_strBackPicturePath.Empty();
    RedrawUnit(this, dc);
}

void CUnit::SetFillBlock(CDC* dc, const FillBlock& block, int recordUndo)
{
    if (recordUndo)
        RecordUndo(kUnitUndoFillBlock, &block);
    m_fill = block;
    m_strBackPicturePath.Empty();
    if (m_pContent)
        m_pContent->SetTextColour(&block);
    RedrawUnit(this, dc);
}

void CUnit::SetFillColor(CDC* dc, COLORREF color)
{
    RecordUndo(kUnitUndoFillColor, &color);
    m_fill.color = int32_t(color);
    RedrawUnit(this, dc);
}

void CUnit::SetBackColor(CDC* dc, COLORREF color)
{
    RecordUndo(kUnitUndoBackColor, &color);
    m_crBack = color;
    RedrawUnit(this, dc);
}

void CUnit::SetBackgroundPicture(CDC* dc, const CString& path, int mode)
{
    RecordUndo(kUnitUndoBackPicture, &path);
    m_strBackPicturePath = path;
    m_nBackPictureMode = mode;
    InitFillBlock(&m_fill);
    RedrawUnit(this, dc);
}

void CUnit::SetBackgroundPictureMode(CDC* dc, int mode)
{
    const int old = m_nBackPictureMode;
    m_nBackPictureMode = mode;
    // Recorded after the change: the record reads the new mode from the unit.
    RecordUndo(kUnitUndoPictureMode, &old);
    RedrawUnit(this, dc);
}

void CUnit::SetDiagonalLines(CDC* dc, const DiagonalLineStyle& style)
{
    RecordUndo(kUnitUndoDiagonalLines, &style);
    m_diagonal = style;
    RedrawUnit(this, dc);
}
