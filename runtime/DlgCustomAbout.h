// The designed system's About dialog (507): its title, name, version and
// company from the appearance settings.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgCustomAbout : public CDialog {
public:
    static constexpr UINT IDD = 507;
    explicit CDlgCustomAbout(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
};
