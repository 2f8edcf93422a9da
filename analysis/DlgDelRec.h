// Which records to delete: all of them, the current one, the current one and
// all after it, or the current one and a number after it.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgDelRec : public CDialog {
public:
    static constexpr UINT IDD = 472;
    static constexpr int IDC_ALL = 1204;
    static constexpr int IDC_CURRENT = 1205;
    static constexpr int IDC_TO_END = 1206;
    static constexpr int IDC_COUNTED = 1207;
    static constexpr int IDC_COUNT = 1353;

    enum Scope { kAll = 0, kCurrent = 1, kToEnd = 2, kCounted = 3 };
    // The yes/no question that comes before deleting a scope.
    static UINT QuestionOf(int scope);

    // currentAllowed FALSE: the opener stands on no record, only 全部 is offered.
    explicit CDlgDelRec(BOOL currentAllowed, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nScope;
    UINT m_nCount = 1;

private:
    void OnScopeClicked(UINT id);

    BOOL m_bCurrentAllowed;
};
