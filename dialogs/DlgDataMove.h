// Dialog 505: migrates the records of every common table from a source
// database into a target database and reports a line per table.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

class CDlgDataMove : public CDialog {
public:
    static constexpr UINT IDD = 505;
    static constexpr int IDC_SOURCE = 1664;
    static constexpr int IDC_SOURCE_BROWSE = 1665;
    static constexpr int IDC_TARGET = 1666;
    static constexpr int IDC_TARGET_BROWSE = 1667;
    static constexpr int IDC_OVERALL = 1668;
    static constexpr int IDC_TABLE = 1669;
    static constexpr int IDC_MOVING = 1671;
    static constexpr int IDC_REPORT = 1307;

    explicit CDlgDataMove(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // 迁移.
    void OnOK() override;

private:
    void OnSourceBrowse();
    void OnTargetBrowse();
    void Browse(int edit);
    void ShowMoving(BOOL moving);

    CProgressCtrl m_overall;
    CProgressCtrl m_table;
};
