#include "units/MoneyUnit.h"

#include "calc/ChineseMoney.h"
#include "calc/NumberFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/UiConstants.h"
#include "units/ValueUnitTyping.h"

namespace {

bool IsSign(char c) { return c == '+' || c == '-'; }

int Refuse()
{
    MessageBeep(UINT(-1));
    return 0;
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
    return daoType >= 2 && daoType <= 7;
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
    if (!first || first->IsEmpty() || StartsWithCurrencySymbol(*first) || !IsDBCSLeadByte(BYTE((*first)[0])))
        return;
    CString digits;
    ParseChineseMoney(*first, digits);
    SetText(&digits);
}

int CMoneyUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if ((key == VK_BACK || key == VK_DELETE) && RestoreDigits(dc))
        return 0;
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}

int CMoneyUnit::AcceptsMoneyByte(UINT byte, const CString& plain, int digitPos, int caret) const
{
    const bool signed_ = !plain.IsEmpty() && IsSign(plain[0]);
    const int point = plain.Find('.');
    if (byte == '+' || byte == '-')
        return caret == 0 && !signed_;
    if (byte == ',') {
        const CString& text = TextAt(m_posText);
        return caret != 0 && !IsSign(text[caret - 1]);
    }
    if (byte == '.')
        return point < 0 && digitPos >= plain.GetLength() - m_nDecimalCount;
    if (byte < '0' || byte > '9')
        return 0;
    if (signed_ && digitPos == 0)
        return 0;
    const int limit = m_nMaxDigits + (signed_ ? 1 : 0) + (point >= 0 ? 1 : 0);
    const int decimalsTyped = point < 0 ? 0 : plain.GetLength() - point - 1;
    if (s_insertMode)
        return plain.GetLength() < limit && (point < 0 || point >= digitPos || decimalsTyped < m_nDecimalCount);
    return digitPos < limit && (digitPos >= plain.GetLength() || plain[digitPos] != '.') &&
           (point < 0 || digitPos < plain.GetLength() || decimalsTyped < m_nDecimalCount);
}

int CMoneyUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if ((m_bSelecting && !m_bSelectionMade) || IsPendingOrLeadByte(byte))
        return Refuse();
    if (RestoreDigits(dc) || byte == 8)
        return 0;
    const CString& text = TextAt(m_posText);
    const int caret = GetCaretOffset();
    int separators = 0;
    for (int i = 0; i < caret && i < text.GetLength(); ++i)
        separators += text[i] == ',' ? 1 : 0;
    CString plain = text;
    plain.Remove(',');
    if (!AcceptsMoneyByte(byte, plain, caret - separators, caret))
        return Refuse();
    if (!CUnit::OnChar(byte, dc, extra))
        return Refuse();
    return 1;
}
