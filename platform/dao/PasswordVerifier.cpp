#include "platform/dao/PasswordVerifier.h"

#include <sodium.h>

namespace jet {
namespace {

bool Ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

std::string MakePasswordVerifier(const std::string& password)
{
    if (password.empty() || !Ready())
        return std::string();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::string();
    return out;
}

bool CheckPassword(const std::string& verifier, const std::string& password)
{
    if (verifier.empty())
        return true;
    if (!Ready())
        return false;
    return crypto_pwhash_str_verify(verifier.c_str(), password.data(), password.size()) == 0;
}

} // namespace jet
