// The column-title dialog (387) of the record list: the current titles and,
// beside each, its new title to edit.
#pragma once

#include "analysis/AliasQueryForm.h"
#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"

class CDlgSetTitleInRecview : public CDialog {
public:
    static constexpr UINT IDD = 387;
    static constexpr int IDC_GRID = 1493;

    explicit CDlgSetTitleInRecview(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // The grid hears the idle steps and the pointer over the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CAliasQueryForm& Grid() { return m_grid; }

    // The titles: given before DoModal, the new ones after OK.
    CStringArray m_arrTitles;

private:
    CAliasQueryForm m_grid;
};
