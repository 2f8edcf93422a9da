// The lines of SQLite's plan of a statement, and the index hints that keep
// a keys-only statement walking as the full one does.
#pragma once

#include "platform/dao/RecordCursor.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace jet {

// The plan lines of a statement; a covering index walks in the same order as
// the index itself, so the word is left out.
inline std::vector<std::string> PlanOf(JetConnection& c, const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind)
{
    std::vector<std::string> lines;
    Stmt st = c.Prepare("EXPLAIN QUERY PLAN " + sql, Guard::ReadOnly);
    bind(st.get());
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const unsigned char* d = sqlite3_column_text(st.get(), 3);
        std::string line = d ? reinterpret_cast<const char*>(d) : "";
        const size_t covering = line.find("COVERING ");
        if (covering != std::string::npos)
            line.erase(covering, 9);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Where base table `base`'s index hint goes in a keys-only statement.
inline void AppendHintMark(std::string& out, size_t base) { out.append(1, '\x01').append(std::to_string(base)).append(1, '\x01'); }

inline std::string HintMark(size_t base)
{
    std::string mark;
    AppendHintMark(mark, base);
    return mark;
}

// The hint that keeps a table of a rowid-only statement on the index (or
// table) the full one walks: SQLite would otherwise take the smallest
// covering index. Nothing for a table it looks up by rowid or an index it makes.
inline std::string HintFor(const std::vector<std::string>& plan, const std::string& alias)
{
    for (const std::string& line : plan) {
        size_t at = line.rfind("SCAN ", 0) == 0 ? 5 : line.rfind("SEARCH ", 0) == 0 ? 7 : std::string::npos;
        if (at == std::string::npos || line.compare(at, alias.size(), alias) != 0 ||
            (line.size() > at + alias.size() && line[at + alias.size()] != ' '))
            continue;
        if (line.find("AUTOMATIC", at) != std::string::npos || line.find("INTEGER PRIMARY KEY", at) != std::string::npos)
            return std::string();
        const size_t index = line.find("USING INDEX ", at);
        if (index == std::string::npos)
            return " NOT INDEXED";
        const size_t from = index + 12, to = line.find(' ', from);
        return " INDEXED BY " + JetSqlTranslator::QuoteIdent(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
    }
    return std::string();
}

inline bool UsesSort(const std::vector<std::string>& plan)
{
    for (const std::string& line : plan)
        if (line.find("TEMP B-TREE") != std::string::npos)
            return true;
    return false;
}

} // namespace jet
