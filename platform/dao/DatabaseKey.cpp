#include "platform/dao/DatabaseKey.h"

#include "platform/dao/PageCipher.h"

#include <sqlite3.h>

#include <cstring>

namespace jet {
namespace {

// Bytes 16 to 23 of the header stay readable: page size, format versions,
// the bytes reserved per page (the scheme's nonce and tag) and the fixed
// payload fractions.
constexpr size_t kClearHeaderStart = 16;
constexpr unsigned char kReservedBytes = 32;
constexpr unsigned char kPayloadFractions[] = {64, 32, 32};

bool IsPageSize(unsigned size) { return size == 1 || (size >= 512 && size <= 32768 && (size & (size - 1)) == 0); }

// The scheme of every file this program encrypts, also asked for on opening,
// so that a change of the library's default changes nothing stored. The
// library's own scheme of the same format stands in for a connection opened
// before ours was registered.
void ChooseCipher(sqlite3* db)
{
    const int own = PageCipher::Index();
    if (own <= 0 || sqlite3mc_config(db, "cipher", own) != own)
        sqlite3mc_config(db, "cipher", CODEC_TYPE_CHACHA20);
}

} // namespace

bool IsEncryptedHeader(const unsigned char* head, size_t size)
{
    if (size < kClearHeaderStart + 8 || std::memcmp(head, "SQLite format 3", 16) == 0)
        return false;
    const unsigned char* h = head + kClearHeaderStart;
    const unsigned pageSize = unsigned(h[0]) << 8 | h[1];
    const bool versions = (h[2] == 1 || h[2] == 2) && (h[3] == 1 || h[3] == 2);
    return IsPageSize(pageSize) && versions && h[4] == kReservedBytes &&
           std::memcmp(h + 5, kPayloadFractions, sizeof kPayloadFractions) == 0;
}

void UseKey(sqlite3* db, const std::string& password)
{
    ChooseCipher(db);
    sqlite3_key_v2(db, "main", password.data(), int(password.size()));
}

int ChangeKey(sqlite3* db, const std::string& password)
{
    ChooseCipher(db);
    return sqlite3_rekey_v2(db, "main", password.data(), int(password.size()));
}

} // namespace jet
