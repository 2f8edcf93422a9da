#include "platform/dao/PageCipher.h"

#include "platform/dao/ChaCha20.h"
#include "platform/dao/Pbkdf2Sha256.h"
#include "platform/dao/Poly1305.h"

#include <QCryptographicHash>

#include <sqlite3.h>

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace jet {
namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kNonceBytes = 16;
constexpr size_t kReserved = kNonceBytes + Poly1305::kTagBytes;
constexpr size_t kOneTimeKeys = ChaCha20::kBlockBytes;
// Page 1 keeps bytes 16 to 23 of its header clear for the library to read
// before it has a key; the salt stands in for bytes 0 to 15.
constexpr int kPage1Offset = 24;
constexpr uint32_t kKdfIterations = 64007;
constexpr char kFileHeader[kSaltBytes] = "SQLite format 3";

struct Keys {
    uint8_t key[ChaCha20::kKeyBytes];
    uint8_t salt[kSaltBytes];
};

void Wipe(void* p, size_t n)
{
    volatile uint8_t* bytes = static_cast<volatile uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = 0;
}

uint32_t LoadLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void SystemRandom(uint8_t* out, size_t n)
{
    while (n > 0) {
        const ssize_t got = getrandom(out, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Without randomness no nonce is safe to write: stop, as the library does.
        if (got <= 0)
            std::abort();
        out += got;
        n -= size_t(got);
    }
}

// A ChaCha20 key stream keyed from the system, so that a page written costs
// no system call for its nonce.
class RandomStream {
public:
    void Fill(uint8_t* out, size_t n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A forked copy of the process must not write the parent's nonces:
        // it draws a stream of its own.
        if (const pid_t pid = getpid(); pid != m_pid) {
            m_pid = pid;
            m_counter = 0;
            m_left = 0;
        }
        for (; n > 0; --n) {
            if (m_left == 0)
                Refill();
            *out++ = m_buffer[sizeof m_buffer - m_left--];
        }
    }

private:
    void Refill()
    {
        if (m_counter == 0) {
            SystemRandom(m_key, sizeof m_key);
            SystemRandom(m_nonce, sizeof m_nonce);
        }
        std::memset(m_buffer, 0, sizeof m_buffer);
        ChaCha20::Xor(m_buffer, sizeof m_buffer, m_key, m_nonce, m_counter);
        m_counter += sizeof m_buffer / ChaCha20::kBlockBytes;
        m_left = sizeof m_buffer;
    }

    std::mutex m_mutex;
    uint8_t m_key[ChaCha20::kKeyBytes] = {};
    uint8_t m_nonce[ChaCha20::kNonceBytes] = {};
    uint8_t m_buffer[4 * ChaCha20::kBlockBytes] = {};
    uint32_t m_counter = 0;
    size_t m_left = 0;
    pid_t m_pid = 0;
};

void Random(uint8_t* out, size_t n)
{
    static RandomStream stream;
    stream.Fill(out, n);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsHex(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!IsHexDigit(p[i]))
            return false;
    return true;
}

int HexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

void HexToBytes(const char* hex, size_t bytes, uint8_t* out)
{
    for (size_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
}

// A key (and salt) given raw in place of a password, in the forms the
// library takes: "raw:" with bytes or hex, or x'hex'.
bool RawKey(const char* password, size_t size, bool keyOnly, Keys& keys)
{
    constexpr size_t kKey = ChaCha20::kKeyBytes, kBoth = kKey + kSaltBytes;
    constexpr char kRawPrefix[] = "raw:";
    constexpr size_t kRawPrefixSize = sizeof kRawPrefix - 1;
    if (size > kRawPrefixSize && std::memcmp(password, kRawPrefix, kRawPrefixSize) == 0) {
        const char* raw = password + kRawPrefixSize;
        const size_t n = size - kRawPrefixSize;
        if (n == kBoth || n == kKey) {
            std::memcpy(keys.key, raw, kKey);
            if (n == kBoth && !keyOnly)
                std::memcpy(keys.salt, raw + kKey, kSaltBytes);
            return true;
        }
        if ((n == 2 * kKey || n == 2 * kBoth) && IsHex(raw, n)) {
            HexToBytes(raw, kKey, keys.key);
            if (n == 2 * kBoth && !keyOnly)
                HexToBytes(raw + 2 * kKey, kSaltBytes, keys.salt);
            return true;
        }
        return false;
    }
    constexpr size_t kQuoting = 3; // x' and the closing quote
    const bool quoted = size > 2 && sqlite3_strnicmp(password, "x'", 2) == 0;
    for (const size_t hexSize : {2 * kKey, 2 * kBoth}) {
        if (quoted && size == hexSize + kQuoting && IsHex(password + 2, hexSize)) {
            HexToBytes(password + 2, kKey, keys.key);
            if (hexSize == 2 * kBoth && !keyOnly)
                HexToBytes(password + 2 + 2 * kKey, kSaltBytes, keys.salt);
            return true;
        }
    }
    return false;
}

// The nonce of a page written without reserved bytes: the library's
// generator of a page's initial vector.
void PageVector(int page, uint8_t* nonce)
{
    constexpr int kA = 52774, kB = 40692, kC = 3791, kM = 2147483399;
    uint8_t seed[16];
    int z = page + 1;
    for (int j = 0; j < 4; ++j) {
        const int q = z / kA;
        z = kB * (z - kA * q) - kC * q;
        if (z < 0)
            z += kM;
        for (int b = 0; b < 4; ++b)
            seed[4 * j + b] = uint8_t(z >> (8 * b));
    }
    const QByteArray md5 = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(seed), sizeof seed), QCryptographicHash::Md5);
    std::memcpy(nonce, md5.constData(), kNonceBytes);
}

// Page 1's encryption starts past the header bytes kept clear.
int StartOf(int page) { return page == 1 ? kPage1Offset : 0; }

// The page's one-time keys: Poly1305's in the first half, the page's
// ChaCha20 key in the second; the page itself is streamed from counter + 1.
uint32_t OneTimeKeys(const Keys& keys, int page, const uint8_t* nonce, uint8_t* otk)
{
    const uint32_t counter = LoadLe32(nonce + kNonceBytes - 4) ^ uint32_t(page);
    std::memset(otk, 0, kOneTimeKeys);
    ChaCha20::Xor(otk, kOneTimeKeys, keys.key, nonce, counter);
    return counter;
}

void StreamPage(uint8_t* data, int n, int page, const uint8_t* otk, const uint8_t* nonce, uint32_t counter)
{
    const int start = StartOf(page);
    ChaCha20::Xor(data + start, size_t(n - start), otk + Poly1305::kKeyBytes, nonce, counter + 1);
}

void* Allocate(sqlite3*)
{
    void* keys = sqlite3_malloc(sizeof(Keys));
    if (keys)
        std::memset(keys, 0, sizeof(Keys));
    return keys;
}

void Free(void* cipher)
{
    if (cipher)
        Wipe(cipher, sizeof(Keys));
    sqlite3_free(cipher);
}

void Clone(void* to, void* from) { std::memcpy(to, from, sizeof(Keys)); }
int Legacy(void*) { return 0; }
int PageSize(void*) { return 0; }
int Reserved(void*) { return int(kReserved); }
unsigned char* Salt(void* cipher) { return static_cast<Keys*>(cipher)->salt; }

void GenerateKey(void* cipher, char* password, int size, int rekey, unsigned char* salt)
{
    Keys& keys = *static_cast<Keys*>(cipher);
    const bool newSalt = rekey || salt == nullptr;
    if (newSalt)
        Random(keys.salt, kSaltBytes);
    else
        std::memcpy(keys.salt, salt, kSaltBytes);
    if (!RawKey(password, size_t(size), !newSalt, keys))
        Pbkdf2Sha256::Derive(reinterpret_cast<const uint8_t*>(password), size_t(size), keys.salt, kSaltBytes,
                             kKdfIterations, keys.key);
}

// Reserved bytes of 0 (a file the library encrypted without room for them):
// a nonce from the page number and no tag.
void StreamUnauthenticated(const Keys& keys, int page, uint8_t* data, int n)
{
    uint8_t nonce[kNonceBytes], otk[kOneTimeKeys];
    PageVector(page, nonce);
    const uint32_t counter = OneTimeKeys(keys, page, nonce, otk);
    StreamPage(data, n, page, otk, nonce, counter);
    Wipe(otk, sizeof otk);
}

int Encrypt(void* cipher, int page, unsigned char* data, int len, int reserved)
{
    const Keys& keys = *static_cast<Keys*>(cipher);
    if (reserved == 0) {
        StreamUnauthenticated(keys, page, data, len);
    } else {
        if (reserved < int(kReserved))
            return SQLITE_CORRUPT;
        const int n = len - int(kReserved);
        uint8_t* nonce = data + n;
        uint8_t otk[kOneTimeKeys];
        Random(nonce, kNonceBytes);
        const uint32_t counter = OneTimeKeys(keys, page, nonce, otk);
        StreamPage(data, n, page, otk, nonce, counter);
        if (page == 1)
            std::memcpy(data, keys.salt, kSaltBytes);
        Poly1305::Tag(data, size_t(n) + kNonceBytes, otk, nonce + kNonceBytes);
        Wipe(otk, sizeof otk);
        return SQLITE_OK;
    }
    if (page == 1)
        std::memcpy(data, keys.salt, kSaltBytes);
    return SQLITE_OK;
}

int Decrypt(void* cipher, int page, unsigned char* data, int len, int reserved, int checkTag)
{
    const Keys& keys = *static_cast<Keys*>(cipher);
    const int refused = page == 1 ? SQLITE_NOTADB : SQLITE_CORRUPT;
    if (reserved == 0) {
        StreamUnauthenticated(keys, page, data, len);
        if (page == 1)
            std::memcpy(data, kFileHeader, kSaltBytes);
        return SQLITE_OK;
    }
    if (reserved < int(kReserved))
        return refused;
    const int n = len - int(kReserved);
    const uint8_t* nonce = data + n;
    uint8_t otk[kOneTimeKeys], tag[Poly1305::kTagBytes];
    const uint32_t counter = OneTimeKeys(keys, page, nonce, otk);
    Poly1305::Tag(data, size_t(n) + kNonceBytes, otk, tag);
    StreamPage(data, n, page, otk, nonce, counter);
    Wipe(otk, sizeof otk);
    if (checkTag && !Poly1305::SameTag(tag, nonce + kNonceBytes))
        return refused;
    if (page == 1)
        std::memcpy(data, kFileHeader, kSaltBytes);
    return SQLITE_OK;
}

const CipherDescriptor kDescriptor = {PageCipher::kName, Allocate, Free,      Clone,       Legacy, PageSize,
                                      Reserved,          Salt,     GenerateKey, Encrypt,   Decrypt};
// No settings: the scheme's are fixed.
const CipherParams kNoParams[] = {{"", 0, 0, 0, 0}};

} // namespace

void PageCipher::Register()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3mc_register_cipher(&kDescriptor, kNoParams, 0); });
}

int PageCipher::Index() { return sqlite3mc_cipher_index(kName); }

} // namespace jet
