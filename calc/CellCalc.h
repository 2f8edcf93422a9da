// CCellCalc: a calculated cell. Single-form: the target is a unit of one form
// and the sources are other units of it. Multi-source: source entries of one
// or more forms (units, content-block cells, rectangles of them) and a unit
// or content-block target; a CASE formula may take the aggregate's place.
// The calculation registers itself on its sources, so a change of a source
// recalculates it, and writes its result formatted into the target.
#pragma once

#include "calc/CaseFormula.h"
#include "calc/UnitDependent.h"
#include "platform/core/UIntArray.h"

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CDC;
class CContentBlock;
class ICalcForm;
class ICalcFormList;

// The aggregate kinds; the same numbers mark a unit as calculated.
enum CalcKind : int {
    CALC_AVERAGE = 1,
    CALC_PRODUCT = 2,
    CALC_MAXIMUM = 3,
    CALC_MINIMUM = 4,
    CALC_SUM = 5,
    CALC_COUNT = 6,
};

class CCellCalc : public CUnitDependent {
public:
    // One source entry. Units: cell numbers. Block cells with the list
    // flag: cell numbers; without it one rectangle {first column, first row,
    // last column, last row} in either order. A rectangle list of a combined
    // form: records of five integers, the first a cell number (not stored).
    struct Entry {
        ICalcForm* form = nullptr;
        int formIndex = 0;
        int block = 0;
        int list = 0;
        int rectList = 0;
        CUIntArray numbers;
    };
    struct Target {
        ICalcForm* form = nullptr;
        int formIndex = 0;
        int inBlock = 0; // 1: a content-block cell, 0: a unit
        int cell = 0;    // a cell number, or the column in the content block
        int reserved = 0; // stored and loaded unchanged
    };
    using EntryList = std::vector<std::unique_ptr<Entry>>;

    CCellCalc();
    CCellCalc(ICalcForm* form, const CUIntArray& sources, int kind, int target);
    ~CCellCalc() override;
    CCellCalc(const CCellCalc&) = delete;
    CCellCalc& operator=(const CCellCalc&) = delete;

    // Single-form: the form the sources and the target belong to (set
    // before loading such a calculation).
    void SetForm(ICalcForm* form) { m_pForm = form; }
    // A target of -1 is the form's active cell. Active when a source other
    // than the target was listed.
    BOOL SetSingleSources(const CUIntArray& sources, int kind, int target);
    // Takes over the entries and the formula; FALSE without entries or with
    // an entry that names no form.
    BOOL SetMultiSources(EntryList entries, int kind, const Target& target,
                         std::unique_ptr<CCaseFormula> formula = nullptr);

    // Whether the target changed. A calculation reached again through its
    // own chain stops there with a message.
    int Recalc(CDC* dc, int row = -1, CContentBlock* block = nullptr) override;
    double Compute(int row);
    int CountSourceCells() const;
    BOOL IsCellInSourceRect(ICalcForm* form, int column, int row, const CUIntArray& rowIndex) const;
    BOOL IsSourceCell(ICalcForm* form, int cell, const CUIntArray& cellIndex) const;
    void TrimSourceCells(CDC* dc);

    using CObject::Serialize;
    void Serialize(CArchive& ar, ICalcFormList* forms);

    BOOL IsActive() const { return m_bActive; }
    int GetKind() const { return m_nKind; }
    ICalcForm* GetForm() const { return m_bMulti ? m_target.form : m_pForm; }
    int GetTargetCell() const { return m_bMulti ? m_target.cell : m_nTargetCell; }
    void SetTargetCell(int cell) { (m_bMulti ? m_target.cell : m_nTargetCell) = cell; }
    ICalcForm* GetTargetForm() const { return GetForm(); }
    int GetTargetFormId() const;
    const Target& GetTarget() const { return m_target; }
    const CUIntArray* GetSourceCells(ICalcForm* form) const;
    // The units of a form moved between its cells: the target when it lies
    // in that form, and the unit sources listed in it, take their new numbers.
    void RemapCells(ICalcForm* form, const std::function<int(int)>& map);
    const EntryList& GetSourceEntries() const { return m_entries; }
    int GetDecimals() const { return m_nDecimals; }
    void SetDecimals(int decimals) { m_nDecimals = decimals; }
    BOOL HasCaseFormula() const { return m_pCase != nullptr; }
    CCaseFormula* GetCaseFormula() const { return m_pCase.get(); }
    BOOL AllSourcesEmpty() const { return m_bAllEmpty; }

private:
    void Register();
    void Unregister();
    void UnregisterSingle();
    int RecalcCase(CDC* dc, int row, CContentBlock* block);
    int WriteBlockText(CDC* dc, int row, const CString& text);
    void FoldText(const CString& text, double& value, bool& first, bool& stop);
    int CountCellsBesideRectLists() const;

    EntryList m_entries;
    int m_nKind = 0;
    Target m_target;
    std::unique_ptr<CCaseFormula> m_pCase;
    int m_bMulti = 0;
    int m_bActive = 0;
    ICalcForm* m_pForm = nullptr;
    CUIntArray m_sources;
    int m_nTargetCell = -1;
    int m_bAllEmpty = 1;
    int m_nDecimals = 2;
    int m_bRecalculating = 0;
};
