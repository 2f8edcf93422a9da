// A server's table held against other programs' writes while a record set
// holds it: a session-level advisory lock of the server, taken on a
// connection of the hold's own. It ends when the hold ends, or with the
// program however it ends (the server frees a session's locks when the
// session goes). Only PostgreSQL is known to keep such locks: other servers
// hold nothing, and their tables are kept only from this program's own sets.
#pragma once

#include "platform/core/String.h"

#include <memory>
#include <string>

class OdbcConnection;

class ServerTableLock {
public:
    enum class Outcome { Held, HeldElsewhere, NotPossible };
    // `table` is the table's name as the link reads it (UTF-8). Held: the
    // hold is in `lock`. Throws OdbcError when the server cannot be asked.
    static Outcome Take(const CString& connect, const std::string& table, std::unique_ptr<ServerTableLock>& lock);
    // Whether another session holds the table now.
    static bool HeldElsewhere(const CString& connect, const std::string& table);

    ServerTableLock(const ServerTableLock&) = delete;
    ServerTableLock& operator=(const ServerTableLock&) = delete;
    ~ServerTableLock();

private:
    explicit ServerTableLock(std::unique_ptr<OdbcConnection> session);

    std::unique_ptr<OdbcConnection> m_session;
};
