/*
 * Offers a drop-down choice inside one cell of a report list. ShowDropButton remembers the row and
 * a copy of the values, and a pick comes back as a command that PickChoice turns into OnCellChoice
 * for the derived list. The button and choice list are created at the first showing.
 */
#include "dialogs/DropCellList.h"

CDropCellList::~CDropCellList()
{
    // Both windows go while both objects still exist, as each was created with a pointer to the
    // other.
    if (m_choice.GetSafeHwnd())
        m_choice.DestroyWindow();
    if (m_spin.GetSafeHwnd())
        m_spin.DestroyWindow();
}

BOOL CDropCellList::EnsureDropControls()
{
    // The button is created last, so its handle shows that the choice list exists too.
    if (m_spin.GetSafeHwnd())
        return TRUE;
    CWnd* dialog = GetParent();
    if (!dialog || !m_choice.Create(kChoiceId, &m_spin, dialog) || !m_spin.Create(this, kSpinId, &m_choice))
        return FALSE;
    m_choice.SetNotifyWnd(this);
    return TRUE;
}

BOOL CDropCellList::ShowDropButton(int row, int column, const CStringArray& values)
{
    CRect cell;
    // Any failure also hides a button left from an earlier cell, so it cannot offer that cell's
    // values for this one.
    if (values.GetSize() == 0 || !GetSubItemRect(row, column, LVIR_BOUNDS, cell) || !EnsureDropControls()) {
        HideDropButton();
        return FALSE;
    }
    m_values.Copy(values);
    m_nRow = row;
    auto* list = new CStringList;
    for (int i = 0; i < values.GetSize(); ++i)
        list->AddTail(values[i]);
    m_spin.SetValueList(list, 1);
    m_spin.ShowAt(CPoint(cell.right, cell.top), cell.Height());
    return TRUE;
}

void CDropCellList::HideDropButton()
{
    if (m_spin.GetSafeHwnd())
        m_spin.Hide();
    m_nRow = -1;
}

BOOL CDropCellList::IsDropButtonVisible() const { return m_spin.GetSafeHwnd() && m_spin.IsWindowVisible(); }

void CDropCellList::PickChoice(int index)
{
    // Drops a pick made after hiding, when the row is -1, and an index of -1 from a list with no
    // selection.
    if (m_nRow < 0 || index < 0 || index >= m_values.GetSize())
        return;
    OnCellChoice(m_nRow, index, m_values[index]);
}

BOOL CDropCellList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kChoicePickedCommand) {
        PickChoice(m_choice.GetCurSel());
        return TRUE;
    }
    return CListCtrl::OnCommand(wParam, lParam);
}
