// A small form for the formula and calculation tests: cell texts and values
// by cell number, the calculations registered on it, and the dependents a
// changed cell recalculates (as a unit does). Also a message-batch scope
// whose collected texts the tests read.
#pragma once

#include "calc/CalcForm.h"
#include "calc/CellCalc.h"
#include "calc/FormulaEval.h"
#include "calc/MsgBatch.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

// The maps hold raw calculation pointers and own none of them. Declare a form before the
// calculations that use it, so that they are destroyed first and can still unregister from it.
class TestCalcForm : public ICalcForm {
public:
    int kind = 16;
    int id = 1;
    bool variableSource = false;
    std::map<int, CString> texts;
    std::map<int, COleVariant> values;
    std::map<int, COleVariant> variables;
    // Registration does not check for duplicates, so a calculation added twice for a cell would be
    // recalculated twice per edit.
    std::map<int, std::vector<CCellCalc*>> dependents;
    std::map<int, int> calculatedKind;
    std::map<int, CCellCalc*> calcRef;
    // Row -1 is the key the tests read after a Recalc that was given no row.
    std::map<std::pair<int, int>, CString> blockTexts; // (row, cell)
    std::vector<std::pair<CCellCalc*, int>> calculations;
    // Counts changed texts written by calculations; the text a test puts in through Edit is not
    // counted.
    int writes = 0;
    int blockWritesNoticed = 0;
    int activeCell = 0;
    double rectListAggregate = 0; // what the combined family computes over rectangles
    std::vector<UINT> rectListRecords;
    int rectListCells = -1; // the cells it went over; -1 one per record

    // A user's edit: the new text, then the cell's dependents recalculate.
    void Edit(int cell, const char* text)
    {
        // The new text must be stored first, because the recalculating dependents read it back
        // from the form.
        texts[cell] = text;
        RecalcDependents(cell);
    }
    void RecalcDependents(int cell)
    {
        // Loops over a copy, since a recalculation can write its target and re-enter the form; a
        // dependent added or removed meanwhile would otherwise invalidate the iteration.
        const std::vector<CCellCalc*> list = dependents[cell];
        for (CCellCalc* c : list)
            c->Recalc(nullptr);
    }

    int GetKind() const override { return kind; }
    int GetFormId() const override { return id; }
    CString GetCellText(int cell, COleVariant* value) override
    {
        // A cell without a stored value leaves *value untouched, so the caller has only the
        // returned text to go by.
        if (value && values.count(cell))
            *value = values[cell];
        return texts[cell];
    }
    CString GetRowCellText(int row, int cell, COleVariant* value) override
    {
        (void)value;
        return blockTexts[{row, cell}];
    }
    CString GetBlockCellText(CContentBlock*, int cell, COleVariant* value) override
    {
        return GetCellText(cell, value);
    }
    BOOL HasVariableSource() const override { return variableSource; }
    void GetVariableValue(int variable, int, COleVariant* value) override
    {
        // An unknown variable leaves *value as the caller passed it.
        if (variables.count(variable))
            *value = variables[variable];
    }
    void AddCellDependent(int cell, CCellCalc* calc) override { dependents[cell].push_back(calc); }
    void RemoveCellDependent(int cell, CCellCalc* calc) override
    {
        auto& list = dependents[cell];
        // Drops every copy of the pointer, so one call is enough even after a double registration.
        list.erase(std::remove(list.begin(), list.end(), calc), list.end());
    }
    void SetCellCalculation(int cell, int calcKind, CCellCalc* calc) override
    {
        calculatedKind[cell] = calcKind;
        calcRef[cell] = calc;
    }
    // This is why expected results read "3.50" or "7.00" unless a test sets other decimals.
    int GetCellDecimals(int) override { return 2; }
    int SetCalculatedText(CDC*, int cell, const CString& text) override
    {
        // An unchanged text ends the cascade here. The 0 also lets a test see from Recalc that
        // nothing was written.
        if (texts[cell] == text)
            return 0;
        texts[cell] = text;
        ++writes;
        // Runs the next calculations before this write returns, so a chain is nested calls and a
        // cycle comes back to a calculation that is still running.
        RecalcDependents(cell);
        return 1;
    }
    void KeepFirstParagraph(CDC*, int) override {}
    BOOL TouchesActiveCell(int cell) override { return cell == activeCell; }
    int BeginUpdate() override { return 1; }
    int EndUpdate() override { return 1; }
    int GetActiveCell() const override { return activeCell; }
    // The flag is part of the entry, so one calculation can be listed twice on a form, as a source
    // and as the target.
    void AddCalculation(CCellCalc* calc, int flag) override { calculations.push_back({calc, flag}); }
    void RemoveCalculation(CCellCalc* calc, int flag) override
    {
        // Removes a single entry with this exact flag; an entry of the same calculation under
        // another flag stays.
        auto it = std::find(calculations.begin(), calculations.end(), std::make_pair(calc, flag));
        if (it != calculations.end())
            calculations.erase(it);
    }
    int WriteBlockCellText(CDC*, int row, int cell, const CString& text) override
    {
        // A missing cell is created empty here, so writing an empty text to a new cell counts as
        // no change.
        CString& old = blockTexts[{row, cell}];
        if (old == text)
            return 0;
        old = text;
        return 1;
    }
    int WriteBlockCellValue(CDC* dc, int row, int cell, const CFormulaValue& value, CContentBlock*) override
    {
        return WriteBlockCellText(dc, row, cell, FormulaValueToText(value, CString()));
    }
    void OnBlockCellWritten(int) override { ++blockWritesNoticed; }
    double AggregateBlockRect(int, const int[4], int*) override { return 0; }
    double AggregateRectList(int, int, const std::vector<UINT>& records, int* allEmpty, int* cells) override
    {
        // Keeps the records as received, for the tests to inspect. Each takes five numbers, so ten
        // numbers report 2 cells unless rectListCells sets another count.
        rectListRecords = records;
        *cells = rectListCells < 0 ? int(records.size() / 5) : rectListCells;
        *allEmpty = 0;
        return rectListAggregate;
    }
    void TrimBlockCells(const std::vector<UINT>&) override {}
    void TrimBlockRect(CDC*, const int[4]) override {}
};

class TestFormList : public ICalcFormList {
public:
    std::vector<ICalcForm*> forms;
    ICalcForm* GetCalcFormAt(int index) override
    {
        // The sign is tested before the cast, and an index outside the list gives null, which the
        // archive test relies on for a form it left out.
        return index >= 0 && index < int(forms.size()) ? forms[size_t(index)] : nullptr;
    }
    int IndexOfCalcForm(const ICalcForm* form) override
    {
        for (size_t i = 0; i < forms.size(); ++i)
            if (forms[i] == form)
                return int(i);
        return -1;
    }
};

// Collects what operations add to the message batch; shows nothing.
class CollectedMessages {
public:
    // The body runs before the members are destroyed, so the batch is already empty when its scope
    // closes.
    ~CollectedMessages() { CMsgBatch::Clear(); }
    std::vector<std::string> Texts() const { return Utf8(CMsgBatch::GetTexts()); }
    std::vector<std::string> Details() const { return Utf8(CMsgBatch::GetDetails()); }

private:
    static std::vector<std::string> Utf8(const CStringArray& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetSize(); ++i)
            out.push_back(U(list[i]));
        return out;
    }
    MessageRecorder m_recorder;
    // Declared after the recorder, so the scope closes while the recorder is still in place.
    CMsgBatch m_scope;
};

// Compiles and evaluates a formula (UTF-8) over the form; the return value
// of Evaluate goes to *ok.
inline CFormulaValue EvalFormula(const char* utf8, ICalcForm* form = nullptr, int* ok = nullptr, int fieldMode = 0,
                                 CDaoRecordset* recordset = nullptr)
{
    CFormulaEval eval(form, fieldMode);
    eval.SetRecordset(recordset);
    CFormulaValue v;
    const int compiled = eval.Compile(G(utf8));
    // A formula that does not compile is not evaluated: *ok becomes 0 and the returned value stays
    // as constructed.
    const int rc = compiled < 0 ? 0 : eval.Evaluate(&v);
    if (ok)
        *ok = rc;
    return v;
}
