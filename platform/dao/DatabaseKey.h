// A database encrypted by its password: SQLite's page encryption with the
// ChaCha20-Poly1305 scheme, the key derived from the password by the scheme
// itself (PBKDF2-SHA256, salted per file).
#pragma once

#include <string>

struct sqlite3;

namespace jet {

// True when the first 24 bytes of a file are those of an encrypted database:
// its salt, then the page size and format bytes the scheme keeps readable.
bool IsEncryptedHeader(const unsigned char* head, size_t size);
// Gives an opened, not yet read connection the password of an encrypted file.
// A wrong one is found at the first read (SQLITE_NOTADB).
void UseKey(sqlite3* db, const std::string& password);
// Re-encrypts the open file under a new password (an empty one decrypts, a
// plain file is encrypted) in one transaction of SQLite's rollback journal:
// the connection must not be in WAL mode. Returns SQLite's result code.
int ChangeKey(sqlite3* db, const std::string& password);

} // namespace jet
