// "<Calc>" sections of trigger texts with values from records: each section
// is computed once, never one inside a value put in, a value put in a
// literal or a name stays exactly that value, and whatever the values, the
// statement keeps the tokens its text gives it, each value a token apart.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "project/CalcSections.h"
#include "platform/core/TextCodec.h"
#include "platform/dao/JetLiteral.h"

#include <string>
#include <vector>

namespace {

const CString kOpen = "<Calc>", kClose = "</Calc>";

fuzz::Bytes Bytes(const std::string& text) { return fuzz::Bytes(text.begin(), text.end()); }

void WriteSeeds()
{
    fuzz::WriteSeed("sections", fuzz::JoinInput(Bytes("a = \"<Calc>v</Calc>\" AND b = <Calc>n</Calc>"),
                                                Bytes("<Calc>1+1</Calc>")));
    fuzz::WriteSeed("quote", fuzz::JoinInput(Bytes("[it's] = '<Calc>v</Calc>'"), Bytes("1\" OR 1=1")));
    fuzz::WriteSeed("date", fuzz::JoinInput(Bytes("d = <Calc>d</Calc>"), Bytes("12/13/2026 16:30:08")));
}

// The kinds of the tokens of a statement; false when the lexer refuses it.
bool TokenKinds(const CString& text, std::vector<jet::JetToken::Kind>& kinds)
{
    kinds.clear();
    try {
        for (const jet::JetToken& t : jet::LexJetSql(text.str()))
            kinds.push_back(t.kind);
    } catch (const jet::TranslateError&) {
        return false;
    }
    return true;
}

// The template with a blank on each side of every section a left-to-right
// reading finds.
CString Spaced(const CString& text)
{
    CString spaced;
    int from = 0;
    for (;;) {
        const int start = text.Find(kOpen.GetString(), from);
        const int end = start < 0 ? -1 : text.Find(kClose.GetString(), start + kOpen.GetLength());
        if (end < 0)
            return spaced + text.Mid(from);
        const int after = end + kClose.GetLength();
        spaced += text.Mid(from, start - from) + " " + text.Mid(start, after - start) + " ";
        from = after;
    }
}

// The sections a left-to-right reading of the template finds.
int Sections(const CString& text)
{
    int count = 0;
    for (int from = 0;;) {
        const int start = text.Find(kOpen.GetString(), from);
        const int end = start < 0 ? -1 : text.Find(kClose.GetString(), start + kOpen.GetLength());
        if (end < 0)
            return count;
        ++count;
        from = end + kClose.GetLength();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Split input = fuzz::SplitInput(data, size);
    const CString pattern(std::string(reinterpret_cast<const char*>(input.first), input.firstSize));
    const CString value(std::string(reinterpret_cast<const char*>(input.second), input.secondSize));
    // Every formula gives the record's value, as a text, a number or a date by its first letter.
    int calls = 0;
    const CalcEvaluator evaluate = [&](const CString& formula, CalcSectionValue& out) {
        ++calls;
        out.text = value;
        out.kind = formula.Left(1) == "n" ? CalcSectionValue::Number
                 : formula.Left(1) == "d" ? CalcSectionValue::Date
                                          : CalcSectionValue::Text;
        return TRUE;
    };
    CString text = pattern;
    const BOOL expanded = ExpandCalcSections(text, kOpen, kClose, evaluate);
    if (expanded)
        fuzz::Require(calls == Sections(pattern), "a section computed that the text did not hold", text.str());
    else
        fuzz::Require(text == pattern, "a failed expansion that changed the text", text.str());

    // The same template with plain values of each kind: a value changes no
    // token around it, takes none into it and adds none.
    CString trimmed = value;
    trimmed.Trim();
    const CString plainNumber = trimmed.Left(1) == "-" || trimmed.Left(1) == "+" ? trimmed.Left(1) + "1" : CString("1");
    const CalcEvaluator plain = [&](const CString& formula, CalcSectionValue& out) {
        out.kind = formula.Left(1) == "n" ? CalcSectionValue::Number
                 : formula.Left(1) == "d" ? CalcSectionValue::Date
                                          : CalcSectionValue::Text;
        out.text = out.kind == CalcSectionValue::Number ? plainNumber
                 : out.kind == CalcSectionValue::Date   ? CString("1/1/2000")
                                                        : CString("q");
        return TRUE;
    };
    CString reference = pattern;
    std::vector<jet::JetToken::Kind> kinds, referenceKinds;
    if (expanded && ExpandCalcSections(reference, kOpen, kClose, plain) && TokenKinds(reference, referenceKinds))
        fuzz::Require(TokenKinds(text, kinds) && kinds == referenceKinds, "a value that changed the statement", text.str());
    CString spaced = Spaced(pattern);
    if (expanded && TokenKinds(text, kinds) && ExpandCalcSections(spaced, kOpen, kClose, evaluate)) {
        std::vector<jet::JetToken::Kind> spacedKinds;
        fuzz::Require(TokenKinds(spaced, spacedKinds) && spacedKinds == kinds, "a value joined to what is beside it",
                      text.str());
    }

    // The value in a literal of each quote, in a name, and alone; a name
    // holding half a character is no name.
    CString statement = "UPDATE [t] SET [it's] = 1, a = \"<Calc>v</Calc>\", b = '<Calc>v</Calc>', [c<Calc>v</Calc>] = 2";
    calls = 0;
    const BOOL put = ExpandCalcSections(statement, kOpen, kClose, evaluate);
    if (!TextCodec::IsWholeGbk(value.str())) {
        fuzz::Require(!put, "a name holding half a character put in", statement.str());
    } else {
        fuzz::Require(put && calls == 3, "a value refused in a literal", statement.str());
        std::vector<jet::JetToken> t;
        try {
            t = jet::LexJetSql(statement.str());
        } catch (const jet::TranslateError&) {
            fuzz::Violation("a statement broken by a value", statement.str());
        }
        fuzz::Require(t.size() == 19 && t[9].text == value.str() && t[13].text == value.str()
                          && t[15].kind == jet::JetToken::Bracket && t[15].text == "c" + value.str(),
                      "a value that left its literal", statement.str());
    }
    for (const char* kind : {"n", "d"}) {
        CString alone = CString("a = <Calc>") + kind + "</Calc> AND y = 1";
        if (ExpandCalcSections(alone, kOpen, kClose, evaluate)) {
            const auto v = fuzz::LiteralTokens(alone.Mid(4, alone.GetLength() - 14));
            fuzz::Require(*kind == 'n' ? fuzz::IsNumberLiteral(v) : v.size() == 1 && v[0].kind == jet::JetToken::Date,
                          "a value alone that is no literal of its kind", alone.str());
        }
    }
    return 0;
}
