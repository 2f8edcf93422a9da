// Connect strings of the "ODBC;" kind: "ODBC;DATABASE=d;UID=u;PWD=p;DSN=n", an empty
// part kept as a bare ";". Other KEY=value parts (DRIVER=, DBQ=…) are kept in order.
#pragma once

#include "platform/core/String.h"

#include <string>
#include <utility>
#include <vector>

class OdbcConnectString {
public:
    static constexpr int MaxLength = 299;

    // True when the text starts with "ODBC;" (any case).
    static bool IsOdbc(const CString& connect);
    // Throws OdbcError(618) above MaxLength bytes unless told not to (strings this
    // layer makes itself, such as a Jet file's, may be longer). The "ODBC;" prefix is optional.
    static OdbcConnectString Parse(const CString& connect, bool checkLength = true);

    CString database, uid, pwd, dsn;
    std::vector<std::pair<CString, CString>> extra; // other keys, in order

    // The Jet form: "ODBC;DATABASE=…;UID=…;PWD=…;DSN=…", empty parts as bare ";"
    // and values holding ';', '{' or '}' braced.
    CString Format() const;
    // The same without the password value: what may be stored or shown.
    CString FormatWithoutPassword() const;
    // For SQLDriverConnect, UTF-8; values holding ';', '{' or '}' are braced so no
    // value can add attributes of its own.
    std::string DriverString() const;
    // Identifies a server login regardless of the password (pool and credential key).
    std::string Key() const;

    // A value as a connect text holds it: braced when it holds ';', '{' or '}'
    // (or blanks at its ends), so it can neither end its part nor add one.
    static CString Value(const CString& value);
};

// The password values of every connect text in a text (whole, or named in
// SQL between brackets or quotes), in any spelling the connect parser takes:
// "PWD" or "Password" in any case, blanks around the key, braced values.
// Replaces each value with "****": for texts shown to the user or put into
// messages.
CString MaskPassword(const CString& text);
// Empties those values (the key and its ';' stay, so positional readers still work):
// for texts that are stored.
CString StripPassword(const CString& text);
// Leaves each "key=value" out with its ';': for texts stored where the key
// itself is not wanted.
CString RemovePassword(const CString& text);
