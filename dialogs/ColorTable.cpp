/*
 * Keeps colour names and values in two parallel vectors, so that one index serves both. The
 * constructor loads sixteen standard entries, and later ones are appended behind them, which
 * leaves existing indexes valid. m_nAutoIndex tells which entry is the automatic one, and lookups
 * by index or colour translate between that entry and the marker kAutomaticColour.
 */
#include "dialogs/ColorTable.h"

#include "platform/core/StringTable.h"
#include "platform/ui/ComboBox.h"

#include <cstdlib>

namespace {

constexpr UINT kFirstColourName = 136;
constexpr UINT kStrAutomatic = 152;
constexpr UINT kStrCustom = 201;

const COLORREF kStandardColours[16] = {
    RGB(0, 0, 0),       RGB(255, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(128, 0, 0),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(0, 0, 128), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

} // namespace

CColorTable::CColorTable()
{
    for (int i = 0; i < 16; ++i) {
        // String ids 136 to 151 have to follow the order of kStandardColours, as name and colour
        // are paired by position alone.
        m_names.push_back(LoadStringById(kFirstColourName + UINT(i)));
        m_colours.push_back(kStandardColours[i]);
    }
}

// Wraps the index instead of refusing it: with 16 entries, 18 reads entry 2 and -3 reads entry 3.
// The automatic entry yields the marker, not its stored value.
BOOL CColorTable::GetColor(COLORREF* colour, int index) const
{
    const int i = std::abs(index) % GetCount();
    *colour = i == m_nAutoIndex ? kAutomaticColour : m_colours[size_t(i)];
    return TRUE;
}

BOOL CColorTable::FindColorByName(COLORREF* colour, const CString& name) const
{
    if (name.IsEmpty())
        return FALSE;
    // The first match wins, so of several custom colours, which share one name, the earliest is
    // returned.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) {
            *colour = m_colours[i];
            return TRUE;
        }
    return FALSE;
}

BOOL CColorTable::GetColorName(CString* name, int index) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    *name = m_names[size_t(index)];
    return TRUE;
}

BOOL CColorTable::FindColorIndex(int* index, COLORREF colour) const
{
    // The marker is answered with TRUE even when m_nAutoIndex is negative; GetNameOfColor then
    // fails at GetColorName's range check.
    if (colour == kAutomaticColour) {
        *index = m_nAutoIndex;
        return TRUE;
    }
    // Standard entries come first, so white gives 15 even if an automatic or custom entry holds
    // white too.
    for (size_t i = 0; i < m_colours.size(); ++i)
        if (m_colours[i] == colour) {
            *index = int(i);
            return TRUE;
        }
    return FALSE;
}

BOOL CColorTable::GetNameOfColor(CString* name, COLORREF colour) const
{
    int index = -1;
    return FindColorIndex(&index, colour) && GetColorName(name, index);
}

void CColorTable::FillComboBox(CComboBox& box) const
{
    for (const CString& name : m_names)
        box.AddString(name);
}

void CColorTable::AddAutoItem(CComboBox& box, COLORREF value)
{
    m_names.push_back(LoadStringById(kStrAutomatic));
    m_colours.push_back(value);
    m_nAutoIndex = GetCount() - 1;
    box.AddString(m_names.back());
}

void CColorTable::SetAutoColor(COLORREF value)
{
    if (m_nAutoIndex < 0) {
        m_names.push_back(LoadStringById(kStrAutomatic));
        m_colours.push_back(value);
    }
    m_colours.back() = value;
    m_nAutoIndex = GetCount() - 1;
}

// Only the table grows here; a box filled earlier does not receive the new entry.
void CColorTable::AddCustomColor(COLORREF value)
{
    m_names.push_back(LoadStringById(kStrCustom));
    m_colours.push_back(value);
}
