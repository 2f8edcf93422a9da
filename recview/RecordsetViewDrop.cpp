// The drop-downs of a record list cell: the value list of a field whose
// design offers one, and the calendar of a date field. A picked value goes
// into the current cell as typed text, committed with the row.
#include "recview/RecordsetView_p.h"

#include "calc/DateFormat.h"
#include "project/ZarnDoc.h"
#include "platform/core/PtrArray.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/MonthCalCtrl.h"

#include <algorithm>

namespace {

// DAO's type number for a date field, compared with the entries of m_arrDaoTypes.
constexpr short kDropDaoDate = 8;
// The text of a picked day, turned into the column's format afterwards.
constexpr char kCalendarDayLayout[] = "%m/%d/%Y %H:%M:%S";

} // namespace

int CRecordsetView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Button and drop-down are given each other's address, so the button can be created before its
    // list. The list is a child of the view's parent where there is one, so SetNotifyWnd is needed
    // to direct its picks to this view, where OnCommand takes them.
    m_spinList.Create(this, kListButtonId, &m_wndChoiceList);
    m_wndChoiceList.Create(kChoiceListId, &m_spinList, GetParent() ? GetParent() : this);
    m_wndChoiceList.SetNotifyWnd(this);
    m_wndCalendar.Create(this);
    m_spinCalendar.Create(this, CDropCalendar::kAnchorId, &m_wndCalendar);
    m_wndCalendar.SetAnchor(&m_spinCalendar);
    return 0;
}

// The list stays the property of the design, so callers must not delete it. Null means that the
// column has no field or the field has no list.
const CStringList* CRecordsetView::GetColumnChoices(int column) const
{
    const int field = FieldOfColumn(column);
    if (field < 0 || field >= int(m_design->choiceLists.size()))
        return nullptr;
    return m_design->choiceLists[size_t(field)].get();
}

BOOL CRecordsetView::IsChoiceOnly(int column) const
{
    const int field = FieldOfColumn(column);
    // GetColumnChoices comes first because it rules out a negative field before choiceFree is
    // indexed. A field beyond the end of choiceFree counts as free to take other values.
    return GetColumnChoices(column) && field < m_design->choiceFree.GetSize() && !m_design->choiceFree[field];
}

CRect CRecordsetView::CurrentCellClientRect() const
{
    CRect cell = CurrentCellRect();
    if (!cell.IsRectEmpty() && GetSafeHwnd())
        cell.OffsetRect(-GetDeviceScrollPosition());
    return cell;
}

void CRecordsetView::ShowDropButton(BOOL dropNow)
{
    // The buttons belong to a focused view on an editable column; in any other state a call to
    // show one hides them instead.
    if (!m_spinList.GetSafeHwnd() || GetFocus() != this || !IsColumnEditable(m_nCurCol)) {
        HideDropButtons();
        return;
    }
    const CRect cell = CurrentCellClientRect();
    const CStringList* design = GetColumnChoices(m_nCurCol);
    const BOOL isDate = m_arrDaoTypes[m_nCurCol] == kDropDaoDate;
    if (cell.IsRectEmpty() || (!design && !isDate)) {
        HideDropButtons();
        return;
    }
    const CPoint corner(cell.right, cell.top);
    // The date is tested first, so a date field gets the calendar even if its design has a value
    // list.
    if (isDate) {
        m_spinList.Hide();
        m_spinCalendar.ShowAt(corner, 0, cell.Size());
        if (dropNow)
            m_spinCalendar.ActivateBuddy();
        return;
    }
    m_spinCalendar.Hide();
    // An SQL list offers the records of its statement; an empty one nothing.
    CStringList* list = nullptr;
    // Says who frees the list: one loaded from a statement is handed over to m_spinList, while the
    // design's own list is only lent. An empty loaded list is never handed over and so is deleted
    // here.
    BOOL owned = FALSE;
    if (CZarnDoc* doc = GetOwnerDoc())
        list = doc->LoadSqlChoiceList(design, nullptr, nullptr);
    if (list) {
        owned = TRUE;
        if (list->IsEmpty()) {
            delete list;
            m_spinList.Hide();
            return;
        }
    } else {
        list = const_cast<CStringList*>(design);
    }
    m_spinList.SetValueList(list, owned);
    // The button's height is limited to the row height, so it does not reach into the row below.
    m_spinList.ShowAt(corner, std::min(m_spinList.GetSize(), m_nRowHeight), cell.Size());
    if (dropNow)
        m_spinList.ActivateBuddy();
}

void CRecordsetView::HideDropButtons()
{
    // A button stays while its drop-down is open. The window handles are tested first, so this may
    // be called before the controls exist.
    if (m_spinList.GetSafeHwnd() && !(m_wndChoiceList.GetSafeHwnd() && m_wndChoiceList.IsWindowVisible()))
        m_spinList.Hide();
    if (m_spinCalendar.GetSafeHwnd() && !(m_wndCalendar.GetSafeHwnd() && m_wndCalendar.IsWindowVisible()))
        m_spinCalendar.Hide();
}

void CRecordsetView::PutEditText(const CString& text)
{
    // Text equal to what the cell shows is no edit, so picking the same value again does not mark
    // the column as edited.
    if (!m_pRecordset || !IsColumnEditable(m_nCurCol) || text == GetCellText(m_nCurRow, m_nCurCol))
        return;
    // The arrays must have their size before the column's entries are set below.
    SizeEditArrays();
    SetUnitText(m_nCurCol, text);
    m_arrEditTexts[m_nCurCol] = text;
    m_arrEdited[m_nCurCol] = 1;
    if (GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::OnChoiceListPick()
{
    const int index = m_wndChoiceList.GetCurSel();
    if (index >= 0)
        PutEditText(m_wndChoiceList.GetItemLabel(index));
    if (GetSafeHwnd())
        SetFocus();
}

void CRecordsetView::OnCalendarSelect()
{
    m_wndCalendar.CloseUp();
    m_spinCalendar.Hide();
    COleDateTime day;
    if (m_wndCalendar.GetCurSel(day) && m_nCurCol >= 0 && m_nCurCol < GetColumnCount()) {
        // Only the day is taken and the time set to midnight: 5 March 2024 becomes "03/05/2024
        // 00:00:00", which FormatDateText then turns into the column's format.
        CString text = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).Format(kCalendarDayLayout);
        FormatDateText(text, m_arrFormats[m_nCurCol]);
        PutEditText(text);
    }
    if (GetSafeHwnd())
        SetFocus();
}

// Invalid for a blank cell: the calendar then opens on today.
COleDateTime CRecordsetView::GetCalendarDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    if (m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return date;
    CString text = GetCellText(m_nCurRow, m_nCurCol);
    if (text.IsEmpty())
        return date;
    // The cell shows the date in its column's format, so the text is normalized before it is
    // parsed; text that still cannot be parsed gives an invalid date, like a blank cell.
    NormalizeDateText(text, m_arrFormats[m_nCurCol]);
    if (!date.ParseDateTime(text))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

BOOL CRecordsetView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kChoicePickedCommand) {
        OnChoiceListPick();
        return TRUE;
    }
    return CScrollView::OnCommand(wParam, lParam);
}

BOOL CRecordsetView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // MCN_SELECT comes only when the user picks a day. MCN_SELCHANGE also comes while paging
    // through the months and would close the calendar too early.
    if (header && header->code == MCN_SELECT && header->idFrom == CDropCalendar::kControlId) {
        OnCalendarSelect();
        return TRUE;
    }
    return CScrollView::OnNotify(wParam, lParam, pResult);
}

// A focus taken by an open drop-down keeps its button: the pick follows.
void CRecordsetView::OnKillFocus(CWnd* pNewWnd)
{
    CScrollView::OnKillFocus(pNewWnd);
    HideDropButtons();
    m_cellUnit->HideUnitCaret();
}
