/*
 * Steps the caret through masked text and overwrites bytes in place. An arrow key goes to the base
 * unit first; the skip loops then call StepCaret until the caller's test no longer reports a fixed
 * place or the text ends. Positions are byte offsets, so a step takes both bytes of a double-byte
 * character. Without a dc the caret's offset still changes, but nothing is drawn.
 */
#include "units/ValueUnitTyping.h"

#include "calc/ChineseMoney.h"
#include "calc/NumberFormat.h"
#include "platform/ui/UiConstants.h"

bool IsPendingOrLeadByte(UINT byte)
{
    return CUnit::s_pendingDbcs || IsDBCSLeadByte(BYTE(byte));
}

int RestoreDigitsFromCapitals(CUnit& unit, CDC* dc)
{
    const CString* first = unit.GetFirstParagraph();
    if (!first || first->IsEmpty() || StartsWithCurrencySymbol(*first) || !IsDBCSLeadByte(BYTE((*first)[0])))
        return 0;
    CString digits;
    ParseChineseMoney(*first, digits);
    unit.SetText(&digits);
    unit.Refresh(dc, nullptr);
    unit.SetCaretOffset(0);
    if (dc)
        unit.UpdateCaret(dc, 0);
    return 1;
}

namespace {

int CaretLineLength(const CUnit& unit)
{
    const POSITION text = unit.GetCurrentTextPos();
    return text ? unit.GetTextList()->GetAt(text).GetLength() : 0;
}

} // namespace

void StepCaret(CUnit& unit, CDC* dc, bool forward)
{
    const POSITION textPos = unit.GetCurrentTextPos();
    if (!textPos)
        return;
    const CString& text = unit.GetTextList()->GetAt(textPos);
    const int at = unit.GetCaretOffset();
    int to = at;
    // A lead byte takes its second byte along, so offset 2 becomes 4; one standing last in the
    // text counts as 1, which keeps the caret within the length.
    if (forward && at < text.GetLength())
        to = at + (IsDBCSLeadByte(BYTE(text[at])) && at + 1 < text.GetLength() ? 2 : 1);
    else if (!forward && at > 0)
        to = at - (at >= 2 && IsDBCSLeadByte(BYTE(text[at - 2])) ? 2 : 1);
    if (to == at)
        return;
    unit.SetCaretOffset(to);
    if (dc) {
        unit.PlaceCaret(dc);
        unit.UpdateCaret(dc, 0);
    }
}

void SkipFixedRight(CUnit& unit, CDC* dc, const FixedPlaceTest& fixed)
{
    while (unit.GetCaretOffset() < CaretLineLength(unit) && fixed(unit.GetCaretOffset()))
        StepCaret(unit, dc, true);
}

void SkipFixedLeft(CUnit& unit, CDC* dc, const FixedPlaceTest& fixed)
{
    while (unit.GetCaretOffset() > 0 && fixed(unit.GetCaretOffset()))
        StepCaret(unit, dc, false);
}

int ArrowOverFixed(CUnit& unit, UINT key, CDC* dc, const FixedPlaceTest& fixed)
{
    // The qualified call bypasses overrides, so a derived OnKeyDown can call this without being
    // entered again.
    const int answer = unit.CUnit::OnKeyDown(key, dc);
    if (key == VK_LEFT)
        SkipFixedLeft(unit, dc, fixed);
    else
        SkipFixedRight(unit, dc, fixed);
    return answer;
}

void ReplaceInCaretLine(CUnit& unit, CDC* dc, int offset, const CString& bytes, int caret)
{
    CString& text = unit.GetTextList()->GetAt(unit.GetCurrentTextPos());
    // The line never grows: three bytes at offset 3 of a 5-byte line write two and drop the third.
    for (int i = 0; i < bytes.GetLength() && offset + i < text.GetLength(); ++i)
        text.SetAt(offset + i, bytes[i]);
    unit.MarkContentModified();
    unit.SetCaretOffset(caret);
    if (dc) {
        unit.DrawLine(dc, 0, 0, 0);
        unit.PlaceCaret(dc);
        unit.UpdateCaret(dc, 0);
    }
}
