/*
 * Keeps the trailer as one raw byte array in file layout, so the bytes can be stored as they
 * stand. The named getters and setters work out an offset and leave the bytes to the text and
 * number helpers. One flag in the record covers record and user-list blob, which change state
 * together. Apart from that flag and the blob size, fields make sense only in the plain state, so
 * a loaded record must be unscrambled before they are used.
 */
#include "db/ProjectTailRecord.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char MARKER[] = "TAIL OF DBP";
constexpr int MARKER_BYTES = 11;
constexpr UINT IDS_FIRST_CATEGORY_NAME = 473; // 473 .. 478
constexpr int FURTHER_USERS = CProjectTailRecord::MAX_USERS - 1;

// The bytes of `text` that fit `width` without splitting a double-byte character.
int FittingBytes(const CString& text, int width)
{
    const int len = text.GetLength();
    int n = 0;
    while (n < len) {
        // A double-byte character is taken whole or not at all: three ASCII letters and one such
        // character in a width of 4 give 3. A lead byte that ends the text counts as one byte.
        int step = static_cast<unsigned char>(text[n]) >= 0x81 && n + 1 < len ? 2 : 1;
        if (n + step > width)
            break;
        n += step;
    }
    return n;
}

bool IsUserSlot(int user) { return user >= 1 && user <= FURTHER_USERS; }

} // namespace

BYTE CProjectTailRecord::ScrambleKey()
{
    UINT key = GetProfileInt(KEY_SECTION, KEY_ENTRY, DEFAULT_SCRAMBLE_KEY);
    // A setting above 255 is not cut to its low byte but replaced by the default: 256 gives 0xA6,
    // not 0.
    return key <= 0xFF ? BYTE(key) : DEFAULT_SCRAMBLE_KEY;
}

CProjectTailRecord::CProjectTailRecord()
{
    Init();
}

CProjectTailRecord::~CProjectTailRecord()
{
    FreeBlob();
}

void CProjectTailRecord::Init()
{
    FreeBlob();
    // The zeros also clear the scrambled flag and the blob size, so the record starts plain and
    // agrees with the freed blob.
    std::memset(m_bytes, 0, sizeof m_bytes);
    std::memcpy(m_bytes, MARKER, MARKER_BYTES);
    for (int k = 0; k < CATEGORY_COUNT; ++k)
        SetText(OFS_CATEGORY_NAMES + CATEGORY_BYTES * k, CATEGORY_BYTES,
                LoadStringById(IDS_FIRST_CATEGORY_NAME + UINT(k)));
}

BOOL CProjectTailRecord::HasMarker() const
{
    // Needs the plain record, since scrambling with a non-zero key changes the marker bytes too.
    return std::memcmp(m_bytes, MARKER, MARKER_BYTES) == 0;
}

BOOL CProjectTailRecord::IsScrambled() const
{
    return GetInt(OFS_SCRAMBLED) != 0;
}

void CProjectTailRecord::XorAll(BYTE key)
{
    for (BYTE& b : m_bytes)
        b ^= key;
}

void CProjectTailRecord::Scramble()
{
    if (IsScrambled())
        return;
    const BYTE key = ScrambleKey();
    // Saved because XorAll runs over the whole record; written back plain, the size can be read
    // before unscrambling.
    const int blobSize = GetInt(OFS_BLOB_SIZE);
    for (int i = 0; i < GetUserBlobSize(); ++i)
        m_pBlob[i] ^= key;
    XorAll(key);
    SetInt(OFS_BLOB_SIZE, blobSize);
    SetInt(OFS_SCRAMBLED, 1);
}

void CProjectTailRecord::Unscramble()
{
    if (!IsScrambled())
        return;
    const BYTE key = ScrambleKey();
    const int blobSize = GetInt(OFS_BLOB_SIZE);
    XorAll(key);
    SetInt(OFS_BLOB_SIZE, blobSize);
    for (int i = 0; i < GetUserBlobSize(); ++i)
        m_pBlob[i] ^= key;
    // Must follow XorAll, which changes the flag as well: with key 0xA6 its bytes 01 00 00 00 have
    // become A7 A6 A6 A6.
    SetInt(OFS_SCRAMBLED, 0);
}

void CProjectTailRecord::FreeBlob()
{
    std::free(m_pBlob);
    m_pBlob = nullptr;
    m_nBlobSize = 0;
}

// The old block is freed first, so `block` must not be the one already held. It must be in the
// record's present state, scrambled or plain, and belongs to the record from here on, even when it
// is freed at once for a size of 0.
void CProjectTailRecord::SetUserBlob(BYTE* block, int size)
{
    FreeBlob();
    if (block && size > 0) {
        m_pBlob = block;
        m_nBlobSize = size;
    } else {
        std::free(block);
    }
    SetInt(OFS_BLOB_SIZE, m_nBlobSize);
}

void CProjectTailRecord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int size = GetUserBlobSize();
        SetInt(OFS_BLOB_SIZE, size);
        ar << size;
        if (size > 0)
            ar.Write(m_pBlob, UINT(size));
        ar.Write(m_bytes, RECORD_SIZE);
        return;
    }
    FreeBlob();
    int size = 0;
    ar >> size;
    if (size < 0)
        AfxThrowArchiveException(CArchiveException::generic);
    // Checked before the allocation, so a damaged size cannot ask for a huge block; the cast keeps
    // the sum from overflowing an int.
    ar.EnsureBytesLeft(ULONGLONG(size) + RECORD_SIZE);
    BYTE* block = nullptr;
    if (size > 0) {
        block = static_cast<BYTE*>(std::malloc(size_t(size)));
        if (!block)
            AfxThrowMemoryException();
        try {
            ar.Read(block, UINT(size));
            ar.Read(m_bytes, RECORD_SIZE);
        } catch (...) {
            // The block is not yet held by the member, so the destructor would not release it.
            std::free(block);
            throw;
        }
    } else {
        ar.Read(m_bytes, RECORD_SIZE);
    }
    m_pBlob = block;
    m_nBlobSize = size;
    if (GetInt(OFS_BLOB_SIZE) != size) // the record must describe the blob in front of it
        AfxThrowArchiveException(CArchiveException::generic);
}

void CProjectTailRecord::CopyCategoryNames(CString names[CATEGORY_COUNT]) const
{
    for (int k = 0; k < CATEGORY_COUNT; ++k)
        names[k] = GetCategoryName(k);
}

CString CProjectTailRecord::GetCategoryName(int slot) const
{
    if (slot < 0 || slot >= CATEGORY_COUNT)
        return CString();
    return GetText(OFS_CATEGORY_NAMES + CATEGORY_BYTES * slot, CATEGORY_BYTES);
}

CString CProjectTailRecord::GetUserPassword(int user) const
{
    // User 2 reads from 435 + 15 * 1 = 450; the field of user 100 ends just before 1935, where the
    // names begin.
    return IsUserSlot(user) ? GetText(OFS_USER_PASSWORDS + PASSWORD_BYTES * (user - 1), PASSWORD_BYTES) : CString();
}

CString CProjectTailRecord::GetUserName(int user) const
{
    return IsUserSlot(user) ? GetText(OFS_USER_NAMES + NAME_BYTES * (user - 1), NAME_BYTES) : CString();
}

CString CProjectTailRecord::GetUserDescription(int user) const
{
    return IsUserSlot(user) ? GetText(OFS_USER_DESCRIPTIONS + DESCRIPTION_BYTES * (user - 1), DESCRIPTION_BYTES)
                            : CString();
}

WORD CProjectTailRecord::GetUserRights(int user) const
{
    return IsUserSlot(user) ? GetWord(OFS_USER_RIGHTS + RIGHTS_BYTES * (user - 1)) : WORD(0);
}

void CProjectTailRecord::SetUserPassword(int user, const CString& s)
{
    if (IsUserSlot(user))
        SetText(OFS_USER_PASSWORDS + PASSWORD_BYTES * (user - 1), PASSWORD_BYTES, s);
}

void CProjectTailRecord::SetUserName(int user, const CString& s)
{
    if (IsUserSlot(user))
        SetText(OFS_USER_NAMES + NAME_BYTES * (user - 1), NAME_BYTES, s);
}

void CProjectTailRecord::SetUserDescription(int user, const CString& s)
{
    if (IsUserSlot(user))
        SetText(OFS_USER_DESCRIPTIONS + DESCRIPTION_BYTES * (user - 1), DESCRIPTION_BYTES, s);
}

void CProjectTailRecord::SetUserRights(int user, WORD rights)
{
    if (IsUserSlot(user))
        SetWord(OFS_USER_RIGHTS + RIGHTS_BYTES * (user - 1), rights);
}

int CProjectTailRecord::GetOrdinaryUserCount() const
{
    const int count = GetUserCount();
    if (count <= 1)
        return 0;
    // The stored count includes the system user: 5 gives 4, and 150 gives 100, the number of
    // slots.
    return count - 1 < FURTHER_USERS ? count - 1 : FURTHER_USERS;
}

CString CProjectTailRecord::GetText(int offset, int width) const
{
    const void* zero = std::memchr(m_bytes + offset, 0, size_t(width));
    // A text that fills its field has no zero behind it, as with a 15-byte password, so the width
    // ends it.
    int len = zero ? int(static_cast<const BYTE*>(zero) - (m_bytes + offset)) : width;
    return CString(reinterpret_cast<const char*>(m_bytes + offset), len);
}

void CProjectTailRecord::SetText(int offset, int width, const CString& text)
{
    std::memset(m_bytes + offset, 0, size_t(width));
    std::memcpy(m_bytes + offset, text.GetString(), size_t(FittingBytes(text, width)));
}

void CProjectTailRecord::SetTerminatedText(int offset, int width, const CString& text)
{
    // Cutting at width - 1 leaves at least the last byte to the zero fill of SetText.
    SetText(offset, width, text.Left(FittingBytes(text, width - 1)));
}

int CProjectTailRecord::GetInt(int offset) const
{
    // Low byte first and built byte by byte, so neither alignment nor the host's byte order
    // matters: EC 1B 00 00 reads as 7148.
    uint32_t v = uint32_t(m_bytes[offset]) | uint32_t(m_bytes[offset + 1]) << 8 | uint32_t(m_bytes[offset + 2]) << 16
        | uint32_t(m_bytes[offset + 3]) << 24;
    return int(v);
}

void CProjectTailRecord::SetInt(int offset, int value)
{
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = BYTE(v >> (8 * i));
}

WORD CProjectTailRecord::GetWord(int offset) const
{
    return WORD(m_bytes[offset] | m_bytes[offset + 1] << 8);
}

void CProjectTailRecord::SetWord(int offset, WORD value)
{
    m_bytes[offset] = BYTE(value);
    m_bytes[offset + 1] = BYTE(value >> 8);
}
