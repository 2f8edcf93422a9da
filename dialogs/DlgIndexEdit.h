// The indexes of the project database's tables, added and deleted one at a
// time. A primary index is never deleted: the table's records rest on it.
// A table the user may not see is not offered; one the user may not change
// keeps its indexes.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

#include <functional>

class CDaoDatabase;
class CException;

class CDlgIndexEdit : public CDialog {
public:
    static constexpr UINT IDD = 319;
    static constexpr int IDC_TABLE = 1001;
    static constexpr int IDC_INDEX = 1002;
    static constexpr int IDC_FIELD = 1003;
    static constexpr int IDC_NAME = 1004;
    static constexpr int IDC_UNIQUE = 1005;
    static constexpr int IDC_ADD = 1006;
    static constexpr int IDC_DELETE = 1007;

    explicit CDlgIndexEdit(CDaoDatabase& database, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The table whose indexes are shown.
    CString GetTable() const;
    void SelectTable(const CString& table);
    // An index of one field of the table shown; a refusal is shown, FALSE.
    BOOL AddIndex(const CString& name, const CString& field, BOOL unique);
    // FALSE for a primary index (said so) and a refusal of the database.
    BOOL DeleteIndex(const CString& name);

    // The current user's right on a table (CUserInfo::RIGHT_*); every right when unset.
    std::function<WORD(const CString& table)> m_rightOf;

private:
    void OnTableChange();
    void OnAdd();
    void OnDelete();
    void FillTableLists();
    WORD RightOf(const CString& table) const;
    // The table shown may have its design changed; if not, said so: FALSE.
    BOOL MayChangeTable();
    // Shows a refusal of the database; FALSE.
    BOOL ShowError(CException* e);

    CDaoDatabase& m_database;
    CComboBox m_tables;
    CComboBox m_indexes;
    CComboBox m_fields;
};

// Shows the dialog on `database`, each table under the user's right.
void EditIndexes(CDaoDatabase& database, const std::function<WORD(const CString& table)>& rightOf);
