// A typed or stored value made into a literal of its field's kind, by every
// function that writes values into statements: accepted, it reads back as
// one literal of that kind (a text as exactly the value); a name in brackets
// reads back as exactly the name.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "calc/VariantText.h"
#include "forms/SqlLiterals.h"
#include "platform/dao/JetLiteral.h"
#include "tests/grid/FormTestSupport.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <memory>
#include <string>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("value", {"O'Neil", "a\" OR \"1\"=\"1", "12.5", "1,234.50", "Yes", "是", "2024-03-05",
                                   "12/13/2026 16:30:08", "[x]]", "中文"});
    fuzz::WriteSeed("lone-lead", std::string("a\x81"));
    fuzz::WriteSeed("nul", std::string("12\0 OR 1=1", 10));
}

CUnit& Unit()
{
    static FormWindow window(200, 100);
    static CUnit unit(CRect(0, 0, 200, 100), &window, nullptr, kAlignLeft);
    return unit;
}

void CheckKind(int kind, const CString& format, const CString& value)
{
    CString literal;
    if (!KeyLiteral(Unit(), value, kind, format, literal))
        return;
    const auto t = fuzz::LiteralTokens(literal);
    switch (kind) {
    case kFieldText:
    case kFieldMemo:
    case kFieldFormattedText:
        fuzz::Require(t.size() == 1 && t[0].kind == jet::JetToken::String && t[0].text == value.str(),
                      "a text that is not itself", literal.str());
        break;
    case kFieldDate:
        fuzz::Require(t.size() == 1 && t[0].kind == jet::JetToken::Date, "a date that is no date literal", literal.str());
        break;
    case kFieldBoolean:
        fuzz::Require(fuzz::IsNumberLiteral(t) || (t.size() == 1 && (t[0].text == "True" || t[0].text == "False")),
                      "a yes/no value that is no literal", literal.str());
        break;
    default:
        fuzz::Require(fuzz::IsNumberLiteral(t), "a number that is no number literal", literal.str());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString value(std::string(reinterpret_cast<const char*>(data), size));
    static const CString formats[] = {"", CString::FromUtf8("2千位分隔符"), "yyyy-MM-dd", CString::FromUtf8("是/否"), "$2%"};
    for (int kind : {kFieldText, kFieldMemo, kFieldByte, kFieldLong, kFieldDouble, kFieldCurrency, kFieldDecimal,
                     kFieldBoolean, kFieldDate})
        for (const CString& format : formats)
            CheckKind(kind, format, value);
    // Stored values quoted for statements, and names in brackets.
    const CString stored = VariantToText(COleVariant(value.GetString()), nullptr, nullptr, 1, 0, 0);
    const auto t = fuzz::LiteralTokens(stored);
    fuzz::Require(t.size() == 1 && t[0].kind == jet::JetToken::String, "a stored text that is no text literal",
                  stored.str());
    const CString name = BracketName(value);
    if (jet::IsWholeName(value.str())) {
        const auto n = fuzz::LiteralTokens(name);
        fuzz::Require(n.size() == 1 && n[0].kind == jet::JetToken::Bracket && n[0].text == value.str(),
                      "a name that is not itself", name.str());
    } else {
        // Half a character: no name, refused by the lexer as such.
        int refused = 0;
        try {
            (void)jet::LexJetSql(("SELECT * FROM " + name + " WHERE a = 1").str());
        } catch (const jet::TranslateError& e) {
            refused = e.code;
        }
        fuzz::Require(refused == 3125, "a name of half a character not refused as no name", name.str());
    }
    for (char quote : {'"', '\''}) {
        const auto s = fuzz::LiteralTokens(jet::TextLiteral(value, quote));
        fuzz::Require(s.size() == 1 && s[0].kind == jet::JetToken::String && s[0].text == value.str(),
                      "a text literal that is not itself", value.str());
    }
    return 0;
}
