/*
 * Turns a database password into a salted Argon2id string and checks a password against such a
 * string. Both functions reach libsodium through Library(), which loads it on first use and keeps
 * the entry points in one function-local static. An empty password or verifier returns before that
 * call, so a database without a password needs no hashing library.
 */
#include "platform/dao/PasswordVerifier.h"

#include "platform/core/String.h"
#include "platform/core/SystemLibrary.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"

#include <sodium.h>

namespace jet {
namespace {

// The hashing library, loaded by the first password set or checked: a
// database without one never needs it.
struct Sodium {
    decltype(&sodium_init) init = nullptr;
    decltype(&crypto_pwhash_str_alg) hash = nullptr;
    decltype(&crypto_pwhash_str_verify) verify = nullptr;
};

const Sodium& Library()
{
    // sodium_init gives 0 on success and 1 when already initialised, so only a negative result
    // counts as failure.
    static CSystemLibrary::Once<Sodium> library(
        ORVANE_SODIUM_SONAME,
        [](Sodium& s) {
            return CSystemLibrary::Entries{CSystemLibrary::EntryOf("sodium_init", s.init),
                                           CSystemLibrary::EntryOf("crypto_pwhash_str_alg", s.hash),
                                           CSystemLibrary::EntryOf("crypto_pwhash_str_verify", s.verify)};
        },
        [](Sodium& s) { return s.init() < 0 ? std::string("密码校验库无法初始化") : std::string(); });
    const Sodium* s = library.Get();
    if (!s)
        ThrowDaoError(daoerr::IsamNotFound, CString::FromUtf8(library.Failure()));
    return *s;
}

} // namespace

std::string MakePasswordVerifier(const std::string& password)
{
    if (password.empty())
        return std::string();
    const Sodium& s = Library();
    char out[crypto_pwhash_STRBYTES];
    if (s.hash(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
               crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::string();
    // The string is NUL-terminated and carries its own salt and cost limits, so verify needs
    // nothing else stored beside it.
    return out;
}

bool CheckPassword(const std::string& verifier, const std::string& password)
{
    if (verifier.empty())
        return true;
    return Library().verify(verifier.c_str(), password.data(), password.size()) == 0;
}

} // namespace jet
