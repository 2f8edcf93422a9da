/*
 * Looks up texts by id in the sorted g_stringTable and hands them out as UTF-8 or GBK. Lookups
 * share one binary search; GBK requests then go through a cache that converts an entry on first
 * use under a mutex. The Afx helpers load a text that way and fill in its placeholders. An unknown
 * id gives an empty text, or FALSE from CString::LoadString, which then leaves the string
 * unchanged.
 */
#include "platform/core/StringTable.h"

#include "platform/core/String.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

const StringTableEntry* FindEntry(UINT id)
{
    const auto* end = g_stringTable + g_stringTableSize;
    // Relies on ascending ids; an entry out of order could be missed.
    const auto* it = std::lower_bound(g_stringTable, end, id,
                                      [](const StringTableEntry& e, UINT key) { return e.id < key; });
    return it != end && it->id == id ? it : nullptr;
}

// The GBK text of an entry, converted once: a file read asks for the same few
// texts for every unit it holds, and each conversion goes through iconv. The
// kept texts are never freed, so destructors of other statics may still ask.
const CString& GbkText(const StringTableEntry& entry)
{
    static auto* const guard = new std::mutex;
    static auto* const texts = new std::unique_ptr<const CString>[g_stringTableSize];
    // The slot comes from the entry's address, so `entry` must be an element of g_stringTable and
    // not a copy. A filled slot is not replaced, which keeps the returned reference valid after
    // the lock is released.
    std::unique_ptr<const CString>& text = texts[size_t(&entry - g_stringTable)];
    const std::lock_guard lock(*guard);
    if (!text)
        text = std::make_unique<const CString>(CString::FromUtf8(entry.text));
    return *text;
}

} // namespace

CString LoadStringById(UINT id)
{
    const StringTableEntry* entry = FindEntry(id);
    return entry ? GbkText(*entry) : CString();
}

std::string_view StringTableUtf8(UINT id)
{
    const StringTableEntry* entry = FindEntry(id);
    return entry ? std::string_view(entry->text) : std::string_view();
}

bool HasStringId(UINT id)
{
    return FindEntry(id) != nullptr;
}

std::vector<UINT> StringTableIds()
{
    std::vector<UINT> ids;
    ids.reserve(g_stringTableSize);
    for (size_t i = 0; i < g_stringTableSize; ++i)
        ids.push_back(g_stringTable[i].id);
    return ids;
}

BOOL CString::LoadString(UINT id)
{
    const StringTableEntry* entry = FindEntry(id);
    if (!entry)
        return FALSE;
    *this = GbkText(*entry);
    return TRUE;
}

// Scans once and does not look into inserted text: "%1/%2" with "%2" and "x" gives "%2/x". A null
// arg2 leaves "%2" standing, while a null arg1 removes "%1".
CString ReplacePlaceholders(const CString& text, const char* arg1, const char* arg2)
{
    CString out;
    const int length = text.GetLength();
    for (int i = 0; i < length;) {
        const int step = GbkCharLength(text.GetString() + i, text.GetString() + length);
        const char next = i + 1 < length ? text[i + 1] : '\0';
        if (step == 1 && text[i] == '%' && (next == '1' || (next == '2' && arg2))) {
            out += next == '1' ? arg1 : arg2;
            i += 2;
            continue;
        }
        out += CString(text.GetString() + i, step);
        i += step;
    }
    return out;
}

void AfxFormatString1(CString& out, UINT id, const char* arg1)
{
    out = ReplacePlaceholders(LoadStringById(id), arg1);
}

void AfxFormatString2(CString& out, UINT id, const char* arg1, const char* arg2)
{
    out = ReplacePlaceholders(LoadStringById(id), arg1, arg2);
}
