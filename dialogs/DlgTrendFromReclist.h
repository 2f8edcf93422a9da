// The trend chart of a record list: which columns go along the x axis and
// which are plotted, the source text and the title. A column is either an
// x or a y column: names with the same key exclude each other.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CDlgTrendFromReclist : public CDialog {
public:
    static constexpr UINT IDD = 474;
    static constexpr int IDC_X_NAMES = 1486;
    static constexpr int IDC_Y_NAMES = 1487;
    static constexpr int IDC_TABLE = 1627;
    static constexpr int IDC_TITLE = 1294;

    explicit CDlgTrendFromReclist(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Unchecks the other list's names that share a key with a name checked
    // since the last look, and enables OK; runs at every idle step.
    void SyncChecks();
    CCheckListBox& XNames() { return m_xList; }
    CCheckListBox& YNames() { return m_yList; }

    // Set by the opener: the names with their keys; the checks come back.
    CStringArray m_saXNames;
    CUIntArray m_aXKeys;
    CUIntArray m_aXChecks;
    CStringArray m_saYNames;
    CUIntArray m_aYKeys;
    CUIntArray m_aYChecks;
    CString m_strTable;
    CString m_strTitle;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void Fill(CCheckListBox& list, const CStringArray& names, const CUIntArray& checks);
    static void TakeChecks(CCheckListBox& list, CUIntArray& checks);

    CCheckListBox m_xList;
    CCheckListBox m_yList;
    std::vector<int> m_xSeen;
    std::vector<int> m_ySeen;
};
