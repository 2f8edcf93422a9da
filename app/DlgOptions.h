// The options dialog (349): the explorer options, copied from the application
// object and read back by the caller after OK.
#pragma once

#include "platform/ui/Dialog.h"

class CZarnApp;

class CDlgOptions : public CDialog {
public:
    static constexpr UINT IDD = 349;
    static constexpr int kMaxRecent = 10;
    explicit CDlgOptions(const CZarnApp& app, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bDictPrompt;
    int m_bLoadLast;
    int m_bMRU;
    int m_bRecPrompt;
    int m_bTreeTips;
    int m_bUnitTips;
    int m_nNumMRU;
    int m_bEnterAsTab;
    int m_bMoveNext;
    int m_bPrnParam;
    int m_bChangeTriggerField;
    int m_bSplitPrint;
    // The label colours pass through unchanged: the dialog offers no control for them.
    int m_labelColours[4] = {};
};
