#include "calc/DateInput.h"

#include "calc/DateFormat.h"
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
        if (IsDBCSLeadByte(BYTE(c)) && i + 1 < length) {
            endRun();
            shape += CString(s + i, 2);
            ++i;
        } else if (c == ' ') {
            continue;
        } else if (counts(c)) {
            ++run;
        } else {
            endRun();
            shape += CString(c, 1);
        }
    }
    return shape;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsFormatLetter(char c) { return c && std::strchr("yMdhms", c) != nullptr; }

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
