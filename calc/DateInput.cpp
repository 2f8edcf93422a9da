/*
 * Turns typed dates and times into standard text or a COleDateTime by matching them against a
 * fixed list of formats. The loose match compares shapes, that is, run lengths and separators; the
 * strict one compares place by place. NormalizeDateInput uses the first listed format with the
 * text's shape, while ReadTypedDate tries the strict match on the caller's format and turns to
 * other spellings only when the text does not fit it.
 */
#include "calc/DateInput.h"

#include "calc/DateFormat.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/Types.h"

#include <cstring>

namespace {

const std::initializer_list<const char*> kDateFormats = {
    "yyyy年MM月dd日 hh时mm分ss秒", "yyyy年MM月dd日 hh时mm分", "yyyy年MM月dd日", "yyyy年MM月dd日,中文大写",
    "hh时mm分ss秒", "hh时mm分", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd", "MM/dd/yyyy hh:mm:ss",
    "MM/dd/yyyy hh:mm", "MM/dd/yyyy", "hh:mm:ss", "hh:mm", "yyyy.MM.dd", "MM.dd.yyyy", "yyyy,MM,dd", "MM,dd,yyyy"};

// Runs of counted characters become their lengths; the last run is dropped.
CString ShapeOf(const CString& text, bool (*counts)(char))
{
    CString shape;
    int run = 0;
    auto endRun = [&] {
        if (run) {
            CString n;
            n.Format("%d", run);
            shape += n;
        }
        run = 0;
    };
    const char* s = text.GetString();
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const char c = s[i];
        // A two-byte character is copied as a pair, because its second byte may equal a format
        // letter.
        if (IsDBCSLeadByte(BYTE(c)) && i + 1 < length) {
            endRun();
            shape += CString(s + i, 2);
            ++i;
        } else if (c == ' ') {
            // A blank does not end a run: in "2026-12-05 10:30" the day and the hour count
            // together, giving "4-2-4:".
            continue;
        } else if (counts(c)) {
            ++run;
        } else {
            endRun();
            shape += CString(c, 1);
        }
    }
    // No endRun here, so "2026-12-5" and yyyy-MM-dd both give "4-2-" and the last field may have
    // any number of digits.
    return shape;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsFormatLetter(char c) { return c && std::strchr("yMdhms", c) != nullptr; }

// The year, month and day that a format of times alone leaves its times on.
constexpr int kTimeOnlyYear = 2000;
constexpr int kCompactDateDigits = 8; // yyyyMMdd

// Whether the text reads place by place as the format: a digit where the
// format has a field letter, the format's own character everywhere else.
bool HasFormatShape(const CString& text, const CString& format)
{
    // Lengths are in bytes. "2026-1-5" does not fit yyyy-MM-dd and is left to the looser reading
    // in ReadTypedDate.
    if (text.GetLength() != format.GetLength())
        return false;
    const char* f = format.GetString();
    const char* end = f + format.GetLength();
    for (int i = 0; i < format.GetLength();) {
        const int step = GbkCharLength(f + i, end);
        const bool field = step == 1 && IsFormatLetter(f[i]);
        if (field ? !IsDigit(text[i]) : text.Mid(i, step) != format.Mid(i, step))
            return false;
        i += step;
    }
    return true;
}

bool ShowsDate(const CString& format)
{
    // Steps by whole characters; only a capital M counts, since a small m stands for minutes.
    for (const char* p = format.GetString(); *p; p += GbkCharLength(p, format.GetString() + format.GetLength()))
        if (*p == 'y' || *p == 'M' || *p == 'd')
            return true;
    return false;
}

// A date comes first: a run of digits, then a date's separator (a time's
// digits are followed by ':' or 时).
bool StartsWithDate(const CString& text)
{
    // Neither "10:30" nor a bare "2026" counts as a date, for want of a separator after the
    // digits.
    int i = 0;
    while (i < text.GetLength() && text[i] == ' ')
        ++i;
    const int digits = i;
    while (i < text.GetLength() && IsDigit(text[i]))
        ++i;
    if (i == digits)
        return false;
    static const CString year = CString::FromUtf8("年");
    return (i < text.GetLength() && std::strchr("/-.", text[i])) || text.Mid(i, year.GetLength()) == year;
}

// "20261215 10:30" → "2026-12-15 10:30"; any other text as it is.
CString SpreadCompactDate(const CString& text)
{
    int digits = 0;
    while (digits < text.GetLength() && IsDigit(text[digits]))
        ++digits;
    // Exactly eight digits, then a blank or the end: "2026121510:30" starts with ten and stays as
    // typed.
    if (digits != kCompactDateDigits || (digits < text.GetLength() && text[digits] != ' '))
        return text;
    return text.Left(4) + "-" + text.Mid(4, 2) + "-" + text.Mid(6, 2) + text.Mid(kCompactDateDigits);
}

bool IsValid(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid; }

} // namespace

const std::initializer_list<const char*>& DateFormatTexts() { return kDateFormats; }

void NormalizeDateInput(CString& text)
{
    const int slash = text.Find('/');
    if (slash > 0)
        return;
    const CString shape = ShapeOf(text, IsDigit);
    for (const char* utf8 : kDateFormats) {
        const CString format = CString::FromUtf8(utf8);
        if (ShapeOf(format, IsFormatLetter) == shape) {
            NormalizeDateText(text, format);
            return;
        }
    }
}

bool ReadTypedDate(const CString& typed, const CString& format, COleDateTime& date)
{
    CString text = typed;
    text.Trim();
    if (text.IsEmpty())
        return false;
    // Only these copies go through ParseChineseDateText, for the shape test; NormalizeDateText
    // gets the text and format as given.
    CString digits = text, plainFormat = format;
    ParseChineseDateText(digits, plainFormat);
    COleDateTime read;
    if (!format.IsEmpty() && HasFormatShape(digits, plainFormat)) {
        NormalizeDateText(text, format);
        // A text that fits the format but is no valid date is refused here, not tried again as
        // another spelling.
        if (!read.ParseDateTime(text) || !IsValid(read))
            return false;
        date = read;
        return true;
    }
    const CString spelled = SpreadCompactDate(text);
    const bool hasDate = StartsWithDate(spelled);
    if (!format.IsEmpty() && ShowsDate(format) && !hasDate)
        return false;
    if (!read.ParseDateTime(spelled) || !IsValid(read))
        return false;
    // Without a date this is reached only for a format of times alone: "9:30" becomes 2000-01-01
    // 09:30:00. With an empty format the day stays as parsed.
    if (!format.IsEmpty() && !hasDate)
        read.SetDateTime(kTimeOnlyYear, 1, 1, read.GetHour(), read.GetMinute(), read.GetSecond());
    date = read;
    return true;
}
