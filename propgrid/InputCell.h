// One cell of a property row table: a row is two of them, the label (column
// 0) and the value (column 1); cell index = row * 2 + column.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringList.h"

// Which format list a value cell's choices hold.
enum FormatListKind : unsigned {
    kFormatNone = 0,
    kFormatSingle = 0x1000,
    kFormatBoolean = 0x2000,
    kFormatDate = 0x3000,
    kFormatCurrency = 0x4000,
    kFormatText = 0x5000,
    kFormatDouble = 0x6000,
    kFormatInteger = 0x7000,
    kFormatDocument = 0x8000,
};

struct InputCell {
    int bEnabled = 0;
    CStringList* pChoices = nullptr; // owned; null when the row offers none
    int nExtra = 0;
    CStringList* pChoices2 = nullptr; // owned
    CString* pText = nullptr;         // owned; every cell has one
    int bDigitsOnly = 0;
    unsigned nFormatKind = kFormatNone;
};

struct RowSetText;

// A row table: rows * 2 cells, freed with all their lists and texts.
class InputRowTable {
public:
    InputRowTable(int rows, const RowSetText* texts);
    ~InputRowTable();
    InputRowTable(const InputRowTable&) = delete;
    InputRowTable& operator=(const InputRowTable&) = delete;

    int Rows() const { return m_nRows; }
    InputCell* Cells() { return m_pCells; }
    InputCell& Value(int row) { return m_pCells[row * 2 + 1]; }
    // Gives a value cell a fresh list of choices (UTF-8 literals).
    void SetChoices(int row, std::initializer_list<const char*> choicesUtf8);

private:
    int m_nRows;
    InputCell* m_pCells;
};
