// The sort dialog: the fields of a record set in a sort grid, and the ORDER
// BY text it makes (which may also be typed).
#pragma once

#include "analysis/SortQueryForm.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CDaoRecordset;

class CDlgSort : public CDialog {
public:
    static constexpr UINT IDD = 348;
    static constexpr int IDC_CURRENT = 1536;
    static constexpr int IDC_GRID = 1411;
    static constexpr int IDC_ORDER = 1498;
    static constexpr int IDC_NOTE = 1315;

    explicit CDlgSort(CDaoRecordset* records, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The grid hears the idle steps and the pointer over the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CSortQueryForm& Grid() { return m_grid; }

    // The result.
    CString m_strOrderBy;
    // Without a record set the caller names the fields.
    CStringArray m_aNames;

private:
    void OnGridChanged(NMHDR* header, intptr_t* result);
    void UpdateOk();

    CDaoRecordset* m_pRecords;
    CSortQueryForm m_grid;
};
