// A typed or stored value made into a literal of its field's kind, by every
// function that writes values into statements: accepted, it reads back as
// one literal of that kind (a text as exactly the value) and is a value of
// the field as its format shows it (no key that is no value becomes one, nor
// one holding a NUL, where a statement would end); a name in brackets reads
// back as exactly the name.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "calc/VariantText.h"
#include "forms/SqlLiterals.h"
#include "platform/core/TextCodec.h"
#include "platform/dao/JetLiteral.h"
#include "tests/grid/FormTestSupport.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <cctype>
#include <cstring>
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

// Whether every character is one amounts in capitals are written with.
bool AllCapitals(const CString& value)
{
    static const CString allowed = CString::FromUtf8("零壹贰叁肆伍陆柒捌玖拾佰仟万亿元角分整负点");
    const char* p = value.GetString();
    const char* end = p + value.GetLength();
    for (int n = 0; p < end; p += n) {
        n = GbkCharLength(p, end);
        if (n != 2 || allowed.Find(CString(p, 2).GetString()) % 2 != 0)
            return false;
    }
    return true;
}

// A key of the format's length is read place by place when a field's places
// hold digits (or the mask's '_'), the others the format's own characters,
// and there is a field to read; any other key is a date only as it stands.
bool FitsDateFormat(const CString& value, const CString& format)
{
    bool anyField = false;
    std::string places = format.str();
    for (const char* code : {"yyyy", "MM", "dd", "hh", "mm", "ss"}) {
        const size_t at = places.find(code);
        if (at != std::string::npos) {
            places.replace(at, std::strlen(code), std::strlen(code), '\0');
            anyField = true;
        }
    }
    for (size_t i = 0; i < places.size(); ++i) {
        const char c = value.str()[i];
        if (places[i] ? c != places[i] : !(std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return anyField;
}

void CheckKind(int kind, const CString& format, const CString& value)
{
    CString literal;
    if (!KeyLiteral(Unit(), value, kind, format, literal))
        return;
    fuzz::Require(value.str().find('\0') == std::string::npos, "a key holding a NUL made a literal", literal.str());
    if (kind == kFieldDate && !HasChineseDateSuffix(format) && value.GetLength() == format.GetLength())
        fuzz::Require(FitsDateFormat(value, format) || literal == "#" + value + "#", "a key of another shape made a date",
                      literal.str());
    const bool number = kind != kFieldText && kind != kFieldMemo && kind != kFieldFormattedText && kind != kFieldDate
                        && kind != kFieldBoolean;
    if (number && IsChineseCapitalFormat(format) && IsDBCSLeadByte(BYTE(value[0])))
        fuzz::Require(AllCapitals(value), "a key that is no amount in capitals made a number", literal.str());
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
    // The value itself stands for a format a damaged definition may give.
    const CString formats[] = {"",
                               CString::FromUtf8("2千位分隔符"),
                               "yyyy-MM-dd",
                               CString::FromUtf8("是/否"),
                               "$2%",
                               CString::FromUtf8("中文大写"),
                               CString::FromUtf8("2中文大写整元"),
                               CString::FromUtf8("yyyy年MM月dd日 hh时mm分"),
                               value};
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
    if (TextCodec::IsWholeGbk(value.str())) {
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
