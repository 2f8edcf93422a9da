/*
 * Manages a cell's bytes, text and decoded picture. The bytes are the cell's own or one of two
 * borrowed vectors, and GetBytes chooses between them at each call; the picture is an owned copy
 * or an offset into those bytes. Borrowed vectors must live as long as the cell reads from them.
 */
#include "units/BinaryCell.h"

#include "units/LongBinary.h"

#include <cstring>

void CBinaryCell::SetBytes(const BYTE* bytes, size_t count)
{
    ClearDecoded();
    m_bCleared = false;
    if (bytes && count)
        m_bytes.assign(bytes, bytes + count);
    else
        m_bytes.clear();
}

void CBinaryCell::ReadFrom(const std::vector<BYTE>* first, const std::vector<BYTE>* second)
{
    ClearDecoded();
    m_pFirst = first;
    m_pSecond = second;
}

void CBinaryCell::Clear()
{
    // Every cell of a page of records is cleared when the page loads again.
    if (m_bCleared && !m_nScrollX && !m_nScrollY)
        return;
    // Swapping with an empty vector gives the storage back; clear() would keep it as capacity.
    std::vector<BYTE>().swap(m_bytes);
    m_text.Empty();
    m_bPlaceholder = 0;
    m_nScrollX = 0;
    m_nScrollY = 0;
    std::vector<BYTE>().swap(m_decoded);
    m_bDecodedInBytes = false;
    m_nDecodedAt = 0;
    m_bCleared = true;
}

const std::vector<BYTE>& CBinaryCell::GetBytes() const
{
    if (!m_pFirst)
        return m_bytes;
    // When both vectors are empty the second is returned, so the caller still gets a valid, empty
    // vector.
    return !m_pFirst->empty() || !m_pSecond ? *m_pFirst : *m_pSecond;
}

const BYTE* CBinaryCell::GetDecodedPicture() const
{
    if (!m_decoded.empty())
        return m_decoded.data();
    const auto& bytes = GetBytes();
    // The offset is tested against the bytes as they are now, because a borrowed vector can shrink
    // after decoding: offset 54 in 40 bytes gives null.
    return m_bDecodedInBytes && m_nDecodedAt < bytes.size() ? bytes.data() + m_nDecodedAt : nullptr;
}

size_t CBinaryCell::GetDecodedSize() const
{
    if (!m_decoded.empty())
        return m_decoded.size();
    const auto& bytes = GetBytes();
    return m_bDecodedInBytes && m_nDecodedAt < bytes.size() ? bytes.size() - m_nDecodedAt : 0;
}

void CBinaryCell::SetDecodedCopy(std::vector<BYTE> picture)
{
    m_decoded = std::move(picture);
    m_bDecodedInBytes = false;
    m_bCleared = false;
}

void CBinaryCell::SetDecodedInBytes(size_t offset)
{
    // An owned copy would win over the offset in GetDecodedPicture, so it has to go.
    m_decoded.clear();
    m_nDecodedAt = offset;
    m_bDecodedInBytes = true;
    m_bCleared = false;
}

void CBinaryCell::ClearDecoded()
{
    if (m_bCleared)
        return; // nothing decoded since the cell was cleared
    m_decoded.clear();
    m_bDecodedInBytes = false;
    m_nDecodedAt = 0;
}

int CBinaryCell::HasOleValue() const
{
    const auto& bytes = GetBytes();
    return bytes.size() > size_t(GetBlobMarkerPrefix().GetLength()) && BeginsWithMarker(bytes, GetOleBlobMarker());
}

BOOL BeginsWithMarker(const std::vector<BYTE>& bytes, const CString& marker)
{
    const size_t n = size_t(marker.GetLength());
    // The strict comparison leaves room for the NUL: a marker of 5 characters needs at least 6
    // bytes.
    return bytes.size() > n && std::memcmp(bytes.data(), marker.GetString(), n) == 0 && bytes[n] == 0;
}

CString TextInBytes(const std::vector<BYTE>& bytes, size_t offset)
{
    if (offset >= bytes.size())
        return CString();
    // Finding the NUL first keeps the CString constructor from reading past the end of the vector.
    const void* end = std::memchr(bytes.data() + offset, 0, bytes.size() - offset);
    return end ? CString(reinterpret_cast<const char*>(bytes.data() + offset)) : CString();
}
