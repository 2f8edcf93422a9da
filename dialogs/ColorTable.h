// CColorTable: the sixteen named colours the dialogs offer, with an
// automatic entry ("自动", read as no colour) and custom entries ("...")
// added by the control that shows them.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

class CComboBox;

// What the automatic entry reads as: no colour chosen.
constexpr COLORREF kAutomaticColour = 0xFFFFFFFF;

class CColorTable {
public:
    CColorTable();

    int GetCount() const { return int(m_colours.size()); }
    // The index taken as its absolute value modulo the count; the automatic
    // entry gives kAutomaticColour. Always TRUE.
    BOOL GetColor(COLORREF* colour, int index) const;
    // The stored colour of the first entry of that name (also the automatic one's).
    BOOL FindColorByName(COLORREF* colour, const CString& name) const;
    BOOL GetColorName(CString* name, int index) const;
    // kAutomaticColour finds the automatic entry (-1 without one).
    BOOL FindColorIndex(int* index, COLORREF colour) const;
    BOOL GetNameOfColor(CString* name, COLORREF colour) const;
    void FillComboBox(CComboBox& box) const;
    void AddAutoItem(CComboBox& box, COLORREF value);
    void SetAutoColor(COLORREF value);
    void AddCustomColor(COLORREF value);

private:
    std::vector<CString> m_names;
    std::vector<COLORREF> m_colours;
    int m_nAutoIndex = -1;
};
