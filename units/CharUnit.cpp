/*
 * Handles typing in units that hold a single character or digit: input is accepted at caret offset
 * 0, and once it is taken the form moves on to the next unit. Both classes filter the input and
 * leave the edit to CUnit while an OverwriteModeScope is alive. CDigitUnit also converts digits to
 * Chinese numerals by style and writes a zero where Backspace or Delete would remove the digit.
 */
#include "units/CharUnit.h"

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/UiConstants.h"
#include "units/UndoReplaying.h"
#include "units/UnitHostForm.h"
#include "units/ValueUnitTyping.h"

namespace {

constexpr UINT kIdsCurrencySigns = 695;
constexpr int kChineseStyle = 2;
constexpr int kCapitalStyle = 3;

int Refuse()
{
    MessageBeep(UINT(-1));
    return 0;
}

// The next unit of the form, as the Right key moves.
void MoveOn(const CUnit& unit)
{
    if (IUnitHostForm* form = unit.GetActiveForm())
        form->MoveActiveByKey(VK_RIGHT, 0);
}

} // namespace

// ---- character units ---------------------------------------------------------

CCharUnit::CCharUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CFixedTextUnit<CUnit>(cell, owner, font, alignment)
{
    m_bWordWrap = 0;
    m_bSingleLine = 1;
}

int CCharUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if (m_bReadOnly || GetCaretOffset() > 0)
        return Refuse();
    OverwriteModeScope overwrite;
    // The byte after a lead byte ends the character whatever its value, so the pending flag is
    // tested first. In code page 936 the pair D6 D0 has a trail byte that is itself in the
    // lead-byte range.
    if (m_bLeadPending)
        m_bLeadPending = 0;
    else if (IsDBCSLeadByte(BYTE(byte)))
        m_bLeadPending = 1;
    const int taken = CUnit::OnChar(byte, dc, extra);
    // A double-byte character moves on after its trail byte only.
    if (taken && !m_bLeadPending)
        MoveOn(*this);
    return taken;
}

int CCharUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    // Tested first, so that the read-only rule below does not stop keys during a replay.
    if (g_bUndoReplaying)
        return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
    OverwriteModeScope overwrite;
    if ((key == VK_BACK || key == VK_DELETE) && m_bReadOnly)
        return 0;
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}

// ---- digit units ---------------------------------------------------------------

CDigitUnit::CDigitUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CFixedTextUnit<CUnit>(cell, owner, font, alignment)
{
    m_bWordWrap = 0;
    m_bSingleLine = 1;
}

void CDigitUnit::SetModeAndReadOnly(UINT mode, int readOnly)
{
    m_nMode = mode;
    m_bReadOnly = readOnly;
}

int CDigitUnit::ShowsCurrencySign() const
{
    const CString text = GetText();
    const CString signs = LoadStringById(kIdsCurrencySigns);
    int start = 0;
    // Each piece between semicolons is compared whole with the text: "a;bc" gives the pieces 0 to
    // 1 and 2 to 4, then start becomes 5 and the loop ends. Empty pieces are skipped, so an empty
    // unit never counts as a sign.
    while (start <= signs.GetLength()) {
        int end = signs.Find(';', start);
        if (end < 0)
            end = signs.GetLength();
        if (end > start && text == signs.Mid(start, end - start))
            return 1;
        start = end + 1;
    }
    return 0;
}

int CDigitUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if (m_bReadOnly || GetCaretOffset() > 0 || ShowsCurrencySign())
        return Refuse();
    OverwriteModeScope overwrite;
    if (byte < '0' || byte > '9')
        return 0;
    CString typed = CString(char(byte));
    if (DigitStyle() == kChineseStyle)
        typed = DigitToChineseNumeral(char(byte), 1);
    else if (DigitStyle() == kCapitalStyle)
        typed = DigitToChineseNumeral(char(byte), 2);
    int taken = 0;
    // A converted numeral can be longer than one byte; the answer for its last byte decides
    // whether the form moves on.
    for (int i = 0; i < typed.GetLength(); ++i)
        taken = CUnit::OnChar(BYTE(typed[i]), dc, extra);
    if (taken)
        MoveOn(*this);
    return taken;
}

void CDigitUnit::OverwriteWithZero(CDC* dc)
{
    const CString text = GetText();
    const CString zero = text.GetLength() == 2
        ? CString::FromUtf8(DigitStyle() == kChineseStyle ? "０" : "零")
        : CString("0");
    SetCaretOffset(0);
    TypeBytesAt(dc, zero.GetString(), zero.GetLength(), 0);
    // The caret returns to the front because OnChar refuses input at an offset above 0; the next
    // digit then replaces the zero.
    SetCaretOffset(0);
    if (dc) {
        Redraw(dc);
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
}

int CDigitUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    // A currency sign is not turned into a zero: its keys go to CUnit unchanged.
    if (g_bUndoReplaying || ShowsCurrencySign())
        return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
    OverwriteModeScope overwrite;
    if (key == VK_BACK || key == VK_DELETE) {
        if (m_bReadOnly)
            return 0;
        const int caret = GetCaretOffset();
        // Backspace at offset 0 and Delete behind the digit have no digit to replace, so CUnit
        // handles them; Backspace at 1 or Delete at 0 writes the zero.
        const bool passOn = key == VK_BACK ? caret == 0 : caret > 0;
        if (passOn)
            return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
        OverwriteWithZero(dc);
        return 0;
    }
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}
