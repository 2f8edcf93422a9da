// CCaseFormula: a calculation text that is one expression or a list of cases
// "CASE condition: expression; ...; DEFAULT: expression". Every condition and
// expression is compiled into a CFormulaEval of its own; within one group of
// cases the first true condition wins, the default when none is true.
#pragma once

#include "calc/FormulaEval.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

#include <memory>
#include <vector>

class CContentBlock;
class CDaoRecordset;
class ICalcForm;

class CCaseFormula : public CObject {
public:
    explicit CCaseFormula(int fieldNameMode = 0);
    ~CCaseFormula() override;
    CCaseFormula(const CCaseFormula&) = delete;
    CCaseFormula& operator=(const CCaseFormula&) = delete;

    // FALSE, with no items left, for an empty text or a parse error (the
    // messages go to the message batch).
    BOOL SetFormula(const CString& text);
    CString GetFormula() const { return m_strFormula; }
    // The return value of the last expression evaluated; 0 when none was.
    int Evaluate(CFormulaValue* result, int row = -1, CContentBlock* block = nullptr);

    void CollectCellRefs(CUIntArray& cells) const;
    BOOL RemapCellRefs(const UINT* numbers, int count, int variables);
    void AppendCellRefs(CUIntArray& cells) const;
    // The number of entries used.
    int AssignCellRefs(const CUIntArray& cells);

    void SetOwner(ICalcForm* owner);
    void SetRecordset(CDaoRecordset* recordset);
    void SetVariables(const CStringArray& namesAndValues, const CStringArray& typedNames, const CWordArray& types);

    int GetItemCount() const { return int(m_items.size()); }

private:
    struct Item {
        std::unique_ptr<CFormulaEval> condition; // null: default or plain expression
        std::unique_ptr<CFormulaEval> expression;
    };
    int Parse();
    bool CompileItem(const CString& condition, const CString& expression);
    template <typename F> void ForEachFormula(F&& f) const;

    CString m_strFormula;
    std::vector<Item> m_items;
    int m_bFieldNameMode = 0;
};
