// The record list's appearance commands: the background colour of columns,
// the title and row-number fonts, the sequence column, the descriptions of
// long-binary cells and fitting a column to its texts. Each marks the layout
// changed, so that it is saved again.
#include "recview/RecordsetView_p.h"

#include "calc/VariantText.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/WaitCursor.h"
#include "recview/CurrentRecordKept.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

// Column settings sit in parallel arrays that share one column index, and the commands here edit
// entries of those arrays and then call MarkAppearanceChanged. The colour and title font dialogs
// start from the current column's value and write the chosen one to every column TargetColumns
// yields. The sequence column is an ordinary entry at index 0 without a field behind it, so
// switching it shifts the arrays and m_nCurCol together. Fitting, by command or by double click,
// takes its width from MeasureColumnWidth and hands it to SetColumnWidth.
constexpr UINT kCmdBackColour = 33074;
constexpr UINT kCmdTitleFont = 33075;
constexpr UINT kCmdRowNumberFont = 33081;
constexpr UINT kCmdRowNumbers = 33086;
constexpr UINT kCmdLobText = 33095;
constexpr UINT kCmdFitColumn = 33172;
constexpr char kSequenceName[] = "序号";
constexpr COLORREF kPlainCellBack = RGB(255, 255, 255);
constexpr UINT kSequenceVAlign = 4;
constexpr DWORD kSequenceSize = 4;

// The width a text takes in a font, plus the pixel the grid line takes.
int TextWidth(CDC& dc, const CString& text) { return 1 + int(dc.GetTextExtent(text, text.GetLength()).cx); }

// A date whose text is as wide as any date's: two-digit month and day.
constexpr int kWideDateYear = 2088;
constexpr int kWideDateMonth = 12;
constexpr int kWideDateDay = 28;

} // namespace

// Commands that need an open recordset share OnUpdateRecordsetOpen, and their handlers test
// m_pRecordset again themselves. The two toggles have update handlers of their own, which set the
// check mark.
void CRecordsetView::MapAppearanceCommands()
{
    MapCommand(kCmdBackColour, &CRecordsetView::OnBackColour);
    MapUpdateUI(kCmdBackColour, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(kCmdTitleFont, &CRecordsetView::OnTitleFont);
    MapUpdateUI(kCmdTitleFont, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(kCmdRowNumberFont, &CRecordsetView::OnRowNumberFont);
    MapUpdateUI(kCmdRowNumberFont, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(kCmdRowNumbers, &CRecordsetView::OnRowNumberColumn);
    MapUpdateUI(kCmdRowNumbers, &CRecordsetView::OnUpdateRowNumberColumn);
    MapCommand(kCmdLobText, &CRecordsetView::OnLobText);
    MapUpdateUI(kCmdLobText, &CRecordsetView::OnUpdateLobText);
    MapCommand(kCmdFitColumn, &CRecordsetView::OnFitColumn);
    MapUpdateUI(kCmdFitColumn, &CRecordsetView::OnUpdateRecordsetOpen);
}

void CRecordsetView::MarkAppearanceChanged()
{
    // The flag is set even while there is no window; only the repaint needs a handle.
    m_bLayoutChanged = 1;
    if (GetSafeHwnd())
        Invalidate();
}

// ---- colours and fonts ----

COLORREF CRecordsetView::GetColumnBackColor(int column) const
{
    // An index outside the array, such as -1 for no current column, gives white, so callers can
    // ask without checking first.
    return column >= 0 && column < m_arrBackColors.GetSize() ? m_arrBackColors[column] : kPlainCellBack;
}

void CRecordsetView::OnBackColour()
{
    // The dialog is opened on m_arrBackColors[m_nCurCol], so the current column has to be a real
    // one even if other columns are the targets.
    if (!m_pRecordset || m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return;
    CColorDialog dialog(m_arrBackColors[m_nCurCol], 0, this);
    if (dialog.DoModal() != IDOK)
        return;
    for (int c : TargetColumns()) {
        m_arrBackColors[c] = dialog.GetColor();
        FormatColumnUnit(c);
    }
    MarkAppearanceChanged();
}

void CRecordsetView::OnTitleFont()
{
    if (!m_pRecordset || m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return;
    // The resize keeps fonts already set and fills only the missing places: with 3 stored fonts
    // and 5 columns, entries 3 and 4 get the default. Without it the indexing below could run past
    // the end.
    m_arrTitleFonts.resize(size_t(GetColumnCount()), DefaultListFont());
    CFontDialog dialog(&m_arrTitleFonts[size_t(m_nCurCol)], this);
    dialog.m_color = m_arrTitleColors[m_nCurCol];
    if (dialog.DoModal() != IDOK)
        return;
    for (int c : TargetColumns()) {
        m_arrTitleFonts[size_t(c)] = dialog.m_lf;
        m_arrTitleColors[c] = dialog.m_color;
    }
    MarkAppearanceChanged();
}

void CRecordsetView::OnRowNumberFont()
{
    if (!m_pRecordset)
        return;
    // An empty face name means that no font has been set yet, so the dialog opens on the list's
    // default font.
    if (!m_fontRowNum.lfFaceName[0])
        m_fontRowNum = DefaultListFont();
    CFontDialog dialog(&m_fontRowNum, this);
    dialog.m_color = m_clrRowNum;
    if (dialog.DoModal() != IDOK)
        return;
    m_fontRowNum = dialog.m_lf;
    m_clrRowNum = dialog.m_color;
    MarkAppearanceChanged();
}

// ---- the sequence column ----

void CRecordsetView::OnUpdateRowNumberColumn(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bRowNumbers != 0); }

void CRecordsetView::OnRowNumberColumn() { ShowRowNumberColumn(!m_bRowNumbers); }

// The typed texts and the current cell stay with their fields.
void CRecordsetView::ShowRowNumberColumn(BOOL on)
{
    // Both values are reduced to bool, so 1 and 2 count as the same state. Without this return, a
    // repeated call could insert a second sequence column or remove a field's column from index 0.
    if (bool(on) == bool(m_bRowNumbers))
        return;
    // The mark and the edit unit are put away while m_nCurCol still matches the old column order;
    // after the shift the same index would mean a neighbouring column.
    HideCellMark();
    m_cellUnit->CloseEditUnit(m_nCurCol);
    SizeEditArrays();
    // A unit array that is empty stays empty, since a single inserted entry would not match the
    // number of columns.
    const bool hasUnits = !m_arrEditUnits.empty();
    if (on) {
        const CString name = CString::FromUtf8(kSequenceName);
        // Each array gets its new entry at index 0, so a field at column 2 moves to 3 in all of
        // them and ++m_nCurCol follows it. An array left out would pair fields with their
        // neighbours' settings; a new per-column array has to be handled in both branches.
        m_arrWidths.InsertAt(0, UINT(kDefaultColumnWidth));
        m_arrTextColors.InsertAt(0, DWORD(0));
        m_arrBackColors.InsertAt(0, DWORD(kPlainCellBack));
        m_arrTitleColors.InsertAt(0, DWORD(0));
        m_arrVisible.InsertAt(0, WORD(1));
        m_arrSelected.InsertAt(0, UINT(0));
        m_arrFieldNames.InsertAt(0, name);
        m_arrTitles.InsertAt(0, name);
        m_arrShowText.InsertAt(0, UINT(1));
        m_arrHAlign.InsertAt(0, UINT(0));
        m_arrVAlign.InsertAt(0, UINT(kSequenceVAlign));
        m_arrFormats.InsertAt(0, CString());
        m_arrDaoTypes.InsertAt(0, WORD(dbLong));
        m_arrRequired.InsertAt(0, DWORD(0));
        m_arrSizes.InsertAt(0, kSequenceSize);
        m_arrEdited.InsertAt(0, WORD(0));
        m_arrEditTexts.InsertAt(0, CString());
        m_arrFonts.insert(m_arrFonts.begin(), DefaultListFont());
        m_arrTitleFonts.insert(m_arrTitleFonts.begin(), DefaultListFont());
        if (hasUnits)
            m_arrEditUnits.insert(m_arrEditUnits.begin(), nullptr);
        m_bRowNumbers = 1;
        ++m_nCurCol;
    } else {
        // The arrays are grouped by element type because a braced list of pointers can be looped
        // over only if all have the same type.
        for (auto* values : {&m_arrWidths, &m_arrSelected, &m_arrShowText, &m_arrHAlign, &m_arrVAlign})
            values->RemoveAt(0);
        for (auto* values : {&m_arrTextColors, &m_arrBackColors, &m_arrTitleColors, &m_arrRequired, &m_arrSizes})
            values->RemoveAt(0);
        for (auto* values : {&m_arrVisible, &m_arrDaoTypes, &m_arrEdited})
            values->RemoveAt(0);
        for (auto* values : {&m_arrFieldNames, &m_arrTitles, &m_arrFormats, &m_arrEditTexts})
            values->RemoveAt(0);
        if (!m_arrFonts.empty())
            m_arrFonts.erase(m_arrFonts.begin());
        if (!m_arrTitleFonts.empty())
            m_arrTitleFonts.erase(m_arrTitleFonts.begin());
        if (hasUnits)
            m_arrEditUnits.erase(m_arrEditUnits.begin());
        m_bRowNumbers = 0;
        // A cell at column 3 goes to 2 and keeps its field. One on the sequence column itself
        // stays at 0, which is now the first field.
        m_nCurCol = std::max(0, m_nCurCol - 1);
    }
    UpdateScrollSizes();
    ShowCellMark();
    ShowCellPosition();
    SwitchColumnKeyboard();
    MarkAppearanceChanged();
}

// ---- long-binary descriptions ----

void CRecordsetView::OnUpdateLobText(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowLobText != 0); }

void CRecordsetView::OnLobText()
{
    m_bShowLobText = !m_bShowLobText;
    MarkAppearanceChanged();
}

// Widens date columns to hold the sample date and, if there is a current record, that record's own
// value. The other records are not read, so the cost does not grow with their number.
void CRecordsetView::WidenDateColumns()
{
    CClientDC dc(nullptr);
    CFont font;
    const LOGFONTA lf = DefaultListFont();
    if (!font.CreateFontIndirect(&lf))
        return;
    CFont* old = dc.SelectObject(&font);
    const COleVariant wideDate(COleDateTime(kWideDateYear, kWideDateMonth, kWideDateDay, 0, 0, 0));
    // DAO raises an error when a field is read without a current record, hence both end tests.
    const bool onRecord = HasRecords() && !m_pRecordset->IsBOF() && !m_pRecordset->IsEOF();
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (m_arrDaoTypes[c] != dbDate || FieldOfColumn(c) < 0)
            continue;
        int width = TextWidth(dc, ValueText(c, wideDate));
        if (onRecord) {
            try {
                width = std::max(width, TextWidth(dc, ValueText(c, m_pRecordset->GetFieldValue(FieldOfColumn(c)))));
            } catch (CException* e) {
                e->Delete(); // the sample date's width stands
            }
        }
        // The larger width wins, so a column that is already wider keeps its width.
        m_arrWidths[c] = UINT(std::max(int(m_arrWidths[c]), width + 2 * kTextInset));
    }
    // The font is declared after the DC and is therefore destroyed first; it must no longer be
    // selected by then.
    dc.SelectObject(old);
}

// ---- fitting a column ----

void CRecordsetView::OnFitColumn()
{
    if (!m_pRecordset)
        return;
    CWaitCursor wait;
    const int width = MeasureColumnWidth(m_nCurCol);
    // A result of -1 means nothing could be measured, and the column keeps its width.
    if (width > 0)
        SetColumnWidth(m_nCurCol, width);
}

// A double click on a column's right border in the title row fits that
// column; elsewhere it is a press.
void CRecordsetView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int column = SizingColumnAt(point);
    if (column < 0 || !m_pRecordset) {
        // Windows sends a double click in place of the second button-down message, so without this
        // call the second of two quick clicks would be lost.
        OnLButtonDown(nFlags, point);
        return;
    }
    CWaitCursor wait;
    const int width = MeasureColumnWidth(column);
    if (width > 0)
        SetColumnWidth(column, width);
}

// Returns the widest of the title and the cell texts in pixels, each measured in its own font, or
// -1 without a recordset, window, DC or valid column.
int CRecordsetView::MeasureColumnWidth(int column)
{
    if (!m_pRecordset || column < 0 || column >= GetColumnCount() || !GetSafeHwnd())
        return -1;
    CDC* dc = GetDC();
    if (!dc)
        return -1;
    CFont titleFont, contentFont;
    const LOGFONTA title = GetColumnTitleFont(column);
    const LOGFONTA content = GetColumnFont(column);
    CFont* old = dc->GetCurrentFont();
    if (title.lfFaceName[0] && titleFont.CreateFontIndirect(&title))
        dc->SelectObject(&titleFont);
    int width = TextWidth(*dc, m_arrTitles[column]);
    if (content.lfFaceName[0] && contentFont.CreateFontIndirect(&content))
        dc->SelectObject(&contentFont);
    else if (old)
        dc->SelectObject(old);
    // Long-binary columns are fitted to their title alone, so their contents are not read.
    if (m_arrDaoTypes[column] != dbLongBinary) {
        if (FieldOfColumn(column) < 0) {
            // Sequence numbers are made up from the row, starting at 1, and new rows are left out:
            // 12 rows with 2 new ones measure "1" to "10".
            for (long row = 0; row < m_nRecordCount - m_nNewRows; ++row) {
                CString number;
                number.Format("%ld", row + 1);
                width = std::max(width, TextWidth(*dc, number));
            }
        } else if (HasRecords()) {
            FinishCount();
            // The loop below moves the recordset itself through all records to the end, so this
            // object has to be created before MoveFirst and outlive the loop.
            CurrentRecordKept kept(*m_pRecordset);
            try {
                for (m_pRecordset->MoveFirst(); !m_pRecordset->IsEOF(); m_pRecordset->MoveNext())
                    width = std::max(width, TextWidth(*dc, ValueText(column, m_pRecordset->GetFieldValue(
                                                                                   FieldOfColumn(column)))));
            } catch (CException* e) {
                // A failed read ends the scan, and the widest text found so far still counts.
                e->Delete();
            }
        }
    }
    // The local fonts are deleted on return, so the first font goes back into the DC before it is
    // released.
    if (old)
        dc->SelectObject(old);
    ReleaseDC(dc);
    return width;
}
