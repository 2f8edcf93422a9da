// The engine's functions, registered on every connection: the date functions,
// the text and conversion functions, the operators SQLite lacks (^, \, & with
// Null as ""), LIKE with the engine's wildcards, the statistics aggregates and
// the counters of autonumber fields.
#pragma once

#include <string>

struct sqlite3;

namespace jet {

int RegisterFunctions(sqlite3* db);

// LIKE with the engine's wildcards: * any run, ? one character, # one digit,
// [a-z] [!x] classes; ASCII case folded, whole characters (never half of one).
// % and _ match themselves.
bool LikeMatch(const std::string& textUtf8, const std::string& patternUtf8);

// Number of bytes the UTF-8 text takes in GBK (sizes of text fields are counted so).
int GbkLength(const unsigned char* utf8, int len);

// The SQLite function a Jet function name maps to, or nullptr when the name is
// not one of the engine's functions (compared without regard to case).
const char* MapFunctionName(const std::string& jetName);
bool IsAggregateName(const std::string& jetName);

} // namespace jet
