// Computed values written into cells through the column's display format,
// a digit union one digit per member; the column formulas of calculated
// columns checked, and compiled into the columns' calculations when the
// design is stored; a row formula made from selected columns.
// A formula that fails leaves detail lines in the message batch and the
// form as it was.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/CellCalc.h"
#include "calc/FormulaValue.h"
#include "calc/MsgBatch.h"
#include "calc/NumberFormat.h"
#include "platform/core/OleCurrency.h"
#include "platform/core/StringTable.h"
#include "units/ChineseNumeral.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kIdsFormulaError = 512;
constexpr UINT kIdsCalcConflict = 132;

CString GbkText(const char* utf8) { return CString::FromUtf8(utf8); }

void AddFormulaDetailLine(const char* indent, const CString& formula, const CString& after)
{
    CMsgBatch::AddDetail(CString(indent) + GbkText("计算公式") + "\"" + formula + "\"" + after);
}

// Formats that lay a number out themselves rather than print it with decimals.
bool IsLayoutFormat(const CString& format)
{
    return HasThousandsSeparator(format) || IsChineseCapitalFormat(format) || IsScientificFormat(format);
}

int UnionMembers(const CUIntArray& descriptor) { return descriptor.GetSize() >= 2 ? descriptor.GetSize() - 2 : 0; }

// The digits of a number text aligned to a digit union: the integer part
// keeps its last `integerDigits` digits, the fraction is rounded or padded
// to the members after them.
CString AlignUnionDigits(CString text, int integerDigits, int members)
{
    const int decimals = std::max(members - integerDigits, 0);
    text = RoundExtraDecimals(text, decimals);
    const int point = text.Find('.');
    CString whole = point < 0 ? text : text.Left(point);
    CString fraction = point < 0 ? CString() : text.Mid(point + 1);
    whole.TrimLeft('0');
    if (whole.GetLength() > integerDigits)
        whole = whole.Mid(whole.GetLength() - integerDigits);
    if (fraction.GetLength() > decimals)
        fraction = fraction.Left(decimals);
    else if (decimals > 0 && !fraction.IsEmpty())
        fraction += CString('0', decimals - fraction.GetLength());
    else if (decimals > 0 && !whole.IsEmpty())
        fraction = CString('0', decimals);
    return whole + fraction;
}

} // namespace

int CRegularForm::WriteComputedValue(CDC* dc, int row, int column, const CFormulaValue& value, CUnitArray* block)
{
    if (!rd->m_pProjectDb)
        return 1;
    const CString format = GetColumnFormat(column);
    const CUIntArray* group =
        column >= 0 && size_t(column) < rd->m_aColumnUnions.size() ? rd->m_aColumnUnions[size_t(column)].get() : nullptr;
    const CString symbol = FindCurrencySymbol(format), percent = GetPercentSuffix(format);
    CString text;
    if (group || !IsLayoutFormat(format)) {
        text = FormulaValueToText(value, format);
        if (!text.IsEmpty())
            text = symbol + text + percent;
    } else {
        switch (value.m_nTag) {
        case FV_INT:
        case FV_DOUBLE: text = FormatNumberText(value.AsDouble(), format); break;
        // The amount's own digits: exact, as a stored amount shows.
        case FV_CURRENCY: text = FormatDecimalText(COleCurrency::FromAmount(value.m_cy).Format(), format); break;
        case FV_TEXT: text = value.m_text; break;
        case FV_NONE: break;
        default: return 0;
        }
    }
    CUnitArray* cells = block;
    if (!cells && group) {
        POSITION pos = nullptr;
        cells = SplitRowBlockAt(&pos, row);
    }
    if (!group || UnionMembers(*group) == 0 || group->GetAt(UnionMembers(*group)) >= kUnionCharacters) {
        if (group && cells) { // a character or option union lays the text out itself
            cells->SetUnionText(*group, text, MakeRowLayout());
            KeepUnitOnWrittenCell(cells, -1);
            InvalidateCellRange(row, row, 0, GetColumnCount());
            return 1;
        }
        return block ? SetBlockCellText(block, column, text) : WriteBlockCellText(dc, row, column, text);
    }
    if (!cells)
        return 0;
    // A digit union: one digit per member from the last, then the symbol, then the percent text.
    const int members = UnionMembers(*group);
    const int style = int(group->GetAt(members + 1));
    CString digits = text;
    const bool hadSymbol = !symbol.IsEmpty() && digits.Left(symbol.GetLength()) == symbol;
    if (hadSymbol)
        digits = digits.Mid(symbol.GetLength());
    digits.Remove('%');
    digits.Remove(',');
    digits = AlignUnionDigits(digits, int(group->GetAt(members)) + 1, members);
    int changed = 0;
    bool symbolPlaced = !hadSymbol;
    for (int k = 0; k < members; ++k) {
        const int member = members - 1 - k;
        CString shown;
        if (k < digits.GetLength()) {
            const char digit = digits[digits.GetLength() - 1 - k];
            shown = style ? DigitToChineseNumeral(digit, style) : CString(digit);
            if (shown.IsEmpty())
                shown = CString(digit);
        } else if (!symbolPlaced) {
            shown = symbol;
            symbolPlaced = true;
        } else {
            shown = percent;
        }
        changed |= SetBlockCellText(cells, int(group->GetAt(member)), shown);
    }
    if (changed && !block)
        InvalidateCellRange(row, row, 0, GetColumnCount());
    return changed;
}

int CRegularForm::CheckColumnFormulas(int* firstError)
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CUnitField* binding = GetColumnBinding(c);
        const CString formula = binding ? binding->GetFormulaText() : CString();
        if (formula.IsEmpty() || CheckFormulaForColumn(-1, c, formula))
            continue;
        if (firstError && *firstError)
            return 0;
        CMsgBatch::AddText(LoadStringById(kIdsFormulaError));
        if (firstError)
            *firstError = 1;
        return 0;
    }
    return 1;
}

int CRegularForm::SetFormulaCalculations(int* errorShown, int checkNumbers)
{
    (void)checkNumbers; // a column formula names columns, which are numbered once
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CUnitField* binding = GetColumnBinding(c);
        if (!binding || binding->IsUnionMember())
            continue;
        // A page sum is worked out by the page printing.
        const CString formula = binding->GetFormulaText();
        if (formula.IsEmpty() || IsSumInPageFormula(formula) || CompileColumnFormula(c, formula, errorShown))
            continue;
        if (errorShown && !*errorShown) {
            CMsgBatch::AddText(LoadStringById(kIdsFormulaError), 0);
            *errorShown = 1;
        }
    }
    return 1;
}

int CRegularForm::CompileColumnFormula(int target, const CString& text, int* firstError)
{
    (void)firstError; // the checks of the whole form report the first error
    return CheckFormulaForColumn(target, target, text);
}

// ownColumn: the column the formula computes; its own cells may not feed it
// (a formula being checked names no target but still has its column).
int CRegularForm::CheckFormulaForColumn(int target, int ownColumn, const CString& text)
{
    auto formula = std::make_unique<CCaseFormula>(0);
    if (!formula->SetFormula(text))
        return 0;
    formula->SetOwner(this);
    CUIntArray references;
    formula->CollectCellRefs(references);
    if (references.GetSize() == 0) {
        AddFormulaDetailLine("    ", text, GbkText("中必须包含表格单元。"));
        return 0;
    }
    for (int i = 0; i < references.GetSize(); ++i) {
        if (ownColumn >= 0 && int(references[i]) == ownColumn) {
            AddFormulaDetailLine("    ", text, GbkText("中的计算输出单元又为计算单元。"));
            return 0;
        }
        if (int(references[i]) >= GetColumnCount()) {
            CString range;
            range.Format("%d", GetColumnCount() - 1);
            AddFormulaDetailLine("   ", text, GbkText("中的计算单元序号超出范围:0--") + range + GbkText("。"));
            return 0;
        }
    }
    if (target < 0)
        return 1;
    if (CalcFeedsColumn(target, references)) {
        CMsgBatch::AddDetail(CString("    ") + LoadStringById(kIdsCalcConflict));
        return 0;
    }
    CCellCalc* old = FindCalcSetting(target);
    if (!MakeColumnCalc(target, references, 0, std::move(formula)))
        return 0;
    delete old;
    return 1;
}

int CRegularForm::MakeRowFormula(int kind, CString* formula) const
{
    int c1 = 0, c2 = 0;
    GetSelectedColumnRange(&c1, &c2);
    CStringArray parts;
    for (int c = c1; c <= c2; ++c) {
        if (c == rd->m_nCurCol)
            continue;
        CString part;
        part.Format("[%d]", c);
        parts.Add(part);
    }
    if (parts.GetSize() == 0 || (kind != CALC_AVERAGE && kind != CALC_PRODUCT && kind != CALC_SUM))
        return 0;
    CString joined;
    for (int i = 0; i < parts.GetSize(); ++i)
        joined += (i ? (kind == CALC_PRODUCT ? "*" : "+") : "") + parts[i];
    if (kind == CALC_AVERAGE && parts.GetSize() > 1)
        joined.Format("(%s)/%d", joined.GetString(), int(parts.GetSize()));
    *formula = joined;
    return 1;
}
