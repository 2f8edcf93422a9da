/*
 * Stores and loads the print settings of one item, and takes in the printer's two opaque blocks.
 * Both directions of Serialize list the fields in the same order, so a field added to one must be
 * added at the same place in the other. Each variable block is a size followed by its bytes.
 */
#include "project/PrintParams.h"

#include "platform/core/Archive.h"

#include <cstring>
#include <new>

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
    // A negative size must be refused before the cast: -1 would turn into a huge unsigned count.
    if (size < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Checked before the resize, so a damaged size cannot cause a large allocation for bytes the
    // archive does not have.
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

namespace {

BOOL CopyBlock(std::vector<BYTE>& to, const BYTE* block, int size)
{
    // An empty block leaves the earlier copy in place instead of clearing it.
    if (!block || size <= 0)
        return TRUE;
    try {
        to.assign(block, block + size);
    } catch (const std::bad_alloc&) {
        to.clear();
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL CPrintParams::SetDevMode(const BYTE* block, int size, short orientation)
{
    // Returns before the orientation is written, so a block kept from an earlier call is not
    // altered either.
    if (!block || size <= 0)
        return TRUE;
    if (!CopyBlock(m_devMode, block, size))
        return FALSE;
    // The word takes bytes 44 and 45, so a block under 46 bytes is kept without it.
    if (m_devMode.size() >= kDevModeOrientation + sizeof orientation)
        std::memcpy(m_devMode.data() + kDevModeOrientation, &orientation, sizeof orientation);
    return TRUE;
}

BOOL CPrintParams::SetDevNames(const BYTE* block, int size) { return CopyBlock(m_devNames, block, size); }
