// One operand or value of a formula, and one compiled step. A value's tag says
// what its 8 bytes mean; texts keep their own copy.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CFormulaEval;

enum FormulaTag : int {
    FV_NONE = 0,
    FV_INT = 16,
    FV_DOUBLE = 32,
    FV_CURRENCY = 48, // amount times 10000
    FV_CELL = 64,     // [n]
    FV_VARIABLE = 69, // {n}
    FV_RESULT = 80,   // taken from the value stack when used
    FV_NAME = 96,     // index into the names table
    FV_DATE = 112,    // days since 30 December 1899
    FV_TEXT = 128,
};

// Operator codes; function codes start at 257.
enum FormulaOp : int {
    OP_ADD = 0,
    OP_SUB = 1,
    OP_MUL = 2,
    OP_DIV = 3,
    OP_POW = 4,
    OP_OPEN = 5,
    OP_CLOSE = 6,
    OP_END = 7,
    OP_GT = 8,
    OP_LT = 9,
    OP_GE = 10,
    OP_LE = 11,
    OP_NE = 12,
    OP_EQ = 13,
    OP_OR = 14,
    OP_AND = 15,
};
constexpr int kFirstFunctionCode = 257;

class CFormulaValue {
public:
    int m_nTag = FV_NONE;
    union {
        int m_nInt; // integer, cell or variable number, names-table index
        double m_dbl; // double or date
        LONGLONG m_cy;
    };
    CString m_text; // tag FV_TEXT only; a missing text is the empty text
    CFormulaEval* m_pEval = nullptr;

    CFormulaValue() : m_cy(0) {}

    void SetNone() { Set(FV_NONE); }
    void SetInt(int v) { Set(FV_INT); m_nInt = v; }
    void SetDouble(double v) { Set(FV_DOUBLE); m_dbl = v; }
    void SetCurrency(LONGLONG amount) { Set(FV_CURRENCY); m_cy = amount; }
    void SetDate(double date) { Set(FV_DATE); m_dbl = date; }
    void SetText(const CString& text) { Set(FV_TEXT); m_text = text; }
    void SetRef(int tag, int number) { Set(tag); m_nInt = number; }

    bool IsNumber() const { return m_nTag == FV_INT || m_nTag == FV_DOUBLE || m_nTag == FV_CURRENCY; }
    // Integers, doubles and currency (as amount/10000) as a double.
    double AsDouble() const;
    // The truth of "|" and "&": an integer not 0, a double whose whole part is
    // not 0, a currency amount not 0.
    bool IsTrue() const;

private:
    void Set(int tag)
    {
        m_nTag = tag;
        m_cy = 0;
        m_text.Empty();
    }
};

// One compiled step: an operator with its two operands, or a function call
// whose arguments are kept last argument first.
struct FormulaInstruction {
    int code = 0;
    CFormulaValue left;
    CFormulaValue right;
    std::unique_ptr<std::vector<CFormulaValue>> args; // null for operators
};

// The display text of a value: the display format's first number is the
// number of decimals of doubles, integers and currency; dates are laid out by
// the format.
CString FormulaValueToText(const CFormulaValue& value, const CString& displayFormat);
// The text, after its leading blanks, begins with "SumInPage" in any case.
BOOL IsSumInPageFormula(const CString& text);
