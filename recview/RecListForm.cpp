/*
 * Extends the record grid with a link to a master record, locked columns and a hint popup.
 * SetupLink notes which columns carry the master's keys, and from then on PrefillNewRow fills them
 * whenever the cursor comes to the new row. Typing calls ShowRecordHint, and TakeRecordValues
 * copies a record from the hint grid into the columns that are not locked. Prefilled, copied and
 * typed texts share m_arrEditTexts and m_arrEdited; IsLockedColumn is what tells the master's keys
 * from the rest.
 */
#include "recview/RecListForm.h"

#include "calc/VariantText.h"
#include "project/ZarnDoc.h"
#include "grid/FormPopups.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "recview/CurrentRecordKept.h"
#include "res/ResourceIds.h"
#include "units/TextToVariant.h"
#include "units/Unit.h"

IMPLEMENT_DYNCREATE(CRecListForm, CRecordsetView)

namespace {

constexpr DWORD kListStaticEdge = 0x00020000;
constexpr DWORD kListClientEdge = 0x00000200;
// Name, main table and foreign table come before the key pairs.
constexpr int kRelationKeysStart = 3;

CString ListSourceField(CDaoRecordset& records, int field)
{
    // The source field's name belongs to the secondary information; the default primary level does
    // not fill it in.
    CDaoFieldInfo info;
    records.GetFieldInfo(field, info, AFX_DAO_SECONDARY_INFO);
    return info.m_strSourceField;
}

// The quote that opens the text literal `at` stands in; 0 outside one.
char QuoteOpenAt(const CString& text, int at)
{
    char open = 0;
    for (int i = 0; i < at; ++i) {
        const char c = text[i];
        if (open && c == open)
            open = 0; // a doubled quote closes and opens again
        else if (!open && (c == '"' || c == '\''))
            open = c;
    }
    return open;
}

CString WithPlaceholderQuotes(CString text, char quote)
{
    // Inside a literal the cell's own quotes are doubled, so it's between single quotes becomes
    // it''s and does not end the literal. Outside one the text goes in unchanged.
    if (quote) {
        const char one[] = {quote, 0};
        const char two[] = {quote, quote, 0};
        text.Replace(one, two);
    }
    return text;
}

} // namespace

CRecListForm::CRecListForm() = default;

BOOL CRecListForm::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle = (cs.dwExStyle & ~kListClientEdge) | kListStaticEdge;
    return CRecordsetView::PreCreateWindow(cs);
}

void CRecListForm::SetHint(const CString& sql, int column, const CString& field)
{
    m_strHintSql = sql;
    m_nHintCol = column;
    m_strHintField = field;
}

BOOL CRecListForm::OpenRequest(CViewRequest& request, BOOL, BOOL, BOOL, const CStringArray*, const CStringArray*)
{
    // The caller's flags and arrays are not passed on: the base class gets FALSE and null whatever
    // was asked for.
    const BOOL opened = CRecordsetView::OpenRequest(request, FALSE, FALSE, FALSE, nullptr, nullptr);
    m_request.CopyFrom(request);
    return opened;
}

// ---- the link to the master record ----

void CRecListForm::SetupLink(const CString& masterTable, const CStringArray& keyNames,
                             const std::vector<COleVariant>& keyValues)
{
    m_strMasterTable = masterTable;
    m_arrKeyNames.Copy(keyNames);
    m_keyValues = keyValues;
    // A repeated call starts from empty arrays, so links to an earlier master do not linger. The
    // early return below then leaves the list without linked columns.
    m_arrLinkCols.RemoveAll();
    m_arrLinkValueIdx.RemoveAll();
    m_arrMasterFields.RemoveAll();
    m_arrDetailFields.RemoveAll();
    CZarnDoc* doc = GetOwnerDoc();
    if (!m_pRecordset || !m_pRecordset->CanUpdate() || !doc)
        return;
    const CStringArray* keys = doc->GetRelationKeyFields(masterTable, GetBaseTable());
    // Master and detail fields alternate from index 3 on. With {name, main, foreign, "id",
    // "order_id"} the loop runs once, at k = 3, and ties the columns that show order_id to the
    // value given for id.
    for (int k = kRelationKeysStart; keys && k + 1 < keys->GetSize(); k += 2) {
        int valueIndex = -1;
        for (int n = 0; n < keyNames.GetSize() && valueIndex < 0; ++n)
            if (keyNames[n].CompareNoCase((*keys)[k]) == 0)
                valueIndex = n;
        // A key the caller gave no value for is passed over, which also keeps every stored index
        // within m_keyValues.
        if (valueIndex < 0 || size_t(valueIndex) >= keyValues.size())
            continue;
        m_arrMasterFields.Add((*keys)[k]);
        m_arrDetailFields.Add((*keys)[k + 1]);
        // The loop does not stop at the first match: a detail field shown in two columns has both
        // linked and locked.
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int field = FieldOfColumn(c);
            if (field < 0 || ListSourceField(*m_pRecordset, field).CompareNoCase((*keys)[k + 1]) != 0)
                continue;
            m_arrLinkCols.Add(UINT(c));
            m_arrLinkValueIdx.Add(UINT(valueIndex));
            if (CUnit* unit = GetEditUnit(c))
                unit->SetReadOnly(1);
        }
    }
    // The cursor may already stand on the new row, where SetCurrentCell would see no change of
    // row.
    PrefillNewRow();
}

void CRecListForm::LockAllUnits()
{
    // The flag makes IsLockedColumn answer TRUE for every column, whatever its unit does with
    // typing.
    m_bAllLocked = 1;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (CUnit* unit = GetEditUnit(c))
            unit->SetReadOnly(1);
}

void CRecListForm::PrefillNewRow()
{
    if (!IsOnNewRow() || m_arrLinkCols.GetSize() == 0)
        return;
    // The arrays are indexed by column below and must have their full size first.
    SizeEditArrays();
    for (int i = 0; i < m_arrLinkCols.GetSize(); ++i) {
        const int column = int(m_arrLinkCols[i]);
        const CString text = VariantToText(m_keyValues[m_arrLinkValueIdx[i]]);
        SetUnitText(column, text);
        m_arrEditTexts[column] = text;
        // The key counts as edited like typed text, but HasPendingEdits skips it because its
        // column is locked.
        m_arrEdited[column] = 1;
    }
    if (GetSafeHwnd())
        Invalidate();
}

void CRecListForm::SetCurrentCell(int row, int column)
{
    const int before = m_nCurRow;
    CRecordsetView::SetCurrentCell(row, column);
    // Compared after the base class has moved, since the row it ends on decides; a move within the
    // same row fills nothing.
    if (m_nCurRow != before)
        PrefillNewRow();
}

// Not every unit refuses typing by itself once it is read-only: the list
// keeps its locked columns apart.
BOOL CRecListForm::IsLockedColumn(int column) const
{
    // A column without an edit unit has nothing to type into and counts as locked.
    if (m_bAllLocked || !GetEditUnit(column))
        return TRUE;
    for (int i = 0; i < m_arrLinkCols.GetSize(); ++i)
        if (int(m_arrLinkCols[i]) == column)
            return TRUE;
    return FALSE;
}

// The master's keys alone are nothing to commit: a row is pending once a
// column that takes typing was typed into, or an object was inserted.
BOOL CRecListForm::HasPendingEdits()
{
    if (!m_rowObjects.empty())
        return TRUE;
    for (int c = 0; c < m_arrEdited.GetSize(); ++c)
        if (m_arrEdited[c] && !IsLockedColumn(c))
            return TRUE;
    return FALSE;
}

// ---- the record hint ----

CString CRecListForm::ReplaceColumnPlaceholders(const CString& text)
{
    // Replaces each [number] by the current row's text in that column: when column 2 holds Oak,
    // name = '[2]' becomes name = 'Oak'.
    CString result;
    int from = 0;
    for (;;) {
        const int open = text.Find('[', from);
        if (open < 0)
            break;
        int end = open + 1;
        while (end < text.GetLength() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // Brackets that do not hold digits alone, such as [Name], [] or an unclosed [12, stay as
        // they are. Only the bracket itself is copied here, and the search goes on right after it.
        if (end == open + 1 || end >= text.GetLength() || text[end] != ']') {
            result += text.Mid(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        const int column = atoi(text.Mid(open + 1, end - open - 1));
        result += text.Mid(from, open - from);
        // The open quote is looked up in the original text, not in the result, so quotes inside
        // values already put in cannot upset it.
        result += WithPlaceholderQuotes(GetCellText(m_nCurRow, column), QuoteOpenAt(text, open));
        from = end + 1;
    }
    return result + text.Mid(from);
}

CRecSelCtrl* CRecListForm::ShownPopup()
{
    CRecSelCtrl* popup = GetMainRecSelCtrl();
    return popup && popup->IsVisible() ? popup : nullptr;
}

COleVariant CRecListForm::TypedValue() const
{
    const CString text = GetCellText(m_nCurRow, m_nCurCol);
    const short type = short(m_arrDaoTypes[m_nCurCol]);
    const CString& format = m_arrFormats[m_nCurCol];
    COleVariant value;
    // Half-typed input is normal here: text that is empty, refused for the column's type or not
    // convertible goes on as plain text instead of failing.
    if (text.IsEmpty() || !RefusalOfText(text, type, format).IsEmpty()
        || !TextToVariant(text, value, type, CString(), format, TRUE, FALSE))
        value = COleVariant(text);
    return value;
}

int CRecListForm::ShowRecordHint()
{
    // There is a hint only while the cursor is in the hint's own column and that column can be
    // edited; otherwise 0 is returned and no popup is touched.
    if (m_strHintSql.IsEmpty() || m_nCurCol != m_nHintCol || !GetEditUnit(m_nCurCol) || !m_pOwnerDoc)
        return 0;
    CRecSelCtrl* popup = GetMainRecSelCtrl();
    if (!popup || popup->IsClosed())
        return 0;
    CRect cell = CurrentCellClientRect();
    ClientToScreen(&cell);
    return popup->ShowForRecordList(m_pOwnerDoc, ReplaceColumnPlaceholders(m_strHintSql), m_strHintField,
                                    TypedValue(), cell, this);
}

void CRecListForm::TakeRecordValues(CRecordsetView& hintGrid)
{
    CDaoRecordset* other = hintGrid.GetRecordset();
    if (!m_pRecordset || !other)
        return;
    CurrentRecordKept kept(*other);
    if (!hintGrid.MoveToCurrentRow())
        return;
    BOOL taken = FALSE;
    try {
        SizeEditArrays();
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int field = FieldOfColumn(c);
            // Locked columns are left out, so a picked record cannot replace the master's keys.
            if (field < 0 || IsLockedColumn(c))
                continue;
            const CString source = ListSourceField(*m_pRecordset, field);
            for (int o = 0; o < other->GetFieldCount(); ++o) {
                CDaoFieldInfo info;
                other->GetFieldInfo(o, info);
                // Fields match by type and by the column's source field, not its title: a column
                // titled Customer over cust_id takes the hint's cust_id. The first match wins.
                if (info.m_nType != short(m_arrDaoTypes[c]) || info.m_strName.CompareNoCase(source) != 0)
                    continue;
                const CString text = VariantToText(other->GetFieldValue(o));
                SetUnitText(c, text);
                m_arrEditTexts[c] = text;
                m_arrEdited[c] = 1;
                taken = TRUE;
                break;
            }
        }
    } catch (CException* e) {
        // A failure ends the copying, but columns filled before it keep their new texts and edited
        // marks.
        e->Delete();
    }
    if (taken) {
        HideCellMark();
        ShowCellMark();
    }
}

// ---- keys ----

void CRecListForm::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The list handles the keys even while the popup is shown: Return, Escape, Page Up, Page Down
    // and the up and down arrows then act on the popup and do not reach the grid.
    CRecSelCtrl* popup = ShownPopup();
    const bool ctrl = GetKeyState(VK_LCONTROL) < 0;
    switch (nChar) {
    case VK_BACK:
    case VK_DELETE:
        // Both keys pass only where editing has already begun in a column that is not locked.
        if (!IsColumnEdited(m_nCurCol) || IsLockedColumn(m_nCurCol))
            return;
        break;
    case VK_RETURN:
        if (popup) {
            popup->AcceptCurrent();
            popup->HidePopup();
            return;
        }
        break;
    case VK_ESCAPE:
        if (popup) {
            popup->HidePopup();
        } else if (CWnd* parent = GetParent()) {
            // Posted, not sent, so this handler has returned before closing can destroy the list.
            parent->PostMessage(WM_CLOSE, 0, 0);
        }
        return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        if (popup) {
            if (nChar == VK_PRIOR)
                popup->PageUp();
            else if (nChar == VK_NEXT)
                popup->PageDown();
            else if (nChar == VK_UP)
                popup->MoveUp();
            else
                popup->MoveDown();
            return;
        }
        break;
    case 'V':
    case 'X':
    case 'Z':
        if (ctrl) {
            // Paste and cut would change a locked column and stop here; undo is let through.
            if (nChar != 'Z' && IsLockedColumn(m_nCurCol))
                return;
            const UINT command = nChar == 'V' ? Cmd::kEditPaste : nChar == 'X' ? Cmd::kEditCut : Cmd::kEditUndo;
            SendMessage(WM_COMMAND, command, 0);
            return;
        }
        break;
    default:
        break;
    }
    CRecordsetView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CRecListForm::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Copy runs when C is released, and the left Ctrl key must still be down at that moment.
    if (nChar == 'C' && GetKeyState(VK_LCONTROL) < 0) {
        SendMessage(WM_COMMAND, Cmd::kEditCopy, 0);
        return;
    }
    CRecordsetView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// Each typed character, Backspace among them, shows the hint anew.
void CRecListForm::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Return, Tab and Escape (0x1B) enter no text and pass even in a locked column; other
    // characters are dropped there.
    if (m_pRecordset && IsLockedColumn(m_nCurCol) && nChar != '\r' && nChar != '\t' && nChar != 0x1B)
        return;
    CRecordsetView::OnChar(nChar, nRepCnt, nFlags);
    // Asked after the base class has handled the character, so the hint can follow the text as it
    // now stands.
    if (nChar != '\r' && nChar != '\t' && nChar != 0x1B && IsColumnEdited(m_nCurCol))
        ShowRecordHint();
}

int CRecListForm::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    SetFocus();
    return CRecordsetView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// A popup left serving a list that goes would hand its pick to nothing.
void CRecListForm::OnDestroy()
{
    CRecSelCtrl* popup = GetMainRecSelCtrl();
    // The popup may be serving another list by now, and then it is left alone.
    if (popup && popup->GetOwnerList() == this)
        popup->HidePopup();
    CRecordsetView::OnDestroy();
}

// Claims Tab, Return, Escape and the arrows as well, which a dialog would otherwise use for its
// own navigation.
UINT CRecListForm::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS; }
