// The row tables of the property grid: which table each object kind shows,
// and each table's labels and help texts (UTF-8).
#pragma once

// Row tables, by what their rows describe.
enum RowTable : int {
    kTableFieldRows = 0,
    kTableRelationRows,
    kTableQueryRows,
    kTableViewRows,
    kTableTrigger1Rows,
    kTableTrigger2Rows,
    kTableEventRows,
    kTableSingleStatRows,
    kTableMultiStatRows,
    kTableClassifiedStatRows,
    kTableExtSingleStatRows,
    kTableExtMultiStatRows,
    kTableExtClassifiedStatRows,
    kTableSourceFieldRows,
    kTablePageBandRows,
    kRowTableCount
};

struct RowSetText {
    const char* label;
    const char* help;      // null: the status bar keeps its text
    const char* chartHelp; // the help of statistics with a chart; null when the same
};

// The rows of a table and their number; null and 0 for no such table.
const RowSetText* RowSetTextsOf(int table, int* count);
