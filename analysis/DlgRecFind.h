// The find dialog: a condition built in the condition grid (or typed) and
// the direction of the search.
#pragma once

#include "analysis/GeneralQueryForm.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CDaoRecordset;
class CZarnDoc;

class CDlgRecFind : public CDialog {
public:
    static constexpr UINT IDD = 325;
    static constexpr int IDC_GRID = 1344;
    static constexpr int IDC_NEXT = 1467;     // 下一个, 上一个, 第一个, 末一个 follow
    static constexpr int IDC_LAST = 1470;
    static constexpr int IDC_CONDITION = 1503;
    enum Direction { kNext = 0, kPrevious = 1, kFirst = 2, kLast = 3 };

    // Without a source name the caller fills the field lists before DoModal.
    CDlgRecFind(CZarnDoc* doc, const CString& source, BOOL isTable, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The grid hears the idle steps and the pointer over the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CGeneralQueryForm& Grid() { return m_grid; }
    // The direction as the record set's find takes it.
    LONG GetDaoDirection() const;

    // The record set the condition is found in: a view's fields follow its order.
    void SetSearchedRecords(CDaoRecordset* records) { m_pRecords = records; }

    CString m_strCondition;
    int m_nDirection = kNext;
    CStringArray m_aNames;
    std::vector<int> m_aTypes;
    CStringArray m_aFormats;

private:
    void LoadSourceFields();
    void RemoveLongBinaries();
    void OnGridChanged(NMHDR* header, intptr_t* result);
    void UpdateOk();

    CZarnDoc* m_pDoc;
    CString m_strSource;
    BOOL m_bTable;
    CDaoRecordset* m_pRecords = nullptr;
    CGeneralQueryForm m_grid;
};
