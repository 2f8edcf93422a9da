// CYesNoUnit: a boolean field shown as one of two words, taken from the
// field's format "true/false". Keys switch between the words; each switch is
// recorded for undo as a paste of the word.
#pragma once

#include "units/Unit.h"

class CYesNoUnit : public CUnit {
public:
    CYesNoUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // "true/false"; an invalid format gives "True" and "False" and a
    // message in the batch.
    void SetFormatText(CString format) override;
    const CString& GetTrueText() const { return m_strTrue; }
    const CString& GetFalseText() const { return m_strFalse; }

    int IsYesNo() override { return 1; }
    int IsFieldTypeSupported(short daoType) override { return WORD(daoType) == 1; }
    // Only the unit's own word replacements paste.
    int CanPaste() override { return m_bBusy; }
    int CanCut() override { return m_bBusy; }
    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    // Backspace and Delete switch the word; other keys as in any unit.
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    int OnPageUp(CDC*) override { return 0; }
    int OnPageDown(CDC*) override { return 0; }

private:
    void ShowWord(CDC* dc, const CString& word);
    void Toggle(CDC* dc);

    int m_bBusy = 0;
    CString m_strFalse;
    CString m_strTrue;
};
