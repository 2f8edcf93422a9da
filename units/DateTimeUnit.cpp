/*
 * Edits a date in a cell either through a fixed mask or as free text, and chooses between the two
 * anew at each key. SetFormatText derives the mask text, the fixed places and the highest digits
 * from the format; the key, click and fill methods read them by byte offset into the line.
 * IsTypedFreely then picks the base class's editing or overwriting in place, which keeps the text
 * as long as the mask. Before a line is drawn it is split into digit runs and other runs.
 */
#include "units/DateTimeUnit.h"

#include "calc/ChineseMoney.h"
#include "calc/DateFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/UiConstants.h"
#include "units/UndoReplaying.h"
#include "units/ValueUnitTyping.h"

namespace {

// `bytes` tells the caller how far to step, so that a trail byte is not tested as a character of
// its own. 拾 is compared separately because capital dates write tens with it.
bool IsDigitChar(const CString& text, int i, int* bytes)
{
    if (IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.GetLength()) {
        *bytes = 2;
        const char* p = text.GetString() + i;
        static const CString ten = CString::FromUtf8("拾");
        return ChineseCapitalDigitValue(p) >= 0 || (p[0] == ten[0] && p[1] == ten[1]);
    }
    *bytes = 1;
    return text[i] >= '0' && text[i] <= '9';
}

} // namespace

CDateTimeUnit::CDateTimeUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment)
{
    m_bWordWrap = 0;
    m_bSingleLine = 1;
}

int CDateTimeUnit::IsFieldTypeSupported(short daoType)
{
    return daoType == 8;
}

int CDateTimeUnit::OnPageUp(CDC*) { return 0; }
int CDateTimeUnit::OnPageDown(CDC*) { return 0; }
int CDateTimeUnit::Cut(CDC*, BOOL) { return 0; }

void CDateTimeUnit::SetFormatText(CString format)
{
    // Mask, fixed places, highest digits and capitals flag belong to one format and must change
    // together: the key methods index them with the same offset.
    m_bCapitals = BuildDateMask(format, m_strEmptyMask, m_fixed, m_highest);
    m_strFormat = format;
}

int CDateTimeUnit::CaretLineLength() const
{
    return m_posText ? TextAt(m_posText).GetLength() : 0;
}

// A result of 1 says only that there was text; whether it parsed as a date is not checked here.
int CDateTimeUnit::GetDateTime(COleDateTime* out) const
{
    CString text = GetText();
    if (text.IsEmpty())
        return 0;
    NormalizeDateText(text, m_strFormat);
    out->ParseDateTime(text, 0, 0);
    return 1;
}

void CDateTimeUnit::SetDateTime(const COleDateTime& value)
{
    if (value.GetStatus() != COleDateTime::valid)
        return;
    CString text = value.Format("%m/%d/%Y %H:%M:%S");
    FormatDateText(text, m_strFormat);
    SetText(&text);
}

void CDateTimeUnit::FillWithMask(CDC* dc)
{
    CString zeros = m_strEmptyMask;
    // The places to type in are '_' in the mask, so "____-__-__" becomes "0000-00-00", a text that
    // FillsMask accepts.
    zeros.Replace('_', '0');
    SetText(&zeros);
    SetCaretOffset(0);
    if (dc) {
        DrawLine(dc, 0, 0, 0);
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
}

int CDateTimeUnit::RestoreDigits(CDC* dc)
{
    if (!m_bCapitals || IsEmpty())
        return 0;
    CString text = GetText();
    CString format = m_strFormat;
    if (!ParseChineseDateText(text, format))
        return 0;
    SetText(&text);
    Refresh(dc, nullptr);
    // A capital takes two bytes and a digit one, so the old caret offset would point at another
    // place.
    SetCaretOffset(0);
    if (dc)
        UpdateCaret(dc, 0);
    return 1;
}

int CDateTimeUnit::IsFixedPosition(int offset) const
{
    const int length = CaretLineLength();
    if (length == 0 || offset < 0 || offset >= length)
        return 0;
    // A double-byte character cannot be overwritten by one digit, so it counts as fixed. A text
    // longer than the mask is fixed throughout, which keeps m_fixed from being read past its end.
    if (IsDBCSLeadByte(BYTE(TextAt(m_posText)[offset])) || m_fixed.GetSize() < length)
        return 1;
    return m_fixed[offset] == 1;
}

// For "yyyy-MM-dd", "2026-03-15" fills the mask, while "2026-3-15" is one byte short and stays
// free text.
bool CDateTimeUnit::FillsMask() const
{
    const CString text = GetText();
    if (text.GetLength() != m_strEmptyMask.GetLength() || m_fixed.GetSize() < text.GetLength())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (m_fixed[i] == 1 ? text[i] != m_strEmptyMask[i] : !digit)
            return false;
    }
    return true;
}

// An empty cell counts as typed freely, since its length differs from the mask's. Capitals also
// fail FillsMask, so they are told apart by a lead byte at the start of the first paragraph.
bool CDateTimeUnit::IsTypedFreely() const
{
    if (!HasMask() || FillsMask())
        return false;
    const CString* first = GetFirstParagraph();
    const bool showsCapitals = m_bCapitals && first && !first->IsEmpty() && IsDBCSLeadByte(BYTE((*first)[0]));
    return !showsCapitals;
}

int CDateTimeUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if (!HasMask())
        return CUnit::OnChar(byte, dc, extra);
    if (m_bSelecting && !m_bSelectionMade)
        return 0;
    // Capitals must go first: IsTypedFreely and the mask offsets below then judge the digits.
    RestoreDigits(dc);
    if (IsTypedFreely())
        return CUnit::OnChar(byte, dc, extra);
    if (IsPendingOrLeadByte(byte))
        return 0;
    OverwriteModeScope overwrite;
    // Backspace is handled in OnKeyDown; its character is only swallowed here.
    if (byte == 8)
        return 1;
    if (byte == ' ')
        byte = '0';
    const auto fixed = [this](int offset) { return IsFixedPosition(offset); };
    if (byte >= '0' && byte <= '9' && GetCaretOffset() < CaretLineLength()) {
        SkipFixedRight(*this, dc, fixed);
        const int caret = GetCaretOffset();
        // The skip may have reached the end of the line, hence the second length test. The limit
        // is a character code: at a place whose highest is '3', '3' is taken and '4' beeps.
        if (caret < CaretLineLength() && caret < m_highest.GetSize() && m_highest[caret] >= byte) {
            const int taken = CUnit::OnChar(byte, dc, extra);
            SkipFixedRight(*this, dc, fixed);
            if (taken)
                return taken;
        }
    }
    MessageBeep(UINT(-1));
    return 0;
}

void CDateTimeUnit::OnButtonDown(CDC* dc, UINT flags, POINT point)
{
    CUnit::OnButtonDown(dc, flags, point);
    if (!HasMask() || (m_bSelecting && !m_bSelectionMade) || IsEmpty() || IsTypedFreely())
        return;
    SkipFixedRight(*this, dc, [this](int offset) { return IsFixedPosition(offset); });
}

void CDateTimeUnit::ZeroPlace(CDC* dc, int offset)
{
    // Two bytes are replaced by two and one by one, so the places after this one keep their
    // offsets.
    const bool wide = IsDBCSLeadByte(BYTE(TextAt(m_posText)[offset]));
    ReplaceInCaretLine(*this, dc, offset, CString(wide ? "00" : "0"), offset);
    // Every digit cleared leaves no date: the cell empties, as a cell the
    // caret can leave and a date can be typed into anew.
    for (const char c : TextAt(m_posText).str())
        if (c >= '1' && c <= '9')
            return;
    const CString empty;
    SetText(&empty);
    Refresh(dc, nullptr);
    SetCaretOffset(0);
    if (dc)
        UpdateCaret(dc, 0);
}

int CDateTimeUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (!HasMask())
        return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
    if (m_bSelecting && !m_bSelectionMade)
        return 0;
    if (key == VK_BACK || key == VK_DELETE)
        RestoreDigits(dc);
    // A replayed key takes back plain typing (the mask's places record
    // nothing): a date typed freely goes back character by character.
    if (IsTypedFreely() || g_bUndoReplaying)
        return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
    OverwriteModeScope overwrite;
    const auto fixed = [this](int offset) { return IsFixedPosition(offset); };
    switch (key) {
    case VK_BACK: {
        const int caret = GetCaretOffset();
        if (caret == 0)
            return 0;
        // With the caret at 5 in "2026-03-15", just after the separator, it moves back over the
        // '-' to 3 and clears the 6, giving "2020-03-15".
        if (IsFixedPosition(caret - 1)) {
            StepCaret(*this, dc, false);
            SkipFixedLeft(*this, dc, fixed);
            if (!IsCaretOnFixed() && GetCaretOffset() < CaretLineLength())
                ZeroPlace(dc, GetCaretOffset());
        } else {
            const CString& text = TextAt(m_posText);
            const int back = caret >= 2 && IsDBCSLeadByte(BYTE(text[caret - 2])) ? 2 : 1;
            ZeroPlace(dc, caret - back);
        }
        return 0;
    }
    case VK_DELETE:
        if (GetCaretOffset() < CaretLineLength() && !IsCaretOnFixed())
            ZeroPlace(dc, GetCaretOffset());
        return 0;
    case VK_LEFT:
    case VK_RIGHT:
        return ArrowOverFixed(*this, key, dc, fixed);
    default:
        return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
    }
}

void CDateTimeUnit::PrepareLineDisplay()
{
    if (!m_posLine || TextAt(m_posText).IsEmpty())
        return;
    // A line split before is joined first, so every pass starts from one run.
    RemoveEmptyRuns(m_posLine);
    MergeEqualRuns(m_posLine);
    LayoutLine* line = LineAt(m_posLine);
    if (line->runs->GetCount() != 1)
        return;
    const CString& text = TextAt(m_posText);
    RunFormat* current = static_cast<RunFormat*>(line->runs->GetHead());
    // "2026-03-15" ends as runs of 4, 1, 2, 1 and 2 characters. A new run first claims the whole
    // rest of the text and is cut at the next change of kind, so the counts add up to the text's
    // length.
    int start = 0, bytes = 0;
    bool digit = IsDigitChar(text, 0, &bytes);
    for (int i = bytes; i < text.GetLength(); i += bytes) {
        const bool isDigit = IsDigitChar(text, i, &bytes);
        if (isDigit == digit)
            continue;
        RunFormat* next = CopyBlock(*current);
        next->charCount = text.GetLength() - i;
        current->charCount = i - start;
        line->runs->AddTail(next);
        current = next;
        start = i;
        digit = isDigit;
    }
    line->currentRun = line->runs->GetHeadPosition();
    SetCaretOffset(GetCaretOffset());
}

int CDateTimeUnit::DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip)
{
    // Splitting at each draw spares the methods that change the text from keeping the runs in
    // step.
    PrepareLineDisplay();
    return CUnit::DrawLine(dc, unused, followSelection, skipEmpty, clip);
}
