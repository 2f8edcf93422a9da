/*
 * Edits text under a fixed mask in which each byte position is either a literal or an input place
 * with its own set of characters. SetFormatText must run first, as it splits the mask into the
 * parallel per-position data that the other methods index by caret offset. Typing and deleting
 * overwrite places and step over literals, so the line keeps the mask's length; FillWithMask
 * restores that length when it differs. A change of text sets m_bEdited, and keys that would leave
 * the unit go through Validate, which clears the flag or reports a mismatch.
 */
#include "units/MaskedTextUnit.h"

#include "calc/MsgBatch.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/UiConstants.h"
#include "units/UndoReplaying.h"
#include "units/UnitHostDocument.h"
#include "units/ValueUnitTyping.h"

namespace {

constexpr UINT kIdsMaskMismatch = 506;
constexpr UINT kIdsMaskDetail = 579;
constexpr UINT kBackspace = 8;

// Case state while a mask is parsed; the value in force is recorded for each position.
enum CaseMode { kLower = 0, kAsTyped = 1, kUpper = 2 };

bool IsInputChar(char c)
{
    return c == '#' || c == '0' || c == '9' || c == 'A' || c == 'C' || c == 'L';
}

bool IsAsciiDigit(UINT c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(UINT c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Mask characters after which a shorter text may end.
bool IsOptionalAtEnd(char c) { return c == '9' || c == '?' || c == 'C' || c == 'a'; }

// Beeps and gives 0, the answer for a character not taken, so that OnChar can return it directly.
int Refuse()
{
    MessageBeep(UINT(-1));
    return 0;
}

} // namespace

CMaskedTextUnit::CMaskedTextUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CFixedTextUnit<CUnit>(cell, owner, font, alignment)
{
    // Mask positions are offsets in the caret's line, which match offsets in the whole text only
    // while there is a single line.
    m_bWordWrap = 0;
    m_bSingleLine = 1;
}

// Quotes, case marks and backslashes steer the parse and take no position. For >L0\A"No" the
// stored mask is L0ANo: positions 0 and 1 are input (literal 0), the others hold the literals A, N
// and o, and all five record kUpper.
void CMaskedTextUnit::SetFormatText(CString mask)
{
    m_caseModes.RemoveAll();
    m_literals.RemoveAll();
    m_nMaskLength = mask.GetLength();
    bool escaped = false, quoted = false;
    UINT caseMode = kAsTyped;
    CString positions;
    for (int i = 0; i < mask.GetLength(); ++i) {
        const char c = mask[i];
        if (c == '"') {
            --m_nMaskLength;
            quoted = !quoted;
            continue;
        }
        if (c == '<' || c == '>') {
            --m_nMaskLength;
            caseMode = c == '<' ? kLower : kUpper;
            continue;
        }
        if (c == '\\') {
            --m_nMaskLength;
            escaped = true;
            continue;
        }
        const bool input = IsInputChar(c) && !escaped && !quoted;
        // Zero marks an input place, so IsLiteralPosition needs no second table. The BYTE cast
        // keeps characters above 127 from being sign-extended.
        m_literals.Add(input ? 0 : UINT(BYTE(c)));
        m_caseModes.Add(caseMode);
        positions += c;
        escaped = false;
    }
    m_strMask = positions;
    // The final length counts positions, not the characters of the mask as written.
    m_nMaskLength = m_strMask.GetLength();
}

int CMaskedTextUnit::CaretLineLength() const
{
    return m_posText ? TextAt(m_posText).GetLength() : 0;
}

CString CMaskedTextUnit::CaretLineText() const
{
    return m_posText ? TextAt(m_posText) : CString();
}

int CMaskedTextUnit::IsLiteralPosition(int offset) const
{
    return offset >= 0 && offset < m_literals.GetSize() && m_literals[offset] != 0;
}

// Goes by the mask character alone, so an escaped A answers like an input A; callers have to rule
// out literal positions themselves.
int CMaskedTextUnit::IsCharAllowed(int offset, UINT c) const
{
    if (offset < 0 || offset >= m_strMask.GetLength())
        return 0;
    switch (m_strMask[offset]) {
    case '#': return IsAsciiDigit(c) || c == ' ' || c == '+' || c == '-';
    case '0': return IsAsciiDigit(c);
    case '9': return IsAsciiDigit(c) || c == ' ';
    case 'A': return IsAsciiDigit(c) || IsAsciiLetter(c);
    case 'L': return IsAsciiLetter(c);
    case 'C': return c >= 32 && c <= 126;
    default: return 0;
    }
}

// Text already present is cut or padded at its end: with five positions and placeholder '_', "AB"
// becomes "AB___". Only an empty unit gets the mask's literals written in. Without a dc the text
// and caret are still set, but nothing is drawn here.
void CMaskedTextUnit::FillWithMask(CDC* dc)
{
    CString text = GetText();
    if (!text.IsEmpty()) {
        if (text.GetLength() > m_nMaskLength)
            text = text.Left(m_nMaskLength);
        while (text.GetLength() < m_nMaskLength)
            text += char(m_nPlaceholder);
    } else {
        for (int i = 0; i < m_nMaskLength; ++i)
            text += IsLiteralPosition(i) ? char(m_literals[i]) : char(m_nPlaceholder);
    }
    SetText(&text);
    SetCaretOffset(0);
    if (dc)
        DrawLine(dc, 0, 0, 0);
    SkipFixedRight(*this, dc, [this](int offset) { return IsLiteralPosition(offset); });
    if (dc) {
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
}

int CMaskedTextUnit::OnChar(UINT byte, CDC* dc, int extra)
{
    if ((m_bSelecting && !m_bSelectionMade) || IsPendingOrLeadByte(byte))
        return 0;
    OverwriteModeScope overwrite;
    // Taken before FillWithMask, so that filling in the mask counts as an edit in the comparison
    // at the end.
    const CString before = GetText();
    if (CaretLineLength() != m_nMaskLength)
        FillWithMask(dc);
    // The backspace character is reported as taken without erasing; the erasing is done by MaskKey
    // on VK_BACK.
    if (byte == kBackspace)
        return 1;
    // Each byte of the line needs an entry in the mask's data; a longer line is refused.
    if (m_literals.GetSize() < CaretLineLength())
        return Refuse();
    const auto literal = [this](int offset) { return IsLiteralPosition(offset); };
    SkipFixedRight(*this, dc, literal);
    const int caret = GetCaretOffset();
    int taken = 0;
    if (caret < CaretLineLength() && IsCharAllowed(caret, byte)) {
        taken = CUnit::OnChar(byte, dc, extra);
        if (!taken)
            MessageBeep(UINT(-1));
        SkipFixedRight(*this, dc, literal);
    } else {
        Refuse();
    }
    if (GetText() != before)
        m_bEdited = 1;
    return taken;
}

// Supplies one placeholder per byte, two for a double-byte character, so that later mask positions
// keep their offsets.
void CMaskedTextUnit::PutPlaceholders(CDC* dc, int offset, int count, int caret)
{
    ReplaceInCaretLine(*this, dc, offset, CString(char(m_nPlaceholder), count), caret);
}

int CMaskedTextUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    OverwriteModeScope overwrite;
    const CString before = GetText();
    // Validate may clear m_bEdited in here. It leaves the text alone, so the comparison below does
    // not set the flag again.
    const int answer = MaskKey(key, dc, updateCaret, newLineFormat, force);
    if (GetText() != before)
        m_bEdited = 1;
    return answer;
}

// Editing keys answer 0. Keys that would leave the text, including left at offset 0 and right at
// the end, answer with Validate's result.
int CMaskedTextUnit::MaskKey(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    const auto literal = [this](int offset) { return IsLiteralPosition(offset); };
    const CString text = CaretLineText();
    const int caret = GetCaretOffset();
    const auto width = [&text](int at) { return at < text.GetLength() && IsDBCSLeadByte(BYTE(text[at])) ? 2 : 1; };
    switch (key) {
    case VK_BACK: {
        if (caret == 0)
            return 0;
        // Backspace behind a literal clears the input place before it. In "12-34" under 00-00 with
        // the caret at 3, the caret passes '-' to offset 1 and the 2 gives way to a placeholder.
        if (IsLiteralPosition(caret - 1)) {
            CUnit::OnKeyDown(VK_LEFT, dc, updateCaret);
            SkipFixedLeft(*this, dc, literal);
            const int at = GetCaretOffset();
            if (!IsCaretOnLiteral() && at < CaretLineLength())
                PutPlaceholders(dc, at, width(at), at);
            return 0;
        }
        // A lead byte two places back means that the character before the caret has two bytes, and
        // both must go together.
        const int back = caret >= 2 && IsDBCSLeadByte(BYTE(text[caret - 2])) ? 2 : 1;
        PutPlaceholders(dc, caret - back, back, caret - back);
        return 0;
    }
    case VK_DELETE:
        if (IsCaretOnLiteral() || caret >= CaretLineLength())
            return 0;
        PutPlaceholders(dc, caret, width(caret), caret);
        return 0;
    case VK_LEFT:
        if (caret == 0)
            return Validate();
        CUnit::OnKeyDown(VK_LEFT, dc, updateCaret);
        SkipFixedLeft(*this, dc, literal);
        return 0;
    case VK_RIGHT:
        if (caret >= m_nMaskLength || caret >= CaretLineLength())
            return Validate();
        CUnit::OnKeyDown(VK_RIGHT, dc, updateCaret);
        SkipFixedRight(*this, dc, literal);
        return 0;
    case VK_TAB:
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        return Validate();
    default:
        return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
    }
}

void CMaskedTextUnit::OnButtonDown(CDC* dc, UINT flags, POINT point)
{
    CUnit::OnButtonDown(dc, flags, point);
    if (IsEmpty())
        return;
    // A click on a literal moves on to the next input place; the length test ends the walk where
    // literals run to the end of the line.
    while (IsCaretOnLiteral() && GetCaretOffset() < CaretLineLength())
        StepCaret(*this, dc, true);
}

// Answers 1 when the text may stand and 0 when it does not fit. Undo replay, an unmodified form,
// an unedited unit and empty text all pass without a mask check.
int CMaskedTextUnit::Validate()
{
    if (g_bUndoReplaying)
        return 1;
    const IUnitHostDocument* doc = GetDocument();
    if (doc && !doc->IsFormModified())
        m_bEdited = 0;
    if (!m_bEdited)
        return 1;
    const CString text = GetText();
    if (text.IsEmpty()) {
        m_bEdited = 0;
        return 1;
    }
    // Only places still showing the placeholder are tested, and they pass if the mask accepts that
    // character as input: a space placeholder is fine under 9 but not under 0.
    bool fits = m_literals.GetSize() >= text.GetLength();
    for (int i = 0; fits && i < text.GetLength(); ++i)
        if (!IsLiteralPosition(i) && BYTE(text[i]) == BYTE(m_nPlaceholder) && !IsCharAllowed(i, BYTE(text[i])))
            fits = false;
    // A shorter text fits if every remaining mask character is optional: "12" passes under 0099
    // and fails under 0000.
    if (fits && text.GetLength() < m_strMask.GetLength())
        for (int i = text.GetLength(); fits && i < m_strMask.GetLength(); ++i)
            fits = IsOptionalAtEnd(m_strMask[i]);
    if (fits) {
        m_bEdited = 0;
        return 1;
    }
    // m_bEdited stays set on a mismatch, so the next attempt to leave checks the text again.
    CMsgBatch::AddStringId(kIdsMaskMismatch);
    CString detail = LoadStringById(kIdsMaskDetail);
    detail.Replace("%", m_strMask.GetString());
    CMsgBatch::AddDetail(detail);
    return 0;
}
