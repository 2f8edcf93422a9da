// CMoneyUnit: a unit for currency fields. It takes up to 19 digits with a
// sign, thousands separators and one point, and as many decimals as the money
// unit its format names (元 4 … 亿元 12); a key past them is refused with a
// reason the form shows. An amount shown in Chinese capitals turns back into
// digits at the first key.
#pragma once

#include "units/Unit.h"

class CMoneyUnit : public CUnit {
public:
    CMoneyUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // Stores the format and takes the decimals from its money unit.
    void SetMoneyFormat(const CString& format);
    const CString& GetMoneyFormat() const { return m_strFormat; }
    int GetDecimalCount() const { return m_nDecimalCount; }
    int GetMaxDigits() const { return m_nMaxDigits; }

    void RestoreEditText(int unused = 0) override;
    int IsFieldTypeSupported(short daoType) override;
    int FillsClippedText() const override { return 1; }
    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    int OnPageUp(CDC* dc) override;
    int OnPageDown(CDC* dc) override;
    // Capitals back into digits; 1 when it did.
    int RestoreDigits(CDC* dc);
    // Undo and redo work on digits: capitals go back to digits first.
    void BeforeReplay(CDC* dc) override { RestoreDigits(dc); }

protected:
    // What becomes of a byte typed at a digit position of the plain text
    // (separators removed): taken, refused as no part of an amount, or
    // refused because the amount would pass the cell's digits or decimals.
    enum class MoneyKey { Taken, NotAnAmount, BeyondRange };
    MoneyKey ClassifyMoneyByte(UINT byte, const CString& plain, int digitPos, int caret) const;

    int m_nMaxDigits = 19;
    int m_nDecimalCount = 4;
    CString m_strFormat;
};
