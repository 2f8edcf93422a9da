// Deleting the selected text of a unit.
#include "units/Unit_p.h"

#include "platform/gdi/DC.h"
#include "units/UnitClipboard.h"

namespace {

constexpr int kUndoCut = 48;

// Removes the bytes [from, to) of a line's runs; the line keeps at least one run.
void RemoveRunRange(LayoutLine* line, int from, int to)
{
    // start and end count in the line's bytes before the removal, since end is taken before
    // charCount shrinks. With runs of 5 and 4 bytes, removing [3, 7) takes 2 from each and leaves
    // 3 and 2.
    int start = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        POSITION at = p;
        RunFormat* run = static_cast<RunFormat*>(line->runs->GetNext(p));
        const int end = start + run->charCount;
        const int overlap = std::min(end, to) - std::max(start, from);
        if (overlap > 0) {
            run->charCount -= overlap;
            if (run->charCount == 0) {
                // The object goes even when the run stays as the line's only one, so the empty run
                // keeps its format but draws no object.
                run->object = nullptr;
                if (line->runs->GetCount() > 1)
                    static_cast<myCPtrList*>(line->runs)->DeleteAt(at);
            }
        }
        start = end;
    }
    // The current run may have been deleted above; the head always exists, as one run is kept.
    line->currentRun = line->runs->GetHeadPosition();
}

} // namespace

int CUnit::Cut(CDC* dc, BOOL copyFirst)
{
    if (!CanCut())
        return 0;
    // Text the clipboard could not take stays where it is.
    if (copyFirst && CopySelection() == CUnitClipboard::kPutFailed)
        return 0;
    // Recorded while the text and the selection still stand.
    RecordUndo(kUndoCut);
    ShowOwnerCaret(false);

    POSITION firstLine = m_posSelAnchorLine, firstText = m_posSelAnchorText;
    POSITION lastLine = m_posSelEndLine, lastText = m_posSelEndText;
    int from = m_nAnchorOffset, to = m_nEndOffset;
    const int ia = GetLineIndex(firstLine), ie = GetLineIndex(lastLine);
    if (ie < ia || (ie == ia && to < from)) {
        std::swap(firstLine, lastLine);
        std::swap(firstText, lastText);
        std::swap(from, to);
    }
    const bool severalLines = firstLine != lastLine;
    LayoutLine* first = LineAt(firstLine);
    if (!severalLines) {
        TextAt(firstText).Delete(from, to - from);
        RemoveRunRange(first, from, to);
    } else {
        // Lines between go whole; the last line's tail joins the first line's head.
        for (;;) {
            // Each round looks again at the line right behind the first, because the one found
            // before is gone.
            POSITION l = firstLine, t = firstText;
            m_pLineList->GetNext(l);
            m_pTextList->GetNext(t);
            if (!l || l == lastLine)
                break;
            RemoveLine(l, t, firstLine, firstText);
        }
        CString dropped, tail;
        myCPtrList droppedRuns, tailRuns;
        // The first line loses its selected end before the last line's tail is joined, or the cut
        // would take that tail too.
        CutLineAt(firstLine, firstText, from, &dropped, &droppedRuns);
        droppedRuns.DeleteAll();
        CutLineAt(lastLine, lastText, to, &tail, &tailRuns);
        TextAt(firstText) += tail;
        AppendRuns(first, &tailRuns);
        // The joined line ends where the last line ended; its break has to be read before
        // RemoveLine takes that line away.
        first->hardBreak = LineAt(lastLine)->hardBreak;
        RemoveLine(lastLine, lastText, firstLine, firstText);
    }
    // DrawLine inverts a line by this flag, so it must be cleared before the redraw below.
    for (POSITION p = GetFirstLinePos(); p;)
        static_cast<LayoutLine*>(m_pLineList->GetNext(p))->selected = 0;
    m_bSelecting = m_bSelectionMade = 0;
    m_nPendingAdvance = 0;
    m_posLine = firstLine;
    m_posText = firstText;
    MergeEqualRuns(m_posLine);
    CalcLineHeight(first);
    // The caret is placed after the merge, so that it is found among the runs that remain.
    SetCaretOffset(from);
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    if (m_bWordWrap && dc) {
        RewrapAfterEdit(dc, FALSE);
    } else {
        PlaceTextTop();
        if (dc) {
            Redraw(dc, nullptr, 1);
            PlaceCaret(dc);
            UpdateCaret(dc, 0);
        }
    }
    if (severalLines && dc && ScrollTextToCaretLine(dc)) {
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
    ShowOwnerCaret(true);
    MarkContentModified();
    return 1;
}
