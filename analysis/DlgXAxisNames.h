// New display names for the x-axis fields of a trend chart, typed beside
// each field in a two-column grid.
#pragma once

#include "analysis/AliasQueryForm.h"
#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"

class CDlgXAxisNames : public CDialog {
public:
    static constexpr UINT IDD = 389;
    static constexpr int IDC_GRID_PLACE = 1495;
    static constexpr int kNameChars = 50;

    CDlgXAxisNames(const CStringArray& fields, const CStringArray& names, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CAliasQueryForm& Grid() { return m_grid; }

    // The display names OK took, one per field.
    CStringArray m_saNames;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CStringArray m_saFields;
    CAliasQueryForm m_grid;
};
