/*
 * Runs a two-column property grid in one window: it draws labels and values, scrolls them and
 * edits one value at a time. Two text units serve all rows. The painter draws the cells at rest,
 * while the editor holds the current cell's live text until StoreEditorText copies it into the
 * cell. SetCurrentCell stores the old cell before it loads the new one, and losing the focus
 * stores and commits. Rows must be supplied and the grid activated before anything is drawn or
 * edited.
 */
#include "propgrid/InputForm.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "units/CharFormatChange.h"
#include "units/MaxLengthTextUnit.h"

#include <cstdlib>

namespace {

constexpr int kUnitFlags = 4;
constexpr int kScreenLogPixels = 96;
constexpr int kPointsPerInch = 72;
constexpr int kWheelNotch = 120;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

CInputForm::CInputForm() : m_crDisabled(GetSysColor(COLOR_BTNFACE))
{
    // The clipboard commands reach the grid while it has the focus, before the form view.
    MapCommand(Cmd::kEditCopy, &CInputForm::OnEditCopy);
    MapCommand(Cmd::kEditCut, &CInputForm::OnEditCut);
    MapCommand(Cmd::kEditPaste, &CInputForm::OnEditPaste);
    MapUpdateUI(Cmd::kEditCopy, &CInputForm::OnUpdateEditCopy);
    MapUpdateUI(Cmd::kEditCut, &CInputForm::OnUpdateEditCut);
    MapUpdateUI(Cmd::kEditPaste, &CInputForm::OnUpdateEditPaste);
}

CInputForm::~CInputForm() { ClearLookups(); }

BOOL CInputForm::Create(UINT id, CWnd* parent, const RECT* rect)
{
    // Without a rectangle the window starts empty and relies on a later resize, which OnSize
    // follows.
    const CRect rc = rect ? CRect(*rect) : CRect(0, 0, 0, 0);
    return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER, rc, parent, id);
}

int CInputForm::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // Needed before the strip below is computed, and again wherever the value column has to end
    // short of the bar.
    m_nScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    CRect client;
    GetClientRect(&client);
    const CRect strip(client.right - m_nScrollWidth, 0, client.right, client.bottom);
    m_scrollBar.Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBS_VERT | SBS_LEFTALIGN, strip, this,
                       kScrollBarId);
    // Button and list refer to each other. The list is a member, so its address can be handed over
    // before its own window is created.
    m_dropButton.Create(this, kDropButtonId, &m_choiceList);
    // An owner set before creation is kept; otherwise the parent serves, or the grid itself when
    // it has none.
    if (!m_pOwnerWnd)
        m_pOwnerWnd = GetParent() ? GetParent() : this;
    m_choiceList.Create(kChoiceListId, &m_dropButton, m_pOwnerWnd);
    m_choiceList.SetNotifyWnd(this);

    // The font must be settled before the row height is measured and the two text units are built,
    // as all of them use m_font.
    CFont* font = GetParent() ? GetParent()->GetFont() : nullptr;
    if (font)
        font->GetObject(sizeof(m_font), &m_font);
    else
        GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_font), &m_font);
    MeasureRowHeight();
    const CRect small(0, 0, 10, 10);
    // The small rectangle is only a start; DrawCell gives the unit its real cell each time.
    m_pEditor = std::make_unique<CMaxLengthTextUnit>(small, this, &m_font, kUnitFlags);
    m_pPainter = std::make_unique<CMaxLengthTextUnit>(small, this, &m_font, kUnitFlags);
    return 0;
}

void CInputForm::MeasureInCellFont(const std::function<void(CDC&)>& measure)
{
    LOGFONT drawn = m_font;
    // Takes the height as points and converts it to pixels at 96 dpi, rounded to the nearest by
    // adding half of 72: 11 gives (1056 + 36) / 72 = 15. The negative sign asks for character
    // height rather than cell height.
    drawn.lfHeight = -(std::abs(m_font.lfHeight) * kScreenLogPixels + kPointsPerInch / 2) / kPointsPerInch;
    CClientDC dc(this);
    CFont font;
    font.CreateFontIndirect(&drawn);
    CFont* old = dc.SelectObject(&font);
    measure(dc);
    // The old font goes back before the local one is destroyed, which must not happen while it is
    // selected.
    dc.SelectObject(old);
}

// The row height comes from the font's metrics alone; the label column's
// width needs a glyph measured, which waits until rows are shown.
void CInputForm::MeasureRowHeight()
{
    MeasureInCellFont([this](CDC& dc) {
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        // The extra pixel is for the rule under each row; GetCellRect leaves it out of the cell.
        m_nRowHeight = tm.tmHeight + 1;
    });
}

void CInputForm::Activate()
{
    // A negative width means not measured yet, so the glyph is measured on the first activation
    // only.
    if (m_nLabelWidth < 0)
        MeasureInCellFont([this](CDC& dc) { m_nLabelWidth = LabelWidthFor(dc.GetTextExtent(CString::FromUtf8("长")).cx); });
    m_bActive = TRUE;
}

void CInputForm::ShowRowTable(InputRowTable& table)
{
    m_dropButton.Hide();
    // The cells are borrowed: the table has to outlive its time in the grid.
    m_pCells = table.Cells();
    m_nRows = m_nSetRows = table.Rows();
    m_nCols = 2;
    m_nCurRow = 0;
    m_nCurCol = 1;
    m_nTopRow = 0;
    // A caller whose rows belong to an object kind must set it after this call.
    m_nObjectKind = kObjectNone;
    // Activation comes before the scroll bar update, which does nothing in an inactive grid.
    Activate();
    UpdateScrollBar(FALSE);
}

void CInputForm::SetEditorText(const CString& text)
{
    if (!m_pEditor)
        return;
    // Changes the editor alone; the cell receives the text at the next StoreEditorText.
    m_pEditor->SetText(&text);
    m_pEditor->SetCaretOffset(text.GetLength());
}

void CInputForm::Clear()
{
    if (!m_bActive)
        return;
    m_dropButton.Hide();
    m_scrollBar.ShowWindow(SW_HIDE);
    // The flag drops before the repaint below, so that the whole client area counts as empty and
    // is erased. The cell pointer stays set.
    m_bActive = FALSE;
    m_nObjectKind = kObjectNone;
    Invalidate(TRUE);
    UpdateWindow();
}

BOOL CInputForm::GetHelpTopic(int* id) const
{
    constexpr int kTableUnitTopic = 639;
    constexpr int kViewTopic = 638;
    constexpr int kEventTopic = 640;
    constexpr int kRelationTopic = 649;
    constexpr int kQueryTopic = 650;
    constexpr int kTrigger1Topic = 647;
    constexpr int kTrigger2Topic = 648;
    constexpr int kPageBandTopic = 709;
    int topic = 0;
    // An inactive grid is treated as showing no object, so it has no topic.
    switch (m_bActive ? m_nObjectKind : kObjectNone) {
    case kObjectTableUnit:
        topic = m_pForm ? kTableUnitTopic : 0;
        break;
    case kObjectViewUnit:
        topic = m_pForm ? kViewTopic : 0;
        break;
    case kObjectEventUnit:
        topic = m_pForm ? kEventTopic : 0;
        break;
    case kObjectStatUnit:
        // The high byte of the subkind decides: 0x2234 is masked to 0x2200 and gives 642.
        if (m_pForm)
            switch (m_nSubkind & 0xFF00) {
            case 0x2100: topic = 641; break;
            case 0x2200: topic = 642; break;
            case 0x2300: topic = 643; break;
            default: break;
            }
        break;
    case kObjectRelation:
        topic = kRelationTopic;
        break;
    case kObjectQuery:
        topic = kQueryTopic;
        break;
    case kObjectTrigger1:
        topic = kTrigger1Topic;
        break;
    case kObjectTrigger2:
        topic = kTrigger2Topic;
        break;
    case kObjectPageHeader:
    case kObjectPageFooter:
        topic = kPageBandTopic;
        break;
    default:
        break;
    }
    // Without a topic the caller's value stays untouched; id may be null when only the answer
    // matters.
    if (topic && id)
        *id = topic;
    return topic != 0;
}

CString CInputForm::GetValue(int row) const
{
    if (!m_pCells || row < 0 || row >= m_nSetRows)
        return CString();
    // The current row is read from the editor, since its cell may lag behind what has been typed.
    if (row == m_nCurRow && m_pEditor)
        return GetEditorText();
    return *m_pCells[row * 2 + 1].pText;
}

BOOL CInputForm::IsRowEnabled(int row) const
{
    return m_pCells && row >= 0 && row < m_nSetRows && m_pCells[row * 2 + 1].bEnabled;
}

CString CInputForm::GetEditorText() const
{
    return m_pEditor ? m_pEditor->GetText() : CString();
}

// ---- geometry ---------------------------------------------------------------

CRect CInputForm::GetCellRect(int row, int column) const
{
    // Rows above the first visible one give an empty rectangle, and the intersection below does
    // the same for rows under the window. Callers test for that instead of checking visibility.
    if (row >= m_nRows || column >= m_nCols || row < m_nTopRow || row < 0 || column < 0)
        return CRect(0, 0, 0, 0);
    int right = m_rcGrid.right;
    // The handle is tested first because the geometry can be asked for before the bar exists.
    if (m_scrollBar.GetSafeHwnd() && m_scrollBar.IsWindowVisible())
        right -= m_nScrollWidth;
    CRect rc;
    if (column == 1) {
        // The extra pixel leaves room for the vertical rule that DrawGrid puts at the label width.
        rc.left = m_rcGrid.left + m_nLabelWidth + 1;
        rc.right = right;
    } else {
        rc.left = m_rcGrid.left;
        rc.right = std::min(m_rcGrid.left + m_nLabelWidth, right);
    }
    rc.top = m_rcGrid.top + (row - m_nTopRow) * m_nRowHeight;
    rc.bottom = rc.top + m_nRowHeight - 1;
    CRect out;
    out.IntersectRect(&rc, &m_rcGrid);
    return out;
}

BOOL CInputForm::HitTest(CPoint point, int* row, int* column) const
{
    *row = -1;
    *column = -1;
    for (int r = m_nTopRow; r < m_nRows; ++r) {
        const int top = m_rcGrid.top + (r - m_nTopRow) * m_nRowHeight;
        if (top > m_rcGrid.bottom)
            break;
        if (point.y >= top && point.y < top + m_nRowHeight) {
            *row = r;
            break;
        }
    }
    // The label counts as part of the value column, so a press on a label selects the row's value.
    if (point.x >= m_rcGrid.left && point.x < m_rcGrid.right)
        *column = 1;
    return *row >= 0 && *column >= 0;
}

CRect CInputForm::GetEmptyAreaRect() const
{
    CRect rc = m_rcGrid;
    if (m_bActive)
        rc.top = std::min<int>(m_rcGrid.bottom, m_rcGrid.top + (m_nRows - m_nTopRow) * m_nRowHeight);
    return rc;
}

int CInputForm::VisibleRowCount() const
{
    // The last row's rule may be cut off: 50 pixels hold three rows of 17, as (50 + 1) / 17 = 3.
    return m_nRowHeight > 0 ? (m_rcGrid.Height() + 1) / m_nRowHeight : 0;
}

// ---- drawing ----------------------------------------------------------------

BOOL CInputForm::OnEraseBkgnd(CDC* dc)
{
    // Only the part below the rows is erased, because the cells fill their own background; erasing
    // them as well would flicker.
    GetClientRect(&m_rcGrid);
    const CRect empty = GetEmptyAreaRect();
    dc->FillSolidRect(&empty, GetSysColor(COLOR_3DLIGHT));
    return TRUE;
}

void CInputForm::OnPaint()
{
    CPaintDC dc(this);
    GetClientRect(&m_rcGrid);
    // Drawing under a visible caret leaves traces of it. Hide calls add up, so each one needs its
    // matching show.
    HideCaret();
    DrawGrid(&dc);
    ShowCaret();
}

void CInputForm::DrawGrid(CDC* dc)
{
    if (!m_bActive) {
        if (m_bFocused)
            ::DestroyCaret();
        return;
    }
    CPen pen(PS_SOLID, 1, m_crDisabled);
    CPen* old = dc->SelectObject(&pen);
    if (m_rcGrid.Width() > m_nLabelWidth) {
        dc->MoveTo(m_rcGrid.left + m_nLabelWidth, m_rcGrid.top);
        dc->LineTo(m_rcGrid.left + m_nLabelWidth, m_rcGrid.bottom);
    }
    // The rules go down the whole window, below the last row too. They lie between the cell
    // rectangles, so drawing the cells afterwards does not cover them.
    for (int y = m_rcGrid.top + m_nRowHeight - 1; y < m_rcGrid.bottom; y += m_nRowHeight) {
        dc->MoveTo(m_rcGrid.left, y);
        dc->LineTo(m_rcGrid.right, y);
    }
    dc->SelectObject(old);
    DrawCells(dc);
}

void CInputForm::GetCellColours(int row, int column, COLORREF* back, COLORREF* text) const
{
    *back = kWhite;
    *text = kBlack;
    if (column == 0 && row == m_nCurRow && m_bFocused) {
        *back = kFocusLabelBack;
        *text = kWhite;
    }
    // Tested last, so the label of a disabled row keeps the disabled colour even while it has the
    // focus highlight.
    if (!IsRowEnabled(row))
        *text = m_crDisabled;
}

int CInputForm::DrawCell(CDC* dc, int row, int column, BOOL usePainter)
{
    // Without the focus the connect string's row is not being edited.
    if (!m_bFocused && column == 1 && IsConnectStringRow(row))
        usePainter = TRUE;
    CMaxLengthTextUnit* unit = usePainter ? m_pPainter.get() : m_pEditor.get();
    const CRect rc = GetCellRect(row, column);
    // The painter draws a connect string with its password masked.
    const BOOL masked = column == 1 && usePainter && IsConnectStringRow(row);
    const CString shown = masked ? GetShownText(row) : CString();
    const int result = unit->SetText(masked ? &shown : m_pCells[row * 2 + column].pText);
    unit->SetRect(rc, 0, 1);
    COLORREF back = kWhite;
    COLORREF text = kBlack;
    GetCellColours(row, column, &back, &text);
    unit->SetBackColorRaw(back);
    CharFormatChange change;
    change.setTextColour = 1;
    change.textColour = text;
    unit->ApplyCharFormat(&change);
    unit->ResetTextPosition();
    // The unit has been loaded by now even if the cell is scrolled out of view, so the editor
    // still holds the current text.
    if (!rc.IsRectEmpty()) {
        dc->FillSolidRect(&rc, back);
        unit->Redraw(dc, &rc);
    }
    return result;
}

void CInputForm::StoreEditorText()
{
    // Writes to whichever cell is current at the moment, so it has to run before the current row
    // or column changes.
    if (m_pCells && m_nCurRow < m_nSetRows)
        *m_pCells[m_nCurRow * 2 + m_nCurCol].pText = m_pEditor->GetText();
}

void CInputForm::DrawCells(CDC* dc)
{
    if (!m_bActive || !m_pCells)
        return;
    // DrawCell reloads the editor from the cell, so the live text and the caret are saved first
    // and the text is put into the cell before the reload. Otherwise a repaint would throw away
    // typing not yet stored.
    const CString kept = m_pEditor->GetText();
    const int caret = m_pEditor->GetCaretParagraphOffset(nullptr, nullptr, nullptr);
    for (int row = m_nTopRow; row < m_nRows; ++row) {
        for (int column = 0; column < m_nCols; ++column) {
            if (row != m_nCurRow || column != m_nCurCol)
                DrawCell(dc, row, column, TRUE);
        }
    }
    *m_pCells[m_nCurRow * 2 + m_nCurCol].pText = kept;
    DrawCell(dc, m_nCurRow, m_nCurCol, FALSE);
    m_pEditor->MoveToParagraphOffset(0, std::min(caret, kept.GetLength()));
    PlaceCaret(dc);
}

void CInputForm::PlaceCaret(CDC* dc)
{
    if (!m_bFocused || !m_bActive)
        return;
    // A current cell scrolled out of view gets no caret.
    const CRect rc = GetCellRect(m_nCurRow, m_nCurCol);
    if (rc.IsRectEmpty())
        return;
    POINT at{rc.left, rc.top};
    m_pEditor->GetCharPos(&at, dc, m_pEditor->GetCaretOffset());
    CreateSolidCaret(1, std::max(1, m_nRowHeight - 2));
    // A position left of the cell, as when its text has scrolled, is held at the cell's edge so
    // the caret stays off the label.
    SetCaretPos(CPoint(std::max<int>(at.x, rc.left), rc.top));
    ShowCaret();
}

void CInputForm::RedrawEditor(CDC* dc)
{
    // A text longer than the cell wraps inside the editor, whose caret offset
    // counts from its line: the place in the whole text survives the redraw.
    const int caret = m_pEditor->GetCaretParagraphOffset(nullptr, nullptr, nullptr);
    StoreEditorText();
    DrawCell(dc, m_nCurRow, m_nCurCol, FALSE);
    m_pEditor->MoveToParagraphOffset(0, std::min(caret, m_pEditor->GetText().GetLength()));
    PlaceCaret(dc);
}

void CInputForm::RedrawCell(int row, int column)
{
    if (!m_bActive || row < m_nTopRow || row >= m_nRows)
        return;
    CClientDC dc(this);
    HideCaret();
    // The current cell is reloaded from its stored text, so anything typed must have been stored
    // before this call.
    if (row == m_nCurRow && column == m_nCurCol) {
        DrawCell(&dc, row, column, FALSE);
        PlaceCaret(&dc);
    } else {
        DrawCell(&dc, row, column, TRUE);
    }
    ShowCaret();
}

// ---- scrolling --------------------------------------------------------------

void CInputForm::UpdateScrollBar(BOOL place)
{
    if (!m_bActive)
        return;
    GetClientRect(&m_rcGrid);
    if (m_nRows * m_nRowHeight > m_rcGrid.Height() + 1 && !m_rcGrid.IsRectEmpty()) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        info.nMin = 0;
        // Positions are row numbers. With 20 rows and 8 visible the range is 0 to 19 with page 8,
        // so the last position is 19 - 8 + 1 = 12, which shows rows 12 to 19.
        info.nMax = m_nRows - 1;
        info.nPage = UINT(VisibleRowCount());
        info.nPos = m_nTopRow;
        m_scrollBar.SetScrollInfo(&info, TRUE);
        // A visible bar is moved only after a resize; other calls just refresh its range and
        // position.
        if (place || !m_scrollBar.IsWindowVisible()) {
            m_scrollBar.MoveWindow(m_rcGrid.right - m_nScrollWidth, 0, m_nScrollWidth, m_rcGrid.Height());
            m_scrollBar.ShowWindow(SW_SHOW);
        }
    } else {
        if (m_scrollBar.IsWindowVisible())
            m_scrollBar.ShowWindow(SW_HIDE);
        // With the bar hidden, rows scrolled off the top could no longer be reached by it, so the
        // grid returns to the first row.
        ScrollToRow(0);
    }
}

// The row is taken as it comes: callers keep it within the scroll range.
void CInputForm::ScrollToRow(int row)
{
    if (row == m_nTopRow)
        return;
    m_dropButton.Hide();
    const int old = m_nTopRow;
    // Set before scrolling, because the repaint of the uncovered strip works out its rows from it.
    m_nTopRow = row;
    CRect area = m_rcGrid;
    // Going from row 2 to row 5 at 17 pixels moves the picture by -51, that is upwards, and
    // invalidates what it uncovers.
    ScrollWindowEx(0, (old - row) * m_nRowHeight, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void CInputForm::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!m_bActive)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    m_scrollBar.GetScrollInfo(&info, SIF_ALL);
    const int page = int(info.nPage);
    int next = info.nPos;
    switch (code) {
    case SB_LINEUP:
        if (next - 1 >= info.nMin)
            --next;
        break;
    case SB_LINEDOWN:
        // With a last row of 19 and a page of 8 this steps as far as 12, the same limit that
        // paging down and the bottom command use.
        if (next + page <= info.nMax)
            ++next;
        break;
    case SB_PAGEUP:
        next = std::max(info.nMin, next - page);
        break;
    case SB_PAGEDOWN:
        next = std::min(info.nMax - page + 1, next + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        next = int(pos);
        break;
    case SB_TOP:
        next = info.nMin;
        break;
    case SB_BOTTOM:
        next = info.nMax - page + 1;
        break;
    default:
        return;
    }
    (void)bar;
    // While the thumb is dragged the bar follows the mouse by itself, so it is not redrawn here.
    m_scrollBar.SetScrollPos(next, code != SB_THUMBTRACK && code != SB_THUMBPOSITION);
    ScrollToRow(next);
}

BOOL CInputForm::OnMouseWheel(UINT, short delta, CPoint)
{
    if (!m_bActive || !m_scrollBar.IsWindowVisible())
        return 0;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    m_scrollBar.GetScrollInfo(&info, SIF_ALL);
    // One message moves one row, however far the wheel turned: -240 goes down by one, just as -120
    // does.
    int next = info.nPos;
    // A turn of less than a notch divides to 0 and so counts as a notch up.
    if (delta / kWheelNotch < 0) {
        if (next + int(info.nPage) <= info.nMax)
            ++next;
    } else if (next > 0) {
        --next;
    }
    m_scrollBar.SetScrollPos(next);
    ScrollToRow(next);
    return 0;
}

void CInputForm::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    GetClientRect(&m_rcGrid);
    UpdateScrollBar(TRUE);
    // Placed last, because showing or hiding the scroll bar moves the right edge of the value cell
    // that the button adjoins.
    PlaceChoiceButton();
}

void CInputForm::PlaceChoiceButton()
{
    if (!m_dropButton.IsWindowVisible())
        return;
    const CRect rc = GetCellRect(m_nCurRow, 1);
    m_dropButton.ShowAt(CPoint(rc.right, rc.top), m_nRowHeight, rc.Size());
}

// ---- current cell, focus, mouse and keys ------------------------------------

void CInputForm::SetCurrentCell(int row, int column, BOOL force)
{
    if (!m_bActive)
        return;
    // Labels cannot be edited, so a request for one selects its value instead.
    if (column == 0)
        column = 1;
    if (row == m_nCurRow && column == m_nCurCol && !force)
        return;
    CClientDC dc(this);
    m_pEditor->ClearSelection(nullptr);
    // The text belongs to the old cell and must be stored while the indexes still point there.
    StoreEditorText();
    const int oldRow = m_nCurRow;
    const BOOL moved = row != m_nCurRow || column != m_nCurCol;
    m_nCurRow = row;
    m_nCurCol = column;
    if (moved) {
        m_dropButton.Hide();
        // The old label is drawn after the indexes have changed, so it loses the focus highlight.
        DrawCell(&dc, oldRow, 0, TRUE);
    }
    if (moved || (force && m_nCurRow == m_nFocusRow)) {
        DrawCell(&dc, m_nCurRow, 0, TRUE);
        // The pointer may rest on the new cell without moving; the posted message lets OnMouseMove
        // set the cursor and offer the choices there.
        PostMouseMove();
    }
    // Loads the new cell into the editor, so the length limit and the caret at the end of the text
    // can only be set after it.
    DrawCell(&dc, m_nCurRow, m_nCurCol, FALSE);
    m_pEditor->BeginValueEdit();
    m_pEditor->SetMaxLength(GetMaxTextLength());
    m_pEditor->SetCaretOffset(m_pEditor->GetText().GetLength());
    PlaceCaret(&dc);
}

void CInputForm::PostMouseMove()
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    // A pointer outside the window gets no message, as it would be taken for a hover over the
    // grid.
    if (client.PtInRect(cursor))
        PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(cursor.x), WORD(cursor.y)));
}

void CInputForm::OnLButtonDown(UINT flags, CPoint point)
{
    // Taken even in an inactive grid, because the button release frees the capture in either
    // state.
    SetCapture();
    if (!m_bActive)
        return;
    int row = -1;
    int column = -1;
    const BOOL hit = HitTest(point, &row, &column);
    if (!m_bFocused) {
        // Recorded before SetFocus, which runs OnSetFocus before it returns; SetCurrentCell
        // compares the row with it there.
        m_nFocusRow = hit ? row : m_nCurRow;
        SetFocus();
    }
    HideCaret();
    if (hit && (row != m_nCurRow || column != m_nCurCol))
        SetCurrentCell(row, column, FALSE);
    CClientDC dc(this);
    // The press reaches the editor only after the clicked cell has been loaded, so the caret falls
    // into the new text.
    m_pEditor->OnButtonDown(&dc, flags, point);
    ShowCaret();
}

void CInputForm::OnLButtonUp(UINT, CPoint)
{
    ::ReleaseCapture();
    if (!m_bActive)
        return;
    CClientDC dc(this);
    HideCaret();
    m_pEditor->OnButtonUp(&dc);
    ShowCaret();
}

// The release that follows frees the capture, as after a single press.
void CInputForm::OnLButtonDblClk(UINT flags, CPoint point)
{
    SetCapture();
    CWnd::OnLButtonDblClk(flags, point);
}

void CInputForm::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bActive) {
        SetCursor(LoadStandardCursor(IDC_ARROW));
        return;
    }
    const int cell = m_nCurRow * 2 + 1;
    // A drag only extends the selection in the current cell; cursor, help and choices wait until
    // the button is up.
    if (flags & MK_LBUTTON) {
        if (IsRowEnabled(m_nCurRow)) {
            CClientDC dc(this);
            HideCaret();
            m_pEditor->OnMouseMove(&dc, point);
            ShowCaret();
        }
        return;
    }
    int row = -1;
    int column = -1;
    HitTest(point, &row, &column);
    GetHelpText(row);
    // Choices are offered over the current row's value alone; elsewhere the button goes away.
    const CRect value = GetCellRect(m_nCurRow, 1);
    if (value.PtInRect(point) && IsRowEnabled(m_nCurRow)) {
        SetCursor(LoadStandardCursor(CanTypeInCell(cell) ? IDC_IBEAM : IDC_ARROW));
        OfferChoices();
    } else {
        if (!value.PtInRect(point))
            m_dropButton.Hide();
        SetCursor(LoadStandardCursor(IDC_ARROW));
    }
}

void CInputForm::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    // Set before the cell is redrawn, since the label colours and the caret both depend on it.
    m_bFocused = TRUE;
    if (!m_bActive)
        return;
    HideCaret();
    // Forced, because the cell has not changed and the call would otherwise return without
    // starting the edit.
    SetCurrentCell(m_nCurRow, m_nCurCol, TRUE);
    ShowCaret();
}

void CInputForm::OnKillFocus(CWnd* next)
{
    CWnd::OnKillFocus(next);
    // Cleared first, so that the label redrawn below comes out without its highlight.
    m_bFocused = FALSE;
    if (m_bActive) {
        m_pEditor->ClearSelection(nullptr);
        ::DestroyCaret();
        // A focus taken by the open choice list is no leave: the pick follows.
        if (!m_choiceList.IsWindowVisible()) {
            m_dropButton.Hide();
            // The typed text must be in the cell before the commit runs. While the choice list is
            // open neither step happens, and OnChoicePicked takes over.
            StoreEditorText();
            RedrawCell(m_nCurRow, 0);
            CommitEdit();
        }
    }
    m_pEditor->EndValueEdit();
}

// Keeps a dialog parent from using the arrows, Enter and Tab for its own navigation.
UINT CInputForm::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS; }

void CInputForm::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    if (!m_bActive)
        return;
    // Tried before the switch, where an arrow key with Shift would otherwise change the row.
    if (HandleShiftArrow(key))
        return;
    CClientDC dc(this);
    HideCaret();
    const int visibleEnd = m_nTopRow + VisibleRowCount();
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        if (CanTypeInCell(m_nCurRow * 2 + 1)) {
            m_pEditor->OnKeyDown(key, &dc);
            m_bModified = TRUE;
            RedrawEditor(&dc);
        } else {
            MessageBeep(UINT(-1));
        }
        break;
    case VK_RETURN:
    case VK_DOWN:
        if (m_nCurRow + 1 < m_nRows) {
            // With top row 0 and 8 rows visible, moving down from row 7 finds 8 >= 8 and scrolls
            // by one before selecting row 8.
            if (m_nCurRow + 1 >= visibleEnd) {
                ScrollToRow(m_nTopRow + 1);
                // ScrollToRow moves the rows but not the thumb, so the bar is brought into line
                // here.
                UpdateScrollBar(FALSE);
            }
            SetCurrentCell(m_nCurRow + 1, 1, FALSE);
        }
        break;
    case VK_UP:
        if (m_nCurRow > 0 || m_nTopRow > 0) {
            const int row = std::max(0, m_nCurRow - 1);
            // A current row above the view is brought back in one step, since the target becomes
            // the top row itself.
            if (row < m_nTopRow) {
                ScrollToRow(row);
                UpdateScrollBar(FALSE);
            }
            SetCurrentCell(row, 1, FALSE);
        }
        break;
    default:
        // The remaining keys go to the editor, and only the caret is placed anew; nothing is
        // stored in the cell here.
        m_pEditor->OnKeyDown(key, &dc);
        PlaceCaret(&dc);
        break;
    }
    ShowCaret();
}

BOOL CInputForm::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The pick completes the edit that OnKillFocus left open while the choice list had the focus.
    if (LOWORD(wParam) == kChoicePickedCommand) {
        OnChoicePicked();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
