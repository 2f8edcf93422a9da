// Line heights, character and line widths, line placement for the alignment,
// the runs at an offset, and the display copy of justified lines.
#include "units/Unit_p.h"

#include "platform/gdi/DC.h"
#include "units/CharWidthCache.h"
#include "units/LineDisplayCopy.h"
#include "units/ObjectInRect.h"
#include "units/RunFontCache.h"
#include "units/ScreenScale.h"
#include "units/UnitHostDocument.h"
#include "units/UnitScaleDocument.h"

#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

int RunHeight(const RunFormat* run)
{
    return std::abs(run->font.lfHeight) + std::abs(run->effectYPixels);
}

// A run's height with its inline object, which counts only when the run has
// characters and the object is at least as high.
int RunHeightWithObject(RunFormat* run)
{
    int h = RunHeight(run);
    if (run->object && run->charCount > 0 && run->object->GetHeight() >= h)
        h = run->object->GetHeight();
    return h;
}

RunFormat* RunOf(myCPtrList* runs, POSITION pos)
{
    return static_cast<RunFormat*>(runs->GetAt(pos));
}

// Byte length of the character at offset (0 <= offset <= the length).
int CharBytes(const char* text, int length, int offset)
{
    return IsDBCSLeadByte(BYTE(text[offset])) && offset + 1 < length ? 2 : 1;
}

// Selects a run's font with no character extra for the scope.
class RunFontScope {
public:
    RunFontScope(CDC* dc, const RunFormat* run) : m_dc(dc)
    {
        m_old = dc->SelectObject(CRunFontCache::Get(run->font));
        dc->SetTextCharacterExtra(0);
        dc->GetTextMetrics(&m_tm);
    }
    ~RunFontScope()
    {
        if (m_old)
            m_dc->SelectObject(m_old);
    }
    RunFontScope(const RunFontScope&) = delete;
    RunFontScope& operator=(const RunFontScope&) = delete;
    const TEXTMETRICA& Metrics() const { return m_tm; }

private:
    CDC* m_dc;
    CFont* m_old;
    TEXTMETRICA m_tm;
};

CCharWidthCache& RunWidths(CDC* dc, const RunFormat* run)
{
    return CCharWidthCache::For(dc, run->font);
}

// The advances of a run's characters, from its font's kept widths. What a
// character's advance owes to the run alone is taken once per run.
class RunAdvances {
public:
    RunAdvances(CDC* dc, const RunFormat* run, IUnitHostDocument* doc)
        : m_dc(dc), m_object(run->object), m_doc(doc), m_widths(RunWidths(dc, run)),
          m_adjust(run->extraPixels - m_widths.Overhang(dc))
    {
    }
    int operator()(const char* p, int bytes) const
    {
        if (bytes != 2 && m_object)
            return ObjectWidth() + m_adjust;
        return m_widths.Width(m_dc, p, bytes) + m_adjust;
    }
    // The advances of the characters [from, to) of text added up; with
    // advances, each is also put at its character's offset there.
    int Sum(const char* text, int length, int from, int to, int* advances) const
    {
        if (!m_object)
            return m_widths.Sum(m_dc, text, length, from, to, m_adjust, advances);
        int width = 0;
        for (int i = from; i < to;) {
            const int n = CharBytes(text, length, i);
            const int advance = (*this)(text + i, n);
            if (advances)
                advances[i] = advance;
            width += advance;
            i += n;
        }
        return width;
    }

private:
    int ObjectWidth() const
    {
        return m_dc->IsPrinting() ? m_object->GetDisplayWidth(m_doc) : m_object->GetWidth();
    }

    CDC* m_dc;
    CObjectInRect* m_object;
    IUnitHostDocument* m_doc;
    CCharWidthCache& m_widths;
    int m_adjust;
};

// The document a walk over widths passes on. Only a printed inline object is
// measured through it: the screen's layout of a file places every unit's line
// without asking the view for it.
IUnitHostDocument* WidthDocument(const CUnit& unit, CDC* dc)
{
    return dc && !dc->IsPrinting() ? nullptr : UnitScaleDocument(unit, dc);
}

int CountSpaces(const CString& text, bool fromEnd)
{
    const char* s = text.GetString();
    const int n = text.GetLength();
    int c = 0;
    while (c < n && s[fromEnd ? n - 1 - c : c] == ' ')
        ++c;
    return c;
}

// A printed copy's runs in the printer's units, through points.
void ConvertRunsForPrinter(const CUnit& unit, CDC* dc, LayoutLine* copy)
{
    const IUnitHostDocument* doc = UnitScaleDocument(unit, dc);
    if (!doc)
        return; // no document to give the printer's scale: screen sizes stay
    for (POSITION p = copy->runs->GetHeadPosition(); p;) {
        RunFormat* run = static_cast<RunFormat*>(copy->runs->GetNext(p));
        // A run in the face's own width keeps it: its width follows the
        // printed height as the screen's follows the screen's. A width taken
        // from the screen's whole-pixel average and rounded again would
        // stretch the printed face by what the two roundings differ by.
        if (run->font.lfWidth != 0)
            run->font.lfWidth = doc->PointsToPixelsX(CScreenScale::PixelsToPointsX(std::abs(run->font.lfWidth)));
        run->font.lfHeight = -doc->PointsToPixelsY(CScreenScale::PixelsToPointsY(std::abs(run->font.lfHeight)));
        if (run->extraPixels != 0)
            run->extraPixels = doc->PointsToPixelsX(CScreenScale::PixelsToPointsX(run->extraPixels));
    }
}

} // namespace

int CountTrailingSpaces(const CString& text)
{
    return CountSpaces(text, true);
}

int CountLeadingSpaces(const CString& text)
{
    return CountSpaces(text, false);
}

BOOL HasBreakChar(const CString* text)
{
    for (int i = 0; i < text->GetLength(); ++i)
        if ((*text)[i] == ' ' || IsDBCSLeadByte(BYTE((*text)[i])))
            return TRUE;
    return FALSE;
}

// ---- heights -----------------------------------------------------------------

void CUnit::CalcLineHeight(LayoutLine* line)
{
    myCPtrList* runs = line->runs;
    int h = 0;
    if (runs->GetCount() == 1) {
        h = RunHeightWithObject(static_cast<RunFormat*>(runs->GetHead()));
    } else {
        for (POSITION p = runs->GetHeadPosition(); p;) {
            RunFormat* run = static_cast<RunFormat*>(runs->GetNext(p));
            if (run->charCount > 0)
                h = std::max(h, RunHeightWithObject(run));
        }
        if (h == 0 && !runs->IsEmpty())
            h = RunHeight(static_cast<RunFormat*>(runs->GetHead()));
    }
    line->textHeight = h;
    line->totalHeight = h + line->spacingPixels;
}

void CUnit::CalcLineHeightAt(POSITION line)
{
    CalcLineHeight(LineAt(line));
}

RunFormat* CUnit::FindTallestRun(POSITION pos)
{
    LayoutLine* line = LineAt(pos);
    RunFormat* tallest = nullptr;
    int h = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        RunFormat* run = static_cast<RunFormat*>(line->runs->GetNext(p));
        const int rh = RunHeightWithObject(run);
        if (rh > h) {
            h = rh;
            tallest = run;
        }
    }
    line->textHeight = h;
    line->totalHeight = h + line->spacingPixels;
    return tallest;
}

void CUnit::RecalcLineHeights(POSITION first, POSITION last)
{
    for (POSITION p = first; p;) {
        POSITION at = p;
        m_pLineList->GetNext(p);
        FindTallestRun(at);
        if (at == last)
            break;
    }
}

int CUnit::GetLineFontHeight(CDC* dc, POSITION pos) const
{
    const LayoutLine* line = LineAt(pos);
    int best = -1;
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(p));
        int h = 0;
        {
            RunFontScope font(dc, run);
            h = font.Metrics().tmHeight;
        }
        if (run->object) {
            const int oh = dc->IsPrinting() ? run->object->GetDisplayHeight(UnitScaleDocument(*this, dc)) : run->object->GetHeight();
            h = std::max(h, oh);
        }
        best = std::max(best, h);
    }
    return best;
}

int CUnit::GetLineHeight(POSITION line) const
{
    return LineAt(line)->totalHeight;
}

int CUnit::GetCaretLineHeight() const
{
    return m_posLine ? LineAt(m_posLine)->totalHeight : 0;
}

int CUnit::GetTextHeight() const
{
    int h = 0;
    for (POSITION p = GetFirstLinePos(); p;)
        h += static_cast<const LayoutLine*>(m_pLineList->GetNext(p))->totalHeight;
    return h;
}

int CUnit::GetHeightAboveLine(POSITION line) const
{
    int h = 0;
    for (POSITION p = GetFirstLinePos(); p && p != line;)
        h += static_cast<const LayoutLine*>(m_pLineList->GetNext(p))->totalHeight;
    return h;
}

BOOL CUnit::IsFirstLine(POSITION line) const
{
    return line == GetFirstLinePos();
}

// ---- widths ------------------------------------------------------------------

int CUnit::MeasureChar(CDC* dc, const char** text, int offset, int* bytes, const RunFormat* run, BOOL forward,
                       IUnitHostDocument* doc) const
{
    const char* s = *text;
    const int len = int(std::strlen(s));
    int start = offset;
    int n = 0;
    if (forward) {
        if (offset >= len) {
            *bytes = 0;
            return 0;
        }
        n = IsDBCSLeadByte(BYTE(s[offset])) && offset + 1 < len ? 2 : 1;
    } else {
        if (offset <= 0) {
            *bytes = 0;
            return 0;
        }
        // A trail byte may look like a lead byte: find the character from the start.
        int i = 0;
        while (i < offset) {
            const int step = IsDBCSLeadByte(BYTE(s[i])) && i + 1 < len ? 2 : 1;
            if (i + step >= offset)
                break;
            i += step;
        }
        start = i;
        n = offset - i;
    }
    const int w = RunAdvances(dc, run, doc)(s + start, n);
    *bytes = forward ? n : -n;
    return forward ? w : -w;
}

namespace {

// Adds the widths of the characters [from, to) of a line text, run by run.
// With stopAt >= 0 it stops at the first character whose end passes stopAt
// and reports it through the out arguments.
struct WidthWalk {
    int width = 0;      // width before the character reported (or of all)
    int offset = 0;
    int runOffset = 0;
    int runIndex = 0;
    POSITION run = nullptr;
    bool stopped = false;
};

// Without stopAt, advances (when given) receives each character's advance
// at its offset.
WidthWalk WalkWidths(CDC* dc, const LayoutLine* line, const CString& text, int to, int stopAt, IUnitHostDocument* doc,
                     int* advances = nullptr)
{
    WidthWalk walk;
    const char* chars = text.GetString();
    const int length = text.GetLength();
    int runStart = 0;
    int index = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p; ++index) {
        POSITION at = p;
        const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(p));
        const int runEnd = std::min(runStart + run->charCount, to);
        walk.run = at;
        walk.runIndex = index;
        if (runEnd > runStart && stopAt < 0) {
            walk.width += RunAdvances(dc, run, doc).Sum(chars, length, runStart, runEnd, advances);
        } else if (runEnd > runStart) {
            const RunAdvances advance(dc, run, doc);
            for (int i = runStart; i < runEnd;) {
                const int n = CharBytes(chars, length, i);
                const int w = advance(chars + i, n);
                if (walk.width + w > stopAt) {
                    walk.offset = i;
                    walk.runOffset = i - runStart;
                    walk.stopped = true;
                    return walk;
                }
                walk.width += w;
                i += n;
            }
        }
        runStart += run->charCount;
        if (runStart >= to)
            break;
    }
    walk.offset = std::min(to, runStart);
    walk.runOffset = walk.run ? static_cast<const RunFormat*>(line->runs->GetAt(walk.run))->charCount : 0;
    return walk;
}

// A centred or right-aligned line wider than its rectangle is walked for its
// width and then for its first visible character. The first walk keeps the
// advances of short lines, and the second looks them up instead.
struct KeptAdvances {
    static constexpr int kBytes = 256;
    int at[kBytes];
    int to = -1; // the characters [0, to) are kept; -1: none
};

// The character of [0, kept.to) whose end first passes stopAt, found as
// WalkWidths would find it; false when none does before kept.to.
bool FindKeptCharPast(const LayoutLine* line, const CString& text, const KeptAdvances& kept, int stopAt,
                      WidthWalk* out)
{
    const char* chars = text.GetString();
    const int length = text.GetLength();
    int width = 0;
    int runStart = 0;
    int index = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p && runStart < kept.to; ++index) {
        POSITION at = p;
        const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(p));
        const int runEnd = std::min(runStart + run->charCount, kept.to);
        for (int i = runStart; i < runEnd; i += CharBytes(chars, length, i)) {
            if (width + kept.at[i] > stopAt) {
                *out = WidthWalk{width, i, i - runStart, index, at, true};
                return true;
            }
            width += kept.at[i];
        }
        runStart += run->charCount;
    }
    return false;
}

} // namespace

void CUnit::MeasureLineChars(CDC* dc, const LayoutLine* line, const CString& text, std::vector<int>* widths) const
{
    widths->assign(size_t(text.GetLength()) + 1, 0);
    IUnitHostDocument* doc = UnitScaleDocument(*this, dc);
    const char* chars = text.GetString();
    const int length = text.GetLength();
    int start = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p && start < length;) {
        const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(p));
        const int end = std::min(start + run->charCount, length);
        if (end > start) {
            const RunAdvances advance(dc, run, doc);
            for (int i = start; i < end;) {
                const int n = CharBytes(chars, length, i);
                (*widths)[size_t(i)] = advance(chars + i, n);
                i += n;
            }
        }
        start += run->charCount;
    }
}

CString CUnit::ShownLineText(CDC* dc, const LayoutLine* line, const CString& text, int available,
                             BOOL onScreen) const
{
    if (!FillsClippedText() || !m_pLineList || m_pLineList->GetCount() != 1 || (onScreen && IsInEditBox()))
        return text;
    std::vector<int> widths;
    MeasureLineChars(dc, line, text, &widths);
    if (std::accumulate(widths.begin(), widths.end(), 0) <= available)
        return text;
    const CString fill('#', text.GetLength());
    MeasureLineChars(dc, line, fill, &widths);
    int count = 0;
    for (int used = 0; count < fill.GetLength() && used + widths[size_t(count)] <= available;)
        used += widths[size_t(count++)];
    // Even a cell narrower than one '#' shows a part of one, never nothing.
    return fill.Left(std::max(count, 1));
}

CString CUnit::ValueUnderFill(CDC* dc)
{
    if (!FillsClippedText() || !m_pLineList || m_pLineList->GetCount() != 1 || !m_pTextList || m_pTextList->IsEmpty())
        return CString();
    const POSITION linePos = m_pLineList->GetHeadPosition();
    const POSITION textPos = m_pTextList->GetHeadPosition();
    LineDisplayCopy copy(dc, this, linePos, textPos, FALSE);
    const CString& text = TextAt(textPos);
    return ShownLineText(dc, LineAt(linePos), text, m_rcText.Width(), TRUE) == text ? CString() : text;
}

int CUnit::WidthUpTo(CDC* dc, const LayoutLine* line, const CString& text, int offset) const
{
    return offset > 0 ? WalkWidths(dc, line, text, std::min(offset, text.GetLength()), -1, UnitScaleDocument(*this, dc)).width : 0;
}

POINT* CUnit::GetCharPos(POINT* out, CDC* dc, int offset)
{
    const CString& text = TextAt(m_posText);
    if (offset < 0 || offset > text.GetLength())
        offset = text.GetLength();
    LineDisplayCopy copy(dc, this, m_posLine, m_posText, FALSE);
    LayoutLine* line = LineAt(m_posLine);
    LinePlacement place;
    PlaceLine(dc, line->alignment, line, &text, &place, TRUE);
    out->x = place.textX + WidthUpTo(dc, line, text, offset);
    out->y = m_nLineTop;
    return out;
}

namespace {

// The width of a line's text, without its trailing spaces unless it scrolls;
// with kept, the advances of a short line are kept for a later search.
int TextWidth(CDC* dc, const LayoutLine* line, const CString& text, IUnitHostDocument* doc, KeptAdvances* kept)
{
    int end = text.GetLength();
    if (line->alignment != kAlignLeftScroll)
        end -= CountTrailingSpaces(text);
    if (end <= 0)
        return 0;
    const bool keep = kept && end <= KeptAdvances::kBytes;
    const int width = WalkWidths(dc, line, text, end, -1, doc, keep ? kept->at : nullptr).width;
    if (keep)
        kept->to = end;
    return width;
}

// The first visible character a walk stopped at, or the end of the line
// when it passed them all.
void TakeFirstVisible(const WidthWalk& walk, const LayoutLine* line, const CString& text, LinePlacement* place)
{
    place->lineX = walk.width;
    place->firstRun = walk.run;
    place->firstRunIndex = walk.runIndex;
    if (walk.stopped) {
        place->firstOffset = walk.offset;
        place->firstRunOffset = walk.runOffset;
        place->runCharsLeft = RunOf(line->runs, walk.run)->charCount - walk.runOffset;
    } else {
        place->firstOffset = text.GetLength();
        place->firstRunOffset = walk.runOffset;
        place->runCharsLeft = 0;
    }
}

} // namespace

int CUnit::GetLineTextWidth(CDC* dc, const LayoutLine* line, const CString* text, IUnitHostDocument* doc) const
{
    return TextWidth(dc, line, *text, doc, nullptr);
}

void CUnit::FindOffsetAtWidth(CDC* dc, const LayoutLine* line, const CString* text, LinePlacement* place) const
{
    const WidthWalk walk = WalkWidths(dc, line, *text, text->GetLength(), place->lineX, WidthDocument(*this, dc));
    TakeFirstVisible(walk, line, *text, place);
}

void CUnit::PlaceLine(CDC* dc, int alignment, LayoutLine* line, const CString* text, LinePlacement* place,
                      BOOL keepCaretVisible) const
{
    const int left = m_rcText.left;
    const int right = m_rcText.right;
    const int room = right - left;
    IUnitHostDocument* doc = WidthDocument(*this, dc);
    *place = LinePlacement();
    place->lineX = place->textX = left;

    KeptAdvances kept;
    int hidden = 0; // width of the text hidden left of the rectangle
    if (alignment == kAlignCenter || alignment == kAlignRight) {
        const int w = TextWidth(dc, line, *text, doc, &kept);
        if (w <= room) {
            place->lineX = place->textX = alignment == kAlignCenter ? left + (room - w) / 2 : right - w;
        } else {
            hidden = alignment == kAlignCenter ? (w - room) / 2 : w - room;
            place->textX = left - hidden;
        }
    } else if ((alignment == kAlignFill || alignment == kAlignLeftScroll) && keepCaretVisible) {
        const int w = TextWidth(dc, line, *text, doc, &kept);
        if (w > room) {
            int textX = line->textX;
            const bool caretLine = m_posLine && LineAt(m_posLine) == line;
            if (caretLine) {
                const int upTo = std::min(text->GetLength(), m_nCaretInLine + m_nPendingAdvance);
                const int d = upTo > 0 ? WalkWidths(dc, line, *text, upTo, -1, doc).width : 0;
                if (textX + d > right)
                    textX = right - d;
                else if (textX + d < left)
                    textX = left - d;
            }
            place->textX = place->lineX = textX;
            hidden = left - textX;
        }
    }
    if (hidden > 0) {
        WidthWalk walk;
        if (!FindKeptCharPast(line, *text, kept, hidden, &walk))
            walk = WalkWidths(dc, line, *text, text->GetLength(), hidden, doc);
        LinePlacement found;
        TakeFirstVisible(walk, line, *text, &found);
        place->lineX = place->textX + found.lineX;
        place->firstOffset = found.firstOffset;
        place->firstRunOffset = found.firstRunOffset;
        place->firstRun = found.firstRun;
        place->firstRunIndex = found.firstRunIndex;
        place->runCharsLeft = found.runCharsLeft;
    }
    if (place->firstOffset == 0) {
        place->firstRun = line->runs->GetHeadPosition();
        place->firstRunIndex = 0;
        place->firstRunOffset = 0;
        place->runCharsLeft = place->firstRun ? RunOf(line->runs, place->firstRun)->charCount : 0;
    }
}

// ---- runs at an offset ---------------------------------------------------------

BOOL CUnit::LocateRunInLine(const LayoutLine* line, int offset, RunLocation* out)
{
    int start = 0;
    int index = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p; ++index) {
        POSITION at = p;
        RunFormat* run = static_cast<RunFormat*>(line->runs->GetNext(p));
        const int end = start + run->charCount;
        if (offset < end || (offset == end && !p)) {
            *out = RunLocation{index, offset - start, run, at};
            return TRUE;
        }
        start = end;
    }
    if (offset >= start && !line->runs->IsEmpty()) {
        RunFormat* last = static_cast<RunFormat*>(line->runs->GetTail());
        *out = RunLocation{line->runs->GetCount() - 1, last->charCount, last, line->runs->GetTailPosition()};
        return offset == start;
    }
    POSITION head = line->runs->GetHeadPosition();
    *out = RunLocation{0, 0, head ? RunOf(line->runs, head) : nullptr, head};
    return FALSE;
}

void CUnit::SetCaretOffset(int offset)
{
    LayoutLine* line = LineAt(m_posLine);
    RunLocation loc;
    LocateRunInLine(line, offset, &loc);
    m_nCaretInLine = offset;
    m_nCaretInRun = loc.offsetInRun;
    line->currentRun = loc.pos;
}

void CUnit::SetCaretToLineEnd()
{
    SetCaretOffset(TextAt(m_posText).GetLength());
}

RunFormat* CUnit::GetCaretRun()
{
    SetCaretOffset(m_nCaretInLine);
    LayoutLine* line = LineAt(m_posLine);
    return RunOf(line->runs, line->currentRun);
}

BOOL CUnit::RemoveEmptyRuns(POSITION pos)
{
    LayoutLine* line = LineAt(pos);
    myCPtrList* runs = line->runs;
    if (runs->GetCount() == 1) {
        RunFormat* only = static_cast<RunFormat*>(runs->GetHead());
        if (only->charCount == 0)
            only->object = nullptr;
        return FALSE;
    }
    const bool caretLine = pos == m_posLine;
    BOOL removed = FALSE;
    for (POSITION p = runs->GetHeadPosition(); p && runs->GetCount() > 1;) {
        POSITION at = p;
        RunFormat* run = static_cast<RunFormat*>(runs->GetNext(p));
        if (run->charCount != 0)
            continue;
        run->object = nullptr;
        runs->DeleteAt(at);
        removed = TRUE;
        if (line->currentRun == at)
            line->currentRun = nullptr;
    }
    if (line->firstVisibleRun >= runs->GetCount())
        line->firstVisibleRun = runs->GetCount() - 1;
    if (removed && caretLine)
        SetCaretOffset(m_nCaretInLine);
    else if (!line->currentRun)
        line->currentRun = runs->GetHeadPosition();
    return removed;
}

void CUnit::MergeEqualRuns(POSITION pos)
{
    RemoveEmptyRuns(pos);
    LayoutLine* line = LineAt(pos);
    myCPtrList* runs = line->runs;
    POSITION prev = runs->GetHeadPosition();
    POSITION p = prev;
    if (p)
        runs->GetNext(p);
    while (p) {
        POSITION at = p;
        RunFormat* run = static_cast<RunFormat*>(runs->GetNext(p));
        RunFormat* before = RunOf(runs, prev);
        if (SameRunFormatExactly(*before, *run) && !run->object && !before->object) {
            before->charCount += run->charCount;
            runs->DeleteAt(at);
        } else {
            prev = at;
        }
    }
    if (pos == m_posLine)
        SetCaretOffset(m_nCaretInLine);
    else
        line->currentRun = runs->GetHeadPosition();
}

// ---- display copies ---------------------------------------------------------------

namespace {

LayoutLine* CopyLine(const LayoutLine* line)
{
    LayoutLine* copy = CopyBlock(*line);
    copy->runs = new myCPtrList;
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        POSITION at = p;
        const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(p));
        POSITION added = copy->runs->AddTail(CopyBlock(*run));
        if (at == line->currentRun)
            copy->currentRun = added;
    }
    return copy;
}

// A character of a line to justify: where it starts, its bytes, its run, and
// whether extra space goes after it.
struct JustifyChar {
    int offset;
    int bytes;
    RunFormat* run;
    bool place;
};

} // namespace

void FreeLineCopy(LayoutLine* line)
{
    if (!line)
        return;
    line->runs->DeleteAll();
    delete line->runs;
    ::operator delete(line);
}

LayoutLine* CUnit::BuildLineDisplayCopy(CDC* dc, POSITION pos, POSITION textPos, BOOL forPrint)
{
    const LayoutLine* line = LineAt(pos);
    const CString& text = TextAt(textPos);
    if (text.IsEmpty())
        return nullptr;
    const bool justify = m_bWordWrap && line->alignment == kAlignFill && !line->hardBreak;
    if (!forPrint && !justify)
        return nullptr;
    LayoutLine* copy = CopyLine(line);
    if (forPrint)
        ConvertRunsForPrinter(*this, dc, copy);
    if (!justify)
        return copy;

    // Break places: double-byte characters, spaces, and single-byte characters
    // before a double-byte one; not the last character, nor leading spaces.
    std::vector<JustifyChar> chars;
    const int len = text.GetLength();
    int runEnd = 0;
    POSITION r = copy->runs->GetHeadPosition();
    RunFormat* run = nullptr;
    for (int i = 0; i < len;) {
        while (i >= runEnd && r) {
            run = static_cast<RunFormat*>(copy->runs->GetNext(r));
            runEnd += run->charCount;
        }
        const int n = CharBytes(text.GetString(), len, i);
        const bool dbcs = n == 2;
        const bool beforeDbcs = !dbcs && i + 1 < len && IsDBCSLeadByte(BYTE(text[i + 1]));
        chars.push_back(JustifyChar{i, n, run, dbcs || text[i] == ' ' || beforeDbcs});
        i += n;
    }
    int places = 0;
    for (const JustifyChar& c : chars)
        places += c.place ? 1 : 0;
    if (!chars.empty() && chars.back().bytes == 2)
        --places;
    const int leading = CountLeadingSpaces(text);
    const int trailing = CountTrailingSpaces(text);
    places -= leading + trailing;
    const int textWidth = GetLineTextWidth(dc, copy, &text, UnitScaleDocument(*this, dc));
    const int spare = VisibleWidth() - textWidth;
    if (places <= 0 || spare <= 0)
        return copy;
    const int share = spare / places;
    const int extraPlaces = spare % places; // the last ones get a pixel more

    // Rebuild the runs: each widened character gets a run of its own.
    myCPtrList* rebuilt = new myCPtrList;
    int given = 0;
    RunFormat* open = nullptr;
    for (const JustifyChar& c : chars) {
        const bool widen = c.place && c.offset >= leading && given < places;
        if (widen) {
            RunFormat* own = CopyBlock(*c.run);
            own->charCount = c.bytes;
            own->extraPixels += share + (given >= places - extraPlaces ? 1 : 0);
            rebuilt->AddTail(own);
            ++given;
            open = nullptr;
            continue;
        }
        if (!open || open->charCount == 0 || !SameRunFormatExactly(*open, *c.run)) {
            open = CopyBlock(*c.run);
            open->charCount = 0;
            rebuilt->AddTail(open);
        }
        open->charCount += c.bytes;
    }
    copy->runs->DeleteAll();
    delete copy->runs;
    copy->runs = rebuilt;
    copy->currentRun = rebuilt->GetHeadPosition();
    return copy;
}

LineDisplayCopy::LineDisplayCopy(CDC* dc, CUnit* unit, POSITION line, POSITION text, BOOL forPrint, bool active)
    : m_unit(unit), m_line(line), m_forPrint(forPrint)
{
    if (!active || !line || !text || unit->LineAt(line) == unit->m_pActiveCopy)
        return;
    // The line's own empty runs stay: one may carry the format at the caret,
    // and the line's height counts it until the caret update removes it and
    // lays the text out again.
    m_copy = unit->BuildLineDisplayCopy(dc, line, text, forPrint);
    if (m_copy && !forPrint) {
        m_own = unit->LineAt(line);
        unit->m_pLineList->SetAt(line, m_copy);
        unit->m_pActiveCopy = m_copy;
        if (line == unit->m_posLine)
            unit->SetCaretOffset(unit->m_nCaretInLine);
    }
}

namespace {

// A text fill switched off on a copy's run (its picture could not be read)
// goes off on the line's own runs under the same characters.
void CarryTextFillsOff(const LayoutLine* copy, const LayoutLine* own)
{
    int start = 0;
    for (POSITION p = copy->runs->GetHeadPosition(); p;) {
        const auto* run = static_cast<const RunFormat*>(copy->runs->GetNext(p));
        const int end = start + run->charCount;
        const bool pictureFill = run->textFill.kind == kFillPicture || run->textFill.kind == kFillTexture;
        if (pictureFill && run->textFill.style < 0) {
            int ownStart = 0;
            for (POSITION q = own->runs->GetHeadPosition(); q;) {
                auto* ownRun = static_cast<RunFormat*>(own->runs->GetNext(q));
                const int ownEnd = ownStart + ownRun->charCount;
                if (ownEnd > start && ownStart < end)
                    ownRun->textFill.style = -1;
                ownStart = ownEnd;
            }
        }
        start = end;
    }
}

} // namespace

LineDisplayCopy::~LineDisplayCopy()
{
    if (m_forPrint) {
        if (m_copy)
            CarryTextFillsOff(m_copy, m_unit->LineAt(m_line));
        FreeLineCopy(m_copy);
        return;
    }
    if (!m_own)
        return;
    CarryTextFillsOff(m_copy, m_own);
    m_unit->m_pLineList->SetAt(m_line, m_own);
    m_unit->m_pActiveCopy = nullptr;
    m_own->firstVisibleRun = m_copy->firstVisibleRun;
    m_own->firstVisibleOffset = m_copy->firstVisibleOffset;
    m_own->firstVisibleRunOffset = m_copy->firstVisibleRunOffset;
    m_own->hardBreak = m_copy->hardBreak;
    m_own->lineX = m_copy->lineX;
    m_own->textX = m_copy->textX;
    FreeLineCopy(m_copy);
    // The caret's run was found in the copy's runs; find it in the line's own.
    if (m_line == m_unit->m_posLine)
        m_unit->SetCaretOffset(m_unit->m_nCaretInLine);
}
