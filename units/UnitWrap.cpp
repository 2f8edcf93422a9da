// Word wrapping: paragraphs broken into layout lines no wider than the text
// rectangle. Breaks fall after spaces, between and before double-byte
// characters; a single-byte word is cut only when it cannot fit a line alone.
// The caret is held by its offset within its paragraph while lines change.
#include "units/Unit_p.h"

#include "platform/gdi/DC.h"
#include "units/RunFontCache.h"
#include "units/ScreenScale.h"
#include "units/UnitScaleDocument.h"

#include <algorithm>

namespace {

// A lead byte at the very end of the text counts as one byte, so stepping by this result does not
// run past the end.
int CharBytesAt(const CString& text, int i)
{
    return IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
}

// Walks from the start because a trail byte can have the same value as a lead byte or a plain
// character, so the last byte alone does not tell.
bool EndsWithDbcs(const CString& text)
{
    int last = 0;
    for (int i = 0; i < text.GetLength();) {
        last = CharBytesAt(text, i);
        i += last;
    }
    return last == 2;
}

bool StartsWithDbcs(const CString& text)
{
    return !text.IsEmpty() && CharBytesAt(text, 0) == 2;
}

} // namespace

// ---- line surgery -------------------------------------------------------------

int CUnit::CutLineAt(POSITION linePos, POSITION textPos, int offset, CString* tail, myCPtrList* tailRuns)
{
    // Splits a line in two: text and runs up to offset stay, the rest goes to tail and tailRuns.
    // The caller must still settle the hard break and recompute the height. The line needs at
    // least one run, since a carrier run below is copied from the other half.
    LayoutLine* line = LineAt(linePos);
    CString& text = TextAt(textPos);
    *tail = text.Mid(offset);
    text = text.Left(offset);
    myCPtrList* runs = line->runs;
    int start = 0;
    for (POSITION p = runs->GetHeadPosition(); p;) {
        POSITION at = p;
        RunFormat* run = static_cast<RunFormat*>(runs->GetNext(p));
        const int end = start + run->charCount;
        if (end <= offset) {
            // stays with the head
        } else if (start < offset) {
            // A run across the cut is divided: 10 characters from 0 with the cut at 4 leave 4 here
            // and pass 6 on. An object stays with the first part, so two runs do not share it.
            RunFormat* rest = CopyBlock(*run);
            rest->charCount = end - offset;
            rest->object = nullptr;
            run->charCount = offset - start;
            tailRuns->AddTail(rest);
        } else {
            runs->RemoveAt(at);
            tailRuns->AddTail(run);
        }
        start = end;
    }
    // Both parts keep a run to carry their format.
    if (runs->IsEmpty()) {
        RunFormat* carrier = CopyBlock(*static_cast<RunFormat*>(tailRuns->GetHead()));
        carrier->charCount = 0;
        carrier->object = nullptr;
        runs->AddTail(carrier);
    }
    if (tailRuns->IsEmpty()) {
        RunFormat* carrier = CopyBlock(*static_cast<RunFormat*>(runs->GetTail()));
        carrier->charCount = 0;
        carrier->object = nullptr;
        tailRuns->AddTail(carrier);
    }
    line->currentRun = runs->GetHeadPosition();
    if (line->firstVisibleRun >= runs->GetCount())
        line->firstVisibleRun = 0;
    return 1;
}

// Moves the runs to the end of the line's list and leaves the source empty, so the line they came
// from can be freed without taking them along. Equal neighbours are merged, which keeps repeated
// cutting and joining from splitting the text into ever more runs; runs with an object stay
// separate.
void AppendRuns(LayoutLine* line, myCPtrList* from)
{
    myCPtrList* runs = line->runs;
    // An empty line's one run only carried a format.
    if (runs->GetCount() == 1 && static_cast<RunFormat*>(runs->GetHead())->charCount == 0 &&
        !static_cast<RunFormat*>(runs->GetHead())->object && !from->IsEmpty())
        runs->DeleteHead();
    while (!from->IsEmpty()) {
        RunFormat* run = static_cast<RunFormat*>(from->RemoveHead());
        if (run->charCount == 0 && !run->object && !runs->IsEmpty()) {
            ::operator delete(run);
            continue;
        }
        RunFormat* last = runs->IsEmpty() ? nullptr : static_cast<RunFormat*>(runs->GetTail());
        if (last && !last->object && !run->object && SameRunFormatExactly(*last, *run)) {
            last->charCount += run->charCount;
            ::operator delete(run);
        } else {
            runs->AddTail(run);
        }
    }
    line->currentRun = runs->GetHeadPosition();
}

// Adds an empty line with one run to both lists at the same place; the lists are walked in step,
// so they must keep equal length. The hard break is left for the caller to set.
void CUnit::InsertLineAfter(POSITION linePos, POSITION textPos, int spacingPoints, BYTE alignment)
{
    LayoutLine* line = NewBlock<LayoutLine>();
    line->spacingPoints = spacingPoints;
    line->spacingPixels = CScreenScale::PointsToPixelsY(float(spacingPoints), GetZoom());
    line->alignment = alignment;
    line->runs = new myCPtrList;
    line->currentRun = line->runs->AddTail(NewBlock<RunFormat>());
    line->lineX = line->textX = m_rcText.left;
    m_pLineList->InsertAfter(linePos, line);
    m_pTextList->InsertAfter(textPos, CString());
}

// Does not test the line's own hard break: callers do so first, or two paragraphs would run
// together. The joined line ends as the second one did and takes the larger spacing of the two.
BOOL CUnit::JoinNextLine(POSITION linePos, POSITION textPos)
{
    POSITION nextLine = linePos, nextText = textPos;
    m_pLineList->GetNext(nextLine);
    m_pTextList->GetNext(nextText);
    if (!nextLine || !nextText)
        return FALSE;
    LayoutLine* line = LineAt(linePos);
    LayoutLine* next = LineAt(nextLine);
    TextAt(textPos) += TextAt(nextText);
    AppendRuns(line, next->runs);
    line->hardBreak = next->hardBreak;
    line->spacingPixels = std::max(line->spacingPixels, next->spacingPixels);
    line->spacingPoints = std::max(line->spacingPoints, next->spacingPoints);
    RemoveLine(nextLine, nextText, linePos, textPos);
    CalcLineHeight(line);
    return TRUE;
}

// Positions that point to the line are moved to another one before the node is deleted, or they
// would dangle. Offsets are not adjusted; callers such as RewrapAfterEdit save the caret as a
// paragraph offset and set it afterwards.
void CUnit::RemoveLine(POSITION linePos, POSITION textPos, POSITION intoLine, POSITION intoText)
{
    if (m_posLine == linePos) {
        m_posLine = intoLine;
        m_posText = intoText;
    }
    if (m_posSelAnchorLine == linePos) {
        m_posSelAnchorLine = intoLine;
        m_posSelAnchorText = intoText;
    }
    if (m_posSelEndLine == linePos) {
        m_posSelEndLine = intoLine;
        m_posSelEndText = intoText;
    }
    if (m_posSelPrevEndLine == linePos)
        m_posSelPrevEndLine = intoLine;
    FreeLine(LineAt(linePos));
    m_pLineList->DeleteAt(linePos);
    m_pTextList->RemoveAt(textPos);
}

// ---- breaking and pulling up -----------------------------------------------------

int CUnit::FindBreakOffset(CDC* dc, POSITION linePos, POSITION textPos, int width, BOOL allowInsideWord)
{
    // Returns how many bytes can stay within width: the full length if the line need not be split,
    // -1 if there is no place to break. With 10 units per character and width 45, "ab cd ef" gives
    // 3: the 'd' would reach 50, and the last break place is after the first space. "abcdef" gives
    // 4 with allowInsideWord and -1 without.
    const LayoutLine* line = LineAt(linePos);
    const CString& text = TextAt(textPos);
    const int c = text.GetLength();
    if (c == 0)
        return 0;
    std::vector<int> widths;
    MeasureLineChars(dc, line, text, &widths);
    // Leading spaces are neither break places nor tested against the width.
    const int leading = CountLeadingSpaces(text);
    int r = leading;
    int sum = 0;
    bool passed = false;
    for (int i = 0; i < c;) {
        const int bytes = CharBytesAt(text, i);
        const int w = widths[size_t(i)];
        if (i >= leading) {
            if (sum + w > width) {
                if (allowInsideWord && r == 0)
                    r = i;
                // Spaces at the break stay with the upper line, even beyond the width, so the next
                // line does not start with them.
                while (r < c && text[r] == ' ')
                    ++r;
                passed = true;
                break;
            }
            const bool nextDbcs = i + bytes < c && CharBytesAt(text, i + bytes) == 2;
            if (bytes == 2 || text[i] == ' ' || nextDbcs)
                r = i + bytes;
        }
        sum += w;
        i += bytes;
    }
    if (!passed) {
        // The text fits, but r marks the last break place, which holds back a final word that may
        // go on in the next line. The full length is taken if there is no break place, or if the
        // next line starts with a double-byte character, before which a break is permitted anyway.
        bool nextStartsDbcs = false;
        if (!line->hardBreak) {
            POSITION nextText = textPos;
            m_pTextList->GetNext(nextText);
            nextStartsDbcs = nextText && StartsWithDbcs(TextAt(nextText));
        }
        if (nextStartsDbcs || r == 0)
            r = c;
    }
    if (r >= c - CountTrailingSpaces(text))
        r = c;
    return r == 0 ? -1 : r;
}

// Cuts one line that is too wide and moves the remainder to a new line. TRUE means a cut, with the
// new line made current; callers loop on it and put the caret back later.
BOOL CUnit::WrapLine(CDC* dc, POSITION linePos, POSITION textPos)
{
    LayoutLine* line = LineAt(linePos);
    const CString& text = TextAt(textPos);
    if (text.IsEmpty())
        return FALSE;
    const int w = GetLineTextWidth(dc, line, &text, UnitScaleDocument(*this, dc));
    // A soft line that ends inside a word is looked at even if it fits: the word goes on in the
    // next line, and its first part can move down to join it.
    const bool insideWord = !line->hardBreak && text[text.GetLength() - 1] != ' ' && !EndsWithDbcs(text);
    if (w <= VisibleWidth() && !insideWord) {
        CalcLineHeight(line);
        return FALSE;
    }
    const int c = text.GetLength();
    const int b = FindBreakOffset(dc, linePos, textPos, VisibleWidth(), TRUE);
    if (b <= 0 || b >= c) {
        CalcLineHeight(line);
        return FALSE;
    }
    // The paragraph's end goes with the second half; leaving the flag here would split the
    // paragraph in two.
    const int hardBreak = line->hardBreak;
    line->hardBreak = 0;
    CString tail;
    myCPtrList tailRuns;
    CutLineAt(linePos, textPos, b, &tail, &tailRuns);
    InsertLineAfter(linePos, textPos, line->spacingPoints, line->alignment);
    POSITION newLine = linePos, newText = textPos;
    m_pLineList->GetNext(newLine);
    m_pTextList->GetNext(newText);
    LayoutLine* added = LineAt(newLine);
    added->spacingPixels = line->spacingPixels;
    TextAt(newText) = tail;
    AppendRuns(added, &tailRuns);
    added->hardBreak = hardBreak;
    CalcLineHeight(line);
    CalcLineHeight(added);
    m_posLine = newLine;
    m_posText = newText;
    return TRUE;
}

// Fills free space at the end of a soft line from the line below. After a hard break nothing is
// taken, so paragraphs stay apart.
BOOL CUnit::PullUpFromNextLine(CDC* dc, POSITION linePos, POSITION textPos)
{
    LayoutLine* line = LineAt(linePos);
    POSITION nextLine = linePos, nextText = textPos;
    m_pLineList->GetNext(nextLine);
    m_pTextList->GetNext(nextText);
    if (line->hardBreak || !nextLine || !nextText)
        return FALSE;
    const CString& text = TextAt(textPos);
    // The room left after every character of this line, trailing spaces too:
    // the pulled words follow them.
    const int room = VisibleWidth() - WidthUpTo(dc, line, text, text.GetLength());
    const CString& nextString = TextAt(nextText);
    const int r = FindBreakOffset(dc, nextLine, nextText, room, !HasBreakChar(&nextString));
    if (r < 0)
        return FALSE;
    LayoutLine* next = LineAt(nextLine);
    // The next line is taken whole, an empty one included. A hard break moves up with it, and that
    // ends the callers' pull-up loops at the paragraph's end.
    if (r >= nextString.GetLength()) {
        TextAt(textPos) += nextString;
        AppendRuns(line, next->runs);
        line->hardBreak = next->hardBreak;
        RemoveLine(nextLine, nextText, linePos, textPos);
        CalcLineHeight(line);
        return TRUE;
    }
    if (r == 0)
        return FALSE;
    CString tail;
    myCPtrList tailRuns;
    CutLineAt(nextLine, nextText, r, &tail, &tailRuns);
    // The head moves up; the rest stays in the next line.
    TextAt(textPos) += TextAt(nextText);
    AppendRuns(line, next->runs);
    TextAt(nextText) = tail;
    AppendRuns(next, &tailRuns);
    line->hardBreak = 0;
    CalcLineHeight(line);
    CalcLineHeight(next);
    m_posLine = nextLine;
    m_posText = nextText;
    return TRUE;
}

// ---- paragraph positions ------------------------------------------------------------

namespace {

// Steps a pair of positions to the previous line; false at the first.
bool StepBack(myCPtrList* lines, CStringList* texts, POSITION& line, POSITION& text)
{
    // Both positions are changed together or not at all: at the first line the caller's pair stays
    // as it was and remains usable.
    POSITION l = line, t = text;
    lines->GetPrev(l);
    texts->GetPrev(t);
    if (!l || !t)
        return false;
    line = l;
    text = t;
    return true;
}

bool StepOn(myCPtrList* lines, CStringList* texts, POSITION& line, POSITION& text)
{
    POSITION l = line, t = text;
    lines->GetNext(l);
    texts->GetNext(t);
    if (!l || !t)
        return false;
    line = l;
    text = t;
    return true;
}

} // namespace

int CUnit::GetParagraphOffset(POSITION linePos, POSITION textPos, int offset) const
{
    POSITION l = linePos, t = textPos;
    while (StepBack(m_pLineList, m_pTextList, l, t) && !LineAt(l)->hardBreak)
        offset += TextAt(t).GetLength();
    return offset;
}

// Measures the caret from its paragraph's start, a distance that re-wrapping does not change, and
// reports the first line and its top if asked. The look-ahead pair is tested before l moves, so l
// does not enter the previous paragraph. With "abc" and "defg" in one paragraph, offset 2 on the
// second line gives 5.
int CUnit::GetCaretParagraphOffset(POSITION* firstLine, POSITION* firstText, int* top) const
{
    POSITION l = m_posLine, t = m_posText;
    int offset = m_nCaretInLine;
    int y = m_nLineTop;
    for (POSITION pl = l, pt = t; StepBack(m_pLineList, m_pTextList, pl, pt) && !LineAt(pl)->hardBreak;) {
        l = pl;
        t = pt;
        offset += TextAt(t).GetLength();
        y -= LineAt(l)->totalHeight;
    }
    if (firstLine)
        *firstLine = l;
    if (firstText)
        *firstText = t;
    if (top)
        *top = y;
    return offset;
}

// The way back: in that example 5 returns to offset 2 of the second line, and 3 stays at the end
// of "abc". Offsets past the paragraph's end stop there. The result is the height of the lines
// passed over.
int CUnit::MoveToOffsetInParagraph(POSITION firstLine, POSITION firstText, int offset)
{
    POSITION l = firstLine, t = firstText;
    int heights = 0;
    int before = 0;
    for (;;) {
        const int len = TextAt(t).GetLength();
        if (before + len >= offset || LineAt(l)->hardBreak)
            break;
        POSITION nl = l, nt = t;
        if (!StepOn(m_pLineList, m_pTextList, nl, nt))
            break;
        before += len;
        heights += LineAt(l)->totalHeight;
        l = nl;
        t = nt;
    }
    m_posLine = l;
    m_posText = t;
    SetCaretOffset(std::clamp(offset - before, 0, TextAt(t).GetLength()));
    return heights;
}

int CUnit::MoveToParagraphOffset(int paragraph, int offset)
{
    POSITION l = GetFirstLinePos(), t = m_pTextList->GetHeadPosition();
    int heights = 0;
    for (int skipped = 0; skipped < paragraph;) {
        const bool ends = LineAt(l)->hardBreak != 0;
        POSITION nl = l, nt = t;
        if (!StepOn(m_pLineList, m_pTextList, nl, nt))
            break;
        heights += LineAt(l)->totalHeight;
        l = nl;
        t = nt;
        skipped += ends ? 1 : 0;
    }
    return heights + MoveToOffsetInParagraph(l, t, offset);
}

void CUnit::FindParagraph(int n, POSITION* line, POSITION* text) const
{
    POSITION l = GetFirstLinePos(), t = m_pTextList->GetHeadPosition();
    for (int skipped = 0; skipped < n && l;) {
        skipped += LineAt(l)->hardBreak ? 1 : 0;
        // StepOn leaves l in place at the last line, so a missing paragraph has to be turned into
        // null here; GetParagraphLength then gives 0.
        if (!StepOn(m_pLineList, m_pTextList, l, t)) {
            l = t = nullptr;
            break;
        }
    }
    *line = l;
    *text = t;
}

int CUnit::GetParagraphLength(int n) const
{
    POSITION l, t;
    FindParagraph(n, &l, &t);
    int len = 0;
    while (l) {
        len += TextAt(t).GetLength();
        if (LineAt(l)->hardBreak || !StepOn(m_pLineList, m_pTextList, l, t))
            break;
    }
    return len;
}

// ---- re-wrapping -----------------------------------------------------------------------

void CUnit::RewrapParagraphFrom(CDC* dc, POSITION linePos, POSITION textPos)
{
    // Joins the rest of the paragraph into one line and cuts it again. The start line's node
    // survives, because joining deletes nodes after it and wrapping inserts after it; positions
    // saved by callers rely on this.
    while (!LineAt(linePos)->hardBreak && JoinNextLine(linePos, textPos)) {
    }
    while (WrapLine(dc, linePos, textPos))
        StepOn(m_pLineList, m_pTextList, linePos, textPos);
}

void CUnit::RewrapAfterEdit(CDC* dc, BOOL smartRedraw)
{
    const int oldHeight = GetTextHeight();
    const int oldTop = m_nLineTop;
    POSITION paraLine, paraText;
    int paraTop = 0;
    const int caret = GetCaretParagraphOffset(&paraLine, &paraText, &paraTop);

    // Starts one line above the caret when that line belongs to the same paragraph, since a
    // shortened word may now fit up there.
    POSITION l = m_posLine, t = m_posText;
    {
        POSITION pl = l, pt = t;
        if (StepBack(m_pLineList, m_pTextList, pl, pt) && !LineAt(pl)->hardBreak) {
            l = pl;
            t = pt;
        }
    }
    const POSITION startLine = l;
    const POSITION startText = t;
    while (PullUpFromNextLine(dc, l, t)) {
    }
    // Wraps a line, steps on and fills the next one from below before wrapping it in turn. The
    // loop ends at the hard break, so other paragraphs are not touched.
    for (;;) {
        if (WrapLine(dc, l, t)) {
            StepOn(m_pLineList, m_pTextList, l, t);
            while (PullUpFromNextLine(dc, l, t)) {
            }
            continue;
        }
        if (LineAt(l)->hardBreak || !StepOn(m_pLineList, m_pTextList, l, t))
            break;
        while (PullUpFromNextLine(dc, l, t)) {
        }
    }
    const POSITION endLine = l;

    MoveToOffsetInParagraph(paraLine, paraText, caret);
    PlaceTextTop();
    if (dc) {
        // Drawing just the changed lines is enough while neither the text height nor the caret
        // line's top has moved; otherwise lines outside the range may have shifted.
        if (smartRedraw && GetTextHeight() == oldHeight && m_nLineTop == oldTop) {
            DrawLinesAround(dc, startLine, startText, endLine, t);
        } else {
            Redraw(dc, nullptr, 1);
        }
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
}

int CUnit::RewrapLines(CDC* dc, int paragraphs, BOOL whole, const RECT* clip)
{
    if (!m_bWordWrap)
        return 0;
    POSITION paraLine, paraText;
    const int caret = GetCaretParagraphOffset(&paraLine, &paraText, nullptr);
    const int paraIndex = GetParagraphIndex(m_posLine);
    POSITION l, t;
    if (whole) {
        l = GetFirstLinePos();
        t = m_pTextList->GetHeadPosition();
        paragraphs = m_pLineList->GetCount();
    } else {
        l = m_posLine;
        t = m_posText;
        POSITION pl = l, pt = t;
        if (StepBack(m_pLineList, m_pTextList, pl, pt) && !LineAt(pl)->hardBreak) {
            l = pl;
            t = pt;
        }
    }
    for (int i = 0; i < paragraphs && l; ++i) {
        RewrapParagraphFrom(dc, l, t);
        // On to the line after the paragraph's last one.
        while (!LineAt(l)->hardBreak && StepOn(m_pLineList, m_pTextList, l, t)) {
        }
        if (!StepOn(m_pLineList, m_pTextList, l, t))
            break;
    }
    if (whole)
        MoveToParagraphOffset(paraIndex, caret);
    else
        MoveToOffsetInParagraph(paraLine, paraText, caret);
    PlaceTextTop();
    if (dc)
        Redraw(dc, clip, 1);
    if (!whole && m_bEditing && dc) {
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
    return 1;
}

int CUnit::Refresh(CDC* dc, const RECT* clip)
{
    if (m_bWordWrap)
        return RewrapLines(dc, 0, TRUE, clip);
    if (dc)
        Redraw(dc, clip, 1);
    return 1;
}

// Leaves one line per paragraph and the caret at the start of the text. Word wrap must still be on
// when this is called, or it returns at once.
void CUnit::JoinWrappedLines(CDC* dc, BOOL redraw)
{
    if (!m_bWordWrap || m_pLineList->GetCount() < 2)
        return;
    for (POSITION l = GetFirstLinePos(), t = m_pTextList->GetHeadPosition(); l;) {
        while (!LineAt(l)->hardBreak && JoinNextLine(l, t)) {
        }
        if (!StepOn(m_pLineList, m_pTextList, l, t))
            break;
    }
    m_posLine = GetFirstLinePos();
    m_posText = m_pTextList->GetHeadPosition();
    SetCaretOffset(0);
    PlaceTextTop();
    if (redraw && dc) {
        Redraw(dc, nullptr, 1);
        if (m_bEditing) {
            PlaceCaret(dc);
            UpdateCaret(dc, 0);
        }
    }
}

// Re-wraps from the caret's paragraph to the end of the text; paragraphs before it keep their
// lines. The line top is set last because it depends on the new heights.
void CUnit::WrapLongLines(CDC* dc)
{
    if (!m_bWordWrap)
        return;
    POSITION paraLine, paraText;
    const int caret = GetCaretParagraphOffset(&paraLine, &paraText, nullptr);
    for (POSITION l = paraLine, t = paraText; l;) {
        RewrapParagraphFrom(dc, l, t);
        while (!LineAt(l)->hardBreak && StepOn(m_pLineList, m_pTextList, l, t)) {
        }
        if (!StepOn(m_pLineList, m_pTextList, l, t))
            break;
    }
    MoveToOffsetInParagraph(paraLine, paraText, caret);
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
}
