// The condition grid's input: keys, characters, the mouse, the drop lists and
// calendar, the column resize and the hover names.
#include "analysis/GeneralQueryForm.h"

#include "calc/DateFormat.h"
#include "forms/HoverTipWnd.h"
#include "forms/ProgramTips.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/StringList.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/MonthCalCtrl.h"
#include "platform/ui/UiConstants.h"
#include "units/Unit.h"

#include <algorithm>
#include <vector>

namespace {

// How near a divider the pointer starts a resize, in pixels.
constexpr int kResizeSlack = 2;
constexpr int kHoverHideDelay = 2000;
constexpr char kPickedDateLayout[] = "%m/%d/%Y %H:%M:%S";

} // namespace

// ---- keys and characters --------------------------------------------------------

void CGeneralQueryForm::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Keys need a current cell: the editor's text is stored under m_nCurRow, so a row outside 0 to
    // GetRowCount() - 1 ends the handling here.
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount())
        return;
    CWnd* parent = GetParent();
    const BOOL control = GetSafeHwnd() && (GetKeyState(VK_CONTROL) & 0x8000);
    if (GetSafeHwnd())
        HideCaret();
    CClientDC dc(DcWindow());
    switch (nChar) {
    case VK_BACK:
    case VK_DELETE:
        // Operator, link and pick-only value cells refuse edits by key, so deleting there only
        // beeps. Where it is allowed, OnCellChanged copies the editor's text into the row at once,
        // not when the cell is left.
        if (TakesTypedText()) {
            GetEditor()->OnKeyDown(nChar, &dc);
            OnCellChanged();
        } else {
            MessageBeep(UINT(-1));
        }
        break;
    case VK_TAB:
        // OnGetDlgCode claims all keys, so the dialog doesn't act on Tab, Enter or Escape by
        // itself while the grid has the focus. These three cases pass them on; under a parent that
        // is no CDialog, Tab does nothing.
        if (auto* dialog = dynamic_cast<CDialog*>(parent))
            dialog->NextDlgCtrl();
        break;
    case VK_RETURN:
        if (parent) {
            // The edit must be ended and stored before IDOK is sent, because the parent may read
            // the conditions while it handles the command. Escape sends IDCANCEL without this
            // step.
            CommitEdit();
            parent->SendMessage(WM_COMMAND, IDOK, 0);
        }
        break;
    case VK_ESCAPE:
        if (parent)
            parent->SendMessage(WM_COMMAND, IDCANCEL, 0);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        MoveHorizontally(nChar);
        break;
    case VK_UP:
        if (m_nCurRow > 0)
            SetCurrentCell(m_nCurRow - 1, m_nCurCol);
        break;
    case VK_DOWN:
        if (m_nCurRow + 1 < GetRowCount())
            SetCurrentCell(m_nCurRow + 1, m_nCurCol);
        break;
    // Without Ctrl these letters fall through to the default and reach the editor as ordinary
    // keys. With Ctrl, copying works in every cell, while cut and paste need a cell that takes
    // typed text and otherwise do nothing.
    case 'C':
    case 'V':
    case 'X':
        if (control) {
            if (nChar == 'C')
                GetEditor()->CopySelection();
            else if (TakesTypedText() && nChar == 'X') {
                GetEditor()->Cut(&dc, TRUE);
                OnCellChanged();
            } else if (TakesTypedText()) {
                PasteIntoEditor();
            }
            break;
        }
        [[fallthrough]];
    default:
        GetEditor()->OnKeyDown(nChar, &dc);
        break;
    }
    if (GetSafeHwnd()) {
        ShowCaret();
        PlaceCaret();
    }
}

// Left and Right serve both the caret and the grid. A result of 0 from the editor means it used
// the key; anything else moves to the neighbouring cell. Cells without typed text skip the editor
// and move at once.
void CGeneralQueryForm::MoveHorizontally(UINT key)
{
    CClientDC dc(DcWindow());
    // The editor moves its caret first; at its end the cell moves.
    if (TakesTypedText() && GetEditor()->OnKeyDown(key, &dc) == 0)
        return;
    // Column 0 is the field name, followed by operator, value and link for each group, the last
    // group having no link. Two groups give 3 * 2 - 1 = 5, the second group's value. Column 0 is
    // never entered, hence the test against 1 below.
    const int last = 3 * m_nGroups - 1;
    if (key == VK_LEFT && m_nCurCol > 1)
        SetCurrentCell(m_nCurRow, m_nCurCol - 1);
    else if (key == VK_RIGHT && m_nCurCol < last)
        SetCurrentCell(m_nCurRow, m_nCurCol + 1);
}

void CGeneralQueryForm::PasteIntoEditor()
{
    std::vector<BYTE> bytes;
    if (!GetClipboardData(CF_TEXT, bytes) || bytes.empty())
        return;
    // The bytes are passed on as a plain C string, so a terminator is added in case the block
    // doesn't end in one. An empty block has already returned above.
    bytes.push_back(0);
    CClientDC dc(DcWindow());
    GetEditor()->Paste(&dc, nullptr, CF_TEXT, reinterpret_cast<const char*>(bytes.data()));
    OnCellChanged();
}

void CGeneralQueryForm::OnChar(UINT nChar, UINT, UINT)
{
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount())
        return;
    // Backspace is a key; Tab, Enter and Escape were keys too.
    if (nChar < 0x20 || nChar == 0x7F)
        return;
    // In a cell that is only picked from, any printable character opens its list or calendar
    // instead of being typed.
    if (!TakesTypedText()) {
        DropCurrentList();
        return;
    }
    if (GetSafeHwnd())
        HideCaret();
    {
        // The inner block releases the device context before OnCellChanged, which sends a message
        // to the parent and may run its code.
        CClientDC dc(DcWindow());
        GetEditor()->OnChar(nChar, &dc);
    }
    OnCellChanged();
    if (GetSafeHwnd()) {
        ShowCaret();
        PlaceCaret();
    }
}

// ---- drop lists and the calendar ------------------------------------------------

void CGeneralQueryForm::HideDropButtons()
{
    if (m_listButton.GetSafeHwnd())
        m_listButton.Hide();
    if (m_calendarButton.GetSafeHwnd())
        m_calendarButton.Hide();
}

// Fills the list anew on each call, since the same button serves every cell. It sits at the
// current cell's top right corner, so m_nCurRow and m_nCurCol must be set first. At most one of
// the two drop buttons is up, and showing one hides the scroll bar, just as ShowScrollBarAt hides
// the buttons.
void CGeneralQueryForm::ShowListButton(const CStringArray& items)
{
    m_calendarButton.Hide();
    auto* list = new CStringList;
    for (int i = 0; i < items.GetSize(); ++i)
        list->AddTail(items[i]);
    m_listButton.SetValueList(list, TRUE);
    const CRect rc = CellRect(m_nCurRow, m_nCurCol);
    m_listButton.ShowAt(CPoint(rc.right, rc.top), m_nRowHeight);
    HideScrollBars();
}

void CGeneralQueryForm::ShowCalendarButton()
{
    m_listButton.Hide();
    const CRect rc = CellRect(m_nCurRow, m_nCurCol);
    m_calendarButton.ShowAt(CPoint(rc.right, rc.top), 0);
    HideScrollBars();
}

// What the current cell's drop button offers: the list's items, or the
// calendar; FALSE for nothing.
BOOL CGeneralQueryForm::CurrentDrop(CStringArray& items, BOOL* calendar) const
{
    *calendar = FALSE;
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount())
        return FALSE;
    const Row& r = m_rows[size_t(m_nCurRow)];
    // The column's place within its group decides: column 5 gives (5 - 1) % 3 = 1, a value cell.
    // Links always have choices, while operators count only if the row offers some.
    switch ((m_nCurCol - 1) % 3) {
    case kOperator: items.Copy(OperatorChoices(m_nCurRow)); return items.GetSize() > 0;
    case kLink: items.Copy(m_links); return TRUE;
    default:
        // A text row with known values offers them even when free entry is allowed too. Otherwise
        // only a date row whose datePart is 0 offers something, the calendar; other value cells
        // leave both outputs empty and return FALSE.
        if (r.type == kTypeText && r.hasValues) {
            for (const CString& value : r.values)
                items.Add(value);
            return TRUE;
        }
        *calendar = r.type == kTypeDate && r.datePart == 0;
        return *calendar;
    }
}

// Shows the button without opening it, as the pointer passes over the current cell or the cell
// becomes current. DropCurrentList makes the same choice through CurrentDrop but also opens the
// drop.
void CGeneralQueryForm::OfferDrop(CPoint point)
{
    if (!m_bFocused || !m_listButton.GetSafeHwnd())
        return;
    if (!CellRect(m_nCurRow, m_nCurCol).PtInRect(point)) {
        HideDropButtons();
        return;
    }
    CStringArray items;
    BOOL calendar = FALSE;
    if (!CurrentDrop(items, &calendar))
        HideDropButtons();
    else if (calendar)
        ShowCalendarButton();
    else
        ShowListButton(items);
}

void CGeneralQueryForm::DropCurrentList()
{
    if (!m_listButton.GetSafeHwnd())
        return;
    CStringArray items;
    BOOL calendar = FALSE;
    if (!CurrentDrop(items, &calendar))
        return;
    if (calendar) {
        ShowCalendarButton();
        m_calendarButton.ActivateBuddy();
    } else {
        ShowListButton(items);
        m_listButton.ActivateBuddy();
    }
}

void CGeneralQueryForm::TakeChoice()
{
    const int index = m_choiceList.GetCurSel();
    if (index < 0 || m_nCurRow < 0)
        return;
    const CString label = m_choiceList.GetItemLabel(index);
    CUnit* editor = GetEditor();
    // Picking the text already there leaves the editor and its caret alone, but the steps after
    // this still run.
    if (label != editor->GetText()) {
        editor->SetText(&label);
        editor->SetCaretOffset(label.GetLength());
    }
    OnCellChanged();
    OnChoiceTaken();
    if (GetSafeHwnd()) {
        // The open list had taken the focus, and OnKillFocus kept the edit uncommitted for that
        // case. Taking the focus back runs OnSetFocus, which loads the cell again from the text
        // just stored.
        SetFocus();
        PlaceCaret();
    }
}

void CGeneralQueryForm::TakeCalendarDay()
{
    m_calendar.CloseUp();
    m_calendarButton.Hide();
    COleDateTime day;
    // The calendar is already closed at this point, so a failed read of the selection leaves the
    // cell's text as it was.
    if (m_nCurRow < 0 || !m_calendar.GetCurSel(day))
        return;
    // Rebuilding the date from year, month and day sets the time to midnight. December 28, 2008
    // becomes "12/28/2008 00:00:00", which FormatDateText then turns into the row's own layout.
    CString text = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).Format(kPickedDateLayout);
    FormatDateText(text, m_rows[size_t(m_nCurRow)].format);
    CUnit* editor = GetEditor();
    if (text != editor->GetText()) {
        editor->SetText(&text);
        editor->SetCaretOffset(text.GetLength());
    }
    OnCellChanged();
    if (GetSafeHwnd())
        SetFocus();
}

// Reads the live editor text, not the stored cell, and returns a date marked invalid when there is
// no current row, the text is empty or it can't be parsed. Callers must check the status.
COleDateTime CGeneralQueryForm::GetCalendarDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount())
        return date;
    CString value = GetEditor()->GetText();
    if (value.IsEmpty())
        return date;
    NormalizeDateText(value, m_rows[size_t(m_nCurRow)].format);
    if (!date.ParseDateTime(value))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

BOOL CGeneralQueryForm::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kChoicePickedCommand) {
        TakeChoice();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CGeneralQueryForm::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Both code and control id must match, so notifications from other children go on to the base
    // class.
    if (header && header->code == MCN_SELECT && header->idFrom == CDropCalendar::kControlId) {
        TakeCalendarDay();
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// ---- the mouse --------------------------------------------------------------------

int CGeneralQueryForm::ResizeColumnAt(CPoint point) const
{
    // Dividers can be dragged only within the header row. The result is an index into m_widths: 0
    // for the names, 2 for the values, -1 for none.
    if (point.y < 0 || point.y >= m_nRowHeight)
        return -1;
    // With a slack of 2 the distance must be 0 or 1, so a divider at x = 154 answers to 153, 154
    // and 155.
    if (std::abs(point.x - m_widths[0]) < kResizeSlack)
        return 0;
    for (int g = m_nFirstGroup; g < m_nGroups; ++g) {
        const CRect value = CellRect(m_nTopRow, 2 + 3 * g);
        if (std::abs(point.x - value.right) < kResizeSlack)
            return 2;
    }
    return -1;
}

// The pen XORs the pixels, so drawing at the same x a second time restores them. Each line must
// therefore be drawn exactly twice; m_nResizeLine remembers where the one on screen is.
void CGeneralQueryForm::DrawResizeLine(int x)
{
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    CPen* old = dc.SelectObject(&pen);
    const int rop = dc.SetROP2(R2_XORPEN);
    dc.MoveTo(x, 0);
    dc.LineTo(x, client.bottom);
    dc.SetROP2(rop);
    dc.SelectObject(old);
}

void CGeneralQueryForm::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The capture keeps moves and the release coming when the pointer leaves the window;
    // OnLButtonUp gives it up.
    SetCapture();
    const int resize = ResizeColumnAt(point);
    if (resize >= 0) {
        m_nResizeColumn = resize;
        int left = 0;
        if (resize == 2)
            for (int g = m_nFirstGroup; g < m_nGroups; ++g) {
                // All value columns share one width, but the drag is measured from the left edge
                // of the one that was grabbed. The name column starts at 0.
                const CRect value = CellRect(m_nTopRow, 2 + 3 * g);
                if (std::abs(point.x - value.right) < kResizeSlack)
                    left = value.left;
            }
        m_nResizeLeft = left;
        m_nResizeLine = point.x;
        DrawResizeLine(m_nResizeLine);
        return;
    }
    int row = 0, column = 0;
    if (!HitCell(point, &row, &column))
        return;
    if (!m_bFocused) {
        // The focus makes the cell current; what the editor holds goes back
        // to its own cell first, and the clicked cell's text takes its place.
        CommitEdit();
        m_nCurRow = row;
        m_nCurCol = std::max(1, column);
        LoadCurrentCell();
        SetFocus();
        return;
    }
    // A press inside the cell being edited belongs to the editor; OnMouseMove and OnLButtonUp pass
    // it the rest of the drag.
    if (m_bActive && row == m_nCurRow && column == m_nCurCol) {
        CClientDC dc(this);
        HideCaret();
        GetEditor()->OnButtonDown(&dc, nFlags, point);
        ShowCaret();
        PlaceCaret();
        return;
    }
    SetCurrentCell(row, column);
}

// The new edge lies between 3 and 12 character widths right of the column's left edge.
int CGeneralQueryForm::ClampResize(int x) const
{
    return std::clamp(x, m_nResizeLeft + kMinValueChars * m_nCharWidth, m_nResizeLeft + kMaxValueChars * m_nCharWidth);
}

void CGeneralQueryForm::EndResize(CPoint point)
{
    DrawResizeLine(m_nResizeLine);
    const int width = ClampResize(point.x) - m_nResizeLeft;
    // The width is stored before PlaceEditor, which computes the cell from it. For index 2 this
    // resizes the value column of every group.
    m_widths[m_nResizeColumn] = width;
    m_nResizeColumn = -1;
    m_nResizeLine = -1;
    ::ClipCursor(nullptr);
    PlaceEditor();
    Invalidate(TRUE);
}

void CGeneralQueryForm::OnLButtonUp(UINT, CPoint point)
{
    if (m_nResizeColumn >= 0) {
        EndResize(point);
    } else if (m_bActive) {
        CClientDC dc(this);
        HideCaret();
        GetEditor()->OnButtonUp(&dc);
        ShowCaret();
    }
    ::ReleaseCapture();
}

void CGeneralQueryForm::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nResizeColumn >= 0) {
        // The first call erases the old line, the second draws the new one.
        DrawResizeLine(m_nResizeLine);
        m_nResizeLine = ClampResize(point.x);
        DrawResizeLine(m_nResizeLine);
        return;
    }
    if (nFlags & MK_LBUTTON) {
        if (m_bActive && TakesTypedText()) {
            CClientDC dc(this);
            HideCaret();
            GetEditor()->OnMouseMove(&dc, point);
            ShowCaret();
        }
        return;
    }
    if (ResizeColumnAt(point) >= 0) {
        SetCursor(LoadStandardCursor(IDC_SIZEWE));
        return;
    }
    TrackHoverName(point);
    CRect client;
    GetClientRect(&client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const BOOL rowsOverflow = m_nRowHeight * (GetRowCount() + 1) > client.Height();
    // The scroll bar appears only while the pointer is in the strip at the right edge, below the
    // header, and only if the header and rows together are taller than the window.
    if (rowsOverflow && point.x >= client.right - bar && point.y >= m_nRowHeight) {
        ShowScrollBarAt();
        return;
    }
    HideScrollBars();
    const BOOL overCurrent = m_nCurRow >= 0 && CellRect(m_nCurRow, m_nCurCol).PtInRect(point);
    if (overCurrent)
        OfferDrop(point);
    int row = 0, column = 0;
    const BOOL typed = HitCell(point, &row, &column) && (column - 1) % 3 == kValue && column > 0 &&
                       !(m_rows[size_t(row)].type == kTypeText && m_rows[size_t(row)].hasValues &&
                         !m_rows[size_t(row)].freeEntry);
    SetCursor(LoadStandardCursor(typed ? IDC_IBEAM : IDC_ARROW));
}

void CGeneralQueryForm::TrackHoverName(CPoint point)
{
    CHoverTipWnd* tip = GetProgramHoverTip();
    if (!tip || point.x >= m_widths[0] || point.y < m_nRowHeight)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    if (!tip->IsHotRectEmpty() && !tip->CheckCursor(screen))
        return;
    int row = 0, column = 0;
    if (!HitCell(point, &row, &column))
        return;
    const CString& name = m_rows[size_t(row)].display;
    CClientDC dc(this);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    const int width = dc.GetTextExtent(name).cx;
    if (old)
        dc.SelectObject(old);
    // DrawCellTexts insets a cell by one pixel on each side, so a name fits in two pixels less
    // than the column. At a width of 154, a name of 152 pixels gets no tip and one of 153 does.
    if (width <= m_widths[0] - 2)
        return;
    // The tip is tied to the whole name cell, in screen coordinates.
    CRect hot = CellRect(row, 0);
    ClientToScreen(&hot);
    tip->SetTip(name, hot, 0, kHoverHideDelay);
}
