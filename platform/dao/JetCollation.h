// The text order of the database: GBK byte order with ASCII letters folded,
// as users of Chinese text expect and as the old engine compared text (without
// regard to case, unique indexes included). Text is stored as UTF-8; the
// collation compares it as if it were GBK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct sqlite3;

namespace jet {

// Name of the collation every text column uses.
inline constexpr const char* kTextCollation = "JETTEXT";

// Compares two UTF-8 texts in GBK byte order, ASCII letters folded to lower case.
// Characters GBK cannot represent sort after all others, by code point.
int CompareText(const char* a, size_t lenA, const char* b, size_t lenB);

// Registers the collation on a connection; SQLITE_OK on success.
int RegisterCollation(sqlite3* db);

// The sort key of one code point (exposed for the LIKE matcher).
uint32_t CollationKey(uint32_t codePoint);

// How many bytes of the text are ASCII before its first other byte.
size_t AsciiPrefix(const unsigned char* p, size_t len);
// A text of 8 to 16 bytes (most field values are) all ASCII, in two
// overlapping looks.
inline bool ShortAscii(const unsigned char* p, size_t len)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t head, tail;
    std::memcpy(&head, p, 8);
    std::memcpy(&tail, p + len - 8, 8);
    return ((head | tail) & kHigh) == 0;
}
// Any UTF-8 text appended to out as GBK, its ASCII run copied whole.
void AppendGbkOfText(const char* utf8, size_t len, std::string& out);

// The length in GBK bytes of a UTF-8 text that GBK holds and gives back as
// the same bytes (every character in it, each in its shortest form); -1 for
// any other text, which the conversion would change.
long ExactGbkLength(const char* utf8, size_t len);

// UTF-8 to GBK through the collation's table (the hot path of every text a
// record set hands out, inline); characters GBK lacks become '?'.
std::string Utf8ToGbk(const char* utf8, size_t len);
// The same into out (its buffer reused).
inline void Utf8ToGbk(const char* utf8, size_t len, std::string& out)
{
    // Pure ASCII (most stored text) is the same bytes in GBK: a short one is
    // copied here, anything else out of line, so that this keeps nothing
    // across a call.
    out.clear(); // then appended: a plain copy into the buffer held
    if (len >= 8 && len <= 16 && ShortAscii(reinterpret_cast<const unsigned char*>(utf8), len))
        out.append(utf8, len);
    else
        AppendGbkOfText(utf8, len, out);
}

// Decodes one UTF-8 character at p (advancing p); malformed bytes decode as
// themselves so every input is consumed.
uint32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end);

} // namespace jet
