// The editing and caret keys of a unit: Backspace, Delete and Enter change
// the text; the arrows, Home, End and the page keys move the caret.
#include "units/Unit_p.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/LineDisplayCopy.h"
#include "units/ScreenScale.h"
#include "units/UnitScaleDocument.h"

namespace {

// Delete is recorded under this kind too, since OnDeleteKey ends in OnBackspace.
constexpr int kUndoBackspace = 32;
constexpr int kUndoEnter = 96;

// Bytes of the character that ends at offset.
int CharBytesBefore(const CString& text, int offset)
{
    // A trail byte can have the value of a lead byte, so characters are counted from the start of
    // the text. With a single-byte character followed by a double-byte one, offset 3 gives 2 and
    // offset 1 gives 1; offset 0 skips the loop and gives 0.
    int i = 0;
    while (i < offset) {
        const int step = IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
        if (i + step >= offset)
            return offset - i;
        i += step;
    }
    return offset > 0 ? 1 : 0;
}

// The offset must be below the length and start a character. A lead byte that ends the text counts
// as one byte, so a step cannot pass the end.
int CharBytesAt(const CString& text, int offset)
{
    return IsDBCSLeadByte(BYTE(text[offset])) && offset + 1 < text.GetLength() ? 2 : 1;
}

} // namespace

// Returns 1 for Tab, for Enter in a unit that is no free text, and for a move that would leave the
// text; keys not handled here give 0. Backspace and Delete call back into this method to combine
// moves and deletions.
int CUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (!force && m_bSelecting && !m_bSelectionMade)
        return 0;
    // The handlers read currentRun and m_nCaretInRun directly, so both are first brought in line
    // with the caret's offset.
    SetCaretOffset(m_nCaretInLine);
    CUnitKeys keys(*this);
    switch (key) {
    case VK_BACK:
        return keys.OnBackspace(dc, updateCaret);
    case VK_DELETE:
        return keys.OnDeleteKey(dc);
    case VK_RETURN:
        return keys.OnEnter(dc, updateCaret, newLineFormat);
    case VK_TAB:
        return 1;
    case VK_INSERT:
        s_insertMode = !s_insertMode;
        if (!s_insertMode && updateCaret && m_nCaretInLine < TextAt(m_posText).GetLength())
            UpdateCaret(dc, 0);
        return 0;
    // The page methods' result is turned round: nonzero from them becomes 0 here, as for an arrow
    // that moved.
    case VK_PRIOR:
        return OnPageUp(dc) ? 0 : 1;
    case VK_NEXT:
        return OnPageDown(dc) ? 0 : 1;
    default:
        break;
    }
    // The keys that change text have returned by now. With a display copy in place they would edit
    // the copy's runs, and the change would be lost when the line's own runs are put back.
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END)
        return 0;
    // Moves measure on the line's display copy, put back when the call ends.
    LineDisplayCopy copy(dc, this, m_posLine, m_posText, FALSE, updateCaret != 0);
    // The copy belongs to the line the caret starts in, even if StepCaretLine then makes another
    // line current. With updateCaret 0 no copy is made and the moves use the line's own runs.
    switch (key) {
    case VK_LEFT:
        return keys.MoveCaretLeft(dc, updateCaret);
    case VK_RIGHT:
        return keys.MoveCaretRight(dc, updateCaret);
    case VK_UP:
    case VK_DOWN:
        return keys.MoveCaretVertically(dc, updateCaret, key == VK_UP);
    default:
        return keys.MoveCaretHomeOrEnd(dc, updateCaret, key == VK_HOME);
    }
}

// ---- caret moves ------------------------------------------------------------

void CUnitKeys::FinishCaretMove(CDC* dc, int updateCaret)
{
    if (!dc)
        return;
    if (m_unit.LineAt(m_unit.m_posLine)->alignment == kAlignLeftScroll) {
        // The line scrolls sideways to keep the caret inside the rectangle.
        m_unit.m_nPendingAdvance = 0;
        // PlaceLine, which works out the sideways scroll, adds m_nPendingAdvance to the caret's
        // offset. At 0 it keeps the caret itself in view.
        m_unit.DrawLine(dc, 0, 0, 0);
    }
    m_unit.PlaceCaret(dc);
    if (updateCaret)
        m_unit.UpdateCaret(dc, 1);
    m_unit.ScrollCaretIntoView(dc);
}

// Makes the neighbouring line current; the text scrolls when it leaves the rectangle.
void CUnitKeys::StepCaretLine(CDC* dc, bool up)
{
    const int oldHeight = m_unit.LineAt(m_unit.m_posLine)->totalHeight;
    if (up) {
        m_unit.m_pLineList->GetPrev(m_unit.m_posLine);
        m_unit.m_pTextList->GetPrev(m_unit.m_posText);
        m_unit.m_nLineTop -= m_unit.LineAt(m_unit.m_posLine)->totalHeight;
    } else {
        m_unit.m_pLineList->GetNext(m_unit.m_posLine);
        m_unit.m_pTextList->GetNext(m_unit.m_posText);
        m_unit.m_nLineTop += oldHeight;
    }
    m_unit.m_nCaretY = m_unit.m_nLineTop;
    m_unit.ScrollTextToCaretLine(dc);
    if (dc)
        m_unit.MeasureLine(dc, 1);
}

// A finished selection is only cleared and the caret stays. Otherwise it goes back one whole
// character, or from a line's start to the end of the line above.
int CUnitKeys::MoveCaretLeft(CDC* dc, int updateCaret)
{
    if (m_unit.m_bSelecting && m_unit.m_bSelectionMade) {
        m_unit.ClearSelection(dc);
        return 0;
    }
    if (m_unit.m_nCaretInLine > 0) {
        m_unit.SetCaretOffset(m_unit.m_nCaretInLine -
                              CharBytesBefore(m_unit.TextAt(m_unit.m_posText), m_unit.m_nCaretInLine));
    } else {
        if (m_unit.IsFirstLine(m_unit.m_posLine))
            return 1;
        // The step comes first, because SetCaretToLineEnd reads the length of the line that is
        // then current.
        StepCaretLine(dc, true);
        m_unit.SetCaretToLineEnd();
    }
    m_unit.m_nCaretY = m_unit.m_nLineTop;
    FinishCaretMove(dc, updateCaret);
    return 0;
}

int CUnitKeys::MoveCaretRight(CDC* dc, int updateCaret)
{
    if (m_unit.m_bSelecting && m_unit.m_bSelectionMade) {
        m_unit.ClearSelection(dc);
        return 0;
    }
    // This stays bound to the line the caret leaves, so it must not be read for the new line after
    // StepCaretLine.
    const CString& text = m_unit.TextAt(m_unit.m_posText);
    if (m_unit.m_nCaretInLine < text.GetLength()) {
        m_unit.SetCaretOffset(m_unit.m_nCaretInLine + CharBytesAt(text, m_unit.m_nCaretInLine));
    } else {
        if (m_unit.m_posLine == m_unit.GetLastLinePos())
            return 1;
        StepCaretLine(dc, false);
        m_unit.SetCaretOffset(0);
    }
    m_unit.m_nCaretY = m_unit.m_nLineTop;
    FinishCaretMove(dc, updateCaret);
    return 0;
}

int CUnitKeys::MoveCaretVertically(CDC* dc, int updateCaret, bool up)
{
    if (m_unit.m_bSelecting && m_unit.m_bSelectionMade) {
        m_unit.ClearSelection(dc);
        return 0;
    }
    if (up ? m_unit.IsFirstLine(m_unit.m_posLine) : m_unit.m_posLine == m_unit.GetLastLinePos())
        return 1;
    // Taken before the step, so that the hit test looks for the column the caret stood in,
    // whatever the step does to m_nCaretX.
    const int x = m_unit.m_nCaretX;
    StepCaretLine(dc, up);
    // Without a dc nothing can be measured, so the byte offset is kept and cut to the new line's
    // length: 12 becomes 5 in a line of 5.
    if (dc)
        m_unit.HitTestLineByX(dc, m_unit.m_posText, x, m_unit.m_nLineTop, m_unit.m_posLine);
    else
        m_unit.SetCaretOffset(std::min(m_unit.m_nCaretInLine, m_unit.TextAt(m_unit.m_posText).GetLength()));
    m_unit.m_nCaretY = m_unit.m_nLineTop;
    if (dc && updateCaret)
        m_unit.UpdateCaret(dc, 1);
    if (dc)
        m_unit.ScrollCaretIntoView(dc);
    return 0;
}

// Both keys stay within the current line and never return 1; a caret already there costs no
// redraw.
int CUnitKeys::MoveCaretHomeOrEnd(CDC* dc, int updateCaret, bool home)
{
    const int length = m_unit.TextAt(m_unit.m_posText).GetLength();
    if (home ? m_unit.m_nCaretInLine == 0 : m_unit.m_nCaretInLine == length)
        return 0;
    m_unit.SetCaretOffset(home ? 0 : length);
    m_unit.m_nCaretY = m_unit.m_nLineTop;
    FinishCaretMove(dc, updateCaret);
    return 0;
}

// ---- text changes -------------------------------------------------------------

void CUnitKeys::JoinWithPreviousLine(POSITION previous, POSITION current)
{
    // Moves the runs only: the caller has already joined the texts, and afterwards removes the
    // emptied line and sets m_nCaretInLine. The caret's run and its offset in that run are set
    // here, at the joint.
    LayoutLine* p = m_unit.LineAt(previous);
    LayoutLine* c = m_unit.LineAt(current);
    // The joined line ends where the lower one did, so it takes over that line's break, and the
    // break between the two is gone.
    p->hardBreak = c->hardBreak;
    p->totalHeight = std::max(p->totalHeight, c->totalHeight);
    p->textHeight = std::max(p->textHeight, c->textHeight);
    POSITION join = nullptr;
    const bool previousEmpty =
        p->runs->GetCount() == 1 && static_cast<RunFormat*>(p->runs->GetHead())->charCount == 0;
    // An empty line holds a single run of no characters. It is dropped so that the joined line has
    // just the formats of the runs moved up, and the first of these becomes the caret's run.
    if (previousEmpty) {
        p->runs->DeleteHead();
        p->totalHeight = c->totalHeight;
        m_unit.m_nCaretInRun = 0;
    } else {
        join = p->runs->GetTailPosition();
        m_unit.m_nCaretInRun = static_cast<RunFormat*>(p->runs->GetAt(join))->charCount;
    }
    while (!c->runs->IsEmpty()) {
        POSITION added = p->runs->AddTail(c->runs->RemoveHead());
        if (!join)
            join = added;
    }
    // The list is empty by now, so only the list object is freed; the run blocks live on in the
    // line above.
    delete c->runs;
    c->runs = nullptr;
    if (!previousEmpty) {
        // Equal formats meeting at the join become one run.
        POSITION next = join;
        p->runs->GetNext(next);
        RunFormat* last = static_cast<RunFormat*>(p->runs->GetAt(join));
        RunFormat* moved = next ? static_cast<RunFormat*>(p->runs->GetAt(next)) : nullptr;
        // Runs of 5 and 3 characters become one of 8, while m_nCaretInRun stays 5, the place of
        // the joint. A run with an object is left alone, since it stands for that object's one
        // character.
        if (moved && !last->object && !moved->object && SameRunFormat(*last, *moved)) {
            last->charCount += moved->charCount;
            p->runs->DeleteAt(next);
        }
    }
    p->currentRun = join;
}

// Cuts a finished selection, joins two lines at a hard break, or deletes the character before the
// caret. The result is 0 in every case, even when nothing could be deleted.
int CUnitKeys::OnBackspace(CDC* dc, int updateCaret)
{
    if (!m_unit.CanDeleteText())
        return 0;
    if (m_unit.m_bSelecting) {
        if (m_unit.m_bSelectionMade)
            m_unit.Cut(dc, FALSE);
        return 0;
    }
    LayoutLine* line = m_unit.LineAt(m_unit.m_posLine);
    if (m_unit.m_nCaretInLine == 0) {
        if (m_unit.IsFirstLine(m_unit.m_posLine))
            return 0;
        POSITION prev = m_unit.m_posLine;
        m_unit.m_pLineList->GetPrev(prev);
        // The two calls below record their own undo step, so none is recorded on this path.
        if (!m_unit.LineAt(prev)->hardBreak) {
            // A wrapped line: the last character of the line above goes.
            m_unit.OnKeyDown(VK_LEFT, dc, updateCaret, nullptr, 0);
            m_unit.OnKeyDown(VK_BACK, dc, updateCaret, nullptr, 0);
            return 0;
        }
        m_unit.RecordUndo(kUndoBackspace);
        JoinLineToPrevious(dc, updateCaret);
        return 0;
    }
    m_unit.RecordUndo(kUndoBackspace);
    if (m_unit.m_nCaretInRun == 0) {
        // At a run's start the character before belongs to the previous run.
        POSITION prevRun = line->currentRun;
        line->runs->GetPrev(prevRun);
        // Empty runs are passed over, because the character's bytes are taken off the count of the
        // run found here.
        while (prevRun && static_cast<RunFormat*>(line->runs->GetAt(prevRun))->charCount == 0)
            line->runs->GetPrev(prevRun);
        if (prevRun) {
            line->currentRun = prevRun;
            // The caret now counts as the end of the earlier run: with 3 characters there it goes
            // from 0 to 3, and to 2 once a single byte is deleted.
            m_unit.m_nCaretInRun = static_cast<RunFormat*>(line->runs->GetAt(prevRun))->charCount;
        }
    }
    CString& text = m_unit.TextAt(m_unit.m_posText);
    RunFormat* run = static_cast<RunFormat*>(line->runs->GetAt(line->currentRun));
    const int k = CharBytesBefore(text, m_unit.m_nCaretInLine);
    int w = 0;
    if (dc) {
        const char* s = text.GetString();
        int bytes = 0;
        // Measured while the character is still in the text. MeasureChar gives a negative width
        // when it looks backward, and the minus makes it positive.
        w = -m_unit.MeasureChar(dc, &s, m_unit.m_nCaretInLine, &bytes, run, FALSE, UnitScaleDocument(m_unit, dc));
    }
    // The caret's two offsets, the run's count and the text all shrink by the same k; otherwise
    // the runs would no longer cover the text.
    m_unit.m_nCaretInLine -= k;
    m_unit.m_nCaretInRun -= k;
    run->charCount -= k;
    bool objectDropped = false;
    // Only the run's pointer is cleared and the object itself is not freed here. The emptied run
    // stays in the line with its format.
    if (run->charCount == 0 && run->object) {
        run->object = nullptr;
        objectDropped = true;
    }
    text.Delete(m_unit.m_nCaretInLine, k);
    m_unit.CalcLineHeight(line);
    m_unit.MarkContentModified();
    // Without a dc the text, runs and line height are up to date, but nothing is wrapped or drawn.
    if (!dc)
        return 0;
    m_unit.ShowOwnerCaret(false);
    if (m_unit.m_bWordWrap) {
        m_unit.RewrapAfterEdit(dc, !objectDropped);
    } else {
        m_unit.m_nPendingAdvance = 0;
        // A centred or scrolling line may shift as a whole, so its caret is placed anew. A
        // right-aligned line keeps the text right of the caret where it is, so m_nCaretX stays. In
        // the other alignments the caret moves left by the deleted width: from 80 to 72 for a
        // character 8 wide.
        switch (line->alignment) {
        case kAlignCenter:
        case kAlignLeftScroll:
            m_unit.DrawLine(dc, 0, 0, 0);
            m_unit.PlaceCaret(dc);
            break;
        case kAlignRight:
            m_unit.DrawLine(dc, 0, 0, 0);
            break;
        default:
            m_unit.m_nCaretX -= w;
            m_unit.DrawLine(dc, 0, 0, 0);
            break;
        }
        if (line->alignment == kAlignLeftScroll)
            m_unit.m_nCaretX = std::clamp(m_unit.m_nCaretX, int(m_unit.m_rcText.left), int(m_unit.m_rcText.right));
        if (updateCaret)
            m_unit.UpdateCaret(dc, 1);
    }
    m_unit.ShowOwnerCaret(true);
    m_unit.ScrollCaretIntoView(dc);
    return 0;
}

// Needs a line above and the caret at the start of the current one; OnBackspace checks both and
// records the undo step first.
void CUnitKeys::JoinLineToPrevious(CDC* dc, int updateCaret)
{
    POSITION current = m_unit.m_posLine, currentText = m_unit.m_posText;
    POSITION prev = m_unit.m_posLine, prevText = m_unit.m_posText;
    m_unit.m_pLineList->GetPrev(prev);
    m_unit.m_pTextList->GetPrev(prevText);
    LayoutLine* line = m_unit.LineAt(current);
    // Both values are read before the join changes them. The old length is where the caret ends
    // up: joining "de" to "abc" puts it at 3.
    const int prevLength = m_unit.TextAt(prevText).GetLength();
    const int prevHeight = m_unit.LineAt(prev)->totalHeight;
    // An empty line with several runs also takes this path, so its runs move up with their
    // formats.
    if (!m_unit.TextAt(currentText).IsEmpty() || line->runs->GetCount() > 1) {
        m_unit.TextAt(prevText) += m_unit.TextAt(currentText);
        JoinWithPreviousLine(prev, current);
        // The line is removed only after its text and runs have been taken over, and the current
        // positions then move to the line above.
        m_unit.RemoveLine(current, currentText, prev, prevText);
        m_unit.m_posLine = prev;
        m_unit.m_posText = prevText;
        m_unit.m_nCaretInLine = prevLength;
    } else {
        // An empty line goes; the caret ends the line above.
        m_unit.LineAt(prev)->hardBreak = line->hardBreak;
        m_unit.RemoveLine(current, currentText, prev, prevText);
        m_unit.m_posLine = prev;
        m_unit.m_posText = prevText;
        m_unit.SetCaretToLineEnd();
    }
    // The height the upper line had before the join leads from the lower line's top to its own.
    m_unit.m_nLineTop -= prevHeight;
    // Replaces the provisional heights JoinWithPreviousLine set, which were the larger of the two
    // lines' values.
    m_unit.CalcLineHeight(m_unit.LineAt(m_unit.m_posLine));
    m_unit.MarkContentModified();
    if (!dc)
        return;
    m_unit.ShowOwnerCaret(false);
    m_unit.MeasureLine(dc, 1);
    if (m_unit.m_bWordWrap) {
        m_unit.RewrapAfterEdit(dc, FALSE);
        if (m_unit.ScrollTextToCaretLine(dc))
            m_unit.PlaceCaret(dc);
    } else {
        m_unit.RedrawFromCurrentLineNoCaret(dc);
        m_unit.PlaceCaret(dc);
    }
    if (updateCaret)
        m_unit.UpdateCaret(dc, 1);
    m_unit.ShowOwnerCaret(true);
    m_unit.ScrollCaretIntoView(dc);
}

// Works as Right followed by Backspace, so the caret ends where it began and Backspace does the
// recording and joining. The steps run with updateCaret 0, and the caret is refreshed once at the
// end.
int CUnitKeys::OnDeleteKey(CDC* dc)
{
    if (!m_unit.CanDeleteText())
        return 0;
    if (m_unit.m_bSelecting) {
        if (m_unit.m_bSelectionMade)
            m_unit.Cut(dc, FALSE);
        return 0;
    }
    const bool atLineEnd = m_unit.m_nCaretInLine >= m_unit.TextAt(m_unit.m_posText).GetLength();
    if (atLineEnd && m_unit.m_posLine == m_unit.GetLastLinePos())
        return 0;
    // Read before the moves, which can make the next line current. At a hard break one Right
    // reaches the next line's start, and Backspace there joins the two lines.
    const bool wrapped = !m_unit.LineAt(m_unit.m_posLine)->hardBreak;
    m_unit.OnKeyDown(VK_RIGHT, dc, 0, nullptr, 0);
    if (atLineEnd && wrapped) // a wrapped line's end is no character: the next line's first goes
        m_unit.OnKeyDown(VK_RIGHT, dc, 0, nullptr, 0);
    m_unit.OnKeyDown(VK_BACK, dc, 0, nullptr, 0);
    if (dc) {
        m_unit.PlaceCaret(dc);
        m_unit.UpdateCaret(dc, 1);
        m_unit.ShowOwnerCaret(true);
    }
    return 0;
}

// Splits the line at the caret and makes the lower part current. If given, newLineFormat holds the
// new line's spacing in points and then its font size in points.
int CUnitKeys::OnEnter(CDC* dc, int updateCaret, const int* newLineFormat)
{
    if (!m_unit.IsFreeText())
        return 1;
    // A finished selection is only cleared; Enter does not replace the selected text.
    if (m_unit.m_bSelecting && m_unit.m_bSelectionMade)
        m_unit.ClearSelection(dc);
    m_unit.RecordUndo(kUndoEnter);
    LayoutLine* line = m_unit.LineAt(m_unit.m_posLine);
    // Must be known before the cut, after which the old line ends at the caret in any case.
    const bool atEnd = m_unit.m_nCaretInLine >= m_unit.TextAt(m_unit.m_posText).GetLength();
    CString tail;
    myCPtrList tailRuns;
    m_unit.CutLineAt(m_unit.m_posLine, m_unit.m_posText, m_unit.m_nCaretInLine, &tail, &tailRuns);
    m_unit.InsertLineAfter(m_unit.m_posLine, m_unit.m_posText, line->spacingPoints, line->alignment);
    POSITION newLine = m_unit.m_posLine, newText = m_unit.m_posText;
    m_unit.m_pLineList->GetNext(newLine);
    m_unit.m_pTextList->GetNext(newText);
    LayoutLine* added = m_unit.LineAt(newLine);
    added->spacingPixels = line->spacingPixels;
    // The new line ends where the old one did and inherits its break. This has to be copied before
    // the old line gets the hard break that Enter makes.
    added->hardBreak = line->hardBreak;
    line->hardBreak = 1;
    m_unit.TextAt(newText) = tail;
    AppendRuns(added, &tailRuns);
    if (newLineFormat) {
        added->spacingPoints = newLineFormat[0];
        added->spacingPixels = CScreenScale::PointsToPixelsY(float(newLineFormat[0]), m_unit.GetZoom());
        // The font size is set only when no text came down from the old line; text that did keeps
        // its own sizes.
        if (atEnd) {
            RunFormat* run = static_cast<RunFormat*>(added->runs->GetHead());
            run->pointSize = float(newLineFormat[1]);
            m_unit.ConvertRunFontSize(run, 1);
        }
    }
    m_unit.CalcLineHeight(line);
    m_unit.CalcLineHeight(added);
    // Read after the recalculation, because the old line may have become lower, for example when
    // its tallest run went to the new line.
    const int oldHeight = line->totalHeight;
    m_unit.m_posLine = newLine;
    m_unit.m_posText = newText;
    m_unit.SetCaretOffset(0);
    m_unit.m_nLineTop += oldHeight;
    m_unit.m_nCaretY = m_unit.m_nLineTop;
    m_unit.MarkContentModified();
    if (!dc)
        return 0;
    m_unit.ShowOwnerCaret(false);
    if (m_unit.m_bWordWrap) {
        m_unit.RewrapAfterEdit(dc, FALSE);
    } else {
        const int h = m_unit.GetTextHeight();
        if (!((m_unit.m_nVertAlign == 1 || m_unit.m_nVertAlign == 2) && h < m_unit.m_rcText.Height()) &&
            m_unit.m_nLineTop + added->totalHeight > m_unit.m_rcText.bottom &&
            m_unit.m_nLineTop > m_unit.m_rcText.top) {
            // The new line shows at the bottom, its top kept inside the rectangle.
            const int over = std::min(m_unit.m_nLineTop + added->totalHeight - int(m_unit.m_rcText.bottom),
                                      m_unit.m_nLineTop - int(m_unit.m_rcText.top));
            // Both tops move by the same amount, which keeps the line's distance from the start of
            // the text.
            m_unit.m_nTextTop -= over;
            m_unit.m_nLineTop -= over;
        }
        m_unit.PlaceTextTop();
        m_unit.Redraw(dc, nullptr, 1);
    }
    m_unit.PlaceCaret(dc);
    if (updateCaret)
        m_unit.UpdateCaret(dc, 1);
    m_unit.ScrollTextToCaretLine(dc);
    m_unit.ShowOwnerCaret(true);
    m_unit.ScrollCaretIntoView(dc);
    return 0;
}
