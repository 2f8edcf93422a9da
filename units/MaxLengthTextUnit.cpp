/*
 * With a limit set, measures the text on each typed byte and lets the base unit take the byte only
 * if it still fits. A refused byte ends in a beep and a status bar message from SayLengthReached.
 * The limit counts bytes or characters, and the shared insert mode and pending double-byte state
 * decide which test in OnChar applies.
 */
#include "units/MaxLengthTextUnit.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/UiConstants.h"
#include "units/UnitField.h"

#include <algorithm>

CMaxLengthTextUnit::CMaxLengthTextUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CUnit(cell, owner, font, alignment)
{
    // One line: no free text, no line breaks.
    m_bSingleLine = 1;
}

int CMaxLengthTextUnit::IsReadOnlyByBinding()
{
    // An unbound unit answers 0, since the binding is tested before anything is read from it.
    return m_pBinding && m_pBinding->IsDefinition() && !m_pBinding->InputList().IsEmpty()
        && m_pBinding->Definition().flag1 == 0;
}

void CMaxLengthTextUnit::SetWordWrap(int wrap)
{
    if (wrap)
        CUnit::SetWordWrap(wrap);
}

int CMaxLengthTextUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if (m_nMaxLength < 0)
        return CUnit::OnChar(byte, dc, extra);
    // Insert mode counts the whole text, overwrite the caret's place.
    const int measure = s_insertMode ? GetTextLength() : GetCaretOffset();
    // A lead byte needs room for two: with a limit of 10 bytes it is taken at 8 and refused at 9,
    // while a single byte still fits at 9.
    bool refused;
    if (m_bCountsCharacters)
        refused = !s_pendingDbcs && CharactersBefore(measure) >= m_nMaxLength; // a trail byte ends its character
    else if (s_pendingDbcs)
        refused = s_insertMode && measure > m_nMaxLength - 2;
    else if (IsDBCSLeadByte(BYTE(byte)))
        refused = measure > m_nMaxLength - 2;
    else
        refused = measure > m_nMaxLength - 1;
    if (refused) {
        MessageBeep(UINT(-1));
        SayLengthReached();
        return 0;
    }
    return CUnit::OnChar(byte, dc, extra);
}

int CMaxLengthTextUnit::CharactersBefore(int bytes) const
{
    const CString text = GetText();
    const int end = std::min(bytes, text.GetLength());
    int characters = 0;
    // A lead byte and its trail byte count once: one letter and one Chinese character, 3 bytes,
    // give 2. A lead byte cut off by the end still counts as one.
    for (int i = 0; i < end; ++i, ++characters)
        if (IsDBCSLeadByte(BYTE(text[i])) && i + 1 < end)
            ++i;
    return characters;
}

// The beep alone does not tell why the character went nowhere.
void CMaxLengthTextUnit::SayLengthReached() const
{
    // The main window may not be a frame; then the beep stays the only sign.
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame)
        return;
    const CString field = m_pBinding ? m_pBinding->Definition().fieldName : CString();
    CString text;
    const char* pattern = m_bCountsCharacters ? "%s最多容纳%d个字符，再输入的字未被接受。"
                                              : "%s最多容纳%d字节（一个汉字占2字节），再输入的字未被接受。";
    text.Format(CString::FromUtf8(pattern).GetString(),
                field.IsEmpty() ? CString::FromUtf8("此处").GetString()
                                : (CString::FromUtf8("字段“") + field + CString::FromUtf8("”")).GetString(),
                m_nMaxLength);
    frame->SetMessageText(text.GetString());
}

int CMaxLengthTextUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    // Used up here, so that the form does not move on either.
    if (key == VK_RETURN)
        return 0;
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}
