// CTitleRowForm (kind 19): the one-row table of column titles heading the
// layout of a new view built from a data table. Its mode is 0 when made and
// 1 once the document has built it; it is stored behind the table's part.
// Only in mode 1 may the person change its columns (空列, 对照, merging):
// the commands that would give it a second row stay the table's own.
#pragma once

#include "grid/TableForm.h"

constexpr int kTitleRowFormKind = 19;

class CTitleRowForm : public CTableForm {
public:
    CTitleRowForm() = default;
    CTitleRowForm(IFormHostView* view, CDC* dc) : CTableForm(view, dc, 1.0f) {}

    int GetKind() const override { return kTitleRowFormKind; }
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    int GetTitleRowFlag() const override { return m_nMode; }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;

    int CanInsertColumnLikeLeft() const override;
    int CanInsertColumnLikeRight() const override;
    int CanInsertEmptyColumn() const override;
    int IsCellSideInnerLine(int side) override;
    int CanMergeWithRightCell() override;
    int CanMergeWithLowerCell() override;
    // The cell a column (side 1 right, 2 left) or a row (3 top, 4 bottom)
    // added along an edge makes gets an empty title binding.
    int AddEdgeColumn(int side, int width) override;
    int AddEdgeRow(int side, int height) override;

private:
    bool IsEditing() const { return m_nMode == 1; }
    int NewEdgeCellNode(int side) const;
    void BindNewTitleCell(int side);

    int m_nMode = 0;
};
