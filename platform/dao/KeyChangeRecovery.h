// A password change cut off (the program killed or the machine down) leaves
// the old pages in a journal beside the file, under the old key. SQLite puts
// them back at the next opening, but only an opening with that key reads them
// right: under any other key the journal looks damaged, is dropped, and the
// file keeps a mix of old and new pages. So the journal is first tried on a
// copy, and put back on the file only under a key that brings back a whole
// database.
#pragma once

#include <string>

struct sqlite3;

namespace jet {

using OpenSqlite = int (*)(const char* path, sqlite3** db, int flags);

enum class KeyChangeRecovery {
    NothingToDo,    // no journal, or another connection holds the file
    Recovered,      // the old pages are back
    KeyNotTheOld,   // neither the password nor no key puts them back: refused
};

// `open` opens an SQLite file as the layer does.
KeyChangeRecovery RecoverInterruptedKeyChange(const std::string& path, const std::string& password, OpenSqlite open);

} // namespace jet
