// CNumberUnit: a unit for numeric fields. It takes digits with a sign,
// thousands separators and a decimal point, limits the digits of the integer
// types, and with a scientific display format offers a fixed input mask
// (+0.00X10+00) whose exponent is drawn smaller. A value shown in Chinese
// capitals turns back into digits at the first key.
#pragma once

#include "platform/core/UIntArray.h"
#include "units/Unit.h"

class CNumberUnit : public CUnit {
public:
    // Number types: the field kinds of the bound value.
    enum { kByte = 1, kInteger = 2, kLong = 3, kSingle = 4, kDouble = 5, kDecimal = 15 };

    CNumberUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // Stores the display format and builds the mask (never for integer types).
    void SetFormatText(CString format) override;
    int IsFieldTypeSupported(short daoType) override;
    int FillsClippedText() const override { return 1; }
    int OnLeave(CDC** dc) override;
    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    int OnPageUp(CDC* dc) override;
    int OnPageDown(CDC* dc) override;
    // Nothing is cut out of a mask.
    int CanCut() override;
    // Splits off the exponent of a scientific value, then draws as a unit.
    int DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip = nullptr) override;

    void SetNumberType(int type);
    int GetNumberType() const { return m_nNumberType; }
    int IsIntegerType() const { return m_nNumberType >= kByte && m_nNumberType <= kLong; }
    const CString& GetInputMask() const { return m_strMask; }
    const CString& GetDisplayFormat() const { return m_strFormat; }
    // Capitals back into digits; 1 when it did.
    int RestoreDigits(CDC* dc);
    // Undo and redo work on digits: capitals go back to digits first.
    void BeforeReplay(CDC* dc) override { RestoreDigits(dc); }
    // With a mask: the mask becomes the text, caret at 0.
    void FillWithMask(CDC* dc);
    int IsFixedPosition(int offset) const;
    int IsCaretOnFixed() const { return IsFixedPosition(GetCaretOffset()); }
    // The keys with an input mask.
    int OnMaskKey(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force);

protected:
    int TypeWithoutMask(UINT byte, CDC* dc, int extra);
    int TypeIntoMask(UINT byte, CDC* dc, int extra);
    // Backspace and Delete in the mask: a sign turns over, a digit becomes '0'.
    void ClearMaskPlace(CDC* dc, int offset, int caretAfter);
    // The exponent as a run of its own, two thirds of the size, raised.
    void PrepareExponentRun();
    int CaretLineLength() const;
    int IsMouseSelecting() const { return m_bSelecting && !m_bSelectionMade; }

    int m_nNumberType = kLong;
    CUIntArray m_fixed;
    CUIntArray m_highest;
    CString m_strMask;
    CString m_strFormat;
};
