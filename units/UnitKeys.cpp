// The editing and caret keys of a unit: Backspace, Delete and Enter change
// the text; the arrows, Home, End and the page keys move the caret.
#include "units/Unit.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/LineDisplayCopy.h"
#include "units/ScreenScale.h"
#include "units/UnitScaleDocument.h"

namespace {

constexpr int kUndoBackspace = 32;
constexpr int kUndoEnter = 96;

// Bytes of the character that ends at offset.
int CharBytesBefore(const CString& text, int offset)
{
    int i = 0;
    while (i < offset) {
        const int step = IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
        if (i + step >= offset)
            return offset - i;
        i += step;
    }
    return offset > 0 ? 1 : 0;
}

int CharBytesAt(const CString& text, int offset)
{
    return IsDBCSLeadByte(BYTE(text[offset])) && offset + 1 < text.GetLength() ? 2 : 1;
}

} // namespace

int CUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (!force && m_bSelecting && !m_bSelectionMade)
        return 0;
    SetCaretOffset(m_nCaretInLine);
    switch (key) {
    case VK_BACK:
        return OnBackspace(dc, updateCaret);
    case VK_DELETE:
        return OnDeleteKey(dc);
    case VK_RETURN:
        return OnEnter(dc, updateCaret, newLineFormat);
    case VK_TAB:
        return 1;
    case VK_INSERT:
        s_insertMode = !s_insertMode;
        if (!s_insertMode && updateCaret && m_nCaretInLine < TextAt(m_posText).GetLength())
            UpdateCaret(dc, 0);
        return 0;
    case VK_PRIOR:
        return OnPageUp(dc) ? 0 : 1;
    case VK_NEXT:
        return OnPageDown(dc) ? 0 : 1;
    default:
        break;
    }
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END)
        return 0;
    // Moves measure on the line's display copy, put back when the call ends.
    LineDisplayCopy copy(dc, this, m_posLine, m_posText, FALSE, updateCaret != 0);
    switch (key) {
    case VK_LEFT:
        return MoveCaretLeft(dc, updateCaret);
    case VK_RIGHT:
        return MoveCaretRight(dc, updateCaret);
    case VK_UP:
    case VK_DOWN:
        return MoveCaretVertically(dc, updateCaret, key == VK_UP);
    default:
        return MoveCaretHomeOrEnd(dc, updateCaret, key == VK_HOME);
    }
}

// ---- caret moves ------------------------------------------------------------

void CUnit::FinishCaretMove(CDC* dc, int updateCaret)
{
    if (!dc)
        return;
    if (LineAt(m_posLine)->alignment == kAlignLeftScroll) {
        // The line scrolls sideways to keep the caret inside the rectangle.
        m_nPendingAdvance = 0;
        DrawLine(dc, 0, 0, 0);
    }
    PlaceCaret(dc);
    if (updateCaret)
        UpdateCaret(dc, 1);
    ScrollCaretIntoView(dc);
}

// Makes the neighbouring line current; the text scrolls when it leaves the rectangle.
void CUnit::StepCaretLine(CDC* dc, bool up)
{
    const int oldHeight = LineAt(m_posLine)->totalHeight;
    if (up) {
        m_pLineList->GetPrev(m_posLine);
        m_pTextList->GetPrev(m_posText);
        m_nLineTop -= LineAt(m_posLine)->totalHeight;
    } else {
        m_pLineList->GetNext(m_posLine);
        m_pTextList->GetNext(m_posText);
        m_nLineTop += oldHeight;
    }
    m_nCaretY = m_nLineTop;
    ScrollTextToCaretLine(dc);
    if (dc)
        MeasureLine(dc, 1);
}

int CUnit::MoveCaretLeft(CDC* dc, int updateCaret)
{
    if (m_bSelecting && m_bSelectionMade) {
        ClearSelection(dc);
        return 0;
    }
    if (m_nCaretInLine > 0) {
        SetCaretOffset(m_nCaretInLine - CharBytesBefore(TextAt(m_posText), m_nCaretInLine));
    } else {
        if (IsFirstLine(m_posLine))
            return 1;
        StepCaretLine(dc, true);
        SetCaretToLineEnd();
    }
    m_nCaretY = m_nLineTop;
    FinishCaretMove(dc, updateCaret);
    return 0;
}

int CUnit::MoveCaretRight(CDC* dc, int updateCaret)
{
    if (m_bSelecting && m_bSelectionMade) {
        ClearSelection(dc);
        return 0;
    }
    const CString& text = TextAt(m_posText);
    if (m_nCaretInLine < text.GetLength()) {
        SetCaretOffset(m_nCaretInLine + CharBytesAt(text, m_nCaretInLine));
    } else {
        if (m_posLine == GetLastLinePos())
            return 1;
        StepCaretLine(dc, false);
        SetCaretOffset(0);
    }
    m_nCaretY = m_nLineTop;
    FinishCaretMove(dc, updateCaret);
    return 0;
}

int CUnit::MoveCaretVertically(CDC* dc, int updateCaret, bool up)
{
    if (m_bSelecting && m_bSelectionMade) {
        ClearSelection(dc);
        return 0;
    }
    if (up ? IsFirstLine(m_posLine) : m_posLine == GetLastLinePos())
        return 1;
    const int x = m_nCaretX;
    StepCaretLine(dc, up);
    if (dc)
        HitTestLineByX(dc, m_posText, x, m_nLineTop, m_posLine);
    else
        SetCaretOffset(std::min(m_nCaretInLine, TextAt(m_posText).GetLength()));
    m_nCaretY = m_nLineTop;
    if (dc && updateCaret)
        UpdateCaret(dc, 1);
    if (dc)
        ScrollCaretIntoView(dc);
    return 0;
}

int CUnit::MoveCaretHomeOrEnd(CDC* dc, int updateCaret, bool home)
{
    const int length = TextAt(m_posText).GetLength();
    if (home ? m_nCaretInLine == 0 : m_nCaretInLine == length)
        return 0;
    SetCaretOffset(home ? 0 : length);
    m_nCaretY = m_nLineTop;
    FinishCaretMove(dc, updateCaret);
    return 0;
}

// ---- text changes -------------------------------------------------------------

void CUnit::JoinWithPreviousLine(POSITION previous, POSITION current)
{
    LayoutLine* p = LineAt(previous);
    LayoutLine* c = LineAt(current);
    p->hardBreak = c->hardBreak;
    p->totalHeight = std::max(p->totalHeight, c->totalHeight);
    p->textHeight = std::max(p->textHeight, c->textHeight);
    POSITION join = nullptr;
    const bool previousEmpty =
        p->runs->GetCount() == 1 && static_cast<RunFormat*>(p->runs->GetHead())->charCount == 0;
    if (previousEmpty) {
        p->runs->DeleteHead();
        p->totalHeight = c->totalHeight;
        m_nCaretInRun = 0;
    } else {
        join = p->runs->GetTailPosition();
        m_nCaretInRun = static_cast<RunFormat*>(p->runs->GetAt(join))->charCount;
    }
    while (!c->runs->IsEmpty()) {
        POSITION added = p->runs->AddTail(c->runs->RemoveHead());
        if (!join)
            join = added;
    }
    delete c->runs;
    c->runs = nullptr;
    if (!previousEmpty) {
        // Equal formats meeting at the join become one run.
        POSITION next = join;
        p->runs->GetNext(next);
        RunFormat* last = static_cast<RunFormat*>(p->runs->GetAt(join));
        RunFormat* moved = next ? static_cast<RunFormat*>(p->runs->GetAt(next)) : nullptr;
        if (moved && !last->object && !moved->object && SameRunFormat(*last, *moved)) {
            last->charCount += moved->charCount;
            p->runs->DeleteAt(next);
        }
    }
    p->currentRun = join;
}

int CUnit::OnBackspace(CDC* dc, int updateCaret)
{
    if (!CanDeleteText())
        return 0;
    if (m_bSelecting) {
        if (m_bSelectionMade)
            Cut(dc, FALSE);
        return 0;
    }
    LayoutLine* line = LineAt(m_posLine);
    if (m_nCaretInLine == 0) {
        if (IsFirstLine(m_posLine))
            return 0;
        POSITION prev = m_posLine;
        m_pLineList->GetPrev(prev);
        if (!LineAt(prev)->hardBreak) {
            // A wrapped line: the last character of the line above goes.
            OnKeyDown(VK_LEFT, dc, updateCaret, nullptr, 0);
            OnKeyDown(VK_BACK, dc, updateCaret, nullptr, 0);
            return 0;
        }
        RecordUndo(kUndoBackspace);
        JoinLineToPrevious(dc, updateCaret);
        return 0;
    }
    RecordUndo(kUndoBackspace);
    if (m_nCaretInRun == 0) {
        // At a run's start the character before belongs to the previous run.
        POSITION prevRun = line->currentRun;
        line->runs->GetPrev(prevRun);
        while (prevRun && static_cast<RunFormat*>(line->runs->GetAt(prevRun))->charCount == 0)
            line->runs->GetPrev(prevRun);
        if (prevRun) {
            line->currentRun = prevRun;
            m_nCaretInRun = static_cast<RunFormat*>(line->runs->GetAt(prevRun))->charCount;
        }
    }
    CString& text = TextAt(m_posText);
    RunFormat* run = static_cast<RunFormat*>(line->runs->GetAt(line->currentRun));
    const int k = CharBytesBefore(text, m_nCaretInLine);
    int w = 0;
    if (dc) {
        const char* s = text.GetString();
        int bytes = 0;
        w = -MeasureChar(dc, &s, m_nCaretInLine, &bytes, run, FALSE, UnitScaleDocument(*this, dc));
    }
    m_nCaretInLine -= k;
    m_nCaretInRun -= k;
    run->charCount -= k;
    bool objectDropped = false;
    if (run->charCount == 0 && run->object) {
        run->object = nullptr;
        objectDropped = true;
    }
    text.Delete(m_nCaretInLine, k);
    CalcLineHeight(line);
    MarkContentModified();
    if (!dc)
        return 0;
    ShowOwnerCaret(false);
    if (m_bWordWrap) {
        RewrapAfterEdit(dc, !objectDropped);
    } else {
        m_nPendingAdvance = 0;
        switch (line->alignment) {
        case kAlignCenter:
        case kAlignLeftScroll:
            DrawLine(dc, 0, 0, 0);
            PlaceCaret(dc);
            break;
        case kAlignRight:
            DrawLine(dc, 0, 0, 0);
            break;
        default:
            m_nCaretX -= w;
            DrawLine(dc, 0, 0, 0);
            break;
        }
        if (line->alignment == kAlignLeftScroll)
            m_nCaretX = std::clamp(m_nCaretX, int(m_rcText.left), int(m_rcText.right));
        if (updateCaret)
            UpdateCaret(dc, 1);
    }
    ShowOwnerCaret(true);
    ScrollCaretIntoView(dc);
    return 0;
}

void CUnit::JoinLineToPrevious(CDC* dc, int updateCaret)
{
    POSITION current = m_posLine, currentText = m_posText;
    POSITION prev = m_posLine, prevText = m_posText;
    m_pLineList->GetPrev(prev);
    m_pTextList->GetPrev(prevText);
    LayoutLine* line = LineAt(current);
    const int prevLength = TextAt(prevText).GetLength();
    const int prevHeight = LineAt(prev)->totalHeight;
    if (!TextAt(currentText).IsEmpty() || line->runs->GetCount() > 1) {
        TextAt(prevText) += TextAt(currentText);
        JoinWithPreviousLine(prev, current);
        RemoveLine(current, currentText, prev, prevText);
        m_posLine = prev;
        m_posText = prevText;
        m_nCaretInLine = prevLength;
    } else {
        // An empty line goes; the caret ends the line above.
        LineAt(prev)->hardBreak = line->hardBreak;
        RemoveLine(current, currentText, prev, prevText);
        m_posLine = prev;
        m_posText = prevText;
        SetCaretToLineEnd();
    }
    m_nLineTop -= prevHeight;
    CalcLineHeight(LineAt(m_posLine));
    MarkContentModified();
    if (!dc)
        return;
    ShowOwnerCaret(false);
    MeasureLine(dc, 1);
    if (m_bWordWrap) {
        RewrapAfterEdit(dc, FALSE);
        if (ScrollTextToCaretLine(dc))
            PlaceCaret(dc);
    } else {
        RedrawFromCurrentLineNoCaret(dc);
        PlaceCaret(dc);
    }
    if (updateCaret)
        UpdateCaret(dc, 1);
    ShowOwnerCaret(true);
    ScrollCaretIntoView(dc);
}

int CUnit::OnDeleteKey(CDC* dc)
{
    if (!CanDeleteText())
        return 0;
    if (m_bSelecting) {
        if (m_bSelectionMade)
            Cut(dc, FALSE);
        return 0;
    }
    const bool atLineEnd = m_nCaretInLine >= TextAt(m_posText).GetLength();
    if (atLineEnd && m_posLine == GetLastLinePos())
        return 0;
    const bool wrapped = !LineAt(m_posLine)->hardBreak;
    OnKeyDown(VK_RIGHT, dc, 0, nullptr, 0);
    if (atLineEnd && wrapped) // a wrapped line's end is no character: the next line's first goes
        OnKeyDown(VK_RIGHT, dc, 0, nullptr, 0);
    OnKeyDown(VK_BACK, dc, 0, nullptr, 0);
    if (dc) {
        PlaceCaret(dc);
        UpdateCaret(dc, 1);
        ShowOwnerCaret(true);
    }
    return 0;
}

int CUnit::OnEnter(CDC* dc, int updateCaret, const int* newLineFormat)
{
    if (!IsFreeText())
        return 1;
    if (m_bSelecting && m_bSelectionMade)
        ClearSelection(dc);
    RecordUndo(kUndoEnter);
    LayoutLine* line = LineAt(m_posLine);
    const bool atEnd = m_nCaretInLine >= TextAt(m_posText).GetLength();
    CString tail;
    myCPtrList tailRuns;
    CutLineAt(m_posLine, m_posText, m_nCaretInLine, &tail, &tailRuns);
    InsertLineAfter(m_posLine, m_posText, line->spacingPoints, line->alignment);
    POSITION newLine = m_posLine, newText = m_posText;
    m_pLineList->GetNext(newLine);
    m_pTextList->GetNext(newText);
    LayoutLine* added = LineAt(newLine);
    added->spacingPixels = line->spacingPixels;
    added->hardBreak = line->hardBreak;
    line->hardBreak = 1;
    TextAt(newText) = tail;
    AppendRuns(added, &tailRuns);
    if (newLineFormat) {
        added->spacingPoints = newLineFormat[0];
        added->spacingPixels = CScreenScale::PointsToPixelsY(float(newLineFormat[0]), GetZoom());
        if (atEnd) {
            RunFormat* run = static_cast<RunFormat*>(added->runs->GetHead());
            run->pointSize = float(newLineFormat[1]);
            ConvertRunFontSize(run, 1);
        }
    }
    CalcLineHeight(line);
    CalcLineHeight(added);
    const int oldHeight = line->totalHeight;
    m_posLine = newLine;
    m_posText = newText;
    SetCaretOffset(0);
    m_nLineTop += oldHeight;
    m_nCaretY = m_nLineTop;
    MarkContentModified();
    if (!dc)
        return 0;
    ShowOwnerCaret(false);
    if (m_bWordWrap) {
        RewrapAfterEdit(dc, FALSE);
    } else {
        const int h = GetTextHeight();
        if (!((m_nVertAlign == 1 || m_nVertAlign == 2) && h < m_rcText.Height()) &&
            m_nLineTop + added->totalHeight > m_rcText.bottom && m_nLineTop > m_rcText.top) {
            // The new line shows at the bottom, its top kept inside the rectangle.
            const int over = std::min(m_nLineTop + added->totalHeight - int(m_rcText.bottom),
                                      m_nLineTop - int(m_rcText.top));
            m_nTextTop -= over;
            m_nLineTop -= over;
        }
        PlaceTextTop();
        Redraw(dc, nullptr, 1);
    }
    PlaceCaret(dc);
    if (updateCaret)
        UpdateCaret(dc, 1);
    ScrollTextToCaretLine(dc);
    ShowOwnerCaret(true);
    ScrollCaretIntoView(dc);
    return 0;
}
