// The stored form of the collections: the element count (CArchive::WriteCount),
// then the elements. Loading an array replaces its elements; loading a list
// appends to it. Counts are checked against the bytes left before anything is
// allocated.
#include "platform/core/Archive.h"
#include "platform/core/ByteArray.h"
#include "platform/core/DWordArray.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

#include <cstdint>
#include <type_traits>

namespace {

// The fewest bytes one stored element takes: an object tag, a string length.
constexpr UINT kMinObjectBytes = 2;
constexpr UINT kMinStringBytes = 1;

// The stored count, checked against the bytes left and the arrays' int sizes.
int ReadElementCount(CArchive& ar, UINT minBytesEach)
{
    const DWORD count = ar.ReadCount(minBytesEach);
    if (count > DWORD(INT32_MAX))
        AfxThrowArchiveException(CArchiveException::badIndex);
    return int(count);
}

// Scalar elements: their little-endian bytes follow the count back to back.
template <class Array>
void SerializeScalars(Array& a, CArchive& ar)
{
    using T = std::remove_cvref_t<decltype(a[0])>;
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(a.GetSize()));
        if (a.GetSize())
            ar.Write(a.GetData(), UINT(size_t(a.GetSize()) * sizeof(T)));
        return;
    }
    const int count = ReadElementCount(ar, sizeof(T));
    a.SetSize(count);
    const UINT bytes = UINT(size_t(count) * sizeof(T));
    if (count && ar.Read(a.GetData(), bytes) != bytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Strings and objects, each in its own stored form.
template <class Array>
void SerializeArray(Array& a, CArchive& ar, UINT minBytesEach)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(a.GetSize()));
        for (int i = 0; i < a.GetSize(); ++i)
            ar << a[i];
        return;
    }
    const int count = ReadElementCount(ar, minBytesEach);
    a.SetSize(count);
    for (int i = 0; i < count; ++i)
        ar >> a[i];
}

template <class List, class Element>
void SerializeList(List& list, CArchive& ar, UINT minBytesEach)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(list.GetCount()));
        for (POSITION pos = list.GetHeadPosition(); pos;)
            ar << list.GetNext(pos);
        return;
    }
    for (int count = ReadElementCount(ar, minBytesEach); count > 0; --count) {
        Element e{};
        ar >> e;
        list.AddTail(e);
    }
}

} // namespace

void CDWordArray::Serialize(CArchive& ar)
{
    SerializeScalars(*this, ar);
}

void CWordArray::Serialize(CArchive& ar)
{
    SerializeScalars(*this, ar);
}

void CByteArray::Serialize(CArchive& ar)
{
    SerializeScalars(*this, ar);
}

void CUIntArray::Serialize(CArchive& ar)
{
    SerializeScalars(*this, ar);
}

void CStringArray::Serialize(CArchive& ar)
{
    SerializeArray(*this, ar, kMinStringBytes);
}

void CObArray::Serialize(CArchive& ar)
{
    SerializeArray(*this, ar, kMinObjectBytes);
}

void CObList::Serialize(CArchive& ar)
{
    SerializeList<CObList, CObject*>(*this, ar, kMinObjectBytes);
}

void CStringList::Serialize(CArchive& ar)
{
    SerializeList<CStringList, CString>(*this, ar, kMinStringBytes);
}
