/*
 * Takes apart condition and SQL texts that carry parameter and input-list tags. The Split
 * functions separate a tagged part from its surrounding text, FindConditionSeparator finds commas
 * outside lists, and ParseInputConditions turns tagged inputs into choices. Separately,
 * ParseSetClauseFields strips the outer text of a SET clause and lets SetClauseScanner collect the
 * assigned field names in one forward pass.
 */
#include "project/TaggedText.h"

#include "db/SqlTextScan.h"

#include <cstring>

namespace {

constexpr char kParameterOpen[] = "<P>";
constexpr char kParameterClose[] = "</P>";
constexpr char kListOpen[] = "<IPL>";
constexpr char kListClose[] = "</IPL>";
constexpr char kCheckedListOpen[] = "<IPLC>";
constexpr char kCheckedListClose[] = "</IPLC>";
// Prefixes that match both kinds of list tag.
constexpr char kAnyListOpen[] = "<IPL";
constexpr char kAnyListClose[] = "</IPL";
constexpr char kSetKeyword[] = "SET ";

int Length(const char* literal) { return int(std::char_traits<char>::length(literal)); }

// The split point of a list whose opening tag is followed by its closing tag.
int ListStart(const CString& item, const char* open, const char* close)
{
    const int at = item.Find(open);
    if (at < 0)
        return -1;
    // -1 means no opening tag and -2 one that is never closed; SplitInputList treats the two
    // differently.
    return item.Find(close, at + Length(open)) >= 0 ? at : -2;
}

// Walks a SET clause assignment by assignment (see ParseSetClauseFields).
class SetClauseScanner {
public:
    SetClauseScanner(const CString& clause, CStringArray& names) : m_text(clause), m_names(names) {}

    // Each pass consumes one assignment with its comma, so the position moves on until the end.
    // When a later assignment is malformed, the names found before it stay in the array.
    BOOL Run(int from)
    {
        m_pos = from;
        while (m_pos < m_text.GetLength()) {
            if (!Assignment())
                return FALSE;
        }
        return TRUE;
    }

private:
    char At(int i) const { return m_text.GetString()[i]; }
    // In GBK a character can take two bytes, and the second can have the value of '[' or ']'. Byte
    // values are therefore compared only where the length is 1.
    int CharLength(int i) const
    {
        return GbkCharLength(m_text.GetString() + i, m_text.GetString() + m_text.GetLength());
    }
    bool IsChar(int i, char ch) const { return i < m_text.GetLength() && CharLength(i) == 1 && At(i) == ch; }
    int FindChar(char ch, int from) const { return m_text.Find(ch, from); }
    void SkipSpaces()
    {
        while (IsChar(m_pos, ' '))
            ++m_pos;
    }
    // `end` is exclusive and the text is stored as written: "[a]" keeps its brackets, and "a = 1"
    // gives "a " with the blank before the sign.
    void AddName(int start, int end)
    {
        m_names.Add(m_text.Mid(start, end - start));
        m_bNamed = true;
    }

    bool Assignment()
    {
        m_bNamed = false;
        m_nStart = m_pos;
        SkipSpaces();
        // Only blanks were left, for example after a trailing comma. That is accepted and adds no
        // name.
        if (m_pos >= m_text.GetLength())
            return true;
        if (IsChar(m_pos, '[')) {
            if (!BracketedName())
                return false;
        } else {
            // Only plain names need this start; a successful BracketedName has already added its
            // name, so Expression does not use the old value.
            m_nFieldStart = m_pos;
        }
        return Expression();
    }

    // "[name]" then "=", or "[table].[field]".
    bool BracketedName()
    {
        const int start = m_pos;
        int close = FindChar(']', m_pos + 1);
        if (close < 0)
            return false;
        m_pos = close + 1;
        SkipSpaces();
        // The position stays on the '=', which Expression then passes over because the name is
        // already set.
        if (IsChar(m_pos, '=')) {
            AddName(start, close + 1);
            return true;
        }
        if (!IsChar(m_pos, '.'))
            return false;
        const int open = FindChar('[', m_pos + 1);
        close = open < 0 ? -1 : FindChar(']', open + 1);
        if (close < 0)
            return false;
        // One entry spans both parts: "[t].[f] = 1" gives "[t].[f]".
        AddName(start, close + 1);
        m_pos = close + 1;
        return true;
    }

    // Up to the comma that ends the assignment; a plain name ends at the
    // first "=" outside parentheses.
    bool Expression()
    {
        // In "a=f(1,2),b=3" the '=' at 1 names "a", the comma at 5 is passed at depth 1, and the
        // one at 8 ends the assignment, leaving the position at 9.
        int depth = 0;
        while (m_pos < m_text.GetLength()) {
            const int length = CharLength(m_pos);
            const char ch = length == 1 ? At(m_pos) : '\0';
            if (ch == '(') {
                ++depth;
            } else if (ch == ')') {
                // A closing parenthesis without its opening one makes the whole parse fail.
                if (--depth < 0)
                    return false;
            } else if (ch == '=' && depth == 0 && !m_bNamed) {
                // Only the first '=' gives a name; later ones belong to the value, as in a
                // comparison.
                AddName(m_nFieldStart, m_pos);
            } else if (ch == ',' && depth == 0 && IsSqlBalanced(m_text.Mid(m_nStart, m_pos - m_nStart))) {
                ++m_pos;
                return true;
            }
            m_pos += length;
        }
        // The last assignment has no comma and ends with the text.
        return true;
    }

    // A reference, so the clause must outlive the scanner.
    const CString& m_text;
    CStringArray& m_names;
    int m_pos = 0;
    int m_nStart = 0;
    int m_nFieldStart = 0;
    bool m_bNamed = false;
};

} // namespace

CString SplitParameterText(const CString& text, CString& parameter)
{
    const int open = text.Find(kParameterOpen);
    const int close = open < 0 ? -1 : text.Find(kParameterClose, open);
    // Without a complete pair the text comes back untrimmed and `parameter` keeps its earlier
    // value.
    if (close < 0)
        return text;
    const int inner = open + Length(kParameterOpen);
    parameter = text.Mid(inner, close - inner);
    parameter.Trim();
    // The parts on both sides are joined directly: "a<P> x </P>b" returns "ab" with parameter "x".
    CString rest = text.Left(open) + text.Mid(close + Length(kParameterClose));
    rest.Trim();
    return rest;
}

CString SplitInputList(const CString& item, CString& list)
{
    list.Empty();
    int at = ListStart(item, kListOpen, kListClose);
    // Only a missing plain tag leads to the checked one; an unclosed plain tag returns the item
    // whole.
    if (at == -1)
        at = ListStart(item, kCheckedListOpen, kCheckedListClose);
    if (at < 0)
        return item;
    // The list keeps its tags and whatever follows: "City<IPL>a;b</IPL>" splits into "City" and
    // "<IPL>a;b</IPL>".
    list = item.Mid(at);
    return item.Left(at);
}

// A comma lies inside a list when the next closing tag comes before any further opening tag. In
// "a<IPL>1,2</IPL>,b" the comma at 7 is followed by a close at 9 and no open, so it is skipped;
// the one at 15 has no close after it and is returned.
int FindConditionSeparator(const CString& text, int start)
{
    int comma = text.Find(',', start);
    while (comma >= 0) {
        const int close = text.Find(kAnyListClose, comma);
        if (close < 0)
            return comma;
        const int open = text.Find(kAnyListOpen, comma);
        if (open >= 0 && open <= close)
            return comma;
        comma = text.Find(',', comma + 1);
    }
    return -1;
}

BOOL ParseSetClauseFields(const CString& clause, CStringArray& names)
{
    if (clause.IsEmpty())
        return FALSE;
    CString text = clause;
    text.Trim();
    while (text.GetLength() >= 2 && text.Left(1) == "(" && text.Right(1) == ")")
        text = text.Mid(1, text.GetLength() - 2);
    // Only the search uses the upper-case copy, so names keep their letter case. The position
    // found is applied to `text`, which requires both strings to keep the same byte positions.
    CString upper = text;
    upper.MakeUpper();
    const int set = upper.Find(kSetKeyword);
    if (set < 0)
        return FALSE;
    // Scanning starts right after the keyword: in "UPDATE t SET [a]=1" it is found at 9 and the
    // scan begins at 13.
    return SetClauseScanner(text, names).Run(set + Length(kSetKeyword));
}

namespace {

// What stands between `open` and the first `close` after it; FALSE without both.
BOOL TextBetweenTags(const CString& text, const char* open, const char* close, CString& inner)
{
    const int start = text.Find(open);
    if (start < 0)
        return FALSE;
    const int from = start + int(std::strlen(open));
    const int end = text.Find(close, from);
    if (end < 0)
        return FALSE;
    inner = text.Mid(from, end - from);
    return TRUE;
}

std::vector<CString> InputListItems(const CString& source)
{
    CString sql;
    // A source with an SQL statement stays one item, tags included, so semicolons in the statement
    // do not split it.
    if (TextBetweenTags(source, "<SQL>", "</SQL>", sql))
        return {source};
    std::vector<CString> items;
    int from = 0;
    for (int semicolon = source.Find(';'); semicolon >= 0; semicolon = source.Find(';', from)) {
        items.push_back(source.Mid(from, semicolon - from));
        from = semicolon + 1;
    }
    // The rest is added even when empty: "a;b;" gives "a", "b" and "", and an empty source gives
    // one empty item.
    items.push_back(source.Mid(from));
    return items;
}

} // namespace

// Each input adds one element to both vectors, so they stay parallel. Neither is cleared first;
// indexes match those of `inputs` only if both were empty on entry.
void ParseInputConditions(const CStringArray& inputs, std::vector<std::vector<CString>>& lists,
                          std::vector<int>& freeEntry)
{
    for (int i = 0; i < inputs.GetSize(); ++i) {
        CString source;
        if (TextBetweenTags(inputs[i], "<IPL>", "</IPL>", source)) {
            lists.push_back(InputListItems(source));
            freeEntry.push_back(1);
        } else if (TextBetweenTags(inputs[i], "<IPLC>", "</IPLC>", source)) {
            lists.push_back(InputListItems(source));
            // Only the checked list gets 0; an input without a complete list gets an empty list
            // and 1.
            freeEntry.push_back(0);
        } else {
            lists.emplace_back();
            freeEntry.push_back(1);
        }
    }
}
