// The unit's replay of its background records. An undo puts back what the
// change replaced: the picture from its path (shown tiled), else the plain
// fill; units keep no background metafile to bring back.
#include "units/Unit_p.h"
#include "units/ZarnMetaFile.h"

#include <memory>

#include "units/TextRecords.h"
#include "units/UndoRecordWriter.h"
#include "units/UnitUndo.h"

namespace {

// The field holds an offset from the record's start, not the text itself. The string is read up to
// its 0 byte, which the builder adds after each path, so a unit without a picture gives an empty
// string here.
CString PathAt(const BYTE* r, int offsetField)
{
    return CString(reinterpret_cast<const char*>(r + RecordInt(r, offsetField)));
}

FillBlock FillAt(const BYTE* r, int offset)
{
    FillBlock block;
    LoadFillBlock(r + offset, &block);
    return block;
}


} // namespace

// The field is the first of two words, the offset of the bits and then their length. A length of
// 0, which the builder writes when there was no metafile, leaves the background as it is. The
// metafile is released to the unit only once SetBits has accepted the bytes; otherwise the
// unique_ptr frees it.
void CUnitUndoReplay::RestoreMetafile(CDC* dc, const BYTE* r, int field)
{
    const int length = RecordInt(r, field + kMetafileLength);
    if (length <= 0)
        return;
    auto metafile = std::make_unique<CZarnMetaFile>();
    if (metafile->SetBits(r + RecordInt(r, field), length, FALSE))
        m_unit.SetBackgroundMetafile(dc, metafile.release());
}

// Returns 0 when protection refuses the record and 1 otherwise, even for a type that no case here
// handles.
int CUnitUndoReplay::ReplayBackground(CDC* dc, const BYTE* r, bool undo)
{
    using namespace unit_undo;
    const int type = RecordInt(r, kType);
    // Fill colour and diagonal lines go through even on a protected background.
    if (m_unit.m_protection.background && type != kUnitUndoFillColor && type != kUnitUndoDiagonalLines)
        return 0;
    switch (type) {
    case kUnitUndoFillStyle:
    case kUnitUndoFillBlock: {
        using namespace undo_fill;
        const bool block = type == kUnitUndoFillBlock;
        if (!undo) {
            block ? m_unit.SetFillBlock(dc, FillAt(r, kNewBlock)) : m_unit.SetFillStyle(dc, RecordInt(r, kNewStyle));
            break;
        }
        // The path offset and the metafile pair close the fixed part of both layouts, so they are
        // found from its end: at 12, 16 and 20 in a style record, at 92, 96 and 100 in a block
        // record.
        const int head = block ? kBlockHeadBytes : kStyleHeadBytes;
        const CString path = PathAt(r, head - kPathFromEnd);
        // A style record stores no fill block, so a default one stands in and only the path and
        // the style number count. In a block record, word3 is taken as the picture mode only if
        // the old fill was a picture.
        const FillBlock former = block ? FillAt(r, kOldBlock) : FillBlock();
        if (!path.IsEmpty())
            m_unit.SetBackgroundPicture(dc, path, former.kind == kFillPicture ? former.word3 : kPictureTiled);
        else
            block ? m_unit.SetFillBlock(dc, FillAt(r, kOldBlock)) : m_unit.SetFillStyle(dc, RecordInt(r, kOldStyle));
        RestoreMetafile(dc, r, head - kMetafileFromEnd);
        break;
    }
    case kUnitUndoFillColor:
        m_unit.SetFillColor(dc, COLORREF(RecordInt(r, undo ? kOld : kNew)));
        break;
    case kUnitUndoBackColor:
        m_unit.SetBackColor(dc, COLORREF(RecordInt(r, undo ? kOld : kNew)));
        break;
    case kUnitUndoBackPicture: {
        using namespace undo_back_picture;
        if (!undo) {
            m_unit.SetBackgroundPicture(dc, PathAt(r, kNewPath), RecordInt(r, kNewMode));
            break;
        }
        // A stored old path wins over the old fill block; an empty one means the unit had no
        // picture path, and the block alone is put back.
        const CString old = PathAt(r, kOldPath);
        const FillBlock former = FillAt(r, kOldBlock);
        if (!old.IsEmpty())
            m_unit.SetBackgroundPicture(dc, old, former.kind == kFillPicture ? former.word3 : kPictureTiled);
        else
            m_unit.SetFillBlock(dc, former);
        RestoreMetafile(dc, r, kOldMetafile);
        break;
    }
    case kUnitUndoPictureMode:
        m_unit.SetBackgroundPictureMode(dc, RecordInt(r, undo ? kOld : kNew));
        break;
    case kUnitUndoBackMetafile: {
        // Each direction has its own offset and length pair. A length of 0 means there was no
        // metafile on that side, and it must be cleared explicitly because RestoreMetafile does
        // nothing for an empty one.
        const int field = undo ? undo_back_metafile::kOldBits : undo_back_metafile::kNewBits;
        if (RecordInt(r, field + kMetafileLength) > 0)
            RestoreMetafile(dc, r, field);
        else
            CUnitBackgroundPainter(m_unit).ClearBackgroundMetafile(dc);
        break;
    }
    case kUnitUndoDiagonalLines: {
        DiagonalLineStyle style;
        LoadDiagonalLineStyle(r + (undo ? undo_diagonal::kOldLines : undo_diagonal::kNewLines), &style);
        m_unit.SetDiagonalLines(dc, style);
        break;
    }
    default:
        break;
    }
    return 1;
}
