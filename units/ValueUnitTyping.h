// Pieces the number, money and date units share when they take typed values:
// the overwrite mode of a masked entry, the return from Chinese capitals to
// digits, and the caret's jumps over the fixed places of a mask.
#pragma once

#include "units/Unit.h"

#include <functional>

// Typing in overwrite mode for as long as it lives; the mode before comes back.
class OverwriteModeScope {
public:
    OverwriteModeScope() : m_saved(CUnit::s_insertMode) { CUnit::s_insertMode = 0; }
    ~OverwriteModeScope() { CUnit::s_insertMode = m_saved; }
    OverwriteModeScope(const OverwriteModeScope&) = delete;
    OverwriteModeScope& operator=(const OverwriteModeScope&) = delete;
    int WasInsertMode() const { return m_saved; }

private:
    int m_saved;
};

// A byte no value unit takes as it comes: while a double-byte character is
// pending, or a lead byte.
bool IsPendingOrLeadByte(UINT byte);

// An amount shown in capitals (first byte a lead byte, no currency symbol in
// front) becomes its digits again, caret at 0. 1 when it did.
int RestoreDigitsFromCapitals(CUnit& unit, CDC* dc);

// Whether a byte offset of the text is a fixed place of the mask.
using FixedPlaceTest = std::function<int(int offset)>;
// One character right or left in the caret line (nothing at its ends).
void StepCaret(CUnit& unit, CDC* dc, bool forward);
// On over fixed places to the right while not at the end.
void SkipFixedRight(CUnit& unit, CDC* dc, const FixedPlaceTest& fixed);
// On over fixed places to the left while past offset 0.
void SkipFixedLeft(CUnit& unit, CDC* dc, const FixedPlaceTest& fixed);
// The unit's own Left or Right key, then on over fixed places; the key's answer.
int ArrowOverFixed(CUnit& unit, UINT key, CDC* dc, const FixedPlaceTest& fixed);

// Replaces the bytes at an offset of the caret line by others of the same
// length, draws the line and puts the caret at `caret`.
void ReplaceInCaretLine(CUnit& unit, CDC* dc, int offset, const CString& bytes, int caret);
