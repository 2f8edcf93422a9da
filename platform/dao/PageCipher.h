// The page encryption of every database given a password: the page format of
// the library's ChaCha20-Poly1305 scheme (its default settings: key by
// PBKDF2-SHA256 of 64007 iterations, the salt in place of the first 16 header
// bytes, a 16-byte nonce and 16-byte tag reserved at each page's end), with a
// ChaCha20 that works four blocks at a time. Files stay readable both ways.
#pragma once

struct sqlite3;

namespace jet {

class PageCipher {
public:
    static constexpr const char* kName = "chacha20_wide";

    // Makes the scheme known to the library, once; before the first opening,
    // which takes the library's list of schemes as it stands.
    static void Register();
    // The library's number for the scheme, -1 when it is not registered.
    static int Index();
};

} // namespace jet
