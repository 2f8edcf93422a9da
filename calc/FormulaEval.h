// CFormulaEval: one formula over cells [n], variables {n}, names (fields of
// the current record, or trigger variables), constants and built-in
// functions. Compile turns the text once into a list of instructions by an
// operator-precedence parse; Evaluate runs that list as often as needed.
// Every parse error becomes a detail line of the message batch.
#pragma once

#include "calc/FormulaValue.h"
#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

#include <memory>
#include <vector>

class CContentBlock;
class CDaoRecordset;
class ICalcForm;

class CFormulaEval {
public:
    // fieldNameMode non-zero: every bracketed token names a field (triggers);
    // 0: [n] is cell n of the owner form.
    CFormulaEval(ICalcForm* owner = nullptr, int fieldNameMode = 0);
    virtual ~CFormulaEval();
    CFormulaEval(const CFormulaEval&) = delete;
    CFormulaEval& operator=(const CFormulaEval&) = delete;

    // The length of the preprocessed text, or -1. `retry` is 0 for callers.
    int Compile(const CString& text, int retry = 0);
    // The function code of a name (any case of A-Z), and its number of
    // arguments; -1 and 0 for an unknown name.
    static int LookupFunction(const CString& name, int* argCount);

    // 1 when the formula produced exactly one value and no step failed.
    int Evaluate(CFormulaValue* result, int row = -1, CContentBlock* block = nullptr);
    void SetOwner(ICalcForm* owner) { m_pOwner = owner; }
    void SetRecordset(CDaoRecordset* recordset) { m_pRecordset = recordset; }
    // Names in the first half of namesAndValues, their values as text in the
    // second; the typed names lose their first two entries when they have more
    // than one.
    void SetVariables(const CStringArray& namesAndValues, const CStringArray& typedNames, const CWordArray& types);

    // Comparisons ">" .. "==" and the arithmetic operators on read values.
    // The result has no value for a pair the operator does not take; returns
    // 1 when a value came out, else 0.
    int ApplyOperator(int code, const CFormulaValue& left, const CFormulaValue& right, CFormulaValue* result);

    // ---- the cell references of the formula, for the holders ----
    void CollectCellRefs(CUIntArray& cells) const;
    BOOL RemapCellRefs(const UINT* numbers, int count, int variables);
    void AppendCellRefs(CUIntArray& cells) const;
    int AssignCellRefs(const CUIntArray& cells, int start);

    BOOL IsCompiled() const { return m_bCompiled; }
    const CString& GetText() const { return m_strFormula; }
    int GetInstructionCount() const { return int(m_instructions.size()); }
    const FormulaInstruction& GetInstruction(int i) const { return *m_instructions[size_t(i)]; }
    const CStringArray& GetNames() const { return m_names; }

private:
    struct ParseScope;
    // ---- compiling (FormulaCompile.cpp) ----
    void Reset();
    void Preprocess();
    int Parse(int start, int argMode, int* argCount);
    bool ParseChar(ParseScope& s, int& i);
    bool FinishOperand(ParseScope& s);
    bool FinishName(ParseScope& s);
    bool PlaceOperator(int code);
    bool PlaceParenthesis(int code);
    bool PlaceCode(int code, bool explainBadPair);
    bool Reduce();
    bool ReduceFunction(int code, int argCount);
    bool ParseFunctionCall(ParseScope& s, int& i);
    bool CloseParenthesis(ParseScope& s, int& i, bool& endsArguments);
    int AddName(const CString& name);
    bool Fail(const CString& message, bool bare = false);

    // ---- evaluating (FormulaEval.cpp, FormulaFunctions.cpp) ----
    void ReadOperand(CFormulaValue& v);
    void ReadCell(CFormulaValue& v);
    void ReadName(CFormulaValue& v);
    void ReadNameFromRecordset(CFormulaValue& v, const CString& name);
    void ReadNameFromVariables(CFormulaValue& v, CString name);
    bool PopValue(CFormulaValue& v);
    bool RunInstruction(const FormulaInstruction& ins, CFormulaValue& running);
    bool RunFunction(int code, std::vector<CFormulaValue>& args, CFormulaValue& running);
    bool RunLookup(int code, std::vector<CFormulaValue>& args, CFormulaValue& running);
    template <typename F> void ForEachRef(F&& f);

    CStringArray m_variables;
    CStringArray m_typedNames;
    CWordArray m_fieldTypes;
    int m_bFieldNameMode = 0;
    CStringArray m_names;
    CDaoRecordset* m_pRecordset = nullptr;
    int m_nRow = -1;
    BOOL m_bCompiled = FALSE;
    CString m_strFormula;
    std::vector<std::unique_ptr<FormulaInstruction>> m_instructions;
    std::vector<CFormulaValue> m_operands;
    std::vector<CFormulaValue> m_values;
    std::vector<int> m_operators;
    // What the parser read last, which decides what may follow:
    //   START     nothing yet: a sign, an operand, "(" or a name
    //   NUMBER    digits or a decimal point
    //   PAREN     "(" or ")", or a whole function call
    //   CELL      "[" or "]" of a cell reference [n]
    //   OPERATOR  an operator: an operand, "(" or a name must follow
    //   NAME      the letters of a field or function name; "(" makes it a call
    //   COMMA     the comma between a call's arguments
    //   TEXT      a quoted text
    //   VARIABLE  "{" or "}" of a variable {n}
    // An operator, ")" or "," first finishes the operand of NUMBER, CELL,
    // TEXT or VARIABLE, or the name of NAME.
    enum ParseState : int {
        STATE_START = 0,
        STATE_NUMBER = 1,
        STATE_PAREN = 2,
        STATE_CELL = 3,
        STATE_OPERATOR = 4,
        STATE_NAME = 5,
        STATE_COMMA = 6,
        STATE_TEXT = 7,
        STATE_VARIABLE = 8,
    };
    bool IsOperandPending() const;
    int m_nState = STATE_START;
    // Function calls nest by nested parses: their depth is capped, and once
    // the cap is hit the outer calls add no line of their own.
    int m_nCallDepth = 0;
    bool m_bCallsTooDeep = false;
    ICalcForm* m_pOwner = nullptr;
    CContentBlock* m_pBlock = nullptr;
};

// Turns a field value read from a record or a cell into a formula value:
// shared by names and cells.
void VariantToFormulaValue(const COleVariant& var, CFormulaValue& v);
