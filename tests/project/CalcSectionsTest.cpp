// "<Calc>" sections replaced by what their formulas compute: each once, left
// to right, as a value of the literal or name around it.
#include "project/CalcSections.h"
#include "platform/dao/JetSqlLexer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const CString kOpen = "<Calc>", kClose = "</Calc>";

// Formulas named by their text: "t:…" a text, "n:…" a number, "d:…" a date;
// "bad" cannot be computed.
struct Formulas {
    int calls = 0;
    BOOL operator()(const CString& formula, CalcSectionValue& value)
    {
        ++calls;
        const std::string f = formula.str();
        if (f == "bad" || f.size() < 2)
            return FALSE;
        value.text = CString(f.substr(2));
        value.kind = f[0] == 'n' ? CalcSectionValue::Number
                   : f[0] == 'd' ? CalcSectionValue::Date
                                 : CalcSectionValue::Text;
        return TRUE;
    }
};

} // namespace

TEST(CalcSections, EachSectionIsPutInOnceAsAValueOfWhatSurroundsIt)
{
    struct Case {
        const char* text;
        BOOL ok;
        const char* expanded;
        int calls;
    };
    const Case cases[] = {
        {"a = \"<Calc>t:x</Calc>\"", TRUE, "a = \"x\"", 1},
        // A value holding a section stays text.
        {"a = \"<Calc>t:<Calc>1+1</Calc></Calc>\"", TRUE, "a = \"<Calc>1+1</Calc>\"", 1},
        {"a = '<Calc>t:<Calc>n:1</Calc>'", TRUE, "a = '<Calc>n:1'", 1},
        // A quote inside a bracketed name opens no literal.
        {"[it's] = \"<Calc>t:1\" OR 1=1 OR \"</Calc>\"", TRUE, "[it's] = \"1\"\" OR 1=1 OR \"\"\"", 1},
        {"[a<Calc>t:]x</Calc>] = 1", TRUE, "[a]]x] = 1", 1},
        // Outside quotes: numbers and dates as literals, nothing else.
        {"a = <Calc>n:-2.5</Calc>", TRUE, "a = -2.5", 1},
        {"d = <Calc>d:12/13/2026 16:30:08</Calc>", TRUE, "d = #12/13/2026 16:30:08#", 1},
        {"a = <Calc>t:1 OR 1=1</Calc>", FALSE, nullptr, 1},
        {"a = <Calc>n:1 OR 1=1</Calc>", FALSE, nullptr, 1},
        {"a = <Calc>bad</Calc> AND <Calc>n:1</Calc>", FALSE, nullptr, 1},
        {"<Calc>n:1</Calc> <Calc>n:2</Calc> <Calc>n:3", TRUE, "1 2 <Calc>n:3", 2},
        // "]]" inside a name is one "]": the quote after it opens nothing.
        {"[a]] = \"<Calc>t:x] OR 1=1 OR [z</Calc>\"] = 1", TRUE, "[a]] = \"x]] OR 1=1 OR [z\"] = 1", 1},
        {"[a]]<Calc>n:1</Calc>] = 1", TRUE, "[a]]1] = 1", 1},
        // A literal alone stays a token apart from a word, digit, sign or point.
        {"a<Calc>n:5</Calc> = 1", TRUE, "a 5 = 1", 1},
        {"x = 1e<Calc>n:-5</Calc>", TRUE, "x = 1e -5", 1},
        {"x = <Calc>n:5</Calc>.5+.<Calc>n:5</Calc>", TRUE, "x = 5 .5+. 5", 2},
        {"x=<Calc>d:1/2/2003</Calc>AND<Calc>n:1</Calc><Calc>n:2</Calc>", TRUE, "x= #1/2/2003# AND 1 2", 3},
        // A date is read to its closing "#", a quote in it opening nothing.
        {"#\"# = <Calc>t:x OR 1=1</Calc>", FALSE, nullptr, 1},
        {"d = #<Calc>t:1/2/2003</Calc>#", TRUE, "d = #1/2/2003#", 1},
        {"d = #<Calc>t:1#2</Calc>#", FALSE, nullptr, 1},
    };
    for (const Case& c : cases) {
        CString text = CString::FromUtf8(c.text);
        Formulas formulas;
        EXPECT_EQ(ExpandCalcSections(text, kOpen, kClose, std::ref(formulas)), c.ok) << c.text;
        EXPECT_EQ(text.ToUtf8(), c.ok ? c.expanded : c.text) << c.text;
        EXPECT_EQ(formulas.calls, c.calls) << c.text;
    }
}

TEST(CalcSections, AQuotedValueIsOneLiteralOfTheStatement)
{
    for (const char* value : {"1\" OR \"1\"=\"1", "x'y", "]", "\x81", "\"\""}) {
        CString text = "UPDATE [t] SET [it's] = 1, a = \"<Calc>t:" + CString(value) + "</Calc>\" WHERE b = 1";
        Formulas formulas;
        ASSERT_TRUE(ExpandCalcSections(text, kOpen, kClose, std::ref(formulas))) << value;
        const auto tokens = jet::LexJetSql(text.str());
        ASSERT_EQ(tokens.size(), 15u) << text.str();
        EXPECT_EQ(tokens[9].kind, jet::JetToken::String);
        EXPECT_EQ(tokens[9].text, value);
    }
}

// Put in a name, a value ending in half a character would take the closing
// bracket into a character and the rest of the statement into the name; so
// would half a character just before the value take its first "]".
TEST(CalcSections, ANameEndingInHalfACharacterIsRefused)
{
    CString text = "[c<Calc>t:a\x81</Calc>] = 1 OR [d] = 2";
    const CString before = text;
    Formulas formulas;
    EXPECT_FALSE(ExpandCalcSections(text, kOpen, kClose, std::ref(formulas)));
    EXPECT_EQ(text, before);
    // Half a character before the value would take its doubled "]" in.
    text = "[a\xBF<Calc>t:] OR 1=1 OR [</Calc>] = 1";
    EXPECT_FALSE(ExpandCalcSections(text, kOpen, kClose, std::ref(formulas)));
    text = "a = \"<Calc>t:a\x81</Calc>\"";
    ASSERT_TRUE(ExpandCalcSections(text, kOpen, kClose, std::ref(formulas)));
    EXPECT_EQ(text.str(), "a = \"a\x81\""); // a quote is no trail byte
}
