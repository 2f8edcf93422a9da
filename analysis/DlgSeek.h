// Seeking a record of a table-type record set through one of its table's
// indexes: a value for every field of the chosen index and one comparison.
#pragma once

#include "analysis/SeekQueryForm.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CZarnDoc;

class CDlgSeek : public CDialog {
public:
    static constexpr UINT IDD = 321;
    static constexpr int IDC_TABLE = 1341;
    static constexpr int IDC_INDEXES = 1316;
    static constexpr int IDC_GRID = 1305;

    CDlgSeek(CZarnDoc* doc, const CString& table, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The grid hears the idle steps and the pointer over the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CSeekQueryForm& Grid() { return m_grid; }
    void SelectIndex(int index);

    CString m_strIndex;
    CString m_strComparison;
    CStringArray m_aValues;
    // The kinds and formats of the chosen index's fields, one per value.
    std::vector<int> m_aKinds;
    CStringArray m_aFormats;

private:
    void OnIndexChange();

    CZarnDoc* m_pDoc;
    CString m_strTable;
    CComboBox m_indexes;
    CSeekQueryForm m_grid;
    CStringArray m_fieldNames;
    std::vector<int> m_fieldKinds;
    CStringArray m_fieldFormats;
    std::vector<std::vector<CString>> m_indexFields;
};
