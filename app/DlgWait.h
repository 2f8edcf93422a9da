// Runs a long task once the dialog shows, with the busy animation beside its
// text: on success the title and "完毕。", on failure what the task's
// operations reported, each on its own line. The dialog stays until closed.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/AnimateCtrl.h"
#include "platform/ui/Dialog.h"

using WaitWork = int (*)(void* data);

class CDlgWait : public CDialog {
public:
    static constexpr UINT IDD = 309;
    static constexpr UINT kStartWork = 287;
    CDlgWait(WaitWork work, void* data, const CString& title, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnStartWork();
    int Started() const { return m_bStarted; }

private:
    CAnimateCtrl m_animate;
    CString m_strTitle;
    WaitWork m_work;
    void* m_pData;
    int m_bStarted = 0;
};
