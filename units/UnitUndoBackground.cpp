// The unit's replay of its background records. An undo puts back what the
// change replaced: the picture from its path (shown tiled), else the plain
// fill; units keep no background metafile to bring back.
#include "units/Unit.h"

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

constexpr int kTiled = 2;

} // namespace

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
        if (!path.IsEmpty())
            SetBackgroundPicture(dc, path, kTiled);
        else
            block ? SetFillBlock(dc, FillAt(r, 4)) : SetFillStyle(dc, RecordInt(r, 4));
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
            SetBackgroundPicture(dc, PathAt(r, 52), kTiled);
            break;
        }
        const CString old = PathAt(r, 48);
        if (!old.IsEmpty())
            SetBackgroundPicture(dc, old, kTiled);
        else
            SetFillBlock(dc, FillAt(r, 4));
        break;
    }
    case kUnitUndoPictureMode:
        SetBackgroundPictureMode(dc, RecordInt(r, undo ? 4 : 8));
        break;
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
