// CDateTimeUnit: a unit for date fields. Its date format ("yyyy-MM-dd",
// "yyyy年MM月dd日 hh:mm") is both what it shows and a fixed input mask over a
// shown date: the user overwrites digits while the caret jumps over the
// separators, and each place takes only the digits that can stand there. A
// format ending in ",中文大写" shows the date in Chinese capitals; editing
// turns them back first. Into an empty cell, and without a format, a date is
// typed as free text on one line, as a person spells it ("2026-3-15",
// "2026/3/15", "3/15/2026", "20260315"), and read when the cell is left or
// the record saved: a text poured into the mask would be another date.
#pragma once

#include "platform/core/UIntArray.h"
#include "units/Unit.h"

class COleDateTime;

class CDateTimeUnit : public CUnit {
public:
    CDateTimeUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);

    // Splits the line into digit runs and separator runs.
    void PrepareLineDisplay() override;
    int IsDateUnit() override { return 1; }
    int IsFieldTypeSupported(short daoType) override;
    // Builds the mask from the date format.
    void SetFormatText(CString format) override;
    int OnChar(UINT byte, CDC* dc, int extra = 0) override;
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    int OnPageUp(CDC* dc) override;
    int OnPageDown(CDC* dc) override;
    // The mask keeps its places: nothing is cut.
    int CanCut() override { return 0; }
    int Cut(CDC* dc, BOOL copyFirst) override;
    // A click places the caret, then past the separators it fell on.
    void OnButtonDown(CDC* dc, UINT flags, POINT point) override;
    int DrawLine(CDC* dc, int unused, int followSelection, int skipEmpty, const RECT* clip = nullptr) override;

    // The date format as given (the unit's format record keeps its name).
    using CUnit::GetFormat;
    CString GetFormat() const { return m_strFormat; }
    const CString& GetEmptyMask() const { return m_strEmptyMask; }
    int IsCapitals() const { return m_bCapitals; }
    // The text as a date; 0 for an empty text.
    int GetDateTime(COleDateTime* out) const;
    // A valid date as the text of the format; an invalid one changes nothing.
    void SetDateTime(const COleDateTime& value);
    // The mask with zeros as the text, caret at 0.
    void FillWithMask(CDC* dc);
    // Capitals back into digits; 1 when it did.
    int RestoreDigits(CDC* dc);
    // Undo and redo work on digits: capitals go back to digits first.
    void BeforeReplay(CDC* dc) override { RestoreDigits(dc); }
    int IsFixedPosition(int offset) const;
    int IsCaretOnFixed() const { return IsFixedPosition(GetCaretOffset()); }
    bool HasMask() const { return !m_strFormat.IsEmpty(); }
    // The text is a date of the mask: separators at its places, digits between.
    bool FillsMask() const;
    // Keys edit the text as it is typed, not the mask's places: a format,
    // and a text that neither fills the mask nor shows capitals.
    bool IsTypedFreely() const;

protected:
    // Puts '0' (or "00" over a double-byte character) at an offset; when no
    // digit but 0 is left the text empties.
    void ZeroPlace(CDC* dc, int offset);
    int CaretLineLength() const;

    CString m_strEmptyMask;
    CString m_strFormat;
    CUIntArray m_fixed;
    CUIntArray m_highest;
    int m_bCapitals = 0;
};
