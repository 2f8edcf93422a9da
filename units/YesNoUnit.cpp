/*
 * Keeps a boolean field's text to one of two words. SetFormatText derives both words, and key
 * input then goes through Toggle or straight to ShowWord, which replaces the whole text by a
 * paste. The paste and cut permissions follow a busy flag that is set only during that
 * replacement.
 */
#include "units/YesNoUnit.h"

#include "calc/MsgBatch.h"
#include "calc/YesNoText.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiConstants.h"

namespace {

constexpr char kFormatError[] = "布尔字段格式错误：";

bool IsAsciiLetter(UINT c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

CYesNoUnit::CYesNoUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment)
{
    m_bWordWrap = 0;
    m_bSingleLine = 1;
}

void CYesNoUnit::SetFormatText(CString format)
{
    m_strTrue = GetYesNoText(TRUE, format);
    m_strFalse = GetYesNoText(FALSE, format);
    const int slash = format.Find('/');
    // Same test as in GetYesNoText, which falls back without reporting it: "/B" (slash at 0) and
    // "A/" (slash last) both add the message.
    if (slash <= 0 || slash >= format.GetLength() - 1)
        CMsgBatch::AddText(CString::FromUtf8(kFormatError) + format);
}

void CYesNoUnit::ShowWord(CDC* dc, const CString& word)
{
    // Choosing the word already shown pastes nothing, so it adds no undo step.
    if (GetText() == word)
        return;
    // CanPaste and CanCut return this flag, so it must be set before the paste and cleared after
    // it.
    m_bBusy = 1;
    SelectAll();
    Paste(dc, nullptr, CF_TEXT, word.GetString());
    SetCaretToLineEnd();
    if (dc) {
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
    m_bBusy = 0;
}

void CYesNoUnit::Toggle(CDC* dc)
{
    // Text that is neither word also becomes the true word.
    ShowWord(dc, GetText() == m_strTrue ? m_strFalse : m_strTrue);
}

int CYesNoUnit::OnChar(UINT byte, CDC* dc, int)
{
    // Both halves of a double-byte character are dropped; a trail byte can equal a letter such as
    // 'Y' and would otherwise switch the word.
    if (!CanType() || s_pendingDbcs || IsDBCSLeadByte(BYTE(byte)))
        return 0;
    if (byte == 'Y' || byte == 'y')
        ShowWord(dc, m_strTrue);
    else if (byte == 'N' || byte == 'n')
        ShowWord(dc, m_strFalse);
    else if (byte == ' ' || (byte >= '0' && byte <= '9') || IsAsciiLetter(byte))
        Toggle(dc);
    return 1;
}

int CYesNoUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (key == VK_BACK || key == VK_DELETE) {
        Toggle(dc);
        return 0;
    }
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}
