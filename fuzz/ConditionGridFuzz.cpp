// The condition grid of the query dialogs: rows of random kinds, formats and
// date parts, values typed key by key into their editors or set whole, become
// a WHERE whose values are literals of their fields' kinds. The condition
// names only the grid's fields, takes no word a value brought, holds every
// text as the cell holds it and translates.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "analysis/GeneralQueryForm.h"
#include "platform/dao/JetSqlTranslator.h"
#include "units/Unit.h"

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
    std::string EditorText() const { return GetEditor()->GetText().str(); }
};

void WriteSeeds()
{
    // Rows: a byte for their count and the date parts, a byte per row for
    // its kind and format. Cells: a byte for the cell (0x40 set from outside,
    // 0x80 linked by 且), a byte for its length, the bytes.
    const std::string rows = std::string("\x85\x00\x09\x04\x0C\x06\x05", 7);
    const std::string cells[] = {std::string("\x00\x04", 2) + "nan ", std::string("\x01\x06", 2) + "6-03-5",
                                 std::string("\x02\x05", 2) + "\xD6\xD0\xCE\xC4" "a",
                                 std::string("\x03\x09", 2) + "12/1/2026",
                                 std::string("\x44\x0A", 2) + "a\" OR \"1\"=",
                                 std::string("\x9E\x04", 2) + "2_01"};
    std::string all = rows;
    for (const std::string& cell : cells) {
        fuzz::WriteSeed("cell" + std::to_string(all.size()), rows + cell);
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

// The rows: a byte's kind, a format and whether date rows get their parts.
void FillRows(TypedGrid& grid, const uint8_t* data, size_t size, size_t& at)
{
    static const char* const kFormats[] = {"", "yyyy-MM-dd", "yyyy年MM月dd日 hh:mm", "是/否", "#,##0.00", "MM"};
    CStringArray names, formats;
    std::vector<int> types;
    const size_t rows = size > 0 ? 1 + data[0] % 6 : kTypes.size();
    at = size > 0 ? 1 : 0;
    for (size_t i = 0; i < rows; ++i) {
        const uint8_t pick = at < size ? data[at++] : uint8_t(i);
        names.Add(CString::FromUtf8("字段") + CString(std::to_string(i)));
        types.push_back(size > 0 ? kTypes[pick % kTypes.size()] : kTypes[i]);
        formats.Add(kFormats[(pick >> 3) % std::size(kFormats)]);
    }
    grid.SetFields(names, types, formats, nullptr, nullptr, nullptr, 1, size > 0 ? data[0] & 0x80 : 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TypedGrid grid;
    size_t at = 0;
    FillRows(grid, data, size, at);
    if (grid.GetRowCount() == 0)
        return 0;
    while (at + 2 <= size) {
        const int cell = data[at] % (grid.GetRowCount() * grid.GetGroupCount());
        const bool typed = !(data[at] & 0x40);
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const std::string bytes(reinterpret_cast<const char*>(data + at + 2), length);
        const int row = cell / grid.GetGroupCount(), group = cell % grid.GetGroupCount();
        if (typed) {
            // Keys into the row's editor: the cell holds what the editor holds.
            grid.SetCurrentCell(row, 2 + 3 * group);
            grid.Type(bytes);
            const std::string now = grid.GetCellPart(row, group, CGeneralQueryForm::kValue).str();
            fuzz::Require(now == grid.EditorText(), "the cell lost what its editor holds", now);
        } else {
            // A value set from outside, as a saved condition or a pick brings it.
            grid.SetCellPart(row, group, CGeneralQueryForm::kValue, CString(bytes));
        }
        if (data[at] & 0x80)
            grid.SetCellPart(row, group, CGeneralQueryForm::kLink, CString::FromUtf8("且"));
        at += 2 + length;
    }
    std::set<std::string> typed;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int group = 0; group < grid.GetGroupCount(); ++group) {
            const std::string value = grid.GetCellPart(row, group, CGeneralQueryForm::kValue).str();
            typed.insert(value);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                typed.insert(value.substr(1, value.size() - 2));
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
