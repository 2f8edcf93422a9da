// Column services of the record area: what a column shows (as the property
// lines describe it), values written into cells of the current row with
// their undo record, and redrawing a cell, the selection or the form's top.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/UpdateGuard.h"
#include "grid/FormHostView.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoRecordset.h"
#include "units/FieldType.h"
#include "units/UndoRecordWriter.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cstring>

namespace {

// Describes the current column for display and writes values into the current row so that undo can
// replay them. PutFieldValues records the position, writes the cells while collecting their old
// and new texts, and hands these to RecordUndo. WriteCellTextsRecord lays such texts out as bytes,
// and ReplayCellTexts walks the same layout to put one side or the other back. The redraw methods
// at the end invalidate areas and do not paint themselves.
constexpr int kCellTexts = 0x1975;
constexpr UINT kIdsVariableLength = 567; // "可变长度"
constexpr int kContentIndependentStatistics = 0xA000;
constexpr int kSourceRecordHint = 4;
constexpr int kTopBandMargin = 2;

void AppendText(std::vector<BYTE>& bytes, const CString& text)
{
    bytes.insert(bytes.end(), text.GetString(), text.GetString() + text.GetLength());
    bytes.push_back(0);
}

} // namespace

// 0x1975 texts of cells of the current row: the n columns, then n old texts,
// then n new texts, each followed by a NUL.
namespace regular_cell_texts {
// Byte offsets in the record, whose type stands at 0. With two columns and the old texts "ab" and
// "c", the columns lie at 20, the old texts at 28 (5 bytes with their NULs) and the new ones at
// 33.
constexpr int kCount = 4;     // n
constexpr int kColumnsAt = 8; // kHead
constexpr int kOldTextsAt = 12, kNewTextsAt = 16;
constexpr int kHead = 20;
} // namespace regular_cell_texts

// Each answer appends five lines in a fixed order: title, name, kind, size, format; an empty
// string holds the place of what does not apply. Lines already in the list are kept. text is
// filled only for independent statistics, and 0 means that there is nothing to describe.
int CRegularForm::DescribeCurrentColumn(CStringArray& lines, CString& text)
{
    text.Empty();
    const int column = rd->m_nCurCol;
    const int field = column >= 0 && size_t(column) < rd->m_aColumnField.size() ? rd->m_aColumnField[size_t(column)] : -1;
    if (field < 0 || !rd->m_pFieldNames) {
        const CUnitField* binding = GetColumnBinding(column);
        if (IsColumnCalcTarget(column)) {
            const int kind = size_t(column) < rd->m_aColumnValueTypes.size() ? rd->m_aColumnValueTypes[size_t(column)] : 0;
            for (const CString& line : {CString::FromUtf8("计算"), CString(), GetFieldKindTitle(kind), CString(),
                                        GetColumnFormat(column)})
                lines.Add(line);
            return 1;
        }
        if (binding && binding->IsDefinition() &&
            binding->Definition().columnContentKind == kContentIndependentStatistics) {
            for (const CString& line :
                 {CString::FromUtf8("独立统计"), CString(), CString(), CString(), GetColumnFormat(column)})
                lines.Add(line);
            text = binding->Definition().textA;
            return 1;
        }
        return 0;
    }
    CString size;
    // A stored size of 0 means variable length, -1 means that the recordset is asked, and another
    // value is shown as it is. With -1 and no recordset field the size line stays empty.
    const int stored = size_t(field) < rd->m_aFieldSizes.size() ? rd->m_aFieldSizes[size_t(field)] : 0;
    if (stored == 0) {
        size = LoadStringById(kIdsVariableLength);
    } else if (stored == -1) {
        const int index = GetFieldToRecordset(field);
        if (rd->m_pRecordset && index >= 0) {
            CDaoFieldInfo info;
            rd->m_pRecordset->GetFieldInfo(index, info);
            size.Format("%d", int(info.m_lSize));
        }
    } else {
        size.Format("%d", stored);
    }
    for (const CString& line : {CString::FromUtf8("字段"), rd->m_pFieldNames->GetAt(field),
                                GetFieldKindTitle(rd->m_aFieldKinds[size_t(field)]), size, GetColumnFormat(column)})
        lines.Add(line);
    return 1;
}

int CRegularForm::UsesRecordHint()
{
    const CUnitField* binding = GetColumnBinding(rd->m_nCurCol);
    return binding && binding->IsDefinition() && binding->Definition().sourceKind == kSourceRecordHint;
}

int CRegularForm::PutFieldValues(const std::vector<int>& columns, const std::vector<int>& moreColumns,
                                 const std::vector<COleVariant>& values)
{
    // The current row must have a block of its own; a row at a non-zero offset, such as the append
    // row, is refused.
    CUnitArray* block = rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block ? BlockAt(rd->m_rows.Cur().block) : nullptr;
    if (!rd->m_pRecordset || !block)
        return 0;
    std::vector<int> all(columns);
    all.insert(all.end(), moreColumns.begin(), moreColumns.end());
    // The position goes into the undo data ahead of the texts, because replay restores it to find
    // the row they belong to.
    RecordActivePositionUndo();
    const RecordRowLayout layout = MakeRowLayout();
    CStringArray before, after;
    std::vector<int> written;
    // values run through columns first and then moreColumns: with {2, 5} and {7}, values[2] goes
    // to column 7. Surplus columns or values are ignored, and a column without a cell is skipped
    // together with its value.
    for (size_t i = 0; i < all.size() && i < values.size(); ++i) {
        const int column = all[i];
        CContentBlock* cell = block->GetCell(column);
        if (!cell)
            continue;
        before.Add(cell->GetText());
        block->SetCellFromVariant(values[i], column, GetColumnFormat(column), GetColumnFieldKind(column),
                                  layout.UnionOf(column), layout);
        // Read back from the cell, since the column's format decides which text the value became.
        after.Add(cell->GetText());
        written.push_back(column);
    }
    if (written.empty())
        return 0;
    RecordUndo(kCellTexts, &written, &before, &after);
    CUpdateGuard update(this);
    InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, 0, GetColumnCount() - 1);
    ReattachCurrentCell();
    return 1;
}

int CRegularForm::WriteCellTextsRecord(UndoRecordWriter& w, const std::vector<int>& columns,
                                       const CStringArray& before, const CStringArray& after)
{
    const int n = int(columns.size());
    std::vector<BYTE> texts;
    for (int i = 0; i < n; ++i)
        AppendText(texts, before[i]);
    // Taken between the two loops, so it is the size of the old texts alone and gives the start of
    // the new ones.
    const int oldLength = int(texts.size());
    for (int i = 0; i < n; ++i)
        AppendText(texts, after[i]);
    const int head = regular_cell_texts::kHead;
    for (int v : {n, head, head + 4 * n, head + 4 * n + oldLength})
        w.Int(v);
    for (int column : columns)
        w.Int(column);
    w.Bytes(texts.data(), int(texts.size()));
    return 1;
}

int CRegularForm::ReplayCellTexts(const BYTE* record, bool undo)
{
    namespace field = regular_cell_texts;
    if (!ReplayFits(0, field::kHead))
        return 1;
    // The texts belong to the row the position record in front of them names.
    ReplayPosition();
    const int n = RecordInt(record, field::kCount);
    // Bounding n by a quarter of the record length first keeps 4 * n from overflowing before
    // ReplayFits sees it.
    if (n <= 0 || n > rd->m_nReplayLength / 4 || !ReplayFits(field::kHead, 4 * n))
        return 1;
    int at = RecordInt(record, undo ? field::kOldTextsAt : field::kNewTextsAt);
    for (int i = 0; i < n; ++i) {
        // Each text ends at its NUL, which must lie inside the record.
        if (!ReplayFits(at, 1))
            return 1;
        const BYTE* start = record + at;
        const void* nul = std::memchr(start, 0, size_t(rd->m_nReplayLength - at));
        if (!nul)
            return 1;
        const int length = int(static_cast<const BYTE*>(nul) - start);
        SetCellTextAt(nullptr, rd->m_rows.Cur().row, RecordInt(record, field::kHead + 4 * i),
                      CString(reinterpret_cast<const char*>(start), length));
        at += length + 1;
    }
    InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, 0, GetColumnCount() - 1);
    ReattachCurrentCell();
    return 1;
}

void CRegularForm::RedrawCell(CDC* dc, int column)
{
    (void)dc;
    InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, column, column);
}

void CRegularForm::InvalidateSelection()
{
    if (!rd->m_bSelection)
        return;
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    GetSelectedRowRange(&r1, &r2);
    GetSelectedColumnRange(&c1, &c2);
    InvalidateCellRange(r1, r2, c1, c2);
}

void CRegularForm::InvalidateFormTop()
{
    RECT form;
    GetFormRect(&form);
    // The band reaches from the form's top to the origin, widened by 2 on each side. A form at (0,
    // 0) with right edge 400 and origin y 30 gives (-2, -2, 402, 32).
    const CRect band(form.left - kTopBandMargin, form.top - kTopBandMargin, form.right + kTopBandMargin,
                     GetOrigin().y + kTopBandMargin);
    InvalidateLogical(band);
}
