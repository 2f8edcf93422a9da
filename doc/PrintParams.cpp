/*
 * Stores and loads the print settings as one untagged sequence. Fields are recognised by position
 * alone, so the two halves of Serialize must keep the same order and types. The device blocks vary
 * in size and carry a length in front.
 */
#include "doc/PrintParams.h"

#include "platform/core/Archive.h"

namespace {

void WriteBlock(CArchive& ar, const std::vector<BYTE>& block)
{
    ar << int(block.size());
    if (!block.empty())
        ar.Write(block.data(), UINT(block.size()));
}

void ReadBlock(CArchive& ar, std::vector<BYTE>& block)
{
    int size = 0;
    ar >> size;
    if (size < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Checked before the resize, so a damaged length is tested against the archive before memory
    // is taken for it.
    ar.EnsureBytesLeft(ULONGLONG(size));
    block.resize(size_t(size));
    if (size > 0)
        ar.Read(block.data(), UINT(size));
}

} // namespace

void CPrintParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (int margin : m_rcMargins)
            ar << margin;
        ar << m_fLineSpacing << m_bNormalPrint << m_nItemKind << m_strItemName;
        WriteBlock(ar, m_devMode);
        WriteBlock(ar, m_devNames);
        ar << m_strPageNumberFormat;
        // The font is written as raw bytes with no length, so kLogFontBytes is itself part of the
        // stored format.
        ar.Write(m_lfPageNumberFont.data(), kLogFontBytes);
        ar << m_nPageNumberSize << m_nPageNumberPos << m_nCorrectionX << m_nCorrectionY;
        return;
    }
    for (int& margin : m_rcMargins)
        ar >> margin;
    ar >> m_fLineSpacing >> m_bNormalPrint >> m_nItemKind >> m_strItemName;
    ReadBlock(ar, m_devMode);
    ReadBlock(ar, m_devNames);
    ar >> m_strPageNumberFormat;
    ar.EnsureBytesLeft(kLogFontBytes);
    ar.Read(m_lfPageNumberFont.data(), kLogFontBytes);
    ar >> m_nPageNumberSize >> m_nPageNumberPos >> m_nCorrectionX >> m_nCorrectionY;
}
