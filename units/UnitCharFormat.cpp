// Character formats: the change the font commands build, applied to the
// selection, to the text typed next at the caret or to the whole text; the
// summary of a selection's formats; the tool bar's font boxes.
#include "units/Unit.h"

#include "platform/gdi/DC.h"
#include "units/CharFormatChange.h"
#include "units/FontWidthText.h"
#include "units/UnitHostView.h"
#include "units/UnitUndo.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Carries font changes into the runs of a unit's lines and sums up the formats found there.
// ApplyChangeToRun does the work on one run and reports whether its point values changed; the
// caller then converts them with ConvertRunFontSize and recomputes the line height.
// SetSelectionFormat sends a change either to the selected range or to the caret, where
// SetCaretRunFormat puts an empty run for the text typed next. The runs of a line divide its text
// by charCount, so copying a format must leave the counts and the objects in place.
// SummarizeRangeFormat merges the runs of a range, and the tool bar takes the face from that
// summary.
constexpr int kWeightBold = 700;
constexpr int kWeightPlain = 200;
constexpr UINT kFontSizeBox = 163;
constexpr UINT kFontWidthBox = 164;
constexpr size_t kFaceBytes = sizeof(LOGFONTA::lfFaceName);

RunFormat* RunAt(myCPtrList* runs, POSITION p) { return static_cast<RunFormat*>(runs->GetAt(p)); }

// The face of a change, the run keeping its own size and style.
void ApplyFace(RunFormat* run, const LOGFONTA& face)
{
    // Name, character set and the other members come from the new face. Size, weight and style
    // marks are put back, so a change of face does not undo a size or bold set earlier.
    const LOGFONTA keep = run->font;
    run->font = face;
    run->font.lfHeight = keep.lfHeight;
    run->font.lfWidth = keep.lfWidth;
    run->font.lfWeight = keep.lfWeight;
    run->font.lfItalic = keep.lfItalic;
    run->font.lfUnderline = keep.lfUnderline;
    run->font.lfStrikeOut = keep.lfStrikeOut;
}

} // namespace

// Each member of the change has its own mark for not set: 0 for the style mask and the point size,
// null for the face, a negative number for width, spacing, position and fill styles. A width of 0
// is thus a real value. Only point values are stored here, and TRUE tells the caller to convert
// them.
bool ApplyChangeToRun(RunFormat* run, const CharFormatChange& c, bool inSelection)
{
    bool resize = false;
    if (c.styleMask)
        SetFontStyleFlags(run, c.styleValues, c.styleMask);
    if (c.pointSize > 0.0f) {
        run->pointSize = c.pointSize;
        resize = true;
    }
    if (c.face)
        ApplyFace(run, *c.face);
    if (c.setTextColour) {
        run->textColor = c.textColour;
        // On selected text a plain colour puts an existing text fill out of use; at the caret the
        // fill stays. Fills carried by the same change are applied further down and so win over
        // this.
        if (inSelection)
            run->textFill.style = -1;
    }
    if (c.setBackColour) {
        run->backColor = c.backColour;
        if (inSelection)
            run->backFill.style = -1;
    }
    if (c.pointWidth >= 0.0f) {
        run->pointWidth = c.pointWidth;
        resize = true;
    }
    if (c.hatch.style >= 0)
        run->backFill = c.hatch;
    if (c.textFill.style >= 0)
        run->textFill = c.textFill;
    // Setting an effect takes precedence over clearing one, and its distances are in points, hence
    // the resize. Clearing works only on a selection and needs no new sizes.
    if (c.setEffect) {
        run->effect = c.effectKind;
        run->effectXPoints = c.effectPoints[0];
        run->effectYPoints = c.effectPoints[1];
        run->effectColor = c.effectColour;
        resize = true;
    } else if (c.clearEffect && inSelection) {
        run->effect = kEffectNone;
    }
    if (c.characterSpacing >= 0) {
        run->extraPoints = c.characterSpacing;
        resize = true;
    }
    if (c.vertPos >= 0)
        run->vertPos = BYTE(c.vertPos);
    return resize;
}

namespace {

// A point size as the font boxes show it: one decimal, trailing zeros and
// then a trailing point dropped.
CString PointsText(float points)
{
    CString text;
    text.Format("%.1f", double(points));
    // Zeros go before the point because the point stops the first trim: 10.0 becomes 10. and then
    // 10, while 10.5 stays whole. Trimming both at once would leave 1.
    text.TrimRight('0');
    text.TrimRight('.');
    return text;
}

} // namespace

// The mask picks the styles to change and values gives their new state, with bits 1, 2, 4 and 8
// for bold, italic, underline and strikeout. Mask 5 with values 4 turns bold off and underline on,
// and leaves the other two alone.
void SetFontStyleFlags(RunFormat* run, int values, int mask)
{
    if (mask & 1)
        run->font.lfWeight = (values & 1) ? kWeightBold : kWeightPlain;
    if (mask & 2)
        run->font.lfItalic = (values & 2) ? 1 : 0;
    if (mask & 4)
        run->font.lfUnderline = (values & 4) ? 1 : 0;
    if (mask & 8)
        run->font.lfStrikeOut = (values & 8) ? 1 : 0;
}

namespace {

// The members of a change but the full format, to count runs (-1: all)
// from the head or, backward, from the tail.
void ApplyFormatChangeToRuns(const CUnit& unit, myCPtrList* runs, const CharFormatChange* change, int count,
                             BOOL forward)
{
    // A count beyond the list is harmless, since the loop also ends when the position runs out.
    int left = count < 0 ? runs->GetCount() : count;
    for (POSITION p = forward ? runs->GetHeadPosition() : runs->GetTailPosition(); p && left > 0; --left) {
        RunFormat* run = static_cast<RunFormat*>(forward ? runs->GetNext(p) : runs->GetPrev(p));
        if (ApplyChangeToRun(run, *change, true))
            unit.ConvertRunFontSize(run, 1);
    }
}

} // namespace

void CUnit::SetAllRunsFormat(const RunFormat* format, BOOL toDevice)
{
    for (POSITION p = GetFirstLinePos(); p;) {
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
        for (POSITION r = line->runs->GetHeadPosition(); r;) {
            RunFormat* run = RunAt(line->runs, r);
            line->runs->GetNext(r);
            // Length and object belong to the run's place in the text, not to its format. Without
            // saving them the struct copy would leave runs that no longer add up to the line's
            // text.
            const int32_t count = run->charCount;
            CObjectInRect* object = run->object;
            *run = *format;
            run->charCount = count;
            run->object = object;
            // With toDevice FALSE the runs keep the device sizes that the given format carries.
            if (toDevice)
                ConvertRunFontSize(run, 1);
        }
        CalcLineHeight(line);
    }
}

void CUnit::ApplyCharFormat(const CharFormatChange* change)
{
    if (!change || !m_pLineList)
        return;
    // A full format replaces everything, and the other members of the change are then not looked
    // at.
    if (change->fullFormat) {
        SetAllRunsFormat(change->fullFormat, TRUE);
        return;
    }
    for (POSITION p = GetFirstLinePos(); p;) {
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
        ApplyFormatChangeToRuns(*this, line->runs, change, -1, TRUE);
        CalcLineHeight(line);
    }
}

void CUnit::SetCaretRunFormat(const RunFormat* format)
{
    LayoutLine* line = LineAt(m_posLine);
    // SetCaretOffset finds the run that belongs to the offset; the code below cannot work without
    // a current run.
    if (!line->currentRun)
        SetCaretOffset(m_nCaretInLine);
    const POSITION at = line->currentRun;
    RunFormat* current = RunAt(line->runs, at);
    RunFormat* fresh = CopyBlock(*format);
    fresh->charCount = 0;
    fresh->object = nullptr;
    ConvertRunFontSize(fresh, 1);
    // A run without characters is overwritten, so empty runs do not pile up at the caret when
    // several formats are chosen in a row. The copy never enters the list then and is freed at
    // once; in the other cases the list keeps it.
    if (current->charCount == 0) {
        *current = *fresh;
        ::operator delete(fresh);
    } else if (m_nCaretInRun >= current->charCount) {
        line->currentRun = line->runs->InsertAfter(at, fresh);
    } else if (m_nCaretInRun == 0) {
        line->currentRun = line->runs->InsertBefore(at, fresh);
    } else {
        // The run keeps the characters before the caret; the rest follows the new run.
        RunFormat* rest = CopyBlock(*current);
        // With the caret after 2 of 5 characters, the old run keeps 2, the new one has 0 and the
        // rest takes 3, so the sum is still 5.
        rest->charCount = current->charCount - m_nCaretInRun;
        // The object stays with the first part, so that two runs do not point to it.
        rest->object = nullptr;
        current->charCount = m_nCaretInRun;
        const POSITION added = line->runs->InsertAfter(at, fresh);
        line->runs->InsertAfter(added, rest);
        line->currentRun = added;
    }
    // The caret now stands in the empty run, where 0 is the only offset possible.
    m_nCaretInRun = 0;
}

// Returns 1 when the selection or an empty line took the change. A 0 means either that nothing was
// done or that the format only waits at the caret for the text typed next.
int CUnit::SetSelectionFormat(CDC* dc, const CharFormatChange* change)
{
    if (!change || m_protection.font)
        return 0;
    int firstLine = 0, firstOffset = 0, lastLine = 0, lastOffset = 0;
    if (HasSelection() && GetOrderedSelection(&firstLine, &firstOffset, &lastLine, &lastOffset)) {
        RecordUndo(kUnitUndoSelectionFormat, change);
        // Taken down before the runs change, because RelayoutSelection is given it once they have.
        ParagraphSelection kept;
        GetSelectionInParagraph(&kept);
        POSITION l = FindLine(firstLine), t = FindLineText(firstLine);
        for (int i = firstLine; i <= lastLine && l && t; ++i) {
            const int a = i == firstLine ? firstOffset : 0;
            const int b = i == lastLine ? lastOffset : TextAt(t).GetLength();
            ApplyFormatToLineRange(dc, change, l, t, a, b);
            CalcLineHeightAt(l);
            m_pLineList->GetNext(l);
            m_pTextList->GetNext(t);
        }
        RelayoutSelection(dc, kept);
        // The summary is refreshed first because ShowFontNameInToolBar reads the face from it
        // while a selection is on.
        GetSelectionCharFormat(&m_formatSummary);
        if (m_formatSummary.sameFace)
            ShowFontNameInToolBar(m_formatSummary.face);
        MarkContentModified();
        return 1;
    }

    const CString& text = TextAt(m_posText);
    if (!s_insertMode && m_nCaretInLine < text.GetLength()) {
        // Overwriting takes the format of the text it overwrites.
        if (dc)
            UpdateCaret(dc, 0);
        return 0;
    }
    LayoutLine* line = LineAt(m_posLine);
    if (!line->currentRun)
        SetCaretOffset(m_nCaretInLine);
    RunFormat* caretRun = RunAt(line->runs, line->currentRun);
    const bool emptyLine = text.IsEmpty();
    // An empty line has no text to divide, so its head run takes the format directly and only its
    // size is recorded for undo.
    RunFormat* only = emptyLine ? static_cast<RunFormat*>(line->runs->GetHead()) : nullptr;
    if (change->fullFormat) {
        if (!emptyLine) {
            SetCaretRunFormat(change->fullFormat);
        } else {
            float size = change->fullFormat->pointSize;
            if (size != only->pointSize)
                RecordUndo(kUnitUndoCaretPointSize, &size);
            *only = *change->fullFormat;
            only->charCount = 0;
            only->object = nullptr;
            ConvertRunFontSize(only, 1);
        }
    } else {
        // Worked out on a copy, so the characters already in the caret's run keep their format.
        // The copy starts from that run, so members the change does not set carry over to the new
        // text.
        RunFormat copy = *caretRun;
        if (ApplyChangeToRun(&copy, *change, false))
            ConvertRunFontSize(&copy, 1);
        if (emptyLine && change->pointSize > 0.0f) {
            float size = change->pointSize;
            if (size != only->pointSize)
                RecordUndo(kUnitUndoCaretPointSize, &size);
            copy.charCount = 0;
            copy.object = nullptr;
            *only = copy;
        } else {
            SetCaretRunFormat(&copy);
        }
    }
    // The new run may be taller or lower than the others, so the height is brought up to date
    // before the line is drawn.
    CalcLineHeightAt(m_posLine);
    if (dc) {
        RedrawFromCurrentLineNoCaret(dc);
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
        ShowOwnerCaret(true);
    }
    return emptyLine ? 1 : 0;
}

// ---- the summary ---------------------------------------------------------------

void ResetCharFormatSummary(CharFormatSummary* summary) { *summary = CharFormatSummary(); }

// Starts unset, takes the first run's value and turns to mixed at the first run that differs: on,
// on, off ends mixed. A mixed state equals neither value, so it stays mixed.
void MergeSummaryState(BYTE* state, bool on)
{
    const BYTE value = on ? kSummaryAll : kSummaryNone;
    if (*state == kSummaryUnset)
        *state = value;
    else if (*state != value)
        *state = kSummaryMixed;
}

// Works like MergeSummaryState, with two numbers reserved as marks, so a real size must not equal
// either of them.
void MergeSummarySize(int32_t* size, int32_t value)
{
    if (*size == kSummarySizeUnset)
        *size = value;
    else if (*size != value)
        *size = kSummarySizeMixed;
}

void CUnit::GetSelectionCharFormat(CharFormatSummary* summary)
{
    int firstLine = 0, firstOffset = 0, lastLine = 0, lastOffset = 0;
    // Without a selection the summary is left as it was, not cleared.
    if (!m_bSelecting || !GetOrderedSelection(&firstLine, &firstOffset, &lastLine, &lastOffset))
        return;
    ResetCharFormatSummary(summary);
    SummarizeRangeFormat(summary, FindLine(firstLine), FindLine(lastLine), firstOffset, lastOffset);
}

void CUnit::SummarizeRangeFormat(CharFormatSummary* summary, POSITION firstLine, POSITION lastLine, int start,
                                 int end) const
{
    // Holds the last run taken and also tells, while null, that the range has had none so far.
    const RunFormat* previous = nullptr;
    const auto take = [&](const RunFormat* run) {
        MergeSummaryState(&summary->bold, run->font.lfWeight >= kWeightBold);
        MergeSummaryState(&summary->italic, run->font.lfItalic != 0);
        MergeSummaryState(&summary->underline, run->font.lfUnderline != 0);
        // GDI uses the sign of lfHeight to tell character height from cell height; only the amount
        // is compared here.
        MergeSummarySize(&summary->height, std::abs(run->font.lfHeight));
        MergeSummarySize(&summary->width, run->font.lfWidth);
        // Comparing neighbours is enough: if each face equals the one before, all are equal. Once
        // cleared, the flag stays cleared for the range.
        if (previous && std::strncmp(previous->font.lfFaceName, run->font.lfFaceName, kFaceBytes) != 0)
            summary->sameFace = 0;
        previous = run;
    };
    for (POSITION p = firstLine; p;) {
        // GetNext moves p on, so the line's own position is kept for the comparisons with the two
        // ends.
        const POSITION at = p;
        const LayoutLine* line = static_cast<const LayoutLine*>(m_pLineList->GetNext(p));
        const BYTE align = line->alignment;
        MergeSummaryState(&summary->alignRight, align == kAlignRight);
        MergeSummaryState(&summary->alignLeft, align == kAlignLeft || align == kAlignLeftScroll);
        MergeSummaryState(&summary->alignCenter, align == kAlignCenter);
        MergeSummaryState(&summary->alignFill, align == kAlignFill);
        // The runs with characters inside the range.
        const int from = at == firstLine ? start : 0;
        const int to = at == lastLine ? end : INT_MAX;
        int runStart = 0;
        for (POSITION r = line->runs->GetHeadPosition(); r;) {
            const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(r));
            const int runEnd = runStart + run->charCount;
            // A run that merely touches the range is left out. For runs 0 to 4 and 4 to 9 and a
            // range from 4 to 6, the first ends where the range begins and only the second is
            // taken.
            if (runStart < to && runEnd > from)
                take(run);
            runStart = runEnd;
        }
        if (at == lastLine)
            break;
    }
    if (!previous && firstLine) {
        // No character in the range: the format at its start.
        RunLocation loc;
        LocateRunInLine(static_cast<const LayoutLine*>(m_pLineList->GetAt(firstLine)), start, &loc);
        if (loc.run)
            take(loc.run);
    }
    if (summary->sameFace && previous) {
        // A face name fills at most all but the last byte, which ends it.
        const char* face = previous->font.lfFaceName;
        const size_t length = strnlen(face, sizeof(summary->face) - 1);
        std::memset(summary->face, 0, sizeof(summary->face));
        std::memcpy(summary->face, face, length);
    }
}

// ---- the tool bar's font boxes ------------------------------------------------------

void CUnit::ShowFontSizeInToolBar(const RunFormat* run)
{
    if (IUnitHostView* view = HostView())
        view->ShowFontBoxText(kFontSizeBox, PointsText(run->pointSize));
}

void CUnit::ShowFontWidthInToolBar(const RunFormat* run)
{
    // A width of 0 leaves the proportion to the face itself under GDI, so the box shows the text
    // for that instead of a number.
    if (IUnitHostView* view = HostView())
        view->ShowFontBoxText(kFontWidthBox, run->font.lfWidth == 0 ? FaceWidthText() : PointsText(run->pointWidth));
}

void CUnit::ShowFontNameInToolBar(const char* face)
{
    IUnitHostView* view = HostView();
    if (!view)
        return;
    // While selecting, the face passed in is replaced by the summary's, so the summary must be up
    // to date before this call.
    if (m_bSelecting) {
        // A selection shows its one face, or none.
        if (!HasSelection() || !m_formatSummary.sameFace)
            return;
        face = m_formatSummary.face;
    }
    view->ShowFontBoxFace(face);
}
