/*
 * Turns file and DAO exceptions into text for the user. File causes are mapped to consecutive
 * string ids, while DAO errors use the engine's own description, optionally with its code, and a
 * hint for one ODBC error. DAO text passes through the password mask before it is shown or
 * returned, because a description can quote a connect string.
 */
#include "doc/ExceptionText.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"

#include <cctype>

namespace {

constexpr UINT IDS_FILE_ERROR_FIRST = 221; // cause 1 .. 14 → 221 .. 234
constexpr int FILE_CAUSE_LAST = 14;
constexpr UINT IDS_DAO_CODE_PREFIX = 587;
constexpr UINT IDS_DAO_3146_HINT = 668;
constexpr LONG DAO_ODBC_CALL_FAILED = 3146;

bool CauseNamesFile(int cause)
{
    return cause == CFileException::fileNotFound || cause == CFileException::accessDenied
        || cause == CFileException::invalidFile || cause == CFileException::endOfFile;
}

// Compares without case from position at; a text that ends before the word does is no match.
bool StartsWithNoCase(const std::string& s, size_t at, const char* word)
{
    for (size_t i = 0; word[i]; ++i) {
        if (at + i >= s.size())
            return false;
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

// The characters that end a masked value: the separator of a connect string, closing brackets or
// quotes around it, or a line end.
bool EndsSecret(char ch)
{
    return ch == ';' || ch == ']' || ch == '"' || ch == '\'' || ch == '\r' || ch == '\n';
}

} // namespace

CString GetFileExceptionText(const CFileException* e)
{
    if (!e || e->m_cause < 1 || e->m_cause > FILE_CAUSE_LAST)
        return LoadStringById(IDS_FILE_ERROR_FIRST); // no cause of its own: the general text
    CString text = LoadStringById(IDS_FILE_ERROR_FIRST + UINT(e->m_cause - 1));
    // The placeholder is removed for causes that do not concern a named file, so no bare % is left
    // in the text.
    text.Replace("%", CauseNamesFile(e->m_cause) ? e->m_strFileName.GetString() : "");
    return text;
}

CString GetDaoExceptionText(const CDaoException* e, BOOL show, BOOL withCode)
{
    // Without error info the result is empty and no box appears, even when show is set.
    if (!e || !e->m_pErrorInfo)
        return CString();
    const CDaoErrorInfo& info = *e->m_pErrorInfo;
    CString text = info.m_strDescription;
    if (withCode) {
        CString code;
        code.Format("%d", int(info.m_lErrorCode));
        text += " [" + LoadStringById(IDS_DAO_CODE_PREFIX) + code + "]";
    }
    if (info.m_lErrorCode == DAO_ODBC_CALL_FAILED)
        text += "\r\n" + LoadStringById(IDS_DAO_3146_HINT);
    // Masking comes after the text is complete and before the box, so both outputs carry the same
    // masked text.
    text = MaskConnectPasswords(text);
    if (show)
        AfxMessageBox(text, MB_OK);
    return text;
}

CString MaskConnectPasswords(const CString& text)
{
    static const char* const keys[] = {"PWD=", "PASSWORD="};
    const std::string& s = text.str();
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // Both bytes are copied together, so a second byte is never taken for the start of a key.
        if (static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size()) { // a double-byte character
            out.append(s, i, 2);
            i += 2;
            continue;
        }
        const char* key = nullptr;
        // A key counts only at a word start: "UID=a;PWD=xyz;" becomes "UID=a;PWD=***;", while
        // "OLDPWD=xyz" is left alone.
        bool atWordStart = i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]));
        for (const char* k : keys)
            if (atWordStart && StartsWithNoCase(s, i, k))
                key = k;
        if (!key) {
            out += s[i++];
            continue;
        }
        size_t valueStart = i + std::char_traits<char>::length(key);
        out.append(s, i, valueStart - i);
        size_t end = valueStart;
        while (end < s.size() && !EndsSecret(s[end]))
            end += static_cast<unsigned char>(s[end]) >= 0x81 && end + 1 < s.size() ? 2 : 1;
        // An empty value stays empty; any other gets three stars, whatever its length.
        if (end > valueStart)
            out += "***";
        i = end;
    }
    return CString(std::move(out));
}
