// Independent statistics columns: a column whose binding carries a SELECT of
// its own shows that statement's first value in every loaded row. The
// references [n] (a cell of the row) and {n} (a cell of the master row
// the form's lines belong to) go into the statement as literals of their fields' kinds,
// so no cell text can change what the statement does; it runs as one read
// statement per row.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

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
    rd->m_pStatistics->Collect();
    return GetColumnCount();
}

void CRegularFormStatistics::Collect()
{
    const CRegularForm& f = m_form;
    CStringArray before;
    before.Copy(m_sql);
    m_sql.RemoveAll();
    m_columns.RemoveAll();
    for (int c = 0; c < f.GetColumnCount(); ++c) {
        const CUnitField* binding = f.GetColumnBinding(c);
        if (!binding || !binding->IsDefinition()
            || binding->Definition().columnContentKind != kContentIndependentStatistics
            || binding->Definition().textA.IsEmpty())
            continue;
        m_sql.Add(binding->Definition().textA);
        m_columns.Add(UINT(c));
    }
    // Other statements name other cells: their references are read again.
    bool same = before.GetSize() == m_sql.GetSize();
    for (int i = 0; same && i < before.GetSize(); ++i)
        same = before[i] == m_sql[i];
    if (!same)
        m_refsBuilt = 0;
}

int CRegularFormStatistics::Prepare()
{
    const CRegularForm& f = m_form;
    if (m_refsBuilt)
        return 1;
    CUIntArray square, curly;
    for (int i = 0; i < m_sql.GetSize(); ++i) {
        CString upper = m_sql[i];
        upper.MakeUpper();
        int where = -1;
        if (!FindTopLevelKeyword(upper, "WHERE", &where) || where < 0)
            continue;
        ExtractStatisticRefs(upper, where, square, 1);
        ExtractStatisticRefs(upper, where, curly, 0);
    }
    m_refNumbers.Copy(square);
    int ok = 0;
    if (const CRegularForm* master = f.GetContainingForm()) {
        m_masterNumbers.Copy(curly);
        ok = master->MapUnitNumbersToColumns(curly, m_masterColumns);
        for (int i = 0; i < square.GetSize() && ok; ++i)
            ok = int(square[i]) < f.GetColumnCount();
        m_refColumns.Copy(square);
        if (!ok)
            CMsgBatch::AddStringId(kIdsBadStatisticRefs);
    } else if (curly.GetSize() > 0) {
        CMsgBatch::AddStringId(kIdsBadStatisticRefs);
    } else {
        ok = f.MapUnitNumbersToColumns(square, m_refColumns);
    }
    if (!ok) {
        m_refColumns.RemoveAll();
        m_masterColumns.RemoveAll();
        return 0;
    }
    m_refsBuilt = 1;
    return 1;
}

int CRegularFormStatistics::BuildReplacements(int row, int masterRow)
{
    CRegularForm& f = m_form;
    m_replacements.RemoveAll();
    auto add = [this](const CRegularForm& form, int column, const CellValue& cell, UINT number, int square) {
        CString literal;
        if (!CellValueLiteral(cell.text, cell.value, cell.daoType, literal)) {
            CMsgBatch::AddText(StatisticValueMessage(form, column), TRUE);
            return false;
        }
        m_replacements.Add(RefPlaceholder(number, square));
        m_replacements.Add(literal);
        return true;
    };
    for (int i = 0; i < m_refColumns.GetSize() && i < m_refNumbers.GetSize(); ++i) {
        const int column = int(m_refColumns[i]);
        CellValue cell;
        f.GetCellTextAtRow(cell.text, row, column, &cell.value, &cell.daoType);
        if (!add(f, column, cell, m_refNumbers[i], 1))
            return FALSE;
    }
    if (CRegularForm* master = f.GetContainingForm()) {
        // The master row this form's lines belong to (a combined form's row,
        // which is not the current one while the rows load or print), else
        // the given or the master's current row.
        CUnitArray* block = masterRow < 0 ? f.GetRowRecord() : nullptr;
        const int at = masterRow >= 0 ? masterRow : master->GetCurrentPosition().row;
        for (int i = 0; i < m_masterColumns.GetSize() && i < m_masterNumbers.GetSize(); ++i) {
            const int column = int(m_masterColumns[i]);
            CellValue cell;
            if (block)
                master->GetRowCellText(cell.text, block, column, &cell.value, &cell.daoType);
            else
                master->GetCellTextAtRow(cell.text, at, column, &cell.value, &cell.daoType);
            if (!add(*master, column, cell, m_masterNumbers[i], 0))
                return FALSE;
        }
    }
    return TRUE;
}

int CRegularFormStatistics::Fill(CUnitArray* block, int rowIndex, int targetRow)
{
    CRegularForm& f = m_form;
    if (m_sql.GetSize() == 0)
        return FALSE;
    const bool usable = BuildReplacements(rowIndex, -1);
    m_values.assign(size_t(m_sql.GetSize()), COleVariant());
    for (int i = 0; i < m_sql.GetSize(); ++i) {
        const int column = int(m_columns[i]);
        CString text;
        if (usable && f.rd->m_pProjectDb) {
            const CString sql = ReplaceRefPlaceholders(m_sql[i], m_replacements);
            try {
                std::unique_ptr<CZarnRecordset> set(f.rd->m_pProjectDb->OpenRecordset(kSnapshot, sql, 0, nullptr, nullptr));
                if (set && !set->IsEOF()) {
                    set->MoveFirst();
                    COleVariant& value = m_values[size_t(i)];
                    set->GetFieldValue(0, value);
                    text = VariantToCellText(value, f.GetColumnFormat(column));
                }
            } catch (CException* e) {
                e->Delete(); // a statement that fails leaves its cell empty
            }
        }
        if (targetRow < 0)
            f.SetBlockCellText(block, column, text);
        else
            f.SetCellTextAt(f.GetDC(), targetRow, column, text);
    }
    return TRUE;
}

void CRegularFormStatistics::FillLoaded(int rows)
{
    CRegularForm& f = m_form;
    f.CollectIndependentStatistics();
    if (m_sql.GetSize() == 0 || !Prepare() || !f.rd->m_rows.List())
        return;
    int row = 0;
    for (POSITION p = f.rd->m_rows.List()->GetHeadPosition(); p && row < rows;) {
        CUnitArray* block = f.BlockAt(p);
        f.rd->m_rows.List()->GetNext(p);
        Fill(block, row, -1); // the loading redraws the rows
        f.RecalcDependentCells(row, &m_columns, 0, nullptr);
        row += block->GetRowSpan();
    }
}

int CRegularFormStatistics::FillBlock(CUnitArray* block, int statisticsRow)
{
    CRegularForm& f = m_form;
    CUnitArray* const calcBlockBefore = f.rd->m_pCalcBlock;
    f.rd->m_pCalcBlock = block;
    const int filled = Fill(block, statisticsRow, -1);
    f.rd->m_pCalcBlock = calcBlockBefore;
    if (filled)
        f.RecalcDependentCells(-1, nullptr, 0, block);
    return filled;
}
