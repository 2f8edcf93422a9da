// COptionButtonUnit: a field shown as a check box or, in an option-button
// union, as one radio button of a group. Its text is the value of its state;
// it draws the caption of that state in place of the text and shows no caret.
#pragma once

#include "units/FixedTextUnit.h"

// The four texts of an option button, in the order the dialog gives them.
struct OptionButtonTexts {
    CString checkedValue;
    CString uncheckedValue;
    CString checkedCaption;
    CString uncheckedCaption;
};

class COptionButtonUnit : public CFixedTextUnit<CUnit> {
public:
    using CFixedTextUnit<CUnit>::CFixedTextUnit;

    int GetCheck() const { return m_bChecked; }
    // A changed state sets the text to its value and redraws the unit.
    int SetCheck(CDC* dc, int state);
    CString GetCheckedValue() const { return m_texts.checkedValue; }
    CString GetUncheckedValue() const { return m_texts.uncheckedValue; }
    CString GetCheckedCaption() const { return m_texts.checkedCaption; }
    CString GetUncheckedCaption() const { return m_texts.uncheckedCaption; }
    const OptionButtonTexts& GetTexts() const { return m_texts; }
    void SetValuesAndCaptions(const OptionButtonTexts& texts) { m_texts = texts; }
    // The four texts as archive strings in a block to free(); null and
    // length 0 when it fails (a message box tells why).
    BYTE* PackTexts(int* length) const;
    // A failure shows 154 and keeps the texts read so far.
    void LoadStringsFromBuffer(const BYTE* block, int length);
    // The checked flag follows the text: checked when it is the checked value.
    void SyncCheckWithText();

    int IsOptionButton() override { return 1; }
    int TestBinding() const override { return 1; }
    int IsFieldTypeSupported(short daoType) override;
    int IsPictureBound() override { return 0; }
    int CopySelection() override { return 0; }
    // Space toggles a lone check box; nothing else is typed.
    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    int OnKeyDown(UINT, CDC*, int = 1, const int* = nullptr, int = 0) override { return 1; }
    void OnButtonDown(CDC* dc, UINT flags, POINT point) override;
    int DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip = nullptr) override;
    int UpdateCaret(CDC* dc, int remeasure) override;
    int SetText(const CString* text) override;
    int Refresh(CDC* dc, const RECT* clip) override;
    void Serialize(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool) override;

private:
    int m_bChecked = 0;
    OptionButtonTexts m_texts;
};
