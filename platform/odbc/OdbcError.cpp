/*
 * Builds the layer's error and carries it through SQLite, whose virtual tables can report text
 * only. LinkMessage writes code, state and text into one string, and ParseLinkMessage finds them
 * again in whatever SQLite returns; the native code is not carried.
 */
#include "platform/odbc/OdbcError.h"

#include <cstdlib>
#include <cstring>

OdbcError::OdbcError(int daoCode, CString text, CString sqlState, long nativeCode)
    : m_code(daoCode), m_text(std::move(text)), m_state(std::move(sqlState)), m_native(nativeCode)
{
    // Uses the members because the parameters have been moved from.
    m_what = std::to_string(m_code) + ": " + m_text.ToUtf8();
}

std::string OdbcError::LinkMessage() const
{
    std::string msg = "ODBC" + std::to_string(m_code) + ":";
    if (!m_state.IsEmpty())
        msg += "[" + m_state.str() + "]";
    return msg + m_text.ToUtf8();
}

std::optional<OdbcError> OdbcError::ParseLinkMessage(const char* sqliteMessage)
{
    if (!sqliteMessage)
        return std::nullopt;
    // SQLite may put its own words in front ("vtable constructor failed: ").
    const char* p = std::strstr(sqliteMessage, "ODBC");
    while (p) {
        char* end = nullptr;
        long code = std::strtol(p + 4, &end, 10);
        if (end != p + 4 && *end == ':' && code > 0) {
            const char* text = end + 1;
            CString state;
            if (*text == '[') {
                const char* close = std::strchr(text, ']');
                // Accepts at most five characters between the brackets, the length of an SQLSTATE
                // such as "23505".
                if (close && close - text <= 6) {
                    state = CString(text + 1, int(close - text - 1));
                    text = close + 1;
                }
            }
            return OdbcError(int(code), CString::FromUtf8(text), state);
        }
        // This "ODBC" was an ordinary word in the message; look for the next.
        p = std::strstr(p + 4, "ODBC");
    }
    return std::nullopt;
}
