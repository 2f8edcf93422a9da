// The field value a content cell holds, and formatted text taken from a
// long-binary value.
#include "units/ContentBlock.h"

#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/TextToVariant.h"

// Turns the cell's content into a field value chosen by field kind: stored formatted text, the raw
// bytes of a picture, document, OLE object or metafile, or else plain text converted to the DAO
// type. LoadFormattedValue goes the other way for formatted text.
BOOL CContentBlock::TextToVariant(COleVariant& value, short daoType, int fieldKind, const CString& defaultText,
                                  const CString& format)
{
    switch (fieldKind) {
    case kFieldFormattedText: {
        // An empty cell becomes a database null, not a stored empty text.
        if (HasNoText()) {
            value.Clear();
            value.vt = VT_NULL;
            return TRUE;
        }
        const std::vector<BYTE> stored = SaveToMemory();
        BytesToVariant(MakeFormattedTextValue(stored.data(), stored.size()), value);
        return TRUE;
    }
    case kFieldPicture:
    case kFieldDocument:
        BytesToVariant(m_contents, value);
        return TRUE;
    case kFieldOle:
    case kFieldMetafile:
        BytesToVariant(m_data, value);
        return TRUE;
    default:
        return ::TextToVariant(GetText(), value, daoType, defaultText, format, FALSE, FALSE);
    }
}

BOOL CContentBlock::LoadFormattedValue(const BYTE* bytes, int length)
{
    // A negative length becomes 0 first, since converting it to size_t would give a huge size.
    const LongBinaryValue read = ReadLongBinaryValue(bytes, size_t(length > 0 ? length : 0));
    if (read.kind != LongBinaryKind::FormattedText)
        return FALSE;
    return LoadFromMemory(read.content, int(read.contentLength));
}
