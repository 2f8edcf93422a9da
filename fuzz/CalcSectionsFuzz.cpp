// "<Calc>" sections of trigger texts with values from records: each section
// is computed once, never one inside a value put in, and a value put in a
// literal or a name stays exactly that value.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "project/CalcSections.h"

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

    // The value in a literal of each quote, in a name, and alone.
    CString statement = "UPDATE [t] SET [it's] = 1, a = \"<Calc>v</Calc>\", b = '<Calc>v</Calc>', [c<Calc>v</Calc>] = 2";
    calls = 0;
    fuzz::Require(ExpandCalcSections(statement, kOpen, kClose, evaluate) && calls == 3, "a value refused in a literal",
                  statement.str());
    std::vector<jet::JetToken> t;
    try {
        t = jet::LexJetSql(statement.str());
    } catch (const jet::TranslateError&) {
        // Only a name ending in a lone lead byte cannot be read back.
        fuzz::Require(!value.IsEmpty() && IsDBCSLeadByte(BYTE(value[value.GetLength() - 1])), "a statement broken by a value",
                      statement.str());
        return 0;
    }
    fuzz::Require(t.size() == 19 && t[9].text == value.str() && t[13].text == value.str() && t[15].kind == jet::JetToken::Bracket
                      && t[15].text == "c" + value.str(),
                  "a value that left its literal", statement.str());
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
