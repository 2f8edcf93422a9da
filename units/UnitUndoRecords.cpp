// The unit's undo record builder: each edit of a unit describes itself in a
// record (layouts in units/UnitUndo.h) that goes to the document's log
// through the view showing the unit.
#include "units/Unit_p.h"

#include "units/CharFormatChange.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/TextRecords.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/UnitHostView.h"
#include "units/UnitUndo.h"
#include "units/ZarnMetaFile.h"

#include <cstring>
#include <memory>

namespace {

// Byte-wide fields inside a record built of words.
void PutByte(std::vector<BYTE>& r, int offset, int value) { r[size_t(offset)] = BYTE(value); }
// Neither helper makes the record longer, so the vector must already reach past the field.
void PutWord(std::vector<BYTE>& r, int offset, int value) { UndoEntry::WriteInt(r.data() + offset, value); }

// The metafile's bits at the record's end, their offset and length in the
// two words from `field` on (0 bytes without a metafile).
void AppendMetafileBits(std::vector<BYTE>& r, int field, CZarnMetaFile* metafile)
{
    int size = 0;
    const std::vector<BYTE> bits = metafile ? metafile->GetBits(&size, FALSE) : std::vector<BYTE>();
    // The offset is the size before the bits are appended, so calls in a row stack up. In a record
    // with a 20 byte head, 100 bytes of old bits lie at 20 and the new ones start at 120.
    PutWord(r, field, int(r.size()));
    PutWord(r, field + kMetafileLength, int(bits.size()));
    r.insert(r.end(), bits.begin(), bits.end());
}

} // namespace

// Builds the record for one edit and pushes it to the view. What a, b and c point to depends on
// the type, and they are cast without a check, so the caller must pass the matching kind. Fields
// such as the old fill colour, vertical alignment and line spacings are read from the unit itself,
// so for those types the call has to come before the change.
void CUnit::RecordUndo(int type, const void* a, const void* b, const void* c)
{
    // Edits made while a record is being replayed must not log records of their own.
    if (g_bUndoReplaying || !m_bRecordsUndo)
        return;
    using namespace unit_undo;
    IUnitHostView* view = HostView();
    std::vector<BYTE> r;
    LayoutLine* line = m_posLine ? LineAt(m_posLine) : nullptr;
    const int lineIndex = m_posLine ? GetLineIndex(m_posLine) : 0;
    const int paragraph = m_posLine ? GetParagraphIndex(m_posLine) : 0;
    switch (type) {
    case kUnitUndoTyping: {
        const auto* overwrite = static_cast<const UnitOverwrite*>(a);
        const auto* run = static_cast<const RunFormat*>(b);
        const auto* typed = static_cast<const UnitTypedBytes*>(c);
        using namespace undo_typing;
        r.assign(kSize, 0);
        PutWord(r, kType, type);
        // No overwrite argument means that the character was inserted; the replaced bytes, their
        // count and the blank field then stay 0.
        PutWord(r, kInserted, overwrite ? 0 : 1);
        // The limit keeps the typed bytes out of the replaced ones, which follow directly at
        // offset 10.
        for (int i = 0; typed && i < typed->count && i < kTypedBytes; ++i)
            PutByte(r, kTyped + i, typed->bytes[i]);
        if (overwrite) {
            std::memcpy(r.data() + kReplaced, overwrite->bytes, sizeof overwrite->bytes);
            PutByte(r, kReplacedCount, overwrite->count);
            PutWord(r, kBlankInserted, overwrite->spaceInserted);
        }
        PutByte(r, kTypedCount, typed ? typed->count : 0);
        PutWord(r, kLine, lineIndex);
        PutWord(r, kLineOffset, m_nCaretInLine);
        PutWord(r, kParagraph, paragraph);
        PutWord(r, kParagraphOffset, GetParagraphOffset(m_posLine, m_posText, m_nCaretInLine));
        // The format is stored as a pool index, so the record holds no pointer to a run that later
        // edits may delete.
        PutWord(r, kRun, InternRunFormat(run));
        break;
    }
    case kUnitUndoBackspace: {
        using namespace undo_backspace;
        r.assign(kSize, 0);
        PutWord(r, kType, type);
        PutWord(r, kParagraph, paragraph);
        // The value for a plain deletion; the join branch below writes the real paragraph over it.
        PutWord(r, kFrontParagraph, -1);
        if (m_nCaretInLine > 0) {
            const CString& text = TextAt(m_posText);
            // The character in front of the caret: two bytes when a lead byte starts it.
            int start = 0;
            // The scan has to start at the line's beginning, because a trail byte can have the
            // same value as a lead byte and can't be told apart by itself. With one single-byte
            // and one double-byte character and the caret at 3, start moves from 0 to 1 and stops,
            // as 1 + 2 reaches the caret, so two bytes are recorded. A lead byte that ends the
            // text counts as one.
            while (start < m_nCaretInLine) {
                const int n = IsDBCSLeadByte(BYTE(text[start])) && start + 1 < text.GetLength() ? 2 : 1;
                if (start + n >= m_nCaretInLine)
                    break;
                start += n;
            }
            const int count = m_nCaretInLine - start;
            std::memcpy(r.data() + kDeleted, text.GetString() + start, size_t(count));
            PutByte(r, kDeletedCount, count);
            PutWord(r, kLine, lineIndex);
            PutWord(r, kLineOffset, start);
            PutWord(r, kParagraphOffset, GetParagraphOffset(m_posLine, m_posText, start));
            RunLocation held;
            // One past the start lies within the character, away from the boundary in front of it,
            // where two runs can meet.
            LocateRunInLine(line, start + 1, &held);
            PutWord(r, kRun, InternRunFormat(held.run));
        } else {
            // At the start of the first line there is nothing to join. No record is pushed, but
            // the content is still marked as modified.
            if (!m_posLine || IsFirstLine(m_posLine)) {
                MarkContentModified();
                return;
            }
            // GetPrev moves the position it is given, so after one call each copy stands on the
            // line in front while the caret's own positions stay put.
            POSITION prevLine = m_posLine, prevText = m_posText;
            m_pLineList->GetPrev(prevLine);
            m_pTextList->GetPrev(prevText);
            PutWord(r, kLine, lineIndex - 1);
            PutWord(r, kLineOffset, TextAt(prevText).GetLength());
            PutWord(r, kFrontParagraph, paragraph - 1);
            PutWord(r, kFrontLength, GetParagraphLength(paragraph - 1));
            PutWord(r, kJoin, 1);
            // Point size and line spacing come from the caret's own run and line, not from the
            // line in front.
            RunFormat* run = GetCaretRun();
            std::memcpy(r.data() + kPointSize, &run->pointSize, sizeof run->pointSize);
            PutWord(r, kLineSpacing, line->spacingPoints);
        }
        break;
    }
    case kUnitUndoDeleteSelection:
    case kUnitUndoPaste: {
        int size = 0;
        // PackText builds the whole record, and the unique_ptr frees its block after the copy. If
        // it returns none, nothing is logged and the content is not marked as modified.
        std::unique_ptr<BYTE[]> block(PackText(type, static_cast<const PackRange*>(a), &size));
        if (!block)
            return;
        r.assign(block.get(), block.get() + size);
        break;
    }
    case kUnitUndoSelectionFormat:
        if (!BuildSelectionFormatRecord(static_cast<const CharFormatChange*>(a), &r))
            return;
        break;
    case kUnitUndoInlineObjectSize: {
        const auto* block = static_cast<const BYTE*>(a);
        // The caller's block must be 28 bytes long, with the widths and heights already at 4 to
        // 19. Only the type and the caret's paragraph place are written over it.
        r.assign(block, block + kInlineSizeRecordSize);
        PutWord(r, kType, type);
        PutWord(r, kInlineSizeParagraph, paragraph);
        PutWord(r, kInlineSizeParagraph + kIntBytes, GetParagraphOffset(m_posLine, m_posText, m_nCaretInLine));
        break;
    }
    case kUnitUndoCaretPointSize: {
        using namespace undo_caret_points;
        r.assign(kSize, 0);
        PutWord(r, kType, type);
        // The argument points to the new size as a float. The old size is read from the caret's
        // run, so the run must not have been changed yet.
        std::memcpy(r.data() + kNewPoints, a, sizeof(float));
        std::memcpy(r.data() + kOldPoints, &GetCaretRun()->pointSize, sizeof(float));
        PutWord(r, kLine, lineIndex);
        break;
    }
    case kUnitUndoEnter: {
        using namespace undo_enter;
        r.assign(kSize, 0);
        PutWord(r, kType, type);
        PutWord(r, kLine, lineIndex);
        PutWord(r, kLineOffset, m_nCaretInLine);
        PutWord(r, kParagraph, paragraph);
        PutWord(r, kParagraphOffset, GetParagraphOffset(m_posLine, m_posText, m_nCaretInLine));
        break;
    }
    case kUnitUndoLineAlignment: {
        using namespace undo_line_alignment;
        // Without a complete selection, the range is the caret's line alone.
        POSITION first = m_posLine, last = m_posLine;
        if (m_bSelecting && m_posSelAnchorLine && m_posSelEndLine) {
            // A selection made backwards has its anchor after its end, and the walk below only
            // goes forward.
            const bool anchorFirst = GetLineIndex(m_posSelAnchorLine) <= GetLineIndex(m_posSelEndLine);
            first = anchorFirst ? m_posSelAnchorLine : m_posSelEndLine;
            last = anchorFirst ? m_posSelEndLine : m_posSelAnchorLine;
        }
        const int firstIndex = GetLineIndex(first);
        r.assign(kHeadBytes, 0);
        PutWord(r, kType, type);
        PutWord(r, kFirstLine, firstIndex);
        PutByte(r, kNewAlignment, *static_cast<const BYTE*>(a));
        int n = 0;
        for (POSITION p = first; p; ++n) {
            const POSITION at = p;
            const LayoutLine* l = static_cast<const LayoutLine*>(m_pLineList->GetNext(p));
            r.resize(r.size() + kLineBytes, 0);
            PutWord(r, kLines + kLineBytes * n, firstIndex + n);
            PutByte(r, kLines + kLineBytes * n + kOldAlignment, l->alignment);
            if (at == last) {
                ++n;
                break;
            }
        }
        PutWord(r, kCount, n);
        break;
    }
    case kUnitUndoVerticalAlignment:
        r.assign(kOldNewRecordSize, 0);
        PutWord(r, kType, type);
        PutWord(r, kOld, m_nVertAlign);
        PutWord(r, kNew, *static_cast<const int*>(a));
        break;
    case kUnitUndoLineSpacing: {
        using namespace undo_line_spacing;
        POSITION first = nullptr, last = nullptr;
        const int kind = GetLineSpacingRange(&first, &last);
        // The spacings are gathered first because the size of the record and the place of its
        // second array depend on how many lines there are.
        std::vector<int> pixels, points;
        for (POSITION p = first; p;) {
            const POSITION at = p;
            const LayoutLine* l = static_cast<const LayoutLine*>(m_pLineList->GetNext(p));
            pixels.push_back(l->spacingPixels);
            points.push_back(l->spacingPoints);
            if (at == last)
                break;
        }
        const int n = int(pixels.size());
        // Three lines put the pixel spacings at 28, the point spacings at 28 + 12 = 40, and the
        // record's end at 52.
        const int pixelsAt = kHeadBytes, pointsAt = kHeadBytes + kIntBytes * n;
        r.assign(size_t(pointsAt + kIntBytes * n), 0);
        PutWord(r, kType, type);
        PutWord(r, kRangeKind, kind);
        PutWord(r, kCount, n);
        PutWord(r, kPixelsAt, pixelsAt);
        PutWord(r, kPointsAt, pointsAt);
        PutWord(r, kNewPoints, *static_cast<const int*>(a));
        PutWord(r, kFirstLine, kind == 2 ? 0 : GetLineIndex(first));
        for (int i = 0; i < n; ++i) {
            PutWord(r, pixelsAt + kIntBytes * i, pixels[size_t(i)]);
            PutWord(r, pointsAt + kIntBytes * i, points[size_t(i)]);
        }
        break;
    }
    case kUnitUndoFillStyle:
    case kUnitUndoFillBlock: {
        using namespace undo_fill;
        const bool block = type == kUnitUndoFillBlock;
        const int head = block ? kBlockHeadBytes : kStyleHeadBytes;
        r.assign(size_t(head), 0);
        PutWord(r, kType, type);
        if (block) {
            StoreFillBlock(m_fill, r.data() + kOldBlock);
            StoreFillBlock(*static_cast<const FillBlock*>(a), r.data() + kNewBlock);
        } else {
            PutWord(r, kOldStyle, m_fill.style);
            PutWord(r, kNewStyle, *static_cast<const int*>(a));
        }
        // The path starts right where the fixed part ends. In a style record a path of 10 bytes
        // fills 24 to 33, its 0 byte is at 34 and the metafile's bits begin at 35. The order of
        // the appends has to stay, since AppendMetafileBits takes its offset from the size reached
        // so far.
        PutWord(r, head - kPathFromEnd, head);
        r.insert(r.end(), m_strBackPicturePath.GetString(),
                 m_strBackPicturePath.GetString() + m_strBackPicturePath.GetLength());
        r.push_back(0);
        AppendMetafileBits(r, head - kMetafileFromEnd, m_hBackMetafile);
        break;
    }
    case kUnitUndoFillColor:
    case kUnitUndoBackColor:
        r.assign(kOldNewRecordSize, 0);
        PutWord(r, kType, type);
        PutWord(r, kOld, type == kUnitUndoFillColor ? m_fill.color : int(m_crBack));
        PutWord(r, kNew, int(*static_cast<const COLORREF*>(a)));
        break;
    case kUnitUndoBackPicture: {
        using namespace undo_back_picture;
        const CString& path = *static_cast<const CString*>(a);
        r.assign(kHeadBytes, 0);
        PutWord(r, kType, type);
        StoreFillBlock(m_fill, r.data() + kOldBlock);
        PutWord(r, kNewPath, kHeadBytes);
        // The mode argument is optional; without it the record says tiled, which redo then
        // applies.
        PutWord(r, kNewMode, b ? *static_cast<const int*>(b) : kPictureTiled);
        r.insert(r.end(), path.GetString(), path.GetString() + path.GetLength());
        r.push_back(0);
        // The old path's offset depends on the new path's length, so it can be written only after
        // that path and its 0 byte. A new path of 9 bytes from 68 on puts the old one at 78.
        PutWord(r, kOldPath, int(r.size()));
        r.insert(r.end(), m_strBackPicturePath.GetString(),
                 m_strBackPicturePath.GetString() + m_strBackPicturePath.GetLength());
        r.push_back(0);
        AppendMetafileBits(r, kOldMetafile, m_hBackMetafile);
        break;
    }
    case kUnitUndoPictureMode:
        r.assign(kOldNewRecordSize, 0);
        PutWord(r, kType, type);
        PutWord(r, kOld, *static_cast<const int*>(a));
        PutWord(r, kNew, m_nBackPictureMode);
        break;
    case kUnitUndoDiagonalLines:
        r.assign(undo_diagonal::kSize, 0);
        PutWord(r, kType, type);
        StoreDiagonalLineStyle(m_diagonal, r.data() + undo_diagonal::kOldLines);
        StoreDiagonalLineStyle(*static_cast<const DiagonalLineStyle*>(a), r.data() + undo_diagonal::kNewLines);
        break;
    case kUnitUndoBackMetafile:
        r.assign(undo_back_metafile::kHeadBytes, 0);
        PutWord(r, kType, type);
        AppendMetafileBits(r, undo_back_metafile::kOldBits, m_hBackMetafile);
        // The argument is the new metafile, or null when the background is to have none. Null is
        // stored as length 0, which redo takes as an order to clear the metafile.
        AppendMetafileBits(r, undo_back_metafile::kNewBits, static_cast<CZarnMetaFile*>(const_cast<void*>(a)));
        break;
    case kUnitUndoGroupEnd:
    case kUnitUndoGroupBegin:
        r.assign(undo_group::kSize, 0);
        PutWord(r, kType, type);
        PutWord(r, undo_group::kCount, *static_cast<const int*>(a));
        break;
    default:
        return;
    }
    // The buffer is local to this call, so the pointer is good only until PushUndoData returns.
    // Without a view the record is dropped, but the content is still marked as modified.
    if (view)
        view->PushUndoData(r.data(), int(r.size()));
    MarkContentModified();
}

// Describes the format change of the current selection, so it has to run while the selection
// stands and the lines still have their old runs. Returns FALSE without a change or a selection,
// and RecordUndo then logs nothing.
BOOL CUnit::BuildSelectionFormatRecord(const CharFormatChange* change, std::vector<BYTE>* out)
{
    int firstLine = 0, firstOffset = 0, lastLine = 0, lastOffset = 0;
    if (!change || !m_bSelecting || !GetOrderedSelection(&firstLine, &firstOffset, &lastLine, &lastOffset))
        return FALSE;
    int n = 0;
    // The packed pairs come first because their number fixes the size of the record. The array is
    // owned here and freed on return.
    std::unique_ptr<RunPair[]> pairs(CUnitTextPacker(*this).PackRunPairs(&n, nullptr));
    using namespace unit_undo;
    using namespace undo_selection_format;
    std::vector<BYTE>& r = *out;
    r.assign(size_t(kPairs + kRunPairBytes * n), 0);
    PutWord(r, kType, kUnitUndoSelectionFormat);
    PutWord(r, kTotalSize, int(r.size()));
    PutWord(r, kFirstLine, firstLine);
    PutWord(r, kLastLine, lastLine);
    PutWord(r, kStartOffset, firstOffset);
    PutWord(r, kEndOffset, lastOffset);
    const POSITION line = FindLine(firstLine), text = FindLineText(firstLine);
    // The selected characters, counted over the lines between the ends.
    long long selected = -firstOffset;
    POSITION t = text;
    // Each line but the last adds its full length. From offset 4 in a line of 10, across a line of
    // 6, to offset 3 in the last, that is -4 + 10 + 6 + 3 = 15. Within one line the loop does not
    // run and only the offsets count.
    for (int i = firstLine; i < lastLine && t; ++i)
        selected += m_pTextList->GetNext(t).GetLength();
    selected += lastOffset;
    const int start = GetParagraphOffset(line, text, firstOffset);
    PutWord(r, kParagraph, GetParagraphIndex(line));
    PutWord(r, kParagraphStart, start);
    // The end is counted on from the first line's paragraph even if the selection runs into later
    // ones, so it can exceed that paragraph's length.
    PutWord(r, kParagraphEnd, int(start + selected));
    // The change refers to its full format by pointer, which would mean nothing in a stored
    // record, so a pool index takes its place.
    PutWord(r, kFullFormat, change->fullFormat ? InternRunFormat(change->fullFormat) : -1);
    if (change->face) {
        // The face is copied in by value for the same reason. Without one, the flag keeps the 0
        // from the initial fill, and redo leaves the face out.
        StoreLogFont(*change->face, r.data() + kFace);
        PutWord(r, kFacePresent, 1);
    }
    StoreCharFormatChange(*change, r.data() + kChange);
    PutWord(r, kPairCount, n);
    for (int i = 0; i < n; ++i) {
        PutWord(r, kPairs + kRunPairBytes * i, pairs[size_t(i)].poolIndex);
        PutWord(r, kPairs + kRunPairBytes * i + kIntBytes, pairs[size_t(i)].count);
    }
    return TRUE;
}
