// CMaskedTextUnit: a text field with an input mask. The unit shows the mask
// with a placeholder in every input position, takes one single-byte
// character per position in overwrite mode, jumps over the literals, and
// checks the text against the mask before the caret may leave it.
#pragma once

#include "platform/core/UIntArray.h"
#include "units/FixedTextUnit.h"

class CMaskedTextUnit : public CFixedTextUnit<CUnit> {
public:
    CMaskedTextUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // Parses a mask: input positions # 0 9 A C L, literals, and the control
    // characters \ " < > (which take no position).
    void SetFormatText(CString mask) override;
    void SetPlaceholder(int character) { m_nPlaceholder = character; }
    int GetPlaceholder() const { return m_nPlaceholder; }
    int GetMaskLength() const { return m_nMaskLength; }
    const CString& GetInputMask() const { return m_strMask; }
    // 0 after '<', 1 before any case character, 2 after '>'; recorded only.
    const CUIntArray& GetCaseModes() const { return m_caseModes; }

    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    void OnButtonDown(CDC* dc, UINT flags, POINT point) override;
    // A mismatch adds 506 and the mask (579) to the message batch; 0.
    int Validate() override;
    int IsValid() override { return Validate(); }
    int OnLeave(CDC**) override { return Validate(); }

    // The text padded or cut to the mask, an empty one the mask with
    // placeholders; caret on the first input position.
    void FillWithMask(CDC* dc);
    int IsLiteralPosition(int offset) const;
    int IsCaretOnLiteral() const { return IsLiteralPosition(GetCaretOffset()); }
    int IsCharAllowed(int offset, UINT character) const;
    int IsEdited() const { return m_bEdited; }

private:
    int CaretLineLength() const;
    CString CaretLineText() const;
    // The placeholder over `count` bytes at offset; the caret goes to `caret`.
    void PutPlaceholders(CDC* dc, int offset, int count, int caret);
    int MaskKey(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force);

    int m_nMaskLength = -1;
    int m_nPlaceholder = '_';
    CString m_strMask;
    CUIntArray m_caseModes;
    CUIntArray m_literals;
    int m_bEdited = 0;
};
