// Copy and paste of the current picture or metafile cell: pictures travel
// as packed DIBs, metafiles as their enhanced-metafile bytes; a formatted-
// text cell takes a pasted picture into its text. A format that is not
// there, or bytes that do not check, leave the cell as it was.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"
#include "units/LongBinary.h"
#include "units/PictureUnit.h"

namespace
{

constexpr size_t kBitmapFileHeaderBytes = 14;

} // namespace

int CRegularForm::CopyCellToClipboard()
{
    auto* unit = dynamic_cast<CPictureUnit*>(d->m_pActiveUnit);
    CContentBlock* cell = GetCurrentContentBlock();
    if (!rd->m_pProjectDb || !unit || !cell)
        return 0;
    if (unit->GetFieldType() == CPictureUnit::kPictureField) {
        const BYTE* image = unit->DecodeStoredPicture();
        const size_t size = unit->GetBinaryCell() ? unit->GetBinaryCell()->GetDecodedSize() : 0;
        if (!image || size <= kBitmapFileHeaderBytes)
            return 0;
        if (!OpenClipboard())
            return 0;
        EmptyClipboard();
        const BOOL set = SetClipboardData(CF_DIB, image + kBitmapFileHeaderBytes, size - kBitmapFileHeaderBytes);
        CloseClipboard();
        return set;
    }
    // The metafile as shown: its bits after the marker.
    const LongBinaryValue value = ReadLongBinaryValue(cell->GetDataBuffer().data(), cell->GetDataBuffer().size());
    if (value.kind != LongBinaryKind::Metafile || !value.content || !OpenClipboard())
        return 0;
    EmptyClipboard();
    const BOOL set = SetClipboardData(CF_ENHMETAFILE, value.content, value.contentLength);
    CloseClipboard();
    return set;
}

int CRegularForm::PasteIntoCell(COleDataObject* data)
{
    // A formatted-text cell takes a bitmap as a picture in its text, at the caret.
    if (d->m_pActiveUnit && d->m_pActiveUnit->IsFormattedText()) {
        if (!rd->m_pProjectDb || !data || !data->IsDataAvailable(CF_DIB) || !CanPasteIntoCurrentCell())
            return 0;
        RecordActivePositionUndo();
        return d->m_pActiveUnit->InsertObjectFromData(d->m_pDC, data);
    }
    auto* unit = dynamic_cast<CPictureUnit*>(d->m_pActiveUnit);
    if (!rd->m_pProjectDb || !unit || !data)
        return 0;
    std::vector<BYTE> bytes;
    if (unit->GetFieldType() == CPictureUnit::kPictureField)
        return data->GetData(CF_DIB, bytes) && PastePicture(bytes.data(), bytes.size());
    return data->GetData(CF_ENHMETAFILE, bytes) && SetMetafile(bytes.data(), bytes.size());
}
