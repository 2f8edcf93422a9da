/*
 * Searches, cuts and edits GBK text held as bytes, where a character takes one or two. Scans move
 * from character to character with GbkCharLength, because the second byte of a pair may equal a
 * Latin letter or a backslash. Positions and lengths are byte counts throughout; cutting,
 * inserting and deleting shift a position inside a pair to a character boundary through
 * CharStartAtOrBefore. SetAt and the buffer methods work on raw bytes instead, and a caller that
 * writes through GetBuffer ends with ReleaseBuffer to set the length.
 */
#include "platform/core/String.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

bool IsLead(char c) { return IsDBCSLeadByte(BYTE(c)); }
// A byte that may follow a lead byte in a GBK character. A lead byte before
// anything else (a quote, a blank, the end) is a character of its own, as
// the engine's SQL lexer reads it.
constexpr BYTE kFirstTrailByte = 0x40;
bool IsTrail(char c) { return BYTE(c) >= kFirstTrailByte && BYTE(c) <= 0xFE && BYTE(c) != 0x7F; }

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only A to Z change, whatever the locale; bytes of 0x80 and above pass through.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// Changes the single-byte characters only: the trail byte of a double-byte
// character may look like a Latin letter.
void MapSingleBytes(std::string& s, char (*change)(char))
{
    for (size_t i = 0; i < s.size();) {
        const size_t cl = size_t(GbkCharLength(s.data() + i, s.data() + s.size()));
        if (cl == 1)
            s[i] = change(s[i]);
        i += cl;
    }
}

// Whether the character starting at s[i] is one of the characters of `set`
// (a set may itself hold double-byte characters).
bool CharInSet(const std::string& s, size_t i, size_t len, const char* set)
{
    // The set must not be null. It is walked by character too, so half of a pair in the set never
    // matches a single byte of the text.
    const size_t setLen = std::strlen(set);
    for (size_t k = 0; k < setLen;) {
        const size_t cl = size_t(GbkCharLength(set + k, set + setLen));
        if (cl == len && std::memcmp(set + k, s.data() + i, len) == 0)
            return true;
        k += cl;
    }
    return false;
}

} // namespace

int GbkCharLength(const char* p, const char* end)
{
    // Needs p < end, as *p is read at once. The end is tested before p[1], so a lead byte that
    // closes the text counts as one character.
    return (IsLead(*p) && p + 1 < end && IsTrail(p[1])) ? 2 : 1;
}

bool CString::IsCharStart(int pos) const
{
    if (pos <= 0 || pos >= GetLength())
        return true;
    return CharStartAtOrBefore(pos) == pos;
}

// Has to walk from the start: lead and trail ranges overlap, so a byte alone does not tell which
// half it is. For the bytes B0 A1 41, position 1 gives 0 and position 2 gives 2. Cost grows with
// the position.
int CString::CharStartAtOrBefore(int pos) const
{
    if (pos <= 0)
        return 0;
    if (pos >= GetLength())
        return GetLength();
    int i = 0;
    while (i < pos) {
        const int cl = GbkCharLength(m_s.data() + i, m_s.data() + m_s.size());
        if (i + cl > pos)
            return i;
        i += cl;
    }
    return i;
}

char CString::GetAt(int i) const
{
    // The position just past the end is allowed and reads the terminating zero; SetAt refuses it.
    if (i < 0 || i > GetLength())
        throw std::out_of_range("string index outside the string");
    return m_s.c_str()[i];
}

void CString::SetAt(int i, char ch)
{
    if (i < 0 || i >= GetLength())
        throw std::out_of_range("string index outside the string");
    m_s[size_t(i)] = ch;
}

char* CString::GetBuffer(int minLength)
{
    // Never shortens the text. Until ReleaseBuffer, the length includes the added zero bytes: "ab"
    // with minLength 10 reports 10.
    if (minLength > GetLength())
        m_s.resize(size_t(minLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_s.resize(size_t(std::max(length, 0)));
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means up to the first zero byte, so "hello" written into a buffer of 10
    // ends with length 5. A length beyond the buffer is clipped, not grown.
    if (newLength < 0)
        newLength = int(std::strlen(m_s.c_str()));
    m_s.resize(size_t(std::min(newLength, GetLength())));
}

int CString::Compare(const char* s) const
{
    // Null compares as the empty text. The order is by byte value and stops at the first zero
    // byte.
    return std::strcmp(m_s.c_str(), s ? s : "");
}

int CString::CompareNoCase(const char* s) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
    for (;;) {
        // Fold only single-byte ASCII letters; a pair is copied through as is.
        const bool pairA = IsDBCSLeadByte(*a) && IsTrail(char(a[1]));
        // Reading one byte ahead stays within the text: after a final lead byte comes the
        // terminator, which is no trail byte.
        const bool pairB = IsDBCSLeadByte(*b) && IsTrail(char(b[1]));
        unsigned char ca = pairA ? *a : BYTE(AsciiLower(char(*a)));
        unsigned char cb = pairB ? *b : BYTE(AsciiLower(char(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
        // Trail bytes are compared unfolded, so pairs ending in 0x41 and 0x61 stay different. If
        // just one side is a pair, both advance one byte and the next comparison tells them apart.
        if (pairA && pairB) {
            if (a[1] != b[1])
                return a[1] < b[1] ? -1 : 1;
            a += 2;
            b += 2;
        } else {
            ++a;
            ++b;
        }
    }
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength() - std::max(first, 0));
}

CString CString::Mid(int first, int count) const
{
    const int len = GetLength();
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    if (first >= len)
        return CString();
    // Comparing with len - first avoids the overflow that first + count could cause for a very
    // large count.
    int last = (count > len - first) ? len : first + count;
    // A start inside a character skips it; an end inside one drops it.
    int start = CharStartAtOrBefore(first);
    // Pairs are two bytes, so the next character starts at first + 1. With "a", a pair and "b" (4
    // bytes), Mid(2, 2) gives "b" and Mid(0, 2) gives "a".
    if (start < first)
        start = first + 1;
    last = CharStartAtOrBefore(last);
    if (last <= start)
        return CString();
    return CString(m_s.substr(size_t(start), size_t(last - start)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    const int len = GetLength();
    if (count >= len)
        return *this;
    if (count <= 0)
        return CString();
    // The result may be a byte shorter than asked when the cut falls inside a pair.
    return Mid(len - count, count);
}

CString CString::SpanIncluding(const char* set) const
{
    size_t i = 0;
    while (i < m_s.size()) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (!CharInSet(m_s, i, cl, set))
            break;
        i += cl;
    }
    return CString(m_s.substr(0, i));
}

CString CString::SpanExcluding(const char* set) const
{
    size_t i = 0;
    while (i < m_s.size()) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (CharInSet(m_s, i, cl, set))
            break;
        i += cl;
    }
    return CString(m_s.substr(0, i));
}

void CString::MakeUpper() { MapSingleBytes(m_s, AsciiUpper); }

void CString::MakeLower() { MapSingleBytes(m_s, AsciiLower); }

// Fills the output from its end, moving each pair as a unit so its two bytes keep their order.
void CString::MakeReverse()
{
    std::string out(m_s.size(), '\0');
    size_t to = m_s.size();
    for (size_t i = 0; i < m_s.size();) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        to -= cl;
        out.replace(to, cl, m_s, i, cl);
        i += cl;
    }
    m_s.swap(out);
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // A byte below the trail range (a line break, a tab) is never half of a
    // double-byte character: every one of them is found as it stands.
    if ((unsigned char)ch < kFirstTrailByte) {
        if (start >= GetLength())
            return -1;
        const void* at = std::memchr(m_s.data() + start, ch, m_s.size() - size_t(start));
        return at ? int(static_cast<const char*>(at) - m_s.data()) : -1;
    }
    // Scans from 0 even when start is larger, since start itself may lie inside a pair. Only
    // single-byte characters can match.
    for (int i = 0; i < GetLength();) {
        const int cl = GbkCharLength(m_s.data() + i, m_s.data() + m_s.size());
        if (i >= start && cl == 1 && m_s[size_t(i)] == ch)
            return i;
        i += cl;
    }
    return -1;
}

int CString::Find(const char* sub, int start) const
{
    if (!sub)
        return -1;
    const size_t n = std::strlen(sub);
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    // Matches are tried at character starts only, so `sub` is not found beginning at the second
    // byte of a pair. An empty `sub` matches at the first character start at or after `start`.
    for (size_t i = 0; i + n <= m_s.size();) {
        if (int(i) >= start && m_s.compare(i, n, sub, n) == 0)
            return int(i);
        if (i >= m_s.size())
            break;
        i += size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
    }
    return -1;
}

// Goes forward and remembers the last match, because character boundaries cannot be found reliably
// from the end.
int CString::ReverseFind(char ch) const
{
    int found = -1;
    for (int i = 0; i < GetLength();) {
        const int cl = GbkCharLength(m_s.data() + i, m_s.data() + m_s.size());
        if (cl == 1 && m_s[size_t(i)] == ch)
            found = i;
        i += cl;
    }
    return found;
}

// Returns the position of the first character of the text that is in the set, not of the first set
// member. A pair whose second byte is a backslash does not match a backslash.
int CString::FindOneOf(const char* set) const
{
    for (size_t i = 0; i < m_s.size();) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (CharInSet(m_s, i, cl, set))
            return int(i);
        i += cl;
    }
    return -1;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (size_t i = 0; i < m_s.size();) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (cl == 1 && m_s[i] == from) {
            m_s[i] = to;
            ++n;
        }
        i += cl;
    }
    return n;
}

int CString::Replace(const char* from, const char* to)
{
    // An empty search text would match everywhere without moving on, so it is refused.
    if (!from || !*from)
        return 0;
    const size_t fl = std::strlen(from);
    // A null replacement deletes the matches.
    const std::string rep = to ? to : "";
    std::string out;
    out.reserve(m_s.size());
    int n = 0;
    for (size_t i = 0; i < m_s.size();) {
        if (m_s.compare(i, fl, from, fl) == 0) {
            out += rep;
            // Continues after the match, and the inserted text is never searched again: replacing
            // "a" with "aa" in "aba" gives "aabaa" and returns 2.
            i += fl;
            ++n;
            continue;
        }
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        out.append(m_s, i, cl);
        i += cl;
    }
    if (n)
        m_s.swap(out);
    return n;
}

int CString::Remove(char ch)
{
    std::string out;
    out.reserve(m_s.size());
    int n = 0;
    for (size_t i = 0; i < m_s.size();) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (cl == 1 && m_s[i] == ch)
            ++n;
        else
            out.append(m_s, i, cl);
        i += cl;
    }
    m_s.swap(out);
    return n;
}

int CString::Insert(int index, char ch)
{
    // A position inside a pair inserts before that pair; one outside the text is moved to the
    // nearer end.
    m_s.insert(size_t(CharStartAtOrBefore(index)), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    if (s)
        m_s.insert(size_t(CharStartAtOrBefore(index)), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (count <= 0 || index >= GetLength())
        return GetLength();
    const int first = CharStartAtOrBefore(index);
    // Added in 64 bits, so a huge count cannot overflow. A negative index counts as 0 without
    // reducing the count.
    const int end = int(std::min<int64_t>(int64_t(std::max(index, 0)) + count, GetLength()));
    int last = CharStartAtOrBefore(end);
    // A pair touched by either end of the range goes entirely. In "a", a pair and "b", Delete(0,
    // 2) stops inside the pair, so last moves from 1 to 3 and "b" remains.
    if (last < end)
        last += GbkCharLength(m_s.data() + last, m_s.data() + m_s.size());
    m_s.erase(size_t(first), size_t(last - first));
    return GetLength();
}

void CString::TrimLeft()
{
    size_t i = 0;
    // Testing single bytes is enough here: the loop stops at the first lead byte, so it never
    // reaches a trail byte.
    while (i < m_s.size() && IsAsciiSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
}

void CString::TrimLeft(char ch)
{
    // Passing a zero character makes an empty set, which trims nothing.
    const char set[2] = {ch, 0};
    TrimLeft(set);
}

void CString::TrimLeft(const char* set)
{
    size_t i = 0;
    while (i < m_s.size()) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (!CharInSet(m_s, i, cl, set))
            break;
        i += cl;
    }
    m_s.erase(0, i);
}

void CString::TrimRight()
{
    // Walk forwards so a trail byte that looks like a space is never cut.
    size_t keep = 0;
    for (size_t i = 0; i < m_s.size();) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (!(cl == 1 && IsAsciiSpace(m_s[i])))
            keep = i + cl;
        i += cl;
    }
    m_s.resize(keep);
}

void CString::TrimRight(char ch)
{
    const char set[2] = {ch, 0};
    TrimRight(set);
}

void CString::TrimRight(const char* set)
{
    // Holds the end of the last character not in the set. It stays 0 when all characters are in
    // the set, which empties the text.
    size_t keep = 0;
    for (size_t i = 0; i < m_s.size();) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (!CharInSet(m_s, i, cl, set))
            keep = i + cl;
        i += cl;
    }
    m_s.resize(keep);
}

// Call it repeatedly with the same `start`, first 0, until it becomes -1. Runs of delimiters are
// skipped, so no empty token is returned: "a,,b" split at "," gives "a" with start 2, then "b"
// with start 4, then an empty text with start -1.
CString CString::Tokenize(const char* delims, int& start) const
{
    if (start < 0)
        return CString();
    size_t i = size_t(start);
    auto isDelim = [&](size_t at, size_t cl) { return CharInSet(m_s, at, cl, delims); };
    while (i < m_s.size()) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (!isDelim(i, cl))
            break;
        i += cl;
    }
    if (i >= m_s.size()) {
        start = -1;
        return CString();
    }
    const size_t from = i;
    while (i < m_s.size()) {
        const size_t cl = size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size()));
        if (isDelim(i, cl))
            break;
        i += cl;
    }
    // Steps over the one delimiter that ended the token. A token reaching the end leaves start at
    // the length, so the -1 comes with the next call, not with the last token.
    start = int(i < m_s.size() ? i + size_t(GbkCharLength(m_s.data() + i, m_s.data() + m_s.size())) : i);
    return CString(m_s.substr(from, i - from));
}
