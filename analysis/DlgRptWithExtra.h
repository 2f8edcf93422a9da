// The extra-condition dialog: before statistics run, or a saved query or
// trend chart with input conditions opens, the person adds a condition in a
// grid over the item's condition fields (or types it, with the query right).
#pragma once

#include "analysis/GeneralQueryForm.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CZarnDoc;

class CDlgRptWithExtra : public CDialog {
public:
    static constexpr UINT IDD = 342;
    static constexpr int IDC_GRID = 1310;
    static constexpr int IDC_CONDITION = 1407;
    // What the item is.
    enum ItemKind { kStatistics = 1, kSavedQuery = 2, kTrendChart = 3 };

    // Reads the item's condition fields.
    CDlgRptWithExtra(CZarnDoc* doc, const CString& itemName, int itemKind, CWnd* pParent = nullptr);

    // Whether the item offers fields to add a condition on; one that offers
    // none runs without the dialog.
    BOOL HasFields() const { return m_names.GetSize() > 0; }

    BOOL OnInitDialog() override;
    // The grid hears the idle steps and the pointer over the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CGeneralQueryForm& Grid() { return m_grid; }

    // The condition, as the text box holds it.
    CString m_strCondition;

private:
    void ReadFields();
    void OnGridChanged(NMHDR* header, intptr_t* result);

    CZarnDoc* m_pDoc;
    CString m_strItem;
    int m_nKind;
    CStringArray m_names;
    CStringArray m_captions;
    CStringArray m_formats;
    std::vector<int> m_kinds;
    std::vector<std::vector<CString>> m_lists;
    std::vector<int> m_freeEntry;
    CGeneralQueryForm m_grid;
};
