// CCharUnit and CDigitUnit: one member each of a character or digit union,
// showing one character of a text field or one digit of a number. A typed
// character overwrites the one shown and the form moves on to the next unit.
#pragma once

#include "units/ChineseNumeral.h"
#include "units/FixedTextUnit.h"

class CCharUnit : public CFixedTextUnit<CUnit> {
public:
    CCharUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;

private:
    int m_bLeadPending = 0;
};

class CDigitUnit : public CFixedTextUnit<CUnit> {
public:
    CDigitUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // The mode is the binding's union word: bits 20 to 23 the digit style.
    void SetModeAndReadOnly(UINT mode, int readOnly);
    UINT GetMode() const { return m_nMode; }

    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;

private:
    int DigitStyle() const { return int((m_nMode >> 20) & 0xF); }
    int ShowsCurrencySign() const;
    // The digit becomes the zero of the unit's style, typed as keys are.
    void OverwriteWithZero(CDC* dc);

    UINT m_nMode = 0;
};

