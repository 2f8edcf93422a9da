// CString: a byte string holding GBK text. Lengths and offsets are bytes; every
// walk steps over double-byte characters so a trail byte equal to '[', '\\' or an
// ASCII letter is never taken for a character of its own.
#pragma once

#include "platform/core/Types.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

class QString;
class CString;

// One argument of CString::Format, kept with its type so a conversion that
// names another size or kind still reads the value soundly (a CString for %s,
// a 64-bit value for %d, an int for %f). Types printf cannot print do not compile.
class CFormatArg {
public:
    enum Kind { Signed, Unsigned, Real, Text, Pointer };

    template <class T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    CFormatArg(T v)
    {
        using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if constexpr (std::is_signed_v<I>) {
            m_kind = Signed;
            m_int = int64_t(v);
        } else {
            m_kind = Unsigned;
            m_int = int64_t(uint64_t(v));
        }
    }
    CFormatArg(double v) : m_kind(Real), m_real(v) {}
    CFormatArg(const char* s) : m_kind(Text), m_text(s) {}
    CFormatArg(const unsigned char* s) : m_kind(Text), m_text(reinterpret_cast<const char*>(s)) {}
    CFormatArg(const CString& s);
    CFormatArg(std::nullptr_t) : m_kind(Pointer), m_pointer(nullptr) {}
    template <class T>
        requires (!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, unsigned char>)
    CFormatArg(const T* p) : m_kind(Pointer), m_pointer(p) {}

    Kind kind() const { return m_kind; }
    int64_t Int() const;
    double Double() const;
    const char* Str() const; // null when the argument is not text
    const void* Ptr() const;

private:
    Kind m_kind;
    union {
        int64_t m_int;
        double m_real;
        const char* m_text;
        const void* m_pointer;
    };
};

class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    CString(const char* s, int len) : m_s(s ? std::string(s, size_t(len < 0 ? 0 : len)) : std::string()) {}
    CString(const unsigned char* s) : CString(reinterpret_cast<const char*>(s)) {}
    CString(char ch, int repeat = 1) : m_s(size_t(repeat < 0 ? 0 : repeat), ch) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
    CString& operator=(char ch) { m_s.assign(1, ch); return *this; }

    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // Byte i; i == GetLength() reads the terminating zero. An index outside the
    // string throws std::out_of_range.
    char GetAt(int i) const;
    void SetAt(int i, char ch);
    char operator[](int i) const { return GetAt(i); }
    operator const char*() const { return m_s.c_str(); }
    const char* GetString() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }

    // Raw buffer access: the buffer holds at least n bytes plus a terminator;
    // ReleaseBuffer(-1) takes the length up to the first zero byte.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
    friend CString operator+(char a, const CString& b) { return CString(a + b.m_s); }

    // Exact byte comparison (names compare as bytes).
    int Compare(const char* s) const;
    // ASCII letters folded, double-byte characters compared as bytes.
    int CompareNoCase(const char* s) const;
    int Collate(const char* s) const { return Compare(s); }
    int CollateNoCase(const char* s) const { return CompareNoCase(s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
    friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
    friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
    // Two strings order by all their bytes (unsigned), agreeing with ==, so a
    // CString can key a sorted container.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator>(const CString& a, const CString& b) { return a.m_s > b.m_s; }
    friend bool operator<=(const CString& a, const CString& b) { return a.m_s <= b.m_s; }
    friend bool operator>=(const CString& a, const CString& b) { return a.m_s >= b.m_s; }
    // Pairs, tuples and arrays compare through <=>; without it they would find
    // the pointer comparison through the conversion to const char*.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

    // Sub-strings keep only whole characters inside the requested byte range.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    // Insert and Delete return the new length. An index inside a double-byte
    // character means the start of that character; Delete removes a character
    // the range ends inside of as a whole.
    int Insert(int index, char ch);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    void TrimLeft();
    void TrimLeft(char ch);
    void TrimLeft(const char* set);
    void TrimRight();
    void TrimRight(char ch);
    void TrimRight(const char* set);
    void Trim() { TrimRight(); TrimLeft(); }

    // Tokens separated by any character of `delims`; `start` advances, -1 at the end.
    CString Tokenize(const char* delims, int& start) const;

    // printf-style formatting with the class library's meaning: %d/%i/%u/%x/%c
    // and %ld/%lu take 32 bits, %hd 16, %I64d/%I64u/%lld/%llu 64; %e/%E/%g/%G print
    // a three-digit exponent ("1.0000000000000001e-001"). %f rounds the exact
    // binary value of the double, a tie to even as the C library does (0.125 with
    // "%.2f" gives "0.12"). Numbers ignore the process locale; a width or
    // precision above kFormatWidthLimit is cut to it. A missing argument prints
    // as 0 (or "(null)" for %s); %n is not supported and prints as written.
    static constexpr int kFormatWidthLimit = 4096;
    template <class... Args>
    void Format(const char* fmt, const Args&... args)
    {
        const CFormatArg list[] = {CFormatArg(args)..., CFormatArg(0)};
        FormatArgs(fmt, list, int(sizeof...(Args)));
    }
    template <class... Args>
    void AppendFormat(const char* fmt, const Args&... args)
    {
        CString more;
        more.Format(fmt, args...);
        m_s += more.m_s;
    }
    void FormatArgs(const char* fmt, const CFormatArg* args, int count);
    // For callers that hold a va_list: arguments are read by their conversions.
    void FormatV(const char* fmt, va_list args);
    BOOL LoadString(UINT id);

    // Character boundaries: true where a character starts at byte `pos`.
    bool IsCharStart(int pos) const;
    // The byte position of the character boundary at or before `pos`.
    int CharStartAtOrBefore(int pos) const;

    // Boundary conversions (TextCodec.h). Unmappable characters and bad input
    // bytes become '?'; *lossy tells whether that happened.
    static CString FromUtf8(std::string_view utf8, bool* lossy = nullptr);
    std::string ToUtf8(bool* lossy = nullptr) const;
    static CString FromUtf16(std::u16string_view utf16, bool* lossy = nullptr);
    std::u16string ToUtf16(bool* lossy = nullptr) const;
    static CString FromQString(const QString& s, bool* lossy = nullptr);
    QString ToQString(bool* lossy = nullptr) const;

private:
    std::string m_s;
};

inline CFormatArg::CFormatArg(const CString& s) : m_kind(Text), m_text(s.GetString()) {}

// printf into a new string, with CString::Format's conventions.
template <class... Args>
CString FormatString(const char* fmt, const Args&... args)
{
    CString s;
    s.Format(fmt, args...);
    return s;
}

// FormatString("%.<digits>e", value) without parsing a format: cells of
// numbers are formatted each time records load.
CString ScientificText(double value, int digits);
// The same written into `buffer`; its length.
constexpr int kScientificChars = 48;
int ScientificChars(double value, int digits, char (&buffer)[kScientificChars]);

// Character helpers on raw GBK buffers.
// Length in bytes of the character starting at p (1 or 2; 1 for a lone lead byte at the end).
int GbkCharLength(const char* p, const char* end);
