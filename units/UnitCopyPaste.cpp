// Copying the selected text with its formats to the unit clipboard, pasting
// clipboard lines at the caret, and the line tails both use.
#include "units/Unit_p.h"

#include "platform/core/PtrArray.h"
#include "platform/gdi/DC.h"
#include "units/LineTail.h"
#include "units/TextPacking.h"
#include "units/UnitClipboard.h"
#include "units/UnitUndo.h"

#include <algorithm>

namespace {

// A deletion of the selection and the paste that replaces it.
constexpr int kGroupValue = 2;

} // namespace

// ---- line tails ----------------------------------------------------------------

void CUnit::SplitLineAt(POSITION line, POSITION text, int offset, LineTail* tail)
{
    // The tail is emptied first, so nothing of an earlier split is left in it. It takes the line's
    // hard break as well as its text and runs, because AppendLineTail later ends another line with
    // it.
    ClearLineTail(tail);
    tail->hardBreak = LineAt(line)->hardBreak;
    CutLineAt(line, text, offset, &tail->text, &tail->runs);
    CalcLineHeightAt(line);
    // When the caret's own line was cut, its offset may lie behind the new end. A caret at 9 in a
    // line cut at 4 comes back to 4.
    if (line == m_posLine)
        SetCaretOffset(std::min(m_nCaretInLine, TextAt(text).GetLength()));
}

void CUnit::SplitLineAtCaret(LineTail* tail)
{
    SplitLineAt(m_posLine, m_posText, m_nCaretInLine, tail);
}

void CUnit::AppendLineTail(const LineTail* tail)
{
    // The tail joins the caret's line, so the caller moves m_posLine and m_posText to the right
    // line first, as Paste does after its last pasted line.
    LayoutLine* line = LineAt(m_posLine);
    TextAt(m_posText) += tail->text;
    myCPtrList runs;
    // AppendRuns gets copies, so the const tail keeps its own run blocks until they are cleared.
    for (POSITION p = tail->runs.GetHeadPosition(); p;)
        runs.AddTail(CopyBlock(*static_cast<const RunFormat*>(tail->runs.GetNext(p))));
    AppendRuns(line, &runs);
    line->hardBreak = tail->hardBreak;
    MergeEqualRuns(m_posLine);
    CalcLineHeightAt(m_posLine);
}

void CUnit::ClearLineTail(LineTail* tail)
{
    tail->text.Empty();
    tail->runs.DeleteAll();
}

// ---- copy ------------------------------------------------------------------------

int CUnit::CopySelection()
{
    int firstLine = 0, firstOffset = 0, lastLine = 0, lastOffset = 0;
    if (!HasSelection() || !GetOrderedSelection(&firstLine, &firstOffset, &lastLine, &lastOffset))
        return CUnitClipboard::kPutNothing;
    CUnitClipboard* clip = GetUnitClipboard();
    // The selection is checked before this, so a copy with nothing selected leaves the clipboard's
    // lines as they were.
    clip->Clear();
    POSITION l = FindLine(firstLine), t = FindLineText(firstLine);
    for (int i = firstLine; i <= lastLine && l && t; ++i) {
        const LayoutLine* line = static_cast<const LayoutLine*>(m_pLineList->GetNext(l));
        const CString& text = m_pTextList->GetNext(t);
        // The bytes [a, b) of this line are selected: the first line starts at the selection's
        // start, the last stops at its end, and lines between go whole. The max keeps the length
        // from going below zero.
        const int a = i == firstLine ? firstOffset : 0;
        const int b = std::max(a, i == lastLine ? lastOffset : text.GetLength());
        clip->AddLine(*line);
        clip->AddText(text.Mid(a, b - a));
        // Each run with the part of it that lies in the selection.
        int start = 0;
        bool added = false;
        for (POSITION r = line->runs->GetHeadPosition(); r;) {
            const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(r));
            const int end = start + run->charCount;
            // The overlap is in bytes of the line. A run over 4 to 10 with 6 to 20 selected gives
            // min(10, 20) - max(4, 6) = 4; zero or less means the run lies outside.
            const int overlap = std::min(end, b) - std::max(start, a);
            if (overlap > 0) {
                clip->AddRun(*run, overlap);
                added = true;
            }
            start = end;
        }
        if (!added) {
            // An empty part keeps the format where it stands.
            RunLocation loc;
            LocateRunInLine(line, a, &loc);
            if (loc.run)
                clip->AddRun(*loc.run, 0);
        }
    }
    clip->ClearLastBreak();
    return clip->PutOnClipboard(m_pOwner);
}

// ---- paste -----------------------------------------------------------------------

int CUnit::Paste(CDC* dc, COleDataObject* data, int option, const char* text)
{
    CUnitClipboard* clip = GetUnitClipboard();
    const RunFormat format = *GetCaretRun();
    const LayoutLine lineFormat = *LineAt(m_posLine);
    if (text) {
        clip->SetFromText(text, format, lineFormat, GetMaxLength());
    } else {
        if (!m_pObjects)
            m_pObjects = new CPtrArray;
        clip->GetFromDataObject(data, m_pObjects, option, format, lineFormat, GetMaxLength());
    }
    // Every refusal comes before the first change to the text, so an answer of 0 leaves the text
    // as it was.
    if (clip->TrimEmptyLines())
        return 0;
    // A unit that calculations read holds one value: its first line, which
    // it may take whatever followed it.
    if (HasDependents())
        clip->KeepFirstLine();
    if (!CanPaste())
        return 0;
    const bool replacing = m_bSelecting != 0;
    if (replacing) {
        // CanCut is asked before the undo group is opened, so a refused cut leaves no group
        // without an end.
        if (!m_bSelectionMade || !CanCut())
            return 0;
        RecordUndo(kUnitUndoGroupBegin, &kGroupValue);
        // The cut must not copy: CopySelection would clear the same clipboard object that holds
        // the lines about to be pasted.
        Cut(dc, FALSE);
    }
    const int lines = clip->GetLineCount();
    // Read only after the cut, which moves the caret to the start of the removed selection.
    const int startOffset = m_nCaretInLine;
    PackRange range;
    range.firstLine = GetLineIndex(m_posLine);
    range.lastLine = range.firstLine + lines - 1;
    range.startOffset = startOffset;
    // The end offset counts in the last pasted line. "abc" pasted at offset 7 ends at 10, but as
    // the last of several lines it ends at 3, since that line starts with it.
    range.endOffset = clip->GetLastTextLength() + (lines == 1 ? startOffset : 0);
    range.count = clip->GetTextLength();

    ShowOwnerCaret(false);
    const POSITION firstLine = m_posLine, firstText = m_posText;
    LineTail tail;
    // What stood behind the caret is held aside until the last pasted line is in, then joined to
    // that line.
    SplitLineAtCaret(&tail);
    POSITION l = m_posLine, t = m_posText;
    POSITION from = clip->Lines().GetHeadPosition();
    int index = 0;
    for (POSITION ct = clip->Texts().GetHeadPosition(); from && ct; ++index) {
        const LayoutLine* pasted = static_cast<const LayoutLine*>(clip->Lines().GetNext(from));
        const CString& pastedText = clip->Texts().GetNext(ct);
        // The first pasted line continues the caret's line; each later one gets a line of its own,
        // and l and t step on to it.
        if (index > 0) {
            // A copy of the line's record, its spacing in pixels for this zoom.
            InsertLineAfter(l, t, pasted->spacingPoints, pasted->alignment);
            m_pLineList->GetNext(l);
            m_pTextList->GetNext(t);
        }
        LayoutLine* into = LineAt(l);
        into->hardBreak = pasted->hardBreak;
        myCPtrList runs;
        for (POSITION r = pasted->runs->GetHeadPosition(); r;) {
            // The clipboard keeps its runs unconverted for another paste; the unit gets copies
            // with their font size converted.
            RunFormat* run = CopyBlock(*static_cast<const RunFormat*>(pasted->runs->GetNext(r)));
            ConvertRunFontSize(run, 1);
            runs.AddTail(run);
        }
        TextAt(t) += pastedText;
        AppendRuns(into, &runs);
    }
    m_posLine = l;
    m_posText = t;
    // Taken before the tail is joined, so it marks the border between the pasted text and the old
    // text behind it. It is set again after merging, which can change the runs around the caret.
    const int endOffset = TextAt(t).GetLength();
    SetCaretOffset(endOffset);
    AppendLineTail(&tail);
    for (POSITION p = firstLine;;) {
        MergeEqualRuns(p);
        CalcLineHeightAt(p);
        if (p == l)
            break;
        m_pLineList->GetNext(p);
    }
    SetCaretOffset(endOffset);

    if (m_bWordWrap && dc) {
        // The pasted lines break again; the range starts where the caret
        // stands after that, and the caret ends behind the pasted text.
        m_posLine = firstLine;
        m_posText = firstText;
        SetCaretOffset(startOffset);
        RewrapLines(dc, lines, FALSE, nullptr);
        range.firstLine = GetLineIndex(m_posLine);
        range.startOffset = m_nCaretInLine;
        // The pasted bytes are counted off line by line. With 12 left and the caret at 4 in a line
        // of 10, 6 fit here and the caret ends at 6 in the next line. Text that just fills a line
        // leaves the caret at that line's end.
        int left = range.count;
        while (m_posLine != GetLastLinePos() && left > TextAt(m_posText).GetLength() - m_nCaretInLine) {
            left -= TextAt(m_posText).GetLength() - m_nCaretInLine;
            m_pLineList->GetNext(m_posLine);
            m_pTextList->GetNext(m_posText);
            SetCaretOffset(0);
        }
        SetCaretOffset(std::min(m_nCaretInLine + left, TextAt(m_posText).GetLength()));
        m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
        ScrollTextToCaretLine(dc);
    } else {
        m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
        PlaceTextTop();
        if (dc) {
            Redraw(dc, nullptr, 1);
            ScrollTextToCaretLine(dc);
        }
    }
    if (dc) {
        PlaceCaret(dc);
        UpdateCaret(dc, 1);
    }
    // Recorded only now, because rewrapping may have moved the first line and start offset of the
    // range.
    RecordUndo(kUnitUndoPaste, &range);
    if (replacing)
        RecordUndo(kUnitUndoGroupEnd, &kGroupValue);
    ShowOwnerCaret(true);
    MarkContentModified();
    return 1;
}
