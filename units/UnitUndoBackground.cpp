// The unit's replay of its background records. An undo puts back what the
// change replaced: the picture from its path (shown tiled), else the plain
// fill; units keep no background metafile to bring back.
#include "units/Unit.h"
#include "units/ZarnMetaFile.h"

#include <memory>

#include "grid/UndoRecordWriter.h"
#include "units/TextRecords.h"
#include "units/UnitUndo.h"

namespace {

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

void CUnit::RestoreMetafile(CDC* dc, const BYTE* r, int field)
{
    const int length = RecordInt(r, field + 4);
    if (length <= 0)
        return;
    auto metafile = std::make_unique<CZarnMetaFile>();
    if (metafile->SetBits(r + RecordInt(r, field), length, FALSE))
        SetBackgroundMetafile(dc, metafile.release());
}

int CUnit::ReplayBackground(CDC* dc, const BYTE* r, bool undo)
{
    const int type = RecordInt(r, 0);
    // Fill colour and diagonal lines go through even on a protected background.
    if (m_protection.background && type != kUnitUndoFillColor && type != kUnitUndoDiagonalLines)
        return 0;
    switch (type) {
    case kUnitUndoFillStyle:
    case kUnitUndoFillBlock: {
        const bool block = type == kUnitUndoFillBlock;
        if (!undo) {
            block ? SetFillBlock(dc, FillAt(r, 48)) : SetFillStyle(dc, RecordInt(r, 8));
            break;
        }
        const CString path = PathAt(r, block ? 92 : 12);
        const FillBlock former = block ? FillAt(r, 4) : FillBlock();
        if (!path.IsEmpty())
            SetBackgroundPicture(dc, path, former.kind == kFillPicture ? former.word3 : kPictureTiled);
        else
            block ? SetFillBlock(dc, FillAt(r, 4)) : SetFillStyle(dc, RecordInt(r, 4));
        RestoreMetafile(dc, r, block ? 96 : 16);
        break;
    }
    case kUnitUndoFillColor:
        SetFillColor(dc, COLORREF(RecordInt(r, undo ? 4 : 8)));
        break;
    case kUnitUndoBackColor:
        SetBackColor(dc, COLORREF(RecordInt(r, undo ? 4 : 8)));
        break;
    case kUnitUndoBackPicture: {
        if (!undo) {
            SetBackgroundPicture(dc, PathAt(r, 52), RecordInt(r, 64));
            break;
        }
        const CString old = PathAt(r, 48);
        const FillBlock former = FillAt(r, 4);
        if (!old.IsEmpty())
            SetBackgroundPicture(dc, old, former.kind == kFillPicture ? former.word3 : kPictureTiled);
        else
            SetFillBlock(dc, former);
        RestoreMetafile(dc, r, 56);
        break;
    }
    case kUnitUndoPictureMode:
        SetBackgroundPictureMode(dc, RecordInt(r, undo ? 4 : 8));
        break;
    case kUnitUndoBackMetafile: {
        const int field = undo ? 4 : 12;
        if (RecordInt(r, field + 4) > 0)
            RestoreMetafile(dc, r, field);
        else
            ClearBackgroundMetafile(dc);
        break;
    }
    case kUnitUndoDiagonalLines: {
        DiagonalLineStyle style;
        LoadDiagonalLineStyle(r + (undo ? 4 : 28), &style);
        SetDiagonalLines(dc, style);
        break;
    }
    default:
        break;
    }
    return 1;
}
