// CArchive: the class library's binary encoding over a CFile, byte for byte.
// Scalars are little-endian at their declared widths (int, LONG, UINT, DWORD:
// 4 bytes; bool, BYTE, char: 1). Strings: a length of one byte below 255, else
// 0xFF and a WORD below 0xFFFE, else 0xFF, 0xFFFF and a DWORD; then the GBK
// bytes without terminator. Counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
//
// Objects carry class tags: 0x0000 null; 0xFFFF a new class (WORD schema, WORD
// name length, name) followed by the object's data; 0x8000|i a class seen
// before; i an object seen before. Classes and objects share the indexes, from
// 1 in order of appearance; an index of 0x7FFF or more is written as 0x7FFF and
// a DWORD (with 0x80000000 for classes).
//
// Every read is bounded: reading past the end throws CArchiveException*
// endOfFile, also when a length or count claims more bytes than remain (checked
// before anything is allocated); malformed tags throw badIndex, unknown or
// unwanted classes badClass, a stored schema other than the class's badSchema.
// Writing a loading archive throws readOnly, reading a storing one writeOnly.
#pragma once

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <concepts>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

class CDocument;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes (flushing what was stored) unless closed or bNoFlushOnDelete.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns fewer than nMax only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax) { return TakeBuffered(lpBuf, nMax) ? nMax : ReadFromFile(lpBuf, nMax); }
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: moves the file back to
    // the archive's position and drops the read-ahead.
    void Flush();
    // Flushes and lets go of the file (which stays open).
    void Close();
    // Lets go of the file without writing what is buffered; never throws.
    void Abort();

    // Loading: the bytes left between the archive's position and the end of the file.
    ULONGLONG GetBytesLeft();
    // Loading: throws endOfFile unless at least nBytes are left.
    void EnsureBytesLeft(ULONGLONG nBytes);

    CArchive& operator<<(BYTE by) { return WriteScalar(by); }
    CArchive& operator<<(char ch) { return WriteScalar(ch); }
    CArchive& operator<<(WORD w) { return WriteScalar(w); }
    CArchive& operator<<(SHORT w) { return WriteScalar(w); }
    CArchive& operator<<(int i) { return WriteScalar(i); }
    CArchive& operator<<(UINT u) { return WriteScalar(u); }
    CArchive& operator<<(LONGLONG ll) { return WriteScalar(ll); }
    CArchive& operator<<(ULONGLONG ull) { return WriteScalar(ull); }
    CArchive& operator<<(float f) { return WriteScalar(f); }
    CArchive& operator<<(double d) { return WriteScalar(d); }
    // One byte, 0 or 1. Only a real bool: pointers do not turn into one.
    template <class T>
        requires std::same_as<T, bool>
    CArchive& operator<<(T b) { return WriteScalar(BYTE(b ? 1 : 0)); }

    CArchive& operator>>(BYTE& by) { return ReadScalar(by); }
    CArchive& operator>>(char& ch) { return ReadScalar(ch); }
    CArchive& operator>>(WORD& w) { return ReadScalar(w); }
    CArchive& operator>>(SHORT& w) { return ReadScalar(w); }
    CArchive& operator>>(int& i) { return ReadScalar(i); }
    CArchive& operator>>(UINT& u) { return ReadScalar(u); }
    CArchive& operator>>(LONGLONG& ll) { return ReadScalar(ll); }
    CArchive& operator>>(ULONGLONG& ull) { return ReadScalar(ull); }
    CArchive& operator>>(float& f) { return ReadScalar(f); }
    CArchive& operator>>(double& d) { return ReadScalar(d); }
    CArchive& operator>>(bool& b);

    void WriteCount(DWORD dwCount);
    DWORD ReadCount();
    // ReadCount, then EnsureBytesLeft(count * nMinBytesEach).
    DWORD ReadCount(UINT nMinBytesEach);

    void WriteObject(const CObject* pOb);
    // The object read (null for the null tag); a new class must be
    // pClassRefRequested or derived from it, when given.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);

    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class tag. For an object tag it returns null and gives the tag in
    // *pObTag (badIndex when pObTag is null).
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                             UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
    // Writes or reads (and checks) a class record by the archive's direction.
    void SerializeClass(const CRuntimeClass* pClassRef);
    // The schema of the object being read, once; (UINT)-1 after that.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
    // Gives an object written or read by other means an index, so later
    // objects can refer to it.
    void MapObject(const CObject* pOb);

    CDocument* m_pDocument = nullptr;

private:
    friend CArchive& operator>>(CArchive& ar, CString& s);

    template <class T>
    CArchive& WriteScalar(T v)
    {
        Write(&v, sizeof v); // the machine is little-endian, as the format
        return *this;
    }
    template <class T>
    CArchive& ReadScalar(T& v)
    {
        ReadExact(&v, sizeof v);
        return *this;
    }
    void ReadExact(void* lpBuf, UINT nCount)
    {
        if (!TakeBuffered(lpBuf, nCount))
            ReadExactFromFile(lpBuf, nCount);
    }
    // A file holds its values in small pieces: most reads lie inside the read
    // buffer and take neither a call nor the checks (only a loading archive
    // with a file holds buffered bytes).
    bool TakeBuffered(void* lpBuf, size_t nCount)
    {
        if (!IsLoading() || nCount == 0 || nCount > m_nBufLen - m_nBufCur)
            return false;
        std::memcpy(lpBuf, m_lpBufStart + m_nBufCur, nCount);
        m_nBufCur += nCount;
        return true;
    }
    UINT ReadFromFile(void* lpBuf, UINT nMax);
    void ReadExactFromFile(void* lpBuf, UINT nCount);
    size_t FillBuffer(size_t nWanted);
    void CheckLoading() const;
    void CheckStoring() const;
    [[noreturn]] void Throw(int cause) const;
    DWORD NextMapIndex();
    void WriteTag(DWORD nIndex, bool isClass);

    struct LoadEntry {
        CObject* object = nullptr;
        CRuntimeClass* klass = nullptr; // set for class entries
        UINT schema = 0;
    };

    CFile* m_pFile;
    UINT m_nMode;
    std::unique_ptr<BYTE[]> m_ownBuffer;
    BYTE* m_lpBufStart;
    size_t m_nBufSize;
    size_t m_nBufCur = 0; // storing: bytes buffered; loading: next byte to read
    size_t m_nBufLen = 0; // loading: bytes in the buffer
    UINT m_nObjectSchema = UINT(-1);
    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

CArchive& operator<<(CArchive& ar, const CString& s);
CArchive& operator>>(CArchive& ar, CString& s);
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// Stores or loads one value, whichever way the archive runs, so a record's
// layout is written once for both directions.
template <class T>
void SerializeValue(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}
