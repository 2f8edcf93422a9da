/*
 * Converts text between a file's code page and UTF-8, with iconv for a named charset and CString
 * for the default one. Decoding carries on past bad bytes, while encoding succeeds only when the
 * whole text converts exactly.
 */
#include "platform/odbc/CodePageText.h"

#include "platform/core/String.h"

#include <iconv.h>

#include <cerrno>

std::string DecodeCodePage(const char* charset, const char* p, size_t n)
{
    if (!charset)
        return CString(p, int(n)).ToUtf8();
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == iconv_t(-1))
        return CString(p, int(n)).ToUtf8();
    std::string out(n * 4 + 4, '\0');
    char* in = const_cast<char*>(p);
    size_t inLeft = n;
    char* o = out.data();
    size_t oLeft = out.size();
    while (inLeft > 0) {
        // On a bad or cut-off character iconv stops with `in` at it. The loop then writes '?',
        // skips one byte and resumes, so "AB", a bad byte and "C" give "AB?C".
        if (iconv(cd, &in, &inLeft, &o, &oLeft) != size_t(-1))
            break;
        if (errno == E2BIG || oLeft == 0)
            break;
        *o++ = '?';
        --oLeft;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.resize(out.size() - oLeft);
    return out;
}

bool EncodeCodePage(const char* charset, const std::string& utf8, std::string& out)
{
    if (!charset) {
        bool lossy = false;
        out = CString::FromUtf8(utf8, &lossy).str();
        return !lossy;
    }
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == iconv_t(-1))
        return false;
    // The second iconv call below, without input, writes the closing shift sequence of a stateful
    // charset.
    out.assign(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t oLeft = out.size();
    // A non-zero count means characters were approximated: not the text as typed.
    const bool whole = iconv(cd, &in, &inLeft, &o, &oLeft) == 0 && inLeft == 0 &&
                       iconv(cd, nullptr, nullptr, &o, &oLeft) != size_t(-1);
    iconv_close(cd);
    out.resize(out.size() - oLeft);
    return whole;
}
