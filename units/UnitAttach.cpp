// A unit attached to a content cell of a record-bound form: the form moves one
// unit from cell to cell, and the unit shows and edits each cell's lists in place.
#include "units/Unit.h"

#include "units/ContentBlock.h"
#include "units/UnitCaretState.h"

namespace {

// Whether pos is a position of the list (a saved run may have gone since).
bool HoldsPosition(const CPtrList& list, POSITION pos)
{
    for (POSITION p = list.GetHeadPosition(); p; list.GetNext(p))
        if (p == pos)
            return true;
    return false;
}

} // namespace

void CUnit::AttachContent(CContentBlock* cell, const RECT* rect, CDC* dc, const UnitCaretState* state)
{
    if (!cell) {
        // A unit never attached still holds its own lists: they go as they
        // would on its first attach, or nothing frees them.
        if (!m_pContent)
            FreeTextModel();
        m_pTextList = nullptr;
        m_pLineList = nullptr;
        m_pObjects = nullptr;
        m_pContent = nullptr;
        m_pBinaryCell = nullptr;
        m_posLine = m_posText = nullptr;
        return;
    }
    // The unit's own lists go; from here on it only borrows a cell's.
    if (!m_pContent)
        FreeTextModel();
    if (m_bTakeCellFill)
        cell->ApplyToUnit(this);
    m_pObjects = cell->GetObjects();
    m_pTextList = cell->GetTextList();
    m_pLineList = cell->GetLineList();
    m_pContent = cell;
    m_pBinaryCell = cell->GetBinaryCell();
    if (rect)
        m_rcText = *rect;
    m_bEditing = 1;
    m_bSelecting = 0;
    m_bSelectionMade = 0;

    POSITION line = m_pLineList->GetHeadPosition();
    POSITION text = m_pTextList->GetHeadPosition();
    if (state) {
        for (int i = 0; i < state->lineIndex && line && text; ++i) {
            m_pLineList->GetNext(line);
            m_pTextList->GetNext(text);
        }
    }
    if (!line || !text) { // a cell the caret state no longer fits
        line = m_pLineList->GetHeadPosition();
        text = m_pTextList->GetHeadPosition();
        state = nullptr;
    }
    m_posLine = line;
    m_posText = text;
    if (!m_posLine)
        return; // a cell whose text was cleared shows nothing
    LayoutLine* current = LineAt(m_posLine);
    if (state) {
        m_nCaretInLine = state->caretInLine;
        m_nCaretInRun = state->caretInRun;
        current->currentRun = HoldsPosition(*current->runs, state->currentRun) ? state->currentRun
                                                                                : current->runs->GetHeadPosition();
        m_nTextLeft = state->textLeft;
        m_nTextTop = state->textTop;
        m_nLineX = state->lineX;
        m_nLineTop = state->lineTop;
        m_nCaretX = state->caretX;
        m_nCaretY = state->caretY;
    } else {
        m_nCaretInLine = m_nCaretInRun = 0;
        current->currentRun = current->runs->GetHeadPosition();
        m_nTextLeft = m_nLineX = m_rcText.left;
        m_nTextTop = m_nLineTop = m_rcText.top;
    }
    CalcLineHeightAt(m_posLine);
    if (!state && !m_rcText.IsRectEmpty()) {
        const int h = GetTextHeight();
        const int room = m_rcText.Height();
        m_nTextTop = m_rcText.top;
        if (h < room && m_nVertAlign == 1)
            m_nTextTop = m_rcText.top + (room - h) / 2;
        else if (h < room && m_nVertAlign == 2)
            m_nTextTop = m_rcText.bottom - h;
        m_nLineTop = m_nTextTop;
        m_nCaretY = m_nLineTop;
    }
    if (dc)
        MeasureLine(dc, 0);
}

void CUnit::MarkContentModified()
{
    if (m_pContent)
        m_pContent->SetModified(1);
}

void CUnit::SetShownText(const CString& text)
{
    const int modified = m_pContent ? m_pContent->IsModified() : 0;
    SetText(&text);
    if (m_pContent)
        m_pContent->SetModified(modified);
}
