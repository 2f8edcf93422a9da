// A typed date is read by the first format of the list it has the shape of.
#include "calc/DateInput.h"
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
