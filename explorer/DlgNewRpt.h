// 新建统计 (292): the name and kind of a new statistics item; a chart goes
// only with the single- and multi-query kinds, a header only with the
// classified one. Each kind may count the records of another database.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgNewRpt : public CDialog {
public:
    enum { IDD = 292 };
    enum Type { kSingleQuery = 0, kMultiQuery = 1, kClassified = 2 };

    explicit CDlgNewRpt(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
    int m_nType = kSingleQuery;
    int m_bChart = 0;
    int m_bHeader = 0;
    int m_bExternal = 0;

private:
    void OnNameChange();
    void OnQueryType();
    void OnClassified();
};
