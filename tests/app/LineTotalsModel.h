// What a master/detail database should hold after a run of edits: each
// line's master, quantity and amount, and each master's total the sum of
// its lines' amounts. Read back from the SQLite file in the same shape, so
// that one comparison finds a total that drifted and a record nobody edited
// that changed.
#pragma once

#include "tests/StoredFields.h"

#include <map>
#include <string>
#include <vector>

struct ModelLine {
    int master = 0; // index into the masters
    long quantity = 0;
    long cents = 0;
};

struct LineTotalsModel {
    std::vector<std::string> masterNames; // in the file's byte order of names
    std::map<int, ModelLine> lines;       // by 行号

    int NextLineNumber() const { return lines.empty() ? 1 : lines.rbegin()->first + 1; }

    // The rows StoredLines and StoredMasters read, as they should be.
    std::vector<std::vector<std::string>> ExpectedLines() const
    {
        std::vector<std::vector<std::string>> rows;
        for (const auto& [number, line] : lines)
            rows.push_back({"integer " + std::to_string(number), "text '" + masterNames[size_t(line.master)] + "'",
                            "integer " + std::to_string(line.quantity), "integer " + std::to_string(line.cents)});
        return rows;
    }
    std::vector<std::vector<std::string>> ExpectedMasters() const
    {
        std::vector<long> totals(masterNames.size());
        for (const auto& [number, line] : lines)
            totals[size_t(line.master)] += line.cents;
        std::vector<std::vector<std::string>> rows;
        for (size_t m = 0; m < masterNames.size(); ++m)
            rows.push_back({"text '" + masterNames[m] + "'", "integer " + std::to_string(totals[m])});
        return rows;
    }
};

// The tables of a schema as the file holds them: lines by 行号 with their
// master's 名称 (found through the key fields, byte for byte), masters by
// 名称, money in cents.
struct StoredTotals {
    std::string file, master, detail;
    std::vector<std::string> keys;

    std::vector<std::vector<std::string>> Lines() const
    {
        std::string join;
        for (const std::string& k : keys)
            join += std::string(join.empty() ? "" : " AND ") + "d.[" + k + "] COLLATE BINARY = m.[" + k + "]";
        const std::string sql = "SELECT d.行号, m.名称, d.数量, CAST(round(d.金额 * 100) AS INTEGER) FROM [" + detail
                                + "] d LEFT JOIN [" + master + "] m ON " + join + " ORDER BY d.行号";
        return StoredRows(file, sql.c_str());
    }
    std::vector<std::vector<std::string>> Masters() const
    {
        const std::string sql = "SELECT 名称, CAST(round(合计 * 100) AS INTEGER) FROM [" + master
                                + "] ORDER BY 名称 COLLATE BINARY";
        return StoredRows(file, sql.c_str());
    }
};
