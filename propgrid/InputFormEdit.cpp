// Typing into the current value, offering and taking choices, and the commit.
#include "propgrid/InputForm.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "propgrid/StatRowKinds.h"

#include <vector>
#include "platform/ui/ClientDC.h"
#include "platform/ui/CmdUI.h"
#include "units/MaxLengthTextUnit.h"

namespace {

constexpr int kDefaultMaxLength = 2000;
constexpr int kSourceFieldViewRows = 0x1300;
constexpr int kMultiStatRows = 0x2200;

// One limit, found by object kind and row together, since the same row number means different rows
// in different kinds.
struct RowLimit {
    int kind;
    int row;
    int bytes;
};

// Byte limits of the rows that have one; every other row takes 2000.
constexpr RowLimit kRowLimits[] = {
    {kObjectTableUnit, kRowNumber, 4},       {kObjectTableUnit, kRowFieldName, 64},
    {kObjectTableUnit, kRowLength, 3},       {kObjectTableUnit, kRowRule, 2048},
    {kObjectTableUnit, kRowRuleText, 255},   {kObjectTableUnit, kRowDefault, 255},
    {kObjectTableUnit, kRowFormat, 255},     {kObjectTableUnit, kRowPlaceholder, 1},
    {kObjectTableUnit, kRowUnitTip, 200},    {kObjectTableUnit, kRowTableTip, 200},
    {kObjectTableUnit, kRowRecordRuleText, 200}, {kObjectRelation, 1, 64},
    {kObjectQuery, 1, 100},                  {kObjectQuery, 8, 200},
    {kObjectViewUnit, 2, 5},                 {kObjectViewUnit, 17, 1},
    {kObjectViewUnit, 21, 200},              {kObjectViewUnit, 22, 200},
    {kObjectTrigger1, kT1Name, 100},         {kObjectTrigger1, kT1AlarmText, 100},
    {kObjectTrigger2, kT2Name, 100},         {kObjectTrigger2, kT2ActiveText, 200},
    {kObjectTrigger2, kT2PassiveText, 200},  {kObjectTrigger2, kT2Priority, 3},
    {kObjectEventUnit, kEvNumber, 5},        {kObjectEventUnit, kEvPlaceholder, 1},
    {kObjectEventUnit, 21, 200},             {kObjectEventUnit, 22, 200},
};

// The statistics rows' limits by subkind: the number row, then the two tips.
struct StatLimitRows {
    int subkind;
    int numberRow;
    // The first of two adjacent tip rows; the second is always tipRow + 1, so 13 covers rows 13
    // and 14.
    int tipRow;
};
// Families without an entry here, such as 0x2500, keep the default of 2000.
constexpr StatLimitRows kStatLimits[] = {{0x2100, 2, 15}, {0x2200, 2, 13}, {0x2300, 2, 14}};
constexpr int kStatNumberBytes = 4;
constexpr int kTipBytes = 200;
constexpr int kSourceFieldNumberBytes = 5;

} // namespace

// Tells whether the current row holds the one-character placeholder. OnChar and CanPaste both
// depend on it to keep out what does not fit in a single byte.
BOOL CInputForm::IsPlaceholderRow() const
{
    // Matters only for view units, where the two families have the placeholder in different rows.
    const BOOL sourceFields = (m_nSubkind & 0xFF00) == kSourceFieldViewRows;
    return (m_nObjectKind == kObjectTableUnit && m_nCurRow == kRowPlaceholder) ||
           (m_nObjectKind == kObjectEventUnit && m_nCurRow == kEvPlaceholder) ||
           (m_nObjectKind == kObjectViewUnit && m_nCurRow == (sourceFields ? int(kSfPlaceholder) : int(kViewPlaceholder)));
}

// Gives the byte limit of the current row, trying the special cases before the general table and
// ending with the default.
int CInputForm::GetMaxTextLength() const
{
    if (!m_bActive)
        return kDefaultMaxLength;
    // Has to come before the table: its view unit entries count rows of the ordinary view layout
    // and would put limits on the wrong rows here.
    if (m_nObjectKind == kObjectViewUnit && (m_nSubkind & 0xFF00) == kSourceFieldViewRows) {
        if (m_nCurRow == kSfNumber)
            return kSourceFieldNumberBytes;
        if (m_nCurRow == kSfPlaceholder)
            return 1;
        return m_nCurRow == kSfUnitTip || m_nCurRow == kSfItemTip ? kTipBytes : kDefaultMaxLength;
    }
    for (const RowLimit& limit : kRowLimits) {
        if (limit.kind == m_nObjectKind && limit.row == m_nCurRow)
            return limit.bytes;
    }
    // For subkind 0x2300, row 2 takes 4 bytes, rows 14 and 15 take 200 each, and the rest fall
    // through to 2000.
    if (m_nObjectKind == kObjectStatUnit)
        for (const StatLimitRows& limit : kStatLimits)
            if ((m_nSubkind & 0xFF00) == limit.subkind) {
                if (m_nCurRow == limit.numberRow)
                    return kStatNumberBytes;
                if (m_nCurRow == limit.tipRow || m_nCurRow == limit.tipRow + 1)
                    return kTipBytes;
            }
    return kDefaultMaxLength;
}

// Decides whether a cell takes typed text or only a choice. A cell without a list is always typed
// if it is enabled; one with a list is typed only in the rows named below.
BOOL CInputForm::CanTypeInCell(int cellIndex)
{
    if (!m_bActive || !m_pCells || cellIndex < 0 || cellIndex >= m_nSetRows * 2)
        return FALSE;
    const InputCell& cell = m_pCells[cellIndex];
    if (!cell.bEnabled)
        return FALSE;
    // A date format stays typable although it has a list. Past this line pChoices is not null,
    // which CanTypeInStatCell relies on.
    if (!cell.pChoices || cell.nFormatKind == kFormatDate)
        return TRUE;
    const int row = cellIndex / 2;
    switch (m_nObjectKind) {
    case kObjectTableUnit:
        // Only these format kinds accept a free format; for the others one is picked from the
        // list.
        if (row == kRowFormat)
            return cell.nFormatKind == kFormatText || cell.nFormatKind == kFormatBoolean ||
                   cell.nFormatKind == kFormatDocument;
        return row == kRowPlaceholder || row == kRowFieldName;
    case kObjectQuery:
        return row == 2;
    case kObjectViewUnit:
        if ((m_nSubkind & 0xFF00) == kSourceFieldViewRows)
            return row == kSfFormat && (cell.nFormatKind == kFormatText || cell.nFormatKind == kFormatBoolean ||
                                        cell.nFormatKind == kFormatDocument);
        if (row == kViewFormat)
            return cell.nFormatKind == kFormatText || cell.nFormatKind == kFormatBoolean;
        return row == kViewPlaceholder || row == kViewImportTable;
    case kObjectTrigger1:
        return row == kT1ActiveValue && cell.nExtra;
    case kObjectEventUnit:
        if (row == kEvFormat)
            return cell.nFormatKind == kFormatText || cell.nFormatKind == kFormatBoolean;
        return row == kEvPlaceholder;
    case kObjectStatUnit:
        return CanTypeInStatCell(row, cell);
    default:
        return FALSE;
    }
}

// Passes a typed character to the editor, or beeps if the current row does not accept it.
void CInputForm::OnChar(UINT ch, UINT, UINT)
{
    if (!m_bActive)
        return;
    // These keys arrive as characters too, but are not text, so they are dropped without a beep.
    if (ch == VK_BACK || ch == VK_TAB || ch == VK_RETURN || ch == VK_ESCAPE)
        return;
    const int cell = m_nCurRow * 2 + 1;
    // A double-byte character in the placeholder would be stored as a lone lead byte.
    const BOOL singleByteOnly = IsPlaceholderRow() && ch >= 0x80;
    // CanTypeInCell comes first because it also checks the cell array and the index before
    // m_pCells is read. In a digits-only row '7' passes and 'a' beeps.
    if (!CanTypeInCell(cell) || singleByteOnly || (m_pCells[cell].bDigitsOnly && (ch < '0' || ch > '9'))) {
        MessageBeep(UINT(-1));
        return;
    }
    CClientDC dc(this);
    // The caret must be off while the text under it is redrawn. Hiding is counted by Windows, so
    // each HideCaret needs its ShowCaret.
    HideCaret();
    m_pEditor->OnChar(ch, &dc);
    // Without this flag ApplyClassifiedStatEdits returns at once and stores nothing.
    m_bModified = TRUE;
    RedrawEditor(&dc);
    ShowCaret();
}

// Sets a cell from code and repaints it. Returns FALSE for an index outside the row set. It does
// not mark the form as modified; that is left to the caller.
BOOL CInputForm::SetValue(int cellIndex, const CString& text)
{
    if (!m_pCells || cellIndex < 0 || cellIndex >= m_nSetRows * 2)
        return FALSE;
    *m_pCells[cellIndex].pText = text;
    const int row = cellIndex / 2;
    // The cell being edited also lives in the editor. If the editor kept the old text, the next
    // StoreEditorText would put it back over the new one.
    if (row == m_nCurRow && cellIndex % 2 == m_nCurCol) {
        m_pEditor->SetText(&text);
        m_pEditor->SetCaretOffset(text.GetLength());
    }
    RedrawCell(row, cellIndex % 2);
    return TRUE;
}

// ---- choices ----------------------------------------------------------------

void CInputForm::OfferChoices()
{
    // The value cell of the current row; choices are never offered for the name cell.
    const int cellIndex = m_nCurRow * 2 + 1;
    InputCell& cell = m_pCells[cellIndex];
    // The multi-query rows make their table and field lists when offered.
    const BOOL multiQuery = m_nObjectKind == kObjectStatUnit && (m_nSubkind & 0xFF00) == kMultiStatRows;
    // Leaves early when there is no list, except for the multi-query rows, which may come here
    // before theirs exists.
    if (!cell.pChoices && !multiQuery)
        return;
    const CRect rc = GetCellRect(m_nCurRow, 1);
    // The button is placed from the top right corner of the value cell.
    const CPoint at(rc.right, rc.top);
    switch (m_nObjectKind) {
    case kObjectTableUnit:
        // Runs before the test for an empty list, so that test sees the list as this call leaves
        // it.
        if (m_nCurRow == kRowFieldName)
            OfferConnFieldNames();
        // Only the field type row has hint texts to go with its choices.
        if (!cell.pChoices->IsEmpty())
            ShowChoiceButton(at, cell.pChoices, m_nCurRow == kRowFieldType ? &m_typeHints : nullptr);
        break;
    case kObjectRelation:
        OfferRelationChoices(at);
        break;
    case kObjectQuery:
        OfferQueryChoices(at);
        break;
    case kObjectTrigger1:
        OfferTrigger1Choices(at, cell, cellIndex);
        break;
    case kObjectTrigger2:
        OfferTrigger2Choices(at, cell, cellIndex);
        break;
    case kObjectViewUnit:
        if ((m_nSubkind & 0xFF00) != kSourceFieldViewRows)
            OfferViewChoices(at, cell, cellIndex);
        else
            OfferCellChoices(at, cell);
        break;
    case kObjectStatUnit:
        OfferStatChoices(at, cell, cellIndex);
        break;
    case kObjectPageHeader:
    case kObjectPageFooter:
        OfferCellChoices(at, cell);
        break;
    case kObjectEventUnit:
        OfferEventChoices(at, cell, cellIndex);
        break;
    default:
        break;
    }
}

// Shows the drop button for a list, with optional hints. The list and hints are handed over before
// the button appears, and nothing is shown while the form lacks the focus.
void CInputForm::ShowChoiceButton(CPoint at, CStringList* choices, CStringArray* hints)
{
    if (!m_bFocused)
        return;
    m_dropButton.SetValueList(choices, 0);
    m_dropButton.SetStatusTexts(hints);
    m_dropButton.ShowAt(at, m_nRowHeight, GetCellRect(m_nCurRow, 1).Size());
}

void CInputForm::OnChoicePicked() { PickChoice(m_choiceList.GetCurSel()); }

// Takes the choice at an index into the current row, then lets the object kind adjust its other
// rows.
void CInputForm::PickChoice(int index)
{
    if (!m_bActive)
        return;
    InputCell& cell = m_pCells[m_nCurRow * 2 + 1];
    if (!cell.pChoices || !cell.bEnabled)
        return;
    // An index outside the list finds no position, so a list without a selection changes nothing.
    POSITION pos = cell.pChoices->FindIndex(index);
    if (!pos)
        return;
    // A copy, because the reactions below may rebuild the list this text came from.
    const CString picked = cell.pChoices->GetAt(pos);
    // Picking the value again runs the relation's reaction once more.
    if (picked == GetEditorText() && m_nObjectKind != kObjectRelation && m_nObjectKind != kObjectViewUnit)
        return;
    const int cellIndex = m_nCurRow * 2 + 1;
    // Read before the editor gets the new text, since the view's reaction needs both the old and
    // the new value.
    const CString before = GetEditorText();
    *cell.pText = picked;
    // Cell and editor both hold the new text before any reaction runs, so code that reads the rows
    // finds it there.
    m_pEditor->SetText(&picked);
    m_bModified = TRUE;
    switch (m_nObjectKind) {
    case kObjectTableUnit:
        CommitTableUnitChoice(m_nCurRow, index);
        // The unit kind changes how many rows show: the grid repaints itself.
        if (m_nCurRow == kRowUnitKind)
            return;
        break;
    case kObjectRelation:
        CommitRelationChoice(m_nCurRow);
        break;
    case kObjectTrigger1:
        CommitTrigger1Choice(cellIndex, picked, FALSE);
        break;
    case kObjectTrigger2:
        CommitTrigger2Choice(cellIndex, picked);
        break;
    case kObjectViewUnit:
        if ((m_nSubkind & 0xFF00) != kSourceFieldViewRows)
            CommitViewChoice(cellIndex, picked, before);
        break;
    case kObjectStatUnit:
        // The position goes along because a text alone does not give the type of a picked field:
        // the classified rows look it up by position.
        CommitStatChoice(cellIndex, picked, index);
        break;
    case kObjectPageHeader:
    case kObjectPageFooter:
        CommitPageBandChoice(cellIndex, picked);
        break;
    case kObjectEventUnit:
        CommitEventChoice(cellIndex, picked);
        break;
    default:
        break;
    }
    // Repaints the picked cell itself; other rows changed by the reaction are repainted by that
    // reaction.
    RedrawCell(m_nCurRow, 1);
}

// ---- commit and clipboard ---------------------------------------------------

BOOL CInputForm::CommitEdit()
{
    // Hands the edited rows to a committer and returns its result. Unit kinds go to
    // m_unitCommitter, relations, queries and triggers to m_listCommitter. With no committer set,
    // or for another kind, the result is FALSE.
    if (!m_bActive)
        return FALSE;
    // Must come before the committer, which would otherwise read the current cell without its
    // latest typing.
    StoreEditorText();
    BOOL result = FALSE;
    switch (m_nObjectKind) {
    case kObjectTableUnit:
    case kObjectViewUnit:
    case kObjectEventUnit:
    case kObjectStatUnit:
    case kObjectPageHeader:
    case kObjectPageFooter:
        if (m_unitCommitter)
            result = m_unitCommitter(*this);
        else
            ForgetShownForm();
        break;
    case kObjectRelation:
    case kObjectQuery:
    case kObjectTrigger1:
    case kObjectTrigger2:
        result = m_listCommitter ? m_listCommitter(*this) : FALSE;
        break;
    default:
        break;
    }
    // Cleared only after the committer has run, because ApplyClassifiedStatEdits stores nothing
    // once the flag is off. It is cleared whatever the result was.
    m_bModified = FALSE;
    return result;
}

// Cutting changes the text, so a selection alone is not enough: the cell must also accept typing.
BOOL CInputForm::CanCut()
{
    return m_bActive && !m_pEditor->IsSelectionEmpty() && CanTypeInCell(m_nCurRow * 2 + 1);
}

BOOL CInputForm::CanPaste()
{
    if (!m_bActive || !CanTypeInCell(m_nCurRow * 2 + 1))
        return FALSE;
    // The placeholder is one single-byte character: pasted text is never that.
    if (IsPlaceholderRow())
        return FALSE;
    // Only CF_TEXT is looked for, the same format OnEditPaste reads.
    return IsClipboardFormatAvailable(CF_TEXT);
}

// Copying leaves the text alone, so it also works in cells that are locked or only picked from a
// list.
void CInputForm::OnEditCopy()
{
    if (m_bActive && !m_pEditor->IsSelectionEmpty())
        m_pEditor->CopySelection();
}

// Tests CanCut again, as the command can arrive without its menu state having been updated.
void CInputForm::OnEditCut()
{
    if (!CanCut())
        return;
    CClientDC dc(this);
    HideCaret();
    m_pEditor->Cut(&dc, TRUE);
    m_bModified = TRUE;
    RedrawEditor(&dc);
    ShowCaret();
}

void CInputForm::OnEditPaste()
{
    if (!CanPaste())
        return;
    CClientDC dc(this);
    HideCaret();
    std::vector<BYTE> bytes;
    if (GetClipboardData(CF_TEXT, bytes) && !bytes.empty()) {
        // The editor gets a bare pointer without a length, so the text must end with a zero byte.
        bytes.push_back(0);
        m_pEditor->Paste(&dc, nullptr, CF_TEXT, reinterpret_cast<const char*>(bytes.data()));
    }
    m_bModified = TRUE;
    RedrawEditor(&dc);
    ShowCaret();
}

// Enabled by the same test OnEditCopy makes, so the command is never offered where it would do
// nothing.
void CInputForm::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bActive && !m_pEditor->IsSelectionEmpty()); }

void CInputForm::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(CanCut()); }

void CInputForm::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(CanPaste()); }

// Tells which statistics rows with a list may still be typed. CanTypeInCell calls it only when the
// cell has a list, so pChoices is read without a null test.
BOOL CInputForm::CanTypeInStatCell(int row, const InputCell& cell) const
{
    switch (m_nSubkind & 0xFF00) {
    case 0x2100:
        // A statistic is typed as an expression; a field is picked from its list.
        return row == kSsContent && cell.pChoices->IsEmpty();
    case 0x2300:
        // A field unit has its list filled and is picked; for a plain or independent statistic the
        // list is emptied, which opens the row for typing.
        return row == kCsContent && cell.pChoices->IsEmpty();
    case kMultiStatRows:
        // Many tables and their content are typed: their lists stay empty.
        return (row == kMsTable || row == kMsContent) && cell.pChoices->IsEmpty() &&
               StatKindOfWholeText(GetValue(kMsUnitType), 0) == kStatManyTables;
    default:
        // The families 0x2500 to 0x2700 end here, so their rows with a list are picked only.
        return FALSE;
    }
}

// Chooses the family by the high byte of the subkind, so 0x2301 goes to the classified rows. An
// unknown family offers nothing.
void CInputForm::OfferStatChoices(CPoint at, InputCell& cell, int cellIndex)
{
    switch (m_nSubkind & 0xFF00) {
    case 0x2100: OfferSingleStatChoices(at, cell, cellIndex); break;
    case kMultiStatRows: OfferMultiStatChoices(at, cell, cellIndex); break;
    case 0x2300: OfferClassifiedStatChoices(at, cell, cellIndex); break;
    case 0x2500: OfferExtSingleStatChoices(at, cell, cellIndex); break;
    case 0x2600: OfferExtMultiStatChoices(at, cell, cellIndex); break;
    case 0x2700: OfferExtClassifiedStatChoices(at, cell, cellIndex); break;
    default: break;
    }
}

// Follows the same families as OfferStatChoices, so a family added to one needs its case in the
// other. The two multi-query families react to the text alone and do not receive the position.
void CInputForm::CommitStatChoice(int cellIndex, const CString& picked, int index)
{
    switch (m_nSubkind & 0xFF00) {
    case 0x2100: CommitSingleStatChoice(cellIndex, picked, index); break;
    case kMultiStatRows: CommitMultiStatChoice(cellIndex, picked); break;
    case 0x2300: CommitClassifiedStatChoice(cellIndex, picked, index); break;
    case 0x2500: CommitExtSingleStatChoice(cellIndex, picked, index); break;
    case 0x2600: CommitExtMultiStatChoice(cellIndex, picked); break;
    case 0x2700: CommitExtClassifiedStatChoice(cellIndex, picked, index); break;
    default: break;
    }
}
