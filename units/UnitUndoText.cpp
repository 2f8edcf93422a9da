// The unit's replay of its own records: the entry points, putting the caret
// back where a record was made, and the text records (typing, Backspace,
// Enter, deleted and pasted text, groups). Replays run the unit's ordinary
// edits while the replay flag keeps them from recording.
#include "units/Unit_p.h"

#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "units/MyPtrList.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/TextRecords.h"
#include "units/UndoRecordWriter.h"
#include "units/UnitHostForm.h"
#include "units/UnitUndo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int Byte(const BYTE* r, int offset) { return r[offset]; }

} // namespace

// Steps one record back. The packed-text kinds swap roles between the two entry points: undoing a
// deletion inserts the block and undoing a paste deletes its range, while Redo does the opposite.
// The other kinds share one replay method and give it the direction as the last argument.
int CUnit::Undo(CDC* dc, const BYTE* record)
{
    BeforeReplay(dc);
    CUnitUndoReplay replay(*this);
    int result = 1;
    switch (RecordInt(record, unit_undo::kType)) {
    case kUnitUndoTyping: result = replay.ReplayTyping(dc, record, true); break;
    case kUnitUndoBackspace: result = replay.ReplayBackspace(dc, record, true); break;
    // Content protection is tested here because the two packed-text methods do not test it
    // themselves; a protected unit gives 0 and keeps its text.
    case kUnitUndoDeleteSelection: result = m_protection.content ? 0 : replay.InsertPackedText(dc, record); break;
    case kUnitUndoPaste: result = m_protection.content ? 0 : replay.DeletePackedRange(dc, record); break;
    case kUnitUndoSelectionFormat: result = replay.ReplaySelectionFormat(dc, record, true); break;
    case kUnitUndoInlineObjectSize: result = replay.ReplayInlineObjectSize(dc, record, true); break;
    case kUnitUndoCaretPointSize: result = replay.ReplayCaretPointSize(dc, record, true); break;
    case kUnitUndoEnter: result = replay.ReplayEnter(dc, record, true); break;
    case kUnitUndoLineAlignment: result = replay.ReplayLineAlignment(dc, record, true); break;
    case kUnitUndoVerticalAlignment: result = replay.ReplayVerticalAlignment(dc, record, true); break;
    case kUnitUndoLineSpacing: result = replay.ReplayLineSpacing(dc, record, true); break;
    case kUnitUndoGroupEnd: result = replay.ReplayGroup(record, true); break;
    case kUnitUndoFillStyle:
    case kUnitUndoFillBlock:
    case kUnitUndoFillColor:
    case kUnitUndoBackColor:
    case kUnitUndoBackPicture:
    case kUnitUndoPictureMode:
    case kUnitUndoBackMetafile:
    case kUnitUndoDiagonalLines: result = replay.ReplayBackground(dc, record, true); break;
    // A kind without a case returns 1 straight away and skips the modified mark, so meeting a
    // group's begin marker on the way back does not count as a change.
    default: return 1;
    }
    MarkContentModified();
    return result;
}

int CUnit::Redo(CDC* dc, const BYTE* record)
{
    BeforeReplay(dc);
    CUnitUndoReplay replay(*this);
    int result = 1;
    switch (RecordInt(record, unit_undo::kType)) {
    case kUnitUndoTyping: result = replay.ReplayTyping(dc, record, false); break;
    case kUnitUndoBackspace: result = replay.ReplayBackspace(dc, record, false); break;
    case kUnitUndoDeleteSelection: result = m_protection.content ? 0 : replay.DeletePackedRange(dc, record); break;
    case kUnitUndoPaste: result = m_protection.content ? 0 : replay.InsertPackedText(dc, record); break;
    case kUnitUndoSelectionFormat: result = replay.ReplaySelectionFormat(dc, record, false); break;
    case kUnitUndoInlineObjectSize: result = replay.ReplayInlineObjectSize(dc, record, false); break;
    case kUnitUndoCaretPointSize: result = replay.ReplayCaretPointSize(dc, record, false); break;
    case kUnitUndoEnter: result = replay.ReplayEnter(dc, record, false); break;
    case kUnitUndoLineAlignment: result = replay.ReplayLineAlignment(dc, record, false); break;
    case kUnitUndoVerticalAlignment: result = replay.ReplayVerticalAlignment(dc, record, false); break;
    case kUnitUndoLineSpacing: result = replay.ReplayLineSpacing(dc, record, false); break;
    case kUnitUndoGroupBegin: result = replay.ReplayGroup(record, false); break;
    case kUnitUndoFillStyle:
    case kUnitUndoFillBlock:
    case kUnitUndoFillColor:
    case kUnitUndoBackColor:
    case kUnitUndoBackPicture:
    case kUnitUndoPictureMode:
    case kUnitUndoBackMetafile:
    case kUnitUndoDiagonalLines: result = replay.ReplayBackground(dc, record, false); break;
    default: return 1;
    }
    MarkContentModified();
    return result;
}

// ---- where a record was made ------------------------------------------------------------

void CUnitUndoReplay::ParagraphToLinePosition(int paragraph, int offset, int* lineOut, int* lineOffset) const
{
    int index = 0, passed = 0;
    POSITION l = m_unit.GetFirstLinePos(), t = m_unit.m_pTextList->GetHeadPosition();
    // A paragraph number past the end leaves l null: the result is then the line count with offset
    // 0, which PutCaretAt pulls back to the last line.
    while (l && passed < paragraph) {
        passed += m_unit.LineAt(l)->hardBreak ? 1 : 0;
        m_unit.m_pLineList->GetNext(l);
        m_unit.m_pTextList->GetNext(t);
        ++index;
    }
    int before = 0;
    while (l) {
        const int len = m_unit.TextAt(t).GetLength();
        POSITION nl = l;
        m_unit.m_pLineList->GetNext(nl);
        // The end of a line is the end of that line, not the next one's start.
        if (before + len >= offset || m_unit.LineAt(l)->hardBreak || !nl)
            break;
        before += len;
        l = nl;
        m_unit.m_pTextList->GetNext(t);
        ++index;
    }
    *lineOut = index;
    *lineOffset = std::max(0, std::min(offset - before, l ? m_unit.TextAt(t).GetLength() : 0));
}

void CUnitUndoReplay::AdvanceByCharacters(int line, int offset, long long count, int lastLine, int* lineOut,
                                          int* offsetOut) const
{
    POSITION l = m_unit.FindLine(line), t = m_unit.FindLineText(line);
    if (!l || !t) {
        *lineOut = line;
        *offsetOut = offset;
        return;
    }
    int index = line;
    int at = std::max(0, std::min(offset, m_unit.TextAt(t).GetLength()));
    for (;;) {
        const int len = m_unit.TextAt(t).GetLength();
        const long long here = std::min<long long>(std::max<long long>(count, 0), len - at);
        at += int(here);
        count -= here;
        POSITION nl = l, nt = t;
        m_unit.m_pLineList->GetNext(nl);
        m_unit.m_pTextList->GetNext(nt);
        // A paragraph's end and the next one's start hold no character
        // between them: the line the range ended on at recording decides.
        const bool goOn = count > 0 || (m_unit.LineAt(l)->hardBreak && index < lastLine);
        if (!nl || !nt || !goOn)
            break;
        l = nl;
        t = nt;
        ++index;
        at = 0;
    }
    *lineOut = index;
    *offsetOut = at;
}

// Sets the line before the offset, because the offset is limited by the text of the line that has
// just become current. Both are clamped, so a record made with other line breaks still lands
// inside the text. A null dc is allowed and leaves out PlaceCaret.
void CUnitUndoReplay::PutCaretAt(CDC* dc, int line, int offset)
{
    if (m_unit.m_bSelecting)
        m_unit.ClearSelection(dc);
    const int lines = m_unit.m_pLineList->GetCount();
    m_unit.SetCurrentLine(std::max(0, std::min(line, lines - 1)));
    m_unit.SetCaretOffset(std::max(0, std::min(offset, m_unit.TextAt(m_unit.m_posText).GetLength())));
    m_unit.m_nPendingAdvance = 0;
    m_unit.ScrollTextToCaretLine(dc);
    if (dc)
        m_unit.PlaceCaret(dc);
}

// Both fields name the first of two neighbouring ints: a line or paragraph, then the offset in it.
// Under word wrap the recorded line may have shifted through re-wrapping, so the paragraph pair is
// converted; otherwise the line pair is used as it is.
void CUnitUndoReplay::PutCaretAtRecorded(CDC* dc, const BYTE* r, int lineField, int paragraphField)
{
    int line = RecordInt(r, lineField);
    int offset = RecordInt(r, lineField + unit_undo::kIntBytes);
    if (m_unit.m_bWordWrap)
        ParagraphToLinePosition(RecordInt(r, paragraphField), RecordInt(r, paragraphField + unit_undo::kIntBytes),
                                &line, &offset);
    PutCaretAt(dc, line, offset);
}

// Types recorded bytes as fresh input. The insert mode is swapped for this one call and put back
// at the end, so an early return in between would leave the record's mode in force for later
// typing.
void CUnit::TypeBytesAt(CDC* dc, const char* bytes, int count, int insert, int poolIndex)
{
    const int savedMode = s_insertMode;
    s_insertMode = insert;
    // The bytes come back in the format they were typed in.
    const RunFormat* typedIn = poolIndex >= 0 ? ApplyPooledRunFormat(poolIndex) : nullptr;
    if (typedIn && !SameRunFormat(*typedIn, *GetCaretRun()))
        SetCaretRunFormat(typedIn);
    if (InsertTextAtCaret(dc, bytes, count))
        FinishTyping(dc, count);
    s_insertMode = savedMode;
}

// ---- typing, Backspace, Enter ------------------------------------------------------------

int CUnitUndoReplay::ReplayTyping(CDC* dc, const BYTE* r, bool undo)
{
    // Redo types the recorded bytes again. Undo depends on how they went in: an insertion is
    // removed with one Delete at the recorded position, an overwrite has its old bytes written
    // back over it.
    if (m_unit.m_protection.content)
        return 0;
    using namespace undo_typing;
    PutCaretAtRecorded(dc, r, kLine, kParagraph);
    const int inserted = RecordInt(r, kInserted);
    if (!undo) {
        m_unit.TypeBytesAt(dc, reinterpret_cast<const char*>(r + kTyped), Byte(r, kTypedCount), inserted,
                           RecordInt(r, kRun));
        return 1;
    }
    if (inserted) {
        m_unit.OnKeyDown(VK_DELETE, dc, 1, nullptr, 0);
        return 1;
    }
    // An overwrite: the replaced bytes go back in place.
    CString& text = m_unit.TextAt(m_unit.m_posText);
    const int at = m_unit.m_nCaretInLine;
    const int count = Byte(r, kReplacedCount);
    for (int i = 0; i < count && at + i < text.GetLength(); ++i)
        text.SetAt(at + i, char(r[kReplaced + i]));
    // Say 'a' in "ab" was overwritten by a double-byte character: a blank was added and the two
    // bytes cover both places. Undo has written 'a' at 0 and the second byte is left at 1. Turning
    // it into a blank gives "a b", so Delete meets a single-byte character there and "ab" is back.
    if (RecordInt(r, kBlankInserted) && at + count < text.GetLength()) {
        // The blank that made room for a double-byte character goes again.
        text.SetAt(at + count, ' ');
        m_unit.SetCaretOffset(at + count);
        m_unit.OnKeyDown(VK_DELETE, dc, 1, nullptr, 0);
    }
    m_unit.SetCaretOffset(at);
    m_unit.m_nPendingAdvance = 0;
    // The replaced bytes were written directly into the text, which lays out and draws nothing;
    // their widths can move the line breaks, hence the re-wrap under word wrap.
    if (dc) {
        m_unit.m_bWordWrap ? m_unit.RewrapAfterEdit(dc, TRUE) : (void)m_unit.Redraw(dc, nullptr, 1);
        m_unit.PlaceCaret(dc);
        m_unit.UpdateCaret(dc, 1);
    }
    return 1;
}

// A Backspace record is one of two kinds. A join removed the break between two paragraphs, and
// undo splits them again with Enter; otherwise characters were removed, and undo types them back.
// Redo repeats the deletion through the key handler.
int CUnitUndoReplay::ReplayBackspace(CDC* dc, const BYTE* r, bool undo)
{
    if (m_unit.m_protection.content)
        return 0;
    using namespace undo_backspace;
    const bool join = RecordInt(r, kJoin) != 0;
    if (undo) {
        if (join) {
            int line = 0, offset = 0;
            ParagraphToLinePosition(RecordInt(r, kFrontParagraph), RecordInt(r, kFrontLength), &line, &offset);
            if (!m_unit.m_bWordWrap) {
                line = RecordInt(r, kLine);
                offset = RecordInt(r, kLineOffset);
            }
            PutCaretAt(dc, line, offset);
            float points = 0;
            std::memcpy(&points, r + kPointSize, sizeof points);
            const int format[2] = {RecordInt(r, kLineSpacing), int(points)};
            m_unit.OnKeyDown(VK_RETURN, dc, 1, format, 0);
        } else {
            PutCaretAtRecorded(dc, r, kLine, kParagraph);
            // Insert mode is forced to 1: in overwrite mode the returning bytes would replace the
            // text that closed up behind them.
            m_unit.TypeBytesAt(dc, reinterpret_cast<const char*>(r + kDeleted), Byte(r, kDeletedCount), 1,
                               RecordInt(r, kRun));
        }
        return 1;
    }
    if (m_unit.m_bWordWrap) {
        if (join) {
            int line = 0, offset = 0;
            ParagraphToLinePosition(RecordInt(r, kParagraph), 0, &line, &offset);
            PutCaretAt(dc, line, 0);
            m_unit.OnKeyDown(VK_BACK, dc, 1, nullptr, 0);
        } else {
            PutCaretAtRecorded(dc, r, kLine, kParagraph);
            m_unit.OnKeyDown(VK_DELETE, dc, 1, nullptr, 0);
        }
    } else {
        PutCaretAt(dc, RecordInt(r, kLine), RecordInt(r, kLineOffset));
        if (join) {
            // The recorded position is the end of the front line. Right steps over the break to
            // the start of the next line, where Backspace joins the two.
            m_unit.OnKeyDown(VK_RIGHT, dc, 1, nullptr, 0);
            m_unit.OnKeyDown(VK_BACK, dc, 1, nullptr, 0);
        } else {
            m_unit.OnKeyDown(VK_DELETE, dc, 1, nullptr, 0);
        }
    }
    return 1;
}

// The record keeps the position at which Enter was pressed. After the split that is the end of the
// front part, so Delete there removes the break again; redo presses Enter at the same place.
int CUnitUndoReplay::ReplayEnter(CDC* dc, const BYTE* r, bool undo)
{
    if (m_unit.m_protection.content)
        return 0;
    PutCaretAtRecorded(dc, r, undo_enter::kLine, undo_enter::kParagraph);
    m_unit.OnKeyDown(undo ? VK_DELETE : VK_RETURN, dc, 1, nullptr, 0);
    return 1;
}

// The object sits at the caret: a recorded position at a line's end is
// the next line's start, where the object went when the line wrapped.
int CUnitUndoReplay::ReplayInlineObjectSize(CDC* dc, const BYTE* r, bool undo)
{
    int line = 0, offset = 0;
    ParagraphToLinePosition(RecordInt(r, kInlineSizeParagraph),
                            RecordInt(r, kInlineSizeParagraph + unit_undo::kIntBytes), &line, &offset);
    const POSITION text = m_unit.FindLineText(line);
    if (text && offset == m_unit.TextAt(text).GetLength() && line + 1 < m_unit.m_pLineList->GetCount()) {
        ++line;
        offset = 0;
    }
    PutCaretAt(dc, line, offset);
    const int field = undo ? kInlineSizeOld : kInlineSizeNew;
    const SIZE size{RecordInt(r, field), RecordInt(r, field + kInlineSizeHeight)};
    return m_unit.ResizeInlineObject(dc, &size);
}

// Undo of a group end replays the grouped records and steps over the
// begin; redo of a group begin replays forward over the end.
int CUnitUndoReplay::ReplayGroup(const BYTE* r, bool undo)
{
    IUnitHostForm* form = m_unit.GetActiveForm();
    if (!form)
        return 1;
    // One more than the grouped records, for the marker at the far end: a count of 3 makes four
    // calls. The calls carry no record, so the form decides which one comes next.
    const int steps = RecordInt(r, undo_group::kCount) + 1;
    for (int i = 0; i < steps; ++i)
        undo ? form->Undo() : form->Redo();
    return 1;
}

// ---- deleted and pasted text -------------------------------------------------------------

namespace {

// One stored line of a packed block: its text, its runs as pool pairs and
// the fields of its stored line record that come back.
struct PackedLine {
    CString text;
    std::vector<RunPair> runs;
    int spacingPixels = 0;
    int spacingPoints = 0;
    BYTE alignment = 0;
    int hardBreak = 0;
};

// Unpacks a block laid out as head, run pairs, NUL-ended line texts and, counted back from the
// total size, one fixed-size record per line. The head must have passed ReadPackedTextHead and
// hold a line count that is not negative, as the count sizes the vector directly.
std::vector<PackedLine> ReadPackedLines(const BYTE* block, const PackedTextHead& head)
{
    const BYTE* pairs = block + kPackedHeadBytes;
    const char* texts = reinterpret_cast<const char*>(pairs + packed_text::kPairBytes * head.pairCount);
    const BYTE* records = block + head.totalSize - kLayoutLineBytes * head.lineCount;
    std::vector<PackedLine> lines(size_t(head.lineCount));
    int pair = 0;
    for (int i = 0; i < head.lineCount; ++i) {
        PackedLine& l = lines[size_t(i)];
        l.text = CString(texts);
        texts += l.text.GetLength() + 1;
        const BYTE* rec = records + kLayoutLineBytes * i;
        l.spacingPixels = RecordInt(rec, kLineSpacingPixelsAt);
        l.spacingPoints = RecordInt(rec, kLineSpacingPointsAt);
        l.alignment = rec[kLineAlignmentAt];
        l.hardBreak = RecordInt(rec, kLineHardBreakAt);
        // Pairs are taken until the line's text is covered.
        int covered = 0;
        // At least one pair is taken, even for an empty text. With lines "" and "abc" and pair
        // counts 0 and 3, the empty line uses up the first pair and "abc" gets the second; a plain
        // while loop would hand the zero pair to "abc".
        do {
            if (pair >= head.pairCount)
                break;
            const RunPair p{RecordInt(pairs, packed_text::kPairBytes * pair),
                            RecordInt(pairs, packed_text::kPairBytes * pair + packed_text::kWordBytes)};
            ++pair;
            l.runs.push_back(p);
            covered += p.count;
        } while (covered < l.text.GetLength());
    }
    return lines;
}

} // namespace

// The runs of the pairs that fall into [from, to) of a line, as run formats
// of this unit.
static void AppendPooledRuns(CUnit* unit, const std::vector<RunPair>& runs, int from, int to, myCPtrList* out)
{
    // A running start places the pairs on the line, and each is cut to the wanted range: pairs of
    // 4 and 6 characters with the range [2, 7) give runs of 2 and 3.
    int start = 0;
    for (const RunPair& p : runs) {
        const int end = start + p.count;
        const int a = std::max(start, from), b = std::min(end, to);
        // A zero-count pair is let through where the range is empty and starts at it, so an empty
        // line still receives its format.
        if (b > a || (p.count == 0 && from == to && start == from)) {
            if (const RunFormat* pooled = unit->ApplyPooledRunFormat(p.poolIndex)) {
                RunFormat* run = CopyBlock(*pooled);
                run->charCount = b > a ? b - a : 0;
                run->object = nullptr;
                out->AddTail(run);
            }
        }
        start = end;
    }
}

// Puts a packed block back: the line is cut at the start position, the stored pieces are appended
// to it or added as new lines, and what was cut off is glued to the last one. An unreadable head,
// or one without lines, returns 1 and changes nothing.
int CUnitUndoReplay::InsertPackedText(CDC* dc, const BYTE* block)
{
    PackedTextHead head;
    if (!ReadPackedTextHead(block, RecordInt(block, packed_text::kTotalSize), &head) || head.lineCount <= 0)
        return 1;
    const std::vector<PackedLine> lines = ReadPackedLines(block, head);
    if (m_unit.m_bSelecting)
        m_unit.ClearSelection(dc);
    int line = head.firstLine, offset = head.startOffset;
    long long remaining = 0;
    if (m_unit.m_bWordWrap) {
        ParagraphToLinePosition(head.paragraph, head.paragraphStart, &line, &offset);
        remaining = head.paragraphEnd - head.paragraphStart;
    }
    PutCaretAt(nullptr, line, offset);
    const POSITION firstLine = m_unit.m_posLine, firstText = m_unit.m_posText;
    CString tail;
    myCPtrList tailRuns;
    // Read before the loop below overwrites the flag: this break belongs to the end of the cut-off
    // tail and goes to whichever line the tail lands on.
    const int lastBreak = m_unit.LineAt(m_unit.m_posLine)->hardBreak;
    m_unit.CutLineAt(m_unit.m_posLine, m_unit.m_posText, m_unit.m_nCaretInLine, &tail, &tailRuns);
    POSITION l = m_unit.m_posLine, t = m_unit.m_posText;
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i) {
        const PackedLine& stored = lines[size_t(i)];
        const int from = i == 0 ? head.startOffset : 0;
        int to = stored.text.GetLength();
        if (m_unit.m_bWordWrap) {
            // Say the range starts at 3 in a stored line of 10, with 12 characters to put back:
            // the first line gives [3, 10) and leaves 5, and a next line of 8 gives [0, 5).
            to = int(std::min<long long>(to, from + remaining));
            remaining -= to - from;
        } else if (i == count - 1) {
            to = head.endOffset;
        }
        to = std::max(from, to);
        if (i > 0) {
            // The break lies between the previous piece and this one, so the previous stored line
            // decides it. Without word wrap a separate line is a paragraph of its own, and the
            // break is set regardless.
            m_unit.LineAt(l)->hardBreak = lines[size_t(i - 1)].hardBreak || !m_unit.m_bWordWrap;
            m_unit.InsertLineAfter(l, t, stored.spacingPoints, stored.alignment);
            m_unit.m_pLineList->GetNext(l);
            m_unit.m_pTextList->GetNext(t);
        } else if (!m_unit.m_bWordWrap) {
            m_unit.LineAt(l)->spacingPixels = stored.spacingPixels;
            m_unit.LineAt(l)->spacingPoints = stored.spacingPoints;
            m_unit.LineAt(l)->alignment = stored.alignment;
        }
        m_unit.TextAt(t) += stored.text.Mid(from, to - from);
        myCPtrList runs;
        AppendPooledRuns(&m_unit, stored.runs, from, to, &runs);
        AppendRuns(m_unit.LineAt(l), &runs);
    }
    m_unit.TextAt(t) += tail;
    AppendRuns(m_unit.LineAt(l), &tailRuns);
    m_unit.LineAt(l)->hardBreak = lastBreak;
    for (POSITION p = firstLine;; ) {
        m_unit.CalcLineHeightAt(p);
        if (p == l)
            break;
        m_unit.m_pLineList->GetNext(p);
    }
    // The caret stays at the start of the put-back text's first line.
    m_unit.m_posLine = firstLine;
    m_unit.m_posText = firstText;
    m_unit.SetCaretOffset(0);
    m_unit.m_nLineTop = m_unit.m_nTextTop + m_unit.GetHeightAboveLine(m_unit.m_posLine);
    if (dc) {
        m_unit.Refresh(dc, nullptr);
        m_unit.ScrollTextToCaretLine(dc);
        m_unit.PlaceCaret(dc);
        m_unit.UpdateCaret(dc, 1);
    }
    return 1;
}

// Removes the range a packed block describes by selecting and cutting it. The stored text is not
// compared with what is there; the positions in the head decide alone.
int CUnitUndoReplay::DeletePackedRange(CDC* dc, const BYTE* block)
{
    PackedTextHead head;
    if (!ReadPackedTextHead(block, RecordInt(block, packed_text::kTotalSize), &head))
        return 1;
    int firstLine = head.firstLine, firstOffset = head.startOffset;
    int lastLine = head.lastLine, lastOffset = head.endOffset;
    if (m_unit.m_bWordWrap) {
        // The range may run on over paragraph ends: its end lies the range's
        // characters further on.
        ParagraphToLinePosition(head.paragraph, head.paragraphStart, &firstLine, &firstOffset);
        AdvanceByCharacters(firstLine, firstOffset, head.paragraphEnd - head.paragraphStart, head.lastLine, &lastLine,
                            &lastOffset);
    }
    PutCaretAt(dc, firstLine, firstOffset);
    m_unit.SelectTextRange(firstLine, firstOffset, lastLine, lastOffset);
    m_unit.Cut(dc, FALSE);
    if (dc) {
        m_unit.ScrollTextToCaretLine(dc);
        m_unit.PlaceCaret(dc);
        m_unit.UpdateCaret(dc, 1);
    }
    return 1;
}

// Builds a selection with its anchor at A and its end at B. B's line must not lie above A's,
// because for different lines the end is given coordinates after the anchor's in either case.
void CUnit::SelectTextRange(int lineA, int offsetA, int lineB, int offsetB)
{
    m_posSelAnchorLine = FindLine(lineA);
    m_posSelAnchorText = FindLineText(lineA);
    m_posSelEndLine = m_posSelPrevEndLine = FindLine(lineB);
    m_posSelEndText = FindLineText(lineB);
    if (!m_posSelAnchorLine || !m_posSelEndLine)
        return;
    m_nAnchorOffset = offsetA;
    m_nEndOffset = offsetB;
    // Only the order of the two ends counts for the deletion.
    m_nAnchorX = m_nAnchorY = 0;
    // Made-up coordinates that carry nothing but the order. On one line, offsets 2 to 5 put the
    // end at x 10, while equal or reversed offsets put it at 0; on two lines it is at 10, 10.
    m_nEndX = m_nPrevEndX = lineA == lineB ? (offsetB > offsetA ? 10 : 0) : 10;
    m_nEndY = m_nPrevEndY = lineA == lineB ? 0 : 10;
    m_bSelecting = m_bSelectionMade = 1;
    MarkSelectedLines(1);
}
