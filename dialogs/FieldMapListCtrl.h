// CFieldMapListCtrl: the field mapping of the transfer dialogs, one row per
// target field, in which the source field is picked from the type-compatible
// candidates of a drop-down and the conversion rule is shown. It tells its
// dialog through WM_NOTIFY: kRowLeaving just before the focused row changes,
// kRowEntered just after, and after a source field was picked.
#pragma once

#include "dialogs/DropCellList.h"
#include "platform/core/UIntArray.h"
#include "platform/dao/DaoInfos.h"

#include <array>
#include <vector>

class CFieldMapListCtrl : public CDropCellList {
public:
    static constexpr UINT kRowEntered = 1;
    static constexpr UINT kRowLeaving = 2;
    enum Column { kTargetName, kTargetKind, kTargetSize, kSourceName, kSourceKind, kSourceSize, kRule, kEmpty };
    static constexpr int kNoKind = 17;

    CFieldMapListCtrl();
    // The eight columns, widths in multiples of the width of "长".
    void InsertMapColumns();
    // Not owned; the dialog replaces them when it reloads a table.
    void SetSourceFields(const std::vector<CDaoFieldInfo>* fields, const CUIntArray* kinds)
    {
        m_pSourceFields = fields;
        m_pSourceKinds = kinds;
    }
    void SetTargetKinds(const CUIntArray* kinds) { m_pTargetKinds = kinds; }
    int GetFocusedRow() const { return m_nFocused; }
    // The names of the source fields the row may take, "[无]" first when any.
    void CollectCandidates(int row, CStringArray& candidates) const;
    // As picking candidate `index` of the focused row's drop-down.
    void ChooseCandidate(int index);
    // Fills columns 3 to 5 from the source field (kind name, size); column 6 emptied.
    void SetSource(int row, int sourceIndex);
    void ClearSource(int row, BOOL withRule);
    // Every row with a source field, in row order: its target field, source
    // field and rule. The number of such rows.
    int CollectMapping(CStringArray& targetFields, CStringArray& sourceFields, CStringArray& rules) const;

    // The names of kinds 0..15 and 17.
    static CString KindName(int kind);

protected:
    void OnFocusedRowChanged(int current, int previous) override;
    void OnCellChoice(int row, int index, const CString& label) override;

private:
    void NotifyDialog(UINT code);
    void ShowCandidates();
    std::array<CUIntArray, 16> m_compatible;
    const std::vector<CDaoFieldInfo>* m_pSourceFields = nullptr;
    const CUIntArray* m_pSourceKinds = nullptr;
    const CUIntArray* m_pTargetKinds = nullptr;
    CStringArray m_candidates;
    int m_nFocused = -1;
};

// Shows the progress bar and its label of a transfer dialog in place of its
// report, or the report again.
void ShowTransferProgress(CWnd* dialog, BOOL show);
