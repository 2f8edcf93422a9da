/*
 * Decides for each typed byte whether the amount may take it, and turns capitals back into digits
 * before an edit. OnChar strips the separators, lets ClassifyMoneyByte judge the byte against the
 * plain digits, and then beeps, records a reason in m_strKeyRefusal or hands the byte to the base
 * unit. The decimals allowed come from the format, so SetMoneyFormat governs what later keys may
 * do.
 */
#include "units/MoneyUnit.h"

#include "calc/ChineseMoney.h"
#include "calc/NumberFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/UiConstants.h"
#include "units/TextToVariant.h"
#include "units/FieldType.h"
#include "units/ValueUnitTyping.h"

namespace {

bool IsSign(char c) { return c == '+' || c == '-'; }

int Refuse()
{
    MessageBeep(UINT(-1));
    return 0;
}

// The text as it would read had the byte been taken at the caret.
CString WithTypedByte(const CString& text, int caret, UINT byte)
{
    CString typed = text;
    // At the end of the text there is nothing to overwrite, so the byte is inserted in either
    // mode.
    if (CUnit::s_insertMode || caret >= typed.GetLength())
        typed.Insert(caret, char(byte));
    else
        typed.SetAt(caret, char(byte));
    return typed;
}

} // namespace

CMoneyUnit::CMoneyUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment)
{
    m_bWordWrap = 0;
    m_bSingleLine = 1;
}

void CMoneyUnit::SetMoneyFormat(const CString& format)
{
    m_strFormat = format;
    m_nDecimalCount = GetMoneyFormatDecimals(format);
}

int CMoneyUnit::IsFieldTypeSupported(short daoType)
{
    // A server's wide integers and fixed-point numbers are decimal fields.
    return IsNumericDaoType(daoType);
}

int CMoneyUnit::OnPageUp(CDC*) { return 0; }
int CMoneyUnit::OnPageDown(CDC*) { return 0; }

int CMoneyUnit::RestoreDigits(CDC* dc)
{
    return RestoreDigitsFromCapitals(*this, dc);
}

void CMoneyUnit::RestoreEditText(int)
{
    const CString* first = GetFirstParagraph();
    // Only a text opening with a double-byte character that is no currency symbol is read as
    // capitals; plain digits stay untouched.
    if (!first || first->IsEmpty() || StartsWithCurrencySymbol(*first) || !IsDBCSLeadByte(BYTE((*first)[0])))
        return;
    CString digits;
    ParseChineseMoney(*first, digits);
    SetText(&digits);
}

int CMoneyUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    // The key is used up by the restoring; the next one deletes.
    if ((key == VK_BACK || key == VK_DELETE) && RestoreDigits(dc))
        return 0;
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}

CMoneyUnit::MoneyKey CMoneyUnit::ClassifyMoneyByte(UINT byte, const CString& plain, int digitPos, int caret) const
{
    const auto takenOr = [](bool taken, MoneyKey refusal) { return taken ? MoneyKey::Taken : refusal; };
    const bool signed_ = !plain.IsEmpty() && IsSign(plain[0]);
    const int point = plain.Find('.');
    if (byte == '+' || byte == '-')
        return takenOr(caret == 0 && !signed_, MoneyKey::NotAnAmount);
    if (byte == ',') {
        const CString& text = TextAt(m_posText);
        return takenOr(caret != 0 && !IsSign(text[caret - 1]), MoneyKey::NotAnAmount);
    }
    if (byte == '.') {
        if (point >= 0)
            return MoneyKey::NotAnAmount;
        // The digits right of a new point become decimals: in 12345678 with 4 decimals it is taken
        // from position 4 on, while at 3 it is refused.
        return takenOr(digitPos >= plain.GetLength() - m_nDecimalCount, MoneyKey::BeyondRange);
    }
    if (byte < '0' || byte > '9' || (signed_ && digitPos == 0))
        return MoneyKey::NotAnAmount;
    // Sign and point take places but are no digits: with 19 digits, -1.5 may grow to 21
    // characters.
    const int limit = m_nMaxDigits + (signed_ ? 1 : 0) + (point >= 0 ? 1 : 0);
    const int decimalsTyped = point < 0 ? 0 : plain.GetLength() - point - 1;
    // Digits before the point are bound only by the limit: 1.2345 with 4 decimals takes one at
    // position 1 but none at 2.
    if (s_insertMode)
        return takenOr(plain.GetLength() < limit && (point < 0 || point >= digitPos || decimalsTyped < m_nDecimalCount),
                       MoneyKey::BeyondRange);
    if (digitPos < plain.GetLength() && plain[digitPos] == '.')
        return MoneyKey::NotAnAmount;
    // Overwriting a digit adds none, so the decimals are checked only at the end of the text.
    return takenOr(digitPos < limit && (point < 0 || digitPos < plain.GetLength() || decimalsTyped < m_nDecimalCount),
                   MoneyKey::BeyondRange);
}

int CMoneyUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    m_strKeyRefusal.Empty();
    if ((m_bSelecting && !m_bSelectionMade) || IsPendingOrLeadByte(byte))
        return Refuse();
    if (RestoreDigits(dc) || byte == 8)
        return 0;
    const CString& text = TextAt(m_posText);
    const int caret = GetCaretOffset();
    int separators = 0;
    // The caret counts separators, the plain text has none: in 1,234 caret 3 is digit position 2.
    for (int i = 0; i < caret && i < text.GetLength(); ++i)
        separators += text[i] == ',' ? 1 : 0;
    CString plain = text;
    plain.Remove(',');
    switch (ClassifyMoneyByte(byte, plain, caret - separators, caret)) {
    case MoneyKey::NotAnAmount:
        return Refuse();
    case MoneyKey::BeyondRange:
        // Said, not only beeped: the person sees why the digit did not come.
        m_strKeyRefusal = OutOfRangeRefusal(WithTypedByte(text, caret, byte));
        return 0;
    case MoneyKey::Taken:
        break;
    }
    if (!CUnit::OnChar(byte, dc, extra))
        return Refuse();
    return 1;
}
