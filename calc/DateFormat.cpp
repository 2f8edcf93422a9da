/*
 * Converts dates between a standard text and the text of a display format, with an optional form
 * in Chinese capitals marked by a suffix on the format. Formatting cuts the standard text at fixed
 * positions, puts the parts in place of the field codes and then turns digits into capitals if the
 * suffix asks for it. The way back undoes the capitals first and then reads each field at the
 * position of its code, which works only while text and format have equal length. The fit check
 * follows the same positions, and the mask builder describes the format byte by byte for input.
 */
#include "calc/DateFormat.h"

#include "calc/ChineseMoney.h"
#include "platform/core/StringTable.h"

namespace {

// "," + "中文大写"
const CString& CapitalsSuffix() { static const CString s = "," + LoadStringById(674); return s; }
const CString& TenWord() { static const CString s = CString::FromUtf8("拾"); return s; }
const CString& PadSpace() { static const CString s = CString::FromUtf8("　"); return s; }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Byte i of the text is an ASCII digit (false past the end).
bool DigitAt(const CString& text, int i) { return i >= 0 && i < text.GetLength() && IsAsciiDigit(text[i]); }

// The shapes of a date text: "MM/dd/yyyy" or, as databases write it,
// "yyyy-MM-dd", each alone, with " hh:mm" or with " hh:mm:ss".
constexpr int kDateLength = 10;
constexpr int kMinutesLength = 16;
constexpr int kSecondsLength = 19;

// Reads bytes 4 and 7, so the caller must check the length first.
bool IsYearFirst(const CString& text) { return text[4] == '-' && text[7] == '-'; }

// A part of the standard text; shorter texts give what they have.
CString Part(const CString& text, int first, int count) { return text.Mid(first, count); }

// Rewrites a finished run of two capital digits (4 bytes ending at `end`) so
// that it takes three characters: 05 → 　零伍, 12 → 壹拾贰, 10 → 　壹拾.
void WidenTwoDigitRun(CString& text, int end, char first, char second)
{
    // Each capital takes two bytes, so the run starts four bytes back and its second digit is at
    // start + 2.
    const int start = end - 4;
    if (first == '0') {
        text.Insert(start, PadSpace());
    } else if (second == '0') {
        text.Delete(start + 2, 2);
        text.Insert(start + 2, TenWord());
        text.Insert(start, PadSpace());
    } else {
        text.Insert(start + 2, TenWord());
    }
}

} // namespace

bool HasChineseDateSuffix(const CString& format)
{
    return format.Find(CapitalsSuffix()) >= 0;
}

int FormatDateText(CString& text, const CString& format)
{
    if (format.IsEmpty())
        return 1;
    // These defaults stand when the length matches no known shape: an empty text in yyyy-MM-dd
    // gives 00-00-00.
    CString month = "00", day = "00", year = "00", hour = "00", minute = "00", second = "00";
    const int len = text.GetLength();
    if (len == kDateLength || len == kMinutesLength || len == kSecondsLength) {
        if (IsYearFirst(text)) {
            year = Part(text, 0, 4);
            month = Part(text, 5, 2);
            day = Part(text, 8, 2);
        } else {
            month = Part(text, 0, 2);
            day = Part(text, 3, 2);
            year = Part(text, 6, 4);
        }
        // Both date orders take ten bytes, so the time has the same offsets after either.
        if (len >= kMinutesLength) {
            hour = Part(text, 11, 2);
            minute = Part(text, 14, 2);
        }
        if (len == kSecondsLength)
            second = Part(text, 17, 2);
    }
    CString out = format;
    out.Replace("yyyy", year);
    out.Replace("MM", month);
    out.Replace("dd", day);
    out.Replace("mm", minute);
    out.Replace("hh", hour);
    out.Replace("ss", second);
    FormatChineseDateText(out, format);
    text = out;
    return 1;
}

int NormalizeDateText(CString& text, const CString& format)
{
    if (text.IsEmpty())
        return 1;
    CString f = format;
    // Removes the suffix from the copy of the format and turns the capitals into digits, so that
    // the lengths and positions below can be compared.
    ParseChineseDateText(text, f);
    if (text.GetLength() != f.GetLength())
        return 1;

    CString work = text;
    // An unfilled mask place counts as 0. The swap is one byte for one, so the field positions
    // stay valid.
    work.Replace('_', '0');
    CString month = "01", day = "01", year = "2000", hour = "00", minute = "00", second = "00";
    const struct {
        const char* code;
        CString* part;
    } fields[] = {{"yyyy", &year}, {"MM", &month}, {"dd", &day}, {"hh", &hour}, {"mm", &minute}, {"ss", &second}};
    for (const auto& field : fields) {
        // Positions come from the format, not the text, and only the first place of a code is
        // read. The text 08:30 in hh:mm gives 01/01/2000 08:30:00.
        const int at = f.Find(field.code);
        if (at >= 0)
            *field.part = work.Mid(at, int(std::char_traits<char>::length(field.code)));
    }
    text = month + "/" + day + "/" + year + " " + hour + ":" + minute + ":" + second;
    return 1;
}

bool DateTextFitsFormat(const CString& text, const CString& format)
{
    CString t = text, f = format;
    ParseChineseDateText(t, f);
    // A text of another length is not read by position at all, so there is nothing to refuse.
    if (t.GetLength() != f.GetLength())
        return true;
    if (t.IsEmpty())
        return false;
    // The places of the fields, as NormalizeDateText reads them.
    std::string field(size_t(f.GetLength()), '\0');
    for (const char* code : {"yyyy", "MM", "dd", "hh", "mm", "ss"}) {
        const int at = f.Find(code);
        if (at >= 0)
            field.replace(size_t(at), std::char_traits<char>::length(code), std::char_traits<char>::length(code), '\1');
    }
    if (field.find('\1') == std::string::npos)
        return false;
    for (int i = 0; i < t.GetLength(); ++i) {
        // 05.03.2024 has the length of yyyy-MM-dd but is refused at its third byte, where a point
        // stands in the year field.
        const bool fits = field[size_t(i)] ? IsAsciiDigit(t[i]) || t[i] == '_' : t[i] == f[i];
        if (!fits)
            return false;
    }
    return true;
}

int ParseChineseDateText(CString& text, CString& format)
{
    const int suffix = format.Find(CapitalsSuffix());
    if (suffix < 0)
        return 1;
    format = format.Left(suffix);

    // Capital digits to ASCII digits.
    CString digits;
    bool found = false;
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    while (p < end) {
        const int step = GbkCharLength(p, end);
        const int value = step == 2 ? ChineseCapitalDigitValue(p) : -1;
        if (value >= 0) {
            digits += char('0' + value);
            found = true;
        } else {
            digits += CString(p, step);
        }
        p += step;
    }
    text = digits;
    // The format has already lost its suffix by now, also when 0 is returned.
    if (!found)
        return 0;

    // 拾 marks a tens digit: 壹拾 → 10, 拾贰 → 12, 壹拾贰 → 12.
    for (int at = text.Find(TenWord()); at >= 0; at = text.Find(TenWord(), at)) {
        // After the 拾 is cut out, a missing ones digit becomes 0 and a missing tens digit becomes
        // 1. The tens digit is inserted second, so at then moves past it and the search goes on
        // behind the finished pair.
        text.Delete(at, TenWord().GetLength());
        if (!DigitAt(text, at))
            text.Insert(at, '0');
        if (!DigitAt(text, at - 1))
            text.Insert(at++, '1');
    }

    // Runs of one digit get a leading '0'; a two-digit run holding a '0'
    // came from a padded field and loses its pad.
    int runStart = -1;
    // The index runs up to the length itself, so a run that ends the text is closed by the same
    // code as one before a separator.
    for (int i = 0; i <= text.GetLength();) {
        if (i < text.GetLength() && IsAsciiDigit(text[i])) {
            if (runStart < 0)
                runStart = i;
            ++i;
            continue;
        }
        if (runStart >= 0) {
            const int runLength = i - runStart;
            if (runLength == 1) {
                text.Insert(runStart, '0');
                // The insertion moves the text by one byte, and the index follows to stay on the
                // same separator.
                ++i;
            } else if (runLength == 2 && (text[runStart] == '0' || text[runStart + 1] == '0')) {
                const int padAt = runStart - PadSpace().GetLength();
                // Only the pad goes: a separator standing there is kept.
                if (padAt >= 0 && text.Mid(padAt, PadSpace().GetLength()) == PadSpace()) {
                    text.Delete(padAt, PadSpace().GetLength());
                    i -= PadSpace().GetLength();
                }
            }
            runStart = -1;
        }
        if (i >= text.GetLength())
            break;
        i += GbkCharLength(text.GetString() + i, text.GetString() + text.GetLength());
    }
    return 1;
}

int FormatChineseDateText(CString& text, const CString& format)
{
    if (!HasChineseDateSuffix(format))
        return 1;
    text.Replace(CapitalsSuffix(), "");
    // Unfilled mask places are shown as 零.
    text.Replace('_', '0');

    CString out;
    char run[2] = {0, 0};
    int runLength = 0;
    const auto endRun = [&] {
        // Only runs of exactly two digits are widened, so a four-digit year keeps its plain
        // capitals. This must run before the next character is appended, because the run is
        // expected at the very end of the output.
        if (runLength == 2)
            WidenTwoDigitRun(out, out.GetLength(), run[0], run[1]);
        runLength = 0;
    };
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    while (p < end) {
        if (IsAsciiDigit(*p)) {
            // Only the first two digits are kept, but the count goes on, so that longer runs can
            // be told apart.
            if (runLength < 2)
                run[runLength] = *p;
            ++runLength;
            out += ChineseCapitalDigit(*p - '0');
            ++p;
            continue;
        }
        endRun();
        const int step = GbkCharLength(p, end);
        out += CString(p, step);
        p += step;
    }
    // Closes a run that ends the text, such as the minutes in hh:mm.
    endRun();
    text = out;
    return 1;
}

int BuildDateMask(const CString& format, CString& emptyMask, CUIntArray& fixed, CUIntArray& highest)
{
    CString f = format;
    const int suffix = f.Find(CapitalsSuffix());
    if (suffix >= 0)
        f = f.Left(suffix);
    fixed.RemoveAll();
    highest.RemoveAll();
    // The mask starts as a copy of the format, so the separators are already in place and only
    // field letters are overwritten. For yyyy-MM-dd it ends as ____-__-__, with the highest digits
    // 9999, 19 and 39 in the fields.
    emptyMask = f;

    // One toggle for all two-letter fields: the first letter of a pair takes
    // the field's own highest tens digit, the second any digit.
    bool firstOfPair = true;
    for (int i = 0; i < f.GetLength();) {
        const int step = GbkCharLength(f.GetString() + i, f.GetString() + f.GetLength());
        char tens = 0;
        if (step == 1) {
            switch (f[i]) {
            case 'M': tens = '1'; break;
            case 'd': tens = '3'; break;
            case 'h': tens = '2'; break;
            case 'm':
            case 's': tens = '5'; break;
            case 'y': tens = '9'; break;
            default: break;
            }
        }
        if (tens == 0) {
            // A separator of two bytes gets two entries, which keeps both arrays in step with the
            // byte positions of the mask.
            for (int b = 0; b < step; ++b) {
                fixed.Add(1);
                highest.Add('0');
            }
        } else {
            fixed.Add(0);
            if (f[i] == 'y') {
                highest.Add('9');
            } else {
                highest.Add(UINT(firstOfPair ? tens : '9'));
                // Year letters leave the toggle alone. The other fields must have exactly two
                // letters, or the tens and ones of later fields would change places.
                firstOfPair = !firstOfPair;
            }
            emptyMask.SetAt(i, '_');
        }
        i += step;
    }
    return suffix >= 0 ? 1 : 0;
}
