// A system library that only some users need (spreadsheets, ODBC, Paradox
// files, password hashing), loaded by its installed name when first used
// rather than at every start of the programs.
#pragma once

#include <initializer_list>
#include <string>

class CSystemLibrary {
public:
    // An entry point and the pointer it is stored in.
    struct Entry {
        const char* name;
        void** slot;
    };
    template <class F>
    static Entry EntryOf(const char* name, F& call)
    {
        return {name, reinterpret_cast<void**>(&call)};
    }

    // Loads `soname` and fills every entry; false when the library or one of
    // its entries is missing, with `failure` saying which (UTF-8). A library
    // that lacks an entry is closed again.
    static bool Load(const char* soname, std::initializer_list<Entry> entries, std::string& failure);
};
