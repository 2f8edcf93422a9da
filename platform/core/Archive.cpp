/*
 * Moves bytes between a CFile and the caller through one buffer, and builds scalars, strings,
 * counts and tagged objects on top of it. An archive runs in one direction, checked on entry to
 * the slower paths. WriteObject numbers classes and objects in m_storeMap as they appear, and
 * ReadObject rebuilds the same numbering in m_loadArray, so both sides must take their indexes in
 * the same order or later back-references go astray. Stored bytes may stay in the buffer until
 * Flush, Close or the destructor passes them on.
 */
#include "platform/core/Archive.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Keeps every index clear of the top bit, which marks classes in the long tag form.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

constexpr BYTE kLongLengthByte = 0xFF;
constexpr WORD kWideStringMarker = 0xFFFE;
constexpr WORD kLongLengthWord = 0xFFFF;
constexpr DWORD kLongCountMarker = 0xFFFF;

constexpr size_t kMinBufferSize = 128;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode)
{
    m_nBufSize = std::max(size_t(nBufSize > 0 ? nBufSize : 0), kMinBufferSize);
    // A caller's buffer is used at its exact size, without the minimum, and must outlive the
    // archive's use of it.
    if (lpBuf && nBufSize > 0) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
        m_nBufSize = size_t(nBufSize);
    } else {
        m_ownBuffer = std::make_unique<BYTE[]>(m_nBufSize);
        m_lpBufStart = m_ownBuffer.get();
    }
    // With this entry the array's size equals m_nMapCount, which starts at 1, so a new entry's
    // position is its index.
    if (IsLoading())
        m_loadArray.push_back(LoadEntry{}); // index 0: the null object
}

CArchive::~CArchive()
{
    if (!m_pFile)
        return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (CException* e) {
        e->Delete(); // a destructor cannot report; Close() tells those who call it
        Abort();
    } catch (...) {
        Abort();
    }
}

void CArchive::Throw(int cause) const
{
    // After Close or Abort there is no file left to name, so the exception carries a null name.
    AfxThrowArchiveException(cause, m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
}

void CArchive::CheckLoading() const
{
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
    if (!m_pFile)
        Throw(CArchiveException::generic);
}

void CArchive::CheckStoring() const
{
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
    if (!m_pFile)
        Throw(CArchiveException::generic);
}

// ---------------------------------------------------------------------------
// Bytes

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    const auto* in = static_cast<const BYTE*>(lpBuf);
    size_t left = nMax;
    while (left > 0) {
        if (m_nBufCur == m_nBufSize)
            Flush();
        // Only an empty buffer may be bypassed, else bytes would overtake those still waiting.
        // With a 4096-byte buffer holding 4000, a write of 5000 first adds 96, flushes 4096, then
        // sends the other 4904 directly.
        if (m_nBufCur == 0 && left >= m_nBufSize) { // a large block goes straight through
            m_pFile->Write(in, UINT(left));
            return;
        }
        const size_t n = std::min(left, m_nBufSize - m_nBufCur);
        std::memcpy(m_lpBufStart + m_nBufCur, in, n);
        m_nBufCur += n;
        in += n;
        left -= n;
    }
}

size_t CArchive::FillBuffer(size_t nWanted)
{
    // Keep the unread bytes, then read up to a full buffer.
    const size_t unread = m_nBufLen - m_nBufCur;
    if (unread && m_nBufCur)
        std::memmove(m_lpBufStart, m_lpBufStart + m_nBufCur, unread);
    m_nBufCur = 0;
    m_nBufLen = unread;
    // Asks the file for all the free space but stops once nWanted bytes are in. A short read is
    // therefore retried, and zero bytes means the end.
    while (m_nBufLen < std::min(nWanted, m_nBufSize)) {
        const UINT got = m_pFile->Read(m_lpBufStart + m_nBufLen, UINT(m_nBufSize - m_nBufLen));
        if (got == 0)
            break;
        m_nBufLen += got;
    }
    return m_nBufLen;
}

UINT CArchive::ReadFromFile(void* lpBuf, UINT nMax)
{
    // The inline readers come here when the buffer cannot satisfy the whole request. What is left
    // in it goes out first: with 10 bytes unread, a read of 50 copies 10, refills and copies 40.
    CheckLoading();
    auto* out = static_cast<BYTE*>(lpBuf);
    size_t left = nMax;
    while (left > 0) {
        if (m_nBufCur == m_nBufLen) {
            if (left >= m_nBufSize) { // a large block comes straight from the file
                m_nBufCur = m_nBufLen = 0;
                const UINT got = m_pFile->Read(out, UINT(left));
                left -= got;
                break;
            }
            if (FillBuffer(left) == 0)
                break;
        }
        const size_t n = std::min(left, m_nBufLen - m_nBufCur);
        std::memcpy(out, m_lpBufStart + m_nBufCur, n);
        m_nBufCur += n;
        out += n;
        left -= n;
    }
    return nMax - UINT(left);
}

void CArchive::ReadExactFromFile(void* lpBuf, UINT nCount)
{
    // On failure the bytes that did arrive have already been copied out and consumed.
    if (ReadFromFile(lpBuf, nCount) != nCount)
        Throw(CArchiveException::endOfFile);
}

ULONGLONG CArchive::GetBytesLeft()
{
    CheckLoading();
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    // The file stands ahead of the archive by the unread bytes, so these are added back: length
    // 10000, position 4096 and 96 unread give 5904 + 96 = 6000. The comparison keeps the unsigned
    // subtraction from wrapping when the position is past the end.
    return (m_nBufLen - m_nBufCur) + (length > position ? length - position : 0);
}

void CArchive::EnsureBytesLeft(ULONGLONG nBytes)
{
    CheckLoading();
    if (nBytes <= m_nBufLen - m_nBufCur) // quick answer without asking the file
        return;
    if (GetBytesLeft() < nBytes)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsStoring()) {
        if (m_nBufCur) {
            const size_t n = m_nBufCur;
            m_nBufCur = 0; // a failed write is not retried by the next flush
            m_pFile->Write(m_lpBufStart, UINT(n));
        }
        return;
    }
    // Give the read-ahead back so the file stands where the archive stopped.
    const size_t unread = m_nBufLen - m_nBufCur;
    m_nBufCur = m_nBufLen = 0;
    // The cast comes before the minus because negating an unsigned size would wrap. After 100
    // bytes taken from a first fill of 4096, the seek is -3996 and the file stands at 100.
    if (unread)
        m_pFile->Seek(-LONGLONG(unread), CFile::current);
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    // If this throws, the file stays attached, but the buffer is already marked empty, so a second
    // Close has nothing to write and just lets go.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_nBufCur = m_nBufLen = 0;
    m_pFile = nullptr;
}

CArchive& CArchive::operator>>(bool& b)
{
    // Goes through a byte so that any nonzero value in the file becomes a proper true.
    BYTE by = 0;
    ReadScalar(by);
    b = by != 0;
    return *this;
}

// ---------------------------------------------------------------------------
// Strings and counts

void CArchive::WriteCount(DWORD dwCount)
{
    // 65534 takes two bytes. 65535 equals the marker itself, so it must use the long form of six
    // bytes.
    if (dwCount < kLongCountMarker) {
        *this << WORD(dwCount);
    } else {
        *this << WORD(kLongCountMarker) << UINT(dwCount);
    }
}

DWORD CArchive::ReadCount()
{
    WORD wCount = 0;
    *this >> wCount;
    if (wCount != kLongCountMarker)
        return wCount;
    UINT dwCount = 0;
    *this >> dwCount;
    return dwCount;
}

DWORD CArchive::ReadCount(UINT nMinBytesEach)
{
    const DWORD count = ReadCount();
    // Multiplied in 64 bits: a count of 0x40000000 with 4 bytes each would come out as 0 in 32
    // bits and pass the check.
    EnsureBytesLeft(ULONGLONG(count) * nMinBytesEach);
    return count;
}

CArchive& operator<<(CArchive& ar, const CString& s)
{
    const DWORD len = DWORD(s.GetLength());
    // Each form ends just below its marker: 254 is one byte, 300 is FF 2C 01, and 65534 already
    // needs the DWORD because 0xFFFE as a WORD announces a wide string.
    if (len < kLongLengthByte) {
        ar << BYTE(len);
    } else if (len < kWideStringMarker) {
        ar << kLongLengthByte << WORD(len);
    } else {
        ar << kLongLengthByte << kLongLengthWord << UINT(len);
    }
    ar.Write(s.GetString(), len);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& s)
{
    BYTE bLen = 0;
    ar >> bLen;
    DWORD len = bLen;
    if (bLen == kLongLengthByte) {
        WORD wLen = 0;
        ar >> wLen;
        len = wLen;
        if (wLen == kWideStringMarker) // a UTF-16 string: not a form this system writes
            ar.Throw(CArchiveException::badIndex);
        if (wLen == kLongLengthWord) {
            UINT dwLen = 0;
            ar >> dwLen;
            if (dwLen == 0xFFFFFFFF) // a 64-bit length follows: nothing that big fits
                ar.Throw(CArchiveException::badIndex);
            len = dwLen;
        }
    }
    ar.EnsureBytesLeft(len);
    std::string bytes(len, '\0');
    ar.ReadExact(bytes.data(), len);
    s = CString(std::move(bytes));
    return ar;
}

// ---------------------------------------------------------------------------
// Classes and objects

DWORD CArchive::NextMapIndex()
{
    // Shared by both directions. The first index given out is 1, since 0 stands for null.
    if (m_nMapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    return m_nMapCount++;
}

void CArchive::WriteTag(DWORD nIndex, bool isClass)
{
    // The largest short class tag is 0x8000 | 0x7FFE = 0xFFFE, so it never collides with the
    // new-class tag 0xFFFF.
    if (nIndex < kBigObjectTag) {
        *this << WORD(isClass ? (kClassTag | nIndex) : nIndex);
    } else {
        *this << kBigObjectTag << UINT(isClass ? (kBigClassTag | nIndex) : nIndex);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF) // the class has no stored form
        Throw(CArchiveException::badClass);
    const auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        WriteTag(it->second, true);
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    // The class takes its index after its record and before the object that caused it: the first
    // object stored gives its class 1 and itself 2.
    m_storeMap.emplace(pClassRef, NextMapIndex());
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    // Identity is the address alone. An object freed while storing goes on, with another made at
    // its address, would be written as a reference to the first, so stored objects must stay alive
    // until the archive is done.
    const auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        WriteTag(it->second, false);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // Numbered before its data is written, so an object that refers back to itself, directly or
    // through others, yields a tag instead of endless recursion.
    m_storeMap.emplace(pOb, NextMapIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        if (pOb && !m_storeMap.contains(pOb))
            m_storeMap.emplace(pOb, NextMapIndex());
        return;
    }
    NextMapIndex();
    m_loadArray.push_back(LoadEntry{const_cast<CObject*>(pOb), nullptr, 0});
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckLoading();
    WORD wTag = 0;
    *this >> wTag;
    DWORD obTag = 0;
    if (wTag == kBigObjectTag) {
        UINT dw = 0;
        *this >> dw;
        obTag = dw;
    } else {
        // Widens a short tag to the long layout by moving the class bit to the top: 0x8003 becomes
        // 0x80000003, class 3, while 0x0003 stays object 3.
        obTag = (DWORD(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    // Must be tested before the class bit, because 0xFFFF widens to 0x80007FFF and would pass for
    // a reference to an old class.
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema, pClassRefRequested);
        if (!pClassRef)
            Throw(CArchiveException::badClass);
        if (pClassRef->m_wSchema != nSchema)
            Throw(CArchiveException::badSchema);
        NextMapIndex();
        m_loadArray.push_back(LoadEntry{nullptr, pClassRef, nSchema});
    } else if (obTag & kBigClassTag) {
        const DWORD index = obTag & ~kBigClassTag;
        // Entries for objects have no klass, so a class tag that points at an object is refused as
        // well as one out of range.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].klass)
            Throw(CArchiveException::badIndex);
        pClassRef = m_loadArray[index].klass;
        nSchema = m_loadArray[index].schema;
    } else {
        // An object tag: the null object or one read before.
        if (!pObTag)
            Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    // Applies to classes seen before too, as each request may ask for a different base.
    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    // Loading accepts only a class tag here, and leaves the schema for GetObjectSchema to pick up.
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = UINT(-1);
    return schema;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    CheckLoading();
    UINT nSchema = 0;
    DWORD obTag = 0;
    const CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (!pClassRef) {
        // The mirror of the check in ReadClass: an object tag must not land on a class entry. Tag
        // 0 finds the null entry and returns null.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].klass)
            Throw(CArchiveException::badIndex);
        // Repeated tags give the same pointer, so several holders may share one object and it must
        // be deleted only once.
        CObject* pOb = m_loadArray[obTag].object;
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }

    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
        Throw(CArchiveException::badClass); // stored, but not creatable by name
    // Remembered so the handler can tell whether the entry was added before the failure.
    const size_t index = m_loadArray.size();
    try {
        NextMapIndex();
        // Entered before Serialize, matching the order of WriteObject. References inside the
        // object's own data can thus resolve to it, though it may be only partly read at that
        // moment.
        m_loadArray.push_back(LoadEntry{pOb, nullptr, 0});
        // Serialize may read nested objects, which set their own schema. Putting the old value
        // back lets the outer object still ask for its own afterwards.
        const UINT savedSchema = m_nObjectSchema;
        m_nObjectSchema = nSchema;
        pOb->Serialize(*this);
        m_nObjectSchema = savedSchema;
    } catch (...) {
        // Nobody holds the half-read object yet: free it, and let no later tag reach it.
        if (index < m_loadArray.size())
            m_loadArray[index].object = nullptr;
        delete pOb;
        throw;
    }
    return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is requested, so any creatable class is accepted and the caller must check the type
    // before casting.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
