// Dialog 509 定制工具条: which of the sixteen browse tool-bar slots the runtime
// shows, and whether it hides the query/find box. Works on its own copies.
#pragma once

#include "platform/ui/CheckListBox.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CDlgCustomToolbar : public CDialog {
public:
    static constexpr UINT IDD = 509;
    CDlgCustomToolbar(const std::vector<WORD>& states, int queryCombo, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    const std::vector<WORD>& States() const { return m_states; }
    // 1 shows the query/find box.
    int QueryCombo() const { return m_bQueryCombo; }

private:
    void OnButtonChanged();

    std::vector<WORD> m_states;
    int m_bQueryCombo;
    CCheckListBox m_buttons;
};
