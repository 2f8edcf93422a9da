// Independent statistics columns: a column whose binding carries a SELECT of
// its own shows that statement's first value in every loaded row. The
// references [n] (a cell of the row) and {n} (a cell of the master row
// the form's lines belong to) go into the statement as literals of their fields' kinds,
// so no cell text can change what the statement does; it runs as one read
// statement per row.
#include "forms/RegularForm.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "db/SqlTextScan.h"
#include "db/ZarnRecordset.h"
#include "forms/SqlLiterals.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "units/UnitField.h"

#include <cctype>
#include <memory>

namespace {

constexpr int kContentIndependentStatistics = 0xA000;
constexpr UINT kIdsBadStatisticRefs = 617;
constexpr int kSnapshot = 4;

// A referenced cell: its text and its value as its field's type.
struct CellValue {
    CString text;
    COleVariant value;
    short daoType = dbText;
};

void AddOnce(CUIntArray& list, UINT value)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == value)
            return;
    list.Add(value);
}

// Names the column whose value cannot go into the statement: its field, or its place.
CString StatisticValueMessage(const CRegularForm& form, int column)
{
    const CUnitField* binding = form.GetColumnBinding(column);
    CString name = binding ? binding->GetFieldName() : CString();
    if (name.IsEmpty())
        name.Format("%d", column);
    return CString::FromUtf8("独立统计中，单元") + "[" + name + "]" + CString::FromUtf8("的值不是其字段类型的值。");
}

} // namespace

CString RefPlaceholder(UINT number, int square)
{
    CString text;
    text.Format(square ? "[%u]" : "{%u}", number);
    return text;
}

// Every placeholder of the pairs replaced in one pass: a value is never
// read again as a placeholder.
CString ReplaceRefPlaceholders(const CString& sql, const CStringArray& pairs)
{
    CString out;
    for (int i = 0; i < sql.GetLength();) {
        bool replaced = false;
        if (sql[i] == '[' || sql[i] == '{') {
            for (int k = 0; k + 1 < pairs.GetSize() && !replaced; k += 2) {
                const CString& name = pairs[k];
                if (sql.Mid(i, name.GetLength()) == name) {
                    out += pairs[k + 1];
                    i += name.GetLength();
                    replaced = true;
                }
            }
        }
        if (!replaced) {
            // A double-byte character is copied whole: its trail byte is no bracket.
            const int bytes = IsDBCSLeadByte(BYTE(sql[i])) && i + 1 < sql.GetLength() ? 2 : 1;
            out += sql.Mid(i, bytes);
            i += bytes;
        }
    }
    return out;
}

void ExtractStatisticRefs(const CString& text, int start, CUIntArray& numbers, int square)
{
    const char open = square ? '[' : '{', close = square ? ']' : '}';
    const int length = text.GetLength();
    for (int i = std::max(start, 0); i < length; ++i) {
        if (IsDBCSLeadByte(BYTE(text[i])) && i + 1 < length) {
            ++i;
            continue;
        }
        if (text[i] != open)
            continue;
        int k = i + 1;
        UINT number = 0;
        while (k < length && std::isdigit(static_cast<unsigned char>(text[k])) && number < 100000)
            number = number * 10 + UINT(text[k++] - '0');
        if (k > i + 1 && k < length && text[k] == close)
            AddOnce(numbers, number);
    }
}

int CRegularForm::CollectIndependentStatistics()
{
    CStringArray before;
    before.Copy(m_aStatSql);
    m_aStatSql.RemoveAll();
    m_aStatColumns.RemoveAll();
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CUnitField* binding = GetColumnBinding(c);
        if (!binding || !binding->IsDefinition()
            || binding->Definition().columnContentKind != kContentIndependentStatistics
            || binding->Definition().textA.IsEmpty())
            continue;
        m_aStatSql.Add(binding->Definition().textA);
        m_aStatColumns.Add(UINT(c));
    }
    // Other statements name other cells: their references are read again.
    bool same = before.GetSize() == m_aStatSql.GetSize();
    for (int i = 0; same && i < before.GetSize(); ++i)
        same = before[i] == m_aStatSql[i];
    if (!same)
        m_bStatRefsBuilt = 0;
    return GetColumnCount();
}

int CRegularForm::PrepareIndependentStatistics()
{
    if (m_bStatRefsBuilt)
        return 1;
    CUIntArray square, curly;
    for (int i = 0; i < m_aStatSql.GetSize(); ++i) {
        CString upper = m_aStatSql[i];
        upper.MakeUpper();
        int where = -1;
        if (!FindTopLevelKeyword(upper, "WHERE", &where) || where < 0)
            continue;
        ExtractStatisticRefs(upper, where, square, 1);
        ExtractStatisticRefs(upper, where, curly, 0);
    }
    m_aStatRefNumbers.Copy(square);
    int ok = 0;
    if (const CRegularForm* master = GetContainingForm()) {
        m_aStatMasterNumbers.Copy(curly);
        ok = master->MapUnitNumbersToColumns(curly, m_aStatMasterColumns);
        for (int i = 0; i < square.GetSize() && ok; ++i)
            ok = int(square[i]) < GetColumnCount();
        m_aStatRefColumns.Copy(square);
        if (!ok)
            CMsgBatch::AddStringId(kIdsBadStatisticRefs);
    } else if (curly.GetSize() > 0) {
        CMsgBatch::AddStringId(kIdsBadStatisticRefs);
    } else {
        ok = MapUnitNumbersToColumns(square, m_aStatRefColumns);
    }
    if (!ok) {
        m_aStatRefColumns.RemoveAll();
        m_aStatMasterColumns.RemoveAll();
        return 0;
    }
    m_bStatRefsBuilt = 1;
    return 1;
}

int CRegularForm::BuildStatisticReplacements(int row, int masterRow)
{
    m_aStatReplacements.RemoveAll();
    auto add = [this](const CRegularForm& form, int column, const CellValue& cell, UINT number, int square) {
        CString literal;
        if (!CellValueLiteral(cell.text, cell.value, cell.daoType, literal)) {
            CMsgBatch::AddText(StatisticValueMessage(form, column), TRUE);
            return false;
        }
        m_aStatReplacements.Add(RefPlaceholder(number, square));
        m_aStatReplacements.Add(literal);
        return true;
    };
    for (int i = 0; i < m_aStatRefColumns.GetSize() && i < m_aStatRefNumbers.GetSize(); ++i) {
        const int column = int(m_aStatRefColumns[i]);
        CellValue cell;
        GetCellTextAtRow(cell.text, row, column, &cell.value, &cell.daoType);
        if (!add(*this, column, cell, m_aStatRefNumbers[i], 1))
            return FALSE;
    }
    if (CRegularForm* master = GetContainingForm()) {
        // The master row this form's lines belong to (a combined form's row,
        // which is not the current one while the rows load or print), else
        // the given or the master's current row.
        CUnitArray* block = masterRow < 0 ? GetRowRecord() : nullptr;
        const int at = masterRow >= 0 ? masterRow : master->GetCurrentPosition().row;
        for (int i = 0; i < m_aStatMasterColumns.GetSize() && i < m_aStatMasterNumbers.GetSize(); ++i) {
            const int column = int(m_aStatMasterColumns[i]);
            CellValue cell;
            if (block)
                master->GetRowCellText(cell.text, block, column, &cell.value, &cell.daoType);
            else
                master->GetCellTextAtRow(cell.text, at, column, &cell.value, &cell.daoType);
            if (!add(*master, column, cell, m_aStatMasterNumbers[i], 0))
                return FALSE;
        }
    }
    return TRUE;
}

int CRegularForm::FillIndependentStatistics(CUnitArray* block, int rowIndex, int targetRow)
{
    if (m_aStatSql.GetSize() == 0)
        return FALSE;
    const bool usable = BuildStatisticReplacements(rowIndex, -1);
    m_aStatValues.assign(size_t(m_aStatSql.GetSize()), COleVariant());
    for (int i = 0; i < m_aStatSql.GetSize(); ++i) {
        const int column = int(m_aStatColumns[i]);
        CString text;
        if (usable && m_pProjectDb) {
            const CString sql = ReplaceRefPlaceholders(m_aStatSql[i], m_aStatReplacements);
            try {
                std::unique_ptr<CZarnRecordset> set(m_pProjectDb->OpenRecordset(kSnapshot, sql, 0, nullptr, nullptr));
                if (set && !set->IsEOF()) {
                    set->MoveFirst();
                    COleVariant& value = m_aStatValues[size_t(i)];
                    set->GetFieldValue(0, value);
                    text = VariantToCellText(value, GetColumnFormat(column));
                }
            } catch (CException* e) {
                e->Delete(); // a statement that fails leaves its cell empty
            }
        }
        if (targetRow < 0)
            SetBlockCellText(block, column, text);
        else
            SetCellTextAt(m_pDC, targetRow, column, text);
    }
    return TRUE;
}

void CRegularForm::FillLoadedStatistics(int rows)
{
    CollectIndependentStatistics();
    if (m_aStatSql.GetSize() == 0 || !PrepareIndependentStatistics() || !m_pRows)
        return;
    int row = 0;
    for (POSITION p = m_pRows->GetHeadPosition(); p && row < rows;) {
        CUnitArray* block = BlockAt(p);
        m_pRows->GetNext(p);
        FillIndependentStatistics(block, row, -1); // the loading redraws the rows
        RecalcDependentCells(row, &m_aStatColumns, 0, nullptr);
        row += block->GetRowSpan();
    }
}

int CRegularForm::FillBlockStatistics(CUnitArray* block, int statisticsRow)
{
    CUnitArray* const calcBlockBefore = m_pCalcBlock;
    m_pCalcBlock = block;
    const int filled = FillIndependentStatistics(block, statisticsRow, -1);
    m_pCalcBlock = calcBlockBefore;
    if (filled)
        RecalcDependentCells(-1, nullptr, 0, block);
    return filled;
}
