// A system library that only some users need (picture codecs, spreadsheets,
// ODBC, Paradox files, password hashing, document types, compound files),
// loaded by its installed name when first used rather than at every start of
// the programs.
#pragma once

#include <string>
#include <vector>

class CSystemLibrary {
public:
    // An entry point and the pointer it is stored in.
    struct Entry {
        const char* name;
        void** slot;
    };
    using Entries = std::vector<Entry>;
    template <class F>
    static Entry EntryOf(const char* name, F& call)
    {
        return {name, reinterpret_cast<void**>(&call)};
    }

    // Loads `soname` and fills every entry; false when the library or one of
    // its entries is missing, with `failure` saying which (UTF-8). A library
    // that lacks an entry is closed again.
    static bool Load(const char* soname, const Entries& entries, std::string& failure);

    template <class Calls>
    class Once;
};

// A library's calls, loaded when the object is made and kept for the
// program's life. Made as a function's static, so that it loads at the first
// use only, also when threads race to it.
template <class Calls>
class CSystemLibrary::Once {
public:
    // `entries(calls)` names the entries to fill; `start(calls)`, run once they
    // are filled, returns "" or why the library cannot be used.
    template <class EntriesOf, class Start>
    Once(const char* soname, EntriesOf entries, Start start)
    {
        if (CSystemLibrary::Load(soname, entries(m_calls), m_failure))
            m_failure = start(m_calls);
    }
    template <class EntriesOf>
    Once(const char* soname, EntriesOf entries) : Once(soname, entries, [](Calls&) { return std::string(); })
    {
    }
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    // The loaded calls; null when the library cannot be used.
    Calls* Get() { return m_failure.empty() ? &m_calls : nullptr; }
    // Why it cannot be used (UTF-8), naming the library or the missing entry.
    const std::string& Failure() const { return m_failure; }

private:
    Calls m_calls{};
    std::string m_failure;
};
