// Sorting a table-type record set by one of its table's indexes: the indexes
// listed with the fields of the one selected.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CDaoDatabase;
class CDaoRecordset;

class CDlgSortByIndex : public CDialog {
public:
    static constexpr UINT IDD = 322;
    static constexpr int IDC_TABLE = 1341;
    static constexpr int IDC_CURRENT = 1345;
    static constexpr int IDC_INDEXES = 1316;
    static constexpr int IDC_FIELDS = 1346;

    CDlgSortByIndex(CDaoDatabase* database, const CString& table, CDaoRecordset* records, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strIndex;

private:
    void OnIndexChange();

    CDaoDatabase* m_pDatabase;
    CString m_strTable;
    CDaoRecordset* m_pRecords;
    CComboBox m_indexes;
    std::vector<CString> m_fields; // per index: its fields, one per line
};
