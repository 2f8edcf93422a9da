// The values of a saved query's parameters, asked before it opens.
#pragma once

#include "analysis/ParamQueryForm.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CDlgQueryParams : public CDialog {
public:
    static constexpr UINT IDD = 499;
    static constexpr int IDC_GRID = 1655;

    explicit CDlgQueryParams(const CString& title, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The grid hears the idle steps and the pointer over the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CParamQueryForm& Grid() { return m_grid; }
    // The rows made from the parameter text, or from the names and DAO types.
    void FillGrid();

    // Given before DoModal: a text "TEXT:name, DATE:name, DIGI:name", or the
    // names and DAO types of the query's parameters.
    CString m_strParamText;
    CStringArray m_aParamNames;
    std::vector<int> m_aParamTypes;
    // The values of a parameter text come back as typed, not as SQL
    // literals, when they are bound to a statement's parameters.
    BOOL m_bValuesAsTyped = FALSE;
    // The result: names and values of the parameters given a value.
    CStringArray m_aNames;
    CStringArray m_aValues;

private:
    CString m_strTitle;
    CParamQueryForm m_grid;
};
