// A typed date is read by the first format of the list it has the shape of;
// a date typed into a field is read in the spellings people use or refused.
#include "calc/DateInput.h"
#include "platform/core/OleDateTime.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

TEST(DateInput, TypedDatesTakeTheShapeOfAListedFormat)
{
    const struct {
        const char* typed;
        const char* read;
    } cases[] = {
        {"2003-05-01", "05/01/2003 00:00:00"},
        {"2003年05月01日", "05/01/2003 00:00:00"},
        {"2003.05.01", "05/01/2003 00:00:00"},
        {"2003-05-01 08:30", "05/01/2003 08:30:00"},
        // No format has these shapes, or a slash says the text is standard already.
        {"20030501", "20030501"},
        {"2003年5月1日", "2003年5月1日"},
        {"2003/5/1", "2003/5/1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CString text = G(c.typed);
        NormalizeDateInput(text);
        EXPECT_EQ(U(text), c.read) << c.typed;
    }
    EXPECT_EQ(DateFormatTexts().size(), 18u);
}

// Per format, each spelling is the date meant or no date at all: nothing is
// poured into the format's places ("12/15/2026" is no year 1215).
TEST(DateInput, ATypedDateIsTheDateMeantOrNone)
{
    const struct {
        const char* format;
        const char* typed;
        const char* read; // "" for refused
    } cases[] = {
        {"yyyy-MM-dd", "2026-12-15", "2026-12-15 00:00:00"},
        {"yyyy-MM-dd", "2026-1-5", "2026-01-05 00:00:00"},
        {"yyyy-MM-dd", "2026/1/5", "2026-01-05 00:00:00"},
        {"yyyy-MM-dd", "2026.1.5", "2026-01-05 00:00:00"},
        {"yyyy-MM-dd", "12/15/2026", "2026-12-15 00:00:00"},
        {"yyyy-MM-dd", "20261215", "2026-12-15 00:00:00"},
        {"yyyy-MM-dd", "2026年1月5日", "2026-01-05 00:00:00"},
        {"yyyy-MM-dd", " 2026-12-15 ", "2026-12-15 00:00:00"},
        {"yyyy-MM-dd", "2026-12-15 10:30", "2026-12-15 10:30:00"}, // the time is kept, not cut
        {"yyyy-MM-dd", "20261215 10:30:05", "2026-12-15 10:30:05"},
        {"yyyy-MM-dd", "12/15/2026 9:05 PM", "2026-12-15 21:05:00"},
        {"yyyy-MM-dd", "50", ""},
        {"yyyy-MM-dd", "2026", ""},
        {"yyyy-MM-dd", "2026-02-30", ""},
        {"yyyy-MM-dd", "2026-13-01", ""},
        {"yyyy-MM-dd", "15/12/2026", ""}, // month 15
        {"yyyy-MM-dd", "10:30", ""},      // a time alone is no date
        {"yyyy-MM-dd", "2026121", ""},
        {"yyyy-MM-dd", "202612150", ""},
        {"yyyy-MM-dd", "abc", ""},
        {"yyyy-MM-dd", "", ""},
        {"yyyy年MM月dd日", "2026年12月15日", "2026-12-15 00:00:00"},
        {"yyyy年MM月dd日", "2026年1月5日", "2026-01-05 00:00:00"},
        {"yyyy年MM月dd日", "2026-1-5", "2026-01-05 00:00:00"},
        {"yyyy年MM月dd日", "50", ""},
        {"yyyy年MM月dd日", "5000年00月00日", ""},
        {"yyyy年MM月dd日 hh时mm分", "2026年12月15日 08时05分", "2026-12-15 08:05:00"},
        {"yyyy年MM月dd日 hh时mm分", "2026年12月15日 8时5分", "2026-12-15 08:05:00"},
        {"yyyy年MM月dd日,中文大写", "贰零贰陆年壹拾贰月壹拾伍日", "2026-12-15 00:00:00"},
        {"yyyy年MM月dd日,中文大写", "2026年12月15日", "2026-12-15 00:00:00"},
        {"MM/dd/yyyy hh:mm", "12/15/2026 10:30", "2026-12-15 10:30:00"},
        {"MM/dd/yyyy hh:mm", "2026-12-15", "2026-12-15 00:00:00"},
        {"hh:mm", "10:30", "2000-01-01 10:30:00"}, // as the format's own text reads
        {"hh:mm", "9:05", "2000-01-01 09:05:00"},
        {"hh:mm", "25:00", ""},
        {"", "12/31/1999 23:59:59", "1999-12-31 23:59:59"}, // without a format the standard text
        {"", "2026-12-15", "2026-12-15 00:00:00"},
        {"", "20261215", "2026-12-15 00:00:00"},
        {"", "50", ""},
    };
    for (const auto& c : cases) {
        COleDateTime date(1999, 1, 1, 0, 0, 0);
        const bool read = ReadTypedDate(G(c.typed), G(c.format), date);
        EXPECT_EQ(read, c.read[0] != 0) << c.format << " [" << c.typed << "]";
        EXPECT_EQ(date.Format("%Y-%m-%d %H:%M:%S").str(), read ? c.read : "1999-01-01 00:00:00")
            << c.format << " [" << c.typed << "]";
    }
}
