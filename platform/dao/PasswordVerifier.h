// The database password is kept only as a salted Argon2id verifier (never the
// password itself); opening checks the given password against it.
#pragma once

#include <string>

namespace jet {

// A verifier for the password (libsodium's encoded Argon2id string); empty
// when the password is empty (no password) or hashing failed.
std::string MakePasswordVerifier(const std::string& password);
// True when the password matches the verifier; an empty verifier accepts any.
// Both throw a CDaoException when the hashing library cannot be loaded.
bool CheckPassword(const std::string& verifier, const std::string& password);

} // namespace jet
