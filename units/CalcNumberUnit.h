// CCalcNumberUnit: a number unit showing what a formula computes. The caret
// moves and text can be selected and copied, but no key changes the value.
#pragma once

#include "units/NumberUnit.h"

class CCalcNumberUnit : public CNumberUnit {
public:
    CCalcNumberUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    void SetValueFormat(const CString& format) { m_strValueFormat = format; }
    const CString& GetValueFormat() const { return m_strValueFormat; }

    // Every byte is refused; all but Backspace with a beep.
    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    // Backspace and Delete beep; other keys move as in a number unit.
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    int OnLeave(CDC**) override { return 1; }
    int CanCut() override { return 0; }
    int Cut(CDC*, BOOL) override { return 0; }

private:
    CString m_strValueFormat;
};
