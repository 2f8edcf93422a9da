/*
 * Runs a pane that edits one unit's binding through a pointer to the owner's slot, so a newly made
 * binding reaches the owner at once. The drop-down command toggles it: ShowForUnit has the derived
 * class load the values and moves them into the controls, while ApplyAndHide validates, fills an
 * empty slot, stores and hides. CreatePane has to succeed before the pane is shown, and SetUnit
 * picks the slot that the next load or apply uses.
 */
#include "dialogs/BindingPane.h"

#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"
#include "units/SpinButton.h"
#include "units/UnitField.h"

#include <string>

namespace {
enum : int { IDC_PANE_MARKER = 1110, IDC_PANE_INPUT_LIST = 1111, IDC_PANE_EXPAND = 1108 };
constexpr char kExpandText[] = "扩展 >>";
constexpr char kShrinkText[] = "<< 缩减";
} // namespace

CRect PaneRectBeside(const CRect& anchor, CSize size, const CRect& desktop)
{
    // For an anchor (300,560)-(320,580), a size of 200 by 100 and a desktop 600 high, this gives
    // (120,580)-(320,680). That passes the bottom, so the pane moves by 560 - 680 = -120 and ends
    // at the anchor's top.
    CRect pane(anchor.right - size.cx, anchor.bottom, anchor.right, anchor.bottom + size.cy);
    if (pane.bottom > desktop.bottom)
        pane.OffsetRect(0, anchor.top - pane.bottom);
    if (pane.left <= desktop.left)
        pane.OffsetRect(desktop.left - pane.left, 0);
    return pane;
}

CBindingPane::CBindingPane(UINT idd, CUnitField** slot, CZarnDoc* doc, CWnd* parent)
    : CDialog(idd, parent), m_ppBinding(slot), m_pDoc(doc)
{
    MapNotify(BN_CLICKED, IDC_PANE_EXPAND, &CBindingPane::OnExpandClicked);
    MapNotify(EN_CHANGE, IDC_PANE_INPUT_LIST, &CBindingPane::SetModified);
}

void CBindingPane::SetUnit(CUnitField** slot, int, BOOL unitEmpty)
{
    m_ppBinding = slot;
    m_bUnitEmpty = unitEmpty;
}

BOOL CBindingPane::CreatePane(CWnd* parent)
{
    if (!Create(m_nIDTemplate, parent))
        return FALSE;
    HidePanel();
    return TRUE;
}

BOOL CBindingPane::IsPanelVisible() { return GetSafeHwnd() && IsWindowVisible(); }

void CBindingPane::HidePanel()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

BOOL CBindingPane::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_inputList.SubclassDlgItem(IDC_PANE_INPUT_LIST, this);
    GetWindowRect(&m_rcFull);
    // The compact size stops at the marker's left edge; without a marker both sizes are equal.
    m_rcCompact = m_rcFull;
    if (CWnd* marker = GetDlgItem(IDC_PANE_MARKER)) {
        CRect edge;
        marker->GetWindowRect(&edge);
        m_rcCompact.right = edge.left;
    }
    // Starts shrunk: the input list lies inside the full rectangle.
    SetWindowPos(nullptr, 0, 0, m_rcFull.Width(), m_rcFull.Height(), SWP_NOZORDER | SWP_NOMOVE);
    SetExpanded(FALSE);
    HidePanel();
    // FALSE keeps the dialog from giving its first control the focus while the pane is hidden.
    return FALSE;
}

// Judged from the window positions, not from a flag: both top corners of the list must lie in the
// pane. PtInRect excludes the right edge, so for a list ending at 400 the last pixel tested is
// 399.
BOOL CBindingPane::IsExpanded() const
{
    CRect pane, list;
    GetWindowRect(&pane);
    m_inputList.GetWindowRect(&list);
    return pane.PtInRect(list.TopLeft()) && pane.PtInRect(CPoint(list.right - 1, list.top));
}

// Toggles the size: the present state decides the new one, and `show` only says whether the pane
// is visible afterwards. OnInitDialog relies on this by setting the full size first, which the
// call then shrinks.
void CBindingPane::SetExpanded(BOOL show)
{
    const BOOL shrink = IsExpanded();
    const CRect& size = shrink ? m_rcCompact : m_rcFull;
    SetWindowPos(nullptr, 0, 0, size.Width(), size.Height(), SWP_NOZORDER | SWP_NOMOVE);
    SetDlgItemText(IDC_PANE_EXPAND, CString::FromUtf8(shrink ? kExpandText : kShrinkText));
    OnExpandedChanged(!shrink);
    ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CBindingPane::PutInputList(const CStringList& list)
{
    CString text;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        if (!text.IsEmpty())
            text += "\r\n";
        text += list.GetNext(pos);
    }
    m_inputList.SetText(text);
}

BOOL CBindingPane::TakeInputList(CStringList& list)
{
    // ShowForUnit clears the edit flag after filling the box, so only later edits replace the
    // list; otherwise it stays untouched.
    if (!m_inputList.GetModify())
        return FALSE;
    list.RemoveAll();
    for (int i = 0; i < m_inputList.GetLineCount(); ++i) {
        const CString line = m_inputList.GetLine(i);
        if (!line.IsEmpty())
            list.AddTail(line);
    }
    return TRUE;
}

void CBindingPane::EnableItem(int id, BOOL enable)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable);
}

void CBindingPane::CheckTextLength(CDataExchange* pDX, const CString& text, int limit, const char* field)
{
    // Only saving is checked, and a text of exactly `limit` passes. Fail aborts the exchange, so
    // UpdateData returns FALSE and ApplyAndHide leaves the pane open.
    if (!pDX->m_bSaveAndValidate || text.GetLength() <= limit)
        return;
    const std::string message =
        std::string("“") + field + "”最多" + std::to_string(limit) + "个字符（一个汉字算两个）。";
    AfxMessageBox(CString::FromUtf8(message), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

void CBindingPane::PlaceBesideAnchor()
{
    CRect anchor;
    m_pAnchor->GetWindowRect(&anchor);
    CRect pane;
    GetWindowRect(&pane);
    const CRect desktop(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const CRect at = PaneRectBeside(anchor, pane.Size(), desktop);
    SetWindowPos(nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CBindingPane::ShowForUnit()
{
    // Emptied first, so the previous unit's lines cannot remain if LoadValues puts nothing into
    // the box.
    m_inputList.SetText(CString());
    LoadValues(m_ppBinding ? *m_ppBinding : nullptr);
    UpdateData(FALSE);
    m_inputList.SetModify(FALSE);
    // A pane already open is refilled where it stands, which keeps a position the user dragged it
    // to.
    if (!IsPanelVisible()) {
        if (m_pAnchor && m_pAnchor->GetSafeHwnd())
            PlaceBesideAnchor();
        ShowWindow(SW_SHOW);
    }
    // Filling the box can raise EN_CHANGE, which sets this flag, so it is reset only after the
    // controls are filled.
    m_bModified = FALSE;
    UpdateControls();
}

// Returns 1 when the values were stored or the pane was hidden anyway. It returns 0, with the pane
// still open, when validation fails, there is no slot or no binding could be made.
int CBindingPane::ApplyAndHide()
{
    m_dragStart = CPoint(-1, -1);
    if (!IsPanelVisible())
        return 1;
    if (!UpdateData(TRUE) || !m_ppBinding)
        return 0;
    // Made only after validation, so refused input leaves an empty slot empty.
    if (!*m_ppBinding)
        *m_ppBinding = NewBinding();
    if (!*m_ppBinding)
        return 0;
    StoreValues(**m_ppBinding);
    HidePanel();
    if (m_bModified && m_pDoc && !m_pDoc->IsModified()) {
        m_pDoc->MarkModified(TRUE);
        m_pDoc->NotePendingChange();
    }
    ReleaseCapture();
    return 1;
}

BOOL CBindingPane::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A zero lParam sets this command apart from a control's notification, which carries the
    // control's window handle.
    if (wParam == kDropDownCommand && lParam == 0) {
        IsPanelVisible() ? (void)ApplyAndHide() : ShowForUnit();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Enter applies; Esc leaves the pane open rather than drop what was typed.
void CBindingPane::OnOK() { ApplyAndHide(); }

void CBindingPane::OnCancel() {}

void CBindingPane::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    ClientToScreen(&point);
    m_dragStart = point;
}

void CBindingPane::OnMouseMove(UINT flags, CPoint point)
{
    if (!(flags & MK_LBUTTON) || m_dragStart.x == -1)
        return;
    // Screen coordinates are used because the client origin moves with the pane. From a start of
    // (100,100), a move to (110,95) shifts the pane by 10 and -5, and that point becomes the next
    // start.
    ClientToScreen(&point);
    CRect pane;
    GetWindowRect(&pane);
    SetWindowPos(nullptr, pane.left + point.x - m_dragStart.x, pane.top + point.y - m_dragStart.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    m_dragStart = point;
}

void CBindingPane::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    m_dragStart = CPoint(-1, -1);
}
