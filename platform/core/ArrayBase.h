// The growable array behind CStringArray, CDWordArray, CPtrArray and their
// kin. Indexes are int (the system counts in 32-bit ints); new elements are
// zero (or empty strings). An index outside the array throws std::out_of_range
// instead of touching memory it does not own.
#pragma once

#include "platform/core/Object.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

template <class T>
class CArrayBase : public CObject {
public:
    using ArgType = const T&;

    CArrayBase() = default;
    CArrayBase(const CArrayBase&) = delete; // copies go through Copy, as callers expect
    CArrayBase& operator=(const CArrayBase&) = delete;
    CArrayBase(CArrayBase&&) noexcept = default;
    CArrayBase& operator=(CArrayBase&&) noexcept = default;

    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return int(m_items.size()); }
    int GetUpperBound() const { return int(m_items.size()) - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // growBy is a hint for how many elements to add at a time; -1 keeps the current one.
    void SetSize(int newSize, int growBy = -1)
    {
        if (newSize < 0)
            throw std::out_of_range("array size below zero");
        if (growBy >= 0)
            m_growBy = growBy;
        if (size_t(newSize) > m_items.capacity() && m_growBy > 0)
            m_items.reserve(std::max(size_t(newSize), m_items.size() + size_t(m_growBy)));
        m_items.resize(size_t(newSize));
    }
    // Room for n elements, so that adding up to n grows nothing.
    void Reserve(int n) { m_items.reserve(size_t(std::max(n, 0))); }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const T& GetAt(int i) const { return m_items.at(Index(i)); }
    T& GetAt(int i) { return m_items.at(Index(i)); }
    void SetAt(int i, ArgType v) { m_items.at(Index(i)) = v; }
    T& ElementAt(int i) { return m_items.at(Index(i)); }
    const T& ElementAt(int i) const { return m_items.at(Index(i)); }
    T& operator[](int i) { return m_items.at(Index(i)); }
    const T& operator[](int i) const { return m_items.at(Index(i)); }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

    // Sets element i, growing the array (with zero elements) when i is past the end.
    void SetAtGrow(int i, ArgType v)
    {
        if (i < 0)
            throw std::out_of_range("array index below zero");
        if (i >= GetSize()) {
            const T copy = v; // v may live in this array
            SetSize(i + 1);
            m_items[size_t(i)] = copy;
            return;
        }
        m_items[size_t(i)] = v;
    }
    // Returns the index of the new element.
    int Add(ArgType v)
    {
        m_items.push_back(v);
        return GetUpperBound();
    }
    // Returns the index of the first appended element.
    int Append(const CArrayBase& src)
    {
        const int first = GetSize();
        if (&src == this) {
            m_items.reserve(m_items.size() * 2);
            m_items.insert(m_items.end(), m_items.begin(), m_items.begin() + first);
        } else {
            m_items.insert(m_items.end(), src.m_items.begin(), src.m_items.end());
        }
        return first;
    }
    void Copy(const CArrayBase& src)
    {
        if (&src != this)
            m_items = src.m_items;
    }

    // Inserts `count` copies of v before element i; an index past the end grows
    // the array up to it first.
    void InsertAt(int i, ArgType v, int count = 1)
    {
        if (i < 0 || count < 0)
            throw std::out_of_range("array insert below zero");
        const T copy = v; // v may live in this array
        if (i > GetSize())
            SetSize(i);
        m_items.insert(m_items.begin() + i, size_t(count), copy);
    }
    void InsertAt(int start, const CArrayBase* other)
    {
        if (start < 0)
            throw std::out_of_range("array insert below zero");
        if (!other || other->IsEmpty())
            return;
        const std::vector<T> items = other->m_items; // other may be this array
        if (start > GetSize())
            SetSize(start);
        m_items.insert(m_items.begin() + start, items.begin(), items.end());
    }
    void RemoveAt(int i, int count = 1)
    {
        if (i < 0 || count < 0 || i > GetSize() - count)
            throw std::out_of_range("array removal outside the array");
        m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    }

    // For range-for and the standard algorithms.
    T* begin() { return m_items.data(); }
    T* end() { return m_items.data() + m_items.size(); }
    const T* begin() const { return m_items.data(); }
    const T* end() const { return m_items.data() + m_items.size(); }

private:
    static size_t Index(int i)
    {
        if (i < 0)
            throw std::out_of_range("array index below zero");
        return size_t(i);
    }

    std::vector<T> m_items;
    int m_growBy = 0;
};
