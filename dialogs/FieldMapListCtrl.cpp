/*
 * Maps the fields of a source table onto those of a target, one row for each target field.
 * Focusing a row collects the source fields whose kind it can take and offers them in a drop-down;
 * a pick fills the source columns and clears the rule. The dialog is notified as rows are left and
 * entered. The mapping lives in the cell texts alone, and CollectMapping reads it from there.
 */
#include "dialogs/FieldMapListCtrl.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ClientDC.h"
#include "units/FieldType.h"

namespace {

constexpr UINT IDS_BINARY_OBJECT = 566;
constexpr char kMapNoSource[] = "[无]";
constexpr int kOleKind = 12;
constexpr int kFirstBinaryKind = 10;
constexpr int kLastBinaryKind = 14;

// For each target kind 0..15, the source kinds it takes after its own.
const std::vector<int> kAccepted[16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15},
    {1, 0, 2, 3, 4, 5, 6, 8, 9},
    {2, 1, 0, 3, 4, 5, 6, 8, 9, 15},
    {3, 2, 1, 0, 2, 4, 5, 6, 8, 9, 15},
    {4, 2, 1, 0, 2, 3, 5, 6, 8, 9, 15},
    {5, 2, 1, 0, 2, 3, 4, 5, 6, 8, 9, 15},
    {6, 2, 1, 0, 2, 3, 4, 5, 9},
    {7, 0},
    {8, 2, 1, 0, 2, 3, 4, 5, 9, 15},
    {9, 0},
    // Long-binary contents take their own kind (and, below, a plain long binary).
    {10}, {11}, {12}, {13}, {14},
    {15, 1, 2, 3, 4, 5, 8, 0},
};

// Titles and widths match by position, the widths counted in characters. InsertMapColumns expects
// eight of each.
const char* const kColumnTitles[] = {"目标字段", "类型", "长度", "源字段", "类型", "长度", "转换规则", ""};
const int kColumnUnits[] = {5, 5, 3, 5, 5, 3, 6, 3};

} // namespace

// Entry 0 is the kind itself, and the accepted list that follows starts with it again. Kind 7
// becomes 7, 7, 0. CollectCandidates starts at entry 1 and so still finds the own kind; the lists
// must keep beginning with it.
CFieldMapListCtrl::CFieldMapListCtrl()
{
    for (int kind = 0; kind < 16; ++kind) {
        m_compatible[size_t(kind)].Add(UINT(kind));
        for (int source : kAccepted[kind])
            m_compatible[size_t(kind)].Add(UINT(source));
    }
}

CString CFieldMapListCtrl::KindName(int kind)
{
    return kind >= 0 && kind < 16 ? GetFieldKindTitle(kind) : LoadStringById(IDS_BINARY_OBJECT);
}

void CFieldMapListCtrl::InsertMapColumns()
{
    // Pixels per character, used if the text cannot be measured. With a measured 16, the first
    // column is 5 * 16 = 80 wide.
    int unit = 14;
    {
        CClientDC dc(this);
        const CSize size = dc.GetTextExtent(CString::FromUtf8("长"));
        if (size.cx > 0)
            unit = size.cx;
    }
    for (int c = 0; c < 8; ++c)
        InsertColumn(c, CString::FromUtf8(kColumnTitles[c]), LVCFMT_LEFT, kColumnUnits[c] * unit);
}

void CFieldMapListCtrl::CollectCandidates(int row, CStringArray& candidates) const
{
    candidates.RemoveAll();
    // Missing field lists or a row out of range leave no candidates, and ShowCandidates then hides
    // the button.
    if (!m_pSourceFields || !m_pSourceKinds || !m_pTargetKinds || row < 0 || row >= m_pTargetKinds->GetSize())
        return;
    const int kind = int(m_pTargetKinds->GetAt(row));
    // Kinds above 15 have no table of their own and share that of kind 12.
    const CUIntArray& accepted = m_compatible[size_t(kind > 15 ? kOleKind : kind)];
    bool binaryRow = false;
    // True for target kinds 10 to 14, whose tables hold a binary kind. These rows also take
    // sources marked kNoKind.
    for (int i = 0; i < accepted.GetSize(); ++i)
        binaryRow = binaryRow || (int(accepted[i]) >= kFirstBinaryKind && int(accepted[i]) <= kLastBinaryKind);
    // Fields and kinds are matched by index, so the loop stops at the shorter list.
    for (size_t f = 0; f < m_pSourceFields->size() && int(f) < m_pSourceKinds->GetSize(); ++f) {
        const int sourceKind = int(m_pSourceKinds->GetAt(int(f)));
        bool ok = sourceKind == kNoKind && binaryRow;
        for (int i = 1; i < accepted.GetSize() && !ok; ++i)
            ok = int(accepted[i]) == sourceKind;
        if (ok)
            candidates.Add((*m_pSourceFields)[f].m_strName);
    }
    // The entry for no source goes in front, where OnCellChoice takes index 0 to mean clearing.
    // With no real candidate it is left out, so the list stays empty and no button shows.
    if (candidates.GetSize() > 0)
        candidates.InsertAt(0, CString::FromUtf8(kMapNoSource));
}

void CFieldMapListCtrl::SetSource(int row, int sourceIndex)
{
    // Nothing is checked here: the source lists must be set and the index must lie within both.
    const CDaoFieldInfo& field = (*m_pSourceFields)[size_t(sourceIndex)];
    SetItemText(row, kSourceName, field.m_strName);
    SetItemText(row, kSourceKind, KindName(int(m_pSourceKinds->GetAt(sourceIndex))));
    SetItemText(row, kSourceSize, FormatString("%d", int(field.m_lSize)));
}

void CFieldMapListCtrl::ClearSource(int row, BOOL withRule)
{
    // Counts on the source columns and the rule column being numbered in a row.
    for (int c = kSourceName; c <= (withRule ? kRule : kSourceSize); ++c)
        SetItemText(row, c, "");
}

void CFieldMapListCtrl::ChooseCandidate(int index)
{
    if (m_nFocused < 0 || index < 0 || index >= m_candidates.GetSize())
        return;
    OnCellChoice(m_nFocused, index, m_candidates[index]);
}

void CFieldMapListCtrl::OnCellChoice(int row, int index, const CString& label)
{
    // Picking the present source again changes nothing, so its rule is kept.
    if (label == GetItemText(row, kSourceName))
        return;
    if (index == 0) {
        ClearSource(row, TRUE);
    } else if (m_pSourceFields) {
        // Searched by name because a candidate's index is not the field's. If the first two of
        // three fields are unsuitable, the third is candidate 1 but field 2. With equal names the
        // first is taken.
        for (size_t f = 0; f < m_pSourceFields->size(); ++f)
            if ((*m_pSourceFields)[f].m_strName == label) {
                SetSource(row, int(f));
                SetItemText(row, kRule, "");
                break;
            }
    }
    // Sent as if the row were newly entered, because its source or rule has changed while it kept
    // the focus.
    NotifyDialog(kRowEntered);
}

void CFieldMapListCtrl::ShowCandidates()
{
    CollectCandidates(m_nFocused, m_candidates);
    if (m_candidates.GetSize() > 0)
        ShowDropButton(m_nFocused, kSourceName, m_candidates);
    else
        HideDropButton();
}

void CFieldMapListCtrl::OnFocusedRowChanged(int current, int previous)
{
    (void)previous;
    // Sent before m_nFocused changes, so the dialog can still deal with the old row; the entering
    // notice follows once the new row is stored. A row of -1 means no focus and gets no entering
    // notice.
    NotifyDialog(kRowLeaving);
    m_nFocused = current;
    if (current < 0) {
        HideDropButton();
        return;
    }
    NotifyDialog(kRowEntered);
    ShowCandidates();
}

void CFieldMapListCtrl::NotifyDialog(UINT code)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMHDR hdr;
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    hdr.code = code;
    // The header is a local, which is sound because SendMessage returns after the parent has
    // handled it; a posted message would outlive it.
    parent->SendMessage(WM_NOTIFY, WPARAM(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
}

int CFieldMapListCtrl::CollectMapping(CStringArray& targetFields, CStringArray& sourceFields,
                                      CStringArray& rules) const
{
    // Rows without a source are skipped in all three arrays together, so equal indexes belong to
    // one mapping. The arrays are appended to, not cleared, so the returned count includes
    // whatever targetFields already held.
    for (int row = 0; row < GetItemCount(); ++row) {
        const CString source = GetItemText(row, kSourceName);
        if (source.IsEmpty())
            continue;
        targetFields.Add(GetItemText(row, kTargetName));
        sourceFields.Add(source);
        rules.Add(GetItemText(row, kRule));
    }
    return targetFields.GetSize();
}

// The report and the progress controls swap visibility: showing one hides the other. Controls the
// dialog lacks are passed over.
void ShowTransferProgress(CWnd* dialog, BOOL show)
{
    constexpr int kReport = 1307, kProgress = 1308, kProgressLabel = 1309;
    for (int id : {kProgress, kProgressLabel})
        if (CWnd* w = dialog->GetDlgItem(id))
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (CWnd* report = dialog->GetDlgItem(kReport))
        report->ShowWindow(show ? SW_HIDE : SW_SHOW);
}
