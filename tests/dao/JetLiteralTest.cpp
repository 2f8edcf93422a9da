// Values written into statements: the lexer reads every literal the builders
// write back as one token holding the value, and a lone lead byte is read by
// the builders, the string class and the lexer alike.
#include "platform/core/TextCodec.h"
#include "platform/dao/JetLiteral.h"
#include "platform/dao/JetSqlLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<jet::JetToken> Tokens(const CString& text) { return jet::LexJetSql(text.str()); }

CString Bytes(const char* bytes, size_t size) { return CString(std::string(bytes, size)); }

// The code of the error the lexer refuses a text with, 0 when it reads it.
int RefusalOf(const CString& text)
{
    try {
        (void)jet::LexJetSql(text.str());
    } catch (const jet::TranslateError& e) {
        return e.code;
    }
    return 0;
}

} // namespace

TEST(JetLiteral, TextAndNamesReadBackAsOneTokenHoldingTheValue)
{
    const CString values[] = {
        "O'Neil", "\"", "a\"\"b", "]", "[x]", "1 OR 1=1",
        CString("\x81"),                  // a lone lead byte at the end
        CString("a\x81\" OR 1=1 OR \""),  // a lead byte before a quote is a byte of its own
        CString("\xD6\xD0\xCE\xC4"),      // 中文
        CString("\x81]b"),                // "]" is a trail byte: one character
        Bytes("12\0 OR 1=1", 10),
    };
    for (const CString& value : values) {
        SCOPED_TRACE(value.str());
        for (char quote : {'"', '\''}) {
            const auto t = Tokens("x = " + jet::TextLiteral(value, quote) + " AND y = " + jet::TextLiteral(value, quote));
            ASSERT_EQ(t.size(), 8u);
            EXPECT_EQ(t[2].kind, jet::JetToken::String);
            EXPECT_EQ(t[2].text, value.str());
            EXPECT_EQ(t[6].text, value.str());
        }
        const CString name = jet::BracketName(value);
        if (!TextCodec::IsWholeGbk(value.str())) {
            // Half a character is no name: a statement holding it is refused.
            EXPECT_EQ(RefusalOf(name + "." + name), 3125);
            continue;
        }
        const auto t = Tokens(name + "." + name);
        ASSERT_EQ(t.size(), 4u);
        EXPECT_EQ(t[0].kind, jet::JetToken::Bracket);
        EXPECT_EQ(t[0].text, value.str());
    }
    EXPECT_EQ(jet::BracketName("a]b"), CString("[a]]b]"));
}

// A name holding half a character (a lone lead byte), or a pair of bytes
// that is no character, would become another name: the closing bracket
// taken into its last character, or the bytes turned into "?" in the
// database. Wherever it stands, as a word or between brackets, and however
// it was built, it is refused as no valid name.
TEST(JetLiteral, ANameThatIsNotWholeCharactersIsRefusedAsNoName)
{
    for (const CString& name : {CString("ab\x81"), CString("\x81"), CString("a\x81 b"), CString("a\x81\"b"),
                               CString("IN\xA5S")}) {
        SCOPED_TRACE(name.str());
        EXPECT_FALSE(TextCodec::IsWholeGbk(name.str()));
        for (const CString& sql : {"SELECT * FROM " + jet::BracketName(name) + " WHERE a = 1",
                                   "UPDATE t SET " + jet::BracketName(name) + " = 1 WHERE b = 2"}) {
            try {
                (void)jet::LexJetSql(sql.str());
                ADD_FAILURE() << "read: " << sql.str();
            } catch (const jet::TranslateError& e) {
                EXPECT_EQ(e.code, 3125);
                EXPECT_NE(e.text.ToUtf8().find("”不是有效的名称。"), std::string::npos) << e.text.ToUtf8();
            }
        }
    }
    for (const char* sql : {"UPDATE t\x81 SET a = 1", "SELECT * FROM [t\x81 x]", "SELECT \x81 FROM t"})
        EXPECT_EQ(RefusalOf(sql), 3125) << sql;
    // Whole characters, whatever their trail bytes, stay names.
    for (const CString& name : {CString("\x81]b"), CString("\xD6\xD0\xCE\xC4"), CString("\x81[")})
        EXPECT_TRUE(TextCodec::IsWholeGbk(name.str())) << name.str();
    EXPECT_EQ(Tokens("SELECT * FROM " + jet::BracketName(CString("\x81]b")))[3].text, "\x81]b");
}

TEST(JetLiteral, ALeadByteBeforeAQuoteOrBlankIsAByteOfItsOwn)
{
    const CString text("\x81\"\x81 \xD6\xD0");
    EXPECT_EQ(GbkCharLength(text.GetString(), text.GetString() + 5), 1);
    EXPECT_EQ(GbkCharLength(text.GetString() + 2, text.GetString() + 5), 1);
    EXPECT_EQ(GbkCharLength(text.GetString() + 4, text.GetString() + 6), 2);
    CString doubled = text;
    EXPECT_EQ(doubled.Replace("\"", "\"\""), 1);
    // The word ends at the blank after the lone lead byte, and being half a
    // character it is refused as a name, by that word alone.
    try {
        (void)Tokens(CString("a\x81 b"));
        ADD_FAILURE() << "read";
    } catch (const jet::TranslateError& e) {
        EXPECT_EQ(e.code, 3125);
        EXPECT_EQ(e.text.ToUtf8(), "“a?”不是有效的名称。");
    }
}

TEST(JetLiteral, NumbersAndDatesOnlyThroughTheirParsers)
{
    struct Case {
        const char* text;
        size_t size;
        bool number;
    };
    const Case numbers[] = {
        {"12", 2, true},       {" -1.5e3 ", 8, true},  {".5", 2, true},     {"nan", 3, false},
        {"inf", 3, false},     {"0x10", 4, false},     {"1,000", 5, false}, {"12\0 OR 1=1", 10, false},
        {"1 OR 1=1", 8, false}, {"", 0, false},         {"1e", 2, false},
    };
    for (const Case& c : numbers) {
        CString literal;
        EXPECT_EQ(jet::NumberLiteral(Bytes(c.text, c.size), literal), c.number) << c.text;
        if (c.number) {
            const auto t = Tokens(literal);
            EXPECT_EQ(t[t.size() - 2].kind, jet::JetToken::Number) << c.text;
        }
    }
    const std::pair<const char*, bool> dates[] = {
        {"12/13/2026 16:30:08", true}, {"2026-12-13", true}, {"6-03-5", false},
        {"24", false},                 {"1#2", false},       {"12/13/2026 OR 1=1", false},
    };
    for (const auto& [text, date] : dates) {
        CString literal;
        EXPECT_EQ(jet::DateLiteral(text, literal), date) << text;
        if (date) {
            const auto t = Tokens(literal);
            ASSERT_EQ(t.size(), 2u);
            EXPECT_EQ(t[0].kind, jet::JetToken::Date);
        }
    }
    EXPECT_STREQ(jet::BooleanLiteral(true), "True");
    EXPECT_STREQ(jet::BooleanLiteral(false), "False");
}

TEST(JetLiteral, TheLexerRefusesANul)
{
    EXPECT_THROW(Tokens(Bytes("12\0 OR 1=1", 10)), jet::TranslateError);
}
