// CMaxLengthTextUnit: the one-line text of a text field, refusing typing
// beyond the field's length: in bytes (a double-byte character counts two),
// or in characters for a server's field, which counts them so.
#pragma once

#include "units/Unit.h"

class CMaxLengthTextUnit : public CUnit {
public:
    CMaxLengthTextUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // -1 removes the limit.
    void SetMaxLength(int bytes) { m_nMaxLength = bytes; }
    void SetCountsCharacters(int on) { m_bCountsCharacters = on; }
    // In bytes; counted in characters, the most bytes they may take, so that
    // a pasted text is not cut short of them.
    int GetMaxLength() override { return m_bCountsCharacters && m_nMaxLength > 0 ? 2 * m_nMaxLength : m_nMaxLength; }
    int IsFieldTypeSupported(short daoType) override { return WORD(daoType) == 10; }
    // Only the entries of a closed input list may set the value.
    int IsReadOnlyByBinding() override;
    // Only a flag that is set is taken.
    void SetWordWrap(int wrap) override;
    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    // Enter is swallowed: no new line, no move.
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    int OnPageUp(CDC*) override { return 0; }
    int OnPageDown(CDC*) override { return 0; }

private:
    // Tells in the status bar that the field is full.
    void SayLengthReached() const;

    // The characters of the text up to `bytes` (all of it when -1).
    int CharactersBefore(int bytes) const;

    int m_nMaxLength = -1;
    int m_bCountsCharacters = 0;
};
