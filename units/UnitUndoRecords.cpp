// The unit's undo record builder: each edit of a unit describes itself in a
// record (layouts in units/UnitUndo.h) that goes to the document's log
// through the view showing the unit.
#include "units/Unit.h"

#include "grid/UndoRecordWriter.h"
#include "units/CharFormatChange.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/TextRecords.h"
#include "units/UndoReplaying.h"
#include "units/UnitHostView.h"
#include "units/UnitUndo.h"
#include "units/ZarnMetaFile.h"

#include <cstring>
#include <memory>

namespace {

// Byte-wide fields inside a record built of words.
void PutByte(std::vector<BYTE>& r, int offset, int value) { r[size_t(offset)] = BYTE(value); }
void PutWord(std::vector<BYTE>& r, int offset, int value) { UndoEntry::WriteInt(r.data() + offset, value); }

// The metafile's bits at the record's end, their offset and length in the
// two words from `field` on (0 bytes without a metafile).
void AppendMetafileBits(std::vector<BYTE>& r, int field, CZarnMetaFile* metafile)
{
    int size = 0;
    const std::vector<BYTE> bits = metafile ? metafile->GetBits(&size, FALSE) : std::vector<BYTE>();
    PutWord(r, field, int(r.size()));
    PutWord(r, field + 4, int(bits.size()));
    r.insert(r.end(), bits.begin(), bits.end());
}

} // namespace

void CUnit::RecordUndo(int type, const void* a, const void* b, const void* c)
{
    if (g_bUndoReplaying || !m_bRecordsUndo)
        return;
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
        r.assign(44, 0);
        PutWord(r, 0, type);
        PutWord(r, 4, overwrite ? 0 : 1);
        for (int i = 0; typed && i < typed->count && i < 2; ++i)
            PutByte(r, 8 + i, typed->bytes[i]);
        if (overwrite) {
            std::memcpy(r.data() + 10, overwrite->bytes, 3);
            PutByte(r, 13, overwrite->count);
            PutWord(r, 16, overwrite->spaceInserted);
        }
        PutByte(r, 20, typed ? typed->count : 0);
        PutWord(r, 24, lineIndex);
        PutWord(r, 28, m_nCaretInLine);
        PutWord(r, 32, paragraph);
        PutWord(r, 36, GetParagraphOffset(m_posLine, m_posText, m_nCaretInLine));
        PutWord(r, 40, InternRunFormat(run));
        break;
    }
    case kUnitUndoBackspace: {
        r.assign(48, 0);
        PutWord(r, 0, type);
        PutWord(r, 16, paragraph);
        PutWord(r, 24, -1);
        if (m_nCaretInLine > 0) {
            const CString& text = TextAt(m_posText);
            // The character in front of the caret: two bytes when a lead byte starts it.
            int start = 0;
            while (start < m_nCaretInLine) {
                const int n = IsDBCSLeadByte(BYTE(text[start])) && start + 1 < text.GetLength() ? 2 : 1;
                if (start + n >= m_nCaretInLine)
                    break;
                start += n;
            }
            const int count = m_nCaretInLine - start;
            std::memcpy(r.data() + 4, text.GetString() + start, size_t(count));
            PutByte(r, 6, count);
            PutWord(r, 8, lineIndex);
            PutWord(r, 12, start);
            PutWord(r, 20, GetParagraphOffset(m_posLine, m_posText, start));
            RunLocation held;
            LocateRunInLine(line, start + 1, &held);
            PutWord(r, 44, InternRunFormat(held.run));
        } else {
            if (!m_posLine || IsFirstLine(m_posLine)) {
                MarkContentModified();
                return;
            }
            POSITION prevLine = m_posLine, prevText = m_posText;
            m_pLineList->GetPrev(prevLine);
            m_pTextList->GetPrev(prevText);
            PutWord(r, 8, lineIndex - 1);
            PutWord(r, 12, TextAt(prevText).GetLength());
            PutWord(r, 24, paragraph - 1);
            PutWord(r, 28, GetParagraphLength(paragraph - 1));
            PutWord(r, 32, 1);
            RunFormat* run = GetCaretRun();
            std::memcpy(r.data() + 36, &run->pointSize, 4);
            PutWord(r, 40, line->spacingPoints);
        }
        break;
    }
    case kUnitUndoDeleteSelection:
    case kUnitUndoPaste: {
        int size = 0;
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
        r.assign(block, block + kInlineSizeRecordSize);
        PutWord(r, 0, type);
        PutWord(r, kInlineSizeParagraph, paragraph);
        PutWord(r, kInlineSizeParagraph + 4, GetParagraphOffset(m_posLine, m_posText, m_nCaretInLine));
        break;
    }
    case kUnitUndoCaretPointSize: {
        r.assign(16, 0);
        PutWord(r, 0, type);
        std::memcpy(r.data() + 4, a, 4);
        std::memcpy(r.data() + 8, &GetCaretRun()->pointSize, 4);
        PutWord(r, 12, lineIndex);
        break;
    }
    case kUnitUndoEnter:
        r.assign(20, 0);
        PutWord(r, 0, type);
        PutWord(r, 4, lineIndex);
        PutWord(r, 8, m_nCaretInLine);
        PutWord(r, 12, paragraph);
        PutWord(r, 16, GetParagraphOffset(m_posLine, m_posText, m_nCaretInLine));
        break;
    case kUnitUndoLineAlignment: {
        POSITION first = m_posLine, last = m_posLine;
        if (m_bSelecting && m_posSelAnchorLine && m_posSelEndLine) {
            const bool anchorFirst = GetLineIndex(m_posSelAnchorLine) <= GetLineIndex(m_posSelEndLine);
            first = anchorFirst ? m_posSelAnchorLine : m_posSelEndLine;
            last = anchorFirst ? m_posSelEndLine : m_posSelAnchorLine;
        }
        const int firstIndex = GetLineIndex(first);
        r.assign(20, 0);
        PutWord(r, 0, type);
        PutWord(r, 8, firstIndex);
        PutByte(r, 12, *static_cast<const BYTE*>(a));
        int n = 0;
        for (POSITION p = first; p; ++n) {
            const POSITION at = p;
            const LayoutLine* l = static_cast<const LayoutLine*>(m_pLineList->GetNext(p));
            r.resize(r.size() + 8, 0);
            PutWord(r, 20 + 8 * n, firstIndex + n);
            PutByte(r, 24 + 8 * n, l->alignment);
            if (at == last) {
                ++n;
                break;
            }
        }
        PutWord(r, 4, n);
        break;
    }
    case kUnitUndoVerticalAlignment:
        r.assign(12, 0);
        PutWord(r, 0, type);
        PutWord(r, 4, m_nVertAlign);
        PutWord(r, 8, *static_cast<const int*>(a));
        break;
    case kUnitUndoLineSpacing: {
        POSITION first = nullptr, last = nullptr;
        const int kind = GetLineSpacingRange(&first, &last);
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
        r.assign(size_t(28 + 8 * n), 0);
        PutWord(r, 0, type);
        PutWord(r, 4, kind);
        PutWord(r, 8, n);
        PutWord(r, 12, 28);
        PutWord(r, 16, 28 + 4 * n);
        PutWord(r, 20, *static_cast<const int*>(a));
        PutWord(r, 24, kind == 2 ? 0 : GetLineIndex(first));
        for (int i = 0; i < n; ++i) {
            PutWord(r, 28 + 4 * i, pixels[size_t(i)]);
            PutWord(r, 28 + 4 * n + 4 * i, points[size_t(i)]);
        }
        break;
    }
    case kUnitUndoFillStyle:
    case kUnitUndoFillBlock: {
        const bool block = type == kUnitUndoFillBlock;
        const int head = block ? 104 : 24;
        r.assign(size_t(head), 0);
        PutWord(r, 0, type);
        if (block) {
            StoreFillBlock(m_fill, r.data() + 4);
            StoreFillBlock(*static_cast<const FillBlock*>(a), r.data() + 48);
        } else {
            PutWord(r, 4, m_fill.style);
            PutWord(r, 8, *static_cast<const int*>(a));
        }
        PutWord(r, head - 12, head);
        r.insert(r.end(), m_strBackPicturePath.GetString(),
                 m_strBackPicturePath.GetString() + m_strBackPicturePath.GetLength());
        r.push_back(0);
        AppendMetafileBits(r, head - 8, m_hBackMetafile);
        break;
    }
    case kUnitUndoFillColor:
    case kUnitUndoBackColor:
        r.assign(12, 0);
        PutWord(r, 0, type);
        PutWord(r, 4, type == kUnitUndoFillColor ? m_fill.color : int(m_crBack));
        PutWord(r, 8, int(*static_cast<const COLORREF*>(a)));
        break;
    case kUnitUndoBackPicture: {
        const CString& path = *static_cast<const CString*>(a);
        r.assign(kBackPictureRecordHead, 0);
        PutWord(r, 0, type);
        StoreFillBlock(m_fill, r.data() + 4);
        PutWord(r, 52, kBackPictureRecordHead);
        PutWord(r, 64, b ? *static_cast<const int*>(b) : kPictureTiled);
        r.insert(r.end(), path.GetString(), path.GetString() + path.GetLength());
        r.push_back(0);
        PutWord(r, 48, int(r.size()));
        r.insert(r.end(), m_strBackPicturePath.GetString(),
                 m_strBackPicturePath.GetString() + m_strBackPicturePath.GetLength());
        r.push_back(0);
        AppendMetafileBits(r, 56, m_hBackMetafile);
        break;
    }
    case kUnitUndoPictureMode:
        r.assign(12, 0);
        PutWord(r, 0, type);
        PutWord(r, 4, *static_cast<const int*>(a));
        PutWord(r, 8, m_nBackPictureMode);
        break;
    case kUnitUndoDiagonalLines:
        r.assign(52, 0);
        PutWord(r, 0, type);
        StoreDiagonalLineStyle(m_diagonal, r.data() + 4);
        StoreDiagonalLineStyle(*static_cast<const DiagonalLineStyle*>(a), r.data() + 28);
        break;
    case kUnitUndoBackMetafile:
        r.assign(20, 0);
        PutWord(r, 0, type);
        AppendMetafileBits(r, 4, m_hBackMetafile);
        AppendMetafileBits(r, 12, static_cast<CZarnMetaFile*>(const_cast<void*>(a)));
        break;
    case kUnitUndoGroupEnd:
    case kUnitUndoGroupBegin:
        r.assign(8, 0);
        PutWord(r, 0, type);
        PutWord(r, 4, *static_cast<const int*>(a));
        break;
    default:
        return;
    }
    if (view)
        view->PushUndoData(r.data(), int(r.size()));
    MarkContentModified();
}

BOOL CUnit::BuildSelectionFormatRecord(const CharFormatChange* change, std::vector<BYTE>* out)
{
    int firstLine = 0, firstOffset = 0, lastLine = 0, lastOffset = 0;
    if (!change || !m_bSelecting || !GetOrderedSelection(&firstLine, &firstOffset, &lastLine, &lastOffset))
        return FALSE;
    int n = 0;
    std::unique_ptr<RunPair[]> pairs(PackRunPairs(&n, nullptr));
    std::vector<BYTE>& r = *out;
    r.assign(size_t(404 + 8 * n), 0);
    PutWord(r, 0, kUnitUndoSelectionFormat);
    PutWord(r, 4, int(r.size()));
    PutWord(r, 8, firstLine);
    PutWord(r, 12, lastLine);
    PutWord(r, 16, firstOffset);
    PutWord(r, 20, lastOffset);
    const POSITION line = FindLine(firstLine), text = FindLineText(firstLine);
    // The selected characters, counted over the lines between the ends.
    long long selected = -firstOffset;
    POSITION t = text;
    for (int i = firstLine; i < lastLine && t; ++i)
        selected += m_pTextList->GetNext(t).GetLength();
    selected += lastOffset;
    const int start = GetParagraphOffset(line, text, firstOffset);
    PutWord(r, 24, GetParagraphIndex(line));
    PutWord(r, 28, start);
    PutWord(r, 32, int(start + selected));
    PutWord(r, 36, change->fullFormat ? InternRunFormat(change->fullFormat) : -1);
    if (change->face) {
        StoreLogFont(*change->face, r.data() + 40);
        PutWord(r, 228, 1);
    }
    StoreCharFormatChange(*change, r.data() + 232);
    PutWord(r, 400, n);
    for (int i = 0; i < n; ++i) {
        PutWord(r, 404 + 8 * i, pairs[size_t(i)].poolIndex);
        PutWord(r, 408 + 8 * i, pairs[size_t(i)].count);
    }
    return TRUE;
}
