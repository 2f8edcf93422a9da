// The associative map behind CMapStringToPtr, CMapWordToOb and their kin.
// Walking with GetStartPosition/GetNextAssoc visits keys in ascending order
// (strings by GBK bytes); removing the key just returned is allowed while walking.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <map>
#include <stdexcept>

template <class K, class V, class Less = std::less<K>>
class CMapBase : public CObject {
public:
    using KeyArg = const K&;
    using ValueArg = const V&;

    CMapBase() = default;
    CMapBase(const CMapBase&) = delete;
    CMapBase& operator=(const CMapBase&) = delete;

    int GetCount() const { return int(m_map.size()); }
    int GetSize() const { return int(m_map.size()); }
    bool IsEmpty() const { return m_map.empty(); }

    BOOL Lookup(KeyArg key, V& value) const
    {
        const auto it = m_map.find(key);
        if (it == m_map.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    // The value of key, added (zero or empty) when missing.
    V& operator[](KeyArg key) { return m_map[key]; }
    void SetAt(KeyArg key, ValueArg value) { m_map[key] = value; }
    BOOL RemoveKey(KeyArg key) { return m_map.erase(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const { return m_map.empty() ? nullptr : ToPosition(&*m_map.begin()); }
    // The entry at pos; pos moves to the next entry, null after the last.
    void GetNextAssoc(POSITION& pos, K& key, V& value) const
    {
        const Entry* e = FromPosition(pos);
        key = e->first;
        value = e->second;
        auto it = m_map.find(e->first);
        ++it;
        pos = it == m_map.end() ? nullptr : ToPosition(&*it);
    }

private:
    using Map = std::map<K, V, Less>;
    using Entry = typename Map::value_type;

    static POSITION ToPosition(const Entry* e) { return reinterpret_cast<POSITION>(const_cast<Entry*>(e)); }
    static const Entry* FromPosition(POSITION pos)
    {
        if (!pos)
            throw std::invalid_argument("null map position");
        return reinterpret_cast<const Entry*>(pos);
    }

    Map m_map;
};
