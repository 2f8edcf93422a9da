// The condition grid's window: its editors, drawing, current cell and scrolling.
#include "analysis/GeneralQueryForm.h"

#include "calc/DateFormat.h"
#include "forms/HoverTipWnd.h"
#include "forms/ProgramTips.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"
#include "units/DateTimeUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/ScreenScale.h"
#include "units/YesNoUnit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kGridWhite = RGB(255, 255, 255);
constexpr COLORREF kGridBlack = RGB(0, 0, 0);
// Text alignment per column: field, operator, value, link.
constexpr UINT kColumnAlign[4] = {DT_LEFT, DT_CENTER, DT_LEFT, DT_CENTER};
// A day of wide digits in the standard text, and its date part's length.
constexpr char kWidestDate[] = "12/28/2008 00:00:00";
constexpr int kDateOnlyLength = 10;
// The cell's borders and the editor's inset beside a value's text.
constexpr int kValueMargins = 4;
// The grid takes the keys an edit control would.
constexpr UINT kGridHasSetSel = 0x0008;

} // namespace

CGeneralQueryForm::~CGeneralQueryForm()
{
    // The tip is shared by the whole program and could otherwise stay on screen after the grid is
    // gone.
    if (CHoverTipWnd* tip = GetProgramHoverTip())
        tip->Hide();
}

// Builds one editor per kind and replaces any earlier set, so text held by the old editors is lost
// unless the caller saves it, as OnCreate does. The order of kinds matters to ChooseEditor, whose
// casts rely on each slot holding the class created here.
void CGeneralQueryForm::MakeEditors(const LOGFONTA& gridFont)
{
    // A unit reads a font's height as points; the grid's is in pixels, and
    // the editor draws in the cells' size only when it gets the points.
    LOGFONTA font = gridFont;
    // The negative sign asks for character height rather than cell height. At 96 dpi, 16 pixels
    // are 12 points, giving -12. The lower limit of 1 keeps a zero height from selecting the
    // system's default size.
    font.lfHeight = -std::max(1L, std::lround(CScreenScale::PixelsToPointsY(std::abs(int(gridFont.lfHeight)))));
    const CRect small(0, 0, 10, 10);
    m_editors[kTextEditor] = std::make_unique<CMaxLengthTextUnit>(small, this, &font, 0);
    m_editors[kYesNoEditor] = std::make_unique<CYesNoUnit>(small, this, &font, 0);
    m_editors[kDateEditor] = std::make_unique<CDateTimeUnit>(small, this, &font, 0);
    m_editors[kNumberEditor] = std::make_unique<CNumberUnit>(small, this, &font, 0);
    m_editors[kMoneyEditor] = std::make_unique<CMoneyUnit>(small, this, &font, 0);
    m_editorKind = kTextEditor;
}

// Puts the grid where a dialog template reserved room for it. The placeholder's rectangle comes in
// screen coordinates and must be converted to the dialog's before it can serve as a child
// position. Returns FALSE if the placeholder doesn't exist or the window can't be created.
BOOL CGeneralQueryForm::PlaceOver(CWnd* dialog, int placeholderId)
{
    CWnd* placeholder = dialog->GetDlgItem(placeholderId);
    if (!placeholder)
        return FALSE;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    placeholder->ShowWindow(SW_HIDE);
    return CreateEx(0, nullptr, nullptr,
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, rect, dialog,
                    UINT(kControlId));
}

// Sets up fonts, editors, measures and child controls in an order that matters: MeasureFont reads
// the font set here, InitColumnWidths needs the character width, and the scroll bar is placed
// below a header whose height must be known.
int CGeneralQueryForm::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A parent without a font of its own leaves the grid the font its
    // controls show, not the drawing's larger system font: the columns are
    // measured in it and must fit the dialog's place for the grid.
    CFont* gridFont = GetParent() ? GetParent()->GetFont() : nullptr;
    if (!gridFont)
        gridFont = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    LOGFONTA font{};
    gridFont->GetObject(sizeof(font), &font);
    SetFont(gridFont, FALSE);
    // Nothing is being edited yet: the editors take the parent's font.
    const CString kept = GetEditor()->GetText();
    const EditorKind kind = m_editorKind;
    // This discards the editors that held the current cell's text, which is why the text was read
    // beforehand. It is put back once ChooseEditor has picked and configured the new editor.
    MakeEditors(font);
    m_editorKind = kind;
    ChooseEditor();
    GetEditor()->SetText(&kept);
    MeasureFont();
    InitColumnWidths();
    CRect client;
    GetClientRect(&client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Created without WS_VISIBLE, so it stays hidden until ShowScrollBarAt positions and shows it.
    m_scrollBar.Create(WS_CHILD | SBS_VERT, CRect(client.right - bar, m_nRowHeight, client.right, client.bottom),
                       this, kScrollBarId);
    m_listButton.Create(this, kListButtonId, &m_choiceList);
    m_choiceList.Create(kChoiceListId, &m_listButton, GetParent() ? GetParent() : this);
    m_choiceList.SetNotifyWnd(this);
    m_calendar.Create(this);
    m_calendarButton.Create(this, CDropCalendar::kAnchorId, &m_calendar);
    m_calendar.SetAnchor(&m_calendarButton);
    return 0;
}

// One full-width character gives the unit for all column widths, and its height plus 2 pixels for
// the borders gives the row height. Both are at least 1, because VisibleRows and HitCell divide by
// the row height.
void CGeneralQueryForm::MeasureFont()
{
    CClientDC dc(this);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    const CSize size = dc.GetTextExtent(CString::FromUtf8("长"));
    if (old)
        dc.SelectObject(old);
    m_nCharWidth = std::max(1, int(size.cx));
    m_nRowHeight = std::max(1, int(size.cy) + 2);
}

// With a character width of 14 the names get 154 pixels, the operator and link columns 35 each,
// and the values at least 84. Date rows can widen the value column up to the same upper limit that
// a manual resize has.
void CGeneralQueryForm::InitColumnWidths()
{
    const int c = m_nCharWidth;
    m_widths[0] = 11 * c;
    m_widths[1] = 2 * c + c / 2;
    m_widths[2] = std::clamp(WidestDateValue(), 6 * c, kMaxValueChars * c);
    m_widths[3] = 2 * c + c / 2;
}

// Returns 0 without a window or without date rows, and the caller's clamp then falls back to its
// minimum. Only date rows are measured; long texts in other rows are cut with an ellipsis.
int CGeneralQueryForm::WidestDateValue()
{
    if (!GetSafeHwnd())
        return 0;
    CClientDC dc(this);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    int widest = 0;
    for (const Row& r : m_rows) {
        if (r.type != kTypeDate)
            continue;
        // The widest day of the row's layout, as the calendar puts it in.
        CString text = kWidestDate;
        if (r.format.IsEmpty())
            text = text.Left(kDateOnlyLength);
        else
            FormatDateText(text, r.format);
        widest = std::max(widest, int(dc.GetTextExtent(text).cx));
    }
    if (old)
        dc.SelectObject(old);
    // The text, the drop button beside it and the cell's borders.
    return widest ? widest + m_calendarButton.GetSize() + kValueMargins : 0;
}

void CGeneralQueryForm::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The bar was placed for the old size. Hiding it is enough, since ShowScrollBarAt computes its
    // position again the next time it is needed.
    HideScrollBars();
}

// ---- the editor --------------------------------------------------------------

BOOL CGeneralQueryForm::TakesTypedText() const
{
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount() || (m_nCurCol - 1) % 3 != kValue)
        return FALSE;
    const Row& r = m_rows[size_t(m_nCurRow)];
    // A text row with a value list is pick-only unless it allows free entry. Every other value
    // cell can be typed into.
    return !(r.type == kTypeText && r.hasValues && !r.freeEntry);
}

// Must run after each change of current cell and before text is loaded, since GetEditor follows
// m_editorKind. Operator, link and pick-only cells fail TakesTypedText and use the text editor
// whatever the row's type is.
void CGeneralQueryForm::ChooseEditor()
{
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount()) {
        m_editorKind = kTextEditor;
        return;
    }
    const Row& r = m_rows[size_t(m_nCurRow)];
    EditorKind kind = kTextEditor;
    if (TakesTypedText()) {
        if (r.type >= 1 && r.type <= 5)
            kind = kNumberEditor;
        else if (r.type == kTypeBoolean)
            kind = kYesNoEditor;
        else if (r.type == kTypeDate)
            kind = kDateEditor;
        else if (r.type == kTypeCurrency)
            kind = kMoneyEditor;
    }
    m_editorKind = kind;
    CUnit* editor = GetEditor();
    switch (kind) {
    case kNumberEditor:
        static_cast<CNumberUnit*>(editor)->SetNumberType(r.type);
        editor->SetFormatText(r.format);
        break;
    case kMoneyEditor: static_cast<CMoneyUnit*>(editor)->SetMoneyFormat(r.format); break;
    case kTextEditor:
        // The text editor is shared by all text cells, so the limit is set again on each choice.
        static_cast<CMaxLengthTextUnit*>(editor)->SetMaxLength(m_nMaxLength);
        editor->SetFormatText(r.format);
        break;
    default: editor->SetFormatText(r.format); break;
    }
}

// Stores the editor's text under the current row and column, so it must run before either of them
// changes. Unlike OnCellChanged it doesn't notify the parent, and it leaves m_bActive FALSE, so
// the cell is next drawn as plain text until the editor takes it up again.
void CGeneralQueryForm::CommitEdit()
{
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount())
        return;
    CUnit* editor = GetEditor();
    if (m_bActive && GetSafeHwnd()) {
        // The selection and the caret exist only while the editor is active in a real window;
        // without one, only the value is stored.
        editor->ClearSelection(nullptr);
        ::DestroyCaret();
    }
    editor->EndValueEdit();
    m_bActive = FALSE;
    // A column splits into group and part: column 5 gives (5 - 1) / 3 = 1 and (5 - 1) % 3 = 1, the
    // value of the second group.
    SetCellPart(m_nCurRow, (m_nCurCol - 1) / 3, Part((m_nCurCol - 1) % 3), editor->GetText());
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Runs after each edit, paste or pick, so the stored row keeps up with the editor while the edit
// goes on.
void CGeneralQueryForm::OnCellChanged()
{
    if (m_nCurRow < 0 || m_nCurRow >= GetRowCount())
        return;
    SetCellPart(m_nCurRow, (m_nCurCol - 1) / 3, Part((m_nCurCol - 1) % 3), GetEditor()->GetText());
    NotifyChanged();
}

void CGeneralQueryForm::NotifyChanged()
{
    if (!GetSafeHwnd())
        return;
    Invalidate(FALSE);
    // The parent learns of the change through WM_NOTIFY with kChangedCode. SendMessage waits, so
    // the parent's handler runs before this returns and already finds the new text in the row.
    if (CWnd* parent = GetParent()) {
        NMHDR header{};
        header.hwndFrom = m_hWnd;
        header.idFrom = UINT_PTR(GetDlgCtrlID());
        header.code = kChangedCode;
        parent->SendMessage(WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
    }
}

// Moves the editor onto the current cell's present rectangle. It has to be repeated after whatever
// shifts that rectangle, such as scrolling or a resize, and OnPaint repeats it before drawing.
void CGeneralQueryForm::PlaceEditor()
{
    if (m_nCurRow < 0 || !GetSafeHwnd())
        return;
    CUnit* editor = GetEditor();
    CRect rc = CellRect(m_nCurRow, m_nCurCol);
    rc.left += 1;
    rc.top += 1;
    // Placing moves the text back to its start; the caret stays where it was.
    const int caret = editor->GetCaretOffset();
    editor->SetRect(rc, 0, 1);
    editor->SetBackColorRaw(kGridWhite);
    editor->ResetTextPosition();
    // The text may have become shorter than the remembered offset, so the offset is limited to its
    // length.
    editor->SetCaretOffset(std::min(caret, editor->GetText().GetLength()));
}

void CGeneralQueryForm::PlaceCaret()
{
    if (!m_bActive || !m_bFocused || !GetSafeHwnd())
        return;
    const CRect rc = CellRect(m_nCurRow, m_nCurCol);
    // A cell scrolled out to the left has a rectangle of width 0 and can't hold a caret.
    if (rc.Width() < 2)
        return;
    CClientDC dc(this);
    POINT at{rc.left, rc.top};
    GetEditor()->GetCharPos(&at, &dc, GetEditor()->GetCaretOffset());
    // Creating a caret replaces the one before it and starts hidden, hence the ShowCaret at the
    // end.
    CreateSolidCaret(1, std::max(1, m_nRowHeight - 2));
    // A caret position outside the visible part of a long text is held at the cell's edge, so the
    // caret never blinks over a neighbouring cell.
    SetCaretPos(CPoint(std::clamp<int>(at.x, rc.left, rc.right - 1), rc.top + 1));
    ShowCaret();
}

// Moves the edit to another cell: store the old cell, switch, choose the editor, load the new
// text, then scroll it into view. Rows out of range are ignored, while columns are clamped, so the
// name column leads to the first operator. With force the same cell is loaded again, as OnSetFocus
// needs after CommitEdit has ended the edit.
void CGeneralQueryForm::SetCurrentCell(int row, int column, BOOL force)
{
    if (row < 0 || row >= GetRowCount())
        return;
    column = std::clamp(column, 1, 3 * m_nGroups - 1);
    // The last group has no link cell.
    if ((column - 1) / 3 == m_nGroups - 1 && (column - 1) % 3 == kLink)
        column -= 1;
    if (!force && row == m_nCurRow && column == m_nCurCol)
        return;
    if (GetSafeHwnd())
        HideCaret();
    // Has to come before the two assignments below, or the old cell's text would be written into
    // the new cell.
    CommitEdit();
    m_nCurRow = row;
    m_nCurCol = column;
    ChooseEditor();
    CUnit* editor = GetEditor();
    const CString part = GetCellPart(row, (column - 1) / 3, Part((column - 1) % 3));
    editor->SetText(&part);
    // The caret starts behind the last character, so typing continues the existing text.
    editor->SetCaretOffset(part.GetLength());
    editor->BeginValueEdit();
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        // Groups scroll as a whole. A group left of the view becomes the first one; if the cell's
        // right edge is cut off, the view moves on by just one group, and never past the cell's
        // own group.
        const int group = (column - 1) / 3;
        if (group < m_nFirstGroup)
            ScrollToGroup(group);
        else if (CellRect(row, column).right > client.right && group > m_nFirstGroup)
            ScrollToGroup(m_nFirstGroup + 1);
        // The row is scrolled only as far as needed. With 5 visible rows, going to row 10 makes 10
        // - 5 + 1 = 6 the top row, and row 10 is the last one in view.
        if (row < m_nTopRow)
            ScrollToRow(row);
        else if (row >= m_nTopRow + VisibleRows())
            ScrollToRow(row - VisibleRows() + 1);
        // The editor takes over the cell's drawing only while the grid has the focus; otherwise
        // DrawCellTexts draws the cell like the others.
        m_bActive = m_bFocused;
        PlaceEditor();
        if (m_bFocused)
            OfferDrop(CellRect(row, column).CenterPoint());
        Invalidate(FALSE);
        ShowCaret();
    }
}

// Counts the full rows below the header, which takes one row height itself. One pixel may be
// missing from the last row: a height of 119 with rows of 20 gives 120 / 20 - 1 = 5. The result is
// at least 1, so paging always moves.
int CGeneralQueryForm::VisibleRows() const
{
    if (!GetSafeHwnd())
        return std::max(1, GetRowCount());
    CRect client;
    GetClientRect(&client);
    return std::max(1, (client.Height() + 1) / m_nRowHeight - 1);
}

// ---- focus --------------------------------------------------------------------

void CGeneralQueryForm::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bFocused = TRUE;
    // SetCurrentCell starts with CommitEdit, which writes the editor's text into the current cell.
    // The editor must therefore hold that cell's text before the focus arrives, which is why
    // OnLButtonDown loads it before calling SetFocus.
    if (m_nCurRow >= 0)
        SetCurrentCell(m_nCurRow, m_nCurCol, TRUE);
}

void CGeneralQueryForm::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    m_bFocused = FALSE;
    // A focus taken by an open drop-down is no leave: the pick follows.
    const BOOL listOpen = m_choiceList.GetSafeHwnd() && m_choiceList.IsWindowVisible();
    const BOOL calendarOpen = m_calendar.GetSafeHwnd() && m_calendar.IsWindowVisible();
    // With a drop-down open, the edit has to survive, because TakeChoice and TakeCalendarDay put
    // the pick into the same editor.
    if (!listOpen && !calendarOpen)
        CommitEdit();
    if (!listOpen)
        m_listButton.Hide();
    if (!calendarOpen)
        m_calendarButton.Hide();
    if (CHoverTipWnd* tip = GetProgramHoverTip())
        tip->Hide();
}

// Claiming all keys brings arrows, Tab, Enter and Escape to OnKeyDown, which must then do the
// dialog's part for the last three.
UINT CGeneralQueryForm::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | kGridHasSetSel | DLGC_WANTCHARS; }

// ---- drawing ------------------------------------------------------------------

CString CGeneralQueryForm::HeaderText(int column) const
{
    if (column == 0)
        return m_headers[0];
    const int part = (column - 1) % 3;
    CString text = m_headers[1 + part];
    // Numbers count from 1 and follow the value title only: column 5 lies in group index 1 and
    // gets a "2".
    if (part == kValue && HasGroupNumbers()) {
        CString number;
        number.Format("%d", (column - 1) / 3 + 1);
        text += number;
    }
    return text;
}

int CGeneralQueryForm::ColumnWidth(int column) const
{
    if (column <= 0)
        return m_widths[0];
    const int part = (column - 1) % 3;
    // The last group has nothing to link to, so its link column takes no room.
    if (part == kLink && (column - 1) / 3 == m_nGroups - 1)
        return 0;
    return m_widths[1 + part];
}

// Gives a cell's place under the current scroll position. The top row lies one row height down,
// below the header, and rows above it come out at y = 0 or less. Columns of groups scrolled out to
// the left get an empty rectangle, so hit tests fail and drawing skips them.
CRect CGeneralQueryForm::CellRect(int row, int column) const
{
    const int y = (row - m_nTopRow + 1) * m_nRowHeight;
    if (column <= 0)
        return CRect(0, y, m_widths[0], y + m_nRowHeight);
    const int group = (column - 1) / 3;
    if (group < m_nFirstGroup)
        return CRect(0, y, 0, y + m_nRowHeight);
    // With widths of 154, 35, 84 and 35 and no scrolling, column 5 starts at 154 + 1 * 154 + 35 =
    // 343 and ends at 427.
    int x = m_widths[0] + (group - m_nFirstGroup) * (m_widths[1] + m_widths[2] + m_widths[3]);
    for (int part = 0; part < (column - 1) % 3; ++part)
        x += m_widths[1 + part];
    return CRect(x, y, x + ColumnWidth(column), y + m_nRowHeight);
}

// Maps any point to the nearest cell and fails only when there are no rows. The header counts as
// the top row, points below the last row as that row, and points beyond the right edge as the last
// value column. Callers that need an exact hit must check CellRect themselves.
BOOL CGeneralQueryForm::HitCell(CPoint point, int* row, int* column) const
{
    if (m_rows.empty())
        return FALSE;
    // One row height is taken off for the header: with rows of 20, y = 65 gives 65 / 20 - 1 = 2,
    // the third row in view.
    const int below = point.y < m_nRowHeight ? 0 : point.y / m_nRowHeight - 1;
    *row = std::min(GetRowCount() - 1, m_nTopRow + below);
    if (point.x < m_widths[0]) {
        *column = 0;
        return TRUE;
    }
    int x = m_widths[0];
    for (int c = 1 + 3 * m_nFirstGroup; c < 3 * m_nGroups; ++c) {
        x += ColumnWidth(c);
        if (point.x < x) {
            *column = c;
            return TRUE;
        }
    }
    *column = 3 * m_nGroups - 1;
    return TRUE;
}

BOOL CGeneralQueryForm::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // The header is left out because DrawGrid fills it on each paint; erasing it white first would
    // only flicker.
    client.top = m_nRowHeight;
    pDC->FillSolidRect(&client, kGridWhite);
    return TRUE;
}

void CGeneralQueryForm::DrawGrid(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The body is wiped here, not only on erase: a paint without erase would
    // draw each text over the one before (an editor's, left aligned), "==".
    dc->FillSolidRect(CRect(0, m_nRowHeight, client.right, client.bottom), kGridWhite);
    dc->FillSolidRect(CRect(0, 0, client.right, m_nRowHeight), GetSysColor(COLOR_BTNFACE));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kGridBlack);
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The header: titles and dividers, the dividers on to the window's edge.
    CRect head(0, 0, m_widths[0], m_nRowHeight);
    dc->DrawText(HeaderText(0), &head, flags);
    int x = m_widths[0];
    // Runs past the last real column and repeats the group's widths there, so that empty header
    // cells fill the rest of the window.
    for (int c = 1 + 3 * m_nFirstGroup; x < client.right; ++c) {
        dc->FillSolidRect(CRect(x - 1, 0, x, m_nRowHeight), shadow);
        dc->FillSolidRect(CRect(x, 0, x + 1, m_nRowHeight), light);
        const int width = c < 3 * m_nGroups ? ColumnWidth(c) : m_widths[1 + (c - 1) % 3];
        if (width <= 0) {
            // A width of 0 doesn't move x forward. Giving up a full group past the end keeps the
            // loop finite even if all widths are 0.
            if (c >= 3 * m_nGroups + 3)
                break;
            continue;
        }
        if (c < 3 * m_nGroups) {
            CRect cell(x, 0, x + width, m_nRowHeight);
            dc->DrawText(HeaderText(c), &cell, flags);
        }
        x += width;
    }
    // The body: lines under every row and dividers between the columns.
    const COLORREF line = GetSysColor(COLOR_3DLIGHT);
    int right = m_widths[0];
    for (int c = 1 + 3 * m_nFirstGroup; c < 3 * m_nGroups; ++c)
        right += ColumnWidth(c);
    // The added 1 stands for the header's row. Lines and dividers stop below the last row, or at
    // the window's edge if that comes first.
    const int bottom = std::min<int>(client.bottom, (GetRowCount() - m_nTopRow + 1) * m_nRowHeight);
    for (int y = m_nRowHeight - 1; y < bottom; y += m_nRowHeight)
        dc->FillSolidRect(CRect(0, y, std::min<int>(right, client.right), y + 1), line);
    for (int c = 0, edge = 0; c < 3 * m_nGroups && edge < client.right; ++c) {
        // The name column stays in place while groups scroll. With m_nFirstGroup at 1, columns 1
        // to 3 are skipped and add nothing to the edge.
        if (c > 0 && c <= 3 * m_nFirstGroup)
            continue;
        edge += ColumnWidth(c);
        if (ColumnWidth(c) > 0)
            dc->FillSolidRect(CRect(edge - 1, m_nRowHeight, edge, bottom), line);
    }
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The area right of the columns and below the rows is filled last, in the button colour, to
    // set it off from the white cells.
    if (right < client.right)
        dc->FillSolidRect(CRect(right, m_nRowHeight, client.right, client.bottom), face);
    if (bottom < client.bottom)
        dc->FillSolidRect(CRect(0, bottom, client.right, client.bottom), face);
}

void CGeneralQueryForm::DrawCellTexts(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kGridBlack);
    for (int row = m_nTopRow; row < GetRowCount(); ++row) {
        // Stops at the first row that starts below the window, so a partly visible last row is
        // still drawn.
        if ((row - m_nTopRow + 1) * m_nRowHeight > client.bottom)
            break;
        for (int c = 0; c < 3 * m_nGroups; ++c) {
            if (c > 0 && (c - 1) / 3 < m_nFirstGroup)
                continue;
            CRect cell = CellRect(row, c);
            if (cell.left >= client.right)
                break;
            // The active cell is left to the editor, which OnPaint calls afterwards; drawing it
            // here too would put two texts on top of each other.
            if (cell.Width() < 2 || (m_bActive && row == m_nCurRow && c == m_nCurCol))
                continue;
            const CString text = c == 0 ? m_rows[size_t(row)].display
                                        : GetCellPart(row, (c - 1) / 3, Part((c - 1) % 3));
            // The inset keeps the text off the grid lines, which run along each cell's right and
            // bottom pixels.
            cell.left += 1;
            cell.top += 1;
            cell.right -= 1;
            cell.bottom -= 1;
            dc->DrawText(text, &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | kColumnAlign[c ? 1 + (c - 1) % 3 : 0]);
        }
    }
}

// Draws in layers: grid, cell texts, then the editor over the current cell. The caret is hidden
// meanwhile, because painting under a visible caret would leave traces of it.
void CGeneralQueryForm::OnPaint()
{
    CPaintDC dc(this);
    HideCaret();
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    DrawGrid(&dc);
    DrawCellTexts(&dc);
    if (old)
        dc.SelectObject(old);
    // A current row scrolled above the top would fall on the header, so its editor isn't drawn.
    if (m_bFocused && m_nCurRow >= 0 && m_nCurRow >= m_nTopRow) {
        m_bActive = TRUE;
        const CRect cell = CellRect(m_nCurRow, m_nCurCol);
        if (cell.Width() >= 2) {
            CRect inner = cell;
            inner.DeflateRect(1, 1);
            // When m_bActive was still FALSE, DrawCellTexts has already drawn this cell, and the
            // fill removes that text before the editor draws its own.
            dc.FillSolidRect(&inner, kGridWhite);
            PlaceEditor();
            GetEditor()->Redraw(&dc, &inner);
            dc.DrawFocusRect(&cell);
        }
    }
    ShowCaret();
    PlaceCaret();
}

// ---- scrolling ----------------------------------------------------------------

void CGeneralQueryForm::ScrollPosition(int& position, int value)
{
    if (value == position)
        return;
    // The buttons were placed beside the cell's old rectangle and would stay there while the cell
    // moves away.
    HideDropButtons();
    position = value;
    PlaceEditor();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CGeneralQueryForm::ScrollToRow(int row)
{
    // Only keeps the top on an existing row, or 0 in an empty grid. The scroll bar and wheel
    // handlers apply their tighter limit before calling this.
    ScrollPosition(m_nTopRow, std::clamp(row, 0, std::max(0, GetRowCount() - 1)));
}

// Needs at least one group, as the clamp's upper bound would otherwise fall below 0.
void CGeneralQueryForm::ScrollToGroup(int group) { ScrollPosition(m_nFirstGroup, std::clamp(group, 0, m_nGroups - 1)); }

void CGeneralQueryForm::HideScrollBars()
{
    if (m_scrollBar.GetSafeHwnd() && m_scrollBar.IsWindowVisible())
        m_scrollBar.ShowWindow(SW_HIDE);
}

void CGeneralQueryForm::ShowScrollBarAt()
{
    CRect client;
    GetClientRect(&client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    HideDropButtons();
    m_scrollBar.MoveWindow(client.right - bar, m_nRowHeight, bar, std::max(0, int(client.bottom) - m_nRowHeight));
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // Windows lets the thumb reach nMax - nPage + 1. With 20 rows and a page of 5 that is 16, the
    // same limit OnVScroll and OnMouseWheel compute for the top row.
    info.nMax = GetRowCount();
    info.nPage = UINT(VisibleRows());
    info.nPos = m_nTopRow;
    m_scrollBar.SetScrollInfo(&info, TRUE);
    m_scrollBar.ShowWindow(SW_SHOW);
}

void CGeneralQueryForm::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int page = VisibleRows();
    // The limit lies one row further than a full last page needs: with 20 rows and 5 visible, the
    // top can reach 16, which leaves one empty row at the end.
    const int last = std::max(0, GetRowCount() - page + 1);
    int top = m_nTopRow;
    switch (nSBCode) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = int(nPos); break;
    default: return;
    }
    ScrollToRow(std::clamp(top, 0, last));
    // The bar doesn't move its thumb by itself, so it is set to the row actually reached after
    // clamping.
    if (m_scrollBar.GetSafeHwnd())
        m_scrollBar.SetScrollPos(m_nTopRow, TRUE);
}

BOOL CGeneralQueryForm::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int last = std::max(0, GetRowCount() - VisibleRows() + 1);
    // Each wheel message moves one row whatever its size, and a positive delta, the wheel turned
    // forward, goes up.
    ScrollToRow(std::clamp(m_nTopRow + (zDelta > 0 ? -1 : 1), 0, last));
    return TRUE;
}

// The host passes on messages the grid's window doesn't get itself. A mouse move there means the
// pointer is outside the grid, so the scroll bar is put away; idle time lets the shared tip check
// itself.
void CGeneralQueryForm::OnHostMessage(UINT message)
{
    if (message == WM_KICKIDLE)
        OnKickIdle();
    else if (message == WM_MOUSEMOVE)
        HideScrollBars();
}

void CGeneralQueryForm::OnKickIdle()
{
    if (CHoverTipWnd* tip = GetProgramHoverTip())
        tip->OnIdleCheck();
}
