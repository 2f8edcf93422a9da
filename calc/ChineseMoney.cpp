/*
 * Converts amounts between digit text and Chinese capitals, in both directions. Formatting checks
 * the text, sets the sign aside, spells the integer part with a repeating cycle of place units and
 * then adds the decimals in money or number style. Parsing turns 元 into a point, gathers the
 * integer in an array of decimal places and reads the decimals one digit at a time. Both
 * directions share word tables built on first use, and the scans of capitals step by whole
 * characters because a capital digit is matched as two bytes.
 */
#include "calc/ChineseMoney.h"

#include "calc/NumberFormat.h"
#include "platform/core/StringTable.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>

namespace {

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

const std::array<CString, 10>& CapitalDigits()
{
    static const std::array<CString, 10> digits = {
        Gbk("零"), Gbk("壹"), Gbk("贰"), Gbk("叁"), Gbk("肆"),
        Gbk("伍"), Gbk("陆"), Gbk("柒"), Gbk("捌"), Gbk("玖")};
    return digits;
}

// The word 整 comes from the string table, so the first call of W() has to wait until that table
// can be read.
struct Words {
    CString ten = Gbk("拾"), hundred = Gbk("佰"), thousand = Gbk("仟");
    CString wan = Gbk("万"), yi = Gbk("亿");
    CString yuan = Gbk("元"), jiao = Gbk("角"), fen = Gbk("分");
    CString whole = LoadStringById(676); // 整
    CString minus = Gbk("负"), point = Gbk("点"), zeroYuan = Gbk("零元");
};

const Words& W()
{
    static const Words words;
    return words;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Place units of the integer part, from 十 upward; the level decides whether
// a unit is still written after zeros (万 after 仟 is, 佰 after 仟 is not).
struct Slot {
    const CString* word;
    int level;
};
// Place 0 is the tens digit, so place 3 is 万 and place 7 is 亿. Place 8 starts the cycle again:
// 1000000000 has ten digits, begins at place 8 and becomes 壹拾亿.
const std::array<Slot, 8>& Slots()
{
    static const std::array<Slot, 8> slots = {{{&W().ten, 0}, {&W().hundred, 1}, {&W().thousand, 2},
                                               {&W().wan, 3}, {&W().ten, 0}, {&W().hundred, 1},
                                               {&W().thousand, 2}, {&W().yi, 4}}};
    return slots;
}

// The integer digits in capitals with their place units.
CString IntegerCapitals(const CString& digits)
{
    CString out;
    const int len = digits.GetLength();
    int lastLevel = -1; // no unit written yet
    bool zeroPending = false;
    for (int i = 0; i < len; ++i) {
        const int place = len - 2 - i; // -1 for the last digit, which has no unit
        const int d = digits[i] - '0';
        const Slot* slot = place >= 0 ? &Slots()[size_t(place % 8)] : nullptr;
        if (d != 0) {
            // A row of zeros gives a single 零, and only once a non-zero digit follows. 10005
            // becomes 壹万零伍, while the zeros that end 500 write nothing.
            if (zeroPending)
                out += CapitalDigits()[0];
            out += CapitalDigits()[size_t(d)];
            if (slot) {
                out += *slot->word;
                lastLevel = slot->level;
            }
            zeroPending = false;
        } else {
            // A zero digit still writes its unit when that unit outranks the last one written: in
            // 100000 the second digit adds 万 after 壹拾, giving 壹拾万. The extra test for level 4 lets
            // a second 亿 follow the first, so a 1 with sixteen zeros becomes 壹亿亿. Leading zeros
            // write no unit, because lastLevel is still -1.
            if (slot && lastLevel >= 0 && (slot->level > lastLevel || (slot->level == 4 && lastLevel == 4))) {
                out += *slot->word;
                lastLevel = slot->level;
            }
            zeroPending = true;
        }
    }
    return out;
}

} // namespace

const CString& ChineseCapitalDigit(int digit)
{
    static const CString none;
    return digit >= 0 && digit <= 9 ? CapitalDigits()[size_t(digit)] : none;
}

int ChineseCapitalDigitValue(const char* p)
{
    // The test of both bytes keeps the two-byte compare inside a short string. The pointer must
    // stand at the start of a character, which callers here ensure by stepping with GbkCharLength.
    if (!p || !p[0] || !p[1])
        return -1;
    for (int d = 0; d < 10; ++d)
        if (std::memcmp(p, CapitalDigits()[size_t(d)].GetString(), 2) == 0)
            return d;
    return -1;
}

int FormatChineseMoney(const CString& digits, CString& out, int moneyStyle)
{
    if (digits.IsEmpty())
        return 0;
    // The result is emptied before the input is copied, so the two arguments must not be the same
    // string.
    out.Empty();
    CString text = digits;
    text.TrimLeft('0');
    text.TrimLeft('+');

    bool seenPoint = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        // A minus sign is accepted only at the front; a leading plus has already been trimmed.
        if (IsAsciiDigit(c) || (c == '-' && i == 0))
            continue;
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        return 0;
    }
    const bool negative = !text.IsEmpty() && text[0] == '-';
    if (negative)
        text.Delete(0);
    // Money shows 角 and 分: further decimals round into them.
    if (moneyStyle) {
        constexpr int kFenDecimals = 2;
        // The sign is already off, so rounding works on the magnitude and gives the same digits
        // for negative and positive amounts.
        text = RoundExtraDecimals(text, kFenDecimals);
        // An integer part of zero has to become empty here, since an empty result is what selects
        // 零元 below: 0.5 becomes 零元伍角.
        text.TrimLeft('0');
    }

    const int point = text.Find('.');
    const CString integer = point < 0 ? text : text.Left(point);
    const CString decimals = point < 0 ? CString() : text.Mid(point + 1);

    CString result = IntegerCapitals(integer);
    if (moneyStyle) {
        if (!decimals.IsEmpty()) {
            result += result.IsEmpty() ? W().zeroYuan : W().yuan;
            for (int i = 0; i < decimals.GetLength() && i < 2; ++i)
                result += CapitalDigits()[size_t(decimals[i] - '0')] + (i == 0 ? W().jiao : W().fen);
        } else if (!result.IsEmpty()) {
            result += W().yuan;
        }
        // A zero without decimals takes no sign, so -0 becomes 零元.
        if (result.IsEmpty())
            result = W().zeroYuan;
        else if (negative)
            result = W().minus + result;
    } else {
        if (!decimals.IsEmpty()) {
            if (result.IsEmpty())
                result += CapitalDigits()[0];
            result += W().point;
            // Number style spells out the decimals as they stand, closing zeros included: 1.50
            // becomes 壹点伍零.
            for (int i = 0; i < decimals.GetLength(); ++i)
                result += CapitalDigits()[size_t(decimals[i] - '0')];
        }
        if (result.IsEmpty())
            result = CapitalDigits()[0];
        else if (negative)
            result = W().minus + result;
    }
    out = result;
    return 1;
}

namespace {

// Whether every character is one capitals are written with: the digits, the
// place units, the money words, the sign and the point.
bool HoldsOnlyCapitals(const CString& text)
{
    const Words& w = W();
    const CString* const words[] = {&w.ten,  &w.hundred, &w.thousand, &w.wan,   &w.yi,    &w.yuan,
                                     &w.jiao, &w.fen,     &w.whole,    &w.minus, &w.point};
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    for (int step = 0; p < end; p += step) {
        step = GbkCharLength(p, end);
        const CString ch(p, step);
        const bool known = (step == 2 && ChineseCapitalDigitValue(p) >= 0)
                           || std::any_of(std::begin(words), std::end(words), [&](const CString* word) { return ch == *word; });
        if (!known)
            return false;
    }
    return true;
}

} // namespace

int ParseChineseMoney(const CString& capitals, CString& out)
{
    if (capitals.IsEmpty())
        return 0;
    // This is judged on the untouched text, before the replacements below. Parsing goes on even
    // when the answer is 0, so the caller still gets the digits that could be read.
    const int read = HoldsOnlyCapitals(capitals) ? 1 : 0;
    out.Empty();
    CString text = capitals;
    text.Replace(W().whole, "");
    // With 元 as the point and 角 and 分 dropped, money style takes the form of number style: 壹元贰角叁分
    // becomes 壹点贰叁.
    text.Replace(W().yuan, W().point);
    text.Replace(W().jiao, "");
    text.Replace(W().fen, "");

    bool negative = false;
    if (text.Find(W().minus) == 0) {
        negative = true;
        text.Delete(0, W().minus.GetLength());
    }
    CString integer = text;
    CString decimals;
    const int point = text.Find(W().point);
    if (point >= 0) {
        integer = text.Left(point);
        decimals = text.Mid(point + W().point.GetLength());
    }
    // 零 can go because the units, not the number of digits, decide the places.
    integer.Replace(CapitalDigits()[0], "");

    // Place digits d0 (ones) .. d16; d0 also holds the digit just read.
    int d[17] = {};
    const char* p = integer.GetString();
    const char* end = p + integer.GetLength();
    while (p < end) {
        const int step = GbkCharLength(p, end);
        const CString ch(p, step);
        const int value = step == 2 ? ChineseCapitalDigitValue(p) : -1;
        int k = 0;
        if (value >= 0)
            d[0] = value;
        else if (ch == W().ten)
            k = 1;
        else if (ch == W().hundred)
            k = 2;
        else if (ch == W().thousand)
            k = 3;
        if (k > 0) {
            // A unit moves the digit just read to its own place and frees d[0] for the next one.
            d[k] = d[0];
            d[0] = 0;
        } else if (ch == W().wan || ch == W().yi) {
            k = ch == W().wan ? 4 : 8;
            // 万 and 亿 move the whole group gathered so far. In 壹拾贰万叁仟 the group holds d[1]=1 and
            // d[0]=2; 万 moves them to d[5] and d[4], 叁仟 then sets d[3]=3, and the result is
            // 123000. In 壹万亿 the 1 goes to d[4] and on to d[12].
            for (int i = k - 1; i >= 0; --i) {
                d[i + k] = d[i];
                d[i] = 0;
            }
        }
        p += step;
    }
    for (int i = 16; i >= 0; --i)
        out += char('0' + d[i]);
    out.TrimLeft('0');

    if (!decimals.IsEmpty()) {
        // The trim above also removes the zero of an amount below one, so it is put back: 零点伍
        // gives 0.5.
        if (out.IsEmpty())
            out += '0';
        out += '.';
        const char* q = decimals.GetString();
        const char* qend = q + decimals.GetLength();
        while (q < qend) {
            const int step = GbkCharLength(q, qend);
            const int value = step == 2 ? ChineseCapitalDigitValue(q) : -1;
            if (value >= 0)
                out += char('0' + value);
            q += step;
        }
    }
    // A zero result gets no minus sign, so 负零 gives 0.
    if (out.IsEmpty())
        out += '0';
    else if (negative)
        out.Insert(0, '-');
    return read;
}

int GetMoneyFormatDecimals(const CString& moneyFormat)
{
    static const struct {
        CString unit;
        int decimals;
    } table[] = {{Gbk("元"), 4},      {Gbk("十元"), 5},   {Gbk("百元"), 6},
                 {Gbk("千元"), 7},    {Gbk("万元"), 8},   {Gbk("十万元"), 9},
                 {Gbk("百万元"), 10}, {Gbk("千万元"), 11}, {Gbk("亿元"), 12}};
    const int comma = moneyFormat.Find(',');
    // A missing comma and an empty unit before the comma both give the default.
    if (comma <= 0)
        return 4;
    const CString unit = moneyFormat.Left(comma);
    for (const auto& row : table)
        if (unit == row.unit)
            return row.decimals;
    return 4;
}
