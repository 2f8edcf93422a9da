// The condition grid of the query dialogs: values typed key by key into its
// cells become a WHERE whose values are literals of their fields' kinds. The
// condition names only the grid's fields, takes no word a value brought,
// holds every text as typed and translates.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "analysis/GeneralQueryForm.h"
#include "platform/dao/JetSqlTranslator.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Text, long, double, yes/no, date (with its parts), money, memo, decimal.
const std::vector<int> kTypes = {0, 3, 5, 6, 7, 8, 9, 15};

class TypedGrid : public CGeneralQueryForm {
public:
    void Type(const std::string& bytes)
    {
        for (unsigned char c : bytes)
            OnChar(c, 1, 0);
    }
};

void WriteSeeds()
{
    // Cells: a byte for the cell, a byte for its length, the bytes typed.
    const std::string cells[] = {std::string("\x00\x04", 2) + "nan ", std::string("\x01\x06", 2) + "6-03-5",
                                 std::string("\x02\x05", 2) + "\xD6\xD0\xCE\xC4" "a",
                                 std::string("\x03\x09", 2) + "12/1/2026",
                                 std::string("\x04\x0A", 2) + "a\" OR \"1\"="};
    std::string all;
    for (const std::string& cell : cells) {
        fuzz::WriteSeed("cell" + std::to_string(all.size()), cell);
        all += cell;
    }
    fuzz::WriteSeed("cells", all);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TypedGrid grid;
    CStringArray names, formats;
    for (size_t i = 0; i < kTypes.size(); ++i) {
        names.Add(CString::FromUtf8("字段") + CString(std::to_string(i)));
        formats.Add(kTypes[i] == 7 ? "yyyy-MM-dd" : "");
    }
    grid.SetFields(names, kTypes, formats, nullptr, nullptr, nullptr, 1, 1);
    std::set<std::string> typed;
    for (size_t at = 0; at + 2 <= size;) {
        const int cell = data[at] % (grid.GetRowCount() * grid.GetGroupCount());
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const std::string bytes(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
        const int row = cell / grid.GetGroupCount(), group = cell % grid.GetGroupCount();
        grid.SetCurrentCell(row, 2 + 3 * group);
        const CString before = grid.GetCellPart(row, group, CGeneralQueryForm::kValue);
        grid.Type(bytes);
        // Control keys are no characters; every other byte is kept.
        std::string expected = before.str();
        for (unsigned char c : bytes)
            if (c >= 0x20 && c != 0x7F)
                expected += char(c);
        const std::string now = grid.GetCellPart(row, group, CGeneralQueryForm::kValue).str();
        fuzz::Require(now == expected, "typed bytes lost", now);
        if (data[at - length - 2] & 0x80)
            grid.SetCellPart(row, group, CGeneralQueryForm::kLink, CString::FromUtf8("且"));
        typed.insert(now);
        if (now.size() >= 2 && now.front() == '"' && now.back() == '"')
            typed.insert(now.substr(1, now.size() - 2));
    }
    const CString where = grid.BuildWhere();
    if (where.IsEmpty())
        return 0;
    std::vector<jet::JetToken> tokens;
    try {
        tokens = jet::LexJetSql(where.str());
    } catch (const jet::TranslateError&) {
        fuzz::Violation("a condition the lexer refuses", where.str());
    }
    static const std::set<std::string> words = {"OR", "AND", "LIKE", "True", "False", "Year", "Month", "Day"};
    for (const jet::JetToken& t : tokens) {
        if (t.kind == jet::JetToken::Word)
            fuzz::Require(words.count(t.text) > 0, "a word no field or operator brought", where.str());
        else if (t.kind == jet::JetToken::String)
            fuzz::Require(typed.count(t.text) > 0, "a text that is not what was typed", where.str());
        else if (t.kind == jet::JetToken::Bracket)
            fuzz::Require(CString(t.text).Find(CString::FromUtf8("字段").GetString()) == 0, "a name no field has",
                          where.str());
    }
    try {
        jet::JetSqlTranslator().TranslateExpression(where);
    } catch (const jet::TranslateError&) {
        fuzz::Violation("a condition that does not translate", where.str());
    }
    return 0;
}
