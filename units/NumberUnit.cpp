/*
 * Handles typing in a numeric cell in two ways, chosen by whether SetFormatText built a mask.
 * Without one, TypeWithoutMask filters the byte and the base unit does the editing; with one,
 * TypeIntoMask and OnMaskKey replace single places so that the text keeps the mask's length.
 * m_fixed and m_highest are indexed by text offset, which is why that length matters. Capitals go
 * back to digits before the first edit, and drawing splits a scientific value into two runs.
 */
#include "units/NumberUnit.h"

#include "calc/NumberFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/UiConstants.h"
#include "units/FieldType.h"
#include "units/ValueUnitTyping.h"

namespace {

// A 12 point run gets an exponent of 8 points.
constexpr float kExponentScale = 0.6666667f;

bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsDigit(UINT c) { return c >= '0' && c <= '9'; }

int Refuse()
{
    MessageBeep(UINT(-1));
    return 0;
}

} // namespace

CNumberUnit::CNumberUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment)
{
    m_bWordWrap = 0;
    m_bSingleLine = 1;
}

void CNumberUnit::SetNumberType(int type)
{
    // Does not rebuild the mask, so the type has to be set before SetFormatText.
    m_nNumberType = type;
}

void CNumberUnit::SetFormatText(CString format)
{
    m_strFormat = format;
    // Cleared first, so that an integer type keeps no mask from an earlier format.
    m_strMask.Empty();
    m_fixed.RemoveAll();
    m_highest.RemoveAll();
    if (IsIntegerType())
        return;
    BuildScientificMask(format, m_strMask, m_fixed, m_highest);
}

int CNumberUnit::IsFieldTypeSupported(short daoType)
{
    // A server's wide integers and fixed-point numbers are decimal fields.
    return IsNumericDaoType(daoType);
}

int CNumberUnit::OnLeave(CDC**)
{
    return Validate();
}

int CNumberUnit::OnPageUp(CDC*) { return 0; }
int CNumberUnit::OnPageDown(CDC*) { return 0; }

int CNumberUnit::CanCut()
{
    // A cut would shorten the text and shift the places behind it against m_fixed and m_highest.
    return m_strMask.IsEmpty() ? CUnit::CanCut() : 0;
}

int CNumberUnit::CaretLineLength() const
{
    return m_posText ? TextAt(m_posText).GetLength() : 0;
}

int CNumberUnit::RestoreDigits(CDC* dc)
{
    return RestoreDigitsFromCapitals(*this, dc);
}

void CNumberUnit::FillWithMask(CDC* dc)
{
    if (m_strMask.IsEmpty())
        return;
    SetText(&m_strMask);
    SetCaretOffset(0);
    if (dc) {
        DrawLine(dc, 0, 0, 0);
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
}

int CNumberUnit::IsFixedPosition(int offset) const
{
    if (offset < 0 || offset >= m_fixed.GetSize())
        return 0;
    // With no text yet, the first place counts as open whatever the mask says.
    if (offset == 0 && CaretLineLength() == 0)
        return 0;
    return m_fixed[offset] == 1;
}

int CNumberUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if (IsMouseSelecting() || IsPendingOrLeadByte(byte))
        return Refuse();
    if (RestoreDigits(dc) || byte == 8)
        return 0;
    return m_strMask.IsEmpty() ? TypeWithoutMask(byte, dc, extra) : TypeIntoMask(byte, dc, extra);
}

int CNumberUnit::TypeWithoutMask(UINT byte, CDC* dc, int extra)
{
    const CString& text = TextAt(m_posText);
    const int caret = GetCaretOffset();
    const bool signed_ = !text.IsEmpty() && IsSign(text[0]);
    if (byte == '+' || byte == '-') {
        if (caret != 0 || signed_)
            return Refuse();
    } else if (byte == ',') {
        if (caret == 0 || IsSign(text[caret - 1]))
            return Refuse();
    } else if (byte == '.') {
        if ((m_nNumberType != kSingle && m_nNumberType != kDouble) || text.Find('.') >= 0)
            return Refuse();
    } else if (!IsDigit(byte)) {
        return Refuse();
    } else if (signed_ && caret == 0) {
        return Refuse();
    }
    // No digit count is refused here: a number beyond its field's range is
    // kept as typed and refused, with a message naming the field, when the
    // caret leaves the cell.
    if (!CUnit::OnChar(byte, dc, extra))
        return Refuse();
    return 1;
}

int CNumberUnit::TypeIntoMask(UINT byte, CDC* dc, int extra)
{
    // Held until the function ends: the base call must replace a place, not insert one, or the
    // text would outgrow the mask.
    OverwriteModeScope overwrite;
    if (IsEmpty())
        FillWithMask(dc);
    const int caret = GetCaretOffset();
    if (caret >= CaretLineLength())
        return Refuse();
    const auto fixed = [this](int offset) { return IsFixedPosition(offset); };
    const bool open = !IsFixedPosition(caret) && caret < m_highest.GetSize();
    // m_highest holds '+' for a sign place, otherwise the largest digit taken: '1' lets 0 and 1 in
    // and refuses 2.
    const UINT highest = caret < m_highest.GetSize() ? m_highest[caret] : 0;
    if (byte == '+' || byte == '-') {
        if (!open || highest != '+')
            return overwrite.WasInsertMode() ? 0 : Refuse();
    } else if (!IsDigit(byte) || !open || highest == '+' || highest < byte) {
        return Refuse();
    }
    const int taken = CUnit::OnChar(byte, dc, extra);
    if (!taken)
        return Refuse();
    SkipFixedRight(*this, dc, fixed);
    return taken;
}

int CNumberUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (!m_strMask.IsEmpty())
        return OnMaskKey(key, dc, updateCaret, newLineFormat, force);
    if ((key == VK_BACK || key == VK_DELETE) && RestoreDigits(dc))
        return 0;
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}

void CNumberUnit::ClearMaskPlace(CDC* dc, int offset, int caretAfter)
{
    // One character replaces one, so the length stays. The caller makes sure that the place is not
    // fixed.
    const char c = TextAt(m_posText)[offset];
    const char cleared = c == '+' ? '-' : c == '-' ? '+' : '0';
    ReplaceInCaretLine(*this, dc, offset, CString(cleared), caretAfter);
}

int CNumberUnit::OnMaskKey(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    OverwriteModeScope overwrite;
    // Filling puts the caret at 0, so Backspace in an empty cell only shows the mask.
    if ((key == VK_BACK || key == VK_DELETE) && IsEmpty())
        FillWithMask(dc);
    const auto fixed = [this](int offset) { return IsFixedPosition(offset); };
    const int caret = GetCaretOffset();
    switch (key) {
    case VK_BACK:
        if (caret == 0)
            return 0;
        // Backspace behind a literal clears the open place before it: in +1.50X10+00 with a fixed
        // point, caret 3 goes to 2, then to 1, and the 1 becomes 0.
        if (IsFixedPosition(caret - 1)) {
            StepCaret(*this, dc, false);
            SkipFixedLeft(*this, dc, fixed);
            // The skip may end on a fixed place when none before it is open.
            if (!IsCaretOnFixed() && GetCaretOffset() < CaretLineLength())
                ClearMaskPlace(dc, GetCaretOffset(), GetCaretOffset());
        } else {
            ClearMaskPlace(dc, caret - 1, caret - 1);
        }
        return 0;
    case VK_DELETE:
        if (caret < CaretLineLength() && !IsFixedPosition(caret))
            ClearMaskPlace(dc, caret, caret);
        return 0;
    case VK_LEFT:
    case VK_RIGHT:
        return ArrowOverFixed(*this, key, dc, fixed);
    default:
        return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
    }
}

void CNumberUnit::PrepareExponentRun()
{
    if (m_strMask.IsEmpty() || !m_posText)
        return;
    const CString& text = TextAt(m_posText);
    const int x10 = text.Find("X10");
    // A text that does not match the mask is no scientific value; with m_fixed empty, no place in
    // it counts as fixed.
    if (text.GetLength() != m_strMask.GetLength() || x10 < 0) {
        m_fixed.RemoveAll();
        return;
    }
    LayoutLine* first = static_cast<LayoutLine*>(m_pLineList->GetHead());
    // DrawLine comes here each time; a line already split has two runs and stays as it is.
    if (first->runs->GetCount() != 1)
        return;
    RunFormat* head = static_cast<RunFormat*>(first->runs->GetHead());
    RunFormat* exponent = CopyBlock(*head);
    exponent->pointSize *= kExponentScale;
    exponent->vertPos = kRunTop;
    ConvertRunFontSize(exponent, 1);
    // In +1.50X10+03 the X10 starts at 5, so the head keeps 8 characters and the exponent gets 3.
    head->charCount = x10 + 3;
    exponent->charCount = text.GetLength() - head->charCount;
    first->runs->AddTail(exponent);
    CalcLineHeight(first);
}

int CNumberUnit::DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip)
{
    // The base draws from the runs, so the split comes first.
    PrepareExponentRun();
    return CUnit::DrawLine(dc, unused, followSelection, skipEmpty, clip);
}
