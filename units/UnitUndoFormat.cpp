// The replay of the unit's character-format records: the format of a
// selection (80) and the point size at the caret (85); and the runs of lines
// rebuilt from pool pairs.
#include "units/Unit_p.h"

#include "platform/core/LogFont.h"
#include "units/CharFormatChange.h"
#include "units/TextPacking.h"
#include "units/UndoRecordWriter.h"
#include "units/UnitUndo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Reads the run pairs behind the fixed part. The count is checked against the record's total size
// first, so a negative or oversized count gives an empty list instead of a read past the end: a
// total of 420 has room for (420 - 404) / 8 = 2 pairs.
std::vector<RunPair> StoredPairs(const BYTE* r)
{
    using namespace undo_selection_format;
    using unit_undo::kIntBytes;
    using unit_undo::kRunPairBytes;
    const int n = RecordInt(r, kPairCount);
    if (n < 0 || (RecordInt(r, kTotalSize) - kPairs) / kRunPairBytes < n)
        return {};
    std::vector<RunPair> pairs(static_cast<size_t>(n));
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {RecordInt(r, kPairs + kRunPairBytes * int(i)),
                    RecordInt(r, kPairs + kRunPairBytes * int(i) + kIntBytes)};
    return pairs;
}

} // namespace

// Deals the pairs out over the lines from firstLine on, splitting a pair where a line ends. With
// lines of 5 and 3 characters and pairs of 7 and 1, the first line takes 5 of the first pair, and
// the second takes the remaining 2 and then the 1. Lines after the last pair keep their runs.
void CUnit::RebuildRunsFromPairs(const RunPair* pairs, int count, int firstLine)
{
    int k = 0;
    int left = count > 0 ? pairs[0].count : 0; // of the pair being taken
    POSITION t = FindLineText(firstLine);
    for (POSITION l = FindLine(firstLine); l && t && k < count;) {
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(l));
        int need = m_pTextList->GetNext(t).GetLength();
        const RunFormat* last = nullptr;
        line->runs->DeleteAll();
        // The body runs at least once, so an empty line still gets a run of 0 characters and uses
        // up a pair whose count is 0. A pair with characters left stays current for the next line.
        do {
            const RunFormat* pooled = ApplyPooledRunFormat(pairs[k].poolIndex);
            const int take = std::min(std::max(left, 0), need);
            if (pooled) {
                RunFormat* run = CopyBlock(*pooled);
                run->charCount = take;
                run->object = nullptr;
                line->runs->AddTail(run);
                last = run;
            }
            need -= take;
            left -= take;
            if (left <= 0 && ++k < count)
                left = pairs[k].count;
        } while (need > 0 && k < count);
        // Pairs that fall short of the text: the last format goes on.
        if (need > 0 || line->runs->IsEmpty()) {
            // Without a run to continue, the line gets a new default one, so it does not end up
            // with an empty run list.
            RunFormat* run = last ? CopyBlock(*last) : NewRun(nullptr);
            run->charCount = need;
            run->object = nullptr;
            line->runs->AddTail(run);
        }
        // The old position pointed into the list that DeleteAll emptied, so it has to be set again
        // before the line is used.
        line->currentRun = line->runs->GetHeadPosition();
        if (line->firstVisibleRun >= line->runs->GetCount())
            line->firstVisibleRun = 0;
        CalcLineHeight(line);
    }
    // The rebuild put currentRun at the head run even on the caret's line, so the caret's offset
    // is applied again over the new runs.
    if (m_posLine)
        SetCaretOffset(m_nCaretInLine);
}

// Both directions first select the recorded range again. Undo then gives the characters their old
// formats from the run pairs, while redo applies the stored change to the selection.
int CUnitUndoReplay::ReplaySelectionFormat(CDC* dc, const BYTE* r, bool undo)
{
    using namespace undo_selection_format;
    if (m_unit.m_protection.font)
        return 0;
    if (m_unit.m_bSelecting)
        m_unit.ClearSelection(dc);
    int firstLine = RecordInt(r, kFirstLine), firstOffset = RecordInt(r, kStartOffset);
    int lastLine = RecordInt(r, kLastLine), lastOffset = RecordInt(r, kEndOffset);
    // Under word wrap the recorded line numbers hold only for the breaks of that time. The
    // paragraph offsets do not depend on the breaks, so they are turned into today's lines.
    if (m_unit.m_bWordWrap) {
        ParagraphToLinePosition(RecordInt(r, kParagraph), RecordInt(r, kParagraphStart), &firstLine, &firstOffset);
        ParagraphToLinePosition(RecordInt(r, kParagraph), RecordInt(r, kParagraphEnd), &lastLine, &lastOffset);
    }
    // A range whose lines can't be found changes nothing, yet the record counts as replayed.
    const POSITION anchorLine = m_unit.FindLine(firstLine), endLine = m_unit.FindLine(lastLine);
    if (!anchorLine || !endLine)
        return 1;
    PutCaretAt(dc, lastLine, lastOffset);
    m_unit.SetSelectionEnds(dc, anchorLine, m_unit.FindLineText(firstLine), firstOffset, endLine,
                            m_unit.FindLineText(lastLine), lastOffset);
    if (undo) {
        const std::vector<RunPair> pairs = StoredPairs(r);
        // Taken as paragraph offsets before any format changes, since new character sizes can move
        // the line breaks; RelayoutSelection gets it at the end.
        ParagraphSelection kept;
        m_unit.GetSelectionInParagraph(&kept);
        if (!m_unit.m_bWordWrap) {
            m_unit.RebuildRunsFromPairs(pairs.data(), int(pairs.size()), firstLine);
        } else {
            // The pairs start at the recorded first line's start; the lines
            // may break elsewhere now, so each pair goes to its characters.
            const int paragraphStart = RecordInt(r, kParagraphStart);
            // The pairs cover whole lines, so counting begins at the line's start, before the
            // selection. With a selection start of 13 in the paragraph and 3 in its line, counting
            // begins at 10: a pair of 5 spans 10 to 15 and is clipped to 13 to 15, and the next
            // starts at 15.
            int at = paragraphStart - RecordInt(r, kStartOffset);
            const int end = RecordInt(r, kParagraphEnd);
            for (const RunPair& pair : pairs) {
                const int from = std::max(at, paragraphStart), to = std::min(at + pair.count, end);
                at += pair.count;
                const RunFormat* pooled = from < to ? m_unit.ApplyPooledRunFormat(pair.poolIndex) : nullptr;
                if (!pooled)
                    continue;
                const RunFormat format = *pooled;
                CharFormatChange whole;
                whole.fullFormat = &format;
                int line = 0, offset = 0;
                ParagraphToLinePosition(RecordInt(r, kParagraph), from, &line, &offset);
                POSITION l = m_unit.FindLine(line), t = m_unit.FindLineText(line);
                // One pair can span several lines. Only the first is entered at an offset, and an
                // empty line takes 0 characters and is passed over.
                for (int left = to - from; left > 0 && l && t;) {
                    const int take = std::min(left, m_unit.TextAt(t).GetLength() - offset);
                    m_unit.ApplyFormatToLineRange(dc, &whole, l, t, offset, offset + take);
                    left -= take;
                    offset = 0;
                    m_unit.m_pLineList->GetNext(l);
                    m_unit.m_pTextList->GetNext(t);
                }
            }
        }
        m_unit.RelayoutSelection(dc, kept);
        return 1;
    }
    // The full format and the face are stored outside the change block, and the change gets
    // pointers to local copies. Both locals must therefore live until SetSelectionFormat returns.
    CharFormatChange change;
    LoadCharFormatChange(r + kChange, &change);
    const int full = RecordInt(r, kFullFormat);
    RunFormat format = {};
    if (full >= 0) {
        const RunFormat* pooled = m_unit.ApplyPooledRunFormat(full);
        if (!pooled)
            return 1;
        format = *pooled;
        change.fullFormat = &format;
    }
    LOGFONTA face = {};
    if (RecordInt(r, kFacePresent)) {
        face = LoadLogFont(r + kFace);
        change.face = &face;
    }
    m_unit.SetSelectionFormat(dc, &change);
    if (dc && m_unit.ScrollTextToCaretLine(dc))
        m_unit.PlaceCaret(dc);
    return 1;
}

// The record names only a line, so the caret goes to that line's start and not to its former
// offset.
int CUnitUndoReplay::ReplayCaretPointSize(CDC* dc, const BYTE* r, bool undo)
{
    if (m_unit.m_protection.font)
        return 0;
    PutCaretAt(dc, RecordInt(r, undo_caret_points::kLine), 0);
    CharFormatChange change;
    std::memcpy(&change.pointSize, r + (undo ? undo_caret_points::kOldPoints : undo_caret_points::kNewPoints),
                sizeof change.pointSize);
    // The insert mode is static, shared by all units, so the value forced for this call must be
    // put back right after it.
    const int savedMode = CUnit::s_insertMode;
    CUnit::s_insertMode = 1;
    m_unit.SetSelectionFormat(dc, &change);
    CUnit::s_insertMode = savedMode;
    if (dc)
        m_unit.Refresh(dc, nullptr);
    return 1;
}
