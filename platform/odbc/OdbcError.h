// The error this layer raises. It carries the DAO error code the dao layer turns
// into its exception, plus the driver's own text and state for the error list.
#pragma once

#include "platform/core/String.h"

#include <exception>
#include <optional>
#include <string>

// DAO codes raised here.
namespace OdbcCode {
constexpr int ConnectTooLong = 618;    // connect string over 299 bytes (the system's own message)
constexpr int BadPassword = 3031;
constexpr int DuplicateKey = 3022;     // SQLSTATE 23505
constexpr int PathNotFound = 3044;     // ISAM folder missing
constexpr int ReadOnly = 3027;         // write to a read-only link
constexpr int FieldTooSmall = 3163;    // a value wider than its field
constexpr int BadValue = 3421;         // a value the field's type cannot hold
constexpr int OdbcCallFailed = 3146;   // any other driver error
constexpr int IsamNotFound = 3170;     // connect kind without a reader
constexpr int RelatedRequired = 3201;  // SQLSTATE 23503
constexpr int TableNotFound = 3078;    // no such table or file in the source
constexpr int UnrecognizedFormat = 3343; // corrupt or foreign file
}

class OdbcError : public std::exception {
public:
    OdbcError(int daoCode, CString text, CString sqlState = {}, long nativeCode = 0);

    int DaoCode() const { return m_code; }
    // GBK, passwords already masked.
    const CString& Text() const { return m_text; }
    const CString& SqlState() const { return m_state; }
    long NativeCode() const { return m_native; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // Virtual tables report through SQLite's error text as "ODBC<code>:<UTF-8 text>";
    // the dao layer recovers the error with ParseLinkMessage.
    std::string LinkMessage() const;
    static std::optional<OdbcError> ParseLinkMessage(const char* sqliteMessage);

private:
    int m_code;
    CString m_text;
    CString m_state;
    long m_native;
    std::string m_what;
};
