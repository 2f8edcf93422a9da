#include "calc/YesNoText.h"

#include "tests/units/GbkLiterals.h"

#include <gtest/gtest.h>

namespace {

struct YesNoCase {
    const char* text;
    const char* format;
    int value;     // YesNoTextToValue
    bool isTrue;   // IsYesNoTrueText
    bool isFalse;  // IsYesNoFalseText
};

TEST(YesNoText, WordsBackToValues)
{
    const YesNoCase cases[] = {
        {"是", "是/否", 1, true, false},
        {"否", "是/否", 0, false, true},
        {"True", "是/否", 0, false, false}, // only the format's words count
        {"是 ", "是/否", 0, false, false},
        {"yes", "Yes/No", 0, false, false}, // case-sensitive
        {"True", "", 1, false, false},      // invalid format: the resource words
        {"False", "", 0, false, false},
        {"True", "是否", 1, false, false},
        {"True", "/否", 1, false, false},
        {"是", "是/", 0, true, false},      // invalid for the value, an empty part counts for the tests
        {"", "是/", 0, false, true},
        {"否", "/否", 0, false, false},     // no '/' after the first character
        {"a", "a/b/c", 1, true, false},     // the first '/' splits
        {"b/c", "a/b/c", 0, false, true},
    };
    for (const YesNoCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.format);
        EXPECT_EQ(YesNoTextToValue(Gbk(c.text), Gbk(c.format)), c.value);
        EXPECT_EQ(bool(IsYesNoTrueText(Gbk(c.text), Gbk(c.format))), c.isTrue);
        EXPECT_EQ(bool(IsYesNoFalseText(Gbk(c.text), Gbk(c.format))), c.isFalse);
    }
}

TEST(YesNoText, ValuesToWordsAndBack)
{
    for (const char* format : {"是/否", "对/错", "", "x"}) {
        SCOPED_TRACE(format);
        for (BOOL value : {TRUE, FALSE})
            EXPECT_EQ(YesNoTextToValue(GetYesNoText(value, Gbk(format)), Gbk(format)), value ? 1 : 0);
    }
}

} // namespace
